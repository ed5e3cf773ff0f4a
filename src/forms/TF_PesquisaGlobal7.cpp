#include "forms/TF_PesquisaGlobal7.h"

TF_PesquisaGlobal7::TF_PesquisaGlobal7(QWidget *dono) : QDialog(dono)
{
    setObjectName(QStringLiteral("F_PesquisaGlobal7"));
}
