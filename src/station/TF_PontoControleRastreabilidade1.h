#pragma once
#include <QDialog>

// The traceability control point station window.
class TF_PontoControleRastreabilidade1 : public QDialog
{
    Q_OBJECT
public:
    explicit TF_PontoControleRastreabilidade1(QWidget *dono = nullptr);
};
