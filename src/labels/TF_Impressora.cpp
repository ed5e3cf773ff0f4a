#include "labels/TF_Impressora.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

TF_Impressora::TF_Impressora(QWidget *dono) : TCF_Single_Form7(dono)
{
    setObjectName(QStringLiteral("F_Impressora"));
    setWindowTitle(QStringLiteral("Configurações de Impressão"));

    auto *corpo = new QWidget(this);
    auto *vertical = new QVBoxLayout(corpo);
    Label1 = new QLabel(QStringLiteral("Porta"), corpo);
    Label1->setObjectName(QStringLiteral("Label1"));
    cbPortaImpressao = new QComboBox(corpo);
    cbPortaImpressao->setObjectName(QStringLiteral("cbPortaImpressao"));
    cbPortaImpressao->setEditable(false);
    cbPortaImpressao->addItems({QStringLiteral("PRN"), QStringLiteral("TSPRN"), QStringLiteral("LPT1"),
                                QStringLiteral("LPT2"), QStringLiteral("LPT3"), QStringLiteral("COM1"),
                                QStringLiteral("COM2"), QStringLiteral("COM3")});
    Label1->setBuddy(cbPortaImpressao);
    btnOK = new QPushButton(QStringLiteral("&OK"), corpo);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    vertical->addWidget(Label1);
    vertical->addWidget(cbPortaImpressao);
    vertical->addWidget(btnOK);
    layout()->addWidget(corpo);
    setFixedSize(260, 150);

    connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(cbPortaImpressao, &QComboBox::currentIndexChanged, this,
            [this](int indice) { btnOK->setEnabled(indice >= 0); });
    selecionaPorta(QString());
}

void TF_Impressora::selecionaPorta(const QString &porta)
{
    cbPortaImpressao->setCurrentIndex(cbPortaImpressao->findText(porta, Qt::MatchFixedString));
    btnOK->setEnabled(cbPortaImpressao->currentIndex() >= 0);
}

void TF_Impressora::showEvent(QShowEvent *evento)
{
    setResult(0);
    TCF_Single_Form7::showEvent(evento);
    cbPortaImpressao->setFocus();
}

bool EscolhePortaImpressora(QString &porta, QWidget *dono)
{
    TF_Impressora dialogo(dono);
    dialogo.selecionaPorta(porta);
    if (dialogo.ShowModal() != QDialog::Accepted)
        return false;
    porta = dialogo.cbPortaImpressao->currentText();
    return true;
}
