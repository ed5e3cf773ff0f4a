/*
 * Supplies the grid, cell and tool bar pieces shared by the dialogs, with cells barred from
 * editing by their own flags as well as by the grid's.
 */
#include "labels/ComponentesGrf.h"

#include "forms/TCF_Single_Form7.h"

#include <QAction>
#include <QHeaderView>
#include <QStandardItemModel>
#include <QTableView>
#include <QToolBar>
#include <QToolButton>

QTableView *GradeGrf(QWidget *dono, const QString &nome, QStandardItemModel *modelo)
{
    auto *g = new QTableView(dono);
    g->setObjectName(nome);
    g->setModel(modelo);
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    g->setSelectionMode(QAbstractItemView::SingleSelection);
    g->verticalHeader()->hide();
    g->horizontalHeader()->setStretchLastSection(true);
    return g;
}

QStandardItem *CelulaGrf(const QVariant &valor)
{
    auto *item = new QStandardItem;
    // Stored as the variant itself, so a number stays a number in the model.
    item->setData(valor, Qt::DisplayRole);
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    return item;
}

QStandardItem *MarcaGrf(bool marcada)
{
    auto *marca = new QStandardItem;
    // The box still answers clicks in a grid without edit triggers, because ticking opens no
    // editor.
    marca->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
    marca->setCheckState(marcada ? Qt::Checked : Qt::Unchecked);
    return marca;
}

void SairNoFimDaBarra(TCF_Single_Form7 &formulario)
{
    QToolBar *barra = formulario.ToolBar1;
    for (QAction *acao : barra->actions())
        if (barra->widgetForAction(acao) == formulario.B_Sair) {
            // Adding the removed action again puts it last, so call this after the form's own
            // buttons are in place.
            barra->removeAction(acao);
            barra->addAction(acao);
            return;
        }
}
