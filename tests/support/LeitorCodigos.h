#pragma once
#include <QImage>
#include <QString>
#include <QStringList>

#include <dmtx.h>
#include <zbar.h>

// Independent readers for what the renderer drew: zbar for the linear symbols and QR, libdmtx
// for DataMatrix. Each returns the data of every symbol found in the image.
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
