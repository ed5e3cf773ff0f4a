#include "platform/Plataforma.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QSysInfo>

#include <cups/cups.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cstdio>
#include <optional>
#include <utility>

namespace plataforma {

QString variavelAmbiente(const char *nome) { return qEnvironmentVariable(nome); }

QString nomeComputador()
{
    // The station keys its settings by a NetBIOS-sized name.
    QString nome = QSysInfo::machineHostName();
    const qsizetype ponto = nome.indexOf(u'.');
    if (ponto > 0)
        nome.truncate(ponto);
    return nome.left(15);
}

bool dispositivoSerialExiste(const QString &porta)
{
    if (porta.trimmed().isEmpty())
        return false;
    const QString caminho = porta.contains(u'/') ? porta : QStringLiteral("/dev/") + porta;
    // Opened as the reader will open it: a missing device, or one the system refuses, fails.
    const int fd = ::open(QFile::encodeName(caminho).constData(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    if (fd < 0)
        return false;
    ::close(fd);
    return true;
}

qint64 bytesPorLer(qintptr descritor)
{
    int n = 0;
    return descritor >= 0 && ::ioctl(int(descritor), FIONREAD, &n) == 0 ? n : 0;
}

bool dispositivoSerialLivre(const QString &caminho)
{
    if (caminho.isEmpty())
        return false;
    const int fd = ::open(QFile::encodeName(caminho).constData(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    if (fd < 0)
        return false;
    // An exclusive holder keeps others out only when they are not privileged: ask the line.
    int exclusivo = 0;
    const bool ocupado = ::ioctl(fd, TIOCGEXCL, &exclusivo) == 0 && exclusivo != 0;
    ::close(fd);
    return !ocupado;
}

QString caminhoDispositivoSerial(const QString &porta)
{
    const QString nome = porta.trimmed();
    if (nome.isEmpty())
        return {};
    const bool explicito = nome.startsWith(u'/') || nome.startsWith(QLatin1String("./"))
                           || nome.startsWith(QLatin1String("../"));
    const QString caminho = explicito ? nome : QStringLiteral("/dev/") + nome;
    if (QFileInfo::exists(caminho))
        return caminho;
    // Walk the path part by part, taking at each level an entry that differs only in case.
    QDir pasta(caminho.startsWith(u'/') ? QStringLiteral("/") : QDir::currentPath());
    const QStringList partes = caminho.split(u'/', Qt::SkipEmptyParts);
    for (qsizetype i = 0; i < partes.size(); ++i) {
        QString achada;
        if (partes.at(i) == QLatin1String(".") || partes.at(i) == QLatin1String("..")
            || QFileInfo::exists(pasta.filePath(partes.at(i)))) {
            achada = partes.at(i);
        } else {
            const QStringList entradas = pasta.entryList(QDir::AllEntries | QDir::System | QDir::Hidden
                                                         | QDir::NoDotAndDotDot, QDir::Name);
            for (const QString &entrada : entradas) {
                if (entrada.compare(partes.at(i), Qt::CaseInsensitive) == 0) {
                    achada = entrada;
                    break;
                }
            }
        }
        if (achada.isEmpty())
            return caminho;
        const QString proximo = pasta.filePath(achada);
        if (i + 1 == partes.size())
            return QDir::cleanPath(proximo);
        pasta.setPath(proximo);
    }
    return caminho;
}

bool pastaPrivada(const QString &pasta)
{
    struct stat dados = {};
    if (pasta.isEmpty() || ::stat(QFile::encodeName(pasta).constData(), &dados) != 0)
        return false;
    return S_ISDIR(dados.st_mode) && dados.st_uid == ::geteuid() && (dados.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

bool arquivoPrivado(const QString &arquivo)
{
    struct stat dados = {};
    if (arquivo.isEmpty() || ::stat(QFile::encodeName(arquivo).constData(), &dados) != 0)
        return false;
    return dados.st_uid == ::geteuid() && (dados.st_mode & (S_IRWXG | S_IRWXO)) == 0;
}

void mantemCarregadaAteOFim(const void *endereco)
{
    Dl_info info = {};
    if (::dladdr(endereco, &info) == 0 || !info.dli_fname)
        return;
    // Already loaded: this only marks it never to be unloaded (the handle is not needed again).
    ::dlopen(info.dli_fname, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
}

bool arquivoSoDoUsuarioParaEscrita(const QString &arquivo)
{
    struct stat dados = {};
    if (arquivo.isEmpty() || ::stat(QFile::encodeName(arquivo).constData(), &dados) != 0)
        return false;
    return dados.st_uid == ::geteuid() && (dados.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

QString idUsuario() { return QString::number(::geteuid()); }

QString pastaTemporaria() { return QDir::tempPath(); }

namespace {
ObservadorBipe g_observadorBipe = nullptr;
}

ObservadorBipe observaBipe(ObservadorBipe observador) { return std::exchange(g_observadorBipe, observador); }

void bipe()
{
    if (g_observadorBipe)
        g_observadorBipe();
    // The desktop's own beep (a bell written to a stream is heard by nobody).
    if (qobject_cast<QApplication *>(QCoreApplication::instance()))
        QApplication::beep();
}

bool tocaSom(const QString &arquivoWav)
{
    if (!QFileInfo(arquivoWav).isFile())
        return false;
    const QString player = QStandardPaths::findExecutable(QStringLiteral("aplay"));
    if (player.isEmpty())
        return false;
    return QProcess::startDetached(player, {QStringLiteral("-q"), arquivoWav});
}

bool imprimeNoSpooler(const QString &titulo, const QByteArray &dados, QString *erro)
{
    TrabalhoSpooler job;
    return job.escolheDestino(erro) && job.abre(titulo, erro) && job.escreve(dados, erro) && job.fecha(erro);
}

namespace {
QString erroCups() { return QString::fromUtf8(cupsLastErrorString()); }

// The default destination as last resolved on this thread (libcups keeps its connection per
// thread), with the environment it was resolved under.
struct DestinoResolvido
{
    QByteArray nome;
    QByteArray servidor, printer, lpdest;
};
thread_local std::optional<DestinoResolvido> t_destino;

QByteArray ambiente(const char *nome) { return qgetenv(nome); }

bool mesmoAmbiente(const DestinoResolvido &d)
{
    return d.servidor == ambiente("CUPS_SERVER") && d.printer == ambiente("PRINTER") && d.lpdest == ambiente("LPDEST");
}

// The queue's address as the local server takes it in a request.
QByteArray uriDaFila(const QByteArray &destino)
{
    char uri[HTTP_MAX_URI];
    httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, "localhost", 0, "/printers/%s",
                     destino.constData());
    return uri;
}

// Whether the destination takes jobs now; when not, motivo says why (or what failed asking).
// One request with just the two attributes (the destination's full description costs several
// times more): neither the job's creation nor its document's answer tells a stopped queue.
bool aceitaTrabalhos(const QByteArray &destino, QString *motivo)
{
    const QByteArray uri = uriDaFila(destino);
    ipp_t *pedido = ippNewRequest(IPP_OP_GET_PRINTER_ATTRIBUTES);
    ippAddString(pedido, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri.constData());
    static const char *const atributos[] = {"printer-state", "printer-is-accepting-jobs"};
    ippAddStrings(pedido, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", 2, nullptr, atributos);
    ipp_t *resposta = cupsDoRequest(CUPS_HTTP_DEFAULT, pedido, "/");
    if (!resposta || cupsLastError() > IPP_STATUS_OK_EVENTS_COMPLETE) {
        ippDelete(resposta);
        *motivo = erroCups();
        return false;
    }
    ipp_attribute_t *estado = ippFindAttribute(resposta, "printer-state", IPP_TAG_ENUM);
    ipp_attribute_t *aceita = ippFindAttribute(resposta, "printer-is-accepting-jobs", IPP_TAG_BOOLEAN);
    const bool parada = estado && ippGetInteger(estado, 0) == IPP_PSTATE_STOPPED;
    const bool recusa = aceita && !ippGetBoolean(aceita, 0);
    ippDelete(resposta);
    if (parada || recusa)
        *motivo = QStringLiteral("A impressora %1 está %2")
                      .arg(QString::fromUtf8(destino), parada ? QStringLiteral("parada") : QStringLiteral("recusando trabalhos"));
    return !parada && !recusa;
}

// Creates a job on the destination with one Create-Job request; 0 on failure. libcups's own
// cupsCreateJob looks the destination and its full description up again at every call (two
// more requests, the second a large answer), which the job needs none of.
int criaTrabalho(const QByteArray &destino, const QByteArray &titulo)
{
    const QByteArray uri = uriDaFila(destino);
    ipp_t *pedido = ippNewRequest(IPP_OP_CREATE_JOB);
    ippAddString(pedido, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri.constData());
    ippAddString(pedido, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr, cupsUser());
    ippAddString(pedido, IPP_TAG_OPERATION, IPP_TAG_NAME, "job-name", nullptr, titulo.constData());
    const QByteArray recurso = "/printers/" + destino;
    ipp_t *resposta = cupsDoRequest(CUPS_HTTP_DEFAULT, pedido, recurso.constData());
    int job = 0;
    if (resposta && cupsLastError() <= IPP_STATUS_OK_EVENTS_COMPLETE)
        if (ipp_attribute_t *id = ippFindAttribute(resposta, "job-id", IPP_TAG_INTEGER))
            job = ippGetInteger(id, 0);
    ippDelete(resposta);
    return job;
}
} // namespace

void esqueceDestinoSpooler() { t_destino.reset(); }

TrabalhoSpooler::~TrabalhoSpooler()
{
    if (m_job > 0) {
        if (m_documento)
            cupsFinishDocument(CUPS_HTTP_DEFAULT, m_destino.constData());
        cupsCancelJob2(CUPS_HTTP_DEFAULT, m_destino.constData(), m_job, 0);
        esqueceDestinoSpooler();
    }
}

bool TrabalhoSpooler::falha(QString *erro, const QString &texto)
{
    // Whatever failed (the server, the queue, the connection), the next job starts afresh.
    esqueceDestinoSpooler();
    if (erro)
        *erro = texto;
    return false;
}

bool TrabalhoSpooler::escolheDestino(QString *erro)
{
    if (t_destino && mesmoAmbiente(*t_destino)) {
        m_destino = t_destino->nome;
        return true;
    }
    // A new resolution: the server as the environment names it now, on a new connection.
    cupsSetServer(nullptr);
    DestinoResolvido resolvido{{}, ambiente("CUPS_SERVER"), ambiente("PRINTER"), ambiente("LPDEST")};
    cups_dest_t *destino = cupsGetNamedDest(CUPS_HTTP_DEFAULT, nullptr, nullptr);
    if (!destino)
        return falha(erro, cupsLastError() > IPP_STATUS_OK_EVENTS_COMPLETE ? erroCups()
                                                                           : QStringLiteral("Nenhuma impressora padrão configurada"));
    resolvido.nome = destino->name;
    cupsFreeDests(1, destino);
    m_destino = resolvido.nome;
    t_destino = std::move(resolvido);
    return true;
}

bool TrabalhoSpooler::abre(const QString &titulo, QString *erro)
{
    QString motivo;
    if (!aceitaTrabalhos(m_destino, &motivo))
        return falha(erro, motivo);
    const QByteArray nome = titulo.toUtf8();
    m_job = criaTrabalho(m_destino, nome);
    if (m_job <= 0) {
        m_job = 0;
        return falha(erro, cupsLastError() > IPP_STATUS_OK_EVENTS_COMPLETE
                               ? erroCups()
                               : QStringLiteral("O spooler não informou o número do trabalho criado"));
    }
    if (cupsStartDocument(CUPS_HTTP_DEFAULT, m_destino.constData(), m_job, nome.constData(), CUPS_FORMAT_RAW, 1)
        != HTTP_STATUS_CONTINUE)
        return falha(erro, erroCups());
    m_documento = true;
    return true;
}

bool TrabalhoSpooler::escreve(const QByteArray &dados, QString *erro)
{
    if (!m_documento) {
        if (erro)
            *erro = QStringLiteral("Nenhum trabalho de impressão aberto");
        return false;
    }
    if (dados.isEmpty())
        return true;
    if (cupsWriteRequestData(CUPS_HTTP_DEFAULT, dados.constData(), size_t(dados.size())) != HTTP_STATUS_CONTINUE)
        return falha(erro, erroCups());
    return true;
}

bool TrabalhoSpooler::fecha(QString *erro)
{
    if (m_job <= 0)
        return true;
    bool ok = true;
    if (m_documento) {
        m_documento = false;
        ok = cupsFinishDocument(CUPS_HTTP_DEFAULT, m_destino.constData()) <= IPP_STATUS_OK_EVENTS_COMPLETE;
    } else {
        ok = false;
        cupsCancelJob2(CUPS_HTTP_DEFAULT, m_destino.constData(), m_job, 0);
    }
    const QString texto = ok ? QString() : erroCups();
    m_job = 0;
    return ok || falha(erro, texto);
}

QString caminhoPortaImpressora(const QString &porta)
{
    static const QRegularExpression dispositivo(QStringLiteral("^(PRN|LPT([1-4])|COM([1-4]))$"),
                                                QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = dispositivo.match(porta);
    if (!m.hasMatch())
        return porta;
    if (!m.captured(3).isEmpty())
        return QStringLiteral("/dev/ttyS%1").arg(m.captured(3).toInt() - 1);
    const int lpt = m.captured(2).isEmpty() ? 1 : m.captured(2).toInt();
    return QStringLiteral("/dev/lp%1").arg(lpt - 1);
}

} // namespace plataforma
