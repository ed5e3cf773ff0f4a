#pragma once
#include <QDebug>
#include <QImage>
#include <QString>
#include <QStringList>

#include <dmtx.h>
#include <zbar.h>
// after zbar: zxing-cpp defines macros named like zbar's exception classes
#include <ZXing/ReadBarcode.h>

// Independent readers for what the renderer drew: zbar for the linear symbols and QR, libdmtx
// and zxing-cpp for DataMatrix and PDF417. Each returns the data of every symbol found in the image.
namespace LeitorCodigos {

inline QByteArray cinza(const QImage &img)
{
    const QImage g = img.convertToFormat(QImage::Format_Grayscale8);
    QByteArray y(qsizetype(g.width()) * g.height(), 0);
    for (int l = 0; l < g.height(); ++l)
        memcpy(y.data() + qsizetype(l) * g.width(), g.constScanLine(l), size_t(g.width()));
    return y;
}

inline QStringList comZbar(const QImage &img)
{
    using namespace ::zbar;
    QByteArray y = cinza(img);
    zbar_image_scanner_t *scanner = zbar_image_scanner_create();
    zbar_image_scanner_set_config(scanner, ZBAR_NONE, ZBAR_CFG_ENABLE, 1);
    zbar_image_t *z = zbar_image_create();
    zbar_image_set_format(z, zbar_fourcc('Y', '8', '0', '0'));
    zbar_image_set_size(z, unsigned(img.width()), unsigned(img.height()));
    zbar_image_set_data(z, y.constData(), unsigned(y.size()), nullptr);
    zbar_scan_image(scanner, z);
    QStringList lidos;
    for (const zbar_symbol_t *s = zbar_image_first_symbol(z); s; s = zbar_symbol_next(s))
        lidos << QString::fromUtf8(zbar_symbol_get_data(s), int(zbar_symbol_get_data_length(s)));
    zbar_image_destroy(z);
    zbar_image_scanner_destroy(scanner);
    return lidos;
}

// A symbol read with what the reader says of it: its symbology ("CODE-128", "UPC-A", "PDF417",
// "DataMatrix", with " GS1" when it carries GS1 data) and its data bytes (FNC1 separators as GS).
struct Lido
{
    QString simbologia;
    QByteArray dados;
    bool operator==(const Lido &o) const { return simbologia == o.simbologia && dados == o.dados; }
};

inline QDebug operator<<(QDebug d, const Lido &l)
{
    return d << l.simbologia << l.dados;
}

inline QList<Lido> comZbarDetalhado(const QImage &img)
{
    using namespace ::zbar;
    QByteArray y = cinza(img);
    zbar_image_scanner_t *scanner = zbar_image_scanner_create();
    zbar_image_scanner_set_config(scanner, ZBAR_NONE, ZBAR_CFG_ENABLE, 1);
    zbar_image_scanner_set_config(scanner, ZBAR_UPCA, ZBAR_CFG_ENABLE, 1);  // UPC-A as itself, not as EAN-13
    zbar_image_t *z = zbar_image_create();
    zbar_image_set_format(z, zbar_fourcc('Y', '8', '0', '0'));
    zbar_image_set_size(z, unsigned(img.width()), unsigned(img.height()));
    zbar_image_set_data(z, y.constData(), unsigned(y.size()), nullptr);
    zbar_scan_image(scanner, z);
    QList<Lido> lidos;
    for (const zbar_symbol_t *s = zbar_image_first_symbol(z); s; s = zbar_symbol_next(s)) {
        QString nome = QString::fromLatin1(zbar_get_symbol_name(zbar_symbol_get_type(s)));
        if (zbar_symbol_get_modifiers(s) & (1 << ZBAR_MOD_GS1))
            nome += QStringLiteral(" GS1");
        lidos.append({nome, QByteArray(zbar_symbol_get_data(s), int(zbar_symbol_get_data_length(s)))});
    }
    zbar_image_destroy(z);
    zbar_image_scanner_destroy(scanner);
    return lidos;
}

inline QList<Lido> comZxing(const QImage &img)
{
    const QImage g = img.convertToFormat(QImage::Format_Grayscale8);
    ZXing::DecodeHints dicas;
    dicas.setTryHarder(true);
    dicas.setFormats(ZXing::BarcodeFormat::PDF417 | ZXing::BarcodeFormat::DataMatrix);
    const ZXing::ImageView imagem(g.constBits(), g.width(), g.height(), ZXing::ImageFormat::Lum, int(g.bytesPerLine()));
    ZXing::Results resultados = ZXing::ReadBarcodes(imagem, dicas);
    if (resultados.empty()) {
        // zxing-cpp 1.4 finds no DataMatrix of large, perfectly sharp modules unless told the
        // image holds one symbol on white, as a label with one symbol does
        dicas.setIsPure(true);
        resultados = ZXing::ReadBarcodes(imagem, dicas);
    }
    QList<Lido> lidos;
    for (const ZXing::Result &r : resultados) {
        if (!r.isValid())
            continue;
        QString nome = QString::fromLatin1(ZXing::ToString(r.format()));
        // "]d2": DataMatrix whose first codeword is FNC1
        if (r.symbologyIdentifier() == "]d2")
            nome += QStringLiteral(" GS1");
        const auto &b = r.bytes();
        lidos.append({nome, QByteArray(reinterpret_cast<const char *>(b.data()), qsizetype(b.size()))});
    }
    return lidos;
}

inline QStringList dataMatrix(const QImage &img)
{
    QByteArray y = cinza(img);
    QStringList lidos;
    DmtxImage *d = dmtxImageCreate(reinterpret_cast<unsigned char *>(y.data()), img.width(), img.height(), DmtxPack8bppK);
    DmtxDecode *dec = dmtxDecodeCreate(d, 1);
    DmtxTime limite = dmtxTimeAdd(dmtxTimeNow(), 5000);
    while (DmtxRegion *reg = dmtxRegionFindNext(dec, &limite)) {
        if (DmtxMessage *m = dmtxDecodeMatrixRegion(dec, reg, DmtxUndefined)) {
            lidos << QString::fromUtf8(reinterpret_cast<const char *>(m->output), int(m->outputIdx));
            dmtxMessageDestroy(&m);
        }
        dmtxRegionDestroy(&reg);
    }
    dmtxDecodeDestroy(&dec);
    dmtxImageDestroy(&d);
    return lidos;
}

} // namespace LeitorCodigos
