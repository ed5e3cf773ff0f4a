/*
 * Turns rendered ZPL labels into fault reports, a contact sheet and a text table.
 * VerificadorEtiquetas feeds a stream to its renderer and hands each resulting label to
 * VerificaEtiqueta, which tests field boxes against the label's edges and crops each barcode for
 * LeCodigos. LeCodigos picks zbar or zxing-cpp, and both return the same SimboloLido form, so one
 * comparison serves both. Graphics persist only in the verifier's renderer, so they must be loaded
 * before the labels that recall them. ResumoVerificacao, FolhaContato and TabelaVerificacao only
 * read the finished results, and the last two number faults alike by walking the same list in the
 * same order.
 */
#include "labels/verificacao/VerificacaoEtiqueta.h"

#include "labels/zpl/Code128Zpl.h"

#include <QPainter>
#include <QTextStream>

#include <zbar.h>
// after zbar: zxing-cpp defines macros named like zbar's exception classes
#include <ZXing/ReadBarcode.h>

#include <cstring>

// The switch has no default, so a compiler can warn when a new TipoFalha lacks a name here; a
// value outside the enumerators falls through to an empty string.
QString NomeFalha(TipoFalha tipo)
{
    switch (tipo) {
    case TipoFalha::CodigoNaoLido: return QStringLiteral("código não lido");
    case TipoFalha::CodigoDiferente: return QStringLiteral("código lido difere");
    case TipoFalha::CodigoInvalido: return QStringLiteral("dados inválidos para o código");
    case TipoFalha::ForaDaEtiqueta: return QStringLiteral("fora da etiqueta");
    case TipoFalha::BlocoTransbordado: return QStringLiteral("texto não cabe no bloco");
    case TipoFalha::GraficoAusente: return QStringLiteral("gráfico não carregado");
    case TipoFalha::ComandoNaoDesenhado: return QStringLiteral("comando não verificado");
    }
    return {};
}

namespace {

// Expects Grayscale8 with no padding between rows, because zbar is told only width and height and
// has no row stride to skip padding with.
QList<SimboloLido> comZbar(const QImage &cinza)
{
    using namespace ::zbar;
    QList<SimboloLido> lidos;
    zbar_image_scanner_t *scanner = zbar_image_scanner_create();
    // ZBAR_NONE addresses every symbology at once; the next call then sets UPC-A on its own.
    zbar_image_scanner_set_config(scanner, ZBAR_NONE, ZBAR_CFG_ENABLE, 1);
    zbar_image_scanner_set_config(scanner, ZBAR_UPCA, ZBAR_CFG_ENABLE, 1);  // UPC-A as itself, not as EAN-13
    zbar_image_t *z = zbar_image_create();
    zbar_image_set_format(z, zbar_fourcc('Y', '8', '0', '0'));
    zbar_image_set_size(z, unsigned(cinza.width()), unsigned(cinza.height()));
    // the image is contiguous: its width is a multiple of 4 (see LeCodigos)
    zbar_image_set_data(z, cinza.constBits(), unsigned(cinza.sizeInBytes()), nullptr);
    zbar_scan_image(scanner, z);
    for (const zbar_symbol_t *s = zbar_image_first_symbol(z); s; s = zbar_symbol_next(s)) {
        QString nome = QString::fromLatin1(zbar_get_symbol_name(zbar_symbol_get_type(s)));
        // ZBAR_MOD_GS1 is a bit position, not a mask, hence the shift. The suffix makes GS1 and
        // plain data count as different symbologies in mesmoSimbolo.
        if (zbar_symbol_get_modifiers(s) & (1 << ZBAR_MOD_GS1))
            nome += QStringLiteral(" GS1");
        // The length is passed explicitly so that a zero byte in the data does not cut it short.
        // The bytes are copied here because the symbols go away with the image below.
        lidos.append({nome, QByteArray(zbar_symbol_get_data(s), int(zbar_symbol_get_data_length(s)))});
    }
    // The pixels still belong to cinza: the null cleanup handler given with them means zbar does
    // not free them.
    zbar_image_destroy(z);
    zbar_image_scanner_destroy(scanner);
    return lidos;
}

// Row stride is passed to the decoder, so unlike comZbar this one would also accept padded rows.
QList<SimboloLido> comZxing(const QImage &cinza)
{
    ZXing::DecodeHints dicas;
    dicas.setFormats(ZXing::BarcodeFormat::PDF417 | ZXing::BarcodeFormat::DataMatrix);
    const ZXing::ImageView imagem(cinza.constBits(), cinza.width(), cinza.height(), ZXing::ImageFormat::Lum,
                                  int(cinza.bytesPerLine()));
    // one symbol on white, as the field's box holds: read as a pure symbol first (zxing-cpp 1.4
    // misses large sharp DataMatrix modules otherwise), then searched harder
    dicas.setIsPure(true);
    ZXing::Results resultados = ZXing::ReadBarcodes(imagem, dicas);
    // The slower second search runs only when the pure-symbol attempt returned nothing.
    if (resultados.empty()) {
        dicas.setIsPure(false);
        dicas.setTryHarder(true);
        resultados = ZXing::ReadBarcodes(imagem, dicas);
    }
    QList<SimboloLido> lidos;
    for (const ZXing::Result &r : resultados) {
        // Invalid results are dropped, so an empty list means that nothing was read, which
        // VerificaEtiqueta reports as CodigoNaoLido.
        if (!r.isValid())
            continue;
        QString nome = QString::fromLatin1(ZXing::ToString(r.format()));
        if (r.symbologyIdentifier() == "]d2")  // DataMatrix whose first codeword is FNC1
            nome += QStringLiteral(" GS1");
        const auto &b = r.bytes();
        // Raw bytes rather than decoded text, so the comparison with the expected data involves no
        // character set conversion.
        lidos.append({nome, QByteArray(reinterpret_cast<const char *>(b.data()), qsizetype(b.size()))});
    }
    return lidos;
}

// The area around a field, white beyond the label (a decoder needs the quiet zone).
QImage recorte(const QImage &etiqueta, const QRect &area)
{
    // zbar takes the rows contiguous: a width that is a multiple of 4 has no padding
    QImage r((area.width() + 3) & ~3, area.height(), QImage::Format_Grayscale8);
    // A new QImage has undefined pixels, and drawImage covers only the part of area that lies on
    // the label. The fill supplies the white beyond the edges and in the up to 3 columns added by
    // rounding: an area 101 wide gives an image 104 wide.
    r.fill(255);
    QPainter p(&r);
    // Where area starts at a negative coordinate, QPainter shifts the target by the same amount,
    // so the label's dots keep their place relative to area.
    p.drawImage(QPoint(0, 0), etiqueta, area);
    return r;
}

// Data as the table shows it: UTF-8 text, control characters (GS) as <1d>.
QString texto(const QByteArray &dados)
{
    // For display only: a GS becomes <1d> and a tab <09>, padded to two hex digits. Comparisons
    // use the raw bytes, never this text.
    QString t;
    for (QChar c : QString::fromUtf8(dados))
        t += c.unicode() < 0x20 || c.unicode() == 0x7f ? QStringLiteral("<%1>").arg(c.unicode(), 2, 16, QLatin1Char('0'))
                                                        : QString(c);
    return t;
}

QString caixaTexto(const QRectF &c)
{
    return QStringLiteral("%1,%2 a %3,%4").arg(qRound(c.left())).arg(qRound(c.top())).arg(qRound(c.right())).arg(qRound(c.bottom()));
}

// Where a field lies, or a mark at its origin when nothing of it was drawn.
QRectF lugar(const CampoZpl &c, const EtiquetaZpl &e)
{
    if (!c.caixa.isNull())
        return c.caixa;
    // A tenth of the label's width, but at least 16 dots: 812 dots give a mark of 81, 100 dots
    // give 16.
    const qreal lado = std::max(16, e.imagem.width() / 10);
    return QRectF(c.origem, QSizeF(lado, lado));
}

// GS1 data as its meaning: a GS after an element of predefined length is optional (encoders
// may leave it out), so it is dropped; after a variable-length element it is kept.
QByteArray normalizaGs1(const QByteArray &d)
{
    // Walks element by element from the two leading digits of each. For 01, 14 digits, GS, 10ABC:
    // 01 is predefined as 16 characters with its own two digits, so 16 are copied and the GS is
    // skipped; 10 is not predefined, so the rest is copied up to and including the next GS, or to
    // the end. Both sides of a comparison must pass through here.
    QByteArray out;
    qsizetype i = 0;
    while (i < d.size()) {
        const int n = i + 2 <= d.size() ? Code128Zpl::comprimentoPredefinidoGs1(QByteArrayView(d).sliced(i, 2)) : 0;
        if (n <= 0) {
            // The search starts at i, so fim is at least i + 1 and the loop moves on even when i
            // stands on a GS or on one last character.
            const qsizetype gs = d.indexOf('\x1d', i);
            const qsizetype fim = gs < 0 ? d.size() : gs + 1;
            out += d.mid(i, fim - i);
            i = fim;
            continue;
        }
        // mid stops at the end of the data, so a truncated element is copied as far as it goes,
        // and i then passes the size and ends the loop.
        out += d.mid(i, n);
        i += n;
        if (i < d.size() && d[i] == '\x1d')
            ++i;
    }
    return out;
}

bool mesmoSimbolo(const SimboloLido &l, const CampoZpl &c)
{
    // Compared as text, so the field's simbologia has to be spelled exactly as the decoders name
    // it, " GS1" suffix included.
    if (l.simbologia != c.simbologia)
        return false;
    if (c.simbologia.endsWith(QLatin1String(" GS1")))
        return normalizaGs1(l.dados) == normalizaGs1(c.dadosLidos);
    return l.dados == c.dadosLidos;
}

bool avisoDeCampo(const EtiquetaZpl &e, const QString &aviso)
{
    // Matched by the exact text of the warning, the only link used here between the label's list
    // and a field's.
    for (const CampoZpl &c : e.campos)
        if (c.avisos.contains(aviso))
            return true;
    return false;
}

} // namespace

QList<SimboloLido> LeCodigos(const QImage &imagem, bool bidimensionalMatriz)
{
    QImage cinza = imagem.convertToFormat(QImage::Format_Grayscale8);
    // QImage aligns each row to 4 bytes: an image 101 wide has rows of 104 bytes, which zbar would
    // read as slanted. recorte repacks it at a width of 104; crops that come from VerificaEtiqueta
    // already fit and skip this.
    if (cinza.bytesPerLine() != cinza.width())
        cinza = recorte(cinza, cinza.rect());
    return bidimensionalMatriz ? comZxing(cinza) : comZbar(cinza);
}

VerificadorEtiquetas::VerificadorEtiquetas(int dpi) : m_renderizador(dpi) {}

// Goes through the same renderer as verifica, which is how the graphics reach later labels. Of the
// result only the warnings are kept.
QStringList VerificadorEtiquetas::carregaGrafico(const QByteArray &grf)
{
    return m_renderizador.renderiza(grf).avisos;
}

// Leaves nome empty in each result; the order is that of the labels the renderer returns.
QList<EtiquetaVerificada> VerificadorEtiquetas::verifica(const QByteArray &zpl)
{
    QList<EtiquetaVerificada> lista;
    for (const EtiquetaZpl &e : m_renderizador.renderiza(zpl).etiquetas)
        lista.append(VerificaEtiqueta(e));
    return lista;
}

// A field adds at most one fault: passing an edge ends its check, and otherwise only the test for
// its type runs. Every barcode field still adds one entry to codigos, whichever path it takes.
EtiquetaVerificada VerificaEtiqueta(const EtiquetaZpl &e)
{
    EtiquetaVerificada v;
    v.imagem = e.imagem;
    v.largura = e.largura;
    v.comprimento = e.comprimento;
    if (e.largura < 0)
        v.observacoes << QStringLiteral("sem ^PW: largura não verificada");
    if (e.comprimento < 0)
        v.observacoes << QStringLiteral("sem ^LL: comprimento não verificado");
    // An unset size becomes 1e9 dots, so the right and bottom tests do not fire for it while the
    // tests before the origin still work.
    const QRectF etiqueta(0, 0, e.largura < 0 ? 1e9 : e.largura, e.comprimento < 0 ? 1e9 : e.comprimento);
    const QImage cinza = e.imagem.convertToFormat(QImage::Format_Grayscale8);
    for (const CampoZpl &c : e.campos) {
        const QString nome = c.comando == QLatin1String("^FD") ? QStringLiteral("texto \"%1\"").arg(c.texto.left(40)) : c.comando;
        // an element that passes the edge is that fault, whatever else it shows
        if (!c.caixa.isNull()) {
            QStringList lados;
            // Half a dot of tolerance absorbs fractional boxes: on a label 812 wide a right edge
            // of 812.4 passes, and 812.6 is reported as reaching 813.
            if (c.caixa.left() < -0.5 || c.caixa.top() < -0.5)
                lados << QStringLiteral("antes da origem");
            if (c.caixa.right() > etiqueta.right() + 0.5)
                lados << QStringLiteral("passa a largura %1 (^PW) até %2").arg(e.largura).arg(qRound(c.caixa.right()));
            if (c.caixa.bottom() > etiqueta.bottom() + 0.5)
                lados << QStringLiteral("passa o comprimento %1 (^LL) até %2").arg(e.comprimento).arg(qRound(c.caixa.bottom()));
            if (!lados.isEmpty()) {
                v.falhas.append({TipoFalha::ForaDaEtiqueta,
                                 QStringLiteral("%1 em %2: %3").arg(nome, caixaTexto(c.caixa), lados.join(QStringLiteral(", "))),
                                 c.caixa});
                // Listed as not matching without trying to read it, so the table still shows every
                // barcode.
                if (c.tipo == CampoZpl::Tipo::Codigo)
                    v.codigos.append({c.comando, c.simbologia, c.dadosLidos, {}, {}, false});
                continue;
            }
        }
        switch (c.tipo) {
        case CampoZpl::Tipo::Texto:
            // A linhasBloco of zero sets no limit. Text of 5 lines in a block of 3 is a fault.
            if (c.linhasTexto > c.linhasBloco && c.linhasBloco > 0)
                v.falhas.append({TipoFalha::BlocoTransbordado,
                                 QStringLiteral("%1 precisa de %2 linhas, o bloco ^FB tem %3")
                                     .arg(nome).arg(c.linhasTexto).arg(c.linhasBloco),
                                 c.caixa});
            break;
        case CampoZpl::Tipo::Grafico:
            // A graphic name with a null box means the recall drew nothing; lugar then marks the
            // origin so the contact sheet has something to box.
            if (!c.grafico.isEmpty() && c.caixa.isNull())
                v.falhas.append({TipoFalha::GraficoAusente,
                                 QStringLiteral("%1 em %2,%3 chama %4, que nenhum pacote GRF do layout carrega")
                                     .arg(c.comando).arg(qRound(c.origem.x())).arg(qRound(c.origem.y())).arg(c.grafico),
                                 lugar(c, e)});
            break;
        case CampoZpl::Tipo::Forma:
            break;
        case CampoZpl::Tipo::Codigo: {
            CodigoVerificado cv{c.comando, c.simbologia, c.dadosLidos, {}, {}, false};
            // Any warning from encoding settles the matter: the symbol is not read back, even if a
            // decoder could read what was drawn.
            if (!c.avisos.isEmpty()) {
                v.falhas.append({TipoFalha::CodigoInvalido,
                                 QStringLiteral("%1 \"%2\": %3").arg(c.comando, c.texto.left(60), c.avisos.join(QStringLiteral("; "))),
                                 lugar(c, e)});
                v.codigos.append(cv);
                break;
            }
            // The prefix test also takes "DataMatrix GS1". Everything else goes to zbar.
            const bool matriz = c.simbologia.startsWith(QLatin1String("DataMatrix")) || c.simbologia == QLatin1String("PDF417");
            // Quiet zone of 10 modules for linear codes and 4 for matrix ones, never under 8 dots.
            // With modulo 3 that is 30 or 12; a matrix with modulo 1 gets 8 instead of 4.
            const int margem = std::max(matriz ? 4 * c.modulo : 10 * c.modulo, 8);
            // toAlignedRect rounds outward, so no bar at a fractional edge is cut. The area may
            // leave the label; recorte paints that part white.
            const QRect area = c.caixa.toAlignedRect().adjusted(-margem, -margem, margem, margem);
            const QList<SimboloLido> lidos = LeCodigos(recorte(cinza, area), matriz);
            // One match is enough, so a neighbouring symbol caught in the margin does not make a
            // fault.
            for (const SimboloLido &l : lidos)
                if (mesmoSimbolo(l, c))
                    cv.confere = true;
            if (cv.confere) {
                // The expected values are stored, not the bytes read: for GS1 data those may
                // differ by optional GS separators.
                cv.simbologiaLida = c.simbologia;
                cv.dadosLidos = c.dadosLidos;
            } else if (!lidos.isEmpty()) {
                cv.simbologiaLida = lidos.first().simbologia;
                cv.dadosLidos = lidos.first().dados;
                v.falhas.append({TipoFalha::CodigoDiferente,
                                 QStringLiteral("%1 em %2: esperado %3 \"%4\", lido %5 \"%6\"")
                                     .arg(c.comando, caixaTexto(c.caixa), c.simbologia, texto(c.dadosLidos),
                                          cv.simbologiaLida, texto(cv.dadosLidos)),
                                 c.caixa});
            } else {
                v.falhas.append({TipoFalha::CodigoNaoLido,
                                 QStringLiteral("%1 em %2: %3 \"%4\" não foi lido")
                                     .arg(c.comando, caixaTexto(c.caixa), c.simbologia, texto(c.dadosLidos)),
                                 c.caixa});
            }
            v.codigos.append(cv);
            break;
        }
        }
    }
    // what the renderer skipped outside the fields above: the label is only checked in part
    for (const QString &a : e.avisos)
        if (!avisoDeCampo(e, a))
            v.falhas.append({TipoFalha::ComandoNaoDesenhado, a, {}});
    return v;
}

QString ResumoVerificacao(const QList<EtiquetaVerificada> &etiquetas)
{
    int falhas = 0, codigos = 0;
    for (const EtiquetaVerificada &e : etiquetas) {
        falhas += int(e.falhas.size());
        // The count is shown only when there are no faults. An empty list therefore gives the line
        // without faults and 0 codes.
        codigos += int(std::count_if(e.codigos.begin(), e.codigos.end(), [](const CodigoVerificado &c) { return c.confere; }));
    }
    if (falhas)
        return QStringLiteral("Verificação: %1 falha(s)").arg(falhas);
    return QStringLiteral("Verificação: sem falhas (%1 código(s) lido(s) e conferido(s))").arg(codigos);
}

QImage FolhaContato(const QList<EtiquetaVerificada> &etiquetas, int colunas)
{
    constexpr int larguraCelula = 420, margemCelula = 40, legenda = 44;
    // No more columns than labels, and at least one: 2 labels with 3 columns asked give 2, and an
    // empty list gives 1, which also keeps the divisions below valid.
    colunas = std::max(1, std::min<int>(colunas, int(etiquetas.size())));
    // every label at one scale: the widest frame (label and what passes its edges) fits the cell
    qreal maior = 1, maiorAltura = 1;
    // Parallel to etiquetas: quadros[i] is the frame of label i, in dots. Its top left turns
    // negative when a fault's box starts before the origin.
    QList<QRectF> quadros;
    for (const EtiquetaVerificada &e : etiquetas) {
        QRectF q(0, 0, e.imagem.width(), e.imagem.height());
        for (const FalhaEtiqueta &f : e.falhas)
            if (!f.caixa.isNull())
                q |= f.caixa;
        quadros << q;
        maior = std::max(maior, q.width());
        maiorAltura = std::max(maiorAltura, q.height());
    }
    // Only shrinks, never enlarges. The cell leaves 420 - 2 * 40 = 340 pixels, so a widest frame
    // of 680 dots gives 0.5; a tallest frame of 1000 then makes cells of 500 + 80 + 44 = 624
    // pixels.
    const qreal escala = std::min<qreal>(1.0, (larguraCelula - 2 * margemCelula) / maior);
    const int alturaCelula = int(maiorAltura * escala) + 2 * margemCelula + legenda;
    // Rounds up: 7 labels in 3 columns take (7 + 2) / 3 = 3 rows. At least one row keeps the sheet
    // from having no height.
    const int linhas = std::max<int>(1, int((etiquetas.size() + colunas - 1) / colunas));
    QImage folha(colunas * larguraCelula, linhas * alturaCelula, QImage::Format_RGB32);
    folha.fill(QColor(0xe0, 0xe0, 0xe0));
    QPainter p(&folha);
    const QColor vermelho(0xd0, 0, 0);
    for (qsizetype i = 0; i < etiquetas.size(); ++i) {
        const EtiquetaVerificada &e = etiquetas[i];
        const QPoint celula(int(i % colunas) * larguraCelula, int(i / colunas) * alturaCelula);
        p.save();
        // QPainter applies the last transformation first: a dot is moved by the frame's corner,
        // then scaled, then placed inside the cell's margin. Another order would scale the margin
        // too.
        p.translate(celula + QPoint(margemCelula, margemCelula));
        p.scale(escala, escala);
        p.translate(-quadros[i].topLeft());
        p.drawImage(QPointF(0, 0), e.imagem);
        // Width 0 is a cosmetic pen, one pixel wide whatever the scale.
        p.setPen(QPen(Qt::darkGray, 0));
        p.drawRect(QRectF(0, 0, e.imagem.width(), e.imagem.height()));
        // Back to sheet pixels, so that the fault boxes, their numbers and the title keep their
        // size at any scale.
        p.restore();
        p.setRenderHint(QPainter::Antialiasing, false);
        QFont f = p.font();
        f.setPixelSize(13);
        f.setBold(true);
        p.setFont(f);
        int numero = 0;
        for (const FalhaEtiqueta &falha : e.falhas) {
            // Counted before the skip, so a fault without a box still uses up its number and the
            // others agree with TabelaVerificacao.
            ++numero;
            if (falha.caixa.isNull())
                continue;
            // The same mapping as the painter's above, done by hand. With scale 0.5, a frame
            // starting at -20 and a box at 100, the left edge lands at (100 + 20) * 0.5 + 40 = 100
            // pixels from the cell.
            const QRectF r((falha.caixa.topLeft() - quadros[i].topLeft()) * escala + QPointF(celula + QPoint(margemCelula, margemCelula)),
                           falha.caixa.size() * escala);
            p.setPen(QPen(vermelho, 3));
            p.setBrush(Qt::NoBrush);
            p.drawRect(r.adjusted(-2, -2, 2, 2));
            // The tag sits above the box and needs 20 pixels; the 40 pixel margin holds it even
            // for a box at the top of the frame.
            const QRectF etiquetaNumero(r.left() - 2, r.top() - 20, 18, 18);
            p.fillRect(etiquetaNumero, vermelho);
            p.setPen(Qt::white);
            p.drawText(etiquetaNumero, Qt::AlignCenter, QString::number(numero));
        }
        // Faults with a null box cannot be drawn, so the title says how many there are.
        const int falhasSemLugar = int(std::count_if(e.falhas.begin(), e.falhas.end(), [](const FalhaEtiqueta &f) { return f.caixa.isNull(); }));
        p.setPen(e.falhas.isEmpty() ? QColor(0, 0x80, 0) : vermelho);
        const QString titulo = QStringLiteral("%1 %2: %3").arg(i + 1).arg(e.nome,
                                   e.falhas.isEmpty() ? QStringLiteral("sem falhas")
                                                      : QStringLiteral("%1 falha(s)").arg(e.falhas.size()))
                               + (falhasSemLugar ? QStringLiteral(" (%1 sem lugar na etiqueta)").arg(falhasSemLugar) : QString());
        p.drawText(QRect(celula.x() + 6, celula.y() + alturaCelula - legenda, larguraCelula - 12, legenda),
                   Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap, titulo);
        if (!e.falhas.isEmpty()) {
            p.setPen(QPen(vermelho, 4));
            p.setBrush(Qt::NoBrush);
            // Inset by 2 because half of the 4 pixel pen falls on each side of the line; the
            // border stays inside its own cell.
            p.drawRect(QRect(celula, QSize(larguraCelula, alturaCelula)).adjusted(2, 2, -2, -2));
        }
    }
    return folha;
}

QString TabelaVerificacao(const QList<EtiquetaVerificada> &etiquetas)
{
    QString s;
    QTextStream t(&s);
    int total = 0;
    for (qsizetype i = 0; i < etiquetas.size(); ++i) {
        const EtiquetaVerificada &e = etiquetas[i];
        // The name and both sizes go into one arg call, which substitutes them in a single pass,
        // so a percent sign and digit in the name is not taken for a placeholder.
        t << QStringLiteral("Etiqueta %1 - %2 (%3 x %4 pontos)")
                 .arg(i + 1)
                 .arg(e.nome, e.largura < 0 ? QStringLiteral("?") : QString::number(e.largura),
                      e.comprimento < 0 ? QStringLiteral("?") : QString::number(e.comprimento))
          << '\n';
        for (const CodigoVerificado &c : e.codigos)
            t << QStringLiteral("  código  %1 %2 \"%3\": %4\n")
                     .arg(c.comando, c.simbologia, texto(c.dados),
                          c.confere ? QStringLiteral("lido, confere")
                          : c.simbologiaLida.isEmpty() ? QStringLiteral("não lido")
                                                       : QStringLiteral("lido %1 \"%2\"").arg(c.simbologiaLida, texto(c.dadosLidos)));
        // Restarts for each label and counts every fault, with or without a box, as FolhaContato
        // does.
        int n = 0;
        for (const FalhaEtiqueta &f : e.falhas)
            t << QStringLiteral("  FALHA %1  %2: %3\n").arg(++n).arg(NomeFalha(f.tipo), f.descricao);
        for (const QString &o : e.observacoes)
            t << QStringLiteral("  nota  %1\n").arg(o);
        if (e.falhas.isEmpty())
            t << QStringLiteral("  sem falhas\n");
        total += int(e.falhas.size());
    }
    t << QStringLiteral("%1 etiqueta(s), %2 falha(s)\n").arg(etiquetas.size()).arg(total);
    return s;
}
