// The station's side of slaughter lots and the slaughter sequence: choosing the lot (dialog or
// schedule), reloading it, its acronyms and guides, the next sequence, the new-animal reset and
// the grid of the day's sequences.
#include "station/TF_PontoControleRastreabilidade1.h"

#include "station/ModeloSequencias.h"

#include "database/Utilitarios.h"
#include "database/Variante.h"
#include "station/ComandoLeitura.h"
#include "station/Lotes.h"
#include "station/RegrasTela.h"
#include "station/TF_PontoControlePesquisaLote.h"
#include "station/TListaConsulta.h"
#include "station/TListaVerificacao.h"

#include <QLabel>
#include <QLineEdit>

#include <memory>
#include <utility>

namespace {

// A lot is chosen when its id is present and not empty as text (the lot 0 of an empty list too).
bool loteEscolhido(const QVariant &idLoteAbate)
{
    return !variante::nulo(idLoteAbate) && !idLoteAbate.toString().isEmpty();
}

} // namespace

void TF_PontoControleRastreabilidade1::ExibeValoresLote()
{
    lblDescricaoLote->setText(TextoValor(RegistroAbate.sequenciaLote));
    lblDescricaoQtd->setText(TextoValor(RegistroAbate.quantidadeCbAbatidaLote) + QStringLiteral(" - ")
                             + TextoValor(RegistroAbate.quantidadeCbLote));
    lblDescricaoDestino->setText(TextoValor(RegistroAbate.destino.siglaDestinoRebaixada));
}

void TF_PontoControleRastreabilidade1::SelecionaLote()
{
    LimpaAnimal();
    LimpaRFID();

    // Whatever happens in the dialog, the lot chosen (or kept) is made current with its guides,
    // rules, genders and grid.
    const auto conclui = [this] {
        operacaoTela.selecionouLoteAbate = loteEscolhido(RegistroAbate.idLoteAbate);
        if (EhTexto(Parametros.tipo_leitor, QStringLiteral("L"))) {
            operacaoTela.atalhoAcionado = AtalhoF2;
            ExecutaAtalho();
        }
        CarregaGta();
        CarregaRegrasDesclassificacao();
        CarregaGeneros();
        AtualizaSequenciasGeradas();
    };

    try {
        const auto dialogo = std::make_unique<TF_PontoControlePesquisaLote>(this);
        const auto escolha = dialogo->EscolheLote(PesquisaLotes(Parametros.defaultCompany, DataAbate()));
        if (escolha) {
            // An explicit choice reads the destination's rules again, even for the same lot.
            EsqueceRegrasDestino(RegistroAbate.destino);
            CopiaLinhaLote(escolha->lote, RegistroAbate);
            if (variante::nulo(RegistroAbate.idLoteAbate))
                RegistroAbate.idLoteAbate = 0;
            CarregaSiglasRastreabilidade(RegistroAbate.idLoteAbate.toDouble());
        }
    } catch (...) {
        conclui();
        throw;
    }
    conclui();
}

void TF_PontoControleRastreabilidade1::SelecionaLoteEscala()
{
    LimpaAnimal();
    LimpaRFID();
    const auto linha = LoteDaEscala(Parametros.defaultCompany, DataAbate(), EmpresaDaNumeracao(Parametros));
    CopiaLinhaLote(linha, RegistroAbate);
    m_sequenciaDaEscala = linha ? linha->SEQUENCIA_LIDA : QVariant();
    // Run for every animal: the acronyms, the lot destination's, are read again only for another lot.
    if (linha && !variante::iguais(m_loteDasSiglas, RegistroAbate.idLoteAbate)) {
        CarregaSiglasRastreabilidade(RegistroAbate.idLoteAbate.toDouble());
        m_loteDasSiglas = RegistroAbate.idLoteAbate;
    }
    operacaoTela.selecionouLoteAbate = loteEscolhido(RegistroAbate.idLoteAbate);
    if (!variante::nulo(RegistroAbate.idLoteAbate)) {
        // Run for every animal: the guides are read again only for another lot.
        if (!variante::iguais(m_loteDaGta, RegistroAbate.idLoteAbate))
            CarregaGta();
        CarregaGeneros();
        CarregaRegrasDesclassificacao();
    }
}

void TF_PontoControleRastreabilidade1::AtualizaLote()
{
    if (operacaoTela.selecionouLoteAbate) {
        CopiaLinhaLote(LoteAbate(RegistroAbate.idLoteAbate), RegistroAbate);
        CarregaGeneros();
        ExibeValoresLote();
    }
    // The guides are the lot's: read again only for another lot.
    if (variante::nulo(m_loteDaGta) || !variante::iguais(m_loteDaGta, RegistroAbate.idLoteAbate))
        CarregaGta();
    CarregaRegrasDesclassificacao();
}

void TF_PontoControleRastreabilidade1::CarregaSiglasRastreabilidade(double idLoteAbate)
{
    m_loteDasSiglas = QVariant();
    SiglaRastreabilidade = ::CarregaSiglasRastreabilidade(idLoteAbate, SiglaRastreabilidade);
}

void TF_PontoControleRastreabilidade1::CarregaGta()
{
    m_loteDaGta = QVariant();
    RegistroAbate.Gta = ::CarregaGta(RegistroAbate.idLoteAbate);
    m_loteDaGta = RegistroAbate.idLoteAbate;
}

void TF_PontoControleRastreabilidade1::CalculaSequenciaAbate(bool daEscala)
{
    // The schedule's lot query has just counted the day's numbering: its next sequence is the
    // one Q_SeqGlobal would give. The confirmation always counts afresh.
    const QVariant contada = daEscala && !NumeracaoPorLote(Parametros) ? m_sequenciaDaEscala : QVariant();
    m_sequenciaDaEscala = QVariant();
    RegistroAbate.sequenciaAbate = !variante::nulo(contada)
                                       ? contada
                                       : ProximaSequenciaAbate(Parametros, DataAbate(), RegistroAbate.idLoteAbate);
    // In Paraguay (country 5860 of the Central Bank's table) the sequence is the ear tag.
    if (!m_codigoPais)
        m_codigoPais = BuscaConfiguracao(QStringLiteral("codigo_pais_empresa"));
    if (variante::iguais(*m_codigoPais, 5860))
        RegistroAbate.numeroBrinco = TextoNumero(RegistroAbate.sequenciaAbate.toDouble());
    lblDescricaoSeqAbate->setText(TextoValor(RegistroAbate.sequenciaAbate));
}

void TF_PontoControleRastreabilidade1::LimpaAnimal()
{
    const bool limpaProposta = LimpaPropostaAnimal(vDIAOld, SiglaRastreabilidade, Parametros);
    LimpaAnimalRegistro(RegistroAbate, operacaoTela, limpaProposta);
    if (limpaProposta) {
        dblkRaca->LimpaSelecao();
        // Gender, stamp, typification and quality stay in the record for the next animal (the
        // confirmation registers them): the lists show them rather than hide them.
        DBLkGenero->Mostra(RegistroAbate.especie.idEspecieGado);
        dblkCarimbo->Mostra(RegistroAbate.id_recebimento_gado);
        DBLkTipificacao->Mostra(RegistroAbate.Tipificacao.idTipificacao);
        DBLkQualidade->Mostra(RegistroAbate.Qualidade.idQualidade);
        edtCracha->setText(QStringLiteral("?"));
        edtSexo->clear();
        edtIdade->clear();
        lblDescricaoIdadeMeses->setText(QString());
    }
    dblkDesclassificacao->Limpa();
    DesmarcaMotivos();
}

void TF_PontoControleRastreabilidade1::ExibeQuadroSequencias()
{
    const int semQuadro = width() - (pnlSequenciaGerada->isHidden() ? 0 : pnlSequenciaGerada->width());
    if (EhUm(Parametros.exibi_quadro_sequencia_gerada)) {
        pnlSequenciaGerada->show();
        setFixedWidth(semQuadro + pnlSequenciaGerada->width());
        AtualizaSequenciasGeradas();
    } else {
        pnlSequenciaGerada->hide();
        setFixedWidth(semQuadro);
    }
}

void TF_PontoControleRastreabilidade1::AtualizaSequenciasGeradas()
{
    if (pnlSequenciaGerada->isHidden())
        return;
    const QDate data = DataAbate();
    const QVector<LinhaSequenciaGerada> linhas = SequenciasGeradas(Parametros.defaultCompany, data);
    Q_SequenciaGerada->limpa();
    m_quadroData = data;
    m_quadroEmpresa = Parametros.defaultCompany;
    poeSequenciasGeradas(linhas);
}

void TF_PontoControleRastreabilidade1::AcrescentaSequenciasGeradas()
{
    if (pnlSequenciaGerada->isHidden())
        return;
    if (m_quadroData != DataAbate() || !variante::iguais(m_quadroEmpresa, Parametros.defaultCompany)) {
        AtualizaSequenciasGeradas();
        return;
    }
    // Our own registration whatever its id, and those above the newest shown, from a few ids
    // back: another workstation's registration that drew its id earlier may commit after ours.
    constexpr qlonglong kMargem = 20;
    const QVariant proprio = std::exchange(m_registroConfirmado, QVariant());
    poeSequenciasGeradas(SequenciasGeradas(Parametros.defaultCompany, m_quadroData,
                                           qMax<qlonglong>(0, Q_SequenciaGerada->maiorId() - kMargem),
                                           variante::nulo(proprio) ? -1 : proprio.toLongLong()));
}

void TF_PontoControleRastreabilidade1::poeSequenciasGeradas(const QVector<LinhaSequenciaGerada> &linhas)
{
    for (const LinhaSequenciaGerada &l : linhas)
        Q_SequenciaGerada->poe(l.ID_REGISTRO_ABATE.toLongLong(),
                               {TextoValor(l.SEQUENCIA_ABATE), TextoValor(l.NUMERO_LOTE), TextoValor(l.NUMERO_BRINCO),
                                TextoValor(l.SIGLA), TextoValor(l.IDADE_DESCRICAO), TextoValor(l.SEXO)});
}
