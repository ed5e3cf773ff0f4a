#pragma once
#include <QTableView>

// A table whose new rows usually come above those shown (newest first). Every row shown moves
// down by the new rows' height: rather than painting the whole table again, it moves what is
// shown already and paints only the new rows. Rows are all as high as the vertical header's
// default. Any other change (rows removed or moved, columns, a new layout or reset, a table
// scrolled down or with the keyboard) is painted the usual way.
class GradeNovasAcima : public QTableView
{
public:
    explicit GradeNovasAcima(QWidget *pai = nullptr);

    void setModel(QAbstractItemModel *modelo) override;
    void doItemsLayout() override;
    void reset() override;

protected:
    void rowsInserted(const QModelIndex &pai, int inicio, int fim) override;
    void rowsAboutToBeRemoved(const QModelIndex &pai, int inicio, int fim) override;

private:
    // What the layout the model's changes asked for must still do.
    enum class Pendente { Nada, Geometria, Tudo };
    Pendente m_pendente = Pendente::Nada;
};
