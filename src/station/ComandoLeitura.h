#pragma once
#include <QString>
#include <QtGlobal>

#include <optional>

// One read code as the readers' command language sees it: a function key, a classification
// command with its argument, an ear tag printed on a label ("BC"), or else an identification.
// The first matching form wins, so "SB…" (a SISBOV-style number) is never a sex command and
// "F10"/"F12" are identifications (confirmation by reader is "900000").
struct ComandoLeitura
{
    enum class Tipo {
        Atalho,         // "900000" (state 123) or "F1".."F9", "F11"
        Sexo,           // "S…" whose second character is not "B"
        Idade,          // "I…"
        Raca,           // "R…"
        Tipificacao,    // "T…"
        Qualidade,      // "Q…"
        Genero,         // "G…"
        MotivoManual,   // "DM…"
        BrincoEtiqueta, // "BC…"
        Identificacao,  // anything else
    };

    Tipo tipo = Tipo::Identificacao;
    // Atalho: the state to enter.
    qint32 atalho = 0;
    // Sexo to Genero: the text after the letter read as a number; none when it does not read.
    std::optional<double> numero;
    // MotivoManual: the acronym (from the third character, trimmed); BrincoEtiqueta: the ear
    // tag (from the third character, unchanged); Identificacao: the whole trimmed code.
    QString texto;
};

// A read code without the blanks and control characters around it (a NUL, the STX/ETX framing a
// reader leaves when only its end string is configured); none when a control character is left
// inside it, which no code of the station holds.
std::optional<QString> LimpaCodigoLido(const QString &codigo);
// The refusal of such a code on the main line.
inline constexpr char MensagemCodigoComControle[] = "Leitura inválida: código com caracteres de controle!";

// Interprets a read code; blanks around it are ignored.
ComandoLeitura InterpretaLeitura(const QString &codigo);

// A command's numeric argument: a plain number with "." or "," as decimal separator, blanks
// around it allowed; none for anything else (an empty text included).
std::optional<double> LeNumeroComando(const QString &texto);

// A number written plainly: whole numbers without decimals.
QString TextoNumero(double numero);
