#include "database/Conexao.h"

#include "database/AdaptadorSql.h"
#include "database/Excecao.h"
#include "database/TextoErro.h"

#include <QRegularExpression>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>

#include <libpq-fe.h>

namespace {
const auto textoErro = textoErroBanco;

// True when the PostgreSQL session behind an open connection is gone: the server ended it (its
// farewell and the closed socket are already waiting to be read) or an earlier statement found
// it lost. Reading what is waiting never blocks and costs no round trip.
bool sessaoPostgresPerdida(const QSqlDatabase &db)
{
    const QVariant h = db.driver() ? db.driver()->handle() : QVariant();
    if (!h.isValid() || qstrcmp(h.typeName(), "pg_conn*") != 0)
        return false;
    PGconn *pg = *static_cast<PGconn *const *>(h.data());
    if (!pg)
        return false;
    // The first read takes the farewell, the next one meets the end of the stream.
    for (int i = 0; i < 2 && PQstatus(pg) == CONNECTION_OK; ++i)
        PQconsumeInput(pg);
    return PQstatus(pg) == CONNECTION_BAD;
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
    return ehPostgres() ? QSql::HighPrecision : QSql::LowPrecisionDouble;
}

bool Conexao::conectada() const
{
    const QSqlDatabase db = banco();
    return db.isOpen() && !(ehPostgres() && sessaoPostgresPerdida(db));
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
    if (ehPostgres()) {
        static const QRegularExpression ez(
            QStringLiteral("^(?://)?([\\w.-]+|\\[[0-9A-Fa-f:.]+\\])(?::(\\d{1,5}))?(?:/([^/\\s]*))?$"));
        const auto m = ez.match(m_database.trimmed());
        const int porta = m.captured(2).isEmpty() ? 5432 : m.captured(2).toInt();
        // Anything else would reach libpq as an empty host, a silent connection to the local server.
        if (!m.hasMatch() || porta < 1 || porta > 65535)
            throw ErroBanco(QStringLiteral("SERVER NAME inválido: \"%1\" (esperado host[:porta][/banco]).").arg(m_database));
        QString host = m.captured(1);
        if (host.startsWith(u'['))
            host = host.mid(1, host.size() - 2);
        db.setHostName(host);
        db.setPort(porta);
        db.setDatabaseName(m.captured(3));
        // Bounded waits, set by the server for the whole session before the first statement.
        db.setConnectOptions(QStringLiteral("connect_timeout=10;options='-c lock_timeout=%1s -c statement_timeout=%2s'")
                                 .arg(m_esperaBloqueio)
                                 .arg(m_limiteComando));
    } else {
        db.setDatabaseName(m_database);
    }
    db.setNumericalPrecisionPolicy(politicaNumerica());
    db.setUserName(m_usuario);
    db.setPassword(m_senha);
    if (!db.open()) {
        const QString erro = textoErro(db.lastError());
        db.close();
        throw ErroBanco(erro);
    }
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
        throw ErroBanco(textoErro(db.lastError()));
    m_emTransacao = true;
    m_erroDaTransacao.clear();
}

void Conexao::confirma()
{
    QSqlDatabase db = banco();
    const bool ok = db.commit();
    m_emTransacao = false;
    if (!ok)
        throw ErroBanco(textoErro(db.lastError()));
}

void Conexao::desfaz()
{
    QSqlDatabase db = banco();
    m_emTransacao = false;
    // A lost session has nothing left to undo, also when the rollback is what finds it lost.
    if (conectada() && !db.rollback() && conectada())
        throw ErroBanco(textoErro(db.lastError()));
}

QString Conexao::adapta(const QString &sqlOracle) const
{
    return ehPostgres() ? adaptaParaPostgres(sqlOracle) : sqlOracle;
}

std::unique_ptr<QSqlQuery> PreparadasDaSessao::retira(const QString &texto)
{
    const auto it = m_livres.find(texto);
    if (it == m_livres.end())
        return nullptr;
    std::unique_ptr<QSqlQuery> query(*it);
    m_livres.erase(it);
    m_emprestadas.insert(query.get());
    return query;
}

void PreparadasDaSessao::novaSessao()
{
    static quint64 sessoes = 0;
    m_geracao = ++sessoes;
    m_aberta = true;
}

void PreparadasDaSessao::devolve(const QString &texto, std::unique_ptr<QSqlQuery> query, quint64 geracao)
{
    m_emprestadas.remove(query.get());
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
    m_livres.insert(texto, query.release());
}

void PreparadasDaSessao::descarta()
{
    qDeleteAll(m_livres);
    m_livres.clear();
    for (QSqlQuery *query : std::as_const(m_emprestadas))
        query->clear();
}
