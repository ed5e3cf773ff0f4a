// Confirmation of the animal and its identification label.
#include "station/TF_PontoControleRastreabilidade1.h"

#include "database/Excecao.h"
#include "database/Global_Library.h"
#include "ecotrace/CorrelacionamentoEstacao.h"
#include "forms/AtualizaTela.h"
#include "labels/EtiquetaIdentificacao.h"
#include "labels/TF_Impressora.h"
#include "station/Cores.h"
#include "station/RegrasTela.h"
#include "station/TListaVerificacao.h"
#include "forms/TNumEdit.h"
#include "station/dados/Classificacao.h"
#include "station/dados/Identificacao.h"
#include "station/dados/Registro.h"

#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QTimer>

#include <exception>
#include <memory>
#include <utility>

bool TF_PontoControleRastreabilidade1::VerificaRFIDLote()
{
    for (QWidget *w : {static_cast<QWidget *>(edtIdentificadorRFID), static_cast<QWidget *>(pnlEdtIdentificadorRFID)})
        cores::pinta(w, cores::FaceBotao(), cores::Azul);
    if (::VerificaRFIDLote(RegistroAbate, operacaoTela, parametroPeriferico.AtivaLeitor2))
        return true;
    Mensagem(MensagemRFIDJaLido);
    for (QWidget *w : {static_cast<QWidget *>(edtIdentificadorRFID), static_cast<QWidget *>(pnlEdtIdentificadorRFID)})
        cores::pinta(w, cores::Vermelho, Qt::white);
    TimerLimpaMensagem->start();
    AtualizaConfirmacao();
    return false;
}

void TF_PontoControleRastreabilidade1::btnConfirmaClick()
{
    // Input that comes while a confirmation runs waits (OrdemEntrada, eventFilter), so a call
    // from inside one can only be a step of it: a second confirmation never starts there.
    if (m_confirmando)
        return;
    const OrdemEntrada::Passo passo(*m_entrada);
    std::exception_ptr erro;
    {
        struct Fim
        {
            bool &confirmando;
            ~Fim() { confirmando = false; }
        } fim{m_confirmando};
        m_confirmando = true;
        try {
            confirmaAnimal();
        } catch (...) {
            erro = std::current_exception();
        }
        // The reader's final step follows every path.
        if (EhTexto(Parametros.tipo_leitor, QStringLiteral("L"))) {
            operacaoTela.atalhoAcionado = AtalhoF2;
            try {
                ExecutaAtalho();
            } catch (...) {
                if (!erro)
                    erro = std::current_exception();
            }
        }
    }
    // An error before the transaction, or from the grid, reaches the framework afterwards.
    if (erro)
        std::rethrow_exception(erro);
}

namespace {

// The operator's input that the station takes in its turn.
bool entradaDoOperador(QEvent::Type tipo)
{
    return tipo == QEvent::KeyPress || tipo == QEvent::KeyRelease || tipo == QEvent::MouseButtonPress
           || tipo == QEvent::MouseButtonRelease || tipo == QEvent::MouseButtonDblClick;
}

} // namespace

bool TF_PontoControleRastreabilidade1::daEstacao(const QWidget *w) const
{
    const QWidget *janela = w->window();
    if (janela == this)
        return true;
    if (janela->windowType() != Qt::Popup)
        return false;
    for (const QWidget *pai = janela->parentWidget(); pai; pai = pai->parentWidget())
        if (pai == this)
            return true;
    return false;
}

bool TF_PontoControleRastreabilidade1::leituraPendente() const
{
    return ComPort->recebidoPorEntregar() || ComPortRFID->recebidoPorEntregar();
}

bool TF_PontoControleRastreabilidade1::eventFilter(QObject *objeto, QEvent *evento)
{
    const QEvent::Type tipo = evento->type();
    if (evento != m_eventoLiberado && entradaDoOperador(tipo) && objeto->isWidgetType()
        && daEstacao(static_cast<QWidget *>(objeto))) {
        const quint64 carimbo = static_cast<const QInputEvent *>(evento)->timestamp();
        // The same event handed on to a parent was already let through.
        const bool repasse = evento == m_ultimoEvento && int(tipo) == m_ultimoTipo && carimbo == m_ultimoCarimbo;
        if (!repasse) {
            m_ultimoEvento = evento;
            m_ultimoTipo = int(tipo);
            m_ultimoCarimbo = carimbo;
            // A reader's bytes received before this key or click are its frames' turn first.
            const bool aposLeitores = leituraPendente();
            if (aposLeitores || m_entrada->ocupada()) {
                const std::shared_ptr<QEvent> copia(evento->clone());
                const QPointer<QWidget> destino(static_cast<QWidget *>(objeto));
                const bool tecla = tipo == QEvent::KeyPress || tipo == QEvent::KeyRelease;
                m_entrada->retem(
                    [this, copia, destino, tecla] {
                        // A key goes where the keyboard is now, as if typed after what came
                        // before it; a click stays on the control it was aimed at.
                        QWidget *receptor = destino.data();
                        if (tecla) {
                            receptor = QApplication::focusWidget();
                            if (!receptor || !daEstacao(receptor))
                                receptor = this;
                        }
                        if (!receptor)
                            return;
                        const QEvent *anterior = std::exchange(m_eventoLiberado, copia.get());
                        QCoreApplication::sendEvent(receptor, copia.get());
                        m_eventoLiberado = anterior;
                    },
                    aposLeitores);
                return true;
            }
        }
    }
    return TCF_Single_Form7::eventFilter(objeto, evento);
}

namespace {

// What the insert takes from the screen and the records, to tell whether the animal changed
// between the checks and the insert.
QVariantList animalNaTela(const TF_PontoControleRastreabilidade1 &e)
{
    const TRegistroAbate &r = e.RegistroAbate;
    return {e.edtBrinco->text(),      e.operacaoTela.leuBrinco,      r.idLoteAbate,
            r.DIA.idDIA,              r.tagRFID,                     r.numeroCracha,
            r.sexo.value,             r.idade.idFaixa,               r.raca.idRaca,
            r.especie.idEspecieGado,  r.id_recebimento_gado,         r.Tipificacao.idTipificacao,
            r.Qualidade.idQualidade};
}

} // namespace

void TF_PontoControleRastreabilidade1::confirmaAnimal()
{
    vDIAOld = PreparaConfirmacao(RegistroAbate, edtBrinco->text());

    if (!VerificaRFIDLote())
        return;
    RespostasConfirmacao respostas;
    respostas.existeCodigoIdade = [this](const QString &codigo) { return ExisteCodigoIdade(codigo); };
    respostas.existeClassificacaoPesagem = &::ExisteClassificacaoPesagem;
    respostas.sexoDoGeneroConfere = &::SexoDoGeneroConfere;
    respostas.textoBrinco = edtBrinco->text();
    respostas.textoIdade = edtIdade->text();
    if (const std::optional<MensagemConfirmacao> recusa =
            VerificaConfirmacao(RegistroAbate, operacaoTela, Parametros, respostas)) {
        if (!recusa->texto.isEmpty())
            Mensagem(recusa->texto, recusa->cor);
        operacaoTela.atalhoAcionado = recusa->campo;
        DestacaAtalho();
        return;
    }

    if (ModoAutomatico(Parametros))
        ValidaIdade();
    else
        BuscaFaixaIdade();

    GanchosConfirmacao ganchos;
    const QVariantList validado = animalNaTela(*this);
    ganchos.confereAnimal = [this, validado] {
        if (animalNaTela(*this) != validado)
            throw Excecao(QStringLiteral("O animal na tela mudou durante a confirmação; confira e confirme de novo."));
    };
    ganchos.calculaSequenciaAbate = [this] { CalculaSequenciaAbate(); };
    ganchos.enviaCorrelacionamento = [this] {
        if (!Q_TestaMetodo.ativa())
            Q_TestaMetodo.abre();
        if (Q_TestaMetodo.temIntegracao())
            EnviaCorrelacionamentoEcoTrace();
    };
    // The label is printed where the carcass is identified: at a label point ("E" read here);
    // elsewhere the second point prints it, as F4 tells the operator.
    if (EhUm(Parametros.pontoLeituraCracha))
        ganchos.imprimeEtiqueta = [this] { ImprimirEtiquetaIdentificacao(); };

    const ResultadoConfirmacao resultado =
        RegistraAbate(ConexaoGlobal(), RegistroAbate, Parametros, operacaoTela, SiglaRastreabilidade, DataAbate(),
                      dblkDesclassificacao->Marcados(), ganchos);

    if (resultado.confirmado) {
        m_registroConfirmado = RegistroAbate.idRegistroAbate;
        // What was registered, for the operator to check the carcass against (the next-animal
        // step clears the record).
        const QString registrado = QStringLiteral("Registrado: Sequência %1 - Resultado %2")
                                       .arg(TextoValor(RegistroAbate.sequenciaAbate),
                                            TextoValor(RegistroAbate.resultadoClassificacao));
        // The registration is committed: a failure of the next-animal step does not undo it,
        // so it is told on the technical line and "CONFIRMADO!" still shows.
        QString falhaProximo;
        try {
            operacaoTela.atalhoAcionado = AtalhoProximoAnimal;
            // painted with "CONFIRMADO!" below, at the end of this step
            const AtualizacaoAdiada adiada;
            ExecutaAtalho();
            LimpaRFID();
        } catch (const Abortar &) {
        } catch (const Excecao &e) {
            falhaProximo = e.mensagem();
        } catch (const std::exception &e) {
            falhaProximo = QString::fromUtf8(e.what());
        }
        if (LoteEncerrado(RegistroAbate))
            Mensagem(QStringLiteral("CONFIRMADO! LOTE ENCERRADO!"), cores::Vermelho);
        else
            Mensagem(QStringLiteral("CONFIRMADO!"));
        if (falhaProximo.isEmpty())
            MensagemTecnica(registrado);
        else
            MensagemTecnica(QStringLiteral("Mensagem Técnica: ") + falhaProximo);
    } else {
        // The animal stays on screen with the values of the attempt; the next F12 starts over.
        if (resultado.mensagem) {
            Mensagem(resultado.mensagem->texto, resultado.mensagem->cor);
            operacaoTela.atalhoAcionado = resultado.mensagem->campo;
            DestacaAtalho();
        }
        MensagemTecnica(resultado.mensagemTecnica, Qt::white, 11);
    }
    // Only an attempt changes the day's sequences: the rows the grid lacks are read.
    AcrescentaSequenciasGeradas();
}

void TF_PontoControleRastreabilidade1::EnviaCorrelacionamentoEcoTrace()
{
    ::EnviaCorrelacionamentoEcoTrace(ConexaoGlobal(), Parametros.defaultCompany, RegistroAbate.idLoteAbate,
                                     RegistroAbate.idRegistroAbate);
}

void TF_PontoControleRastreabilidade1::ImprimirEtiquetaIdentificacao()
{
    const bool daConfirmacao = !segundaVia && !ultimaEtiqueta;
    DadosEtiquetaIdentificacao dados;
    dados.defaultCompany = Parametros.defaultCompany;
    dados.idLayout = Parametros.idLayoutEtqIdentificaAbate;
    dados.layoutAtivo = Parametros.layout_etiqueta_ativo;
    dados.novoLayout = Parametros.novo_layout;
    dados.porta = Parametros.portaImpressora;
    dados.idRegistroAbate = RegistroAbate.idRegistroAbate;
    dados.idLoteAbate = RegistroAbate.idLoteAbate;
    dados.numeroCracha = RegistroAbate.numeroCracha;
    dados.dataAbate = DataAbate();
    dados.sequenciaDigitada = edtSequenciaAbate->Value();
    dados.segundaVia = segundaVia;
    dados.ultimaEtiqueta = ultimaEtiqueta;
    // A reprint is one request: its modes end on every way out, or the next confirmation would
    // print that reprint instead of its own label.
    auto encerraModos = [this] {
        if (segundaVia) {
            edtSequenciaAbate->clear();
            PanelSequenciaAbate->hide();
        }
        segundaVia = false;
        ultimaEtiqueta = false;
    };
    try {
        ImprimeEtiquetaIdentificacao(dados);
        encerraModos();
    } catch (const std::exception &e) {
        encerraModos();
        Mensagem(QStringLiteral("Atenção! Falha na Impressão da Etiqueta! Sequência: ")
                     + TextoValor(RegistroAbate.sequenciaAbate),
                 cores::Vermelho);
        const auto *excecao = dynamic_cast<const Excecao *>(&e);
        MensagemTecnica(QStringLiteral("Mensagem Técnica: ")
                            + (excecao ? excecao->mensagem() : QString::fromUtf8(e.what())),
                        Qt::white, 11);
        if (daConfirmacao)
            ExcluiRegistroAbate(RegistroAbate.idRegistroAbate);
        throw;
    }
}

void TF_PontoControleRastreabilidade1::SpeedButton2Click()
{
    if (!EhTexto(Parametros.metodoIdentificaAnimalAbate, QStringLiteral("E")))
        return;
    segundaVia = true;
    PanelSequenciaAbate->show();
    QPalette p = edtSequenciaAbate->palette();
    p.setColor(QPalette::Text, cores::Azul);
    edtSequenciaAbate->setPalette(p);
    edtSequenciaAbate->setFocus();
}

void TF_PontoControleRastreabilidade1::B_UltimaEtiquetaClick()
{
    if (!EhTexto(Parametros.metodoIdentificaAnimalAbate, QStringLiteral("E")))
        return;
    ultimaEtiqueta = true;
    ImprimirEtiquetaIdentificacao();
}

void TF_PontoControleRastreabilidade1::B_ImpressoraClick()
{
    EscolhePortaImpressora(Parametros.portaImpressora, this);
}
