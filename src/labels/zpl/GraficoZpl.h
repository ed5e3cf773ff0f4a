#pragma once
#include <QByteArray>
#include <QByteArrayView>
#include <QImage>
#include <QString>

// Decodes the graphic data of ^GF and ~DG into a one-bit image (bit set = dot printed), the way
// the printer unpacks it: plain hexadecimal, the printer's run-length compressed hexadecimal
// (G..Y and g..z repeat counts, ',' rest of row white, '!' rest of row black, ':' previous row),
// :B64: (base64) and :Z64: (base64 of zlib-deflated bytes), or raw binary bytes. A short or
// malformed stream gives an error and no image; data past the declared size is ignored.
namespace GraficoZpl {

// Upper bound for one graphic, in bytes of bitmap: more than any printer memory holds.
constexpr int LimiteBytes = 8 * 1024 * 1024;

struct Resultado
{
    QImage imagem;  // Format_Mono, index 1 = printed dot; null on error
    QString erro;
};

// Text data (the A format of ^GF, and ~DG): hexadecimal, compressed hexadecimal, :B64: or :Z64:.
Resultado decodificaTexto(QByteArrayView dados, int totalBytes, int bytesPorLinha);
// Binary data (the B format of ^GF): the bytes as they are.
Resultado decodificaBinario(QByteArrayView dados, int totalBytes, int bytesPorLinha);

} // namespace GraficoZpl
