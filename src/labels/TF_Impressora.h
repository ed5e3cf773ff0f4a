#pragma once
#include "forms/TCF_Single_Form7.h"

class QComboBox;
class QLabel;
class QPushButton;

// The station's printer dialog: chooses the port of the identification labels among the names
// the station knows. OK with no entry chosen is not possible (the button waits for a choice).
class TF_Impressora : public TCF_Single_Form7
{
    Q_OBJECT
public:
    explicit TF_Impressora(QWidget *dono = nullptr);

    // Preselects the entry equal to porta without regard to case (none when it is not listed).
    void selecionaPorta(const QString &porta);

    QLabel *Label1;
    QComboBox *cbPortaImpressao;
    QPushButton *btnOK;

protected:
    void showEvent(QShowEvent *evento) override;
};

// The button "Impressora": the dialog over porta; porta takes the choice when confirmed with OK.
// Returns true when it was.
bool EscolhePortaImpressora(QString &porta, QWidget *dono = nullptr);
