#pragma once
#include <QDateTime>
#include <QSqlField>
#include <QSqlQuery>
#include <QSet>
#include <QSqlRecord>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

#include "database/Excecao.h"

#include <memory>

class Conexao;
class PreparadasDaSessao;
struct Preparada;

// The type a parameter is bound as; Automatico keeps the variant's own type. Sigiloso is a text
// (a password) that must never appear in any statement text the server sees or logs.
enum class TipoParametro { Automatico, Float, Inteiro, Texto, DataHora, Sigiloso };

// A statement on a connection, written in the ERP's dialect with named parameters. Opening it
// connects the connection when closed, runs the statement and stands on the first row; every
// failure raises ErroBanco with the database's text. Values come out by the connection's
// type-mapping rules; an empty text is bound as null, as the ERP's database reads it.
// Values are bound on the server and the statement is prepared once per connection and reused
// while its text stays the same, so the server parses and plans it once.
class Consulta
{
public:
    explicit Consulta(Conexao &conexao);
    ~Consulta();
    Consulta(const Consulta &) = delete;
    Consulta &operator=(const Consulta &) = delete;

    // Replaces the statement (and forgets the parameters' values).
    void setSql(const QString &texto);
    void adicionaLinha(const QString &linha);
    QString sql() const { return m_texto; }

    void parametro(const QString &nome, const QVariant &valor, TipoParametro tipo = TipoParametro::Automatico);
    // The parameters the statement names (each once, as first written) and the value bound to
    // one (null when none was).
    QStringList nomesParametros() const;
    QVariant valorParametro(const QString &nome) const;
    // A day as the range [:nome, :nome_FIM): its midnight and the next one. Date columns are
    // matched as "COLUNA >= :NOME AND COLUNA < :NOME_FIM", which finds a row stored with a time
    // of day and still uses the column's index. An invalid day binds both as null.
    void parametroDia(const QString &nome, const QDate &dia);

    // Runs a statement that returns rows and stands on the first one.
    void abre();
    // Runs a statement that returns no rows.
    void executa();
    void fecha();

    bool ativa() const { return m_ativa; }
    bool eof() const { return m_eof; }
    bool vazia() const { return m_ativa && m_eof && m_linhaAtual == 0; }
    void proximo();
    int linhasAfetadas() const { return m_afetadas; }

    int quantidadeCampos() const { return m_registro.count(); }
    QString nomeCampo(int i) const { return m_registro.fieldName(i); }
    bool temCampo(const QString &nome) const { return indice(nome) >= 0; }
    QVariant campo(const QString &nome) const;
    QVariant campo(int indice) const;
    // The type a column's values arrive with (the type-mapping rules applied), also with no row.
    QMetaType tipoCampo(int indice) const;
    // Precision and scale of a numeric column as the database reports them.
    int precisao(int indice) const { return m_registro.field(indice).length(); }
    int escala(int indice) const { return m_registro.field(indice).precision(); }

private:
    void prepara();
    void preparaUmaVez();
    // The error of the statement that just failed, with its SQLSTATE noted (a session the server
    // ended is marked lost on the connection).
    ErroBanco erroDoComando();
    void executaSigiloso(const QString &adaptado);
    void soltaPreparada();
    // The value bound for a parameter, as this connection's database takes it.
    QVariant valor(const QString &nome) const;
    void carregaLinha();
    // The column's position (names compared without regard to case), -1 when there is none.
    int indice(const QString &nome) const;
    // A new statement object on the connection, for a text prepared now or run as it is.
    void novaQuery();

    Conexao &m_conexao;
    // Outlives the connection when this object does (a window destroyed after the library's
    // connection): the destructor only talks to it.
    std::shared_ptr<PreparadasDaSessao> m_preparadas;
    QStringList m_linhas;
    QString m_texto;
    QHash<QString, QVariant> m_valores;
    QSet<QString> m_sigilosos;
    std::unique_ptr<Preparada> m_preparada;
    // What m_preparada holds prepared (by the statement's own text), and on which opening of the
    // connection.
    QString m_preparado;
    quint64 m_geracao = 0;
    QSqlRecord m_registro;
    QList<QSqlField> m_campos;
    QHash<QString, int> m_indices;
    QVector<QVariant> m_linha;
    bool m_executandoLinhas = false;
    bool m_comandoEnviado = false; // the session was open when the statement went out
    bool m_sessaoEncerrada = false; // the statement's error says the server ended the session
    bool m_ativa = false;
    bool m_eof = true;
    int m_linhaAtual = 0;
    int m_afetadas = 0;
};
