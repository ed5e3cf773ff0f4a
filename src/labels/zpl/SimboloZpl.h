#pragma once
#include <QByteArray>
#include <QImage>
#include <QList>
#include <QString>

// The barcodes a label layout uses, as modules: encoded by libzint, except Code 128, whose
// subsets the layout picks itself (libzint 2.11 chooses its own) and which is built here from the
// symbol values. The renderer scales the modules to the layout's module size and bar height.
namespace SimboloZpl {

enum class Tipo { Code128, Code39, Ean13, UpcA, Interleaved2de5, Qr, DataMatrix, Pdf417 };

struct Opcoes
{
    bool digitoVerificador = false;  // Code 39 (mod 43) and 2 of 5
    int nivelCorrecaoQr = 2;         // 1 = L, 2 = M, 3 = Q, 4 = H
    bool utf8 = false;               // data is UTF-8 text (^CI28): 2D symbols say so to readers
    // DataMatrix: size asked (0 = the smallest that holds the data), square sizes only;
    // GS1 data (it starts with FNC1; GS bytes in the data stand for the other FNC1s).
    // PDF417: data columns and rows (0 = chosen), error correction level 0-8, truncated.
    int colunas = 0, linhas = 0;
    bool quadrado = true;
    bool gs1 = false;
    int seguranca = 0;
    bool truncado = false;
};

struct Resultado
{
    // Format_Mono, index 1 = bar/dark module, one pixel per module; 1D symbols are one row. Code 39
    // and 2 of 5 hold wide elements as runs of 2 or 3 pixels: the layout's ratio sets their width.
    QImage modulos;
    QString textoLegivel;  // the human-readable line as the symbology prints it (with check digits)
    QString erro;
};

Resultado codifica(Tipo tipo, const QByteArray &dados, const Opcoes &opcoes = {});

// A Code 128 from its start code and data values; adds the check character and the stop.
Resultado code128(const QList<int> &valores);

} // namespace SimboloZpl
