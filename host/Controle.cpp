/*
 * Runs a line-based control channel over a local socket, served by the application's own event
 * loop. escuta has to succeed first; from then on each accepted client goes to atende, which
 * answers every complete line with what executa returns. executa keeps no state: it looks at the
 * windows as they are when the line is handled, so a driver learns a key's effect only by asking
 * again afterwards.
 */
#include "Controle.h"

#include <QApplication>
#include <QFile>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLocalServer>
#include <QLocalSocket>
#include <QMessageBox>
#include <QWidget>

#include <sys/stat.h>

namespace {

// An open modal box comes first even when another window's control has the focus, because events
// posted straight to a widget are not stopped by Qt's modal blocking. Null when the application
// has no active window.
QWidget *alvoDaTecla()
{
    if (QWidget *modal = QApplication::activeModalWidget())
        return modal->focusWidget() ? modal->focusWidget() : modal;
    if (QWidget *foco = QApplication::focusWidget())
        return foco;
    return QApplication::activeWindow();
}

// Hidden windows are searched too, and the first match wins, so a name used in two windows gives
// whichever Qt lists first.
QWidget *porNome(const QString &nome)
{
    for (QWidget *janela : QApplication::topLevelWidgets()) {
        if (janela->objectName() == nome)
            return janela;
        if (auto *w = janela->findChild<QWidget *>(nome))
            return w;
    }
    return nullptr;
}

} // namespace

Controle::~Controle()
{
    // The socket goes with the host (also when the host ends on an error after listening).
    if (m_servidor && m_servidor->isListening()) {
        // Read before close(), which clears the server's name.
        const QString caminho = m_servidor->fullServerName();
        m_servidor->close();
        QFile::remove(caminho);
    }
}

bool Controle::escuta(const QString &caminho)
{
    // Only a socket left by a host that has ended is replaced: any other file at that path, or a
    // socket someone still listens on, is not ours to delete.
    struct stat dados = {};
    // lstat does not follow symbolic links, so a link at this path counts as "not a socket" and is
    // refused, whatever it points to. When nothing is there, control goes straight to listen.
    if (::lstat(QFile::encodeName(caminho).constData(), &dados) == 0) {
        if (!S_ISSOCK(dados.st_mode)) {
            m_erro = QStringLiteral("%1 existe e não é um socket; escolha outro caminho").arg(caminho);
            return false;
        }
        QLocalSocket sonda;
        sonda.connectToServer(caminho);
        if (sonda.waitForConnected(1000)) {
            m_erro = QStringLiteral("já há um programa escutando em %1").arg(caminho);
            return false;
        }
        if (!QFile::remove(caminho)) {
            m_erro = QStringLiteral("não foi possível apagar o socket abandonado %1").arg(caminho);
            return false;
        }
    }
    m_servidor = new QLocalServer(this);
    // Only this user reaches the socket: its lines drive the station.
    m_servidor->setSocketOptions(QLocalServer::UserAccessOption);
    // The access option has to be set before this call, as it is applied when the socket is
    // created.
    if (!m_servidor->listen(caminho)) {
        m_erro = m_servidor->errorString();
        return false;
    }
    connect(m_servidor, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket *cliente = m_servidor->nextPendingConnection())
            atende(cliente);
    });
    return true;
}

void Controle::atende(QLocalSocket *cliente)
{
    connect(cliente, &QLocalSocket::disconnected, cliente, &QObject::deleteLater);
    connect(cliente, &QLocalSocket::readyRead, cliente, [cliente] {
        // A line that has arrived only in part stays in the socket's buffer until its line end
        // comes; several lines in one read are answered in order.
        while (cliente->canReadLine()) {
            const QString linha = QString::fromUtf8(cliente->readLine()).trimmed();
            cliente->write(executa(linha).toUtf8() + '\n');
        }
    });
}

QString Controle::executa(const QString &linha)
{
    const QString comando = linha.section(u' ', 0, 0);
    const QString argumento = linha.section(u' ', 1).trimmed();
    if (comando == QLatin1String("modal")) {
        QWidget *modal = QApplication::activeModalWidget();
        if (!modal)
            return QStringLiteral("-");
        return modal->objectName().isEmpty() ? QString::fromLatin1(modal->metaObject()->className()) : modal->objectName();
    }
    if (comando == QLatin1String("caixa")) {
        // What the open box says, for a driver to log why an attempt ended.
        auto *caixa = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        return caixa ? caixa->text().simplified() : QStringLiteral("-");
    }
    if (comando == QLatin1String("texto")) {
        QWidget *w = porNome(argumento);
        if (!w)
            return QStringLiteral("-");
        return w->property("text").toString().simplified();
    }
    if (comando == QLatin1String("tecla")) {
        const QKeySequence sequencia = QKeySequence::fromString(argumento);
        if (sequencia.isEmpty())
            return QStringLiteral("erro tecla desconhecida: ") + argumento;
        QWidget *alvo = alvoDaTecla();
        if (!alvo)
            return QStringLiteral("erro nenhuma janela");
        // Only the first combination of a sequence is sent: "Ctrl+K, Ctrl+C" presses Ctrl+K.
        const QKeyCombination combinacao = sequencia[0];
        // Posted rather than sent, so "ok" is returned before the key is handled; a key that opens
        // a modal box would otherwise hold back its own answer. Qt owns and deletes posted events.
        QCoreApplication::postEvent(alvo, new QKeyEvent(QEvent::KeyPress, combinacao.key(), combinacao.keyboardModifiers()));
        QCoreApplication::postEvent(alvo, new QKeyEvent(QEvent::KeyRelease, combinacao.key(), combinacao.keyboardModifiers()));
        return QStringLiteral("ok");
    }
    return QStringLiteral("erro comando desconhecido: ") + comando;
}
