#pragma once
#include <QHash>
#include <QSqlDatabase>
#include <QString>

#include <functional>

class Consulta;

// One database connection as the station sees it: the host's connect identifier, user and
// password, named parameters, no login prompt, statements committing by themselves unless a
// transaction is open, no automatic reconnect. A query run while it is closed opens it; every
// open runs the after-connect preparation before anything else.
class Conexao
{
public:
    explicit Conexao(const QString &nome, const QString &driver);
    ~Conexao();
    Conexao(const Conexao &) = delete;
    Conexao &operator=(const Conexao &) = delete;

    // Connect identifier: "host[:porta][/banco]" (Oracle's easy-connect form) for PostgreSQL;
    // handed to the driver unchanged otherwise.
    void setDatabase(const QString &identificador) { m_database = identificador; }
    QString database() const { return m_database; }
    void setUserName(const QString &usuario) { m_usuario = usuario; }
    QString userName() const { return m_usuario; }
    void setPassword(const QString &senha) { m_senha = senha; }
    // Named connection parameter; an empty value removes it.
    void setParametro(const QString &nome, const QString &valor);
    QString parametro(const QString &nome) const { return m_parametros.value(nome.toUpper()); }

    // Runs after every successful connect; an exception from it closes the connection again
    // and leaves through whoever caused the connect.
    void setAposConectar(std::function<void(Conexao &)> preparo) { m_aposConectar = std::move(preparo); }

    void abre();
    void fecha();
    bool conectada() const;
    void garanteAberta();

    void iniciaTransacao();
    void confirma();
    void desfaz();
    bool emTransacao() const { return m_emTransacao; }

    bool ehPostgres() const { return m_driver == QLatin1String("QPSQL"); }
    QString driver() const { return m_driver; }
    QString nome() const { return m_nome; }
    // The statement as this connection's database takes it.
    QString adapta(const QString &sqlOracle) const;
    QSqlDatabase banco() const;

private:
    QString m_nome;
    QString m_driver;
    QString m_database;
    QString m_usuario;
    QString m_senha;
    QHash<QString, QString> m_parametros;
    std::function<void(Conexao &)> m_aposConectar;
    bool m_emTransacao = false;
};
