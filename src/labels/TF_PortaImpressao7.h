#pragma once
#include "forms/TCF_Single_Form7.h"

class QComboBox;
class QGroupBox;

// The graphics port file .\PORT.INI of the process's current directory: one line "[PORTA] " and
// the port name, no line break, in the ANSI code page (not an INI file despite its name).
QString CaminhoPortaGrf();
// The port it holds: the first line without its first seven characters, trimmed; empty when
// the file does not exist.
QString LePortaGrf(const QString &caminho = CaminhoPortaGrf());
// Replaces the file by "[PORTA] " + porta; raises Excecao with the file layer's text on failure.
void GravaPortaGrf(const QString &porta, const QString &caminho = CaminhoPortaGrf());

// The port dialog of the graphics loader: shows and stores the port of .\PORT.INI.
class TF_PortaImpressao7 : public TCF_Single_Form7
{
    Q_OBJECT
public:
    explicit TF_PortaImpressao7(QWidget *dono = nullptr);

    // The toolbar's OK: refuses an empty port, otherwise stores it and closes.
    void B_OKClick();

    QToolButton *B_OK;
    QGroupBox *GroupBox1;
    QComboBox *ComboBox1;

protected:
    void showEvent(QShowEvent *evento) override;
};
