#include "forms/TF_PesquisaGlobal7Report.h"

TF_PesquisaGlobal7Report::TF_PesquisaGlobal7Report(QWidget *dono) : QDialog(dono)
{
    setObjectName(QStringLiteral("F_PesquisaGlobal7Report"));
}
