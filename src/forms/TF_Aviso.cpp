/*
 * Shows a modal notice with a message and up to three buttons, optionally with an error sound, and
 * returns the code of the button pressed. ExibeAviso prepares a TF_Aviso with only OK shown and
 * runs it. showEvent chooses the default button and queues aoExibir, which plays the sound once
 * the window is up. Each button calls responde, which stores its code in resposta and ends the
 * loop, so buttons must be hidden or shown before exec().
 */
#include "forms/TF_Aviso.h"

#include "forms/AtualizaTela.h"
#include "platform/Plataforma.h"

#include <QApplication>
#include <QFileInfo>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QSettings>
#include <QStandardPaths>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// Places the button by fixed geometry, outside the dialog's layout: it spans rows 183 to 210 of a
// window 222 high. Only the left edge differs between buttons.
QPushButton *botao(QWidget *dono, const QString &nome, const QString &legenda, QStyle::StandardPixmap icone, int esquerda)
{
    auto *b = new QPushButton(dono->style()->standardIcon(icone), legenda, dono);
    b->setObjectName(nome);
    b->setGeometry(esquerda, 183, 138, 28);
    QFont fonte;
    fonte.setFamilies({QStringLiteral("Times New Roman")});
    fonte.setStyleHint(QFont::Serif);
    fonte.setPixelSize(19);
    b->setFont(fonte);
    QPalette paleta = b->palette();
    paleta.setColor(QPalette::ButtonText, Qt::black);
    b->setPalette(paleta);
    return b;
}

} // namespace

TF_Aviso::TF_Aviso(QWidget *dono) : QDialog(dono)
{
    setObjectName(QStringLiteral("F_Aviso"));
    resize(605, 222);

    pnlAviso = new QFrame(this);
    pnlAviso->setObjectName(QStringLiteral("pnlAviso"));
    pnlAviso->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    pnlAviso->setContentsMargins(4, 4, 4, 4);
    pnlAviso->setAutoFillBackground(true);
    QPalette paleta = pnlAviso->palette();
    paleta.setColor(QPalette::Window, QApplication::palette("QMenu").color(QPalette::Window));
    paleta.setColor(QPalette::WindowText, QColor(191, 0, 0));
    pnlAviso->setPalette(paleta);
    // The label inherits this font and the text colour from the panel, so ExibeAviso only has to
    // change the size.
    QFont fonte;
    fonte.setFamilies({QStringLiteral("Microsoft Sans Serif")});
    fonte.setStyleHint(QFont::SansSerif);
    fonte.setBold(true);
    fonte.setPixelSize(27);
    pnlAviso->setFont(fonte);

    auto *disposicao = new QVBoxLayout(this);
    disposicao->setContentsMargins(0, 0, 0, 0);
    disposicao->addWidget(pnlAviso);

    lblAviso = new QLabel(QStringLiteral("Aviso"), pnlAviso);
    lblAviso->setObjectName(QStringLiteral("lblAviso"));
    // Keeps a message containing characters such as '<' from being read as rich text.
    lblAviso->setTextFormat(Qt::PlainText);
    lblAviso->setAlignment(Qt::AlignCenter);
    lblAviso->setWordWrap(true);
    auto *painel = new QVBoxLayout(pnlAviso);
    // The buttons sit over the panel's bottom band; the text stays above them.
    painel->setContentsMargins(0, 0, 0, 222 - 183);
    painel->addWidget(lblAviso);

    // Created after pnlAviso, so the buttons stack above the panel, which fills the whole dialog
    // and would otherwise cover them.
    btnSim = botao(this, QStringLiteral("btnSim"), QStringLiteral("&Sim"), QStyle::SP_DialogYesButton, 86);
    btnOk = botao(this, QStringLiteral("btnOk"), QStringLiteral("OK"), QStyle::SP_DialogOkButton, 245);
    btnNao = botao(this, QStringLiteral("btnNao"), QStringLiteral("&Não"), QStyle::SP_DialogNoButton, 404);
    connect(btnSim, &QPushButton::clicked, this, [this] { responde(6); });
    connect(btnOk, &QPushButton::clicked, this, [this] { responde(1); });
    connect(btnNao, &QPushButton::clicked, this, [this] { responde(7); });
}

// Looks first at PCR_SOM_ERRO, then at the settings file, named by PCR_CONFIGURACAO or else at the
// default place. Without the som_erro key the answer is Erro.wav beside that file: for
// /dados/ponto.ini it is /dados/Erro.wav. The path is not checked here; aoExibir does that.
QString TF_Aviso::ArquivoSomErro()
{
    const QString doAmbiente = plataforma::variavelAmbiente("PCR_SOM_ERRO");
    if (!doAmbiente.isEmpty())
        return doAmbiente;
    QString arquivo = plataforma::variavelAmbiente("PCR_CONFIGURACAO");
    if (arquivo.isEmpty())
        arquivo = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
                  + QStringLiteral("/pontocontrole/pontocontrole.ini");
    const QSettings ini(arquivo, QSettings::IniFormat);
    return ini.value(QStringLiteral("aviso/som_erro"), QFileInfo(arquivo).absolutePath() + QStringLiteral("/Erro.wav"))
        .toString();
}

// resposta is set before done() ends exec(), because ExibeAviso returns resposta and not the
// result of exec(). The codes are 6 for Sim, 1 for OK and 7 for Não.
void TF_Aviso::responde(int codigo)
{
    resposta = codigo;
    done(codigo);
}

// isVisibleTo tells whether a button was left unhidden, whatever the state of the dialog itself.
// When OK and Sim are both shown, OK becomes the default. The queued call is tied to this object,
// so it is dropped if the notice is destroyed first.
void TF_Aviso::showEvent(QShowEvent *evento)
{
    QDialog::showEvent(evento);
    // OK and Yes answer Enter; only a shown button can be the default one.
    if (btnOk->isVisibleTo(this))
        btnOk->setDefault(true);
    else if (btnSim->isVisibleTo(this))
        btnSim->setDefault(true);
    // Once the window is up, not from inside the show itself.
    QTimer::singleShot(0, this, &TF_Aviso::aoExibir);
}

void TF_Aviso::aoExibir()
{
    if (DisparaSomErro) {
        try {
            const QString arquivo = ArquivoSomErro();
            // The beep stands in both for a missing file and for a sound that could not be played.
            if (!QFileInfo(arquivo).isFile() || !plataforma::tocaSom(arquivo))
                plataforma::bipe();
        } catch (...) {
            // The notice matters, the sound does not.
        }
    }
    // Painted at once; input keeps to the notice's own loop.
    AtualizaTela();
}

void TF_Aviso::keyPressEvent(QKeyEvent *evento)
{
    // Esc is the No button's, as a stock cancel button: nothing when No is not shown.
    if (evento->key() == Qt::Key_Escape && evento->modifiers() == Qt::NoModifier) {
        // click() leads to responde(7), the same answer as pressing the button. In a notice from
        // ExibeAviso this button is hidden, so Esc is consumed here and never reaches QDialog,
        // which would close the box.
        if (btnNao->isVisibleTo(this) && btnNao->isEnabled())
            btnNao->click();
        return;
    }
    QDialog::keyPressEvent(evento);
}

QString textoDoAviso(const QString &mensagem)
{
    QString texto = mensagem;
    // Pairs must go first: replacing '\r' alone at the start would turn "a\r\nb" into "a\n\nb",
    // with an extra blank line.
    texto.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    texto.replace(u'\r', u'\n');
    return texto;
}

int ExibeAviso(const QString &mensagem, int tamanhoFonte, bool disparaSom)
{
    // Owned by no window, like the application's own boxes; released on return, also on failure.
    TF_Aviso aviso;
    QFont fonte = aviso.lblAviso->font();
    // A point size replaces the 27-pixel size inherited from the panel, while family and bold
    // stay. Qt needs a value above zero.
    fonte.setPointSize(tamanhoFonte);
    aviso.lblAviso->setFont(fonte);
    aviso.lblAviso->setText(textoDoAviso(mensagem.trimmed()));
    // Read by aoExibir after the window is shown, so it has to be set before exec().
    aviso.DisparaSomErro = disparaSom;
    aviso.btnSim->hide();
    aviso.btnNao->hide();
    aviso.btnOk->show();
    aviso.exec();
    return aviso.resposta;
}
