/*
 * Gives a test a PostgreSQL database cloned from pcr_modelo and drops it when the object goes. Two
 * named superuser connections do the work: pcr_raiz, on the postgres database, creates and drops
 * the clone, and one named after the clone runs the test's own SQL. Code under test connects
 * separately as vorta, through a Conexao that configura fills in. The log methods read the
 * server's log file to show what a server process ran. A failed connection, clone or test
 * statement ends the program through qFatal, so callers have no error to check.
 */
#include "support/BancoTeste.h"

#include "database/Conexao.h"
#include "database/Global_Library.h"

#include <QCoreApplication>
#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QtTest>

namespace {
QSqlDatabase superusuario(const QString &nomeConexao, const QString &sock, int porta, const QString &banco)
{
    // The false keeps database() from opening the connection before its settings are filled in
    // below.
    QSqlDatabase db = QSqlDatabase::contains(nomeConexao) ? QSqlDatabase::database(nomeConexao, false)
                                                          : QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), nomeConexao);
    // A host that starts with a slash is taken by libpq as a socket folder, not a machine name.
    db.setHostName(sock);
    db.setPort(porta);
    db.setUserName(QStringLiteral("postgres"));
    db.setDatabaseName(banco);
    // A connection that is already open is reused as it stands; settings take effect only on
    // opening.
    if (!db.isOpen() && !db.open())
        qFatal("banco de teste: sem acesso ao cluster em %s:%d (rode scripts/test.sh): %s", qPrintable(sock), porta,
               qPrintable(db.lastError().text()));
    return db;
}
} // namespace

BancoTeste::BancoTeste(const QString &prefixo)
{
    const QString build = qEnvironmentVariable("PCR_BUILD", QCoreApplication::applicationDirPath());
    m_sock = qEnvironmentVariable("PCR_PG_SOCK", build + QStringLiteral("/pg/sock"));
    // canonicalFilePath() is empty for a path that does not exist; the path then stays as given.
    if (const QString real = QFileInfo(m_sock).canonicalFilePath(); !real.isEmpty())
        m_sock = real;
    // Gives 0 when the variable is unset or not a number, which selects the default port.
    m_porta = qEnvironmentVariableIntValue("PCR_PG_PORTA");
    if (m_porta == 0)
        m_porta = 55432;
    // Lower case because the name goes unquoted into SQL, where PostgreSQL folds it, while
    // connecting takes it literally. Prefix "Etiq" in process 4321 gives t_etiq_4321.
    m_nome = QStringLiteral("t_%1_%2").arg(prefixo.toLower()).arg(QCoreApplication::applicationPid());
    {
        QSqlDatabase raiz = superusuario(QStringLiteral("pcr_raiz"), m_sock, m_porta, QStringLiteral("postgres"));
        QSqlQuery q(raiz);
        // Process numbers come round again, so a database left by a killed run could hold this
        // name and make CREATE fail.
        q.exec(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(m_nome));
        if (!q.exec(QStringLiteral("CREATE DATABASE %1 TEMPLATE pcr_modelo").arg(m_nome)))
            qFatal("banco de teste: %s", qPrintable(q.lastError().text()));
    }
    m_conexaoAdmin = QStringLiteral("pcr_admin_") + m_nome;
    superusuario(m_conexaoAdmin, m_sock, m_porta, m_nome);
    // A value already in the environment wins, and the password file is then not read.
    if (qEnvironmentVariableIsEmpty("PCR_SENHA_PAPEL"))
        qputenv("PCR_SENHA_PAPEL", senhaPapel().toUtf8());
    if (qEnvironmentVariableIsEmpty("PCR_DRIVER"))
        qputenv("PCR_DRIVER", "QPSQL");
}

QString BancoTeste::logServidor(qint64 desde) const
{
    // For a socket folder /x/pg/sock the log is /x/pg/log.
    QFile log(QFileInfo(m_sock).absolutePath() + QStringLiteral("/log"));
    if (!log.open(QIODevice::ReadOnly) || !log.seek(desde))
        qFatal("banco de teste: sem acesso ao log do servidor %s", qPrintable(log.fileName()));
    return QString::fromUtf8(log.readAll());
}

qint64 BancoTeste::tamanhoLogServidor() const
{
    return QFileInfo(QFileInfo(m_sock).absolutePath() + QStringLiteral("/log")).size();
}

QStringList BancoTeste::instrucoesDoProcesso(qint64 pid, qint64 desde) const
{
    QFile log(QFileInfo(m_sock).absolutePath() + QStringLiteral("/log"));
    if (!log.open(QIODevice::ReadOnly))
        qFatal("banco de teste: sem acesso ao log do servidor %s", qPrintable(log.fileName()));
    // An entry starts with the time, the process in brackets and its level; a statement of
    // several lines goes on in the lines that follow it.
    static const QRegularExpression inicio(QStringLiteral("^\\d{4}-\\d\\d-\\d\\d \\S+ \\S+ \\[(\\d+)\\] (\\w+):  (.*)$"));
    // The dot must match line breaks, since an entry of several lines is joined with them.
    static const QRegularExpression preparo(QStringLiteral("^PREPARE (\\S+) AS (.*)$"),
                                            QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression execucao(QStringLiteral("^EXECUTE (\\w+)"));
    // A statement prepared through the protocol (the ODBC driver's) is logged with its text.
    static const QRegularExpression protocolo(QStringLiteral("^execute [^:]+: (.*)$"),
                                              QRegularExpression::DotMatchesEverythingOption);
    QStringList instrucoes;
    QHash<QString, QString> preparadas;
    // Statements are prepared once per session, maybe before the offset: the whole log is read
    // for them (a process number used again by a later session prepares its names anew).
    QString entrada;
    bool doProcesso = false;
    bool contando = false;
    // Runs once an entry's text is complete. A PREPARE is remembered even before the offset but
    // not listed itself; other statements count only after it. An EXECUTE whose name is unknown is
    // listed as its own opening words.
    const auto fechaEntrada = [&] {
        if (doProcesso && contando) {
            if (const auto p = protocolo.match(entrada); p.hasMatch()) {
                instrucoes << p.captured(1);
                return;
            }
        }
        if (!doProcesso || !entrada.startsWith(QLatin1String("statement: ")))
            return;
        const QString texto = entrada.mid(11);
        if (const auto p = preparo.match(texto); p.hasMatch())
            preparadas.insert(p.captured(1), p.captured(2));
        else if (!contando)
            return;
        else if (const auto e = execucao.match(texto); e.hasMatch())
            instrucoes << preparadas.value(e.captured(1), e.captured(0));
        else
            instrucoes << texto;
    };
    const QByteArray antes = log.read(desde);
    const QByteArray depois = log.readAll();
    const QStringList linhas = QString::fromUtf8(antes + depois).split(u'\n');
    const qsizetype primeiraContada = QString::fromUtf8(antes).count(u'\n');
    for (qsizetype i = 0; i < linhas.size(); ++i) {
        const QString &linha = linhas.at(i);
        const QRegularExpressionMatch m = inicio.match(linha);
        if (!m.hasMatch()) {
            entrada += u'\n' + linha;
            continue;
        }
        // The previous entry must be closed before the three variables it depends on are
        // overwritten.
        fechaEntrada();
        doProcesso = m.captured(1).toLongLong() == pid && m.captured(2) == QLatin1String("LOG");
        contando = i >= primeiraContada;
        entrada = m.captured(3);
    }
    // No header follows the last entry, so it is closed here.
    fechaEntrada();
    return instrucoes;
}

BancoTeste::~BancoTeste()
{
    // The temporary handle ends with this statement, so removeDatabase finds none of ours in use.
    QSqlDatabase::database(m_conexaoAdmin, false).close();
    QSqlDatabase::removeDatabase(m_conexaoAdmin);
    {
        QSqlDatabase raiz = QSqlDatabase::database(QStringLiteral("pcr_raiz"), false);
        // pcr_raiz stays registered for the next BancoTeste; FORCE ends sessions still connected
        // to the clone.
        if (raiz.isOpen())
            QSqlQuery(raiz).exec(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(m_nome));
    }
}

QString BancoTeste::identificador() const
{
    return QStringLiteral("127.0.0.1:%1/%2").arg(m_porta).arg(m_nome);
}

QString BancoTeste::textoConexao(const QString &empresa) const
{
    QString texto = QStringLiteral("SERVER NAME=%1\r\nUSER NAME=vorta\r\nPASSWORD=vorta\r\n").arg(identificador());
    // Null leaves the line out, while an empty but non-null company still writes it.
    if (!empresa.isNull())
        texto += QStringLiteral("DEFAULT COMPANY=") + empresa + QStringLiteral("\r\n");
    return texto;
}

void BancoTeste::configura(Conexao &conexao, const QString &empresa) const
{
    conexao.setDatabase(identificador());
    conexao.setUserName(QStringLiteral("vorta"));
    conexao.setPassword(QStringLiteral("vorta"));
    conexao.setParametro(QStringLiteral("DEFAULT COMPANY"), empresa);
}

void BancoTeste::instalaConexaoGlobal(const QString &empresa) const
{
    // Replaces an earlier global connection. The destructor here does not delete it, so the caller
    // must, before this database goes.
    delete Global_Library;
    Global_Library = new TGlobal_Library();
    configura(Global_Library->DBXConnection, empresa);
}

QSqlDatabase BancoTeste::admin() const { return QSqlDatabase::database(m_conexaoAdmin, false); }

void BancoTeste::executa(const QString &sql) const
{
    QSqlQuery q(admin());
    if (!q.exec(sql))
        qFatal("banco de teste: %s\n%s", qPrintable(q.lastError().text()), qPrintable(sql));
}

QVariant BancoTeste::valor(const QString &sql) const
{
    QSqlQuery q(admin());
    if (!q.exec(sql))
        qFatal("banco de teste: %s\n%s", qPrintable(q.lastError().text()), qPrintable(sql));
    // No row gives an invalid QVariant and an SQL NULL a null one; isNull() is true for both.
    return q.next() ? q.value(0) : QVariant();
}

QString BancoTeste::senhaPapel()
{
    QFile f(qEnvironmentVariable("PCR_FONTE") + QStringLiteral("/db/demo/senha_papel"));
    if (!f.open(QIODevice::ReadOnly))
        qFatal("banco de teste: senha do papel não encontrada (PCR_FONTE)");
    // Trimmed so that a line break ending the file does not become part of the password.
    return QString::fromUtf8(f.readAll()).trimmed();
}
