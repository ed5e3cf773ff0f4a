// The station's side of slaughter lots and the slaughter sequence: choosing the lot (dialog or
// schedule), reloading it, its acronyms and guides, the next sequence, the new-animal reset and
// the grid of the day's sequences.
#include "station/TF_PontoControleRastreabilidade1.h"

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
#include <QStandardItemModel>

#include <memory>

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
    const QVariant empresaSequencia =
        EhTexto(Parametros.tipo_sequencia_abate, QStringLiteral("E")) ? Parametros.defaultCompany : QVariant(0);
    const auto linha = LoteDaEscala(Parametros.defaultCompany, DataAbate(), empresaSequencia);
    CopiaLinhaLote(linha, RegistroAbate);
    if (linha)
        CarregaSiglasRastreabilidade(RegistroAbate.idLoteAbate.toDouble());
    operacaoTela.selecionouLoteAbate = loteEscolhido(RegistroAbate.idLoteAbate);
    if (!variante::nulo(RegistroAbate.idLoteAbate)) {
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
    CarregaGta();
    CarregaRegrasDesclassificacao();
}

void TF_PontoControleRastreabilidade1::CarregaSiglasRastreabilidade(double idLoteAbate)
{
    SiglaRastreabilidade = ::CarregaSiglasRastreabilidade(idLoteAbate, SiglaRastreabilidade);
}

void TF_PontoControleRastreabilidade1::CarregaGta() { RegistroAbate.Gta = ::CarregaGta(RegistroAbate.idLoteAbate); }

void TF_PontoControleRastreabilidade1::CalculaSequenciaAbate()
{
    RegistroAbate.sequenciaAbate = ProximaSequenciaAbate(Parametros, DataAbate(), RegistroAbate.idLoteAbate);
    // In Paraguay (country 5860 of the Central Bank's table) the sequence is the ear tag.
    if (variante::iguais(BuscaConfiguracao(QStringLiteral("codigo_pais_empresa")), 5860))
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
        lblDescricaoIdadeMeses->clear();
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
    const QVector<LinhaSequenciaGerada> linhas = SequenciasGeradas(Parametros.defaultCompany, DataAbate());
    Q_SequenciaGerada->removeRows(0, Q_SequenciaGerada->rowCount());
    for (const LinhaSequenciaGerada &l : linhas) {
        QList<QStandardItem *> itens;
        for (const QVariant &valor : {l.SEQUENCIA_ABATE, l.NUMERO_LOTE, l.NUMERO_BRINCO, l.SIGLA, l.IDADE_DESCRICAO, l.SEXO})
            itens << new QStandardItem(TextoValor(valor));
        itens.at(0)->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        itens.at(1)->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        Q_SequenciaGerada->appendRow(itens);
    }
}
