/*
 * Turns barcode data into a one-pixel-per-module bitmap by two separate paths. codifica copies the
 * options into a libzint symbol, encodes the data, for some DataMatrix requests trying one size
 * after another, and copies the resulting modules into the image. code128 needs no libzint: it
 * adds the check character and stop to the values and draws the bars from a width table. Both
 * report failure through erro and then leave modulos null, so callers look there before drawing.
 * The DataMatrix size list is the one state kept between calls.
 */
#include "SimboloZpl.h"

#include "Code128Zpl.h"

#include <zint.h>

#include <algorithm>
#include <memory>

namespace SimboloZpl {
namespace {

int simbologia(Tipo tipo, const Opcoes &op)
{
    switch (tipo) {
    case Tipo::Code128: return BARCODE_CODE128;
    case Tipo::Code39: return BARCODE_CODE39;
    // libzint has one EAN symbology and picks the variant from the number of digits, so the data's
    // length matters here.
    case Tipo::Ean13: return BARCODE_EANX;
    case Tipo::UpcA: return BARCODE_UPCA;
    case Tipo::Interleaved2de5: return BARCODE_C25INTER;
    case Tipo::Qr: return BARCODE_QRCODE;
    case Tipo::DataMatrix: return BARCODE_DATAMATRIX;
    case Tipo::Pdf417: return op.truncado ? BARCODE_PDF417COMP : BARCODE_PDF417;
    }
    return BARCODE_CODE128;
}

bool bidimensional(Tipo tipo) { return tipo == Tipo::Qr || tipo == Tipo::DataMatrix || tipo == Tipo::Pdf417; }

using Simbolo = std::unique_ptr<zint_symbol, void (*)(zint_symbol *)>;

// The deleter frees the symbol on every return path. ZBarcode_Create gives null when memory runs
// out.
Simbolo novo() { return Simbolo(ZBarcode_Create(), ZBarcode_Delete); }

bool modulo(const zint_symbol *s, int linha, int coluna)
{
    // libzint packs eight modules to a byte, lowest bit first: column 10 is bit 2 of byte 1.
    return (s->encoded_data[linha][coluna >> 3] >> (coluna & 7)) & 1;
}

// DataMatrix sizes libzint numbers 1-30 (ECC 200, without the rectangular extension), as
// rows x columns, read once from libzint itself.
struct Tamanho { int opcao, linhas, colunas; };
const QList<Tamanho> &tamanhosDataMatrix()
{
    // Built on the first call and then shared. A single "1" fits any size, so each option number
    // yields a symbol whose rows and width can be read back.
    static const QList<Tamanho> tamanhos = [] {
        QList<Tamanho> t;
        for (int o = 1; o <= 30; ++o) {
            Simbolo s = novo();
            s->symbology = BARCODE_DATAMATRIX;
            s->option_2 = o;
            if (s && ZBarcode_Encode(s.get(), reinterpret_cast<const unsigned char *>("1"), 1) < ZINT_ERROR)
                t.append({o, s->rows, s->width});
        }
        return t;
    }();
    return tamanhos;
}

// GS1 data as libzint takes it: "[AI]value" elements. An element GS1 predefines the length of
// ends where that length does; any other ends at the next FNC1 (a GS here), after which libzint
// puts FNC1 again. Checks of the AIs are the reader's business, not the preview's.
QByteArray comColchetesGs1(const QByteArray &dados)
{
    QByteArray out;
    for (QByteArray segmento : dados.split('\x1d')) {
        while (!segmento.isEmpty()) {
            // n counts from the start of the element, AI included. With n = 16,
            // "011234567890123110ABC" becomes "[01]12345678901231[10]ABC". Only two characters go
            // in the brackets; the rest of a longer AI stays at the head of the value.
            const int n = Code128Zpl::comprimentoPredefinidoGs1(segmento);
            const qsizetype fim = n > 0 && segmento.size() >= n ? n : segmento.size();
            out += '[' + segmento.left(2) + ']' + segmento.mid(2, fim - 2);
            segmento.remove(0, fim);
        }
    }
    return out;
}

int encode(zint_symbol *s, const QByteArray &d)
{
    // The explicit length lets zero bytes through. libzint takes a length of 0 to mean a
    // null-terminated string.
    return ZBarcode_Encode(s, reinterpret_cast<const unsigned char *>(d.constData()), int(d.size()));
}

} // namespace

Resultado codifica(Tipo tipo, const QByteArray &dadosOriginais, const Opcoes &opcoes)
{
    Resultado r;
    if (dadosOriginais.isEmpty()) {
        r.erro = QStringLiteral("código de barras sem dados");
        return r;
    }
    Simbolo s = novo();
    if (!s) {
        r.erro = QStringLiteral("sem memória para o código de barras");
        return r;
    }
    QByteArray dados = dadosOriginais;
    s->symbology = simbologia(tipo, opcoes);
    s->input_mode = DATA_MODE;
    if (tipo == Tipo::Code39 || tipo == Tipo::Interleaved2de5)
        s->option_2 = opcoes.digitoVerificador ? 1 : 0;
    if (tipo == Tipo::Qr)
        s->option_1 = std::clamp(opcoes.nivelCorrecaoQr, 1, 4);
    if (tipo == Tipo::Pdf417) {
        // Level 0 is passed on as a real level; libzint chooses one itself only for a negative
        // value.
        s->option_1 = std::clamp(opcoes.seguranca, 0, 8);
        // Zero leaves the choice to libzint, while a positive request is brought into PDF417's
        // range: 2 rows become 3.
        s->option_2 = opcoes.colunas > 0 ? std::clamp(opcoes.colunas, 1, 30) : 0;
        s->option_3 = opcoes.linhas > 0 ? std::clamp(opcoes.linhas, 3, 90) : 0;
    }
    if (tipo == Tipo::DataMatrix) {
        if (opcoes.gs1) {
            s->input_mode = GS1_MODE | GS1NOCHECK_MODE;
            dados = comColchetesGs1(dados);
        }
        if (opcoes.quadrado)
            s->option_3 = DM_SQUARE;
    }
    // Without a declared encoding readers guess, and a guess turns accented UTF-8 into other
    // characters; an ECI 26 designator tells them.
    const bool ascii = std::all_of(dados.begin(), dados.end(), [](char c) { return uchar(c) < 0x80; });
    // ASCII bytes read the same in either encoding, so they get no designator.
    if (opcoes.utf8 && !ascii && bidimensional(tipo) && !opcoes.gs1)
        s->eci = 26;
    // Starts as a failure so that a request matching no size ends in the error return below.
    int rc = ZINT_ERROR;
    if (tipo == Tipo::DataMatrix && (opcoes.colunas > 0 || opcoes.linhas > 0 || !opcoes.quadrado)) {
        // the smallest size with the rows and columns asked that holds the data; rectangular
        // ones first when asked for, then square ones
        QList<Tamanho> tamanhos;
        // The first pass adds nothing when only squares are allowed. Otherwise every rectangle
        // precedes every square, so one that holds the data wins even over a smaller square.
        for (bool retangular : {true, false})
            for (const Tamanho &t : tamanhosDataMatrix())
                if ((t.linhas != t.colunas) == retangular && (retangular ? !opcoes.quadrado : true))
                    tamanhos.append(t);
        for (const Tamanho &t : tamanhos) {
            // A zero side matches anything: 18 columns with rectangles allowed tries 8 x 18 before
            // 18 x 18.
            if ((opcoes.colunas > 0 && t.colunas != opcoes.colunas) || (opcoes.linhas > 0 && t.linhas != opcoes.linhas))
                continue;
            s->option_2 = t.opcao;
            if ((rc = encode(s.get(), dados)) < ZINT_ERROR)
                break;
        }
        // The text is still empty when no size was tried; otherwise libzint's own reason is kept.
        if (rc >= ZINT_ERROR && s->errtxt[0] == '\0')
            qstrncpy(s->errtxt, "no symbol of the rows and columns asked", sizeof s->errtxt);
    } else {
        rc = encode(s.get(), dados);
    }
    // Codes below ZINT_ERROR are warnings, and the symbol is still drawn.
    if (rc >= ZINT_ERROR) {
        r.erro = QStringLiteral("código de barras não gerado: %1").arg(QString::fromLatin1(s->errtxt));
        return r;
    }
    const int linhas = bidimensional(tipo) ? s->rows : 1;
    QImage img(s->width, linhas, QImage::Format_Mono);
    img.setColorTable({qRgb(255, 255, 255), qRgb(0, 0, 0)});
    // QImage leaves new pixels uninitialised, so the light modules must be cleared first.
    img.fill(0);
    for (int y = 0; y < linhas; ++y)
        for (int x = 0; x < s->width; ++x)
            if (modulo(s.get(), y, x))
                img.setPixel(x, y, 1);
    r.modulos = img;
    r.textoLegivel = QString::fromUtf8(reinterpret_cast<const char *>(s->text));
    return r;
}

Resultado code128(const QList<int> &valores)
{
    // bar and space widths of each symbol value (ISO/IEC 15417), 106 = stop
    static const char *const padroes[] = {
        "212222", "222122", "222221", "121223", "121322", "131222", "122213", "122312", "132212", "221213",
        "221312", "231212", "112232", "122132", "122231", "113222", "123122", "123221", "223211", "221132",
        "221231", "213212", "223112", "312131", "311222", "321122", "321221", "312212", "322112", "322211",
        "212123", "212321", "232121", "111323", "131123", "131321", "112313", "132113", "132311", "211313",
        "231113", "231311", "112133", "112331", "132131", "113123", "113321", "133121", "313121", "211331",
        "231131", "213113", "213311", "213131", "311123", "311321", "331121", "312113", "312311", "332111",
        "314111", "221411", "431111", "111224", "111422", "121124", "121421", "141122", "141221", "112214",
        "112412", "122114", "122411", "142112", "142211", "241211", "221114", "413111", "241112", "134111",
        "111242", "121142", "121241", "114212", "124112", "124211", "411212", "421112", "421211", "212141",
        "214121", "412121", "111143", "111341", "131141", "114113", "114311", "411113", "411311", "113141",
        "114131", "311141", "411131", "211412", "211214", "211232", "2331112"};
    Resultado r;
    if (valores.size() < 2) {
        r.erro = QStringLiteral("código de barras sem dados");
        return r;
    }
    QList<int> todos = valores;
    // The start code and the first data value both weigh 1, the next 2, and so on. Start 104 and
    // value 33 give 137, and 137 % 103 = 34 is the check character.
    int soma = valores[0];
    for (qsizetype i = 1; i < valores.size(); ++i)
        soma += int(i) * valores[i];
    todos << soma % 103 << 106;
    // Each symbol is 11 modules wide except the stop, whose seventh element makes it 13. The
    // values 104, 33, 34, 106 take 3 * 11 + 13 = 46.
    const int largura = int(todos.size() - 1) * 11 + 13;
    QImage img(largura, 1, QImage::Format_Mono);
    img.setColorTable({qRgb(255, 255, 255), qRgb(0, 0, 0)});
    img.fill(0);
    int x = 0;
    for (int v : todos) {
        // Each pattern starts with a bar, and its digits are run lengths of bars and spaces in
        // turn.
        bool barra = true;
        for (const char *p = padroes[std::clamp(v, 0, 106)]; *p; ++p, barra = !barra)
            for (int k = 0; k < *p - '0'; ++k, ++x)
                if (barra)
                    img.setPixel(x, 0, 1);
    }
    r.modulos = img;
    return r;
}

} // namespace SimboloZpl
