/*
 * Lets the operator pick a printer port while looking at the last label that was printed.
 * EscolhePortaImpressora drives it: it builds the dialog, preselects the port, loads the preview,
 * runs the dialog and copies the choice back only after OK. The preview shows either an image,
 * drawn by QuadroImagem, or plain text, with the warnings and the layout check's result below. The
 * OK button is tied to the combo box, so it is enabled only while an entry is selected.
 */
#include "labels/TF_Impressora.h"

#include "labels/PreviaEtiqueta.h"
#include "platform/Plataforma.h"

#include <QComboBox>
#include <QFontDatabase>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

// Takes a null image too, which empties the frame.
void QuadroImagem::defineImagem(const QImage &imagem)
{
    // Scaling a one-bit image smoothly gives nothing legible: scale a colour copy.
    m_imagem = imagem.isNull() ? QImage() : imagem.convertToFormat(QImage::Format_RGB32);
    update();
}

// Fits the image into the contents area and centres it. An 800x400 image in a 320x240 area scales
// to 320x160 and starts 40 pixels down, at the left edge. Without an image the rectangle is empty.
QRect QuadroImagem::areaDesenhada() const
{
    if (m_imagem.isNull())
        return {};
    const QRect area = contentsRect();
    const QSize tamanho = m_imagem.size().scaled(area.size(), Qt::KeepAspectRatio);
    return QRect(area.topLeft() + QPoint((area.width() - tamanho.width()) / 2, (area.height() - tamanho.height()) / 2),
                 tamanho);
}

void QuadroImagem::paintEvent(QPaintEvent *)
{
    // With no image nothing is painted, so the widget's background shows.
    if (m_imagem.isNull())
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawImage(areaDesenhada(), m_imagem);
}

TF_Impressora::TF_Impressora(QWidget *dono) : TCF_Single_Form7(dono)
{
    setObjectName(QStringLiteral("F_Impressora"));
    setWindowTitle(QStringLiteral("Configurações de Impressão"));

    auto *corpo = new QWidget(this);
    auto *horizontal = new QHBoxLayout(corpo);
    auto *vertical = new QVBoxLayout;
    Label1 = new QLabel(QStringLiteral("Porta"), corpo);
    Label1->setObjectName(QStringLiteral("Label1"));
    cbPortaImpressao = new QComboBox(corpo);
    cbPortaImpressao->setObjectName(QStringLiteral("cbPortaImpressao"));
    // Not editable: the port can only be one of the names listed below.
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
    vertical->addStretch();
    horizontal->addLayout(vertical);

    gbPrevia = new QGroupBox(QStringLiteral("Última etiqueta impressa"), corpo);
    gbPrevia->setObjectName(QStringLiteral("gbPrevia"));
    auto *previa = new QVBoxLayout(gbPrevia);
    lblPrevia = new QLabel(gbPrevia);
    lblPrevia->setObjectName(QStringLiteral("lblPrevia"));
    imgPrevia = new QuadroImagem(gbPrevia);
    imgPrevia->setObjectName(QStringLiteral("imgPrevia"));
    imgPrevia->setMinimumSize(320, 240);
    imgPrevia->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    memPrevia = new QPlainTextEdit(gbPrevia);
    memPrevia->setObjectName(QStringLiteral("memPrevia"));
    memPrevia->setReadOnly(true);
    // No wrapping and a fixed-pitch font keep each line of the label on one line, with its columns
    // aligned.
    memPrevia->setLineWrapMode(QPlainTextEdit::NoWrap);
    memPrevia->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    lstAvisos = new QListWidget(gbPrevia);
    lstAvisos->setObjectName(QStringLiteral("lstAvisos"));
    lstAvisos->setMaximumHeight(80);
    previa->addWidget(lblPrevia);
    // Image and text have the same stretch, but mostraPrevia shows at most one of them, so the
    // visible one gets the spare height.
    previa->addWidget(imgPrevia, 1);
    previa->addWidget(memPrevia, 1);
    previa->addWidget(lstAvisos);
    lblVerificacao = new QLabel(gbPrevia);
    lblVerificacao->setObjectName(QStringLiteral("lblVerificacao"));
    lstFalhas = new QListWidget(gbPrevia);
    lstFalhas->setObjectName(QStringLiteral("lstFalhas"));
    lstFalhas->setMaximumHeight(80);
    previa->addWidget(lblVerificacao);
    previa->addWidget(lstFalhas);
    horizontal->addWidget(gbPrevia, 1);
    layout()->addWidget(corpo);
    setFixedSize(760, 480);

    connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(cbPortaImpressao, &QComboBox::currentIndexChanged, this,
            [this](int indice) { btnOK->setEnabled(indice >= 0); });
    // Qt selects the first entry when an empty combo box is filled. No entry matches an empty
    // name, so this clears that selection and disables OK until a port is chosen.
    selecionaPorta(QString());
    // A default record brings the texts, the lists and their visibility into a defined state
    // before the caller supplies a real preview.
    mostraPrevia(PreviaEtiqueta{});
}

namespace {
// True when at least one of the labels checked has a fault; it decides the colour of the verdict.
bool temFalhas(const PreviaEtiqueta &previa)
{
    return std::any_of(previa.verificacao.begin(), previa.verificacao.end(),
                       [](const EtiquetaVerificada &e) { return !e.falhas.isEmpty(); });
}
} // namespace

void TF_Impressora::selecionaPorta(const QString &porta)
{
    // findText gives -1 for a name that is not listed, and index -1 leaves the combo box without a
    // selection.
    cbPortaImpressao->setCurrentIndex(cbPortaImpressao->findText(porta, Qt::MatchFixedString));
    // Set here as well as in the signal handler, because currentIndexChanged is not emitted when
    // the index stays the same, for example -1 again.
    btnOK->setEnabled(cbPortaImpressao->currentIndex() >= 0);
}

// Refreshes every part of the preview from one record, so nothing of an earlier label stays on
// screen. It can be called repeatedly.
void TF_Impressora::mostraPrevia(const PreviaEtiqueta &previa)
{
    switch (previa.tipo) {
    case PreviaEtiqueta::Tipo::Nenhuma:
        lblPrevia->setText(QStringLiteral("Nenhuma etiqueta impressa ainda."));
        break;
    case PreviaEtiqueta::Tipo::Imagem:
    case PreviaEtiqueta::Tipo::Texto:
        // A dpi of 0 marks a fixed-width label, which has no resolution to show.
        lblPrevia->setText(previa.dpi ? QStringLiteral("Porta %1, %2 dpi").arg(previa.porta).arg(previa.dpi)
                                      : QStringLiteral("Porta %1, etiqueta de largura fixa").arg(previa.porta));
        break;
    }
    imgPrevia->defineImagem(previa.imagem);
    imgPrevia->setVisible(previa.tipo == PreviaEtiqueta::Tipo::Imagem);
    // The replacement works in place, so it is done on a copy of the text and the record keeps its
    // CR LF line ends.
    memPrevia->setPlainText(QString(previa.texto).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    memPrevia->setVisible(previa.tipo == PreviaEtiqueta::Tipo::Texto);
    lstAvisos->clear();
    lstAvisos->addItems(previa.avisos);
    lstAvisos->setVisible(!previa.avisos.isEmpty());
    lblVerificacao->setText(previa.veredicto);
    lblVerificacao->setVisible(!previa.veredicto.isEmpty());
    // Red when a checked label has faults, green otherwise; without a verdict the label is hidden
    // and its style cleared.
    lblVerificacao->setStyleSheet(previa.veredicto.isEmpty() ? QString()
                                  : QStringLiteral("font-weight: bold; color: %1")
                                        .arg(temFalhas(previa) ? QStringLiteral("#c00000") : QStringLiteral("#007000")));
    lstFalhas->clear();
    // The label number is put before a fault only when several labels were checked. With two
    // labels, a fault of the second starts with "Etiqueta 2: "; with a single label the line
    // starts with the fault's name.
    for (qsizetype i = 0; i < previa.verificacao.size(); ++i)
        for (const FalhaEtiqueta &f : previa.verificacao[i].falhas)
            lstFalhas->addItem((previa.verificacao.size() > 1 ? QStringLiteral("Etiqueta %1: ").arg(i + 1) : QString())
                               + NomeFalha(f.tipo) + QStringLiteral(": ") + f.descricao);
    lstFalhas->setVisible(lstFalhas->count() > 0);
}

void TF_Impressora::showEvent(QShowEvent *evento)
{
    // Clears the result of an earlier run, so an old Accepted cannot be taken for a new
    // confirmation.
    setResult(0);
    TCF_Single_Form7::showEvent(evento);
    cbPortaImpressao->setFocus();
}

bool EscolhePortaImpressora(QString &porta, QWidget *dono)
{
    TF_Impressora dialogo(dono);
    dialogo.selecionaPorta(porta);
    dialogo.mostraPrevia(PreviaUltimaEtiqueta());
    // Leaving without OK returns before porta is written, so the caller's value stays as it was.
    if (dialogo.ShowModal() != QDialog::Accepted)
        return false;
    porta = dialogo.cbPortaImpressao->currentText();
    // Confirming is how the operator says the printer changed: the spooler's default
    // destination is looked up again at the next label.
    plataforma::esqueceDestinoSpooler();
    return true;
}
