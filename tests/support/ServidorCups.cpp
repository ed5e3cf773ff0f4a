/*
 * Builds a temporary print system around a child cupsd and collects what it prints. Startup goes
 * in a fixed order: folders, listener, configuration, daemon, socket, then the queue that points
 * back to the listener. Jobs travel from the client through the daemon's socket to the queue and
 * arrive as TCP connections, whose bytes are stored when they close. That last step runs on the
 * event loop, so a test has to let events run before it reads the jobs. The destructor stops the
 * daemon and puts the CUPS_SERVER variable back.
 */
#include "support/ServidorCups.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QThread>

#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
bool grava(const QString &caminho, const QString &texto)
{
    QFile f(caminho);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(texto.toUtf8()) == texto.toUtf8().size();
}
} // namespace

ServidorCups::ServidorCups()
    : m_servidorAnterior(qgetenv("CUPS_SERVER")), m_tinhaServidor(qEnvironmentVariableIsSet("CUPS_SERVER"))
{
}

ServidorCups::~ServidorCups()
{
    // The daemon is stopped in the destructor's body, before the members go, so the temporary
    // folders are removed only after it has had its chance to exit. It gets 5 s to end by itself
    // before it is killed.
    if (m_cupsd && m_cupsd->state() != QProcess::NotRunning) {
        m_cupsd->terminate();
        if (!m_cupsd->waitForFinished(5000)) {
            m_cupsd->kill();
            m_cupsd->waitForFinished(2000);
        }
    }
    if (m_tinhaServidor)
        qputenv("CUPS_SERVER", m_servidorAnterior);
    else
        qunsetenv("CUPS_SERVER");
}

QString ServidorCups::socket() const { return m_pasta.filePath(QStringLiteral("cups.sock")); }

bool ServidorCups::inicia()
{
    if (!m_pasta.isValid()) {
        m_erro = QStringLiteral("sem pasta temporária");
        return false;
    }
    // Only the owner may enter the folder (the socket is in it). As root the backends run as lp:
    // they read the jobs from a spool folder of their own, which lp may enter (root:lp 0710).
    QFile::setPermissions(m_pasta.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    QString spool = m_pasta.filePath(QStringLiteral("spool"));
    // Mode 0710 lets the lp group pass through the folder to a file whose path it knows, but not
    // list it. The spool sits outside m_pasta because that folder is closed to everyone but its
    // owner, which would block lp at the parent.
    if (::geteuid() == 0) {
        m_spool = std::make_unique<QTemporaryDir>(QStringLiteral("/tmp/pcr-cups-spool.XXXXXX"));
        const group *lp = ::getgrnam("lp");
        // The order of the tests matters: lp is checked for null before its gr_gid is read.
        if (!m_spool->isValid() || !lp || ::chown(QFile::encodeName(m_spool->path()).constData(), 0, lp->gr_gid) != 0
            || ::chmod(QFile::encodeName(m_spool->path()).constData(), 0710) != 0) {
            m_erro = QStringLiteral("pasta de spool para o grupo lp não criada");
            return false;
        }
        spool = m_spool->path();
    }

    // The listener must exist before any queue is made, since criaFila() reads its port for the
    // device address. Port 0 lets the system pick a free one.
    m_ouvinte = new QTcpServer(this);
    if (!m_ouvinte->listen(QHostAddress::LocalHost, 0)) {
        m_erro = m_ouvinte->errorString();
        return false;
    }
    connect(m_ouvinte, &QTcpServer::newConnection, this, [this] {
        while (QTcpSocket *c = m_ouvinte->nextPendingConnection()) {
            // Each connection gathers into a buffer of its own, because one job may come in
            // several reads and connections may overlap. The buffer becomes a job only on
            // disconnection, so m_trabalhos follows the order in which connections end. The last
            // readAll() takes bytes still waiting at that moment.
            auto *dados = new QByteArray;
            connect(c, &QTcpSocket::readyRead, c, [c, dados] { dados->append(c->readAll()); });
            connect(c, &QTcpSocket::disconnected, this, [this, c, dados] {
                dados->append(c->readAll());
                m_trabalhos.append(*dados);
                delete dados;
                c->deleteLater();
            });
        }
    });

    const QString d = m_pasta.path();
    for (const char *sub : {"spool", "tmp", "cache", "state", "log", "conf"})
        QDir(d).mkpath(QString::fromLatin1(sub));
    const QString logs = QStringLiteral("ErrorLog %1/log/error_log\nAccessLog %1/log/access_log\nPageLog %1/log/page_log\n").arg(d);
    // Every request must come from the owner, known by the socket's peer credentials (as
    // scripts/cups.sh does for the demo).
    const passwd *conta = ::getpwuid(::geteuid());
    const QString dono = QString::fromLocal8Bit(conta ? conta->pw_name : "root");
    // Both files must be written before the daemon starts. The log lines are appended after arg()
    // has run, as they already hold their final paths. RequestRoot takes the spool chosen above,
    // which is the separate folder when running as root.
    const bool conf = grava(d + QStringLiteral("/conf/cupsd.conf"),
                            QStringLiteral("Listen %1\nLogLevel warn\nBrowsing No\nWebInterface No\n"
                                           "DefaultAuthType Basic\n<Location />\nAuthType Default\nRequire user %2\n"
                                           "Order allow,deny\nAllow localhost\n</Location>\n<Policy default>\n"
                                           "JobPrivateAccess default\nJobPrivateValues default\n"
                                           "SubscriptionPrivateAccess default\nSubscriptionPrivateValues default\n"
                                           "<Limit All>\nAuthType Default\nRequire user %2\nOrder deny,allow\n"
                                           "</Limit>\n</Policy>\n")
                                    .arg(socket(), dono)
                                + logs)
                      && grava(d + QStringLiteral("/conf/cups-files.conf"),
                               QStringLiteral("ServerRoot %1/conf\nRequestRoot %2\nTempDir %1/tmp\n"
                                              "CacheDir %1/cache\nStateDir %1/state\nServerBin /usr/lib/cups\n"
                                              "DataDir /usr/share/cups\nFileDevice Yes\nPeerCred on\n")
                                       .arg(d, spool)
                                   + logs);
    if (!conf) {
        m_erro = QStringLiteral("configuração do cupsd não gravada");
        return false;
    }
    m_cupsd = std::make_unique<QProcess>();
    m_cupsd->setProcessChannelMode(QProcess::ForwardedChannels);
    // -f keeps cupsd in the foreground, so the QProcess holds the daemon itself and the destructor
    // can stop it.
    m_cupsd->start(QStringLiteral("/usr/sbin/cupsd"),
                   {QStringLiteral("-f"), QStringLiteral("-c"), d + QStringLiteral("/conf/cupsd.conf"), QStringLiteral("-s"),
                    d + QStringLiteral("/conf/cups-files.conf")});
    if (!m_cupsd->waitForStarted(5000)) {
        m_erro = QStringLiteral("cupsd não iniciou: ") + m_cupsd->errorString();
        return false;
    }
    const QDeadlineTimer limite(10000);
    // A started process is not yet listening, and lpadmin would find no server before the socket
    // exists.
    while (!QFileInfo::exists(socket())) {
        if (limite.hasExpired() || m_cupsd->state() == QProcess::NotRunning) {
            m_erro = QStringLiteral("cupsd não abriu %1").arg(socket());
            return false;
        }
        QThread::msleep(10);
    }
    // Set only once the socket is there, so an earlier failure leaves the test's environment as it
    // was.
    qputenv("CUPS_SERVER", socket().toUtf8());
    return criaFila(QString::fromLatin1(Fila)) && definePadrao(QString::fromLatin1(Fila));
}

bool ServidorCups::criaFila(const QString &nome)
{
    // Needs the listener made by inicia(). Every queue made here gets the same port, so jobs of
    // different queues end up together in trabalhos(). The -E after -p enables the queue and makes
    // it accept jobs.
    const QString uri = QStringLiteral("socket://127.0.0.1:%1").arg(m_ouvinte->serverPort());
    return comando(QStringLiteral("lpadmin"), {QStringLiteral("-p"), nome, QStringLiteral("-E"), QStringLiteral("-v"), uri});
}

bool ServidorCups::definePadrao(const QString &nome) { return comando(QStringLiteral("lpadmin"), {QStringLiteral("-d"), nome}); }

bool ServidorCups::comando(const QString &programa, const QStringList &argumentos)
{
    QProcess p;
    // Merging the channels puts the tool's error output into erro().
    p.setProcessChannelMode(QProcess::MergedChannels);
    QProcessEnvironment ambiente = QProcessEnvironment::systemEnvironment();
    ambiente.insert(QStringLiteral("CUPS_SERVER"), socket());
    p.setProcessEnvironment(ambiente);
    p.start(programa, argumentos);
    // waitForFinished() is also false when the program could not be started, so that case fails
    // here too.
    if (!p.waitForFinished(10000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        m_erro = programa + u' ' + argumentos.join(u' ') + QStringLiteral(": ") + QString::fromUtf8(p.readAll());
        return false;
    }
    return true;
}

bool ServidorCups::esperaTrabalhos(int n, int limiteMs)
{
    // Waits for at least n jobs, counted since the last limpa(). Plain sleeping would not do, as
    // the handlers that store jobs need the event loop.
    return QTest::qWaitFor([&] { return m_trabalhos.size() >= n; }, limiteMs);
}

// A disabled queue still accepts jobs and holds them, so they reach the listener only after
// retomaFila().
bool ServidorCups::paraFila(const QString &nome) { return comando(QStringLiteral("cupsdisable"), {nome}); }

bool ServidorCups::retomaFila(const QString &nome) { return comando(QStringLiteral("cupsenable"), {nome}); }
