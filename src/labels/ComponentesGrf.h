#pragma once
// What the two GRF dialogs build alike: their read-only grids and cells, and the exit button
// placed after their own buttons.
#include <QVariant>

class QStandardItem;
class QStandardItemModel;
class QTableView;
class QWidget;
class TCF_Single_Form7;

// A grid over modelo: rows selected whole, one at a time, nothing edited in place.
QTableView *GradeGrf(QWidget *dono, const QString &nome, QStandardItemModel *modelo);
// A cell showing valor.
QStandardItem *CelulaGrf(const QVariant &valor);
// The check box of a row.
QStandardItem *MarcaGrf(bool marcada);
// Moves the form's exit button to the right end of its tool bar.
void SairNoFimDaBarra(TCF_Single_Form7 &formulario);
