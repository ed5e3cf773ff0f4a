// The editors' own handlers while they own the keyboard (the form's key preview is off then).
// Completed with the identification and the classification; until then an editor only hands
// Enter and the function keys on to the screen states.
#include "station/TF_PontoControleRastreabilidade1.h"

#include <QLineEdit>

void TF_PontoControleRastreabilidade1::EditorEntrou(QWidget *) {}

void TF_PontoControleRastreabilidade1::EditorSaiu(QWidget *) {}

bool TF_PontoControleRastreabilidade1::TeclaEditor(QWidget *editor, int key)
{
    const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
    const qint32 atalho = enter ? AtalhoNenhum : AtalhoF1 + (key - Qt::Key_F1);
    if (editor == edtBrinco || editor == edtCracha) {
        const bool lido = editor == edtBrinco ? operacaoTela.leuBrinco : operacaoTela.leuCracha;
        if (!lido)
            ValidaDigitacao();
        const qint32 proprio = editor == edtBrinco ? AtalhoF2 : AtalhoF4;
        if (enter || atalho == proprio)
            return true;
    }
    operacaoTela.atalhoAcionado = atalho;
    ExecutaAtalho();
    return true;
}
