#include "forms/GradeNovasAcima.h"

#include "forms/BarraRolagem.h"

#include <QHeaderView>
#include <QScrollBar>

#include <utility>

GradeNovasAcima::GradeNovasAcima(QWidget *pai) : QTableView(pai)
{
    // Rows of one height: the shown ones move by a known amount.
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    setVerticalScrollBar(new BarraRolagem(Qt::Vertical));
}

void GradeNovasAcima::setModel(QAbstractItemModel *modelo)
{
    if (QAbstractItemModel *antigo = model())
        disconnect(antigo, nullptr, this, nullptr);
    QTableView::setModel(modelo);
    m_pendente = Pendente::Tudo;
    if (!modelo)
        return;
    const auto tudo = [this] { m_pendente = Pendente::Tudo; };
    connect(modelo, &QAbstractItemModel::layoutChanged, this, tudo);
    connect(modelo, &QAbstractItemModel::rowsMoved, this, tudo);
    connect(modelo, &QAbstractItemModel::columnsInserted, this, tudo);
    connect(modelo, &QAbstractItemModel::columnsRemoved, this, tudo);
    connect(modelo, &QAbstractItemModel::columnsMoved, this, tudo);
}

void GradeNovasAcima::rowsInserted(const QModelIndex &pai, int inicio, int fim)
{
    QTableView::rowsInserted(pai, inicio, fim);
    if (m_pendente == Pendente::Tudo)
        return; // everything is painted again anyway
    // Only a table shown from its first row, whose rows keep their one height, and without the
    // keyboard (the current cell's focus frame is drawn over its neighbours' edges).
    if (pai.isValid() || !viewport()->isVisible() || verticalScrollBar()->value() != 0
        || verticalHeader()->sectionResizeMode(0) != QHeaderView::Fixed || hasFocus()) {
        m_pendente = Pendente::Tudo;
        return;
    }
    const int altura = verticalHeader()->defaultSectionSize();
    const QRect area = viewport()->rect();
    const int topo = inicio * altura;
    if (topo < area.height()) {
        // What is painted already moves down (pixels not yet painted move with their request);
        // the rows that came in are painted where they left room.
        const QRect abaixo(area.left(), topo, area.width(), area.height() - topo);
        viewport()->scroll(0, (fim - inicio + 1) * altura, abaixo);
    }
    m_pendente = Pendente::Geometria;
    // The scroll bar follows the new count now, painted with the row that came in, rather than
    // by a timer in whatever step comes next.
    executeDelayedItemsLayout();
}

void GradeNovasAcima::doItemsLayout()
{
    const Pendente pendente = std::exchange(m_pendente, Pendente::Nada);
    if (pendente != Pendente::Geometria) {
        QTableView::doItemsLayout();
        return;
    }
    // The scroll bar's range and the headers follow the new row count; the cells are in place.
    updateGeometries();
}

void GradeNovasAcima::reset()
{
    m_pendente = Pendente::Tudo;
    QTableView::reset();
}

void GradeNovasAcima::rowsAboutToBeRemoved(const QModelIndex &pai, int inicio, int fim)
{
    m_pendente = Pendente::Tudo;
    QTableView::rowsAboutToBeRemoved(pai, inicio, fim);
}
