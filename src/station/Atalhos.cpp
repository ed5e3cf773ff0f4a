// The screen states: what entering each current field does, the panels' colours, the confirm
// button and the message lines.
#include "station/TF_PontoControleRastreabilidade1.h"

#include "database/Variante.h"
#include "forms/AtualizaTela.h"
#include "forms/Caixas.h"
#include "station/Cores.h"
#include "station/RegrasTela.h"
#include "station/TListaConsulta.h"
#include "station/TListaVerificacao.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include <exception>
#include <utility>

namespace {

bool falhou(const TAnomaliaItem &item) { return item.validar && item.desclassificado; }

// Highlights made so far (DestacaAtalho), to tell whether one ran within a state.
unsigned destaquesFeitos = 0;

// Runs at the end of its scope when an error leaves it, unless dispensed.
template<typename F>
class SeFalhar
{
public:
    explicit SeFalhar(F acao) : m_acao(std::move(acao)), m_erros(std::uncaught_exceptions()) {}
    ~SeFalhar()
    {
        if (!m_dispensado && std::uncaught_exceptions() > m_erros)
            m_acao();
    }
    SeFalhar(const SeFalhar &) = delete;
    SeFalhar &operator=(const SeFalhar &) = delete;
    void dispensa() { m_dispensado = true; }

private:
    F m_acao;
    int m_erros;
    bool m_dispensado = false;
};

} // namespace

void TF_PontoControleRastreabilidade1::Mensagem(const QString &texto, const QColor &cor)
{
    // The main line is read from a distance: the largest font that keeps the text on one line.
    QFont f = lblMensagem->font();
    for (int pontos = 22; pontos >= 10; --pontos) {
        f.setPointSize(pontos);
        if (QFontMetrics(f).horizontalAdvance(texto) <= lblMensagem->width() - 8)
            break;
    }
    lblMensagem->setFont(f);
    lblMensagem->setText(texto);
    cores::pintaTexto(lblMensagem, cor);
}

void TF_PontoControleRastreabilidade1::MensagemTecnica(const QString &texto, const QColor &cor, int pontos)
{
    // A long text (a database error) stays inside its panel, wrapped and cut with an ellipsis;
    // the whole text is in the tooltip.
    QFont f = lblMensagemTecnica->font();
    f.setPointSize(pontos);
    const QRect area = lblMensagemTecnica->contentsRect();
    const auto cabe = [&](const QString &t) {
        const QRect ocupado = QFontMetrics(f).boundingRect(area, Qt::AlignCenter | Qt::TextWordWrap, t);
        return ocupado.height() <= area.height() && ocupado.width() <= area.width();
    };
    QString mostrado = texto;
    while (mostrado.size() > 1 && !cabe(mostrado))
        mostrado = mostrado.left(mostrado.size() - 2) + QChar(0x2026);
    lblMensagemTecnica->setFont(f);
    lblMensagemTecnica->setText(mostrado);
    lblMensagemTecnica->setToolTip(mostrado == texto ? QString() : texto);
    cores::pintaTexto(lblMensagemTecnica, cor);
}

void TF_PontoControleRastreabilidade1::LimpaMensagens()
{
    // An empty text rather than clear(), which repaints the panel even when the line is empty.
    lblMensagem->setText(QString());
    lblMensagemTecnica->setText(QString());
    lblMensagemTecnica->setToolTip(QString());
}

void TF_PontoControleRastreabilidade1::abreCampo(QFrame *painel, QWidget *editor)
{
    painel->setEnabled(true);
    editor->setEnabled(true);
    editor->setFocus(Qt::OtherFocusReason);
}

bool TF_PontoControleRastreabilidade1::exigeBrinco()
{
    if (operacaoTela.leuBrinco)
        return true;
    operacaoTela.atalhoAcionado = AtalhoF2;
    Mensagem(QStringLiteral("É necessário LER O BRINCO antes !"));
    return false;
}

void TF_PontoControleRastreabilidade1::limpaProposta(bool brinco, bool meses)
{
    if (!LimpaPropostaTela(vDIAOld, SiglaRastreabilidade))
        return;
    if (brinco)
        edtBrinco->setText(QStringLiteral("?"));
    edtCracha->setText(QStringLiteral("?"));
    edtIdentificadorRFID->setText(QStringLiteral("?"));
    edtSexo->clear();
    edtIdade->clear();
    if (meses)
        lblDescricaoIdadeMeses->setText(QString());
    dblkRaca->LimpaSelecao();
    // Typification and quality stay in the record for the next animal: the lists show them.
    DBLkTipificacao->Mostra(RegistroAbate.Tipificacao.idTipificacao);
    DBLkQualidade->Mostra(RegistroAbate.Qualidade.idQualidade);
    DesmarcaMotivos();
}

void TF_PontoControleRastreabilidade1::ExecutaAtalho()
{
    FechaListas();
    ResetaPaineis();
    // The reset left yellow the panels the highlight keeps (ResetaPaineis); a state that ends
    // without any highlight, skipped or failed, turns them silver as the reset would have.
    const unsigned destaquesAntes = destaquesFeitos;
    const auto prata = [this, destaquesAntes] {
        if (destaquesFeitos != destaquesAntes)
            return;
        for (qint32 codigo : DestacaAtalhos(operacaoTela, RegistroAbate, Parametros, btnConfirma->isEnabled(),
                                            parametroPeriferico.AtivaLeitor2)
                                 .prata)
            cores::pintaFundo(PainelAtalho(codigo), cores::Prata);
    };
    SeFalhar semDestaque(prata);

    bool faixaOculta = false;
    switch (operacaoTela.atalhoAcionado) {
    case AtalhoLote:
        operacaoTela.leuCracha = false;
        LimpaAnimal();
        LimpaRFID();
        operacaoTela.atalhoAcionado = AtalhoF3;
        operacaoTela.selecionouLoteAbate = false;
        lblDescricaoLote->setText(QStringLiteral("?"));
        lblDescricaoQtd->setText(QStringLiteral("?"));
        lblDescricaoDestino->setText(QStringLiteral("?"));
        limpaProposta(true, true);
        break;

    case AtalhoProximoAnimal:
        operacaoTela.leuCracha = false;
        LimpaMensagens();
        LimpaAnimal();
        edtBrinco->setText(QStringLiteral("?"));
        pnlAguardandoBrinco->show();
        limpaProposta(false, true);
        if (EhUm(Parametros.utilizaSeqLoteAutomatica))
            SelecionaLoteEscala();
        else
            AtualizaLote();
        ExibeValoresLote();
        CalculaSequenciaAbate(EhUm(Parametros.utilizaSeqLoteAutomatica));
        if (LoteEncerrado(RegistroAbate))
            Mensagem(QStringLiteral("LOTE ENCERRADO!"), cores::Vermelho);
        else if (operacaoTela.selecionouLoteAbate)
            Mensagem(QStringLiteral("Aguardando Leitura do BRINCO!"));
        operacaoTela.leuCracha = false;
        operacaoTela.atalhoAcionado = AtalhoF2;
        break;

    case AtalhoF1:
        if (!pnlTipificacaoQualidade->isVisibleTo(this)) {
            faixaOculta = true;
            break;
        }
        if (!exigeBrinco())
            break;
        DBLkTipificacao->Recarrega(Q_Tipificacao());
        lblMensagemTecnica->setText(QString());
        abreCampo(pnlTipificacao, DBLkTipificacao);
        ConfirmaTipificacao();
        break;

    case AtalhoF2:
        if (operacaoTela.selecionouLoteAbate) {
            pnlAguardandoBrinco->hide();
            abreCampo(pnlBrinco, edtBrinco);
            edtBrinco->selectAll();
        } else {
            operacaoTela.atalhoAcionado = AtalhoF3;
            Mensagem(QStringLiteral("Selecione o Lote para informar o Brinco!"));
        }
        break;

    case AtalhoF3:
        LimpaMensagens();
        if (EhUm(Parametros.utilizaSeqLoteAutomatica)) {
            SelecionaLoteEscala();
            Mensagem(QStringLiteral("Está parametrizado para seguir a sequência da ESCALA DE ABATE."));
        } else {
            SelecionaLote();
        }
        if (operacaoTela.selecionouLoteAbate && !EhTexto(Parametros.tipo_leitor, QStringLiteral("L"))) {
            operacaoTela.atalhoAcionado = AtalhoF2;
            pnlAguardandoBrinco->show();
            CalculaSequenciaAbate();
            edtBrinco->setText(QStringLiteral("?"));
            limpaProposta(false, false);
        }
        ExibeValoresLote();
        if (!variante::nulo(RegistroAbate.idLoteAbate))
            CarregaCarimbos(RegistroAbate.idLoteAbate.toDouble());
        RegistroAbate.id_recebimento_gado = QVariant();
        break;

    case AtalhoF4: {
        const bool porCracha = EhTexto(Parametros.metodoIdentificaAnimalAbate, QStringLiteral("C"));
        if (!EhUm(Parametros.pontoLeituraCracha)) {
            if (porCracha) {
                Caixas::atual().aviso(QStringLiteral("O Crachá será lido no 2º Ponto de Controle!"), 15, false);
                if (operacaoTela.leuBrinco) {
                    operacaoTela.atalhoAcionado = AtalhoF5;
                } else {
                    Mensagem(QStringLiteral("É necessário LER O BRINCO antes!"));
                    operacaoTela.atalhoAcionado = AtalhoF2;
                }
            } else {
                Mensagem(QStringLiteral("A Etiqueta será impressa no 2º PONTO!"));
            }
        } else if (porCracha) {
            if (operacaoTela.leuBrinco) {
                abreCampo(pnlCracha, edtCracha);
                edtCracha->selectAll();
            } else {
                Mensagem(QStringLiteral("É necessário LER O BRINCO antes!"));
                operacaoTela.atalhoAcionado = AtalhoF2;
            }
        } else if (EhTexto(Parametros.metodoIdentificaAnimalAbate, QStringLiteral("E"))) {
            Mensagem(QStringLiteral("A Etiqueta será impressa ao CONFIRMAR com F12!"));
        }
        break;
    }

    case AtalhoF5:
        if (operacaoTela.leuBrinco) {
            abreCampo(pnlSexo, edtSexo);
            RegistroAbate.sexo.value = EhTexto(RegistroAbate.sexo.value, QStringLiteral("F")) ? QStringLiteral("M")
                                                                                             : QStringLiteral("F");
            edtSexo->setText(RegistroAbate.sexo.value.toString());
            ValidaSexo();
        } else {
            Mensagem(QStringLiteral("É necessário LER O BRINCO antes !"));
        }
        break;

    case AtalhoF6:
        if (!exigeBrinco())
            break;
        abreCampo(pnlIdade, edtIdade);
        edtIdade->selectAll();
        ValidaIdade();
        break;

    case AtalhoF7:
        if (!exigeBrinco())
            break;
        abreCampo(pnlRaca, dblkRaca);
        ValidaRaca();
        break;

    case AtalhoF8:
        if (!exigeBrinco())
            break;
        abreCampo(pnlDesclassificacao, dblkDesclassificacao);
        dblkDesclassificacao->AlternaLista();
        if (RegistroAbate.anomalias.desclassificadoCanaleta)
            dblkDesclassificacao->SetTexto(TextoValor(Parametros.motivoDesclassificacaoCanaleta));
        else
            DesmarcaMotivos();
        MarcaDesclassificacaoManual();
        break;

    case AtalhoF9:
        if (!pnlGenero->isVisibleTo(this)) {
            faixaOculta = true;
            break;
        }
        if (edtIdade->text().trimmed().isEmpty()) {
            operacaoTela.atalhoAcionado = AtalhoF6;
            MensagemTecnica(QStringLiteral("É necessário informar a Idade antes !"), Qt::white, 15);
        } else if (!ExisteCodigoIdade(edtIdade->text().trimmed())) {
            operacaoTela.atalhoAcionado = AtalhoF6;
            MensagemTecnica(QStringLiteral("IDADE informada não cadastrada!!"), Qt::white, 15);
        } else if (exigeBrinco()) {
            CarregaGeneros();
            lblMensagemTecnica->setText(QString());
            abreCampo(pnlGenero, DBLkGenero);
            AtualizaGenero();
        }
        break;

    case AtalhoF10:
        if (!pnlCarimbo->isVisibleTo(this)) {
            faixaOculta = true;
            break;
        }
        if (!exigeBrinco())
            break;
        abreCampo(pnlCarimbo, dblkCarimbo);
        if (dblkCarimbo->count() == 1) {
            dblkCarimbo->setCurrentIndex(0);
            AtualizaCarimbo();
            SetKeyPreview(true);
        }
        dblkCarimbo->setFocus(Qt::OtherFocusReason);
        AtualizaCarimbo();
        break;

    case AtalhoF11:
        if (!pnlTipificacaoQualidade->isVisibleTo(this)) {
            faixaOculta = true;
            break;
        }
        if (!exigeBrinco())
            break;
        DBLkQualidade->Recarrega(Q_Qualidade());
        lblMensagemTecnica->setText(QString());
        abreCampo(pnlQualidade, DBLkQualidade);
        ConfirmaQualidade();
        break;

    default: // F12, Enter inside a field (-1) and anything else: no field to open
        break;
    }

    if (faixaOculta) {
        prata();
        return;
    }
    PintaDesclassificacoes();
    AtualizaConfirmacao();
    semDestaque.dispensa();
    if (operacaoTela.atalhoAcionado == AtalhoF12)
        btnConfirmaClick(); // also while the button is disabled: the confirmation checks for itself
    // The new state shows at once; input waits for the end of the step (OrdemEntrada).
    AtualizaTela();
}

void TF_PontoControleRastreabilidade1::ResetaPaineis()
{
    // A field about to be disabled gives the keyboard back to the form, as a disabled control
    // keeps no focus (otherwise Qt would pass the focus on to the next enabled field), and a
    // disabled list keeps no drop-down open.
    FechaListas();
    if (QWidget *foco = focusWidget(); foco && pnlPrincipal->isAncestorOf(foco))
        setFocus(Qt::OtherFocusReason);
    soltaEditor();

    // DestacaAtalho ends every step that resets the panels and settles its own panels: one it
    // will highlight again keeps its yellow, so that no repaint inside the step shows it silver.
    const QList<qint32> ficam = AtalhosQueFicamAmarelos(
        DestacaAtalhos(operacaoTela, RegistroAbate, Parametros, btnConfirma->isEnabled(), parametroPeriferico.AtivaLeitor2));
    for (qint32 codigo = AtalhoF1; codigo <= AtalhoF12; ++codigo)
        if (!ficam.contains(codigo))
            cores::pintaFundo(PainelAtalho(codigo), cores::Prata);
    // Each panel disabled once, the badge's straight to its own state: a panel disabled and
    // enabled again repaints with all its controls.
    const bool crachaAqui = EhUm(Parametros.pontoLeituraCracha);
    for (const Campo &campo : campos()) {
        pintaCampo(campo, false);
        campo.painel->setEnabled(campo.painel == pnlCracha && crachaAqui);
    }
    pnlAguardandoBrinco->hide();
    // The main line keeps its colour: a refusal shown by the reading that ends here stays red.

    pnlAvisoPontoCracha->setVisible(variante::iguais(Parametros.pontoLeituraCracha, 2));
    defineAlturaJanela(EhUm(Parametros.NaoAlteraClassifPontoAnt));
}

void TF_PontoControleRastreabilidade1::PintaDesclassificacoes()
{
    const TAnomalia &a = RegistroAbate.anomalias;
    for (const Campo &campo : campos()) {
        bool vermelho = false;
        switch (campo.atalho) {
        case AtalhoF2: vermelho = falhou(a.DIA); break;
        case AtalhoF5: vermelho = falhou(a.sexo) || falhou(a.sexoRecebimento); break;
        case AtalhoF6: vermelho = falhou(a.idade) || falhou(a.cronologia); break;
        case AtalhoF7: vermelho = falhou(a.raca); break;
        case AtalhoF8: vermelho = a.desclassificadoCanaleta; break;
        default: continue;
        }
        pintaCampo(campo, vermelho);
    }
    AtualizaTela();
}

void TF_PontoControleRastreabilidade1::AtualizaConfirmacao()
{
    btnConfirma->setEnabled(PodeConfirmar(operacaoTela, RegistroAbate, Parametros));
    DestacaAtalho();
}

void TF_PontoControleRastreabilidade1::DestacaAtalho()
{
    const DestaqueAtalhos destaque = DestacaAtalhos(operacaoTela, RegistroAbate, Parametros, btnConfirma->isEnabled(),
                                                    parametroPeriferico.AtivaLeitor2);
    ++destaquesFeitos;
    // A panel that ends yellow is not made silver first: each change of colour repaints it.
    for (qint32 codigo : destaque.prata)
        if (!destaque.amarelo.contains(codigo))
            cores::pintaFundo(PainelAtalho(codigo), cores::Prata);
    for (qint32 codigo : destaque.amarelo)
        cores::pintaFundo(PainelAtalho(codigo), cores::Amarelo);
}

void TF_PontoControleRastreabilidade1::LimpaRFID()
{
    RegistroAbate.tagRFID = QVariant();
    edtIdentificadorRFID->setText(QStringLiteral("?"));
    operacaoTela.erroLeituraRFID = false;
}

void TF_PontoControleRastreabilidade1::TimerLimpaMensagemTimer()
{
    LimpaMensagens();
    operacaoTela.erroLeituraRFID = false;
    TimerLimpaMensagem->stop();
    edtIdentificadorRFID->clear();
    cores::pinta(edtIdentificadorRFID, cores::FaceBotao(), cores::Azul);
    cores::pinta(pnlEdtIdentificadorRFID, cores::FaceBotao(), cores::Azul);
    AtualizaConfirmacao();
}
