#pragma once
#include <QAbstractTableModel>
#include <QStringList>

#include <array>
#include <vector>

// The day's registrations for the grid, newest first (by registration id). Rows are kept oldest
// first, so the usual new row, the newest, is appended: a grid of item objects moved the whole
// day's rows and grew by kilobytes at each animal, and its cost grew through the day.
class ModeloSequencias : public QAbstractTableModel
{
public:
    static constexpr int kColunas = 6;
    using Textos = std::array<QString, kColunas>;

    explicit ModeloSequencias(QObject *pai = nullptr);

    int rowCount(const QModelIndex &pai = QModelIndex()) const override;
    int columnCount(const QModelIndex &pai = QModelIndex()) const override;
    QVariant data(const QModelIndex &indice, int papel = Qt::DisplayRole) const override;
    QVariant headerData(int secao, Qt::Orientation orientacao, int papel = Qt::DisplayRole) const override;

    // The registration's row in its place; false when it is shown already.
    bool poe(qlonglong id, const Textos &textos);
    void limpa();
    bool contem(qlonglong id) const;
    qlonglong maiorId() const { return m_linhas.empty() ? 0 : m_linhas.back().id; }
    // Shown row (0 = newest), column.
    QString texto(int linha, int coluna) const;
    qlonglong id(int linha) const;

private:
    struct Linha
    {
        qlonglong id = 0;
        Textos textos;
    };
    const Linha &linha(int mostrada) const { return m_linhas[m_linhas.size() - 1 - size_t(mostrada)]; }

    std::vector<Linha> m_linhas; // ascending id
};
