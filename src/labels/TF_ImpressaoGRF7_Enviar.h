#pragma once
#include "forms/TCF_Single_Form7.h"
#include "labels/ImpressaoGRF.h"

class QPlainTextEdit;
class QStandardItemModel;
class QTableView;

// The GRF file dialog: the files of the chosen packages, each sent on "&Enviar" to the port
// sPorta, with its result in the Status column and in the log below.
class TF_ImpressaoGRF7_Enviar : public TCF_Single_Form7
{
    Q_OBJECT
public:
    explicit TF_ImpressaoGRF7_Enviar(QWidget *dono = nullptr);

    void defineArquivos(QVector<ArquivoGrf> arquivos);
    QVector<ArquivoGrf> arquivos() const;
    void btnConfirmarClick();

    QString sPorta;
    QToolButton *btnConfirmar;
    QTableView *gridArquivos;
    QPlainTextEdit *Memo1;

private:
    void mostra();

    QStandardItemModel *m_modelo;
    QVector<ArquivoGrf> m_arquivos;
};
