#pragma once
// The station's screen rules that need no widget: the keyboard-wedge capture, the confirm
// button, the highlighted shortcuts, when a proposal is cleared and the new-animal reset of the
// records. Values compare by the variant rules (database/Variante.h): a missing parameter is
// never 1, "C" or "E".
#include "station/Registros.h"

#include <QChar>
#include <QList>
#include <QString>
#include <QVariant>

#include <optional>

// One character typed while the form previews keys, for the keyboard-wedge reader, which types
// its code starting with the letter X and ending with Enter. buffer is the capture so far
// (the station's vCodigoBarraUSB). A character the capture takes is swallowed (tecla becomes
// null). Returns the read code, upper-cased and without its leading X, when Enter (or the null
// character the Enter rule leaves) completes a capture.
std::optional<QString> CapturaLeitorTeclado(QString &buffer, QChar &tecla);

// valor is 1 (as number or text); a missing value is not.
bool EhUm(const QVariant &valor);
// valor is the given text; a missing value is not.
bool EhTexto(const QVariant &valor, const QString &texto);

// The lot is full: quantidadeCbAbatidaLote >= quantidadeCbLote (two missing counts are equal).
bool LoteEncerrado(const TRegistroAbate &registro);

// The confirm button's rule: no rejected RFID reading, a lot chosen, the ear tag read, the lot
// not full and, at a badge point (pontoLeituraCracha 1, method "C"), the badge read.
bool PodeConfirmar(const TOperacao &operacao, const TRegistroAbate &registro, const TParametros &parametros);

// Which shortcut panels turn silver and then light yellow (function-key codes, 112..123).
struct DestaqueAtalhos
{
    QList<qint32> prata;
    QList<qint32> amarelo;
};
// The highlight rule: the current field's shortcut (F12 for any other state when it is 123 or
// the button is enabled), and every classification key with F12 when the animal may be
// confirmed (the badge read at point 1 whatever the method; no RFID error when the RFID reader
// is active).
DestaqueAtalhos DestacaAtalhos(const TOperacao &operacao, const TRegistroAbate &registro,
                               const TParametros &parametros, bool confirmaHabilitado, int ativaLeitor2);

// The reset's shortcut panels that may keep their yellow: those the highlight rule turns silver or
// yellow for itself (its silver list) and would turn yellow again. Every step that resets the
// panels ends with the highlight; keeping them spares a silver repaint within the step.
QList<qint32> AtalhosQueFicamAmarelos(const DestaqueAtalhos &destaque);

// The last confirmed ear tag is one of the lot's acronyms (an animal without a usable ear tag).
bool BrincoEhSigla(const QString &vDIAOld, const TSiglaRastreabilidade &siglas);

// The screen states' "clear the proposal" (reset, next animal, lot chosen): only after a real
// ear tag.
bool LimpaPropostaTela(const QString &vDIAOld, const TSiglaRastreabilidade &siglas);

// LimpaAnimal's: after a real ear tag, or always when limpa_brinco_primeiro_ponto is 1.
bool LimpaPropostaAnimal(const QString &vDIAOld, const TSiglaRastreabilidade &siglas, const TParametros &parametros);

// The records' part of the new-animal reset: the registration's id, result and slaughter line;
// the proposal (ear tag, sex, age, breed and the document's) when limpaProposta; always the
// document id, every disqualification flag and the ear tag's acceptance.
void LimpaAnimalRegistro(TRegistroAbate &registro, TOperacao &operacao, bool limpaProposta);

// A variant as a caption shows it: a missing value shows nothing.
QString TextoValor(const QVariant &valor);
