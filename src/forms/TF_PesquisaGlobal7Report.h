#pragma once
#include <QDialog>

// SQL-driven lookup dialog with an active/inactive filter and multiple selection, returning a
// list of values; created hidden when the library starts. Its grid, filter and selection are still
// to come.
class TF_PesquisaGlobal7Report : public QDialog
{
    Q_OBJECT
public:
    explicit TF_PesquisaGlobal7Report(QWidget *dono = nullptr);
};
