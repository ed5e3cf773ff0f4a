/*
 * Writes raw bytes to a printer port, either as a spooler job or straight to a device or file, and
 * converts text to and from the bytes a port takes. A SaidaPorta moves through atribui, abre,
 * escreve and fecha, with m_spooler, fixed at construction, choosing the branch in each step. Each
 * step reports failure as an ErroPorta naming its stage. EnviarParaPorta runs the whole sequence
 * for one label and replaces those errors with messages for the user.
 */
#include "labels/SaidaPorta.h"

#include "database/Excecao.h"
#include "platform/Plataforma.h"

#include <QFile>
#include <QStringDecoder>
#include <QStringEncoder>

SaidaPorta::SaidaPorta(const QString &porta, bool prnEhSpooler)
    : m_porta(porta), m_spooler(ehSpooler(porta, prnEhSpooler))
{
}

SaidaPorta::~SaidaPorta()
{
    // A destructor is noexcept by default, so an exception leaving it would end the program. Code
    // that needs to know whether the close worked has to call fecha itself.
    try {
        fecha();
    } catch (const std::exception &) {
    }
}

bool SaidaPorta::ehSpooler(const QString &porta, bool prnEhSpooler)
{
    return porta == QLatin1String("TSPRN") || (prnEhSpooler && porta == QLatin1String("PRN"));
}

void SaidaPorta::atribui()
{
    if (m_spooler) {
        m_job = std::make_unique<plataforma::TrabalhoSpooler>();
        QString erro;
        if (!m_job->escolheDestino(&erro))
            throw ErroPorta(ErroPorta::Etapa::Atribuir, erro);
    } else {
        if (m_porta.trimmed().isEmpty())
            throw ErroPorta(ErroPorta::Etapa::Atribuir, QStringLiteral("Nome de porta vazio"));
        m_caminho = plataforma::caminhoPortaImpressora(m_porta);
    }
    m_atribuida = true;
}

void SaidaPorta::abre()
{
    // The explicit atribui call is optional; making it separately lets a caller tell a failed
    // choice of output from a failed opening, as EnviarParaPorta does.
    if (!m_atribuida)
        atribui();
    if (m_spooler) {
        QString erro;
        if (!m_job->abre(QStringLiteral("Etiqueta ") + m_porta, &erro))
            throw ErroPorta(ErroPorta::Etapa::Abrir, erro);
    } else {
        m_arquivo = std::make_unique<QFile>(m_caminho);
        // Unbuffered: a device that refuses the bytes says so at the write, not later.
        if (!m_arquivo->open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered))
            throw ErroPorta(ErroPorta::Etapa::Abrir, m_caminho + QStringLiteral(": ") + m_arquivo->errorString());
    }
    // Set last, so after a failed opening escreve still refuses data and fecha does nothing.
    m_aberta = true;
}

void SaidaPorta::escreve(const QByteArray &dados)
{
    if (!m_aberta)
        throw ErroPorta(ErroPorta::Etapa::Escrever, QStringLiteral("Porta %1 não aberta").arg(m_porta));
    if (m_spooler) {
        QString erro;
        if (!m_job->escreve(dados, &erro))
            throw ErroPorta(ErroPorta::Etapa::Escrever, erro);
        return;
    }
    qint64 escritos = 0;
    // write may accept only part of the data, so the loop resumes after the bytes already taken:
    // 100 bytes with 60 accepted leaves a second call for 40. A result of zero counts as failure,
    // otherwise the loop could spin forever. Empty data writes nothing.
    while (escritos < dados.size()) {
        const qint64 n = m_arquivo->write(dados.constData() + escritos, dados.size() - escritos);
        if (n <= 0)
            throw ErroPorta(ErroPorta::Etapa::Escrever, m_caminho + QStringLiteral(": ") + m_arquivo->errorString());
        escritos += n;
    }
}

void SaidaPorta::fecha()
{
    if (!m_aberta)
        return;
    // Cleared before anything can throw, so a failed close is not tried again by the destructor,
    // and a second fecha is harmless.
    m_aberta = false;
    if (m_spooler) {
        QString erro;
        if (!m_job->fecha(&erro))
            throw ErroPorta(ErroPorta::Etapa::Fechar, erro);
        return;
    }
    const bool ok = m_arquivo->flush();
    // Copied before close(), which resets the device's error string.
    const QString erro = m_arquivo->errorString();
    m_arquivo->close();
    if (!ok)
        throw ErroPorta(ErroPorta::Etapa::Fechar, m_caminho + QStringLiteral(": ") + erro);
}

namespace {
// Windows-1252 comes from Qt's ICU converters (Debian's Qt has them); a build without them
// cannot write the plants' code page, and says so rather than print other letters.
constexpr const char *kPaginaAnsi = "windows-1252";

void exigeConversor(const QStringConverter &conversor)
{
    if (!conversor.isValid())
        throw Excecao(QStringLiteral("Página de código %1 indisponível nesta instalação do Qt.").arg(QLatin1String(kPaginaAnsi)));
}
} // namespace

QByteArray TextoAnsi(const QString &texto)
{
    QStringEncoder ansi(kPaginaAnsi, QStringConverter::Flag::Stateless);
    exigeConversor(ansi);
    QByteArray bytes;
    bytes.reserve(texto.size());
    // One character at a time, so one the code page lacks becomes '?' (the converter's own
    // stand-in is a control character).
    for (qsizetype i = 0; i < texto.size();) {
        // A surrogate pair is taken as one character, so an emoji between A and B gives "A?B" and
        // not two question marks.
        const qsizetype n = texto.at(i).isHighSurrogate() && i + 1 < texto.size() ? 2 : 1;
        const QByteArray um = ansi.encode(QStringView(texto).mid(i, n));
        // ICU writes SUB (0x1A) for some characters it lacks without reporting it
        if (ansi.hasError() || um.size() != 1 || (um.at(0) == '\x1a' && texto.at(i) != QChar(0x1a))) {
            bytes += '?';
            ansi = QStringEncoder(kPaginaAnsi, QStringConverter::Flag::Stateless); // the error stays with it
        } else {
            bytes += um;
        }
        i += n;
    }
    return bytes;
}

QString TextoDeAnsi(const QByteArray &bytes)
{
    QStringDecoder ansi(kPaginaAnsi, QStringConverter::Flag::Stateless);
    exigeConversor(ansi);
    return ansi.decode(bytes);
}

namespace {
// Covers the space and every control code below it; a no-break space (0xA0) is above the limit and
// is kept.
bool descartavel(QChar c) { return c.unicode() <= 0x20; }
} // namespace

QString AparaControles(const QString &texto)
{
    qsizetype inicio = 0;
    qsizetype fim = texto.size();
    while (inicio < fim && descartavel(texto.at(inicio)))
        ++inicio;
    // The inicio bound keeps the two scans from crossing when all is blank, which gives an empty
    // result. For space, tab, "A B", CR, LF the scans stop at 2 and 5, and the inner space
    // survives.
    while (fim > inicio && descartavel(texto.at(fim - 1)))
        --fim;
    return texto.mid(inicio, fim - inicio);
}

bool TextoEmBranco(const QString &texto) { return AparaControles(texto).isEmpty(); }

QByteArray BytesParaPorta(const QString &Dados) { return (Dados + QStringLiteral("\r\n")).toUtf8(); }

void EnviarParaPorta(const QString &Dados, const QString &Porta)
{
    if (TextoEmBranco(Dados))
        return;
    // Built with the default rule, so here "PRN" is a device and only "TSPRN" is the spooler.
    SaidaPorta saida(Porta);
    try {
        saida.atribui();
    } catch (const ErroPorta &) {
        throw Excecao(QStringLiteral("Problemas ao abrir conexão com a porta ") + Porta + QStringLiteral(" da impressora !"));
    }
    try {
        saida.abre();
    } catch (const ErroPorta &) {
        throw Excecao(QStringLiteral("Problemas ao abrir a porta ") + Porta + QStringLiteral(" da impressora !"));
    }
    // A failed write is remembered rather than thrown at once, so that the close below still runs
    // and its own failure can take precedence.
    bool escreveu = true;
    try {
        saida.escreve(BytesParaPorta(Dados));
    } catch (const ErroPorta &) {
        escreveu = false;
    }
    // Closed also after a failed write; a failed close is the failure reported.
    try {
        saida.fecha();
    } catch (const ErroPorta &) {
        throw Excecao(QStringLiteral("Problemas ao fechar a conexão com a impressora !"));
    }
    if (!escreveu)
        throw Excecao(QStringLiteral("Problemas ao enviar dados para a impressora !"));
}
