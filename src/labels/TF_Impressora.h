#pragma once
#include "forms/TCF_Single_Form7.h"

#include <QImage>

class QComboBox;
class QGroupBox;
class QLabel;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
struct PreviaEtiqueta;

// An image drawn scaled to fit the widget, its proportions kept.
class QuadroImagem : public QWidget
{
    Q_OBJECT
public:
    explicit QuadroImagem(QWidget *dono = nullptr) : QWidget(dono) {}
    void defineImagem(const QImage &imagem);
    QImage imagem() const { return m_imagem; }
    // Where the image is drawn, in the widget's coordinates.
    QRect areaDesenhada() const;

protected:
    void paintEvent(QPaintEvent *evento) override;

private:
    QImage m_imagem;
};

// The station's printer dialog: chooses the port of the identification labels among the names
// the station knows, beside a preview of the last label this station printed. OK with no entry
// chosen is not possible (the button waits for a choice).
class TF_Impressora : public TCF_Single_Form7
{
    Q_OBJECT
public:
    explicit TF_Impressora(QWidget *dono = nullptr);

    // Preselects the entry equal to porta without regard to case (none when it is not listed).
    void selecionaPorta(const QString &porta);
    void mostraPrevia(const PreviaEtiqueta &previa);

    QLabel *Label1;
    QComboBox *cbPortaImpressao;
    QPushButton *btnOK;
    QGroupBox *gbPrevia;
    QLabel *lblPrevia;
    QuadroImagem *imgPrevia;
    QPlainTextEdit *memPrevia;
    QListWidget *lstAvisos;
    QLabel *lblVerificacao;   // the layout check's verdict on the label shown
    QListWidget *lstFalhas;   // its faults

protected:
    void showEvent(QShowEvent *evento) override;
};

// The button "Impressora": the dialog over porta, showing the last label sent; porta takes the
// choice when confirmed with OK. Returns true when it was.
bool EscolhePortaImpressora(QString &porta, QWidget *dono = nullptr);
