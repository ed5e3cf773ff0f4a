#include "database/Conexao.h"

#include "database/AdaptadorSql.h"
#include "database/Excecao.h"
#include "database/TextoErro.h"

#include <QRegularExpression>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlResult>

#include <libpq-fe.h>
#include <sql.h>
#include <sqlext.h>

namespace {
QString textoErro(const QSqlError &erro) { return textoErroBanco(erro); }

// True when the PostgreSQL session behind an open connection is gone: the server ended it (its
// farewell and the closed socket are already waiting to be read) or an earlier statement found
// it lost. Reading what is waiting never blocks and costs no round trip.
bool sessaoPostgresPerdida(PGconn *pg)
{
    if (!pg)
        return false;
    // The first read takes the farewell, the next one meets the end of the stream.
    for (int i = 0; i < 2 && PQstatus(pg) == CONNECTION_OK; ++i)
        PQconsumeInput(pg);
    return PQstatus(pg) == CONNECTION_BAD;
}

// The ODBC handle behind a driver or result handle of Qt's ODBC driver.
SQLHANDLE handleOdbc(const QVariant &h)
{
    return h.isValid() && qstrcmp(h.typeName(), "void*") == 0 ? *static_cast<SQLHANDLE const *>(h.constData()) : nullptr;
}

// Whether the ODBC driver has found the link to the server broken (its own flag, no round trip).
bool sessaoOdbcPerdida(const QSqlDatabase &db)
{
    SQLHANDLE dbc = handleOdbc(db.driver() ? db.driver()->handle() : QVariant());
    SQLUINTEGER morta = SQL_CD_FALSE;
    return dbc && SQL_SUCCEEDED(SQLGetConnectAttr(dbc, SQL_ATTR_CONNECTION_DEAD, &morta, 0, nullptr))
           && morta == SQL_CD_TRUE;
}

// A value of an ODBC connection string: braced when it holds what would end or open one.
QString valorOdbc(const QString &valor)
{
    if (!valor.contains(u';') && !valor.contains(u'{') && !valor.contains(u'}') && !valor.contains(u'=')
        && valor.trimmed() == valor)
        return valor;
    QString escapado = valor;
    escapado.replace(u'}', QStringLiteral("}}"));
    return u'{' + escapado + u'}';
}

struct Enderecamento
{
    QString host;
    int porta = 5432;
    QString banco;
};

// "host[:porta][/banco]", Oracle's easy-connect form, as the PostgreSQL stand-in is reached.
Enderecamento enderecoPostgres(const QString &identificador)
{
    static const QRegularExpression ez(
        QStringLiteral("^(?://)?([\\w.-]+|\\[[0-9A-Fa-f:.]+\\])(?::(\\d{1,5}))?(?:/([^/\\s]*))?$"));
    const auto m = ez.match(identificador.trimmed());
    Enderecamento e;
    e.porta = m.captured(2).isEmpty() ? 5432 : m.captured(2).toInt();
    // Anything else would reach libpq as an empty host, a silent connection to the local server.
    if (!m.hasMatch() || e.porta < 1 || e.porta > 65535)
        throw ErroBanco(QStringLiteral("SERVER NAME inválido: \"%1\" (esperado host[:porta][/banco]).").arg(identificador));
    e.host = m.captured(1);
    if (e.host.startsWith(u'['))
        e.host = e.host.mid(1, e.host.size() - 2);
    e.banco = m.captured(3);
    return e;
}
} // namespace

Conexao::Conexao(const QString &nome, const QString &driver)
    : m_nome(nome), m_driver(driver), m_preparadas(std::make_shared<PreparadasDaSessao>())
{
    QSqlDatabase::addDatabase(driver, nome);
}

Conexao::~Conexao()
{
    m_preparadas->encerra();
    {
        QSqlDatabase db = QSqlDatabase::database(m_nome, false);
        if (db.isOpen())
            db.close();
    }
    QSqlDatabase::removeDatabase(m_nome);
}

void Conexao::setParametro(const QString &nome, const QString &valor)
{
    if (valor.isEmpty())
        m_parametros.remove(nome.toUpper());
    else
        m_parametros.insert(nome.toUpper(), valor);
}

QSqlDatabase Conexao::banco() const { return QSqlDatabase::database(m_nome, false); }

void Conexao::setLimitesEspera(int bloqueioSegundos, int comandoSegundos)
{
    m_esperaBloqueio = qMax(0, bloqueioSegundos);
    m_limiteComando = qMax(0, comandoSegundos);
}

QSql::NumericalPrecisionPolicy Conexao::politicaNumerica() const
{
    return driverPostgres() || driverOdbc() ? QSql::HighPrecision : QSql::LowPrecisionDouble;
}

bool Conexao::conectada() const
{
    const QSqlDatabase db = banco();
    if (!db.isOpen() || m_sessaoPerdida)
        return false;
    if (driverPostgres())
        return !sessaoPostgresPerdida(sessaoLibpq());
    if (driverOdbc())
        return !sessaoOdbcPerdida(db);
    return true;
}

QString Conexao::estadoDoErro(const QSqlQuery *query) const
{
    if (!driverOdbc())
        return query ? query->lastError().nativeErrorCode() : banco().lastError().nativeErrorCode();
    // Qt's ODBC driver keeps only the driver's own error number; the records stay with the handle
    // until its next call.
    const QSqlDatabase db = banco();
    SQLSMALLINT tipo = SQL_HANDLE_STMT;
    SQLHANDLE h = query && query->result() ? handleOdbc(query->result()->handle()) : nullptr;
    if (!h) {
        tipo = SQL_HANDLE_DBC;
        h = handleOdbc(db.driver() ? db.driver()->handle() : QVariant());
    }
    SQLCHAR estado[6] = {};
    SQLINTEGER nativo = 0;
    SQLSMALLINT tamanho = 0;
    if (!h || !SQL_SUCCEEDED(SQLGetDiagRec(tipo, h, 1, estado, &nativo, nullptr, 0, &tamanho)))
        return QString();
    return QString::fromLatin1(reinterpret_cast<const char *>(estado), 5);
}

QString Conexao::textoOdbc() const
{
    QStringList partes{QStringLiteral("Driver=") + valorOdbc(m_driverOdbc)};
    if (m_driverOdbc.contains(QLatin1String("PostgreSQL"), Qt::CaseInsensitive)) {
        const Enderecamento e = enderecoPostgres(m_database);
        partes << QStringLiteral("Server=") + valorOdbc(e.host) << QStringLiteral("Port=%1").arg(e.porta)
               << QStringLiteral("Database=") + valorOdbc(e.banco)
               // Values bound on the server (never pasted into the text); a failed statement
               // leaves the transaction to the program, as the PostgreSQL driver does; numerics
               // without precision told apart (see the type mapping); booleans as booleans; no
               // trace of the traffic in files.
               << QStringLiteral("UseServerSidePrepare=1") << QStringLiteral("Protocol=7.4-0")
               << QStringLiteral("NumericAs=8") << QStringLiteral("BoolsAsChar=0")
               << QStringLiteral("CommLog=0") << QStringLiteral("Debug=0")
               // Bounded waits, set by the server for the whole session before the first statement;
               // prepared statements planned once (see Conexao::abre).
               << QStringLiteral("pqopt={connect_timeout=10 options='-c lock_timeout=%1s -c statement_timeout=%2s -c plan_cache_mode=force_generic_plan'}")
                      .arg(m_esperaBloqueio)
                      .arg(m_limiteComando);
    } else {
        partes << QStringLiteral("DBQ=") + valorOdbc(m_database);
    }
    // In the string, braced where needed: Qt would append them unbraced.
    partes << QStringLiteral("UID=") + valorOdbc(m_usuario) << QStringLiteral("PWD=") + valorOdbc(m_senha);
    return partes.join(u';');
}

void Conexao::abre()
{
    QSqlDatabase db = banco();
    if (!db.isValid())
        throw ErroBanco(QStringLiteral("Driver de banco de dados não disponível: ") + m_driver);
    m_preparadas->encerra();
    if (db.isOpen())
        db.close();
    m_emTransacao = false;
    m_sessaoPerdida = false;
    if (driverPostgres()) {
        const Enderecamento e = enderecoPostgres(m_database);
        db.setHostName(e.host);
        db.setPort(e.porta);
        db.setDatabaseName(e.banco);
        // Bounded waits, set by the server for the whole session before the first statement.
        // A prepared statement is planned once, for every value: the station's statements are
        // written so that plan is as good as one made for the values (an index the parameters
        // lead into), and the server would otherwise plan again at every call any statement
        // whose plan for unknown values it estimates dearer.
        db.setConnectOptions(QStringLiteral("connect_timeout=10;options='-c lock_timeout=%1s -c statement_timeout=%2s -c plan_cache_mode=force_generic_plan'")
                                 .arg(m_esperaBloqueio)
                                 .arg(m_limiteComando));
        db.setUserName(m_usuario);
        db.setPassword(m_senha);
    } else if (driverOdbc()) {
        db.setDatabaseName(textoOdbc());
        db.setConnectOptions(QStringLiteral("SQL_ATTR_LOGIN_TIMEOUT=10"));
    } else {
        db.setDatabaseName(m_database);
        db.setUserName(m_usuario);
        db.setPassword(m_senha);
    }
    db.setNumericalPrecisionPolicy(politicaNumerica());
    if (!db.open()) {
        const QString erro = textoErro(db.lastError());
        db.close();
        // The connection string holds the password.
        db.setDatabaseName(QString());
        throw ErroBanco(erro);
    }
    if (driverOdbc())
        db.setDatabaseName(QString());
    const bool postgres = driverPostgres() || db.driver()->dbmsType() == QSqlDriver::PostgreSQL;
    if (postgres != m_bancoPostgres)
        m_formas.clear();
    m_bancoPostgres = postgres;
    m_preparadas->novaSessao();
    if (m_aposConectar) {
        try {
            m_aposConectar(*this);
        } catch (...) {
            db.close();
            throw;
        }
    }
}

void Conexao::fecha()
{
    m_preparadas->encerra();
    m_sessaoPerdida = false;
    QSqlDatabase db = banco();
    if (db.isOpen())
        db.close();
    m_emTransacao = false;
}

void Conexao::garanteAberta()
{
    if (conectada())
        return;
    // The server has already undone the transaction's work; a new session would let the rest of
    // it commit on its own.
    if (m_emTransacao)
        throw ErroBanco(QStringLiteral("A conexão com o banco de dados foi perdida durante a transação; nada dela foi "
                                       "gravado. Tente novamente."));
    abre();
}

void Conexao::iniciaTransacao()
{
    garanteAberta();
    QSqlDatabase db = banco();
    if (!db.transaction())
        throw ErroBanco(textoErroBanco(db.lastError(), estadoDoErro(nullptr)));
    m_emTransacao = true;
    m_erroDaTransacao.clear();
}

void Conexao::confirma()
{
    QSqlDatabase db = banco();
    const bool ok = db.commit();
    m_emTransacao = false;
    if (!ok)
        throw ErroBanco(textoErroBanco(db.lastError(), estadoDoErro(nullptr)));
}

void Conexao::desfaz()
{
    QSqlDatabase db = banco();
    m_emTransacao = false;
    // A lost session has nothing left to undo, also when the rollback is what finds it lost.
    if (conectada() && !db.rollback() && conectada())
        throw ErroBanco(textoErroBanco(db.lastError(), estadoDoErro(nullptr)));
}

PGconn *Conexao::sessaoLibpq() const
{
    const QSqlDatabase db = banco();
    const QVariant h = db.driver() ? db.driver()->handle() : QVariant();
    // Qt names the handle's type after libpq's struct, behind the PGconn typedef.
    const QByteArray tipo = h.isValid() ? QByteArray(h.typeName()) : QByteArray();
    if (!driverPostgres() || (tipo != "PGconn*" && tipo != "pg_conn*"))
        return nullptr;
    return *static_cast<PGconn *const *>(h.constData());
}

QString Conexao::adapta(const QString &sqlOracle) const
{
    return ehPostgres() ? adaptaParaPostgres(sqlOracle) : sqlOracle;
}

FormaSql Conexao::forma(const QString &sqlOracle)
{
    const auto it = m_formas.constFind(sqlOracle);
    if (it != m_formas.cend())
        return *it;
    // PostgreSQL prepares only statements that read or write rows.
    static const QRegularExpression linhas(
        QStringLiteral("^[\\s(]*(SELECT|INSERT|UPDATE|DELETE|WITH|VALUES|MERGE)\\b"), QRegularExpression::CaseInsensitiveOption);
    FormaSql f;
    f.adaptado = adapta(sqlOracle);
    f.preparavel = !ehPostgres() || linhas.match(f.adaptado).hasMatch();
    f.posicional = posicionaParametros(f.adaptado, &f.nomes);
    // The program's own few texts; bounded all the same, for one that builds texts as it goes.
    constexpr int kMaximo = 1000;
    if (m_formas.size() >= kMaximo)
        m_formas.clear();
    m_formas.insert(sqlOracle, f);
    return f;
}

std::unique_ptr<Preparada> PreparadasDaSessao::retira(const QString &texto)
{
    const auto it = m_livres.find(texto);
    if (it == m_livres.end())
        return nullptr;
    std::unique_ptr<Preparada> preparada(*it);
    m_livres.erase(it);
    m_emprestadas.insert(preparada->query.get());
    return preparada;
}

void PreparadasDaSessao::novaSessao()
{
    static quint64 sessoes = 0;
    m_geracao = ++sessoes;
    m_aberta = true;
}

void PreparadasDaSessao::devolve(const QString &texto, std::unique_ptr<Preparada> preparada, quint64 geracao)
{
    m_emprestadas.remove(preparada->query.get());
    // Nothing prepared (a statement run as it is), or prepared on another session: dropped.
    if (texto.isEmpty() || !m_aberta || geracao != m_geracao)
        return;
    // Texts built per call (a list of keys) would pile up: past a bound, drop one kept before.
    constexpr int kMaximo = 256;
    if (m_livres.size() >= kMaximo) {
        const auto velho = m_livres.begin();
        delete *velho;
        m_livres.erase(velho);
    }
    m_livres.insert(texto, preparada.release());
}

void PreparadasDaSessao::descarta()
{
    qDeleteAll(m_livres);
    m_livres.clear();
    for (QSqlQuery *query : std::as_const(m_emprestadas))
        query->clear();
}
