/*
 * Feeds a grid from a vector sorted by ascending id, read from its back so that the largest id
 * lands on shown row 0. Insertion keeps that order and refuses an id already held, so overlapping
 * reads of the same registrations can be passed in without doubling rows. Only the id decides a
 * row's place and identity; the texts are shown as given.
 */
#include "station/ModeloSequencias.h"

#include <algorithm>

namespace {
const QStringList kTitulos{QStringLiteral("Seq."),        QStringLiteral("Lote"),  QStringLiteral("Brinco"),
                           QStringLiteral("Habilitação"), QStringLiteral("Idade"), QStringLiteral("Sexo")};
} // namespace

ModeloSequencias::ModeloSequencias(QObject *pai) : QAbstractTableModel(pai) {}

// A valid parent is a cell, and cells of this flat table have no children.
int ModeloSequencias::rowCount(const QModelIndex &pai) const { return pai.isValid() ? 0 : int(m_linhas.size()); }

int ModeloSequencias::columnCount(const QModelIndex &pai) const { return pai.isValid() ? 0 : kColunas; }

QVariant ModeloSequencias::data(const QModelIndex &indice, int papel) const
{
    if (!indice.isValid() || indice.row() >= rowCount() || indice.column() >= kColunas)
        return QVariant();
    switch (papel) {
    case Qt::DisplayRole:
        return linha(indice.row()).textos[size_t(indice.column())];
    case Qt::TextAlignmentRole:
        // sequence and lot are numbers
        return indice.column() < 2 ? QVariant(int(Qt::AlignRight | Qt::AlignVCenter)) : QVariant();
    case Qt::UserRole:
        return linha(indice.row()).id;
    default:
        return QVariant();
    }
}

QVariant ModeloSequencias::headerData(int secao, Qt::Orientation orientacao, int papel) const
{
    if (orientacao == Qt::Horizontal && papel == Qt::DisplayRole && secao >= 0 && secao < kColunas)
        return kTitulos.at(secao);
    return QAbstractTableModel::headerData(secao, orientacao, papel);
}

bool ModeloSequencias::poe(qlonglong id, const Textos &textos)
{
    const auto lugar = std::lower_bound(m_linhas.begin(), m_linhas.end(), id,
                                        [](const Linha &l, qlonglong valor) { return l.id < valor; });
    // A repeated id keeps the texts already shown; the new ones are discarded.
    if (lugar != m_linhas.end() && lugar->id == id)
        return false;
    // Shown newest first: the row goes above those with a larger id.
    const int mostrada = int(m_linhas.end() - lugar);
    // With ids 10, 20 and 30 held, 25 stops at 30, one from the end, and is shown at row 1. The
    // row is computed first because the insertion invalidates the iterator.
    beginInsertRows(QModelIndex(), mostrada, mostrada);
    m_linhas.insert(lugar, Linha{id, textos});
    endInsertRows();
    return true;
}

void ModeloSequencias::limpa()
{
    beginResetModel();
    m_linhas.clear();
    endResetModel();
}

bool ModeloSequencias::contem(qlonglong id) const
{
    // The probe's texts stay empty because the comparison reads only the id.
    return std::binary_search(m_linhas.begin(), m_linhas.end(), Linha{id, {}},
                              [](const Linha &a, const Linha &b) { return a.id < b.id; });
}

QString ModeloSequencias::texto(int linhaMostrada, int coluna) const
{
    // The caller keeps both indexes in range; data() checks its own.
    return linha(linhaMostrada).textos[size_t(coluna)];
}

qlonglong ModeloSequencias::id(int linhaMostrada) const { return linha(linhaMostrada).id; }
