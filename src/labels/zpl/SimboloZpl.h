#pragma once
#include <QByteArray>
#include <QImage>
#include <QString>

// The barcodes a label layout uses, encoded and rasterised by libzint at one pixel per module;
// the renderer scales the result to the module size and bar height the layout asks for.
namespace SimboloZpl {

enum class Tipo { Code128, Code39, Ean13, Interleaved2de5, Qr, DataMatrix };

struct Opcoes
{
    bool digitoVerificador = false;  // Code 39 (mod 43) and 2 of 5
    int nivelCorrecaoQr = 2;         // 1 = L, 2 = M, 3 = Q, 4 = H
    bool utf8 = false;               // data is UTF-8 text (^CI28): 2D symbols say so to readers
};

struct Resultado
{
    QImage modulos;        // Format_Mono, index 1 = bar/dark module; 1D symbols are one row high
    QString textoLegivel;  // the human-readable line as the symbology prints it (with check digits)
    QString erro;
};

Resultado codifica(Tipo tipo, const QByteArray &dados, const Opcoes &opcoes = {});

} // namespace SimboloZpl
