#pragma once
#include <QMetaType>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

class Consulta;

// A client-side copy of a query's rows with a cursor, as the integration's operations read their
// callers' data: any row order, first and last row, columns found by name regardless of case.
// A value keeps the column's own type (a null one too), so a builder can tell integer columns
// from decimal ones.
class ConjuntoDados
{
public:
    ConjuntoDados() = default;
    // Columns of the query and its rows from the current one to the end; stands on the first.
    static ConjuntoDados copia(Consulta &consulta);

    void adicionaColuna(const QString &nome, QMetaType tipo = QMetaType::fromType<QString>());
    // One value per column, in column order.
    void adicionaLinha(const QVector<QVariant> &valores);

    int quantidadeColunas() const { return int(m_colunas.size()); }
    int quantidadeLinhas() const { return int(m_linhas.size()); }
    QString nomeColuna(int i) const { return m_colunas.at(i); }
    // Index of the column named so (case-insensitive), or -1.
    int indiceColuna(const QString &nome) const;

    void primeiro() { m_atual = 0; }
    void ultimo() { m_atual = m_linhas.isEmpty() ? 0 : int(m_linhas.size()) - 1; }
    void proximo();
    bool eof() const { return m_atual >= m_linhas.size(); }
    int linhaAtual() const { return m_atual; }

    // The current row's value; a null of the column's type past the last row.
    QVariant valor(int coluna) const;

private:
    QStringList m_colunas;
    QVector<QMetaType> m_tipos;
    QVector<QVector<QVariant>> m_linhas;
    int m_atual = 0;
};
