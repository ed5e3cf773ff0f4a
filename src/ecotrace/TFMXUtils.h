#pragma once
#include <QString>

// Text helpers of the integration (class functions only).
class TFMXUtils
{
public:
    TFMXUtils() = delete;

    // Each character's code in upper-case hexadecimal, at least two digits each.
    static QString StringToHex(const QString &s);
    // The characters of the leading pairs of hex digits, less the first one, at most 100 of
    // them: "00E9" gives "é". Raises on a pair that is not hexadecimal.
    static QString HexToString(const QString &H);
    // Every "\uXXXX" escape turned back into its character (only the low byte survives).
    static QString ReplaceHexToString(const QString &H);
    // The text without double quotes.
    static QString ReplaceCommaText(const QString &ALista);
    // The text in 7-bit ASCII: accents dropped, anything else without an ASCII form as "?".
    static QString RemoveAcento(const QString &AInputString);
};
