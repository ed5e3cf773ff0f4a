/*
 * Routes modal boxes through one replaceable object: atual() hands out the installed boxes or,
 * without any, the Qt ones implemented here. Those take the active window as parent, block until
 * answered and turn the result into a plain value.
 */
#include "forms/Caixas.h"

#include "forms/TF_Aviso.h"

#include <QAbstractButton>
#include <QApplication>
#include <QInputDialog>
#include <QMessageBox>

namespace {

// Not owned: the installed object must stay alive until another, or nullptr, replaces it.
Caixas *g_instaladas = nullptr;

QMessageBox::Icon iconeDoQt(Caixas::Icone icone)
{
    switch (icone) {
    case Caixas::Icone::Informacao:
        return QMessageBox::Information;
    case Caixas::Icone::Advertencia:
        return QMessageBox::Warning;
    case Caixas::Icone::Erro:
        return QMessageBox::Critical;
    case Caixas::Icone::Nenhum:
        break;
    }
    return QMessageBox::NoIcon;
}

} // namespace

Caixas &Caixas::atual()
{
    static CaixasPadrao reais;
    return g_instaladas ? *g_instaladas : reais;
}

Caixas *Caixas::instala(Caixas *caixas)
{
    Caixas *anteriores = g_instaladas;
    g_instaladas = caixas;
    return anteriores;
}

int CaixasPadrao::aviso(const QString &mensagem, int tamanhoFonte, bool disparaSom)
{
    return ExibeAviso(mensagem, tamanhoFonte, disparaSom);
}

void CaixasPadrao::mensagem(Icone icone, const QString &titulo, const QString &texto)
{
    QMessageBox caixa(iconeDoQt(icone), titulo, textoDoAviso(texto), QMessageBox::Ok, QApplication::activeWindow());
    // Left to itself, Qt guesses the format and would render a message that looks like HTML.
    caixa.setTextFormat(Qt::PlainText);
    caixa.exec();
}

bool CaixasPadrao::pergunta(const QString &titulo, const QString &texto)
{
    QMessageBox caixa(QMessageBox::Question, titulo, textoDoAviso(texto), QMessageBox::Yes | QMessageBox::No,
                      QApplication::activeWindow());
    caixa.setTextFormat(Qt::PlainText);
    // Enter answers Yes; Esc counts as No, the only button with a rejecting role.
    caixa.setDefaultButton(QMessageBox::Yes);
    caixa.button(QMessageBox::Yes)->setText(QStringLiteral("&Sim"));
    caixa.button(QMessageBox::No)->setText(QStringLiteral("&Não"));
    return caixa.exec() == QMessageBox::Yes;
}

std::optional<QString> CaixasPadrao::entrada(const QString &titulo, const QString &rotulo, const QString &padrao)
{
    QInputDialog caixa(QApplication::activeWindow());
    caixa.setWindowTitle(titulo);
    caixa.setLabelText(rotulo);
    caixa.setTextValue(padrao);
    caixa.setOkButtonText(QStringLiteral("OK"));
    caixa.setCancelButtonText(QStringLiteral("Cancelar"));
    // Cancelling gives nullopt, while OK on an emptied field gives an empty string, so the caller
    // can tell them apart.
    if (caixa.exec() != QDialog::Accepted)
        return std::nullopt;
    return caixa.textValue();
}
