#pragma once
#include <QDialog>

// SQL-driven lookup dialog that returns one value of the chosen row; created hidden when the
// library starts. Its grid, search and sort are still to come.
class TF_PesquisaGlobal7 : public QDialog
{
    Q_OBJECT
public:
    explicit TF_PesquisaGlobal7(QWidget *dono = nullptr);
};
