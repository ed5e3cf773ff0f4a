#pragma once
#include <QDialog>

class QFrame;
class QLabel;
class QPushButton;

// Modal notice box of the station's blocking messages, with Yes/OK/No answers and an optional
// error sound. ExibeAviso is the way to show it.
class TF_Aviso : public QDialog
{
    Q_OBJECT
public:
    explicit TF_Aviso(QWidget *dono = nullptr);

    // The error sound's wave file: $PCR_SOM_ERRO, else the key aviso/som_erro of the library's
    // settings file ($PCR_CONFIGURACAO, else <config dir>/pontocontrole/pontocontrole.ini), else
    // Erro.wav beside that settings file.
    static QString ArquivoSomErro();

    QFrame *pnlAviso;
    QLabel *lblAviso;
    QPushButton *btnSim;
    QPushButton *btnOk;
    QPushButton *btnNao;

    int resposta = 0;          // 1 OK, 6 Yes, 7 No; 0 when closed otherwise
    bool DisparaSomErro = false;

protected:
    void showEvent(QShowEvent *evento) override;
    void keyPressEvent(QKeyEvent *evento) override;

private:
    void responde(int codigo);
    void aoExibir();
};

// Shows message, trimmed, in a notice with only the OK button and the given font size (points),
// playing the error sound when asked; returns the answer code when the notice is closed.
int ExibeAviso(const QString &mensagem, int tamanhoFonte, bool disparaSom);

// The message as a label shows it: the carriage returns that break its lines become line breaks.
QString textoDoAviso(const QString &mensagem);
