#pragma once
// Confirmation of an animal (F12): the checks before it, the result code and the badge column,
// the registration row with its anomaly history, and the one transaction that writes them.
// Nothing here touches a widget; the window hands in its records, the texts of its edits and
// its own routines as callbacks, and shows what comes back.
#include "station/Registros.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

#include <functional>
#include <optional>

class Conexao;

// A message for the station's main line and the field (function-key code) to open with it.
struct MensagemConfirmacao
{
    QString texto; // empty: the line keeps what it shows
    Qt::GlobalColor cor = Qt::white;
    qint32 campo = AtalhoNenhum;
};

// What the checks ask of the window: the classification answers (ExisteCodigoIdade,
// ExisteClassificacaoPesagem, SexoDoGeneroConfere), each asked only when its check is reached,
// and the texts of the ear-tag and age edits.
struct RespostasConfirmacao
{
    std::function<bool(const QString &codigoIdade)> existeCodigoIdade;
    std::function<bool(int codigoEmpresa, int idEspecieGado)> existeClassificacaoPesagem;
    std::function<bool(int idEspecieGado, const QString &sexo)> sexoDoGeneroConfere;
    QString textoBrinco; // edtBrinco
    QString textoIdade;  // edtIdade
};

// Preparation: an ear tag that is missing or empty takes the edit's text. Returns the ear tag as
// text, which the window keeps as vDIAOld.
QString PreparaConfirmacao(TRegistroAbate &registro, const QString &textoBrinco);

// The checks of the confirmation after the RFID one (which the window runs first), in order:
// the first refusal, or nothing when the animal may be registered. A refusal with an empty text
// leaves the message line as it is (an unknown age band whose code is registered).
std::optional<MensagemConfirmacao> VerificaConfirmacao(const TRegistroAbate &registro, const TOperacao &operacao,
                                                       const TParametros &parametros,
                                                       const RespostasConfirmacao &respostas);

// An ear tag equal to one of the lot's acronyms NR, SB, SB_EX.
bool EhPseudoIdentificador(const QVariant &numeroBrinco, const TSiglaRastreabilidade &siglas);

// RESULTADO_CLASSIFICACAO: "NR" for the SB and NR acronyms, "EX" for SB_EX; for a real ear tag
// "NE" when a deciding criterion (document, sex, age, breed, chronology, pre-slaughter) counts
// against the animal, else "EX". Receipt sex and manual reasons never decide it.
QString ResultadoClassificacao(const TRegistroAbate &registro, const TSiglaRastreabilidade &siglas);

// CRACHA: at a label point ("E" with the badge point 1) the slaughter sequence with at least four
// digits ("0007", "12345"); otherwise the badge read (or missing).
QVariant CrachaRegistro(const TParametros &parametros, const TRegistroAbate &registro);

// One row for the anomaly history.
struct LinhaHistoricoAnomalia
{
    QString resultado; // empty is written as null
    QString motivo;
    QString ponto;

    bool operator==(const LinhaHistoricoAnomalia &) const = default;
};

// The destination's rule for a reason: its DESCLASSIFICA is 1, or nothing without a rule row.
using RegraMotivo = std::function<std::optional<bool>(const QString &siglaMotivo)>;

// The history rows of a registration in the order they are written: document, no ear tag, sex,
// receipt sex, age, chronology, breed, the ticked manual reasons (in list order), the
// pre-slaughter anomalies ("CUR"). The registration's result code must already be set; the
// chronology row carries it too (its item's own result when one was ever given).
QVector<LinhaHistoricoAnomalia> HistoricoAnomalia(const TRegistroAbate &registro, const TSiglaRastreabilidade &siglas,
                                                  const QStringList &motivosManuais, const RegraMotivo &regra);

// Q_InsereRegistro: the registration row (ID_REGISTRO_ABATE, date, company, CRACHA, ear tag,
// document, lot, sequence, classification, result code, MANUAL, line, gender, receipt, RFID tag,
// typification, quality), each bound with the type the ERP's statement gives it.
void Q_InsereRegistro(Conexao &conexao, const TParametros &parametros, const TRegistroAbate &registro,
                      const TOperacao &operacao, const QDate &dataAbate);

// Q_AuxiliarUpd: writes (registration, reason, point) unless that row exists; an empty point is
// "CAL". Returns whether a row was written.
bool Q_AuxiliarUpd(Conexao &conexao, const QVariant &idRegistroAbate, const QString &motivo,
                   const QString &pontoControle, const QString &resultado);

// The history of the registration, with the destination's rules read through the connection.
void GravaHistoricoAnomalia(Conexao &conexao, const TRegistroAbate &registro, const TSiglaRastreabilidade &siglas,
                            const QStringList &motivosManuais);

// The window's routines the transaction calls. Each may throw; the correlation and the label are
// skipped when empty (the window leaves the correlation empty when the integration is off).
struct GanchosConfirmacao
{
    std::function<void()> confereAnimal;          // right before the insert: throws when the animal changed
    std::function<void()> calculaSequenciaAbate;  // CalculaSequenciaAbate
    std::function<void()> enviaCorrelacionamento; // EnviaCorrelacionamentoEcoTrace
    std::function<void()> imprimeEtiqueta;        // ImprimirEtiquetaIdentificacao, only at a label point
};

struct ResultadoConfirmacao
{
    bool confirmado = false;
    // Set by a failed correlation: show it, open its field, highlight it.
    std::optional<MensagemConfirmacao> mensagem;
    // "Mensagem Técnica: " and the error's text, for the technical line; empty on success.
    QString mensagemTecnica;
};

// The registration as one transaction on the connection: roll back what is open, begin, draw the
// id, compute the sequence, the result code, insert (computing the sequence again when it is 0),
// the history, the correlation, the label (method "E"), commit. An insert refused because another
// workstation took the sequence meanwhile (the next computation gives another number) is tried
// again from the start, each time in a clean transaction, up to TentativasSequencia attempts. Any failure rolls everything
// back and is reported, never thrown; the registration keeps the values of the attempt (id,
// sequence, result code), and the next attempt draws a new id. The id comes from
// ProximoValorSequencia, which runs on the global connection; a sequence ignores transactions, so
// that is the same id whichever connection holds the transaction.
inline constexpr int TentativasSequencia = 4;

// The main line when every attempt found its sequence taken.
inline const char MensagemSequenciaEmUso[] = "Animal NÃO registrado: sequência de abate em uso por outra estação!";

ResultadoConfirmacao RegistraAbate(Conexao &conexao, TRegistroAbate &registro, const TParametros &parametros,
                                   const TOperacao &operacao, const TSiglaRastreabilidade &siglas,
                                   const QDate &dataAbate, const QStringList &motivosManuais,
                                   const GanchosConfirmacao &ganchos);
