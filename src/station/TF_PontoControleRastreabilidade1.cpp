#include "station/TF_PontoControleRastreabilidade1.h"

TF_PontoControleRastreabilidade1::TF_PontoControleRastreabilidade1(QWidget *dono) : QDialog(dono)
{
    setObjectName(QStringLiteral("F_PontoControleRastreabilidade1"));
    setWindowTitle(QStringLiteral("Ponto de Controle da Rastreabilidade #1"));
}
