#pragma once
#include <QHash>
#include <QSet>
#include <QSqlDatabase>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringList>
#include <QString>

#include <functional>
#include <optional>
#include <memory>

class Consulta;
struct pg_conn;

// A statement's server-side preparation and what its execution always gives back: the columns
// (the same for every run of a prepared statement) and, by the name the program asks for, where
// each one is. Worked out at its first run, so later runs read no description of the result.
struct Preparada
{
    std::unique_ptr<QSqlQuery> query;
    // The parameters in the order of the statement's markers.
    QStringList nomes;
    bool colunasLidas = false;
    QSqlRecord colunas;
    QList<QSqlField> campos;
    QHash<QString, int> indices;
};

// A statement text as the connection's database takes it, worked out once per text.
struct FormaSql
{
    QString adaptado;
    // PostgreSQL prepares only statements that read or write rows; the others (SAVEPOINT, SET,
    // ...) run as they are, and take no parameters.
    bool preparavel = true;
    QString posicional;
    QStringList nomes;
};

// Prepared statements kept by their text for a connection's session, so a statement is parsed
// and planned once per session however many Consulta objects run it. A Consulta takes one (none
// when no free one has that text), uses it alone and gives it back. The connection drops them
// all when it closes or reopens (those in use are cleared, and dropped when given back). Shared
// with the Consulta objects, so one that outlives its connection can still give its statement back.
class PreparadasDaSessao
{
public:
    ~PreparadasDaSessao() { descarta(); }
    quint64 geracao() const { return m_geracao; }
    std::unique_ptr<Preparada> retira(const QString &texto);
    void empresta(QSqlQuery *query) { m_emprestadas.insert(query); }
    void esquece(QSqlQuery *query) { m_emprestadas.remove(query); }
    // A statement prepared on another session is dropped.
    void devolve(const QString &texto, std::unique_ptr<Preparada> preparada, quint64 geracao);

private:
    friend class Conexao;
    // While the session is still there, so each one is released where it was prepared.
    void descarta();
    // Unique in the process, so what is kept for a session (statements, scratch-list contents) is
    // never taken for another's, also of a connection made again.
    void novaSessao();
    void encerra() { descarta(); m_aberta = false; }

    quint64 m_geracao = 0;
    bool m_aberta = false;
    QMultiHash<QString, Preparada *> m_livres;
    QSet<QSqlQuery *> m_emprestadas;
};

// One database connection as the station sees it: the host's connect identifier, user and
// password, named parameters, no login prompt, statements committing by themselves unless a
// transaction is open, bounded lock and statement waits. A query run while it is closed, or
// after the server ended the session, opens it again; every open runs the after-connect
// preparation before anything else. Inside an open transaction a lost session is an error,
// never a silent new session (the rest of the transaction would commit piecemeal).
class Conexao
{
public:
    explicit Conexao(const QString &nome, const QString &driver);
    ~Conexao();
    Conexao(const Conexao &) = delete;
    Conexao &operator=(const Conexao &) = delete;

    // Connect identifier: "host[:porta][/banco]" (Oracle's easy-connect form) for PostgreSQL,
    // directly or through its ODBC driver; handed to the driver unchanged otherwise (through
    // another ODBC driver as its DBQ, the Oracle driver's connect identifier).
    void setDatabase(const QString &identificador) { m_database = identificador; }
    QString database() const { return m_database; }
    void setUserName(const QString &usuario) { m_usuario = usuario; }
    QString userName() const { return m_usuario; }
    void setPassword(const QString &senha) { m_senha = senha; }
    // The ODBC driver, by the name the driver manager registers it under, that the QODBC driver
    // connects through (no data source needed).
    void setDriverOdbc(const QString &nome) { m_driverOdbc = nome; }
    // How long a statement waits for a lock another session holds, and how long any statement may
    // run, in seconds (0: no bound). Applied by the server from the next connect; on PostgreSQL
    // only (an Oracle server's bounds are its administrator's).
    void setLimitesEspera(int bloqueioSegundos, int comandoSegundos);

    // Company the host set last on this connection, restored by a reconnect in place of the
    // "DEFAULT COMPANY" parameter; cleared when the host hands a new connection text.
    void setEmpresaDefinida(std::optional<double> empresa) { m_empresaDefinida = empresa; }
    std::optional<double> empresaDefinida() const { return m_empresaDefinida; }

    // Named connection parameter; an empty value removes it.
    void setParametro(const QString &nome, const QString &valor);
    QString parametro(const QString &nome) const { return m_parametros.value(nome.toUpper()); }

    // Runs after every successful connect; an exception from it closes the connection again
    // and leaves through whoever caused the connect.
    void setAposConectar(std::function<void(Conexao &)> preparo) { m_aposConectar = std::move(preparo); }

    void abre();
    void fecha();
    // Open, and (where the driver can tell) the server has not ended the session.
    bool conectada() const;
    void garanteAberta();

    void iniciaTransacao();
    void confirma();
    void desfaz();
    bool emTransacao() const { return m_emTransacao; }
    // The error of the statement that made the open transaction fail. PostgreSQL then refuses
    // every later statement with "current transaction is aborted"; those report this one instead,
    // the error that caused the failure.
    QString erroDaTransacao() const { return m_erroDaTransacao; }
    void anotaErroDaTransacao(const QString &erro) { m_erroDaTransacao = erro; }

    // The database behind is PostgreSQL (the stand-in), through its own driver or through ODBC:
    // statements are adapted to it. Known once the connection has been opened.
    bool ehPostgres() const { return m_bancoPostgres; }
    // Qt's PostgreSQL driver (libpq behind it; fields named by PostgreSQL's type ids).
    bool driverPostgres() const { return m_driver == QLatin1String("QPSQL"); }
    bool driverOdbc() const { return m_driver == QLatin1String("QODBC"); }
    QString driver() const { return m_driver; }
    // How numeric columns come from the driver: exact text on PostgreSQL's and ODBC's drivers,
    // which name a column's SQL type; a number on the others, whose drivers would otherwise
    // report NUMBER and VARCHAR2 columns alike as strings.
    QSql::NumericalPrecisionPolicy politicaNumerica() const;
    // SQLSTATE of a statement's last error (or of the connection's, with none), where the driver
    // keeps it: PostgreSQL's driver as the error's code, ODBC in its diagnostic records.
    QString estadoDoErro(const QSqlQuery *query) const;
    // A statement found the session ended by the server: the next one opens a new session.
    void marcaSessaoPerdida() { m_sessaoPerdida = true; }
    QString nome() const { return m_nome; }
    // The libpq session behind Qt's PostgreSQL driver (null with another driver or while closed).
    pg_conn *sessaoLibpq() const;
    // The statement as this connection's database takes it.
    QString adapta(const QString &sqlOracle) const;
    // The same, with its positional form, kept per text while the database stays the same.
    FormaSql forma(const QString &sqlOracle);
    QSqlDatabase banco() const;
    // Changes on every successful open: what a statement prepared on an earlier session is
    // gone with it.
    quint64 geracao() const { return m_preparadas->geracao(); }
    // The prepared statements of this connection's sessions.
    std::shared_ptr<PreparadasDaSessao> preparadas() const { return m_preparadas; }

private:
    // The DSN-less connection string of the QODBC driver.
    QString textoOdbc() const;

    QString m_nome;
    QString m_driver;
    QString m_database;
    QString m_usuario;
    QString m_senha;
    QString m_driverOdbc;
    QHash<QString, QString> m_parametros;
    std::function<void(Conexao &)> m_aposConectar;
    bool m_emTransacao = false;
    QString m_erroDaTransacao;
    bool m_bancoPostgres = false;
    bool m_sessaoPerdida = false;
    int m_esperaBloqueio = 0;
    int m_limiteComando = 0;
    std::optional<double> m_empresaDefinida;
    std::shared_ptr<PreparadasDaSessao> m_preparadas;
    QHash<QString, FormaSql> m_formas;
};
