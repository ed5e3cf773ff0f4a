#pragma once
#include "devices/ConfiguracaoSerial.h"

#include <QDialog>

class QComboBox;
class QPushButton;

// Set-up dialog of a reader port: port, speed, data bits, stop bits, parity and flow control.
// It edits a copy of the settings; configuracao() gives the edited copy after OK.
class TF_ConfiguracaoPorta : public QDialog
{
    Q_OBJECT
public:
    explicit TF_ConfiguracaoPorta(QWidget *dono = nullptr);

    void setConfiguracao(const ConfiguracaoSerial &configuracao);
    // The settings as the controls show them; a speed that is not a positive number keeps the
    // speed the dialog was given.
    ConfiguracaoSerial configuracao() const;

    QComboBox *cbPorta;
    QComboBox *cbVelocidade;
    QComboBox *cbBitsDados;
    QComboBox *cbBitsParada;
    QComboBox *cbParidade;
    QComboBox *cbControleFluxo;
    QPushButton *btnOk;
    QPushButton *btnCancelar;

private:
    ConfiguracaoSerial m_original;
};
