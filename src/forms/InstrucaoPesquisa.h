#pragma once
#include <QString>
#include <QStringList>

// Widget-free rules of the lookup dialogs: the search predicate, the column expression by case
// choice and the caller's SELECT wrapped between two marker comments that later steps edit.
// Values reach the statement only as literals with their quotes doubled and column names only
// as quoted identifiers, so no search text can change what the statement does.

enum class CasoPesquisa { Maiusculas, Minusculas, Identico };

// The operator list in its order: "Iniciado", "Finalizado", "Contendo", "=", "<", "<=", ">", ">=", "<>".
const QStringList &OperadoresPesquisa();

// 'text' with inner single quotes doubled.
QString LiteralSql(const QString &valor);
// "name" with inner double quotes doubled.
QString IdentificadorSql(const QString &nome);

// The predicate for an operator of the list and a value (trimmed of blanks): LIKE forms for
// Iniciado, Finalizado and Contendo, "<op> '<value>'" otherwise. Throws std::invalid_argument
// for an operator not in the list.
QString PredicadoPesquisa(const QString &operador, const QString &valor);
// Upper("COL"), Lower("COL") or "COL".
QString ExpressaoColuna(const QString &coluna, CasoPesquisa caso);
// The search text in the case the choice compares in.
QString ValorPorCaso(const QString &texto, CasoPesquisa caso);

// The statement of a lookup: the caller's SELECT wrapped as lines, with the WHERE and ORDER BY
// marker comments.
class InstrucaoPesquisa
{
public:
    static const QString MarcaWhere;
    static const QString MarcaOrderBy;

    // Simple dialog: SELECT * FROM ( sql ) T, markers, and ORDER BY "campo" when one is given.
    static InstrucaoPesquisa Simples(const QString &sql, const QString &campoOrdem = {});
    // Report dialog: SELECT T.*  FROM ( sql ) T, markers.
    static InstrucaoPesquisa Relatorio(const QString &sql);

    // Replaces what lies between the two markers by one "WHERE ..." line.
    void defineWhere(const QString &condicao);
    // Replaces everything from the ORDER BY marker on by the marker and ORDER BY "campo".
    void defineOrdem(const QString &campo);
    void acrescentaLinha(const QString &linha) { m_linhas << linha; }

    const QStringList &linhas() const { return m_linhas; }
    QString texto() const { return m_linhas.join(u'\n'); }

private:
    QStringList m_linhas;
};
