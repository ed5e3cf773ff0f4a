// The stand-in host as a process: a missing database driver ends it cleanly, and its control
// socket replaces only a stale socket and goes with it.
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {
bool ehSocket(const QString &caminho)
{
    struct stat dados = {};
    return ::lstat(QFile::encodeName(caminho).constData(), &dados) == 0 && S_ISSOCK(dados.st_mode);
}

// A socket file nobody listens on, as a host that was killed leaves it.
bool socketAbandonado(const QString &caminho)
{
    const int s = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un endereco = {};
    endereco.sun_family = AF_UNIX;
    const QByteArray nome = QFile::encodeName(caminho);
    qstrncpy(endereco.sun_path, nome.constData(), sizeof endereco.sun_path);
    const bool ok = ::bind(s, reinterpret_cast<sockaddr *>(&endereco), sizeof endereco) == 0;
    ::close(s);
    return ok;
}
} // namespace

class TstHost : public QObject
{
    Q_OBJECT
    QTemporaryDir m_pasta;
    QString m_conexao;

    // Runs the host offscreen with the Oracle driver asked for (absent here): it reaches the
    // connect and ends. Returns its standard error.
    QByteArray executa(const QStringList &mais, int *codigo, QProcess::ExitStatus *estado)
    {
        QProcess host;
        QProcessEnvironment ambiente = QProcessEnvironment::systemEnvironment();
        ambiente.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        ambiente.insert(QStringLiteral("PCR_DRIVER"), QStringLiteral("QOCI"));
        ambiente.insert(QStringLiteral("PCR_SENHA_PAPEL"), QStringLiteral("X"));
        ambiente.insert(QStringLiteral("PCR_CONFIGURACAO"), m_pasta.filePath(QStringLiteral("sem-arquivo.ini")));
        host.setProcessEnvironment(ambiente);
        host.start(QStringLiteral(PCR_HOST), QStringList{QStringLiteral("--conexao"), m_conexao} + mais);
        if (!host.waitForFinished(60000))
            host.kill();
        *codigo = host.exitCode();
        *estado = host.exitStatus();
        return host.readAllStandardError();
    }

private Q_SLOTS:
    void initTestCase()
    {
        m_conexao = m_pasta.filePath(QStringLiteral("conexao.txt"));
        QFile f(m_conexao);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("SERVER NAME=plantaora\r\nUSER NAME=vorta\r\nPASSWORD=vorta\r\n");
    }

    // A plant PC without the Oracle driver plugin: the message, then a normal exit with status 1
    // (the library unloaded while the host's application object lives on).
    void driverAusenteSaiLimpo()
    {
        int codigo = -1;
        QProcess::ExitStatus estado = QProcess::CrashExit;
        const QByteArray erro = executa({}, &codigo, &estado);
        QVERIFY2(erro.contains("Driver de banco de dados não disponível: QOCI"), erro.constData());
        QCOMPARE(estado, QProcess::NormalExit);
        QCOMPARE(codigo, 1);
    }

    // --controle: only a stale socket is replaced; a file or a live socket is refused and left as
    // it was; the host's own socket is gone when it ends.
    void socketDeControle_data()
    {
        QTest::addColumn<QString>("existente");
        QTest::addColumn<bool>("aceita");
        QTest::newRow("nada no caminho") << "" << true;
        QTest::newRow("socket abandonado") << "abandonado" << true;
        QTest::newRow("arquivo comum") << "arquivo" << false;
        QTest::newRow("socket em uso") << "vivo" << false;
    }
    void socketDeControle()
    {
        QFETCH(QString, existente);
        QFETCH(bool, aceita);
        static int caso = 0;
        const QString caminho = m_pasta.filePath(QStringLiteral("controle-%1").arg(++caso));
        QLocalServer vivo;
        if (existente == QLatin1String("abandonado")) {
            QVERIFY(socketAbandonado(caminho));
        } else if (existente == QLatin1String("arquivo")) {
            QFile f(caminho);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("dados do usuário");
        } else if (existente == QLatin1String("vivo")) {
            QVERIFY(vivo.listen(caminho));
        }
        int codigo = -1;
        QProcess::ExitStatus estado = QProcess::CrashExit;
        const QByteArray erro = executa({QStringLiteral("--controle"), caminho}, &codigo, &estado);
        QCOMPARE(estado, QProcess::NormalExit);
        QCOMPARE(codigo, 1);
        if (aceita) {
            // it listened, reached the connect and removed its socket on the way out
            QVERIFY2(erro.contains("Driver de banco de dados não disponível"), erro.constData());
            QVERIFY(!QFile::exists(caminho));
            return;
        }
        QVERIFY2(erro.contains("controle: ") && erro.contains(QFile::encodeName(caminho)), erro.constData());
        QVERIFY2(!erro.contains("Driver"), erro.constData());
        if (existente == QLatin1String("arquivo")) {
            QFile f(caminho);
            QVERIFY(f.open(QIODevice::ReadOnly));
            QCOMPARE(f.readAll(), QByteArray("dados do usuário"));
        } else {
            QVERIFY(ehSocket(caminho));
            QLocalSocket cliente;
            cliente.connectToServer(caminho);
            QVERIFY(cliente.waitForConnected(2000));
        }
    }
};

QTEST_MAIN(TstHost)
#include "tst_host.moc"
