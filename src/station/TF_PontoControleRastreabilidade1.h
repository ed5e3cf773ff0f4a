#pragma once
#include "database/Excecao.h"
#include "devices/LampadaLeitor.h"
#include "devices/LeitorSerial.h"
#include "devices/TParametrizacaoPeriferico.h"
#include "forms/TCF_Single_Form7.h"
#include "station/ConsultasEstacao.h"
#include "station/Lotes.h"
#include "station/OrdemEntrada.h"
#include "station/Registros.h"
#include "station/dados/Classificacao.h"

#include <QColor>
#include <QDate>

#include <optional>
#include <QHash>
#include <QList>
#include <QRect>

#include <functional>

class QFrame;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class ModeloSequencias;
class QTableView;
class QTimer;
class QToolButton;
class TListaConsulta;
class TListaVerificacao;
class TNumEdit;

// The traceability control point station: the window over the station's records and routines.
// It owns the controls and the records, forwards keys, reader codes and its timer to the
// routines with the station's names, and shows what they leave in the records. The routines are
// spread by concern: construction and layout here; start-up and parameters in Inicio.cpp; the
// screen states in Atalhos.cpp; the keyboard and the read codes in Teclado.cpp; the lots and the
// sequence in LotesEstacao.cpp; identification, classification, confirmation and the editors'
// own keys in Identificacao.cpp, Classificacao.cpp, Confirmacao.cpp and Editores.cpp.
class TF_PontoControleRastreabilidade1 : public TCF_Single_Form7
{
    Q_OBJECT
public:
    explicit TF_PontoControleRastreabilidade1(QWidget *dono = nullptr);
    ~TF_PontoControleRastreabilidade1() override;

    // --- records and state --------------------------------------------------------------------
    TParametros Parametros;
    TSiglaRastreabilidade SiglaRastreabilidade;
    TRegistroAbate RegistroAbate;
    TOperacao operacaoTela;
    QString pesquisaRaca, pesquisaGenero, pesquisaMotivo, pesquisaCarimbo, pesquisaTipificacao, pesquisaQualidade;
    bool segundaVia = false;
    bool ultimaEtiqueta = false;
    QString vDIAOld;
    qint32 vAlturaForm = 0;
    QString vCodigoBarraUSB;
    qint32 LoteCorrelacionamentoEcoTrace = 0;
    TParametrizacaoPeriferico parametroPeriferico;
    bool vImprimiuEtiqueta = false;

    double Layout_EXP_GRF() const { return FLayout_EXP_GRF; }
    void SetLayout_EXP_GRF(double valor) { FLayout_EXP_GRF = valor; }

    // Q_TestaMetodo (the EcoTrace integration), open while the station is shown.
    ConsultaTestaMetodo Q_TestaMetodo;
    // The rows of Q_MotivoDesclassificacao as opened at start-up.
    QVector<LinhaLista> MotivosDesclassificacao;

    // --- start-up and parameters (Inicio.cpp) ------------------------------------------------
    void CarregaParametros();
    void FormCreate(QObject *sender) override;
    void FormShow(QObject *sender);
    void FormClose(QObject *sender);
    // The slaughter date shown in edtDataAbate.
    QDate DataAbate() const;

    // --- screen states (Atalhos.cpp) -----------------------------------------------------------
    void ExecutaAtalho();
    void ResetaPaineis();
    void PintaDesclassificacoes();
    void AtualizaConfirmacao();
    void DestacaAtalho();
    void LimpaRFID();
    void TimerLimpaMensagemTimer();
    void AjustaLayoutParametros();
    // The message lines: white for information, red for a refusal.
    void Mensagem(const QString &texto, const QColor &cor = Qt::white);
    void MensagemTecnica(const QString &texto, const QColor &cor = Qt::white, int pontos = 11);
    void LimpaMensagens();
    // The shortcut panel of a function-key code (112..123), or null.
    QLabel *PainelAtalho(qint32 atalho) const;

    // --- keyboard and read codes (Teclado.cpp) -------------------------------------------------
    void FormKeyDown(QObject *sender, int &key, Qt::KeyboardModifiers shift) override;
    void FormKeyPress(QObject *sender, QChar &key) override;
    void TrataLeitura(const QString &codigo);
    // A complete reading of the barcode reader (also the manual barcode box).
    void ComDataPacketPacket(const QString &texto);

    // --- lots and sequence (LotesEstacao.cpp) --------------------------------------------------
    void SelecionaLote();
    void SelecionaLoteEscala();
    void AtualizaLote();
    void CarregaSiglasRastreabilidade(double idLoteAbate);
    void CarregaGta();
    // daEscala: right after SelecionaLoteEscala, which counted the day's numbering.
    void CalculaSequenciaAbate(bool daEscala = false);
    void LimpaAnimal();
    void ExibeQuadroSequencias();
    // Reads the grid of the day's sequences again from the start.
    void AtualizaSequenciasGeradas();
    // After a registration: reads only the rows the grid lacks and puts them in place.
    void AcrescentaSequenciasGeradas();
    // The three lot values of the lot box.
    void ExibeValoresLote();

    // --- identification (Identificacao.cpp), completed with the identification -----------------
    void ProcessaBrinco(const QString &texto);
    void ProcessaCracha(const QString &texto);
    // May end the reading silently (Abortar) after the ambiguous-number notice.
    QString NormalizaNumeroBrinco(const QString &texto);
    void ValidaDigitacao();
    void FechaListas();
    // A complete reading of the RFID reader; the identifier is kept only when the lot does not
    // have it yet (VerificaRFIDLote).
    void ComDataPacketRFIDPacket(const QString &texto);
    void ProcessaLeituraRFID(const QString &texto);
    QString LimpaIdentificadorRFID(const QString &texto) const;

    // --- serial readers (Identificacao.cpp) ----------------------------------------------------
    // FormShow's and FormClose's reader steps.
    void AbreLeitoresSeriais();
    void FechaLeitoresSeriais();
    // The toolbar buttons "Leitor CodBar" and "Leitor RFID": the reader's port set-up.
    void B_PortaClick();
    void btnLeitorRFIDClick();

    // --- classification (Classificacao.cpp), completed with the classification ---------------
    void ValidaSexo();
    bool ExcedeQuantidadeGta(const QString &criterio) const;
    void BuscaFaixaIdade();
    void ValidaIdade();
    void AtualizaRaca();
    void ValidaRaca();
    void BuscaLinhaAbate();
    void AtualizaTipificacao();
    void ConfirmaTipificacao();
    void AtualizaQualidade();
    void ConfirmaQualidade();
    void MarcaDesclassificacaoManual();
    void DesmarcaMotivos();
    void CarregaGeneros();
    void AtualizaGenero();
    void AtualizaCarimbo();
    void CarregaCarimbos(double idLoteAbate);
    bool ExisteCodigoIdade(const QString &codigo);
    void CarregaRegrasDesclassificacao();

    // --- confirmation (Confirmacao.cpp) --------------------------------------------------------
    void btnConfirmaClick();
    // A confirmation is running.
    bool Confirmando() const { return m_confirmando; }
    // A step of input runs (a reading, a key, a click, the timer) or input waits for its turn.
    // Everything that reaches the station is handled in the order it came, one item at a time:
    // what comes during a step (a box or dialog inside it lets events run) waits for its end.
    bool EntradaEmEspera() const { return m_entrada->ocupada(); }
    // The RFID identifier (if any) is not yet registered in the lot. On false the identifier is
    // dropped, the RFID field turns red with "O Identificador RFID já foi lido neste lote!" and
    // the clearing timer runs. Also the last step of an RFID reading.
    bool VerificaRFIDLote();
    // The slaughter correlation with the traceability service, inside the confirmation.
    void EnviaCorrelacionamentoEcoTrace();
    // The identification label of the registration being confirmed, or a reprint (segundaVia,
    // ultimaEtiqueta); on failure the messages, the registration's removal (confirmation only),
    // then the error again.
    void ImprimirEtiquetaIdentificacao();
    // The tool bar's "Segunda Via", "Ultima Etiqueta" and "Impressora".
    void SpeedButton2Click();
    void B_UltimaEtiquetaClick();
    void B_ImpressoraClick();
    // "Carregar GRF": the package dialog for the label layout (selection list 99).
    void B_CarregarGRFClick();

    // --- editors that own the keyboard (hooks completed with identification and classification)
    // Focus entering and leaving an editor (after the key preview was switched), and Enter or a
    // function key inside it (the preview is on again); true when the key was used.
    void EditorEntrou(QWidget *editor);
    void EditorSaiu(QWidget *editor);
    bool TeclaEditor(QWidget *editor, int key);
    void AvaliaSexoOuIdade(QWidget *editor);

    // --- controls ------------------------------------------------------------------------------
    QToolButton *btnLeitorRFID;
    QToolButton *SpeedButton1;
    QToolButton *SpeedButton2;
    QToolButton *B_UltimaEtiqueta;
    QToolButton *B_Impressora;
    QToolButton *B_CarregarGRF;
    LampadaLeitor *ComLed1;
    LampadaLeitor *ComLedRFID;
    // The barcode reader (reader 1) and the RFID reader (reader 2), each a serial port with its
    // packet assembler; their object names name their PORT.INI sections.
    LeitorSerial *ComPort;
    LeitorSerial *ComPortRFID;

    QWidget *pnlPrincipal;
    // bands of the main panel, top to bottom
    QWidget *pnlFaixaLote;
    QWidget *pnlFaixaBrinco;
    QWidget *pnlFaixaCracha;
    QWidget *pnlFaixaSexoIdade;
    QWidget *pnlFaixaRacaDesclassificacao;
    QWidget *pnlGeneroCarimbo;
    QWidget *pnlTipificacaoQualidade;
    QWidget *pnlFaixaConfirma;

    QLabel *pnlAtalhoTipificacao, *pnlAtalhoBrinco, *pnlAtalhoLote, *pnlAtalhoCracha, *pnlAtalhoSexo, *pnlAtalhoIdade,
        *pnlAtalhoRaca, *pnlAtalhoDesclassificacao, *pnlAtalhoGenero, *pnlAtalhoCarimbo, *pnlAtalhoQualidade,
        *pnlAtalhoConfirma;

    QFrame *pnlLote;
    QLabel *lblTopoLote, *lblTopoSeqLote, *lblTopoQuantidade, *lblTopoHabilitacao;
    QLabel *lblDescricaoLote, *lblDescricaoQtd, *lblDescricaoDestino;
    QLabel *lblTopoDataAbate;
    QLineEdit *edtDataAbate;
    QLabel *lblTopoSequenciaAbate;
    QLabel *lblDescricaoSeqAbate;
    QFrame *PanelSequenciaAbate;
    TNumEdit *edtSequenciaAbate;

    QFrame *pnlBrinco, *pnlEdtBrinco;
    QLabel *lblTopoBrinco;
    QLineEdit *edtBrinco;
    QLabel *pnlAguardandoBrinco;

    QFrame *pnlCracha, *pnlEdtCracha;
    QLabel *lblTopoCracha;
    QLineEdit *edtCracha;
    QLabel *pnlAvisoPontoCracha;
    QFrame *pnlIdentificadorRFID, *pnlEdtIdentificadorRFID;
    QLabel *Label4;
    QLineEdit *edtIdentificadorRFID;

    QFrame *pnlSexo, *pnlEdtSexo;
    QLabel *lblTopoSexo;
    QLineEdit *edtSexo;
    QPlainTextEdit *mmLegendaSexo;
    QFrame *pnlIdade, *pnlEdtIdade;
    QLabel *lblTopoIdade;
    QLineEdit *edtIdade;
    QLabel *Label2;
    QLabel *lblDescricaoIdadeMeses;
    QPlainTextEdit *mmLegendaIdade;

    QFrame *pnlRaca, *pnlEdtRaca;
    QLabel *lblTopoRaca;
    TListaConsulta *dblkRaca;
    QFrame *pnlDesclassificacao, *pnlEdtDesclassificacao;
    QLabel *lblTopoDesclassificacao;
    TListaVerificacao *dblkDesclassificacao;

    QWidget *pnlContainerGenero, *pnlContainerCarimbo;
    QFrame *pnlGenero, *pnlEdtGenero;
    QLabel *lblTopoGenero;
    TListaConsulta *DBLkGenero;
    QFrame *pnlCarimbo, *pnlEdtCarimbo;
    QLabel *lblTopoCarimbo;
    TListaConsulta *dblkCarimbo;

    QFrame *pnlTipificacao, *pnlEdtTipificacao;
    QLabel *lblTopoTipificacao;
    TListaConsulta *DBLkTipificacao;
    QFrame *pnlQualidade, *pnlEdtQualidade;
    QLabel *lblTopoQualidade;
    TListaConsulta *DBLkQualidade;

    QPushButton *btnConfirma;

    QFrame *pnlMensagem;
    QLabel *lblMensagem;
    QLabel *lblMensagemTecnica;

    QFrame *pnlSequenciaGerada;
    QLabel *lblBandaSequenciaGerada;
    QTableView *gridSequenciaGerada;
    ModeloSequencias *Q_SequenciaGerada;

    QTimer *TimerLimpaMensagem;

    // Window heights of the form definition (frame included) with and without the
    // typification/quality band; the client area is 29 pixels lower.
    static constexpr int AlturaComFaixa = 742;
    static constexpr int AlturaSemFaixa = 664;
    static constexpr int MolduraVertical = 29;

protected:
    // The show handler runs before the window appears, so its failures reach whoever shows it.
    void setVisible(bool visivel) override;
    void closeEvent(QCloseEvent *evento) override;
    // Holds back the window's keys and clicks while a step runs or input waits (see
    // EntradaEmEspera()), and while a reader holds bytes received before them.
    bool eventFilter(QObject *objeto, QEvent *evento) override;

private:
    void montaBarra();
    void montaPainelPrincipal();
    void montaSequenciasGeradas();
    void poeSequenciasGeradas(const QVector<LinhaSequenciaGerada> &linhas);
    // What the sequence grid was read for, and the registrations it shows.
    QDate m_quadroData;
    QVariant m_quadroEmpresa;
    // The registration the last F12 committed, for the grid to add whatever its id.
    QVariant m_registroConfirmado;
    // The lot whose guides RegistroAbate.Gta holds (null: none read), and the company's country
    // code, read once per session.
    QVariant m_loteDaGta;
    std::optional<QVariant> m_codigoPais;
    // The lot whose acronyms SiglaRastreabilidade holds from the schedule (null: read them).
    QVariant m_loteDasSiglas;
    // The next sequence the last SelecionaLoteEscala read with its lot (missing once used).
    QVariant m_sequenciaDaEscala;
    // The field panels and editors, by the function-key code that opens them.
    struct Campo
    {
        qint32 atalho;
        QFrame *painel;
        QFrame *painelEditor;
        QWidget *editor;
    };
    QList<Campo> campos() const;
    void pintaCampo(const Campo &campo, bool vermelho);
    void abreCampo(QFrame *painel, QWidget *editor);
    // "Clear the proposal" of the screen states.
    void limpaProposta(bool brinco, bool meses);
    // Needs the ear tag: false (and the state becomes 113 with its message) when none is read.
    bool exigeBrinco();
    void defineAlturaJanela(bool comFaixa);
    // Runs an event's routine; errors show in the standard error box, a silent abort shows nothing.
    template<typename F>
    void protegido(F &&rotina);
    void mostraErro(const QString &texto);

    // The checks and the registration's transaction of btnConfirmaClick, without its final step.
    void confirmaAnimal();
    // The control belongs to this window (its drop-down lists included).
    bool daEstacao(const QWidget *w) const;
    // A reader has received bytes it has not delivered yet.
    bool leituraPendente() const;

    // The editors' own keys before the editor sees them: letter filters, type-ahead and the
    // ear tag typed by hand (Editores.cpp). True when the key was swallowed.
    class FiltroTeclas;
    void vigiaTeclasEditores();
    bool teclaDigitada(QWidget *editor, QKeyEvent *evento);
    // The incremental search text of a drop-down list, or null.
    QString *pesquisaDaLista(QWidget *lista);
    // The proposal of ProcessaBrinco on the screen.
    void mostraProposta();

    // The editors' focus and keys (Teclado.cpp).
    class FiltroEditores;
    void vigiaEditores();
    bool filtraEditor(QWidget *editor, QEvent *evento);
    // The editor that owns the keyboard gives it back to the form.
    void soltaEditor();

    double FLayout_EXP_GRF = 0;
    QList<QWidget *> m_editores;
    QWidget *m_editorAtivo = nullptr;
    QHash<QWidget *, QRect> m_geometriaProjeto;
    bool m_exibindo = false;
    // Leaving the manual-reason list is settled when the next field is entered: the keys that
    // close it run their state (the confirmation included) with the reasons as they stand.
    bool m_saidaMotivosPendente = false;
    // The ear-tag field reopened while a reading is processed is not entered anew (its text stays).
    bool m_reabrindoBrinco = false;
    // The gender list offered for the animal on screen (read again only when its inputs change).
    ListaGeneros m_listaGeneros;
    bool m_confirmando = false;
    // The station's input in arrival order.
    OrdemEntrada *m_entrada;
    // The held-back event being delivered now: it passes the filter.
    const QEvent *m_eventoLiberado = nullptr;
    // The last key or click the filter decided on, to let it pass on to the parents unchanged.
    const QEvent *m_ultimoEvento = nullptr;
    int m_ultimoTipo = 0;
    quint64 m_ultimoCarimbo = 0;
    // The filters on the editors, removed first when the window goes.
    QObject *m_filtroEditores = nullptr;
    QObject *m_filtroTeclas = nullptr;
};

template<typename F>
void TF_PontoControleRastreabilidade1::protegido(F &&rotina)
{
    // Every event's routine is a step: input arriving meanwhile waits for its end.
    const OrdemEntrada::Passo passo(*m_entrada);
    try {
        rotina();
    } catch (const Abortar &) {
    } catch (const Excecao &e) {
        mostraErro(e.mensagem());
    } catch (const std::exception &e) {
        mostraErro(QString::fromUtf8(e.what()));
    }
}
