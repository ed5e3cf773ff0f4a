#pragma once
#include <QDateTime>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

class Conexao;

// The type a parameter is bound as; Automatico keeps the variant's own type.
enum class TipoParametro { Automatico, Float, Inteiro, Texto, DataHora };

// A statement on a connection, written in the ERP's dialect with named parameters. Opening it
// connects the connection when closed, runs the statement and stands on the first row; every
// failure raises ErroBanco with the database's text. Values come out by the connection's
// type-mapping rules; an empty text is bound as null, as the ERP's database reads it.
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
    QString sql() const { return m_linhas.join(u'\n'); }

    void parametro(const QString &nome, const QVariant &valor, TipoParametro tipo = TipoParametro::Automatico);
    // The parameters the statement names (each once, as first written) and the value bound to
    // one (null when none was).
    QStringList nomesParametros() const;
    QVariant valorParametro(const QString &nome) const;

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
    bool temCampo(const QString &nome) const { return m_registro.indexOf(nome) >= 0; }
    QVariant campo(const QString &nome) const;
    QVariant campo(int indice) const;
    // The type a column's values arrive with (the type-mapping rules applied), also with no row.
    QMetaType tipoCampo(int indice) const;
    // Precision and scale of a numeric column as the database reports them.
    int precisao(int indice) const { return m_registro.field(indice).length(); }
    int escala(int indice) const { return m_registro.field(indice).precision(); }

private:
    void prepara();
    void carregaLinha();

    Conexao &m_conexao;
    QStringList m_linhas;
    QHash<QString, QVariant> m_valores;
    QSqlQuery *m_query = nullptr;
    QSqlRecord m_registro;
    QVector<QVariant> m_linha;
    bool m_ativa = false;
    bool m_eof = true;
    int m_linhaAtual = 0;
    int m_afetadas = 0;
};
