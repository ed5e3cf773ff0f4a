#pragma once
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariant>

class Conexao;

// A database of its own for one test program, cloned from the stand-in's template on the
// private cluster that scripts/test.sh starts (PCR_PG_SOCK / PCR_PG_PORTA, or the defaults of
// that script). Dropped when the fixture goes.
class BancoTeste
{
public:
    explicit BancoTeste(const QString &prefixo);
    ~BancoTeste();

    QString nome() const { return m_nome; }
    int porta() const { return m_porta; }
    // The cluster's socket folder as the server itself names it (links resolved): the path to
    // hand the server (dblink) or another user's process, which may not traverse a link in a
    // private folder.
    QString socket() const { return m_sock; }
    // "SERVER NAME" value for the station's connection.
    QString identificador() const;
    // A complete connection text for the demo login.
    QString textoConexao(const QString &empresa = QString()) const;

    // Points a station connection at this database with the demo login.
    void configura(Conexao &conexao, const QString &empresa = QStringLiteral("1")) const;
    // Creates Global_Library on this database, as the library's load and DBSyncXE would.
    void instalaConexaoGlobal(const QString &empresa = QStringLiteral("1")) const;

    // Superuser access to this test's database, for setting up and checking rows.
    QSqlDatabase admin() const;
    void executa(const QString &sql) const;
    QVariant valor(const QString &sql) const;

    static QString senhaPapel();
    // What the cluster's server has written to its log (scripts/db.sh keeps it beside the socket
    // folder), from a byte offset on: tamanhoLogServidor() taken before, in bytes, since the
    // log holds accented text.
    QString logServidor(qint64 desde = 0) const;
    qint64 tamanhoLogServidor() const;
    // The statements one server process ran, from an offset of the server's log on (the role's
    // statements logged): each prepared one by the text it was prepared with, in order.
    QStringList instrucoesDoProcesso(qint64 pid, qint64 desde) const;

private:
    QString m_nome;
    QString m_sock;
    int m_porta = 0;
    QString m_conexaoAdmin;
};
