#include "support/ServidorX.h"

#include <QDeadlineTimer>
#include <QProcessEnvironment>
#include <QStandardPaths>

#include <csignal>
#include <utility>
#include <vector>
#include <sys/prctl.h>

// Xlib's macros (None, Bool, KeyPress, ...) stay in this file.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

namespace {

// The window manager has announced itself on the root window (EWMH).
bool gerenciadorPronto(const QString &display)
{
    Display *d = XOpenDisplay(display.toLatin1().constData());
    if (!d)
        return false;
    const Atom marca = XInternAtom(d, "_NET_SUPPORTING_WM_CHECK", False);
    Atom tipo = 0;
    int formato = 0;
    unsigned long itens = 0, restantes = 0;
    unsigned char *dados = nullptr;
    const int r = XGetWindowProperty(d, DefaultRootWindow(d), marca, 0, 1, False, XA_WINDOW, &tipo, &formato, &itens,
                                     &restantes, &dados);
    const bool pronto = r == Success && itens == 1;
    if (dados)
        XFree(dados);
    XCloseDisplay(d);
    return pronto;
}

void encerra(QProcess &processo)
{
    if (processo.state() == QProcess::NotRunning)
        return;
    processo.terminate();
    if (!processo.waitForFinished(3000)) {
        processo.kill();
        processo.waitForFinished(3000);
    }
}

} // namespace

ServidorX::~ServidorX() { para(); }

bool ServidorX::disponivel()
{
    return !QStandardPaths::findExecutable(QStringLiteral("Xvfb")).isEmpty()
           && !QStandardPaths::findExecutable(QStringLiteral("openbox")).isEmpty();
}

bool ServidorX::inicia()
{
    if (!disponivel()) {
        m_erro = QStringLiteral("Xvfb or openbox is not installed");
        return false;
    }
    // A pair that does not come up (seen with servers starting side by side: a window manager
    // that cannot open the display the server has just reported) is replaced by a new pair. The
    // failed server is kept running until then, so that the new one takes another display: a
    // server picking its own display takes the lowest free one, the failed one's again.
    QStringList erros;
    std::vector<std::unique_ptr<QProcess>> falhos;
    bool iniciado = false;
    for (int vez = 0; vez < 3 && !iniciado; ++vez) {
        iniciado = iniciaPar();
        if (!iniciado) {
            erros << m_erro;
            encerra(m_gerenciador);
            falhos.push_back(std::exchange(m_servidor, std::make_unique<QProcess>()));
        }
    }
    for (const auto &servidor : falhos)
        encerra(*servidor);
    if (!iniciado)
        m_erro = erros.join(QStringLiteral("; "));
    return iniciado;
}

bool ServidorX::iniciaPar()
{
    // A test that aborts (a fatal message, a crash) takes its server and window manager with it.
    for (QProcess *processo : {m_servidor.get(), &m_gerenciador})
        processo->setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
    // The server writes the display it took to its standard output (descriptor 1).
    m_servidor->setProcessChannelMode(QProcess::SeparateChannels);
    m_servidor->setStandardErrorFile(QProcess::nullDevice());
    m_servidor->start(QStringLiteral("Xvfb"), {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                                               QStringLiteral("0"), QStringLiteral("1600x1000x24"),
                                               QStringLiteral("-nolisten"), QStringLiteral("tcp")});
    QByteArray saida;
    const QDeadlineTimer limite(15000);
    while (!saida.contains('\n') && !limite.hasExpired() && m_servidor->state() != QProcess::NotRunning) {
        m_servidor->waitForReadyRead(200);
        saida += m_servidor->readAllStandardOutput();
    }
    if (!saida.contains('\n')) {
        m_erro = QStringLiteral("Xvfb did not report its display");
        return false;
    }
    m_display = QLatin1Char(':') + QString::fromLatin1(saida.trimmed());

    QProcessEnvironment ambiente = QProcessEnvironment::systemEnvironment();
    ambiente.insert(QStringLiteral("DISPLAY"), m_display);
    m_gerenciador.setProcessEnvironment(ambiente);
    m_gerenciador.setProcessChannelMode(QProcess::MergedChannels);
    m_gerenciador.start(QStringLiteral("openbox"), {});
    const QDeadlineTimer limiteGerenciador(30000);
    // waitForFinished, not a sleep: a window manager that exits is seen at once.
    while (!gerenciadorPronto(m_display) && !limiteGerenciador.hasExpired()
           && m_gerenciador.state() != QProcess::NotRunning)
        m_gerenciador.waitForFinished(20);
    if (m_gerenciador.state() != QProcess::NotRunning && gerenciadorPronto(m_display))
        return true;
    m_erro = QStringLiteral("openbox did not start on %1 (Xvfb %2): %3")
                 .arg(m_display,
                      m_servidor->state() == QProcess::NotRunning ? QStringLiteral("ended") : QStringLiteral("running"),
                      QString::fromLocal8Bit(m_gerenciador.readAll()).trimmed());
    return false;
}

void ServidorX::para()
{
    encerra(m_gerenciador);
    encerra(*m_servidor);
}

OperadorX::OperadorX(const QString &display) : m_conexao(XOpenDisplay(display.toLatin1().constData()))
{
    int evento = 0, erro = 0, maior = 0, menor = 0;
    if (m_conexao && !XTestQueryExtension(m_conexao, &evento, &erro, &maior, &menor)) {
        XCloseDisplay(m_conexao);
        m_conexao = nullptr;
    }
}

OperadorX::~OperadorX()
{
    if (m_conexao)
        XCloseDisplay(m_conexao);
}

void OperadorX::pressiona(unsigned long simbolo, bool maiuscula)
{
    const KeyCode codigo = XKeysymToKeycode(m_conexao, KeySym(simbolo));
    const KeyCode shift = XKeysymToKeycode(m_conexao, XK_Shift_L);
    if (maiuscula)
        XTestFakeKeyEvent(m_conexao, shift, True, CurrentTime);
    XTestFakeKeyEvent(m_conexao, codigo, True, CurrentTime);
    XTestFakeKeyEvent(m_conexao, codigo, False, CurrentTime);
    if (maiuscula)
        XTestFakeKeyEvent(m_conexao, shift, False, CurrentTime);
}

void OperadorX::tecla(unsigned long simbolo)
{
    if (!m_conexao)
        return;
    pressiona(simbolo, false);
    XSync(m_conexao, False);
}

void OperadorX::digita(const QString &texto)
{
    if (!m_conexao)
        return;
    for (const QChar c : texto) {
        if (c == u'\r' || c == u'\n')
            pressiona(XK_Return, false);
        else if (c.isUpper())
            pressiona(c.toLower().unicode(), true); // Latin-1 key symbols are their code points
        else
            pressiona(c.unicode(), false);
    }
    XSync(m_conexao, False);
}

void OperadorX::clica(int x, int y)
{
    if (!m_conexao)
        return;
    XTestFakeMotionEvent(m_conexao, -1, x, y, CurrentTime);
    XTestFakeButtonEvent(m_conexao, 1, True, CurrentTime);
    XTestFakeButtonEvent(m_conexao, 1, False, CurrentTime);
    XSync(m_conexao, False);
}
