/*
 * Turns the graphic bytes of a label stream into a one-bit QImage. Both entry points check the
 * declared sizes first, reduce their input to exactly totalBytes raw bytes, and let imagemDosBytes
 * lay those out in rows. The text entry point picks base64, base64 plus inflate, or hexadecimal by
 * looking at the start of the data. Helpers report failure as a message string, where empty means
 * success, and falha turns a message into a result with a null image. Nothing is kept between
 * calls.
 */
#include "GraficoZpl.h"

#include <zlib.h>

#include <cstring>

namespace GraficoZpl {
namespace {

Resultado falha(const QString &erro) { return {QImage(), erro}; }

// Has to run before any decoding: later steps divide by bytesPorLinha and size their buffers from
// totalBytes.
QString validaTamanhos(int totalBytes, int bytesPorLinha)
{
    if (bytesPorLinha <= 0 || totalBytes <= 0)
        return QStringLiteral("tamanho de gráfico inválido (%1 bytes, %2 por linha)").arg(totalBytes).arg(bytesPorLinha);
    if (totalBytes > LimiteBytes || bytesPorLinha > totalBytes)
        return QStringLiteral("tamanho de gráfico fora do limite (%1 bytes, %2 por linha)").arg(totalBytes).arg(bytesPorLinha);
    return {};
}

// Rows of bytesPorLinha bytes, most significant bit leftmost, as the printer stores them; a last
// partial row is padded with white.
Resultado imagemDosBytes(const QByteArray &bytes, int totalBytes, int bytesPorLinha)
{
    // Rounds up so a partial row counts: 10 bytes at 4 per row give (10 + 3) / 4 = 3 rows, the
    // last holding 2 bytes.
    const int linhas = (totalBytes + bytesPorLinha - 1) / bytesPorLinha;
    QImage img(bytesPorLinha * 8, linhas, QImage::Format_Mono);
    if (img.isNull())
        return falha(QStringLiteral("sem memória para o gráfico"));
    img.setColorTable({qRgb(255, 255, 255), qRgb(0, 0, 0)});
    // Clears the image first, because a partial last row overwrites just the start of its scan
    // line.
    img.fill(0);
    for (int y = 0; y < linhas; ++y) {
        // Copied row by row because QImage pads scan lines to 32 bits; one copy of the whole block
        // would skew rows whose byte count is not a multiple of 4.
        const int inicio = y * bytesPorLinha;
        const int n = std::min(bytesPorLinha, int(bytes.size()) - inicio);
        if (n > 0)
            std::memcpy(img.scanLine(y), bytes.constData() + inicio, size_t(n));
    }
    return {img, {}};
}

int valorHex(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// The printer's compressed hexadecimal; plain hexadecimal is the case without any count.
QString expandeHex(QByteArrayView dados, int totalBytes, int bytesPorLinha, QByteArray &saida)
{
    const int nibblesLinha = bytesPorLinha * 2;
    const qsizetype totalNibbles = qsizetype(totalBytes) * 2;
    QByteArray nibbles;  // one value 0..15 per entry
    nibbles.reserve(totalNibbles);
    // Starts white, so a ':' on the first row yields a white row.
    QByteArray linhaAnterior(nibblesLinha, 0);
    int repeticao = 0;
    auto posicaoNaLinha = [&] { return int(nibbles.size() % nibblesLinha); };
    auto fechaLinha = [&] {
        linhaAnterior = nibbles.right(nibblesLinha);
    };
    for (char c : dados) {
        if (nibbles.size() >= totalNibbles)
            break;
        if (c >= 'G' && c <= 'Y') {
            // Counts add up until a digit uses them: "hHF" is 40 + 2 = 42 times F.
            repeticao += c - 'G' + 1;
        } else if (c >= 'g' && c <= 'z') {
            repeticao += (c - 'g' + 1) * 20;
        } else if (valorHex(c) >= 0) {
            const int n = std::min<qsizetype>(std::max(repeticao, 1), totalNibbles - nibbles.size());
            // A run may cross row ends, so the check sits inside the loop; a later ':' must copy
            // the last complete row.
            for (int i = 0; i < n; ++i) {
                nibbles.append(char(valorHex(c)));
                if (posicaoNaLinha() == 0)
                    fechaLinha();
            }
            repeticao = 0;
        } else if (c == ',' || c == '!') {
            const char v = c == ',' ? 0 : 15;
            // On a row boundary resto is a whole row, so ',' or '!' there fills the next row
            // completely.
            const int resto = nibblesLinha - posicaoNaLinha();
            nibbles.append(QByteArray(std::min<qsizetype>(resto, totalNibbles - nibbles.size()), v));
            fechaLinha();
            repeticao = 0;
        } else if (c == ':') {
            if (posicaoNaLinha() != 0) {  // a partial row ends white before the copy
                nibbles.append(QByteArray(nibblesLinha - posicaoNaLinha(), 0));
                fechaLinha();
            }
            nibbles.append(linhaAnterior.left(totalNibbles - nibbles.size()));
            repeticao = 0;
        } else if (c == ' ' || c == '\r' || c == '\n' || c == '\t') {
            continue;
        } else {
            return QStringLiteral("caractere inválido nos dados do gráfico: '%1'").arg(QLatin1Char(c));
        }
    }
    if (nibbles.size() < totalNibbles)
        return QStringLiteral("dados do gráfico incompletos (%1 de %2 bytes)").arg(nibbles.size() / 2).arg(totalBytes);
    saida.resize(totalBytes);
    // Joins two nibbles, the high one first: 10 and 5 become 0xA5.
    for (int i = 0; i < totalBytes; ++i)
        saida[i] = char((nibbles[2 * i] << 4) | nibbles[2 * i + 1]);
    return {};
}

// zlib stream (raw deflate accepted too); stops at the declared size.
QString inflaZlib(const QByteArray &entrada, int totalBytes, QByteArray &saida)
{
    // Adding 32 to the window bits makes zlib detect a zlib or gzip header; the negative value of
    // the second attempt means raw deflate without one.
    for (int janela : {15 + 32, -15}) {
        z_stream z{};
        if (inflateInit2(&z, janela) != Z_OK)
            return QStringLiteral("falha ao iniciar a descompressão");
        saida = QByteArray(totalBytes, 0);
        z.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(entrada.constData()));
        z.avail_in = uInt(entrada.size());
        z.next_out = reinterpret_cast<Bytef *>(saida.data());
        z.avail_out = uInt(totalBytes);
        const int r = inflate(&z, Z_FINISH);
        const uLong produzidos = z.total_out;
        inflateEnd(&z);
        // The output buffer is exactly the declared size, so a longer stream stops with
        // Z_BUF_ERROR; that counts as success once the buffer is full.
        if ((r == Z_STREAM_END || r == Z_BUF_ERROR || r == Z_OK) && produzidos == uLong(totalBytes))
            return {};
        // The stream was well formed but too short, so trying it as raw deflate would not help.
        if (r == Z_STREAM_END)
            return QStringLiteral("dados do gráfico incompletos (%1 de %2 bytes)").arg(produzidos).arg(totalBytes);
    }
    return QStringLiteral("dados Z64 do gráfico inválidos");
}

} // namespace

Resultado decodificaTexto(QByteArrayView dados, int totalBytes, int bytesPorLinha)
{
    if (const QString e = validaTamanhos(totalBytes, bytesPorLinha); !e.isEmpty())
        return falha(e);
    const QByteArray texto = dados.toByteArray().trimmed();
    QByteArray bytes;
    if (texto.startsWith(":B64:") || texto.startsWith(":Z64:")) {
        // :Z64:data:crc — the check value after the last colon is not needed to draw
        QByteArray corpo = texto.mid(5);
        if (const qsizetype fim = corpo.indexOf(':'); fim >= 0)
            corpo.truncate(fim);
        // Line breaks go first, since the decoder is told to abort on characters outside the
        // base64 alphabet.
        corpo.replace('\r', "").replace('\n', "");
        const auto b64 = QByteArray::fromBase64Encoding(corpo, QByteArray::AbortOnBase64DecodingErrors);
        if (!b64)
            return falha(QStringLiteral("dados base64 do gráfico inválidos"));
        if (texto.startsWith(":B64:")) {
            if (b64.decoded.size() < totalBytes)
                return falha(QStringLiteral("dados do gráfico incompletos (%1 de %2 bytes)").arg(b64.decoded.size()).arg(totalBytes));
            bytes = b64.decoded.left(totalBytes);
        } else if (const QString e = inflaZlib(b64.decoded, totalBytes, bytes); !e.isEmpty()) {
            return falha(e);
        }
    } else if (const QString e = expandeHex(texto, totalBytes, bytesPorLinha, bytes); !e.isEmpty()) {
        return falha(e);
    }
    return imagemDosBytes(bytes, totalBytes, bytesPorLinha);
}

Resultado decodificaBinario(QByteArrayView dados, int totalBytes, int bytesPorLinha)
{
    if (const QString e = validaTamanhos(totalBytes, bytesPorLinha); !e.isEmpty())
        return falha(e);
    if (dados.size() < totalBytes)
        return falha(QStringLiteral("dados do gráfico incompletos (%1 de %2 bytes)").arg(dados.size()).arg(totalBytes));
    return imagemDosBytes(dados.first(totalBytes).toByteArray(), totalBytes, bytesPorLinha);
}

} // namespace GraficoZpl
