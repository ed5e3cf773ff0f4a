// Start-up of the station: its parameters, creation, show and close.
#include "station/TF_PontoControleRastreabilidade1.h"

#include "database/FormatoData.h"
#include "database/Utilitarios.h"
#include "database/Variante.h"
#include "devices/TParametrizacaoPeriferico.h"
#include "labels/TF_ImpressaoGRF7.h"
#include "station/ConsultasEstacao.h"
#include "station/OrganizaToolBar.h"
#include "station/RegrasTela.h"
#include "station/TListaConsulta.h"
#include "station/TListaVerificacao.h"

#include <QCloseEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QToolButton>

#include <memory>

void TF_PontoControleRastreabilidade1::CarregaParametros()
{
    TParametros &p = Parametros;
    // Company and station come first because the two loads below depend on them.
    p.defaultCompany = BuscaEmpresa();
    p.estacao = NomeEstacao();
    // Runs on every show, so values of an earlier one are wiped first; otherwise a failed load
    // would leave them in force.
    for (QVariant *campo : {&p.pontoLeituraCracha, &p.metodoIdentificaAnimalAbate, &p.idLayoutEtqIdentificaAbate,
                            &p.modoDesclassificacaoRastreab, &p.motivoDesclassificacaoCanaleta,
                            &p.utilizaSeqLoteAutomatica, &p.permiteAlterarSeq, &p.limpa_brinco_primeiro_ponto,
                            &p.tolerancia_mes, &p.utiliza_tolerancia_descl_idade, &p.layout_etiqueta_ativo,
                            &p.ponto_desclass_cronologia, &p.novo_layout, &p.NaoAlteraClassifPontoAnt})
        *campo = QVariant();
    p.portaImpressora = QStringLiteral("TSPRN");
    // These two decide the numbering in Lotes.cpp: a nonzero first value with "E" in the second
    // numbers by lot, while "E" alone takes the company's highest sequence of the day plus one.
    // They are read outside the try blocks, so an error here stops the show.
    p.buscaSequenciaRastreabilidade = BuscaConfiguracao(QStringLiteral("BUSCAR_SEQ_RASTREABILIDADE"));
    p.tipo_sequencia_abate = BuscaConfiguracao(QStringLiteral("TIPO_SEQUENCIA_ABATE"));

    // Both loads are optional: without them the parameters stay missing and compare unequal to
    // every value.
    try {
        if (LeParametrosEmpresa(p))
            SetLayout_EXP_GRF(p.idLayoutEtqIdentificaAbate.toDouble());
    } catch (const std::exception &) {
    }
    // A separate try, so a failure of the company's parameters does not keep the reader type from
    // loading.
    try {
        if (const auto tipo = TipoLeitorEstacao(p.estacao, p.defaultCompany))
            p.tipo_leitor = *tipo;
    } catch (const std::exception &) {
    }

    TAnomalia &a = RegistroAbate.anomalias;
    a.DIA.siglaMotivo = QStringLiteral("B#D.I.A.");
    a.sexo.siglaMotivo = QStringLiteral("S#D.I.A.");
    a.idade.siglaMotivo = QStringLiteral("I#D.I.A.");
    a.raca.siglaMotivo = QStringLiteral("R#D.I.A.");
    a.sexoRecebimento.siglaMotivo = QStringLiteral("S#RECEB");
}

void TF_PontoControleRastreabilidade1::FormCreate(QObject *sender)
{
    TCF_Single_Form7::FormCreate(sender);
    vDIAOld.clear();
    // Qt's height() leaves out the window frame, hence the addition.
    vAlturaForm = height() + MolduraVertical;
    LoteCorrelacionamentoEcoTrace = 0;
}

// Read from the field at each call, so a changed date takes effect at once; FormShow must fill the
// field before anything asks for the day.
QDate TF_PontoControleRastreabilidade1::DataAbate() const { return LeDataCurta(edtDataAbate->text()); }

void TF_PontoControleRastreabilidade1::FormShow(QObject *)
{
    vCodigoBarraUSB.clear();
    Q_TestaMetodo.abre();
    // The server's date, so that stations with different clocks work on the same day.
    edtDataAbate->setText(DataCurta(DataHoraServidor().date()));
    segundaVia = false;
    ultimaEtiqueta = false;
    PanelSequenciaAbate->hide();

    // Must precede the steps below, which choose buttons, labels and shortcuts by these
    // parameters.
    CarregaParametros();

    MostraNaBarra(ToolBar1, B_Impressora,
                  EhTexto(Parametros.metodoIdentificaAnimalAbate, QStringLiteral("E")) && EhUm(Parametros.pontoLeituraCracha));

    dblkRaca->Carrega(Q_Raca());
    MotivosDesclassificacao = Q_MotivoDesclassificacao();

    CarregarParametrizacaoPeriferico(Parametros.defaultCompany.toInt(), NomeEstacao(), parametroPeriferico);
    AbreLeitoresSeriais();

    // Emptied first, since each show would otherwise add the reasons again.
    dblkDesclassificacao->Limpa();
    for (const LinhaLista &motivo : std::as_const(MotivosDesclassificacao))
        dblkDesclassificacao->Adiciona(motivo.texto);

    ExibeQuadroSequencias();

    if (EhTexto(Parametros.metodoIdentificaAnimalAbate, QStringLiteral("C"))) {
        lblTopoCracha->setText(QStringLiteral("Crachá"));
        pnlAtalhoCracha->setText(QStringLiteral("F4"));
    } else {
        lblTopoCracha->setText(QStringLiteral("Etiqueta"));
        pnlAtalhoCracha->setText(QString());
    }

    // The legend is optional: on an error the show goes on with the lines received so far.
    mmLegendaIdade->clear();
    try {
        LegendaIdade([this](const QString &linha) { mmLegendaIdade->appendPlainText(linha); });
    } catch (const std::exception &) {
    }

    // The lot shortcut runs first; F3 follows only with automatic lot sequences, after the genres
    // are loaded.
    operacaoTela.atalhoAcionado = AtalhoLote;
    ExecutaAtalho();
    CarregaGeneros();
    if (EhUm(Parametros.utilizaSeqLoteAutomatica)) {
        operacaoTela.atalhoAcionado = AtalhoF3;
        ExecutaAtalho();
    }
    AjustaLayoutParametros();
    // Opened at the top already; this covers the case where a step in between closed it.
    if (!Q_TestaMetodo.ativa())
        Q_TestaMetodo.abre();
    OrganizaToolBar(ToolBar1);
    bool grf = true;
    try {
        // Opening the query serves as the test: if it fails, the button is hidden and the station
        // still starts.
        AbreQ_Grf(Layout_EXP_GRF());
    } catch (const std::exception &) {
        grf = false;
    }
    MostraNaBarra(ToolBar1, B_CarregarGRF, grf);
}

void TF_PontoControleRastreabilidade1::FormClose(QObject *)
{
    Q_TestaMetodo.fecha();
    FechaLeitoresSeriais();
}

void TF_PontoControleRastreabilidade1::setVisible(bool visivel)
{
    // isVisible() stays false until the base call below, so m_exibindo has to catch a nested show.
    // If FormShow throws, the base call is not reached and the window stays hidden.
    if (visivel && !isVisible() && !m_exibindo) {
        // FormShow may run pending events; a show asked for meanwhile must not start it again.
        m_exibindo = true;
        try {
            FormShow(this);
        } catch (...) {
            // Without this reset, the next attempt to show the window would skip FormShow.
            m_exibindo = false;
            throw;
        }
        m_exibindo = false;
    }
    TCF_Single_Form7::setVisible(visivel);
}

void TF_PontoControleRastreabilidade1::closeEvent(QCloseEvent *evento)
{
    // The base class decides first; a refused close must leave the query and the readers open.
    TCF_Single_Form7::closeEvent(evento);
    if (evento->isAccepted())
        protegido([this] { FormClose(this); });
}

void TF_PontoControleRastreabilidade1::B_CarregarGRFClick()
{
    // Emptied before the insert, so a layout from an earlier click does not remain beside the
    // current one.
    LimpaClausulaIn(99);
    InsereClausulaIn(99, Layout_EXP_GRF());
    // The station is the parent, but the pointer destroys the dialog when the method ends;
    // otherwise each click would leave one alive until the station goes.
    const auto dialogo = std::make_unique<TF_ImpressaoGRF7>(this);
    dialogo->ShowModal();
}
