#include "SimboloZpl.h"

#include <zint.h>

#include <algorithm>
#include <memory>

namespace SimboloZpl {
namespace {

int simbologia(Tipo tipo)
{
    switch (tipo) {
    case Tipo::Code128: return BARCODE_CODE128;
    case Tipo::Code39: return BARCODE_CODE39;
    case Tipo::Ean13: return BARCODE_EANX;
    case Tipo::Interleaved2de5: return BARCODE_C25INTER;
    case Tipo::Qr: return BARCODE_QRCODE;
    case Tipo::DataMatrix: return BARCODE_DATAMATRIX;
    }
    return BARCODE_CODE128;
}

bool unidimensional(Tipo tipo) { return tipo != Tipo::Qr && tipo != Tipo::DataMatrix; }

} // namespace

Resultado codifica(Tipo tipo, const QByteArray &dados, const Opcoes &opcoes)
{
    Resultado r;
    if (dados.isEmpty()) {
        r.erro = QStringLiteral("código de barras sem dados");
        return r;
    }
    std::unique_ptr<zint_symbol, void (*)(zint_symbol *)> s(ZBarcode_Create(), ZBarcode_Delete);
    if (!s) {
        r.erro = QStringLiteral("sem memória para o código de barras");
        return r;
    }
    s->symbology = simbologia(tipo);
    s->scale = 0.5f;  // one pixel per module
    s->show_hrt = 0;
    s->height = 1;
    s->input_mode = DATA_MODE;
    if (tipo == Tipo::Code39 || tipo == Tipo::Interleaved2de5)
        s->option_2 = opcoes.digitoVerificador ? 1 : 0;
    if (tipo == Tipo::Qr)
        s->option_1 = std::clamp(opcoes.nivelCorrecaoQr, 1, 4);
    // Without a declared encoding readers guess, and a guess turns accented UTF-8 into other
    // characters; an ECI 26 designator tells them.
    const bool ascii = std::all_of(dados.begin(), dados.end(), [](char c) { return uchar(c) < 0x80; });
    if (opcoes.utf8 && !ascii && !unidimensional(tipo))
        s->eci = 26;
    const int rc = ZBarcode_Encode_and_Buffer(s.get(), reinterpret_cast<const unsigned char *>(dados.constData()),
                                              int(dados.size()), 0);
    if (rc >= ZINT_ERROR || !s->bitmap) {
        r.erro = QStringLiteral("código de barras não gerado: %1").arg(QString::fromLatin1(s->errtxt));
        return r;
    }
    // zint's raster is RGB; dark pixels are the modules. 1D symbols keep one row (the bar
    // pattern) with the white margins zint adds cut off, so the field starts at its first bar.
    const int w = s->bitmap_width, h = s->bitmap_height;
    auto escuro = [&](int x, int y) { return s->bitmap[(size_t(y) * w + x) * 3] < 128; };
    int x0 = 0, x1 = w - 1, linhas = h;
    if (unidimensional(tipo)) {
        linhas = 1;
        auto colunaVazia = [&](int x) {
            for (int y = 0; y < h; ++y)
                if (escuro(x, y)) return false;
            return true;
        };
        while (x0 < x1 && colunaVazia(x0)) ++x0;
        while (x1 > x0 && colunaVazia(x1)) --x1;
    }
    QImage img(x1 - x0 + 1, linhas, QImage::Format_Mono);
    img.setColorTable({qRgb(255, 255, 255), qRgb(0, 0, 0)});
    img.fill(0);
    for (int y = 0; y < linhas; ++y) {
        // guard bars of EAN reach below the other bars: every bar is set in some row
        for (int x = x0; x <= x1; ++x) {
            bool barra = escuro(x, y);
            for (int yy = 0; !barra && unidimensional(tipo) && yy < h; ++yy)
                barra = escuro(x, yy);
            if (barra)
                img.setPixel(x - x0, y, 1);
        }
    }
    r.modulos = img;
    r.textoLegivel = QString::fromUtf8(reinterpret_cast<const char *>(s->text));
    return r;
}

} // namespace SimboloZpl
