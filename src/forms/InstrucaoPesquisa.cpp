/*
 * Builds the SQL text of a lookup from the caller's SELECT and the search choices. The factories
 * lay the statement out as a list of lines holding both markers; defineWhere and defineOrdem later
 * find a marker by exact line match and rewrite what follows it. The free functions give the
 * pieces of a condition: column expression, value and predicate. Both markers must stay in the
 * list, WHERE before ORDER BY, for the edits to land in the right place.
 */
#include "forms/InstrucaoPesquisa.h"

#include <stdexcept>

const QString InstrucaoPesquisa::MarcaWhere = QStringLiteral("/* Clausula WHERE */");
const QString InstrucaoPesquisa::MarcaOrderBy = QStringLiteral("/* Clausula ORDER BY */");

const QStringList &OperadoresPesquisa()
{
    static const QStringList lista{QStringLiteral("Iniciado"), QStringLiteral("Finalizado"), QStringLiteral("Contendo"),
                                   QStringLiteral("="),        QStringLiteral("<"),          QStringLiteral("<="),
                                   QStringLiteral(">"),        QStringLiteral(">="),         QStringLiteral("<>")};
    return lista;
}

QString LiteralSql(const QString &valor)
{
    QString texto = valor;
    texto.replace(u'\'', QStringLiteral("''"));
    return u'\'' + texto + u'\'';
}

QString IdentificadorSql(const QString &nome)
{
    QString texto = nome;
    texto.replace(u'"', QStringLiteral("\"\""));
    return u'"' + texto + u'"';
}

QString PredicadoPesquisa(const QString &operador, const QString &valor)
{
    // With Contendo, " 12 " gives LIKE '%12%'; a blank value gives LIKE '%%', which matches any
    // non-null text.
    const QString v = valor.trimmed();
    if (operador == QLatin1String("Contendo"))
        return QStringLiteral("LIKE ") + LiteralSql(u'%' + v + u'%');
    if (operador == QLatin1String("Iniciado"))
        return QStringLiteral("LIKE ") + LiteralSql(v + u'%');
    if (operador == QLatin1String("Finalizado"))
        return QStringLiteral("LIKE ") + LiteralSql(u'%' + v);
    // The operator enters the statement unquoted, so only one from the list may pass.
    if (!OperadoresPesquisa().contains(operador))
        throw std::invalid_argument("operador de pesquisa desconhecido");
    return operador + u' ' + LiteralSql(v);
}

QString ExpressaoColuna(const QString &coluna, CasoPesquisa caso)
{
    switch (caso) {
    case CasoPesquisa::Maiusculas:
        return QStringLiteral("Upper(") + IdentificadorSql(coluna) + u')';
    case CasoPesquisa::Minusculas:
        return QStringLiteral("Lower(") + IdentificadorSql(coluna) + u')';
    case CasoPesquisa::Identico:
        break;
    }
    return IdentificadorSql(coluna);
}

// Use the same caso as for ExpressaoColuna: a lower-case value compared with Upper("COL") would
// not match.
QString ValorPorCaso(const QString &texto, CasoPesquisa caso)
{
    switch (caso) {
    case CasoPesquisa::Maiusculas:
        return texto.toUpper();
    case CasoPesquisa::Minusculas:
        return texto.toLower();
    case CasoPesquisa::Identico:
        break;
    }
    return texto;
}

InstrucaoPesquisa InstrucaoPesquisa::Simples(const QString &sql, const QString &campoOrdem)
{
    InstrucaoPesquisa i;
    // The alias is for PostgreSQL, which (up to 15) refuses a sub-select in FROM without one.
    i.m_linhas << QStringLiteral("SELECT * FROM (") << sql << QStringLiteral(") T") << MarcaWhere << MarcaOrderBy;
    // A blank field adds no line, and the statement then ends at the marker.
    if (!campoOrdem.trimmed().isEmpty())
        i.m_linhas << QStringLiteral("ORDER BY ") + IdentificadorSql(campoOrdem.trimmed());
    return i;
}

InstrucaoPesquisa InstrucaoPesquisa::Relatorio(const QString &sql)
{
    InstrucaoPesquisa i;
    i.m_linhas << QStringLiteral("SELECT T.*  FROM (") << sql << QStringLiteral(") T ") << MarcaWhere << MarcaOrderBy;
    return i;
}

void InstrucaoPesquisa::defineWhere(const QString &condicao)
{
    const int where = m_linhas.indexOf(MarcaWhere);
    const int order = m_linhas.indexOf(MarcaOrderBy);
    // Takes out the WHERE marker and any earlier condition but not the ORDER BY marker: with the
    // markers at 3 and 5, two lines go. The marker is then put back, so a second call replaces the
    // condition instead of adding one.
    m_linhas.remove(where, order - where);
    m_linhas.insert(where, MarcaWhere);
    m_linhas.insert(where + 1, QStringLiteral("WHERE ") + condicao);
}

void InstrucaoPesquisa::defineOrdem(const QString &campo)
{
    const int order = m_linhas.indexOf(MarcaOrderBy);
    // Keeps the marker and cuts all that follows, lines from acrescentaLinha included.
    m_linhas.resize(order + 1);
    m_linhas << QStringLiteral("ORDER BY ") + IdentificadorSql(campo);
}
