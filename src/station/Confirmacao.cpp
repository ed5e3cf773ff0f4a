// Confirmation of the animal and its identification label.
#include "station/TF_PontoControleRastreabilidade1.h"

#include "database/Excecao.h"
#include "database/Global_Library.h"
#include "ecotrace/CorrelacionamentoEstacao.h"
#include "station/Cores.h"
#include "station/RegrasTela.h"
#include "station/TListaVerificacao.h"
#include "station/dados/Classificacao.h"
#include "station/dados/Identificacao.h"
#include "station/dados/Registro.h"

#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>

#include <exception>

namespace {

void pintaCampoRFID(QWidget *w, const QColor &fundo, const QColor &texto)
{
    w->setAutoFillBackground(true);
    QPalette p = w->palette();
    for (auto papel : {QPalette::Window, QPalette::Base, QPalette::Button})
        p.setColor(papel, fundo);
    for (auto papel : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        p.setColor(papel, texto);
    w->setPalette(p);
}

} // namespace

bool TF_PontoControleRastreabilidade1::VerificaRFIDLote()
{
    for (QWidget *w : {static_cast<QWidget *>(edtIdentificadorRFID), static_cast<QWidget *>(pnlEdtIdentificadorRFID)})
        pintaCampoRFID(w, cores::FaceBotao(), cores::Azul);
    if (::VerificaRFIDLote(RegistroAbate, operacaoTela, parametroPeriferico.AtivaLeitor2))
        return true;
    Mensagem(MensagemRFIDJaLido);
    for (QWidget *w : {static_cast<QWidget *>(edtIdentificadorRFID), static_cast<QWidget *>(pnlEdtIdentificadorRFID)})
        pintaCampoRFID(w, cores::Vermelho, Qt::white);
    TimerLimpaMensagem->start();
    AtualizaConfirmacao();
    return false;
}

void TF_PontoControleRastreabilidade1::btnConfirmaClick()
{
    // The grid and the reader's final step follow every path; an error (before the transaction,
    // or from the grid itself) still reaches the framework afterwards.
    std::exception_ptr erro;
    try {
        confirmaAnimal();
    } catch (...) {
        erro = std::current_exception();
    }
    try {
        AtualizaSequenciasGeradas();
    } catch (...) {
        if (!erro)
            erro = std::current_exception();
    }
    if (EhTexto(Parametros.tipo_leitor, QStringLiteral("L"))) {
        operacaoTela.atalhoAcionado = AtalhoF2;
        ExecutaAtalho();
    }
    if (erro)
        std::rethrow_exception(erro);
}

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
        operacaoTela.atalhoAcionado = AtalhoProximoAnimal;
        ExecutaAtalho();
        LimpaRFID();
        Mensagem(QStringLiteral("CONFIRMADO!"), lblMensagem->palette().color(QPalette::WindowText));
        return;
    }
    // The animal stays on screen with the values of the attempt; the next F12 starts over.
    if (resultado.mensagem) {
        Mensagem(resultado.mensagem->texto, resultado.mensagem->cor);
        operacaoTela.atalhoAcionado = resultado.mensagem->campo;
        DestacaAtalho();
    }
    MensagemTecnica(resultado.mensagemTecnica, Qt::white, 11);
}

void TF_PontoControleRastreabilidade1::EnviaCorrelacionamentoEcoTrace()
{
    ::EnviaCorrelacionamentoEcoTrace(ConexaoGlobal(), Parametros.defaultCompany, RegistroAbate.idLoteAbate,
                                     RegistroAbate.idRegistroAbate);
}

void TF_PontoControleRastreabilidade1::ImprimirEtiquetaIdentificacao()
{
    // Completed with the identification label; until then no label point registers an animal
    // without its label, and a reprint says why it printed nothing.
    const Excecao falha(
        QStringLiteral("Impressão da etiqueta de identificação ainda não disponível nesta estação."));
    segundaVia = false;
    ultimaEtiqueta = false;
    PanelSequenciaAbate->hide();
    Mensagem(QStringLiteral("Atenção! Falha na Impressão da Etiqueta! Sequência: ")
                 + TextoValor(RegistroAbate.sequenciaAbate),
             cores::Vermelho);
    MensagemTecnica(QStringLiteral("Mensagem Técnica: ") + falha.mensagem(), Qt::white, 11);
    throw falha;
}
