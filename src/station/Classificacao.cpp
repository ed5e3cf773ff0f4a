// Classification entry and disqualification rules, and the editors of the classification.
#include "station/TF_PontoControleRastreabilidade1.h"

#include "station/RegrasTela.h"
#include "station/TListaConsulta.h"
#include "station/TListaVerificacao.h"

#include <QLineEdit>

void TF_PontoControleRastreabilidade1::ValidaSexo()
{
    // Completed with the classification: the sex and receipt criteria.
    RegistroAbate.sexo.value = edtSexo->text().trimmed();
    PintaDesclassificacoes();
}

void TF_PontoControleRastreabilidade1::ValidaIdade()
{
    // Completed with the classification: the age band of the typed code and the age criteria.
    PintaDesclassificacoes();
}

void TF_PontoControleRastreabilidade1::ValidaRaca()
{
    // Completed with the classification: the breed criterion and the slaughter line.
    RegistroAbate.raca.idRaca = dblkRaca->Chave();
    RegistroAbate.raca.descricao = dblkRaca->Texto();
    PintaDesclassificacoes();
}

void TF_PontoControleRastreabilidade1::ConfirmaTipificacao()
{
    const bool aqui = EhUm(Parametros.NaoAlteraClassifPontoAnt);
    RegistroAbate.Tipificacao.idTipificacao = aqui ? DBLkTipificacao->Chave() : QVariant();
    RegistroAbate.Tipificacao.descricao = aqui ? DBLkTipificacao->Texto() : QVariant();
}

void TF_PontoControleRastreabilidade1::ConfirmaQualidade()
{
    const bool aqui = EhUm(Parametros.NaoAlteraClassifPontoAnt);
    RegistroAbate.Qualidade.idQualidade = aqui ? DBLkQualidade->Chave() : QVariant();
    RegistroAbate.Qualidade.descricao = aqui ? DBLkQualidade->Texto() : QVariant();
}

void TF_PontoControleRastreabilidade1::MarcaDesclassificacaoManual()
{
    RegistroAbate.anomalias.desclassificadoCanaleta = true;
    PintaDesclassificacoes();
}

void TF_PontoControleRastreabilidade1::DesmarcaMotivos() { dblkDesclassificacao->MarcaTodos(false); }

void TF_PontoControleRastreabilidade1::CarregaGeneros()
{
    // Completed with the classification: the lot's genders for the sex (Q_Genero).
    if (EhUm(Parametros.informa_genero_primeiro_ponto))
        pnlGenero->show();
}

void TF_PontoControleRastreabilidade1::AtualizaGenero()
{
    const bool aqui = EhUm(Parametros.informa_genero_primeiro_ponto);
    RegistroAbate.especie.idEspecieGado = aqui ? DBLkGenero->Chave() : QVariant();
    RegistroAbate.especie.descricao = aqui ? DBLkGenero->Texto() : QVariant();
}

void TF_PontoControleRastreabilidade1::AtualizaCarimbo()
{
    RegistroAbate.id_recebimento_gado = EhUm(Parametros.informar_veiculo_ponto1) ? dblkCarimbo->Chave() : QVariant();
}

void TF_PontoControleRastreabilidade1::CarregaCarimbos(double)
{
    // Completed with the classification: the lot's reception stamps (Q_Carimbo).
}

bool TF_PontoControleRastreabilidade1::ExisteCodigoIdade(const QString &)
{
    // Completed with the classification: an age band with that code; until then every code counts.
    return true;
}

void TF_PontoControleRastreabilidade1::CarregaRegrasDesclassificacao()
{
    // Completed with the classification: which criteria the lot's destination checks.
}
