/*
 * Keeps rows in memory under a cursor, with column names and types in parallel lists and each row
 * as wide as those lists. copia fills it from a query and valor reads at the cursor.
 */
#include "ecotrace/ConjuntoDados.h"

#include "database/Consulta.h"

ConjuntoDados ConjuntoDados::copia(Consulta &consulta)
{
    ConjuntoDados d;
    for (int i = 0; i < consulta.quantidadeCampos(); ++i)
        d.adicionaColuna(consulta.nomeCampo(i), consulta.campo(i).metaType());
    // Uses the query up: it ends past its last row, while the copy's own cursor stays at 0.
    for (; !consulta.eof(); consulta.proximo()) {
        QVector<QVariant> linha;
        linha.reserve(d.quantidadeColunas());
        for (int i = 0; i < d.quantidadeColunas(); ++i)
            linha << consulta.campo(i);
        d.adicionaLinha(linha);
    }
    return d;
}

void ConjuntoDados::adicionaColuna(const QString &nome, QMetaType tipo)
{
    m_colunas << nome;
    m_tipos << tipo;
    // Rows added earlier get a typed null, or valor would read past their end.
    for (auto &linha : m_linhas)
        linha << QVariant(tipo);
}

void ConjuntoDados::adicionaLinha(const QVector<QVariant> &valores)
{
    QVector<QVariant> linha = valores;
    // Extra values are cut and missing ones become typed nulls: with 3 columns and 1 value,
    // indexes 1 and 2 are filled.
    linha.resize(m_colunas.size());
    for (int i = int(valores.size()); i < m_colunas.size(); ++i)
        linha[i] = QVariant(m_tipos.at(i));
    m_linhas << linha;
}

int ConjuntoDados::indiceColuna(const QString &nome) const
{
    for (int i = 0; i < m_colunas.size(); ++i)
        if (m_colunas.at(i).compare(nome, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

void ConjuntoDados::proximo()
{
    if (!eof())
        ++m_atual;
}

QVariant ConjuntoDados::valor(int coluna) const
{
    if (eof())
        return QVariant(m_tipos.at(coluna));
    return m_linhas.at(m_atual).at(coluna);
}
