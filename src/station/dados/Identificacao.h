#pragma once
// Animal identification: the statements that find the animal's document, its pen classification,
// its pre-slaughter anomalies and earlier readings of it, and the rules of the ear-tag, badge and
// RFID readings. The window passes its texts in and applies what comes back (message, fields to
// propose, lists to reload). Statements run on the global connection and let database errors
// through.
#include "station/Registros.h"

#include <QDate>
#include <QString>
#include <QVariant>
#include <QVector>
#include <functional>
#include <optional>

// Colour of the main message line: red reports a refusal, white informs. Every message has its
// own, so none inherits the colour of the one before.
enum class CorMensagem { Branca, Vermelha };

struct MensagemTela
{
    QString texto;
    CorMensagem cor = CorMensagem::Branca;
};

// The notice shown (ExibeAviso, font size 15, no error sound, OK only) when six SISBOV digits
// name several documents of the latest slaughter date.
extern const QString MensagemSisbovAmbiguo;
extern const QString MensagemRFIDJaLido;
extern const QString MensagemBrincoInvalido;
extern const QString MensagemCrachaInvalido;
// An ear tag whose lookups failed half-way (the error itself follows in the standard box).
extern const QString MensagemBrincoNaoAceito;

// ---- Statements -----------------------------------------------------------------------------

// Q_14Digitos: among the unregistered documents of any company and date whose SISBOV digits are
// the six given (8 to 13 of a 14-digit number, 10 to 15 of a 16-digit one), the one of the latest
// slaughter date, with how many matches share that date.
struct Linha14Digitos
{
    QVariant NUMERO_DIA;
    QVariant QTDE_DATA;
};
std::optional<Linha14Digitos> Q_14Digitos(const QString &sisbov);

// Q_SISBOV: the unregistered documents of the company's orders for the slaughter date whose
// characters 10 to 15 are the six given, each row with their number.
struct LinhaSisbov
{
    QVariant NUMERO_DIA;
    QVariant QUANTIDADE;
};
QVector<LinhaSisbov> Q_SISBOV(const QString &sisbov, const QDate &dataAbate, const QVariant &empresa);

// Q_SISBOVLote: the same match among the documents received into the lot's pens (NUMERO_DIA).
std::optional<QString> Q_SISBOVLote(const QString &sisbov, const QVariant &idLoteAbate);

// Q_VerificaDia: the document of the lot whose number, or whose characters 10 to 15, is the text.
// IDADE_MESES is the document's own age or the whole months since its birth date.
struct LinhaVerificaDia
{
    QVariant ID_DIA;
    QVariant SEXO;
    QVariant IDADE_MESES;
    QVariant ID_RACA;
    QVariant DESCRICAO_RACA;
};
std::optional<LinhaVerificaDia> Q_VerificaDia(const QVariant &idLoteAbate, const QString &dia);

// Q_RegistroAbate. tipo "DIA": a registration of the date with the document, in any lot; tipo
// "BRINCO": one of the date and lot with the ear tag, pseudo-identifiers of the lot's destination
// left out.
struct LinhaRegistroAbate
{
    QVariant ID_REGISTRO_ABATE;
    QVariant SEQUENCIA_ABATE;
};
std::optional<LinhaRegistroAbate> Q_RegistroAbate(const QString &tipo, const QVariant &idDia,
                                                  const QString &numeroBrinco, const QDate &dataAbate,
                                                  const QVariant &idLoteAbate);

// Q_Desclassificacao: distinct pre-slaughter anomalies of the document and of its guide that the
// destination disqualifies for. Every row carries the joined reasons (40 characters), the joined
// descriptions (100 characters) and the number of united rows before duplicates were removed.
struct LinhaDesclassificacao
{
    QVariant MOTIVO;
    QVariant RESULTADO_CLASSIFICACAO;
    QVariant MOTIVOS_AB;
    QVariant DESCRICAO;
    QVariant QTDE_LINHAS;
};
QVector<LinhaDesclassificacao> Q_Desclassificacao(const QVariant &idLoteAbate, const QVariant &idDia,
                                                  const QVariant &siglaDestino);

// Q_VerificaDiaCurral: the classification recorded for the document at the pen point of the lot.
struct LinhaVerificaDiaCurral
{
    QVariant SEXO;
    QVariant ID_IDADE;
    QVariant CODIGO_IDADE;
    QVariant ID_RACA;
};
std::optional<LinhaVerificaDiaCurral> Q_VerificaDiaCurral(const QString &dia, const QVariant &idLoteAbate);

// Q_VerificaCracha: a registration of the date that already carries the badge (its id).
std::optional<QVariant> Q_VerificaCracha(const QString &cracha, const QDate &dataAbate);
// Its statement, for tools and tests that examine the plan.
namespace InstrucoesIdentificacao {
QString Q_VerificaCracha();
}

// Q_VerificaIdentificadorRFIDLote: a registration of the lot with the RFID identifier (its id).
std::optional<QVariant> Q_VerificaIdentificadorRFIDLote(const QVariant &idLoteAbate, const QVariant &tagRFID);

// ---- Ear tag --------------------------------------------------------------------------------

// A typed ear tag is processed only when it is neither empty nor "?", and has digits only unless
// it is one of the acronyms.
bool BrincoDigitadoValido(const QString &texto, const TSiglaRastreabilidade &siglas);
bool CrachaDigitadoValido(const QString &texto);

struct BrincoNormalizado
{
    QString texto;
    // Six SISBOV digits shared by several documents: show MensagemSisbovAmbiguo and drop the read.
    bool ambiguo = false;
};

// Resolution of six SISBOV digits: Q_14Digitos, then Q_SISBOV narrowed by Q_SISBOVLote. The digits
// themselves when nothing matches.
BrincoNormalizado ResolveSisbov(const QString &sisbov, const QDate &dataAbate, const QVariant &empresa,
                                const QVariant &idLoteAbate);

using ResolvedorSisbov = std::function<BrincoNormalizado(const QString &sisbov)>;

// NormalizaNumeroBrinco without the database: trims; in the ear-tag field (113) turns the acronym
// forms into the lot's acronyms, resolves six characters through the resolver and puts a "0" in
// front of a 15-character result.
BrincoNormalizado NormalizaNumeroBrinco(const QString &texto, qint32 atalhoAcionado,
                                        const TSiglaRastreabilidade &siglas, const ResolvedorSisbov &resolve);

// NormalizaNumeroBrinco with ResolveSisbov for the company, the lot and the slaughter date.
BrincoNormalizado NormalizaNumeroBrinco(const QString &texto, qint32 atalhoAcionado,
                                        const TSiglaRastreabilidade &siglas, const QDate &dataAbate,
                                        const QVariant &empresa, const QVariant &idLoteAbate);

// Step 6 of the ear tag: the band of the document's months into DIA.idade, and key 10 of
// VORTA.CLAUSULA_IN restricted to the genders that band admits. Months in no band leave the band
// missing and key 10 empty. False (nothing done) when the document has no months; true means
// the window reloads the gender list. What it looked up goes to lida.
bool CarregaFaixaIdadeDocumento(TDia &dia, TFaixaLida &lida);

// What ProcessaBrinco leaves for the window, in the order the window applies it (after
// LimpaAnimal, which the window runs first):
//  1. recarregaGeneros: CarregaGeneros;
//  2. mostraProposta: show the proposal (age code, months, sex, breed, gender);
//  3. mensagem on the main line (operacao.leuBrinco tells whether the ear tag was accepted);
//  4. each pen value present, in this order: sex -> edtSexo and ExecutaAtalho; age code ->
//     edtIdade, ValidaIdade and ExecutaAtalho; breed -> breed list, ValidaRaca and ExecutaAtalho;
//  5. documentoConsultado: ValidaSexo and AtualizaGenero;
//  6. always: PintaDesclassificacoes, AtualizaConfirmacao, BuscaLinhaAbate, pending events.
struct ResultadoBrinco
{
    std::optional<MensagemTela> mensagem;
    bool recarregaGeneros = false;
    bool mostraProposta = false;
    bool documentoConsultado = false;
    std::optional<QVariant> sexoCurral;
    std::optional<QVariant> codigoIdadeCurral;
    std::optional<QVariant> racaCurral;
};

// Steps 2 to 11 of ProcessaBrinco over the records: refusals, the document and its band, the
// proposal, earlier readings, pre-slaughter anomalies and the pen classification. Sets
// operacao.leuBrinco (and the current field for an empty text).
ResultadoBrinco ProcessaBrinco(TRegistroAbate &registro, TOperacao &operacao, const TSiglaRastreabilidade &siglas,
                               const QDate &dataAbate, const QString &texto);

// The current field after an ear-tag reading (TrataLeitura): with the badge or label at this
// point, the badge (method "C", no badge yet) or the sex; otherwise unchanged.
qint32 AtalhoAposBrinco(const TOperacao &operacao, const TParametros &parametros);

// ---- Badge ----------------------------------------------------------------------------------

// What ProcessaCracha leaves for the window: ResetaPaineis and PintaDesclassificacoes when
// resetaPaineis, the message when present; AtualizaConfirmacao and pending events always.
struct ResultadoCracha
{
    std::optional<MensagemTela> mensagem;
    bool resetaPaineis = false;
};

// ProcessaCracha over the records: sets operacao.leuCracha, registro.numeroCracha and the current
// field.
ResultadoCracha ProcessaCracha(TRegistroAbate &registro, TOperacao &operacao, const TParametros &parametros,
                               const QDate &dataAbate, const QString &texto);

// ---- RFID -----------------------------------------------------------------------------------

// The identifier within a raw RFID reading: 34 characters or more carry it at 8 to 22; longer
// than 15, its first 15; otherwise the trimmed text.
QString LimpaIdentificadorRFID(const QString &texto);

// VerificaRFIDLote over the records: false when the second reader is active and the lot already
// has the identifier, which is then dropped (tagRFID missing, erroLeituraRFID set). The window
// restores the RFID field's colours first and, on false, paints it red, shows MensagemRFIDJaLido
// in white, starts the clearing timer and runs AtualizaConfirmacao.
bool VerificaRFIDLote(TRegistroAbate &registro, TOperacao &operacao, int ativaLeitor2);
