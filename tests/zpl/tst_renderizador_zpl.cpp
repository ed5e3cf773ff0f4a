// ZPL renderer: barcodes read back by independent decoders at each resolution, text placement,
// field blocks, graphics in every encoding, shapes and reverse fields, warnings, and random input.
#include "support/LeitorCodigos.h"
#include "labels/zpl/GraficoZpl.h"
#include "labels/zpl/RenderizadorZpl.h"

#include <QRandomGenerator>
#include <QtTest>

namespace {

// Renders input that must give exactly one label. Any other count logs the warnings and returns a
// null image, on which tinta() finds nothing.
QImage umaEtiqueta(RenderizadorZpl &r, const QByteArray &zpl, QStringList *avisos = nullptr)
{
    const ResultadoZpl res = r.renderiza(zpl);
    // Copied before the count is checked, so the caller has the warnings even when the image is
    // null. The list is replaced, not appended to.
    if (avisos)
        *avisos = res.avisos;
    if (res.etiquetas.size() != 1) {
        qWarning() << "etiquetas:" << res.etiquetas.size() << res.avisos;
        return {};
    }
    return res.etiquetas.first().imagem;
}

// Black is a grey level under 128. The point has to lie inside the image.
bool preto(const QImage &img, int x, int y) { return qGray(img.pixel(x, y)) < 128; }

// Smallest rectangle holding every black pixel (null when none).
QRect tinta(const QImage &img, QRect area = {})
{
    // A null area stands for the whole image.
    if (area.isNull())
        area = img.rect();
    // Clipping lets callers pass bands that reach past the edge. A band wholly outside becomes
    // empty and gives a null result, the same as a blank one.
    area &= img.rect();
    QRect r;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (preto(img, x, y))
                r |= QRect(x, y, 1, 1);
    return r;
}

// A bitmap with white rows, black rows, repeated rows and noise: every branch of the
// printer's compression is used when it is encoded.
QByteArray bitmapConhecido(int bytesPorLinha, int linhas)
{
    // The fixed seed matters: graficos_data() encodes this bitmap and graficos() builds it again
    // to compare, so two calls with the same size must return the same bytes.
    QRandomGenerator g(7);
    QByteArray b;
    for (int l = 0; l < linhas; ++l) {
        QByteArray linha(bytesPorLinha, 0);
        // Rows go in cycles of five: white, black, a copy of the row above, noise ending in white,
        // noise ending in black. Row 0 is white, so the copy in row 2 always has a row before it.
        if (l % 5 == 1)
            linha.fill(char(0xFF));
        else if (l % 5 == 2 && l > 0)
            linha = b.right(bytesPorLinha);
        else if (l % 5 != 0)
            for (auto &c : linha)
                c = char(g.bounded(256));
        if (l % 5 == 3)
            linha[bytesPorLinha - 1] = 0;  // a row ending in white
        if (l % 5 == 4)
            linha[bytesPorLinha - 1] = char(0xFF);  // ending in black
        b += linha;
    }
    return b;
}

// The printer's compressed hexadecimal, written independently of the decoder.
QByteArray comprime(const QByteArray &bytes, int bytesPorLinha)
{
    QByteArray out, anterior;
    for (qsizetype i = 0; i < bytes.size(); i += bytesPorLinha) {
        // Upper case, so that the test for a black remainder has to look for 'F' alone.
        const QByteArray hex = bytes.mid(i, bytesPorLinha).toHex().toUpper();
        // A colon repeats the row above. The first row never matches, because anterior starts
        // empty and a row has at least two digits.
        if (hex == anterior) {
            out += ':';
            continue;
        }
        anterior = hex;
        qsizetype p = 0;
        while (p < hex.size()) {
            const QByteArray resto = hex.mid(p);
            // A comma fills the rest of the row with zeros and an exclamation mark fills it with
            // ones. Both end the row, so nothing more may be written for it.
            if (resto.count('0') == resto.size()) { out += ','; break; }
            if (resto.count('F') == resto.size()) { out += '!'; break; }
            int n = 1;
            // 419 is the longest run that one pair of counts can express: 400 with 'z' and 19 with
            // 'Y'.
            while (p + n < hex.size() && hex[p + n] == hex[p] && n < 419)
                ++n;
            // Counts come before the digit: 'g' to 'z' for multiples of 20 and 'G' to 'Y' for 1 to
            // 19. A run of 45 gives 45 / 20 = 2, 'h' (40), then 45 % 20 = 5, 'K' (5), so "hK" and
            // the digit. A single digit has no count.
            if (n > 1) {
                if (n >= 20) out += char('g' + n / 20 - 1);
                if (n % 20) out += char('G' + n % 20 - 1);
            }
            out += hex[p];
            p += n;
        }
    }
    return out;
}

// Compares every dot of the graphic, white ones included, at the given origin and magnification.
// QFAIL leaves only this helper: the test is marked as failed, but the caller goes on with its
// next line.
void comparaGrafico(const QImage &img, const QByteArray &bytes, int bytesPorLinha, QPoint origem, int ampliacao)
{
    const int linhas = int(bytes.size() / bytesPorLinha);
    for (int y = 0; y < linhas * ampliacao; ++y)
        for (int x = 0; x < bytesPorLinha * 8 * ampliacao; ++x) {
            const int bx = x / ampliacao, by = y / ampliacao;
            // The leftmost dot is the highest bit of its byte. For bx = 9 the byte is 9 / 8 = 1
            // and the shift 7 - 1 = 6, its second bit from the left.
            const bool bit = (uchar(bytes[by * bytesPorLinha + bx / 8]) >> (7 - bx % 8)) & 1;
            if (preto(img, origem.x() + x, origem.y() + y) != bit)
                QFAIL(qPrintable(QStringLiteral("ponto %1,%2 do gráfico difere").arg(x).arg(y)));
        }
}

} // namespace

// Each test makes its own renderer, because a renderer keeps stored graphics from one call to the
// next and they would leak between tests.
class TstRenderizadorZpl : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void resolucoes_data()
    {
        QTest::addColumn<QString>("codigo");
        QTest::addColumn<int>("dpi");
        QTest::newRow("203") << "1" << 203;
        QTest::newRow("300") << "2" << 300;
        QTest::newRow("600") << "3" << 600;
        // Codes other than 1, 2 and 3 give 0, which callers can tell from a real resolution. The
        // row with a leading space shows that the code is matched as it stands, without trimming.
        QTest::newRow("vazio") << "" << 0;
        QTest::newRow("outro") << "4" << 0;
        QTest::newRow("com espaço") << " 1" << 0;
    }
    void resolucoes()
    {
        QFETCH(QString, codigo);
        QFETCH(int, dpi);
        QCOMPARE(RenderizadorZpl::dpiDaResolucao(codigo), dpi);
    }

    void codigosDeBarrasLidosDeVolta_data()
    {
        QTest::addColumn<int>("dpi");
        QTest::addColumn<QByteArray>("campo");
        QTest::addColumn<QString>("lido");
        QTest::addColumn<bool>("dataMatrix");
        struct R { int dpi, modulo, ampliacao; };
        // Module and magnification grow with the resolution, so a symbol stays near the same
        // physical size: 2 dots at 203 dpi and 6 at 600 are both about a hundredth of an inch.
        for (const R r : {R{203, 2, 4}, R{300, 3, 6}, R{600, 6, 10}}) {
            // Module width, ratio 3 and a bar height of half an inch (101 dots at 203 dpi). The
            // linear codes below leave their own height empty, so they depend on this default.
            const QByteArray by = "^BY" + QByteArray::number(r.modulo) + ",3," + QByteArray::number(r.dpi / 2);
            const QByteArray amp = QByteArray::number(r.ampliacao);
            // Adds one row per symbol with the resolution in its name, so a failure tells which of
            // the three broke.
            auto linha = [&](const char *nome, const QByteArray &campo, const QString &lido, bool dm = false) {
                QTest::addRow("%s %d", nome, r.dpi) << r.dpi << campo << lido << dm;
            };
            linha("code128", by + "^BCN,,Y,N,N^FDLOTE12345-ABC^FS", QStringLiteral("LOTE12345-ABC"));
            // ">;" selects the start in subset C and must not show up in the data read back.
            linha("code128 subconjunto C", by + "^BCN,,N,N,N^FD>;0123456789^FS", QStringLiteral("0123456789"));
            linha("code128 girado", by + "^BCR,,Y,N,N^FD48151623^FS", QStringLiteral("48151623"));
            linha("code39", by + "^B3N,N,,Y,N^FDABC-123^FS", QStringLiteral("ABC-123"));
            // Twelve digits go in and thirteen come out: the check digit is added by the renderer.
            linha("ean13", by + "^BEN,,Y,N^FD789123456789^FS", QStringLiteral("7891234567895"));
            linha("2 de 5", by + "^B2N,,Y,N,N^FD12345678^FS", QStringLiteral("12345678"));
            // "QA," before the text gives the error correction level and the input mode. It is
            // taken off and isn't part of the symbol's data.
            linha("qr", "^BQN,2," + amp + "^FDQA,https://exemplo.local/lote/123^FS",
                  QStringLiteral("https://exemplo.local/lote/123"));
            // In manual mode one more letter follows the comma to name the character mode, so the
            // first A is dropped and the text starts at the second.
            linha("qr utf8", "^CI28^BQN,2," + amp + "^FDHM,AAção 7^FS", QStringLiteral("Ação 7"));
            linha("datamatrix", "^BXN," + amp + ",200^FDDIA-0012345^FS", QStringLiteral("DIA-0012345"), true);
        }
    }
    void codigosDeBarrasLidosDeVolta()
    {
        QFETCH(int, dpi);
        QFETCH(QByteArray, campo);
        QFETCH(QString, lido);
        QFETCH(bool, dataMatrix);
        RenderizadorZpl r(dpi);
        // The label is 4 by 3 inches at any resolution, with the field a quarter of an inch from
        // the corner to leave the decoders a white margin.
        const QByteArray zpl = "^XA^PW" + QByteArray::number(dpi * 4) + "^LL" + QByteArray::number(dpi * 3)
                               + "^FO" + QByteArray::number(dpi / 4) + "," + QByteArray::number(dpi / 4) + campo + "^XZ";
        QStringList avisos;
        const QImage img = umaEtiqueta(r, zpl, &avisos);
        QVERIFY(!img.isNull());
        QVERIFY2(avisos.isEmpty(), qPrintable(avisos.join('\n')));
        // Compared as a whole list, so a second symbol found in the image fails as much as a wrong
        // text.
        QCOMPARE(dataMatrix ? LeitorCodigos::dataMatrix(img) : LeitorCodigos::comZbar(img), QStringList{lido});
    }

    // Each kind of barcode a meat label uses, read back with the symbology and the exact data a
    // printer's symbol gives: GS1 where the field starts with FNC1, FNC1 separators as GS.
    void simbolosComoAImpressora_data()
    {
        QTest::addColumn<QByteArray>("campo");
        QTest::addColumn<QString>("simbologia");
        QTest::addColumn<QByteArray>("dados");
        const QByteArray gs = "\x1d";
        // The first ">8" (FNC1) marks the symbol as GS1 and shows in the symbology name, not in
        // the data. The later one is a separator and is read back as GS. ">6" changes from subset
        // C to B before it.
        QTest::newRow("GS1-128 modo N") << QByteArray("^BY2^BCN,100,Y,N,N^FD>;>8010950110153000317261231>6>810ABC123^FS")
                                        << "CODE-128 GS1" << QByteArray("010950110153000317261231") + gs + "10ABC123";
        QTest::newRow("GS1-128 separador") << QByteArray("^BY2^BCN,100,Y,N,N^FD>;>80109501101530003>610ABC>8>52134567^FS")
                                           << "CODE-128 GS1" << QByteArray("010950110153000310ABC") + gs + "2134567";
        // Mode D takes the parentheses out and puts a separator after a field of variable length
        // when another follows: after the batch (10), but not after (01), whose length is fixed.
        QTest::newRow("GS1-128 modo D") << QByteArray("^BY2^BCN,100,Y,N,N,D^FD(01)09501101530003(10)ABC(21)345678^FS")
                                        << "CODE-128 GS1" << QByteArray("010950110153000310ABC") + gs + "21345678";
        // The lengths of (01), (3103) and (13) are all predefined, so no GS is expected anywhere.
        QTest::newRow("GS1-128 modo D fixos") << QByteArray("^BY2^BCN,100,Y,N,N,D^FD(01)09501101530003(3103)000285(13)261215^FS")
                                              << "CODE-128 GS1" << QByteArray("01095011015300033103000285" "13261215");
        // Mode U adds the check digit to the 19 digits given. The 17 after the leading 00,
        // weighted 3, 1, 3 and so on, add up to 48, and 50 - 48 = 2.
        QTest::newRow("SSCC modo U") << QByteArray("^BY2^BCN,100,Y,N,N,U^FD0001234560000000001^FS")
                                     << "CODE-128 GS1" << QByteArray("00012345600000000012");
        // Starts in B, goes to C for 123456, back to B for the lower case and to A for CD. The
        // codes that switch subsets leave no trace in the data.
        QTest::newRow("subconjuntos trocados") << QByteArray("^BY2^BCN,100,Y,N,N^FD>:AB>5123456>6xy>7CD^FS")
                                               << "CODE-128" << QByteArray("AB123456xyCD");
        // Subset C holds digits in pairs, so with five of them one is left over. It still has to
        // be encoded and none may be lost.
        QTest::newRow("subconjunto C ímpar") << QByteArray("^BY2^BCN,100,Y,N,N^FD>;12345^FS") << "CODE-128" << QByteArray("12345");
        QTest::newRow("maior que") << QByteArray("^BY2^BCN,100,Y,N,N^FDA><B>0C^FS") << "CODE-128" << QByteArray("A>B>C");
        QTest::newRow("modo A") << QByteArray("^BY2^BCN,100,Y,N,N,A^FDLOTE12345678X^FS") << "CODE-128" << QByteArray("LOTE12345678X");
        // The check character is the sum of the values modulo 43: 10 + 11 + 12 + 36 + 1 + 2 + 3 =
        // 75, and 75 - 43 = 32, which is W.
        QTest::newRow("code39 com dígito") << QByteArray("^BY2,2.5^B3N,Y,100,Y,N^FDABC-123^FS") << "CODE-39" << QByteArray("ABC-123W");
        QTest::newRow("2 de 5 razão 2") << QByteArray("^BY3,2.0^B2N,100,Y,N,N^FD12345678^FS") << "I2/5" << QByteArray("12345678");
        // With the eleven digits weighted 3 and 1 in turn, 3 x 20 + 25 = 85, so the check digit is
        // 5.
        QTest::newRow("UPC-A") << QByteArray("^BY2^BUN,100,Y,N,Y^FD01234567890^FS") << "UPC-A" << QByteArray("012345678905");
        QTest::newRow("EAN-13") << QByteArray("^BY2^BEN,100,Y,N^FD789123456789^FS") << "EAN-13" << QByteArray("7891234567895");
        QTest::newRow("PDF417") << QByteArray("^BY2^B7N,6,3,4,12,N^FDLOTE 2026/000123 BRINCO 105123456789012^FS")
                                << "PDF417" << QByteArray("LOTE 2026/000123 BRINCO 105123456789012");
        QTest::newRow("DataMatrix") << QByteArray("^BXN,6,200^FDDIA-0012345^FS") << "DataMatrix" << QByteArray("DIA-0012345");
        // '_' is given as the escape character, and "_1" is FNC1: at the start it makes the symbol
        // GS1, later it separates fields and is read as GS.
        QTest::newRow("DataMatrix GS1") << QByteArray("^BXN,6,200,,,,_^FD_10109501101530003_110ABC_121345^FS")
                                        << "DataMatrix GS1" << QByteArray("010950110153000310ABC") + gs + "21345";
        // With '#' as the escape character, "##" is one '#', "#d065" is the character of decimal
        // code 65 ('A') and "#M" is control-M, a carriage return.
        QTest::newRow("DataMatrix escapes") << QByteArray("^BXN,6,200,,,,#^FDA##B#d065#MC^FS") << "DataMatrix"
                                            << QByteArray("A#BA\rC");
    }
    void simbolosComoAImpressora()
    {
        QFETCH(QByteArray, campo);
        QFETCH(QString, simbologia);
        QFETCH(QByteArray, dados);
        RenderizadorZpl r(203);
        QStringList avisos;
        const QImage img = umaEtiqueta(r, "^XA^PW812^LL400^FO40,40" + campo + "^XZ", &avisos);
        QVERIFY(!img.isNull());
        QVERIFY2(avisos.isEmpty(), qPrintable(avisos.join('\n')));
        // Checked before decoding, so that a symbol cut by the edge, or closer than about 10 dots
        // to it, is reported as too wide and not as unreadable.
        QVERIFY2(tinta(img).right() < 812 - 10, "o símbolo passa da largura da etiqueta");
        // PDF417 and DataMatrix are read with a different decoder from the linear codes. The
        // choice rests on how the expected symbology name begins.
        const bool doisD = simbologia.startsWith("PDF417") || simbologia.startsWith("DataMatrix");
        const QList<LeitorCodigos::Lido> lidos = doisD ? LeitorCodigos::comZxing(img) : LeitorCodigos::comZbarDetalhado(img);
        // One symbol exactly, with both its name and its data: GS1 data in a plain Code 128 would
        // fail here even with the right digits.
        QCOMPARE(lidos, (QList<LeitorCodigos::Lido>{{simbologia, dados}}));
    }

    // Symbol widths in dots from the module, the subsets and the ratio the layout asks for.
    void larguraDosSimbolos_data()
    {
        QTest::addColumn<QByteArray>("campo");
        QTest::addColumn<QSize>("tamanho");
        // Code 128: 11 modules a symbol, 13 for the stop
        QTest::newRow("128 sem início: subconjunto B") << QByteArray("^BY2^BCN,50,N,N,N^FD12345678^FS") << QSize((10 * 11 + 13) * 2, 50);
        // Eight digits take four symbols in subset C. With start and check that makes 6 x 11 + 13
        // = 79 modules, or 158 dots, against 246 for the same digits in subset B above.
        QTest::newRow("128 subconjunto C") << QByteArray("^BY2^BCN,50,N,N,N^FD>;12345678^FS") << QSize((6 * 11 + 13) * 2, 50);
        QTest::newRow("128 modo D sem parênteses") << QByteArray("^BY2^BCN,50,N,N,N,D^FD(01)09501101530003^FS")
                                                   << QSize((11 * 11 + 13) * 2, 50);  // start C, FNC1, 8 pairs, check
        // Code 39 "*A*": 6 narrow and 3 wide elements a character, narrow gaps between them
        QTest::newRow("39 razão 2") << QByteArray("^BY2,2^B3N,N,40,N,N^FDA^FS") << QSize(3 * (6 * 2 + 3 * 4) + 2 * 2, 40);
        // The wide element is 2 x 2.5 = 5 dots, a whole number, so the expected width needs no
        // rounding.
        QTest::newRow("39 razão 2,5") << QByteArray("^BY2,2.5^B3N,N,40,N,N^FDA^FS") << QSize(3 * (6 * 2 + 3 * 5) + 2 * 2, 40);
        // ^BY gives no ratio here, so the default of 3 has to apply and a wide element is 6 dots.
        QTest::newRow("39 razão padrão 3") << QByteArray("^BY2^B3N,N,40,N,N^FDA^FS") << QSize(3 * (6 * 2 + 3 * 6) + 2 * 2, 40);
        // 2 of 5: a pair is 6 narrow and 4 wide; start 4 narrow; stop wide bar and 2 narrow
        QTest::newRow("2 de 5 razão 2") << QByteArray("^BY3,2.0^B2N,40,N,N,N^FD12345678^FS")
                                        << QSize(4 * (6 * 3 + 4 * 6) + 4 * 3 + 6 + 2 * 3, 40);
        // A narrow bar is 3 dots and a wide one 9: four pairs of 54 dots, then 12 for the start
        // and 15 for the stop, 243 in all.
        QTest::newRow("2 de 5 razão 3") << QByteArray("^BY3,3.0^B2N,40,N,N,N^FD12345678^FS")
                                        << QSize(4 * (6 * 3 + 4 * 9) + 4 * 3 + 9 + 2 * 3, 40);
        // PDF417: 17 modules a column, 4 more columns of start, stop and row indicators, 1 more for the stop
        QTest::newRow("PDF417 4 colunas, 12 linhas") << QByteArray("^BY2^B7N,6,3,4,12,N^FDLOTE 2026/000123^FS")
                                                    << QSize((17 * 8 + 1) * 2, 12 * 6);
        // No size is asked for, so the smallest square that holds the text is taken: 14 modules of
        // 5 dots, 70 a side. The next row asks for 24 and gets it even though the text needs less.
        QTest::newRow("DataMatrix quadrado") << QByteArray("^BXN,5,200^FDDIA-0012345^FS") << QSize(14 * 5, 14 * 5);
        QTest::newRow("DataMatrix 24 x 24") << QByteArray("^BXN,5,200,24,24^FDDIA-0012345^FS") << QSize(24 * 5, 24 * 5);
        // The last parameter, 2, asks for a rectangular symbol: 32 by 8 modules.
        QTest::newRow("DataMatrix retangular") << QByteArray("^BXN,5,200,,,,,2^FDDIA-0012345^FS") << QSize(32 * 5, 8 * 5);
    }
    void larguraDosSimbolos()
    {
        QFETCH(QByteArray, campo);
        QFETCH(QSize, tamanho);
        RenderizadorZpl r(203);
        QStringList avisos;
        const QImage img = umaEtiqueta(r, "^XA^PW812^LL400^FO20,30" + campo + "^XZ", &avisos);
        QVERIFY2(avisos.isEmpty(), qPrintable(avisos.join('\n')));
        // The rows ask for no text line, so the ink is the symbol alone. Its top left corner must
        // be the ^FO point as well, with no margin added.
        QCOMPARE(tinta(img), QRect(QPoint(20, 30), tamanho));
    }

    // Narrow and wide bars of a Code 39 are the module and the module times the ratio.
    void barrasDoCode39()
    {
        RenderizadorZpl r(203);
        const QImage img = umaEtiqueta(r, "^XA^PW600^LL100^FO10,10^BY3,2.4^B3N,N,50,N,N^FDAB12^FS^XZ");
        QMap<int, int> larguras;
        // Walks along one row of dots through the bars and counts the lengths of the black runs.
        // White runs are measured too, to step over them, but not counted.
        for (int x = 10; x < img.width();) {
            const bool p = preto(img, x, 30);
            int n = 0;
            while (x < img.width() && preto(img, x, 30) == p)
                ++n, ++x;
            if (p)
                ++larguras[n];
        }
        QCOMPARE(larguras.keys(), (QList<int>{3, 7}));  // 3 x 2.4 = 7.2 dots: 7
        QCOMPARE(larguras[7], 6 * 2);  // two wide bars in each of the six characters (* A B 1 2 *)
    }

    // EAN-13's first digit is printed left of the bars, and the guard bars reach below the others.
    void linhaLegivelDoEan13()
    {
        RenderizadorZpl r(203);
        const QImage img = umaEtiqueta(r, "^XA^PW600^LL200^FO20,20^BY2^BEN,80,Y,N^FD789123456789^FS^XZ");
        // Measures only the 80 rows of the bars' own height. The digits and the longer guard bars
        // below would otherwise change the rectangle.
        const QRect barras = tinta(img, QRect(0, 20, 600, 80));
        // The bars start 9 modules to the right of the field's origin, the space left for the
        // first digit.
        QCOMPARE(barras.left(), 20 + 9 * 2);
        // 95 modules: guards of 3, 5 and 3 and twelve digits of 7.
        QCOMPARE(barras.width(), 95 * 2);
        QVERIFY(!tinta(img, QRect(20, 100, 9 * 2, 30)).isNull());  // the first digit
        QVERIFY(preto(img, barras.left(), 100 + 4));                // start guard, below the bars
        // The start guard takes 3 modules (6 dots), so this column, 8 dots in, belongs to the
        // first digit's bars.
        QVERIFY(!preto(img, barras.left() + 3 * 2 + 2, 100 + 1));   // a data bar stops at the bars' height
    }

    void blocoJustificado()
    {
        // font D: 10-dot cells 12 dots apart; lines of a 300-dot block
        RenderizadorZpl r(203);
        // Six words take 23 characters, 23 x 12 - 2 = 274 dots, and fit in 300. A seventh would
        // need 27 characters, 322 dots, so GGG HHH go to the second line.
        const QImage img = umaEtiqueta(r, "^XA^PW400^LL200^FO10,10^FB300,3,0,J^ADN,18,10^FDAAA BBB CCC DDD EEE FFF GGG HHH^FS^XZ");
        const QRect l1 = tinta(img, QRect(0, 10, 400, 18)), l2 = tinta(img, QRect(0, 28, 400, 18));
        QVERIFY(qAbs(l1.left() - 10) <= 2);
        // Without justification the line would end near 283. Reaching 309 means that the spare
        // dots were shared out between the words.
        QVERIFY2(qAbs(l1.right() - (10 + 300 - 1)) <= 2, qPrintable(QString::number(l1.right())));
        // the paragraph's last line stays on the left, its words one space apart
        QVERIFY(qAbs(l2.left() - 10) <= 2);
        QVERIFY2(l2.right() < 10 + 7 * 12 + 2, qPrintable(QString::number(l2.right())));
    }

    void topoDaEtiqueta_data()
    {
        QTest::addColumn<QByteArray>("comando");
        QTest::addColumn<int>("topo");
        QTest::newRow("sem ^LT") << QByteArray() << 40;
        QTest::newRow("^LT30") << QByteArray("^LT30") << 70;
        QTest::newRow("^LT-20") << QByteArray("^LT-20") << 20;
        // The shift is limited to 120 dots: 40 + 120 = 160, and no warning is given. The rows
        // above add theirs in full, negative ones included.
        QTest::newRow("^LT além do limite") << QByteArray("^LT500") << 160;
    }
    void topoDaEtiqueta()
    {
        QFETCH(QByteArray, comando);
        QFETCH(int, topo);
        RenderizadorZpl r(203);
        QStringList avisos;
        const QImage img = umaEtiqueta(r, "^XA^PW200^LL300" + comando + "^FO10,40^GB20,20,20^FS^XZ", &avisos);
        QVERIFY(avisos.isEmpty());
        QCOMPARE(tinta(img), QRect(10, topo, 20, 20));
    }

    // A word far wider than its block is cut into lines; a field far longer than the label draws
    // what falls on it. Both in time linear in their size (bench_zpl prints the figure).
    void textosMuitoLongos()
    {
        RenderizadorZpl r(203);
        // Ten letters 12 dots apart fit in 120, so the word makes 800 lines for a block of three.
        const QImage palavra = umaEtiqueta(r, "^XA^PW400^LL300^FO10,10^FB120,3,0,L^ADN,18,10^FD" + QByteArray(8000, 'W') + "^FS^XZ");
        QCOMPARE(tinta(palavra, QRect(0, 0, 400, 10 + 18)).left(), 10);
        QVERIFY(tinta(palavra).right() < 10 + 120);
        // The lines beyond the third must not go on down the label, so the ink ends within three
        // lines of 18 dots.
        QVERIFY(tinta(palavra).bottom() < 10 + 3 * 18);
        // 10 << 20 is ten mebibytes of text in a single field.
        const QImage campo = umaEtiqueta(r, "^XA^PW400^LL100^FO10,10^A0N,30,30^FD" + QByteArray(10 << 20, 'X') + "^FS^XZ");
        QVERIFY(tinta(campo).left() >= 10 && tinta(campo).left() <= 14);
        // The text reaches the last column of the 400 and the image isn't widened to hold it.
        QCOMPARE(tinta(campo).right(), 399);
    }

    // Bar height and module width are the layout's, in dots.
    void dimensoesDoCodigo128()
    {
        RenderizadorZpl r(203);
        const QImage img = umaEtiqueta(r, "^XA^PW600^LL300^FO50,40^BY3^BCN,120,N,N,N^FDABC^FS^XZ");
        const QRect barras = tinta(img);
        // Without a text line the ink is the bars, whose corner is exactly the ^FO point.
        QCOMPARE(barras.topLeft(), QPoint(50, 40));
        QCOMPARE(barras.height(), 120);
        // start, 3 characters, check, stop: 6 x 11 modules + 2 for the stop's last bar
        QCOMPARE(barras.width(), (6 * 11 + 2) * 3);
    }

    void posicaoDoTexto_data()
    {
        QTest::addColumn<QByteArray>("campo");
        QTest::addColumn<QPoint>("origem");
        QTest::addColumn<bool>("linhaBase");
        QTest::addColumn<int>("altura");
        QTest::newRow("^FO fonte 0") << QByteArray("^FO100,50^A0N,40,40^FDHIH^FS") << QPoint(100, 50) << false << 40;
        // ^FT gives the baseline where ^FO gives the top of the cell, which is why the rows carry
        // linhaBase.
        QTest::newRow("^FT fonte 0") << QByteArray("^FT100,150^A0N,40,40^FDHIH^FS") << QPoint(100, 150) << true << 40;
        QTest::newRow("^FO fonte D x2") << QByteArray("^FO30,20^ADN,36,20^FDHIH^FS") << QPoint(30, 20) << false << 36;
        QTest::newRow("^FT fonte D x2") << QByteArray("^FT30,120^ADN,36,20^FDHIH^FS") << QPoint(30, 120) << true << 36;
        // The ^LH origin is added to the field's: 40 + 60 = 100 and 30 + 20 = 50, the same place
        // as the first row.
        QTest::newRow("^LH soma") << QByteArray("^LH40,30^FO60,20^A0N,40,40^FDHIH^FS") << QPoint(100, 50) << false << 40;
        // The field names no font, so the height has to come from ^CF.
        QTest::newRow("^CF padrão") << QByteArray("^CF0,60^FO10,10^FDHIH^FS") << QPoint(10, 10) << false << 60;
    }
    void posicaoDoTexto()
    {
        QFETCH(QByteArray, campo);
        QFETCH(QPoint, origem);
        QFETCH(bool, linhaBase);
        QFETCH(int, altura);
        RenderizadorZpl r(203);
        const QRect t = tinta(umaEtiqueta(r, "^XA^PW400^LL250" + campo + "^XZ"));
        QVERIFY(!t.isNull());
        // A letter may start a little after the origin because of its own side margin, up to an
        // eighth of the height: 5 dots for 40.
        QVERIFY2(t.left() >= origem.x() && t.left() <= origem.x() + altura / 8, qPrintable(QString::number(t.left())));
        if (linhaBase) {
            // QRect::bottom() is the last row inside, so the ink ends one row above the baseline.
            // The test text has no letter that goes below it.
            QCOMPARE(t.bottom() + 1, origem.y());  // capitals sit on the baseline
        } else {
            // the cell starts at the origin; capitals start below the cell's top, not above
            QVERIFY2(t.top() >= origem.y() && t.top() <= origem.y() + altura / 4, qPrintable(QString::number(t.top())));
            QVERIFY(t.bottom() < origem.y() + altura);
        }
    }

    void bitmapCresceEmMultiplosInteiros()
    {
        // font D is 18 x 10 dots with 2 between characters: 36 asks for twice, 40 too (rounded)
        RenderizadorZpl r(203);
        const QImage a = umaEtiqueta(r, "^XA^PW400^LL100^FO0,0^ADN,36,20^FDMMMMM^FS^XZ");
        // 40 / 18 and 22 / 10 both round to 2, so this image must match the one above dot for dot.
        const QImage b = umaEtiqueta(r, "^XA^PW400^LL100^FO0,0^ADN,40,22^FDMMMMM^FS^XZ");
        QCOMPARE(a, b);
        // Four steps of (10 + 2) x 2 = 24 dots and one last letter of 20: the gap between
        // characters is magnified with them.
        QVERIFY(tinta(a).right() < 4 * 24 + 20);
    }

    void textoGirado()
    {
        RenderizadorZpl r(203);
        // Turned by 90 degrees, the line runs down the label from the origin, so a text of six
        // letters is taller than it is wide.
        const QRect t = tinta(umaEtiqueta(r, "^XA^PW400^LL400^FO100,50^A0R,40,40^FDHIHIHI^FS^XZ"));
        QVERIFY(t.height() > t.width());
        QVERIFY(t.left() >= 100 && t.left() <= 100 + 10);
        QVERIFY(t.top() >= 50 && t.top() <= 50 + 6);
    }

    void blocoDeCampo_data()
    {
        // font D: 18-dot cells, 12 dots from one character to the next, 10 wide
        QTest::addColumn<QByteArray>("bloco");
        QTest::addColumn<QByteArray>("texto");
        QTest::addColumn<QList<int>>("esquerdas");  // per line band from the top, -1 = blank
        // Ten characters fit in 120 dots. "AAAA BBBB" has nine, and a third word would not fit, so
        // there are two lines and the third stays blank.
        QTest::newRow("quebra por palavra") << QByteArray("^FB120,3,0,L") << QByteArray("AAAA BBBB CCCC DDDD")
                                            << QList<int>{10, 10, -1, -1};
        // The field holds \& (the backslash is doubled for C++), which breaks the line although
        // all the text would fit on one.
        QTest::newRow("quebra forçada") << QByteArray("^FB200,3,0,L") << QByteArray("AB\\&CD") << QList<int>{10, 10, -1, -1};
        // Five characters take 4 x 12 + 10 = 58 of the 60 dots, so a word of ten is cut into two
        // halves.
        QTest::newRow("palavra longa cortada") << QByteArray("^FB60,3,0,L") << QByteArray("ABCDEFGHIJ")
                                               << QList<int>{10, 10, -1, -1};
        // "AB" is 12 + 10 = 22 dots wide, since the last letter has no gap after it. Centred in
        // 200 it starts at 10 + 89 = 99.
        QTest::newRow("centro") << QByteArray("^FB200,2,0,C") << QByteArray("AB") << QList<int>{10 + (200 - 22) / 2, -1, -1};
        QTest::newRow("direita") << QByteArray("^FB200,2,0,R") << QByteArray("AB") << QList<int>{10 + 200 - 22, -1, -1};
        // Three lines in a block of two: the third is printed over the second, so the band below
        // has to stay blank.
        QTest::newRow("excesso sobre a última") << QByteArray("^FB60,2,0,L") << QByteArray("AAAA BBBB CCCC")
                                                << QList<int>{10, 10, -1};
        QTest::newRow("espaço entre linhas") << QByteArray("^FB60,3,12,L") << QByteArray("AAAA BBBB") << QList<int>{10, -1, 10, -1};
    }
    void blocoDeCampo()
    {
        QFETCH(QByteArray, bloco);
        QFETCH(QByteArray, texto);
        QFETCH(QList<int>, esquerdas);
        RenderizadorZpl r(203);
        const QImage img = umaEtiqueta(r, "^XA^PW300^LL200^FO10,10" + bloco + "^ADN,18,10^FD" + texto + "^FS^XZ");
        // bands of 15 dots: a line with spacing 12 leaves one band empty between two lines
        const int banda = bloco.endsWith(",12,L") ? 15 : 18;
        for (int i = 0; i < esquerdas.size(); ++i) {
            const QRect t = tinta(img, QRect(0, 10 + i * banda, img.width(), banda));
            if (esquerdas[i] < 0) {
                QVERIFY2(t.isNull(), qPrintable(QStringLiteral("linha %1 deveria estar vazia").arg(i)));
            } else {
                QVERIFY2(!t.isNull(), qPrintable(QStringLiteral("linha %1 vazia").arg(i)));
                QVERIFY2(qAbs(t.left() - esquerdas[i]) <= 2, qPrintable(QStringLiteral("linha %1 em %2").arg(i).arg(t.left())));
            }
        }
    }

    void textosEquivalentes_data()
    {
        QTest::addColumn<QByteArray>("a");
        QTest::addColumn<QByteArray>("b");
        QTest::addColumn<bool>("iguais");
        QTest::newRow("^FH") << QByteArray("^FH^FD_48_49^FS") << QByteArray("^FDHI^FS") << true;
        // The parameter of ^FH replaces '_' as the sign before two hexadecimal digits; here it is
        // a backslash.
        QTest::newRow("^FH indicador") << QByteArray("^FH\\^FD\\48I^FS") << QByteArray("^FDHI^FS") << true;
        // One digit alone isn't an escape, so the characters are printed as they came.
        QTest::newRow("^FH incompleto fica") << QByteArray("^FH^FD_4^FS") << QByteArray("^FD_4^FS") << true;
        // The two escaped bytes form one UTF-8 character. They have to be joined before decoding,
        // not decoded one by one.
        QTest::newRow("^CI28 e ^FH") << QByteArray("^CI28^FH^FD_C3_81^FS") << QByteArray("^CI28^FD\xC3\x81^FS") << true;
        // Expected to differ: without ^CI28 the same two bytes aren't taken as UTF-8.
        QTest::newRow("sem ^CI28") << QByteArray("^FD\xC3\x81^FS") << QByteArray("^CI28^FD\xC3\x81^FS") << false;
        QTest::newRow("^CF") << QByteArray("^CF0,40^FDHI^FS") << QByteArray("^A0N,40,40^FDHI^FS") << true;
        // ^FW sets the orientation for fonts that name none, so ^A0 must come out as ^A0R.
        QTest::newRow("^FW") << QByteArray("^FWR^A0,40^FDHI^FS") << QByteArray("^A0R,40^FDHI^FS") << true;
        QTest::newRow("quebras de linha ignoradas") << QByteArray("^A0N,\r\n40^FDH\r\nI^FS") << QByteArray("^A0N,40^FDHI^FS") << true;
        // The ^XZ that follows ends the open field, which is printed all the same.
        QTest::newRow("campo sem ^FS") << QByteArray("^A0N,40^FDHI") << QByteArray("^A0N,40^FDHI^FS") << true;
    }
    void textosEquivalentes()
    {
        QFETCH(QByteArray, a);
        QFETCH(QByteArray, b);
        QFETCH(bool, iguais);
        RenderizadorZpl r(203);
        const QImage ia = umaEtiqueta(r, "^XA^PW300^LL120^FO10,10" + a + "^XZ");
        const QImage ib = umaEtiqueta(r, "^XA^PW300^LL120^FO10,10" + b + "^XZ");
        // Two blank images would be equal too, so the second must have ink for the comparison to
        // mean anything.
        QVERIFY(!tinta(ib).isNull());
        QCOMPARE(ia == ib, iguais);
    }

    void formas_data()
    {
        QTest::addColumn<QByteArray>("campos");
        QTest::addColumn<QList<QPoint>>("pretos");
        QTest::addColumn<QList<QPoint>>("brancos");
        // The box covers 10 to 109 across and 10 to 69 down with a border of 5, so 108 and 67 are
        // on its far sides, 110 is outside and the middle is empty.
        QTest::newRow("caixa") << QByteArray("^FO10,10^GB100,60,5^FS")
                               << QList<QPoint>{{12, 30}, {108, 30}, {50, 12}, {50, 67}}
                               << QList<QPoint>{{50, 40}, {9, 30}, {110, 30}};
        // A side can't be thinner than the border: the width of 1 becomes 4, columns 10 to 13, and
        // 14 is white.
        QTest::newRow("linha mais fina que a espessura") << QByteArray("^FO10,10^GB1,50,4^FS")
                                                         << QList<QPoint>{{10, 10}, {13, 59}} << QList<QPoint>{{14, 30}};
        // The boxes overlap from 60 to 109. ^FR inverts what is under it, so that part turns white
        // and the rest of the second box is black.
        QTest::newRow("reverso sobre preto") << QByteArray("^FO10,10^GB100,40,40^FS^FO60,10^FR^GB100,40,40^FS")
                                             << QList<QPoint>{{15, 20}, {59, 20}, {110, 20}, {159, 20}}
                                             << QList<QPoint>{{60, 20}, {109, 20}};
        QTest::newRow("caixa branca") << QByteArray("^FO10,10^GB100,60,60^FS^FO30,20^GB20,20,20,W^FS")
                                      << QList<QPoint>{{15, 15}, {55, 25}} << QList<QPoint>{{35, 25}, {49, 39}};
        QTest::newRow("^LH") << QByteArray("^LH50,20^FO0,0^GB10,10,10^FS") << QList<QPoint>{{55, 25}} << QList<QPoint>{{5, 5}};
        QTest::newRow("círculo") << QByteArray("^FO100,20^GC80,4^FS") << QList<QPoint>{{101, 60}, {178, 60}, {140, 21}}
                                 << QList<QPoint>{{140, 60}};
        // For a box ^FT gives the bottom edge: with 20 dots of height above 50 it fills rows 30 to
        // 49.
        QTest::newRow("^FT na base") << QByteArray("^FT10,50^GB20,20,20^FS") << QList<QPoint>{{10, 30}, {29, 49}}
                                     << QList<QPoint>{{10, 50}, {10, 29}};
        // ^POI turns the label by 180 degrees. On 200 x 100 dots the box at the origin lands on
        // 190 to 199 across and 90 to 99 down.
        QTest::newRow("impressão invertida") << QByteArray("^POI^FO0,0^GB10,10,10^FS") << QList<QPoint>{{195, 95}}
                                             << QList<QPoint>{{5, 5}};
        // ^LRY makes the fields reverse without an ^FR of their own, so the common part, 30 to 59,
        // comes out white.
        QTest::newRow("etiqueta reversa") << QByteArray("^LRY^FO10,10^GB50,50,50^FS^FO30,30^GB50,50,50^FS")
                                          << QList<QPoint>{{15, 15}, {70, 70}} << QList<QPoint>{{40, 40}};
    }
    void formas()
    {
        QFETCH(QByteArray, campos);
        QFETCH(QList<QPoint>, pretos);
        QFETCH(QList<QPoint>, brancos);
        RenderizadorZpl r(203);
        const QImage img = umaEtiqueta(r, "^XA^PW200^LL100" + campos + "^XZ");
        QCOMPARE(img.size(), QSize(200, 100));
        for (const QPoint &p : pretos)
            QVERIFY2(preto(img, p.x(), p.y()), qPrintable(QStringLiteral("%1,%2 deveria ser preto").arg(p.x()).arg(p.y())));
        for (const QPoint &p : brancos)
            QVERIFY2(!preto(img, p.x(), p.y()), qPrintable(QStringLiteral("%1,%2 deveria ser branco").arg(p.x()).arg(p.y())));
    }

    void graficos_data()
    {
        QTest::addColumn<QByteArray>("comando");
        const QByteArray bytes = bitmapConhecido(5, 23);
        const QByteArray n = QByteArray::number(bytes.size());
        const QByteArray cab = "^GFA," + n + "," + n + ",5,";
        // qCompress() puts four bytes with the length before the zlib stream. The printer's format
        // has no such prefix, and leaving it in would make the data invalid.
        const QByteArray z = qCompress(bytes).mid(4);  // zlib stream without Qt's length prefix
        QTest::newRow("hexadecimal") << cab + bytes.toHex();
        // Line breaks fall between the digits and must be skipped without being counted as data.
        // The upper case is needed for the search to find "FF".
        QTest::newRow("hexadecimal em linhas") << cab + bytes.toHex().toUpper().replace("FF", "FF\r\n");
        QTest::newRow("compactado") << cab + comprime(bytes, 5);
        QTest::newRow("B64") << cab + ":B64:" + bytes.toBase64() + ":1a2b";
        QTest::newRow("Z64") << cab + ":Z64:" + z.toBase64() + ":1a2b";
        // Raw bytes may equal '^', '~' or a line break, so the field has to be read by its
        // declared count and not up to the next command.
        QTest::newRow("binário") << "^GFB," + n + "," + n + ",5," + bytes;
    }
    void graficos()
    {
        QFETCH(QByteArray, comando);
        const QByteArray bytes = bitmapConhecido(5, 23);
        // Makes sure the sample uses the repeated row, the white fill and the black fill. Without
        // them the compressed row would pass while testing less.
        QVERIFY(comprime(bytes, 5).contains(':') && comprime(bytes, 5).contains(',') && comprime(bytes, 5).contains('!'));
        RenderizadorZpl r(203);
        QStringList avisos;
        const QImage img = umaEtiqueta(r, "^XA^PW100^LL60^FO7,9" + comando + "^FS^XZ", &avisos);
        QVERIFY2(avisos.isEmpty(), qPrintable(avisos.join('\n')));
        comparaGrafico(img, bytes, 5, {7, 9}, 1);
        // The columns left of the field's origin stay white, so nothing was shifted or wrapped
        // there.
        QCOMPARE(tinta(img, QRect(0, 0, 7, 60)), QRect());
    }

    void graficoArmazenadoEntreChamadas()
    {
        const QByteArray bytes = bitmapConhecido(3, 11);
        RenderizadorZpl r(203);
        // The name is given in lower case with no device or extension, and is stored as
        // R:LOGO.GRF. Loading it gives neither a label nor a warning.
        const ResultadoZpl carga = r.renderiza("~DGlogo," + QByteArray::number(bytes.size()) + ",3," + comprime(bytes, 3));
        QVERIFY(carga.etiquetas.isEmpty());
        QVERIFY2(carga.avisos.isEmpty(), qPrintable(carga.avisos.join('\n')));
        QCOMPARE(r.graficosArmazenados(), QStringList{"R:LOGO.GRF"});

        const QImage img = umaEtiqueta(r, "^XA^PW100^LL60^FO5,4^XGR:LOGO.GRF,2,2^FS^XZ");
        comparaGrafico(img, bytes, 3, {5, 4}, 2);
        // ^IM draws the stored graphic at its own size, like ^XG with 1,1. The short name also has
        // to resolve to the same device and extension.
        QCOMPARE(umaEtiqueta(r, "^XA^PW100^LL60^FO5,4^IMR:LOGO.GRF^FS^XZ"),
                 umaEtiqueta(r, "^XA^PW100^LL60^FO5,4^XGLOGO,1,1^FS^XZ"));

        QStringList avisos;
        // A deletion made in one call has to hold in the next, just as the storing did.
        r.renderiza("^XA^IDR:LOGO.GRF^XZ");
        QVERIFY(r.graficosArmazenados().isEmpty());
        // The label still comes out, blank where the graphic would be, with the warning as the
        // only sign.
        QVERIFY(tinta(umaEtiqueta(r, "^XA^PW100^LL60^FO5,4^XGR:LOGO.GRF,1,1^FS^XZ", &avisos)).isNull());
        QCOMPARE(avisos, QStringList{"^XG: gráfico R:LOGO.GRF não encontrado"});
    }

    void graficoInvalido_data()
    {
        QTest::addColumn<QByteArray>("comando");
        QTest::addColumn<QString>("aviso");
        // Each row declares a size and then breaks one thing. Here 4 digits make 2 of the 8 bytes
        // declared.
        QTest::newRow("curto") << QByteArray("^GFA,8,8,1,FFFF") << QStringLiteral("^GF: dados do gráfico incompletos (2 de 8 bytes)");
        QTest::newRow("caractere estranho") << QByteArray("^GFA,2,2,1,F#FF") << QStringLiteral("^GF: caractere inválido nos dados do gráfico: '#'");
        // The number of rows is the total divided by the bytes per row, so a zero has to be
        // refused before that division.
        QTest::newRow("linha zero") << QByteArray("^GFA,2,2,0,FFFF") << QStringLiteral("^GF: tamanho de gráfico inválido (2 bytes, 0 por linha)");
        // The warning shows 8388609, one more than 8 MiB, and not the number declared: the size is
        // capped just over the limit, which is enough to refuse it.
        QTest::newRow("enorme") << QByteArray("^GFA,999999999,999999999,10,FF") << QStringLiteral("^GF: tamanho de gráfico fora do limite (8388609 bytes, 10 por linha)");
        // AAAA is valid base64 but not a zlib stream, so the failure comes from the decompression.
        // In the next row '*' already fails as base64.
        QTest::newRow("Z64 inválido") << QByteArray("^GFA,8,8,1,:Z64:AAAA:0000") << QStringLiteral("^GF: dados Z64 do gráfico inválidos");
        QTest::newRow("B64 inválido") << QByteArray("^GFA,8,8,1,:B64:*:0000") << QStringLiteral("^GF: dados base64 do gráfico inválidos");
    }
    void graficoInvalido()
    {
        QFETCH(QByteArray, comando);
        QFETCH(QString, aviso);
        RenderizadorZpl r(203);
        QStringList avisos;
        const QImage img = umaEtiqueta(r, "^XA^PW100^LL60^FO5,5" + comando + "^FS^FO50,5^GB10,10,10^FS^XZ", &avisos);
        QCOMPARE(avisos, QStringList{aviso});
        // The small box after the faulty graphic is the only ink: nothing of the bad data is
        // drawn.
        QCOMPARE(tinta(img), QRect(50, 5, 10, 10));  // the label goes on after the bad field
    }

    void avisosEEtiquetas_data()
    {
        QTest::addColumn<QByteArray>("zpl");
        QTest::addColumn<int>("etiquetas");
        QTest::addColumn<QStringList>("avisos");
        // ^ZQ appears twice and is reported once, so a long label doesn't repeat the same warning.
        QTest::newRow("desconhecido uma vez") << QByteArray("^XA^FO10,10^ZQ1,2^FDX^FS^ZQ^XZ") << 1
                                              << QStringList{"Comando desconhecido ignorado: ^ZQ"};
        QTest::newRow("til desconhecido") << QByteArray("~ZZ^XA^FO1,1^FDX^FS^XZ") << 1
                                          << QStringList{"Comando desconhecido ignorado: ~ZZ"};
        // These commands are known and change nothing in the picture, so no warning is given. Two
        // copies asked for with ^PQ2 still make one image.
        QTest::newRow("sem efeito na imagem") << QByteArray("^XA^PQ2^PR4^MD10^FO1,1^FDX^FS^XZ") << 1 << QStringList{};
        QTest::newRow("duas etiquetas") << QByteArray("^XA^FDA^FS^XZ\r\n^XA^FDB^FS^XZ") << 2 << QStringList{};
        // Data that stops early still gives its label, along with a warning.
        QTest::newRow("sem ^XZ") << QByteArray("^XA^FDA^FS") << 1 << QStringList{"Etiqueta sem ^XZ no fim dos dados"};
        // The second ^XA closes the label still open, so both are kept.
        QTest::newRow("^XA repetido") << QByteArray("^XA^FDA^FS^XA^FDB^FS^XZ") << 2
                                      << QStringList{"^XA sem ^XZ antes da etiqueta seguinte"};
        // Fields outside a label are dropped without a label or a warning.
        QTest::newRow("fora de etiqueta") << QByteArray("^FO1,1^FDA^FS") << 0 << QStringList{};
        QTest::newRow("código inválido") << QByteArray("^XA^FO1,1^BEN,50^FDABC^FS^XZ") << 1
                                         << QStringList{"^BE: código de barras não gerado: Error 284: Invalid character in data (digits and \"+\" only)"};
        // The width is cut to the limit of 3000 dots and the label is still returned.
        QTest::newRow("largura além do limite") << QByteArray("^XA^PW99999^LL10^XZ") << 1
                                                << QStringList{"^PW maior que 3000 pontos: a imagem foi cortada"};
        // ^CC makes '+' the prefix, and the rest of the label, its end included, is read with it.
        // The line break after the change is ignored.
        QTest::newRow("prefixo trocado") << QByteArray("^XA^CC+\r\n+FO1,1+FDA+FS+XZ") << 1 << QStringList{};
    }
    void avisosEEtiquetas()
    {
        QFETCH(QByteArray, zpl);
        QFETCH(int, etiquetas);
        QFETCH(QStringList, avisos);
        RenderizadorZpl r(203);
        const ResultadoZpl res = r.renderiza(zpl);
        QCOMPARE(res.etiquetas.size(), etiquetas);
        QCOMPARE(res.avisos, avisos);
    }

    // Each label knows the bytes it came from (the virtual printer stores them).
    void trechoDeCadaEtiqueta()
    {
        const QByteArray a = "^XA^PW50^LL20^FO1,1^GB5,5,5^FS^XZ", b = "^XA^PW60^LL30^XZ";
        // The download before the first label and the stray text between the two belong to
        // neither, so the ranges can't simply join end to end.
        const QByteArray zpl = "~DGX,1,1,FF\r\n" + a + "\r\nlixo" + b;
        RenderizadorZpl r(300);
        const ResultadoZpl res = r.renderiza(zpl);
        QCOMPARE(res.etiquetas.size(), 2);
        // fim is one past the last byte, so the length is the plain difference and the range ends
        // right after ^XZ.
        QCOMPARE(zpl.mid(res.etiquetas[0].inicio, res.etiquetas[0].fim - res.etiquetas[0].inicio), a);
        QCOMPARE(zpl.mid(res.etiquetas[1].inicio, res.etiquetas[1].fim - res.etiquetas[1].inicio), b);
        QCOMPARE(res.etiquetas[1].imagem.size(), QSize(60, 30));
        QCOMPARE(qRound(res.etiquetas[1].imagem.dotsPerMeterX() * 0.0254), 300);
    }

    // Without ^PW/^LL the image holds what was drawn.
    void tamanhoPeloConteudo()
    {
        RenderizadorZpl r(203);
        const QImage img = umaEtiqueta(r, "^XA^FO300,200^GB50,40,40^FS^XZ");
        // The box ends at 300 + 50 = 350 across and 200 + 40 = 240 down. The image may be larger
        // by up to a tenth of an inch, 20 dots at 203 dpi.
        QVERIFY(img.width() >= 350 && img.width() <= 350 + 203 / 10);
        QVERIFY(img.height() >= 240 && img.height() <= 240 + 203 / 10);
    }

    // Random bytes, and mutations of a real label, never crash nor make an image past the limits.
    void entradaAleatoria()
    {
        // Holds text, barcodes, blocks, shapes and both direct and stored graphics, so a mutation
        // can reach any of their parsers.
        const QByteArray base =
            "^XA^PW400^LL300^CI28^LH5,5^FO10,10^A0N,30,30^FDTeste ção^FS^FO10,50^BY2^BCN,50,Y,N,N^FD>;1234^FS"
            "^FO200,10^BQN,2,3^FDQA,abc^FS^FO200,120^BXN,4,200^FDxyz^FS^FO10,150^FB200,2,0,C^ADN,18,10^FDum dois tres"
            "^FS^FO10,200^GB100,50,3^FS^FO20,210^FR^GFA,4,4,1,F0F0F0F0^FS~DGA,4,1,Gl,!:^FO300,200^XGA,2,2^FS"
            "^FO10,260^FH^FD_41_C3_A7^FS^FO300,250^GC40,3^FS^FO250,250^GD40,40,3,B,L^FS^FT10,290^B3N,N,20^FDAB^FS^XZ";
        // Rich in prefixes, digits and capital letters, so random text often forms real commands.
        const QByteArray alfabeto = "^~,0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ:_\\&!YN \r\n";
        // A fixed seed repeats the same 3000 inputs in every run, so a failure can be reproduced.
        QRandomGenerator g(20261215);
        // One renderer for the whole loop: graphics and other settings left by one input are still
        // there for the next, and that mixture is tested too.
        RenderizadorZpl r(203);
        for (int i = 0; i < 3000; ++i) {
            QByteArray zpl;
            if (i % 2 == 0) {
                const int n = g.bounded(300);
                // About three characters in four come from the alphabet and the rest are arbitrary
                // bytes.
                for (int k = 0; k < n; ++k)
                    zpl += g.bounded(4) ? alfabeto[g.bounded(int(alfabeto.size()))] : char(g.bounded(256));
                // Half of the random inputs start with ^XA; text with no label open hardly gets
                // past the outer parser.
                if (g.bounded(2))
                    zpl = "^XA" + zpl;
            } else {
                zpl = base;
                // The upper bound is excluded: 1 to 7 changes, each removing 19 bytes at most. 7 x
                // 19 = 133 is less than the base holds, so the text never becomes empty and p
                // stays valid.
                for (int m = g.bounded(1, 8); m > 0; --m) {
                    const int p = g.bounded(int(zpl.size()));
                    switch (g.bounded(4)) {
                    case 0: zpl[p] = alfabeto[g.bounded(int(alfabeto.size()))]; break;
                    case 1: zpl.remove(p, g.bounded(1, 20)); break;
                    // Digits put inside a number make sizes and positions far beyond the label,
                    // which is what tests the limits.
                    case 2: zpl.insert(p, QByteArray::number(g.bounded(100000))); break;
                    // Repeats a piece of the label elsewhere, which can nest fields or open a
                    // label inside another.
                    default: zpl.insert(p, zpl.mid(g.bounded(int(zpl.size())), g.bounded(1, 40))); break;
                    }
                }
            }
            const ResultadoZpl res = r.renderiza(zpl);
            for (const EtiquetaZpl &e : res.etiquetas) {
                QVERIFY(!e.imagem.isNull());
                QVERIFY(e.imagem.width() <= RenderizadorZpl::LimiteLargura);
                QVERIFY(e.imagem.height() <= RenderizadorZpl::LimiteComprimento);
                // The range is never empty and stays within the input, so a caller can cut the
                // label out of it with mid().
                QVERIFY(e.inicio >= 0 && e.inicio < e.fim && e.fim <= zpl.size());
            }
        }
    }
};

QTEST_MAIN(TstRenderizadorZpl)
#include "tst_renderizador_zpl.moc"
