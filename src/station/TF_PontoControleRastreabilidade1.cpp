/*
 * Builds the station's window in code, connects its devices and buttons, and fits the layout to
 * the station's parameters. The constructor makes the tool bar first, then the two columns, then
 * the timer and readers that use them, and calls FormCreate once all of it exists. Readings and
 * the message timer pass through m_entrada before running, while button clicks run directly; both
 * are wrapped in protegido. campos, PainelAtalho and pintaCampo tie a shortcut code to the widgets
 * it affects. AjustaLayoutParametros starts from the geometry recorded at construction, so it can
 * run on every show.
 */
#include "station/TF_PontoControleRastreabilidade1.h"

#include "devices/LeitoresEstacao.h"
#include "forms/Caixas.h"
#include "forms/DelegadoTextoPreparado.h"
#include "forms/GradeNovasAcima.h"
#include "forms/RotuloPreparado.h"
#include "forms/TNumEdit.h"
#include "database/Variante.h"
#include "station/Cores.h"
#include "station/ModeloSequencias.h"
#include "station/OrganizaToolBar.h"
#include "station/RegrasTela.h"
#include "station/TListaConsulta.h"
#include "station/TListaVerificacao.h"

#include <QAction>
#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QStandardItemModel>
#include <QTableView>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QValidator>
#include <QVBoxLayout>

namespace {

constexpr int LarguraPrincipal = 753;

// An edit that keeps its text in upper case, typed or set.
class Maiusculas : public QValidator
{
public:
    using QValidator::QValidator;
    // The line edit passes its text by reference and takes back what is left in it, so "ab12"
    // becomes "AB12". The answer is Acceptable for every text: this validator converts and never
    // refuses.
    State validate(QString &texto, int &) const override
    {
        texto = texto.toUpper();
        return Acceptable;
    }
};

// The sex field's letters in upper case, however they arrive: a pasted "m" is the "M" a typed one gives.
class LetraSexo : public QRegularExpressionValidator
{
public:
    // The letter is optional in the pattern, so an empty field is valid too and the operator can
    // erase the sex.
    explicit LetraSexo(QObject *dono) : QRegularExpressionValidator(QRegularExpression(QStringLiteral("[FM]?")), dono) {}
    State validate(QString &texto, int &posicao) const override
    {
        // The conversion has to come before the pattern check: the pattern knows only capitals, so
        // a lower-case "m" checked first would be refused instead of converted.
        texto = texto.toUpper();
        return QRegularExpressionValidator::validate(texto, posicao);
    }
};

// The right column takes what the left one leaves: 1194 - 753 = 441 pixels. The 1194 is the same
// window width the constructor fixes, so the two numbers have to change together.
constexpr int LarguraQuadro = 1194 - LarguraPrincipal;

// The style hint makes Qt look for another sans-serif face when the family is not installed. Sizes
// are in points, so their height in pixels depends on the screen's resolution.
QFont fonte(int pontos, bool negrito = true, const QString &familia = QStringLiteral("Arial"))
{
    QFont f(familia);
    f.setStyleHint(QFont::SansSerif);
    f.setPointSize(pontos);
    f.setBold(negrito);
    return f;
}

// Makes one horizontal band of the left column. Its size is fixed in both directions, so the
// vertical layout only stacks the bands and closes up when one is hidden; inside a band the
// controls stand at absolute positions.
QWidget *faixa(QWidget *pai, const QString &nome, int altura)
{
    auto *w = new QWidget(pai);
    w->setObjectName(nome);
    w->setFixedSize(LarguraPrincipal, altura);
    // Filled with the form's own colour: a control of the strip that repaints (the button
    // enabled and disabled at every animal) repaints the strip alone, not the form beneath.
    w->setAutoFillBackground(true);
    return w;
}

// The area is relative to the parent, as in the other builders below. The colours are the ones
// pintaCampo gives back to a field that is no longer red.
QFrame *painel(QWidget *pai, const QString &nome, const QRect &area)
{
    auto *p = new QFrame(pai);
    p->setObjectName(nome);
    p->setFrameShape(QFrame::Panel);
    p->setFrameShadow(QFrame::Raised);
    p->setGeometry(area);
    cores::pinta(p, cores::FaceBotao(), cores::Azul);
    return p;
}

// The parent owns the label, so callers keep plain pointers and delete nothing.
QLabel *rotulo(QWidget *pai, const QString &nome, const QString &texto, const QRect &area, const QFont &f,
               Qt::Alignment alinhamento = Qt::AlignLeft | Qt::AlignVCenter)
{
    auto *l = new RotuloPreparado(texto, pai);
    l->setObjectName(nome);
    l->setGeometry(area);
    l->setFont(f);
    l->setAlignment(alinhamento);
    return l;
}

// A shortcut panel: silver, the key in large letters, the field's hint.
QLabel *atalho(QWidget *pai, const QString &nome, const QString &tecla, const QString &dica, const QRect &area)
{
    QLabel *l = rotulo(pai, nome, tecla, area, fonte(14), Qt::AlignCenter);
    l->setFrameShape(QFrame::Panel);
    l->setFrameShadow(QFrame::Raised);
    l->setToolTip(dica);
    cores::pinta(l, cores::Prata, Qt::black);
    return l;
}

// Without a frame of its own the editor fills its panel evenly, and pintaCampo can colour panel
// and editor as one block.
QLineEdit *edicao(QWidget *pai, const QString &nome, const QRect &area, int pontos)
{
    auto *e = new QLineEdit(pai);
    e->setObjectName(nome);
    e->setGeometry(area);
    e->setFont(fonte(pontos));
    e->setFrame(false);
    cores::pinta(e, cores::FaceBotao(), cores::Azul);
    return e;
}

// Read-only text that cannot take the focus, so clicking a legend does not pull the keyboard away
// from the field being filled. With both scroll bars off, text too long for the area gives no sign
// that it continues.
QPlainTextEdit *legenda(QWidget *pai, const QString &nome, const QRect &area)
{
    auto *m = new QPlainTextEdit(pai);
    m->setObjectName(nome);
    m->setGeometry(area);
    m->setReadOnly(true);
    m->setFocusPolicy(Qt::NoFocus);
    m->setFont(fonte(9));
    m->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    return m;
}

// An overlay laid over a field: it belongs to the band, not to the field's panel, so it keeps
// its colours while the field is disabled.
QLabel *aviso(QWidget *pai, const QString &nome, const QString &texto, const QRect &area)
{
    QLabel *l = rotulo(pai, nome, texto, area, fonte(16), Qt::AlignCenter);
    l->setFrameShape(QFrame::Panel);
    l->setFrameShadow(QFrame::Sunken);
    cores::pinta(l, cores::Prata, cores::Azul);
    return l;
}

// Serves both list classes; any class with a constructor taking the parent widget, and the usual
// widget calls, will do. The font is only a default that a caller may replace afterwards.
template<typename Lista>
Lista *lista(QWidget *pai, const QString &nome, const QRect &area)
{
    auto *l = new Lista(pai);
    l->setObjectName(nome);
    l->setGeometry(area);
    l->setFont(fonte(14));
    cores::pinta(l, cores::FaceBotao(), cores::Azul);
    return l;
}

} // namespace

TF_PontoControleRastreabilidade1::TF_PontoControleRastreabilidade1(QWidget *dono) : TCF_Single_Form7(dono)
{
    setObjectName(QStringLiteral("F_PontoControleRastreabilidade1"));
    setWindowTitle(QStringLiteral("Ponto de Controle da Rastreabilidade #1"));
    // Ctrl+F4 does not close the station.
    Sair1->setShortcut(QKeySequence());

    // The bar comes first because it creates the two lamps, which are tied to their readers
    // further down.
    montaBarra();

    auto *corpo = new QWidget(this);
    corpo->setObjectName(QStringLiteral("pnlCorpo"));
    auto *horizontal = new QHBoxLayout(corpo);
    horizontal->setContentsMargins(0, 0, 0, 0);
    horizontal->setSpacing(0);
    montaPainelPrincipal();
    montaSequenciasGeradas();
    // The builders create both columns as children of the window. They move into corpo here, and
    // its layout, with no margins or spacing, puts them side by side: 753 + 441 = 1194 pixels.
    pnlPrincipal->setParent(corpo);
    pnlSequenciaGerada->setParent(corpo);
    horizontal->addWidget(pnlPrincipal);
    horizontal->addWidget(pnlSequenciaGerada);
    layout()->addWidget(corpo);

    // Has to exist before the timer and readers below, whose handlers all go through it.
    m_entrada = new OrdemEntrada(this);
    TimerLimpaMensagem = new QTimer(this);
    TimerLimpaMensagem->setObjectName(QStringLiteral("TimerLimpaMensagem"));
    TimerLimpaMensagem->setInterval(2000);
    // Each start gives one run of the handler, 2000 ms later. Starting the timer again before that
    // begins the wait anew, so a newer message gets its full two seconds.
    TimerLimpaMensagem->setSingleShot(true);
    connect(TimerLimpaMensagem, &QTimer::timeout, this,
            [this] { m_entrada->executa([this] { protegido([this] { TimerLimpaMensagemTimer(); }); }); });

    connect(btnConfirma, &QPushButton::clicked, this, [this] { protegido([this] { btnConfirmaClick(); }); });

    // The two code readers: closed until the station is shown; each packet is one reading.
    ComPort = new LeitorSerial(QStringLiteral("ComPort"), this);
    ComPortRFID = new LeitorSerial(QStringLiteral("ComPortRFID"), this);
    ComLed1->acompanha(ComPort);
    ComLedRFID->acompanha(ComPortRFID);
    connect(ComPort, &Leitor::pacote, this, [this](const QString &texto) {
        // The text is copied into the closure, so the reading does not depend on the signal's
        // argument if m_entrada runs it after the signal has returned. The same holds for the RFID
        // reader below.
        m_entrada->leitura([this, texto] { protegido([&] { ComDataPacketPacket(texto); }); });
    });
    connect(ComPortRFID, &Leitor::pacote, this, [this](const QString &texto) {
        m_entrada->leitura([this, texto] { protegido([&] { ComDataPacketRFIDPacket(texto); }); });
    });
    m_entrada->defineLeituraPendente([this] { return leituraPendente(); });
    connect(SpeedButton1, &QToolButton::clicked, this, [this] { protegido([this] { B_PortaClick(); }); });
    connect(btnLeitorRFID, &QToolButton::clicked, this, [this] { protegido([this] { btnLeitorRFIDClick(); }); });

    // The editors that own the keyboard while they have the focus.
    m_editores = {edtBrinco, edtCracha, edtSexo, edtIdade, edtIdentificadorRFID, dblkRaca, dblkDesclassificacao,
                  DBLkGenero, dblkCarimbo, DBLkTipificacao, DBLkQualidade};
    vigiaEditores();
    vigiaTeclasEditores();

    // The geometry AjustaLayoutParametros starts from on every show.
    for (QWidget *w : {static_cast<QWidget *>(pnlContainerGenero), static_cast<QWidget *>(pnlGenero),
                       static_cast<QWidget *>(pnlEdtGenero), static_cast<QWidget *>(DBLkGenero),
                       static_cast<QWidget *>(pnlContainerCarimbo), static_cast<QWidget *>(pnlAtalhoCarimbo),
                       static_cast<QWidget *>(pnlCarimbo), static_cast<QWidget *>(pnlEdtCarimbo),
                       static_cast<QWidget *>(dblkCarimbo), static_cast<QWidget *>(pnlCracha),
                       static_cast<QWidget *>(pnlEdtCracha), static_cast<QWidget *>(edtCracha),
                       static_cast<QWidget *>(pnlAvisoPontoCracha)})
        m_geometriaProjeto.insert(w, w->geometry());

    // The width is final, but the height is a starting value: defineAlturaJanela replaces it when
    // the parameters are applied.
    setFixedSize(1194, 713);
    // Called once every control, reader, filter and recorded geometry above exists, so it may use
    // any of them.
    FormCreate(this);
    // The window keeps the keyboard when it comes up, so activation enters no field (the badge
    // field would take the next reading as a badge); a state that opens a field moves it there.
    setFocus(Qt::OtherFocusReason);
}

TF_PontoControleRastreabilidade1::~TF_PontoControleRastreabilidade1()
{
    // The editors are destroyed after this body, and their focus and key events would reach
    // filters that call into a window whose members are gone.
    delete m_filtroEditores;
    delete m_filtroTeclas;
    // m_entrada is a child of the window and is destroyed with the other children after this body,
    // so it can still be called here.
    m_entrada->descarta();
}

void TF_PontoControleRastreabilidade1::montaBarra()
{
    // The tags are the sort key OrganizaToolBar reads. B_Sair at 0 comes first; the two separators
    // and btnLeitorRFID share 1 and therefore keep the order they already have; the remaining
    // buttons run from 2 to 6 and the lamps close the bar at 9 and 10. A new control needs a tag,
    // or it is placed after the lamps.
    B_Sair->setProperty("Tag", 0);
    Template_Separator1->setProperty("Tag", 1);
    Panel_Separator_1->setProperty("Tag", 1);

    btnLeitorRFID = AdicionaBotao(QStringLiteral("btnLeitorRFID"), QStringLiteral("Leitor RFID"),
                                  QStringLiteral("Leitor de Código de Barras"));
    btnLeitorRFID->setProperty("Tag", 1);
    SpeedButton1 = AdicionaBotao(QStringLiteral("SpeedButton1"), QStringLiteral("Leitor CodBar"),
                                 QStringLiteral("Leitor de Código de Barras"));
    SpeedButton1->setProperty("Tag", 2);
    SpeedButton2 = AdicionaBotao(QStringLiteral("SpeedButton2"), QStringLiteral("Segunda Via"), QString());
    SpeedButton2->setProperty("Tag", 3);
    B_UltimaEtiqueta = AdicionaBotao(QStringLiteral("B_UltimaEtiqueta"), QStringLiteral("Ultima Etiqueta"), QString());
    B_UltimaEtiqueta->setProperty("Tag", 4);
    B_Impressora = AdicionaBotao(QStringLiteral("B_Impressora"), QStringLiteral("Impressora"),
                                 QStringLiteral("Configurar Impressora"));
    B_Impressora->setProperty("Tag", 5);
    B_CarregarGRF = AdicionaBotao(QStringLiteral("B_CarregarGRF"), QStringLiteral("Carregar GRF"),
                                  QStringLiteral("Carregar Arquivos GRF"));
    B_CarregarGRF->setProperty("Tag", 6);
    connect(SpeedButton2, &QToolButton::clicked, this, [this] { protegido([this] { SpeedButton2Click(); }); });
    connect(B_UltimaEtiqueta, &QToolButton::clicked, this, [this] { protegido([this] { B_UltimaEtiquetaClick(); }); });
    connect(B_Impressora, &QToolButton::clicked, this, [this] { protegido([this] { B_ImpressoraClick(); }); });
    connect(B_CarregarGRF, &QToolButton::clicked, this, [this] { protegido([this] { B_CarregarGRFClick(); }); });

    // The captions are wider than the frame's 70 pixels in the fonts of this platform.
    for (QToolButton *botao : {btnLeitorRFID, SpeedButton1, SpeedButton2, B_UltimaEtiqueta, B_Impressora, B_CarregarGRF}) {
        botao->setToolButtonStyle(Qt::ToolButtonTextOnly);
        // The caption's width plus 14 pixels, but never under 70: a caption of 80 pixels gives a
        // button of 94, while one of 40 still gives 70. It is measured in the button's current
        // font, so a later font change would need this again.
        botao->setFixedWidth(qMax(70, botao->fontMetrics().horizontalAdvance(botao->text()) + 14));
    }

    // The lamps are only created here. They start to follow ComPort and ComPortRFID in the
    // constructor, after those readers have been made.
    auto *led1 = new LampadaLeitor(ToolBar1);
    led1->setObjectName(QStringLiteral("ComLed1"));
    led1->setFixedSize(22, 26);
    led1->setProperty("Tag", 9);
    ToolBar1->addWidget(led1);
    ComLed1 = led1;
    auto *ledRfid = new LampadaLeitor(ToolBar1);
    ledRfid->setObjectName(QStringLiteral("ComLedRFID"));
    ledRfid->setFixedSize(22, 26);
    ledRfid->setProperty("Tag", 10);
    ToolBar1->addWidget(ledRfid);
    ComLedRFID = ledRfid;
}

// Builds the left column from top to bottom; the order of the addWidget calls is the order on the
// screen. The eight bands take 96 + 70 + 66 + 104 + 66 + 66 + 78 + 52 = 598 pixels and the message
// panel 78 more, 676 in all. That leaves 37 of the initial 713 for whatever else the window holds,
// so a taller band means a taller window.
void TF_PontoControleRastreabilidade1::montaPainelPrincipal()
{
    pnlPrincipal = new QWidget(this);
    pnlPrincipal->setObjectName(QStringLiteral("pnlPrincipal"));
    pnlPrincipal->setFixedWidth(LarguraPrincipal);
    auto *vertical = new QVBoxLayout(pnlPrincipal);
    vertical->setContentsMargins(0, 0, 0, 0);
    vertical->setSpacing(0);

    const QFont topo = fonte(9);
    const QFont valor = fonte(20);

    // Lot, slaughter date and proposed sequence.
    pnlFaixaLote = faixa(pnlPrincipal, QStringLiteral("pnlFaixaLote"), 96);
    pnlAtalhoLote = atalho(pnlFaixaLote, QStringLiteral("pnlAtalhoLote"), QStringLiteral("F3"),
                           QStringLiteral("Escolha o Lote"), {4, 4, 45, 88});
    pnlLote = painel(pnlFaixaLote, QStringLiteral("pnlLote"), {52, 4, 420, 88});
    lblTopoLote = rotulo(pnlLote, QStringLiteral("lblTopoLote"), QStringLiteral("Lote"), {4, 2, 200, 16}, topo);
    lblTopoSeqLote = rotulo(pnlLote, QStringLiteral("lblTopoSeqLote"), QStringLiteral("Seq. Lote"), {4, 22, 110, 16},
                            fonte(8, false));
    lblTopoQuantidade = rotulo(pnlLote, QStringLiteral("lblTopoQuantidade"), QStringLiteral("Quantidade"),
                               {120, 22, 170, 16}, fonte(8, false));
    lblTopoHabilitacao = rotulo(pnlLote, QStringLiteral("lblTopoHabilitacao"), QStringLiteral("Habilitação"),
                                {296, 22, 118, 16}, fonte(8, false));
    lblDescricaoLote = rotulo(pnlLote, QStringLiteral("lblDescricaoLote"), QStringLiteral("?"), {4, 40, 110, 44}, valor);
    lblDescricaoQtd = rotulo(pnlLote, QStringLiteral("lblDescricaoQtd"), QStringLiteral("?"), {120, 40, 170, 44}, valor);
    lblDescricaoDestino = rotulo(pnlLote, QStringLiteral("lblDescricaoDestino"), QStringLiteral("?"),
                                 {296, 40, 118, 44}, valor);

    lblTopoDataAbate = rotulo(pnlFaixaLote, QStringLiteral("lblTopoDataAbate"), QStringLiteral("Data Abate"),
                              {478, 4, 130, 18}, topo);
    edtDataAbate = edicao(pnlFaixaLote, QStringLiteral("edtDataAbate"), {478, 24, 130, 30}, 12);
    // The date is only displayed: read-only and without focus, it stays out of the way of the
    // keyboard and of the readers.
    edtDataAbate->setReadOnly(true);
    edtDataAbate->setFocusPolicy(Qt::NoFocus);
    edtDataAbate->setAlignment(Qt::AlignCenter);

    lblTopoSequenciaAbate = rotulo(pnlFaixaLote, QStringLiteral("lblTopoSequenciaAbate"), QStringLiteral("Seq. Abate"),
                                   {614, 4, 135, 18}, topo);
    lblDescricaoSeqAbate = rotulo(pnlFaixaLote, QStringLiteral("lblDescricaoSeqAbate"), QStringLiteral("?"),
                                  {614, 24, 135, 68}, fonte(26), Qt::AlignRight | Qt::AlignVCenter);
    cores::pinta(lblDescricaoSeqAbate, cores::Prata, cores::Azul);
    // Covers exactly the same rectangle as lblDescricaoSeqAbate and, being created later, lies
    // above it. Showing this panel replaces the displayed sequence with an editor for it, and
    // hiding it brings the label back.
    PanelSequenciaAbate = new QFrame(pnlFaixaLote);
    PanelSequenciaAbate->setObjectName(QStringLiteral("PanelSequenciaAbate"));
    PanelSequenciaAbate->setGeometry(614, 24, 135, 68);
    cores::pinta(PanelSequenciaAbate, cores::Prata, cores::Azul);
    edtSequenciaAbate = new TNumEdit(PanelSequenciaAbate);
    edtSequenciaAbate->setObjectName(QStringLiteral("edtSequenciaAbate"));
    edtSequenciaAbate->setGeometry(0, 0, 135, 68);
    edtSequenciaAbate->SetDecimals(0);
    edtSequenciaAbate->SetShowSeparator(true);
    edtSequenciaAbate->setFrame(false);
    {
        QFont f = fonte(26);
        // The pixel size overrides the point size set just before, so the digits keep the same
        // height on every screen and fit the 68-pixel box.
        f.setPixelSize(35);
        edtSequenciaAbate->setFont(f);
    }
    cores::pinta(edtSequenciaAbate, cores::Prata, cores::Azul);
    edtSequenciaAbate->clear();
    PanelSequenciaAbate->hide();
    vertical->addWidget(pnlFaixaLote);

    // Ear tag.
    pnlFaixaBrinco = faixa(pnlPrincipal, QStringLiteral("pnlFaixaBrinco"), 70);
    pnlAtalhoBrinco = atalho(pnlFaixaBrinco, QStringLiteral("pnlAtalhoBrinco"), QStringLiteral("F2"),
                             QStringLiteral("Informa o Brinco"), {4, 4, 45, 62});
    pnlBrinco = painel(pnlFaixaBrinco, QStringLiteral("pnlBrinco"), {52, 4, 697, 62});
    lblTopoBrinco = rotulo(pnlBrinco, QStringLiteral("lblTopoBrinco"), QStringLiteral("Brinco"), {4, 2, 200, 16}, topo);
    pnlEdtBrinco = painel(pnlBrinco, QStringLiteral("pnlEdtBrinco"), {4, 20, 689, 38});
    // painel gives each panel a raised frame; the inner one drops it, so only the outer panel
    // shows a border. The other fields below do the same.
    pnlEdtBrinco->setFrameShape(QFrame::NoFrame);
    edtBrinco = edicao(pnlEdtBrinco, QStringLiteral("edtBrinco"), {0, 0, 689, 38}, 20);
    edtBrinco->setValidator(new Maiusculas(edtBrinco));
    // The position is in the band's coordinates: pnlBrinco at (52, 4) plus pnlEdtBrinco at (4, 20)
    // gives (56, 24), with the same 689 by 38 size. If the field moves, this overlay has to move
    // with it or part of the editor will show.
    pnlAguardandoBrinco = aviso(pnlFaixaBrinco, QStringLiteral("pnlAguardandoBrinco"),
                                QStringLiteral("Aguardando Leitura de Brinco ..."), {56, 24, 689, 38});
    pnlAguardandoBrinco->hide();
    vertical->addWidget(pnlFaixaBrinco);

    // Badge (or label) and RFID identifier.
    pnlFaixaCracha = faixa(pnlPrincipal, QStringLiteral("pnlFaixaCracha"), 66);
    pnlAtalhoCracha = atalho(pnlFaixaCracha, QStringLiteral("pnlAtalhoCracha"), QStringLiteral("F4"),
                             QStringLiteral("Ler Crachá"), {4, 4, 45, 58});
    pnlCracha = painel(pnlFaixaCracha, QStringLiteral("pnlCracha"), {52, 4, 556, 58});
    lblTopoCracha = rotulo(pnlCracha, QStringLiteral("lblTopoCracha"), QStringLiteral("Crachá"), {4, 2, 200, 16}, topo);
    pnlEdtCracha = painel(pnlCracha, QStringLiteral("pnlEdtCracha"), {4, 20, 548, 34});
    pnlEdtCracha->setFrameShape(QFrame::NoFrame);
    edtCracha = edicao(pnlEdtCracha, QStringLiteral("edtCracha"), {0, 0, 548, 34}, 18);
    // Unlike the ear tag's notice, this one covers the whole badge panel, title included, by
    // repeating its rectangle. AjustaLayoutParametros widens both by the same amount to keep them
    // matched.
    pnlAvisoPontoCracha = aviso(pnlFaixaCracha, QStringLiteral("pnlAvisoPontoCracha"),
                                QStringLiteral("Exec no Ponto de Ctrl #2"), {52, 4, 556, 58});
    pnlAvisoPontoCracha->hide();

    pnlIdentificadorRFID = new QFrame(pnlFaixaCracha);
    pnlIdentificadorRFID->setObjectName(QStringLiteral("pnlIdentificadorRFID"));
    pnlIdentificadorRFID->setGeometry(612, 4, 137, 58);
    Label4 = rotulo(pnlIdentificadorRFID, QStringLiteral("Label4"), QStringLiteral("Identificador RFID"),
                    {0, 2, 137, 16}, fonte(8));
    pnlEdtIdentificadorRFID = painel(pnlIdentificadorRFID, QStringLiteral("pnlEdtIdentificadorRFID"), {0, 20, 137, 34});
    edtIdentificadorRFID = edicao(pnlEdtIdentificadorRFID, QStringLiteral("edtIdentificadorRFID"), {2, 2, 133, 30}, 10);
    // The operator cannot type here; the text is set by code. The limit of 15 characters applies
    // to that text as well, so anything longer is cut.
    edtIdentificadorRFID->setReadOnly(true);
    edtIdentificadorRFID->setMaxLength(15);
    edtIdentificadorRFID->setValidator(new Maiusculas(edtIdentificadorRFID));
    vertical->addWidget(pnlFaixaCracha);

    // Sex, age and their legends.
    pnlFaixaSexoIdade = faixa(pnlPrincipal, QStringLiteral("pnlFaixaSexoIdade"), 104);
    pnlAtalhoSexo = atalho(pnlFaixaSexoIdade, QStringLiteral("pnlAtalhoSexo"), QStringLiteral("F5"),
                           QStringLiteral("Informar Sexo"), {4, 4, 45, 58});
    pnlSexo = painel(pnlFaixaSexoIdade, QStringLiteral("pnlSexo"), {52, 4, 90, 58});
    lblTopoSexo = rotulo(pnlSexo, QStringLiteral("lblTopoSexo"), QStringLiteral("Sexo"), {4, 2, 80, 16}, topo);
    pnlEdtSexo = painel(pnlSexo, QStringLiteral("pnlEdtSexo"), {4, 20, 82, 34});
    pnlEdtSexo->setFrameShape(QFrame::NoFrame);
    edtSexo = edicao(pnlEdtSexo, QStringLiteral("edtSexo"), {0, 0, 82, 34}, 18);
    // One character at most, so a second letter needs the first one erased or selected.
    edtSexo->setMaxLength(1);
    edtSexo->setAlignment(Qt::AlignCenter);
    mmLegendaSexo = legenda(pnlFaixaSexoIdade, QStringLiteral("mmLegendaSexo"), {146, 4, 110, 58});
    mmLegendaSexo->setPlainText(QStringLiteral("M - Macho\nF - Fêmea"));

    pnlAtalhoIdade = atalho(pnlFaixaSexoIdade, QStringLiteral("pnlAtalhoIdade"), QStringLiteral("F6"),
                            QStringLiteral("Informar a Idade"), {262, 4, 45, 58});
    pnlIdade = painel(pnlFaixaSexoIdade, QStringLiteral("pnlIdade"), {310, 4, 100, 58});
    lblTopoIdade = rotulo(pnlIdade, QStringLiteral("lblTopoIdade"), QStringLiteral("Idade Faixa"), {4, 2, 92, 16}, topo);
    pnlEdtIdade = painel(pnlIdade, QStringLiteral("pnlEdtIdade"), {4, 20, 92, 34});
    pnlEdtIdade->setFrameShape(QFrame::NoFrame);
    edtIdade = edicao(pnlEdtIdade, QStringLiteral("edtIdade"), {0, 0, 92, 34}, 18);
    edtIdade->setAlignment(Qt::AlignCenter);
    // The sex and age fields take only their characters: no paste menu, and text pasted or dropped
    // anyway obeys the same letters as typed keys.
    edtSexo->setValidator(new LetraSexo(edtSexo));
    // Refuses only the unaccented letters A to Z in either case: "24" is accepted and "2a" is not.
    // An empty field is valid.
    edtIdade->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[^A-Za-z]*")), edtIdade));
    for (QLineEdit *campo : {edtSexo, edtIdade})
        campo->setContextMenuPolicy(Qt::NoContextMenu);
    Label2 = rotulo(pnlFaixaSexoIdade, QStringLiteral("Label2"), QStringLiteral("Idade Meses"), {416, 4, 88, 16}, topo);
    lblDescricaoIdadeMeses = rotulo(pnlFaixaSexoIdade, QStringLiteral("lblDescricaoIdadeMeses"), QString(),
                                    {416, 22, 88, 40}, valor, Qt::AlignCenter);
    cores::pinta(lblDescricaoIdadeMeses, cores::Prata, cores::Azul);
    mmLegendaIdade = legenda(pnlFaixaSexoIdade, QStringLiteral("mmLegendaIdade"), {510, 4, 239, 96});
    vertical->addWidget(pnlFaixaSexoIdade);

    // Breed and manual disqualification.
    pnlFaixaRacaDesclassificacao = faixa(pnlPrincipal, QStringLiteral("pnlFaixaRacaDesclassificacao"), 66);
    pnlAtalhoRaca = atalho(pnlFaixaRacaDesclassificacao, QStringLiteral("pnlAtalhoRaca"), QStringLiteral("F7"),
                           QStringLiteral("Informar a Raça"), {4, 4, 45, 58});
    pnlRaca = painel(pnlFaixaRacaDesclassificacao, QStringLiteral("pnlRaca"), {52, 4, 320, 58});
    lblTopoRaca = rotulo(pnlRaca, QStringLiteral("lblTopoRaca"), QStringLiteral("Raça"), {4, 2, 200, 16}, topo);
    pnlEdtRaca = painel(pnlRaca, QStringLiteral("pnlEdtRaca"), {4, 20, 312, 34});
    pnlEdtRaca->setFrameShape(QFrame::NoFrame);
    dblkRaca = lista<TListaConsulta>(pnlEdtRaca, QStringLiteral("dblkRaca"), {0, 0, 312, 34});
    pnlAtalhoDesclassificacao = atalho(pnlFaixaRacaDesclassificacao, QStringLiteral("pnlAtalhoDesclassificacao"),
                                       QStringLiteral("F8"), QStringLiteral("Desclassificação Manual"), {378, 4, 45, 58});
    pnlDesclassificacao = painel(pnlFaixaRacaDesclassificacao, QStringLiteral("pnlDesclassificacao"), {426, 4, 323, 58});
    lblTopoDesclassificacao = rotulo(pnlDesclassificacao, QStringLiteral("lblTopoDesclassificacao"),
                                     QStringLiteral("Desclassificação Manual"), {4, 2, 300, 16}, topo);
    pnlEdtDesclassificacao = painel(pnlDesclassificacao, QStringLiteral("pnlEdtDesclassificacao"), {4, 20, 315, 34});
    pnlEdtDesclassificacao->setFrameShape(QFrame::NoFrame);
    dblkDesclassificacao = lista<TListaVerificacao>(pnlEdtDesclassificacao, QStringLiteral("dblkDesclassificacao"),
                                                    {0, 0, 315, 34});
    // Replaces the 14 points that lista sets, so more of the reasons' text fits in the line.
    dblkDesclassificacao->setFont(fonte(11));
    vertical->addWidget(pnlFaixaRacaDesclassificacao);

    // Gender and reception stamp: the gender column stands under the breed, the stamp under
    // the manual reasons, 3 pixels apart.
    pnlGeneroCarimbo = faixa(pnlPrincipal, QStringLiteral("pnlGeneroCarimbo"), 66);
    pnlContainerGenero = new QWidget(pnlGeneroCarimbo);
    pnlContainerGenero->setObjectName(QStringLiteral("pnlContainerGenero"));
    pnlContainerGenero->setGeometry(0, 0, 372, 66);
    pnlAtalhoGenero = atalho(pnlContainerGenero, QStringLiteral("pnlAtalhoGenero"), QStringLiteral("F9"),
                             QStringLiteral("Informar o Gênero"), {4, 4, 45, 58});
    pnlGenero = painel(pnlContainerGenero, QStringLiteral("pnlGenero"), {52, 4, 316, 58});
    lblTopoGenero = rotulo(pnlGenero, QStringLiteral("lblTopoGenero"), QStringLiteral("Gênero"), {4, 2, 200, 16}, topo);
    pnlEdtGenero = painel(pnlGenero, QStringLiteral("pnlEdtGenero"), {4, 20, 308, 34});
    pnlEdtGenero->setFrameShape(QFrame::NoFrame);
    DBLkGenero = lista<TListaConsulta>(pnlEdtGenero, QStringLiteral("DBLkGenero"), {0, 0, 308, 34});
    // Shown by CarregaGeneros when the gender is entered here.
    pnlGenero->hide();
    pnlContainerCarimbo = new QWidget(pnlGeneroCarimbo);
    pnlContainerCarimbo->setObjectName(QStringLiteral("pnlContainerCarimbo"));
    // The two containers fill the band: 375 + 378 = 753. The inner offsets line the stamp up with
    // the manual disqualification above it: 375 + 3 = 378 for the shortcut and 375 + 51 = 426 for
    // the panel.
    pnlContainerCarimbo->setGeometry(375, 0, 378, 66);
    pnlAtalhoCarimbo = atalho(pnlContainerCarimbo, QStringLiteral("pnlAtalhoCarimbo"), QStringLiteral("F10"),
                              QStringLiteral("Informar o Carimbo"), {3, 4, 45, 58});
    pnlCarimbo = painel(pnlContainerCarimbo, QStringLiteral("pnlCarimbo"), {51, 4, 323, 58});
    lblTopoCarimbo = rotulo(pnlCarimbo, QStringLiteral("lblTopoCarimbo"), QStringLiteral("Carimbo"), {4, 2, 200, 16}, topo);
    pnlEdtCarimbo = painel(pnlCarimbo, QStringLiteral("pnlEdtCarimbo"), {4, 20, 315, 34});
    pnlEdtCarimbo->setFrameShape(QFrame::NoFrame);
    dblkCarimbo = lista<TListaConsulta>(pnlEdtCarimbo, QStringLiteral("dblkCarimbo"), {0, 0, 315, 34});
    vertical->addWidget(pnlGeneroCarimbo);

    // Typification and quality.
    pnlTipificacaoQualidade = faixa(pnlPrincipal, QStringLiteral("pnlTipificacaoQualidade"), 78);
    pnlAtalhoTipificacao = atalho(pnlTipificacaoQualidade, QStringLiteral("pnlAtalhoTipificacao"), QStringLiteral("F1"),
                                  QStringLiteral("Informar o Tipificação"), {4, 6, 45, 66});
    pnlTipificacao = painel(pnlTipificacaoQualidade, QStringLiteral("pnlTipificacao"), {52, 6, 320, 66});
    lblTopoTipificacao = rotulo(pnlTipificacao, QStringLiteral("lblTopoTipificacao"), QStringLiteral("Tipificação"),
                                {4, 2, 200, 16}, topo);
    pnlEdtTipificacao = painel(pnlTipificacao, QStringLiteral("pnlEdtTipificacao"), {4, 22, 312, 38});
    pnlEdtTipificacao->setFrameShape(QFrame::NoFrame);
    DBLkTipificacao = lista<TListaConsulta>(pnlEdtTipificacao, QStringLiteral("DBLkTipificacao"), {0, 0, 312, 38});
    pnlAtalhoQualidade = atalho(pnlTipificacaoQualidade, QStringLiteral("pnlAtalhoQualidade"), QStringLiteral("F11"),
                                QStringLiteral("Informar a Qualidade"), {378, 6, 45, 66});
    pnlQualidade = painel(pnlTipificacaoQualidade, QStringLiteral("pnlQualidade"), {426, 6, 323, 66});
    lblTopoQualidade = rotulo(pnlQualidade, QStringLiteral("lblTopoQualidade"), QStringLiteral("Qualidade"),
                              {4, 2, 200, 16}, topo);
    pnlEdtQualidade = painel(pnlQualidade, QStringLiteral("pnlEdtQualidade"), {4, 22, 315, 38});
    pnlEdtQualidade->setFrameShape(QFrame::NoFrame);
    DBLkQualidade = lista<TListaConsulta>(pnlEdtQualidade, QStringLiteral("DBLkQualidade"), {0, 0, 315, 38});
    vertical->addWidget(pnlTipificacaoQualidade);

    // Confirmation.
    pnlFaixaConfirma = faixa(pnlPrincipal, QStringLiteral("pnlFaixaConfirma"), 52);
    pnlAtalhoConfirma = atalho(pnlFaixaConfirma, QStringLiteral("pnlAtalhoConfirma"), QStringLiteral("F12"), QString(),
                               {4, 4, 45, 44});
    btnConfirma = new QPushButton(QStringLiteral("Confirma"), pnlFaixaConfirma);
    btnConfirma->setObjectName(QStringLiteral("btnConfirma"));
    btnConfirma->setGeometry(52, 4, 697, 44);
    btnConfirma->setFont(fonte(16));
    // A mouse click on the button leaves the focus where it is, so confirming does not make the
    // current editor lose the keyboard.
    btnConfirma->setFocusPolicy(Qt::NoFocus);
    // Starts disabled because no lot, ear tag or badge has been read yet.
    btnConfirma->setEnabled(false);
    vertical->addWidget(pnlFaixaConfirma);

    // Message lines.
    pnlMensagem = new QFrame(pnlPrincipal);
    pnlMensagem->setObjectName(QStringLiteral("pnlMensagem"));
    pnlMensagem->setFixedSize(LarguraPrincipal, 78);
    pnlMensagem->setFrameShape(QFrame::Panel);
    pnlMensagem->setFrameShadow(QFrame::Sunken);
    cores::pinta(pnlMensagem, cores::Cinza, Qt::white);
    lblMensagem = rotulo(pnlMensagem, QStringLiteral("lblMensagem"), QStringLiteral("--"), {4, 2, 745, 44}, fonte(22),
                         Qt::AlignCenter);
    lblMensagemTecnica = rotulo(pnlMensagem, QStringLiteral("lblMensagemTecnica"), QString(), {4, 46, 745, 30},
                                fonte(11), Qt::AlignCenter);
    lblMensagemTecnica->setWordWrap(true);
    // Filled with the panel's grey: a new message repaints its line alone, not the panel's frame.
    lblMensagem->setAutoFillBackground(true);
    lblMensagemTecnica->setAutoFillBackground(true);
    // The message lines stay at the bottom edge when bands are hidden.
    vertical->addStretch(1);
    vertical->addWidget(pnlMensagem);

    // Tab order follows the fields' order on the screen; buttons and displays take no focus.
    QWidget::setTabOrder(edtBrinco, edtCracha);
    QWidget::setTabOrder(edtCracha, edtIdentificadorRFID);
    QWidget::setTabOrder(edtIdentificadorRFID, edtSexo);
    QWidget::setTabOrder(edtSexo, edtIdade);
    QWidget::setTabOrder(edtIdade, dblkRaca);
    QWidget::setTabOrder(dblkRaca, dblkDesclassificacao);
    QWidget::setTabOrder(dblkDesclassificacao, DBLkGenero);
    QWidget::setTabOrder(DBLkGenero, dblkCarimbo);
    QWidget::setTabOrder(dblkCarimbo, DBLkTipificacao);
    QWidget::setTabOrder(DBLkTipificacao, DBLkQualidade);
}

void TF_PontoControleRastreabilidade1::montaSequenciasGeradas()
{
    pnlSequenciaGerada = new QFrame(this);
    pnlSequenciaGerada->setObjectName(QStringLiteral("pnlSequenciaGerada"));
    // Filled with the form's colour: the grid's scroll bar, which changes at every animal,
    // repaints the panel alone, not the form beneath.
    pnlSequenciaGerada->setAutoFillBackground(true);
    pnlSequenciaGerada->setFixedWidth(LarguraQuadro);
    auto *vertical = new QVBoxLayout(pnlSequenciaGerada);
    vertical->setContentsMargins(2, 2, 2, 2);
    vertical->setSpacing(0);
    lblBandaSequenciaGerada = new QLabel(QStringLiteral("Sequências Geradas"), pnlSequenciaGerada);
    lblBandaSequenciaGerada->setObjectName(QStringLiteral("lblBandaSequenciaGerada"));
    lblBandaSequenciaGerada->setAlignment(Qt::AlignCenter);
    lblBandaSequenciaGerada->setFont(fonte(10));
    lblBandaSequenciaGerada->setFrameShape(QFrame::Panel);
    lblBandaSequenciaGerada->setFrameShadow(QFrame::Raised);
    cores::pinta(lblBandaSequenciaGerada, cores::FaceBotao(), Qt::black);
    vertical->addWidget(lblBandaSequenciaGerada);

    // A Qt view does not own its model, so the model is given the window as its parent.
    Q_SequenciaGerada = new ModeloSequencias(this);
    Q_SequenciaGerada->setObjectName(QStringLiteral("Q_SequenciaGerada"));
    // Each registration goes on top: the rows shown move down rather than being painted again.
    gridSequenciaGerada = new GradeNovasAcima(pnlSequenciaGerada);
    gridSequenciaGerada->setObjectName(QStringLiteral("gridSequenciaGerada"));
    gridSequenciaGerada->setModel(Q_SequenciaGerada);
    // A new day or company paints every row: the cells' text is laid out once.
    gridSequenciaGerada->setItemDelegate(new DelegadoTextoPreparado(gridSequenciaGerada));
    gridSequenciaGerada->setEditTriggers(QAbstractItemView::NoEditTriggers);
    gridSequenciaGerada->setSelectionBehavior(QAbstractItemView::SelectRows);
    gridSequenciaGerada->setFocusPolicy(Qt::NoFocus);
    gridSequenciaGerada->verticalHeader()->hide();
    gridSequenciaGerada->verticalHeader()->setDefaultSectionSize(20);
    // Every column as wide as its longest text (a 16-digit ear tag, "MAIOR DE 48 MESES") beside
    // the scroll bar of a full day; the age band takes what is left.
    gridSequenciaGerada->setFont(fonte(8, false));
    // One width for each column, in model order. The fixed ones add up to 36 + 32 + 120 + 70 + 38
    // = 296 of the 437 pixels left inside the margins. The 0 for column 4 is only a placeholder:
    // the stretch mode set below gives it the remainder, less the frame and the scroll bar.
    const int larguras[] = {36, 32, 120, 70, 0, 38};
    // Depends on the model having been set above with at least these six columns, since the header
    // has no sections to size without them.
    for (int i = 0; i < 6; ++i)
        gridSequenciaGerada->setColumnWidth(i, larguras[i]);
    gridSequenciaGerada->horizontalHeader()->setSectionResizeMode(4, QHeaderView::Stretch);
    vertical->addWidget(gridSequenciaGerada, 1);
}

// Ties each function key to its field: outer panel, inner panel and editor. The lot has null for
// the last two because it is picked in a dialog, and F12 has no entry because it stands for a
// button. The list is built on each call from the current pointers, so it is of use only after
// montaPainelPrincipal has run.
QList<TF_PontoControleRastreabilidade1::Campo> TF_PontoControleRastreabilidade1::campos() const
{
    return {
        {AtalhoF1, pnlTipificacao, pnlEdtTipificacao, DBLkTipificacao},
        {AtalhoF2, pnlBrinco, pnlEdtBrinco, edtBrinco},
        {AtalhoF3, pnlLote, nullptr, nullptr},
        {AtalhoF4, pnlCracha, pnlEdtCracha, edtCracha},
        {AtalhoF5, pnlSexo, pnlEdtSexo, edtSexo},
        {AtalhoF6, pnlIdade, pnlEdtIdade, edtIdade},
        {AtalhoF7, pnlRaca, pnlEdtRaca, dblkRaca},
        {AtalhoF8, pnlDesclassificacao, pnlEdtDesclassificacao, dblkDesclassificacao},
        {AtalhoF9, pnlGenero, pnlEdtGenero, DBLkGenero},
        {AtalhoF10, pnlCarimbo, pnlEdtCarimbo, dblkCarimbo},
        {AtalhoF11, pnlQualidade, pnlEdtQualidade, DBLkQualidade},
    };
}

void TF_PontoControleRastreabilidade1::pintaCampo(const Campo &campo, bool vermelho)
{
    // The normal pair is the one the builders start with, so passing false brings a field back to
    // its original look.
    const QColor fundo = vermelho ? cores::Vermelho : cores::FaceBotao();
    const QColor texto = vermelho ? QColor(Qt::white) : cores::Azul;
    // The lot's inner panel and editor are null and are skipped. The casts bring the different
    // pointer types to the single one a braced list needs.
    for (QWidget *w : {static_cast<QWidget *>(campo.painel), static_cast<QWidget *>(campo.painelEditor), campo.editor})
        if (w)
            cores::pinta(w, fundo, texto);
}

// Gives the shortcut panel of a function-key code from 112 to 123. The other states, such as
// AtalhoLote (0), AtalhoProximoAnimal (1) and AtalhoNenhum (-1), have no panel of their own and
// give null, so a caller that may hold one of them has to test the result.
QLabel *TF_PontoControleRastreabilidade1::PainelAtalho(qint32 codigo) const
{
    switch (codigo) {
    case AtalhoF1: return pnlAtalhoTipificacao;
    case AtalhoF2: return pnlAtalhoBrinco;
    case AtalhoF3: return pnlAtalhoLote;
    case AtalhoF4: return pnlAtalhoCracha;
    case AtalhoF5: return pnlAtalhoSexo;
    case AtalhoF6: return pnlAtalhoIdade;
    case AtalhoF7: return pnlAtalhoRaca;
    case AtalhoF8: return pnlAtalhoDesclassificacao;
    case AtalhoF9: return pnlAtalhoGenero;
    case AtalhoF10: return pnlAtalhoCarimbo;
    case AtalhoF11: return pnlAtalhoQualidade;
    case AtalhoF12: return pnlAtalhoConfirma;
    default: return nullptr;
    }
}

// Changes the band and the window's height together; doing only one would leave a gap or squeeze
// the column. The two height constants include MolduraVertical, which is taken off because Qt's
// widget height does not count the window frame.
void TF_PontoControleRastreabilidade1::defineAlturaJanela(bool comFaixa)
{
    pnlTipificacaoQualidade->setVisible(comFaixa);
    setFixedHeight((comFaixa ? AlturaComFaixa : AlturaSemFaixa) - MolduraVertical);
}

// Fits the window to the parameters, which must have been loaded before the call. It first undoes
// the previous adjustment, then chooses how gender and stamp share their band, then sets up the
// RFID controls and the badge's width, and last the window's height.
void TF_PontoControleRastreabilidade1::AjustaLayoutParametros()
{
    // Every show starts from the form's own layout, so a second show does not widen again.
    for (auto it = m_geometriaProjeto.cbegin(); it != m_geometriaProjeto.cend(); ++it)
        it.key()->setGeometry(it.value());
    // A previous call may have hidden any of these three, and restoring the geometry does not make
    // them visible again.
    pnlGeneroCarimbo->show();
    pnlContainerGenero->show();
    pnlContainerCarimbo->show();

    const QVariant &v = Parametros.informar_veiculo_ponto1;
    const QVariant &g = Parametros.informa_genero_primeiro_ponto;
    const auto zero = [](const QVariant &valor) { return variante::iguais(valor, 0); };
    // Both widths are read after the restore and before any resizing, because the containers
    // themselves change below. With the design geometry they are 372 and 378.
    const int larguraGenero = pnlContainerGenero->width();
    const int larguraCarimbo = pnlContainerCarimbo->width();
    // A missing parameter is neither 1 nor 0. With both missing, or one missing and the other 0,
    // the whole band goes. With one at 1 and the other missing, no branch applies and both fields
    // stay side by side, just as when both are 1.
    if (!EhUm(v) && !EhUm(g)) {
        pnlGeneroCarimbo->hide();
        pnlContainerGenero->hide();
        pnlContainerCarimbo->hide();
    } else if (!zero(g) && zero(v)) {
        pnlContainerCarimbo->hide();
        // Gender alone: the first test has already ruled out anything but 1 for it here. Each
        // nested control grows by the stamp's 378 pixels, so pnlGenero goes from 316 to 694 and,
        // starting at 52, ends at 746 inside the 753-pixel band.
        pnlGenero->resize(pnlGenero->width() + larguraCarimbo, pnlGenero->height());
        pnlEdtGenero->resize(pnlEdtGenero->width() + larguraCarimbo, pnlEdtGenero->height());
        DBLkGenero->resize(DBLkGenero->width() + larguraCarimbo, DBLkGenero->height());
        pnlContainerGenero->resize(larguraGenero + larguraCarimbo + 10, pnlContainerGenero->height());
    } else if (zero(g)) {
        pnlContainerGenero->hide();
        // Stamp alone: its container moves to the left edge and takes the full band, 378 + 372 + 3
        // = 753 pixels.
        pnlContainerCarimbo->setGeometry(0, pnlContainerCarimbo->y(), larguraCarimbo + larguraGenero + 3,
                                         pnlContainerCarimbo->height());
        // With the container at 0 its coordinates are those of the band, so the breed's positions
        // can be copied directly: the shortcut goes to 4 and the panel to 52, under the breed. The
        // panel becomes 323 + 372 + 3 = 698 wide and ends at 750.
        pnlAtalhoCarimbo->move(pnlAtalhoRaca->x(), pnlAtalhoCarimbo->y());
        pnlCarimbo->setGeometry(pnlRaca->x(), pnlCarimbo->y(), pnlCarimbo->width() + larguraGenero + 3,
                                pnlCarimbo->height());
        // The inner panel and the list grow less than the outer panel: 315 + 372 - 7 = 680, which
        // from its offset of 4 ends at 684 of 698.
        pnlEdtCarimbo->resize(pnlEdtCarimbo->width() + larguraGenero - 7, pnlEdtCarimbo->height());
        dblkCarimbo->resize(dblkCarimbo->width() + larguraGenero - 7, dblkCarimbo->height());
    }

    // PodeConfirmar refuses every animal while this flag is set, so an error left from an earlier
    // show is dropped.
    operacaoTela.erroLeituraRFID = false;
    const bool rfid = parametroPeriferico.AtivaLeitor2 == 1;
    pnlIdentificadorRFID->setVisible(rfid);
    MostraNaBarra(ToolBar1, btnLeitorRFID, rfid);
    MostraNaBarra(ToolBar1, ComLedRFID, rfid);
    if (rfid) {
        btnLeitorRFID->setEnabled(true);
    } else {
        // Without the RFID reader the badge field grows into the room its panel leaves: pnlCracha
        // goes from 556 to 684 and ends at 736, past the 612 where the hidden panel begins. These
        // widths are among the restored ones, so repeated shows do not add another 128 each time.
        for (QWidget *w : {static_cast<QWidget *>(pnlCracha), static_cast<QWidget *>(pnlEdtCracha),
                           static_cast<QWidget *>(edtCracha), static_cast<QWidget *>(pnlAvisoPontoCracha)})
            w->resize(w->width() + 128, w->height());
    }
    defineAlturaJanela(EhUm(Parametros.NaoAlteraClassifPontoAnt));
}

// Shows the text in an error box titled with the application's display name, through whichever
// Caixas is current at the time of the call.
void TF_PontoControleRastreabilidade1::mostraErro(const QString &texto)
{
    Caixas::atual().mensagem(Caixas::Icone::Erro, QApplication::applicationDisplayName(), texto);
}
