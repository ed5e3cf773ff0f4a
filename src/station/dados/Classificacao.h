#pragma once
// Classification entry and disqualification rules: the statements behind the choice lists, the
// age bands and the genders, and the rules that decide, for the lot's destination, whether the
// animal fails each criterion. The rules work on the station's records; the window reads its
// fields, passes their texts in and repaints afterwards. Statements run on the global connection
// and let database errors through.
#include "station/Registros.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>
#include <optional>

class Conexao;

// 2 = automatic disqualification (the rules compare with the references); any other value,
// missing included, is the manual mode, where each evaluation inverts the criterion's flag.
bool ModoAutomatico(const TParametros &parametros);

// ---- Destination rules ----------------------------------------------------------------------

// Q_RegrasDestino: the destination's rules for every active reason, DESCLASSIFICA by acronym, in
// one statement (on the given connection, so a transaction reads them inside itself).
QHash<QString, QVariant> Q_RegrasDestino(Conexao &conexao, const QVariant &siglaDestino);

// The rules of registro's destination: read when destino.siglaRegras is not its acronym, kept in
// destino.regras; a lot change forgets them (CopiaLinhaLote).
const QHash<QString, QVariant> &RegrasDoDestino(Conexao &conexao, TDestino &destino);

// Sets validarPreAbate, every item's validar and formaClassificacao for the lot's destination.
// Expects the fixed acronyms of the items to be set (parameters load).
void CarregaRegrasDesclassificacao(TRegistroAbate &registro);

// ---- Sex ------------------------------------------------------------------------------------

// Q_FaixaAnimaisAbatidos: males and females registered in the lot (missing when none).
struct LinhaFaixaAnimaisAbatidos
{
    QVariant QTD_MACHO;
    QVariant QTD_FEMEA;
};
LinhaFaixaAnimaisAbatidos Q_FaixaAnimaisAbatidos(const QVariant &idLoteAbate);

// True when one more animal of the registration's sex exceeds what the lot's guides declare;
// false for any criterion but "SEXO" and for a sex other than "M" or "F".
bool ExcedeQuantidadeGta(const TRegistroAbate &registro, const QString &criterio);

// Takes the sex from the sex field's text (trimmed; empty is not missing) and sets the sex and
// receipt-sex criteria. The window then runs PintaDesclassificacoes.
void ValidaSexo(TRegistroAbate &registro, const TParametros &parametros, const QString &textoSexo);

// ---- Age ------------------------------------------------------------------------------------

// Q_Idade: an age band of VORTA_PEC.IDADE.
struct LinhaIdade
{
    QVariant ID_IDADE;
    QVariant CODIGO_IDADE;
    QVariant DESCRICAO;
    QVariant MESES_INICIO;
    QVariant MESES_FIM;
};
// Q_Idade with MES = 1: the band holding an age in months.
std::optional<LinhaIdade> FaixaIdadeDosMeses(const QVariant &meses);
// Q_Idade with MES = 0: the band of a typed code.
std::optional<LinhaIdade> FaixaIdadeDoCodigo(const QVariant &codigoIdade);

// Takes the band of the age field's text and restricts key 10 of VORTA.CLAUSULA_IN to the
// genders it admits (empty without a band). False, with nothing done, while no ear tag is
// accepted; true means the window reloads the gender list (CarregaGeneros). What this animal's
// reading already looked up for the same code (registro.faixaLida) is not read again.
bool BuscaFaixaIdade(TRegistroAbate &registro, const TOperacao &operacao, const QString &textoIdade);

// The age and chronology criteria over the band already looked up (no database).
void AvaliaIdade(TRegistroAbate &registro, const TParametros &parametros);

// BuscaFaixaIdade, then AvaliaIdade. Same result as BuscaFaixaIdade; the window then reloads the
// genders and runs PintaDesclassificacoes.
bool ValidaIdade(TRegistroAbate &registro, const TOperacao &operacao, const TParametros &parametros,
                 const QString &textoIdade);

// ---- Breed and slaughter line ---------------------------------------------------------------

// The breed list's key and shown text into the registration.
void AtualizaRaca(TRegistroAbate &registro, const QVariant &idRaca, const QVariant &descricao);

// AtualizaRaca, then the breed criterion. The window then runs PintaDesclassificacoes and
// BuscaLinhaAbate.
void ValidaRaca(TRegistroAbate &registro, const TParametros &parametros, const QVariant &idRaca,
                const QVariant &descricao);

// Q_LinhaAbate: the breed's slaughter line, or the default line when the breed has none
// (idRaca 0 or missing: the default line). Missing when no line qualifies.
QVariant Q_LinhaAbate(const QVariant &idRaca);

// idLinhaAbate := the line of raca.idRaca; kept when no line qualifies.
void BuscaLinhaAbate(TRegistroAbate &registro);

// ---- Genders --------------------------------------------------------------------------------

// Q_ValidaIdadeGenero: the gender groups of the species (0 = any) that admit the band (0 = any),
// groups without any band restriction included.
QVector<QVariant> Q_ValidaIdadeGenero(const QVariant &idEspecieGado, const QVariant &idIdade);

// Key 10 of VORTA.CLAUSULA_IN restricted to the genders the band admits (emptied for a missing
// band), unless the session's key already holds them (an earlier animal of the same band).
void CarregaGenerosDaFaixa(const QVariant &idFaixa);

// Inserts the result of Q_ValidaIdadeGenero under key 10 of VORTA.CLAUSULA_IN, in one statement.
// Callers clear the key first (LimpaClausulaIn(10)).
void CarregaGenerosIdade(const QVariant &idEspecieGado, const QVariant &idIdade);

// Q_Genero: the active species of the sex ("X" = any) whose gender group is under key 10,
// limited to the purchase order's items unless the company slaughters species not negotiated.
struct LinhaGenero
{
    QVariant ID_ESPECIE_GADO;
    QVariant DESCRICAO;
};
// textoSexo is the sex field's text: trimmed, and "X" when empty.
QVector<LinhaGenero> Q_Genero(const QVariant &idLoteAbate, const QString &textoSexo);

// The gender list offered for one animal and what it was read for: the lot, the sex field's
// text and the band key 10 held on the session. Cleared at each ear tag.
struct ListaGeneros
{
    bool lida = false;
    QVector<LinhaGenero> linhas;
    QVariant idLoteAbate;
    QString sexo;
    QVariant faixa;
    quint64 sessao = 0;
};

// Q_Genero into the list, unless it was read for the same inputs (a key 10 whose band is not
// known counts as changed). True when the rows were read.
bool AtualizaListaGeneros(ListaGeneros &lista, const TRegistroAbate &registro, const QString &textoSexo);

// After the gender list was reloaded: a positive gender that the list no longer offers becomes
// missing.
void ConfereGeneroNaLista(TEspecieGado &especie, const QVector<LinhaGenero> &lista);

// Leaving the gender list: when the chosen species does not admit the registration's band, the
// band and its code become missing and the result is false (the window empties the age field and
// the months label). A missing species (no current row) checks nothing.
bool ConfereIdadeDoGenero(TRegistroAbate &registro, const QVariant &idEspecieGado);

bool ExisteClassificacaoPesagem(int codigoEmpresa, int idEspecieGado);
// True when the species' sex equals the text exactly, or the species does not exist.
bool SexoDoGeneroConfere(int idEspecieGado, const QString &sexo);
bool ExisteCodigoIdade(const QString &codigoIdade);

// ---- Reception stamps -----------------------------------------------------------------------

// Q_Carimbo: one row per reception stamp of the receipts allotted to the lot's pens, with the
// lowest of those receipts. (The breed, typification, quality and manual-reason lists are the
// station's start-up statements.)
struct LinhaCarimbo
{
    QVariant CARIMBO_RECEPCAO;
    QVariant ID_LOTE_ABATE;
    QVariant ID_RECEBIMENTO_GADO;
};
QVector<LinhaCarimbo> Q_Carimbo(const QVariant &idLoteAbate);

// ---- Manual reasons and type-ahead (no database) --------------------------------------------

// One item of the manual-reason check list.
struct ItemMotivoManual
{
    QString sigla;
    bool marcado = false;
};

// A reader code "DM" + acronym (resto is the text after "DM"): a list of more than 8 items is
// emptied first; an acronym found among the reasons is added (once) and then every item is
// ticked. siglasMotivos are the acronyms of Q_MotivoDesclassificacao. Returns whether the
// acronym was found; the window marks the manual disqualification either way.
bool AplicaMotivoLido(QVector<ItemMotivoManual> &lista, const QString &resto, const QStringList &siglasMotivos);

// Type-ahead of the drop-down lists: the first row whose shown text starts with the search text,
// ignoring case; -1 when none does.
int LinhaDaPesquisa(const QStringList &mostrados, const QString &pesquisa);
