/*
 * Keeps the name of the graphics port in a small text file and offers the dialog that edits it.
 * LePortaGrf and GravaPortaGrf are a pair: the prefix one writes is what the other cuts off. The
 * dialog loads the stored port each time it is shown and closes with Accepted only after the new
 * one was written.
 */
#include "labels/TF_PortaImpressao7.h"

#include "database/Excecao.h"
#include "forms/Caixas.h"
#include "labels/SaidaPorta.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLayout>
#include <QToolButton>
#include <QVBoxLayout>

// Worked out at each call, so a change of the process's current directory changes which file is
// meant.
QString CaminhoPortaGrf() { return QDir::current().filePath(QStringLiteral("PORT.INI")); }

QString LePortaGrf(const QString &caminho)
{
    QFile f(caminho);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    // Only the first line counts; the loop strips its line break, whether LF or CR LF.
    QByteArray linha = f.readLine();
    while (linha.endsWith('\n') || linha.endsWith('\r'))
        linha.chop(1);
    // From "[PORTA] LPT1", mid(7) leaves " LPT1" and trimming gives "LPT1". A line of seven
    // characters or fewer gives an empty port.
    return TextoDeAnsi(linha).mid(7).trimmed();
}

void GravaPortaGrf(const QString &porta, const QString &caminho)
{
    // If the old file cannot be removed, it stops here and that file is left in place.
    if (QFile::exists(caminho) && !QFile::remove(caminho))
        throw Excecao(caminho + QStringLiteral(": não foi possível apagar"));
    QFile f(caminho);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw Excecao(caminho + QStringLiteral(": ") + f.errorString());
    const QByteArray dados = TextoAnsi(QStringLiteral("[PORTA] ") + porta);
    // A short write counts as a failure, and flush brings out errors that buffering would hide
    // until later.
    const bool ok = f.write(dados) == dados.size() && f.flush();
    // Read before close(), which resets the error text.
    const QString erro = f.errorString();
    f.close();
    if (!ok)
        throw Excecao(caminho + QStringLiteral(": ") + erro);
}

TF_PortaImpressao7::TF_PortaImpressao7(QWidget *dono) : TCF_Single_Form7(dono)
{
    setObjectName(QStringLiteral("F_PortaImpressao7"));
    setWindowTitle(QStringLiteral("Porta Impressão"));
    B_OK = AdicionaBotao(QStringLiteral("B_OK"), QStringLiteral("&OK"), QStringLiteral("Gravar a porta"));
    connect(B_OK, &QToolButton::clicked, this, [this] { B_OKClick(); });

    GroupBox1 = new QGroupBox(QStringLiteral("Porta"), this);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    auto *vertical = new QVBoxLayout(GroupBox1);
    ComboBox1 = new QComboBox(GroupBox1);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    // The list is only a suggestion: another port name can be typed, and NoInsert keeps typed text
    // out of the list.
    ComboBox1->setEditable(true);
    ComboBox1->setInsertPolicy(QComboBox::NoInsert);
    ComboBox1->addItems({QStringLiteral("PRN"), QStringLiteral("TSPRN"), QStringLiteral("LPT1"), QStringLiteral("LPT2"),
                         QStringLiteral("LPT3"), QStringLiteral("LPT4"), QStringLiteral("COM1"), QStringLiteral("COM2"),
                         QStringLiteral("COM3"), QStringLiteral("COM4")});
    ComboBox1->setCurrentIndex(-1);
    vertical->addWidget(ComboBox1);
    layout()->addWidget(GroupBox1);
    setFixedSize(300, 130);
}

void TF_PortaImpressao7::showEvent(QShowEvent *evento)
{
    // Without a file the combo box keeps what it has, which is no selection the first time.
    if (QFile::exists(CaminhoPortaGrf()))
        ComboBox1->setCurrentText(LePortaGrf());
    TCF_Single_Form7::showEvent(evento);
}

void TF_PortaImpressao7::B_OKClick()
{
    if (ComboBox1->currentText().isEmpty()) {
        Caixas::atual().mensagem(Caixas::Icone::Erro, windowTitle(),
                                 QStringLiteral("A porta de impressão não foi selecionada!"));
        return;
    }
    try {
        GravaPortaGrf(ComboBox1->currentText());
    } catch (const Excecao &e) {
        Caixas::atual().mensagem(Caixas::Icone::Erro, windowTitle(), e.mensagem());
        // The dialog stays open after a failed write, so the user can try again or leave.
        return;
    }
    accept();
}
