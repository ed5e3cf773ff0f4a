// Classification entry and disqualification rules on the screen: the rules of
// station/dados/Classificacao.h fed with the fields' texts, and the choice lists they reload.
#include "station/TF_PontoControleRastreabilidade1.h"

#include "station/RegrasTela.h"
#include "station/TListaConsulta.h"
#include "station/TListaVerificacao.h"
#include "station/dados/Classificacao.h"

#include <QLabel>
#include <QLineEdit>

// ---- Destination rules ----------------------------------------------------------------------

void TF_PontoControleRastreabilidade1::CarregaRegrasDesclassificacao()
{
    ::CarregaRegrasDesclassificacao(RegistroAbate);
}

// ---- Sex ------------------------------------------------------------------------------------

void TF_PontoControleRastreabilidade1::ValidaSexo()
{
    ::ValidaSexo(RegistroAbate, Parametros, edtSexo->text());
    // The painting reads the verdicts from RegistroAbate.anomalias, not from the editor, so it has
    // to follow the rule; earlier it would miss what the rule changes there.
    PintaDesclassificacoes();
}

bool TF_PontoControleRastreabilidade1::ExcedeQuantidadeGta(const QString &criterio) const
{
    // The leading :: is needed: inside the class the plain name finds this member, which hides the
    // free function, and the two-argument call would not compile.
    return ::ExcedeQuantidadeGta(RegistroAbate, criterio);
}

// ---- Age ------------------------------------------------------------------------------------

void TF_PontoControleRastreabilidade1::BuscaFaixaIdade()
{
    // The genders are reloaded only when the rule returns true. Unlike ValidaIdade, this path does
    // not repaint the disqualification colours itself.
    if (::BuscaFaixaIdade(RegistroAbate, operacaoTela, edtIdade->text()))
        CarregaGeneros();
}

void TF_PontoControleRastreabilidade1::ValidaIdade()
{
    if (::ValidaIdade(RegistroAbate, operacaoTela, Parametros, edtIdade->text()))
        CarregaGeneros();
    PintaDesclassificacoes();
}

bool TF_PontoControleRastreabilidade1::ExisteCodigoIdade(const QString &codigo) { return ::ExisteCodigoIdade(codigo); }

// ---- Breed ----------------------------------------------------------------------------------

void TF_PontoControleRastreabilidade1::AtualizaRaca()
{
    ::AtualizaRaca(RegistroAbate, dblkRaca->Chave(), dblkRaca->Texto());
}

void TF_PontoControleRastreabilidade1::ValidaRaca()
{
    ::ValidaRaca(RegistroAbate, Parametros, dblkRaca->Chave(), dblkRaca->Texto());
    PintaDesclassificacoes();
    // The lookup gets only the record, so it works on what ValidaRaca left there, not on the
    // list's current choice.
    BuscaLinhaAbate();
}

void TF_PontoControleRastreabilidade1::BuscaLinhaAbate() { ::BuscaLinhaAbate(RegistroAbate); }

// ---- Typification and quality ---------------------------------------------------------------

void TF_PontoControleRastreabilidade1::AtualizaTipificacao()
{
    RegistroAbate.Tipificacao.idTipificacao = DBLkTipificacao->Chave();
    RegistroAbate.Tipificacao.descricao = DBLkTipificacao->Texto();
}

// When NaoAlteraClassifPontoAnt is not one, both members become null whatever the list shows,
// whereas AtualizaTipificacao copies the choice without that test.
void TF_PontoControleRastreabilidade1::ConfirmaTipificacao()
{
    // Typification is entered at this point only when the earlier points do not classify.
    const bool aqui = EhUm(Parametros.NaoAlteraClassifPontoAnt);
    RegistroAbate.Tipificacao.idTipificacao = aqui ? DBLkTipificacao->Chave() : QVariant();
    RegistroAbate.Tipificacao.descricao = aqui ? DBLkTipificacao->Texto() : QVariant();
}

void TF_PontoControleRastreabilidade1::AtualizaQualidade()
{
    RegistroAbate.Qualidade.idQualidade = DBLkQualidade->Chave();
    RegistroAbate.Qualidade.descricao = DBLkQualidade->Texto();
}

void TF_PontoControleRastreabilidade1::ConfirmaQualidade()
{
    const bool aqui = EhUm(Parametros.NaoAlteraClassifPontoAnt);
    RegistroAbate.Qualidade.idQualidade = aqui ? DBLkQualidade->Chave() : QVariant();
    RegistroAbate.Qualidade.descricao = aqui ? DBLkQualidade->Texto() : QVariant();
}

// ---- Manual disqualification ----------------------------------------------------------------

void TF_PontoControleRastreabilidade1::MarcaDesclassificacaoManual()
{
    // Set before the painting, which turns the F8 field red from this flag. The F8 state calls
    // this method last, after testing the flag: while it is still false the reasons are unticked,
    // and on a repeated entry that finds it true the list gets the text of
    // motivoDesclassificacaoCanaleta instead.
    RegistroAbate.anomalias.desclassificadoCanaleta = true;
    PintaDesclassificacoes();
}

// Only the ticks go; desclassificadoCanaleta keeps its value, so the F8 field stays as it was
// painted.
void TF_PontoControleRastreabilidade1::DesmarcaMotivos() { dblkDesclassificacao->MarcaTodos(false); }

// ---- Genders --------------------------------------------------------------------------------

void TF_PontoControleRastreabilidade1::CarregaGeneros()
{
    // With the parameter off, the age rules can still call this: panel, list and record stay
    // untouched.
    if (!EhUm(Parametros.informa_genero_primeiro_ponto))
        return;
    pnlGenero->show();
    if (AtualizaListaGeneros(m_listaGeneros, RegistroAbate, edtSexo->text())) {
        QVector<LinhaLista> linhas;
        linhas.reserve(m_listaGeneros.linhas.size());
        for (const LinhaGenero &g : std::as_const(m_listaGeneros.linhas))
            linhas.append({g.ID_ESPECIE_GADO, g.DESCRICAO.toString(), QVariant()});
        // The list keeps showing its gender when the new rows still offer it.
        DBLkGenero->Recarrega(linhas);
    }
    // Runs even when the rows were not rebuilt, because the record's gender can change while the
    // list stays the same.
    ConfereGeneroNaLista(RegistroAbate.especie, m_listaGeneros.linhas);
}

// The F9 state calls this after CarregaGeneros, so the key is read from the refreshed rows. With
// the parameter off, the gender is cleared to null.
void TF_PontoControleRastreabilidade1::AtualizaGenero()
{
    const bool aqui = EhUm(Parametros.informa_genero_primeiro_ponto);
    RegistroAbate.especie.idEspecieGado = aqui ? DBLkGenero->Chave() : QVariant();
    RegistroAbate.especie.descricao = aqui ? DBLkGenero->Texto() : QVariant();
}

// ---- Reception stamps -----------------------------------------------------------------------

void TF_PontoControleRastreabilidade1::CarregaCarimbos(double idLoteAbate)
{
    if (!EhUm(Parametros.informar_veiculo_ponto1))
        return;
    QVector<LinhaLista> linhas;
    for (const LinhaCarimbo &c : Q_Carimbo(idLoteAbate))
        linhas.append({c.ID_RECEBIMENTO_GADO, c.CARIMBO_RECEPCAO.toString(), QVariant()});
    // A lot without stamps loads an empty set of rows. The F10 state relies on the count: with
    // exactly one row it selects index 0 itself.
    dblkCarimbo->Carrega(linhas);
}

void TF_PontoControleRastreabilidade1::AtualizaCarimbo()
{
    // The F3 state sets this id to null after loading the stamps, so a choice made for the
    // previous lot does not carry over.
    RegistroAbate.id_recebimento_gado = EhUm(Parametros.informar_veiculo_ponto1) ? dblkCarimbo->Chave() : QVariant();
}
