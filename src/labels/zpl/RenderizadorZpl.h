#pragma once
#include <QByteArray>
#include <QByteArrayView>
#include <QHash>
#include <QImage>
#include <QList>
#include <QRectF>
#include <QString>
#include <QStringList>

// One field of a label as it was drawn: where it lies and what it holds, so a check can hold
// each element against the label's size and read each barcode back against its data.
struct CampoZpl
{
    enum class Tipo { Texto, Codigo, Grafico, Forma };
    Tipo tipo = Tipo::Texto;
    QString comando;       // the command that drew it: "^FD" for text, "^BC", "^XG", "^GB", ...
    QRectF caixa;          // on the label in dots, label home and shifts applied; null when not drawn
    QPointF origem;        // the field's origin on the label (^FO/^FT with the label home)
    QString texto;         // text fields: the text; barcodes: the field data
    // barcodes: the symbology and data a reader returns for the symbol the printer prints
    // (reader names: "CODE-128", "EAN-13", "UPC-A", "CODE-39", "I2/5", "QR-Code", "PDF417",
    // "DataMatrix"; " GS1" appended when the symbol carries GS1 data, FNC1 separators as GS)
    QString simbologia;
    QByteArray dadosLidos;
    int modulo = 0;        // narrow bar or 2D module, in dots
    // ^FB blocks: the lines the block has and the lines its text needs
    int linhasBloco = 0;
    int linhasTexto = 0;
    QString grafico;       // ^XG/^IM: the stored graphic's name
    QStringList avisos;    // what went wrong drawing this field (symbol not encoded, graphic missing)
};

// One label of a ZPL stream drawn as the printer would print it, with the bytes it came from.
struct EtiquetaZpl
{
    QImage imagem;       // one dot per pixel at the printer's resolution, black on white
    qsizetype inicio = 0;  // offset of its ^XA in the stream
    qsizetype fim = 0;     // offset just past its ^XZ
    QStringList avisos;    // what was skipped while drawing it
    QList<CampoZpl> campos;  // in the order they were drawn
    int largura = -1;      // ^PW and ^LL as the label set them; -1 when it did not
    int comprimento = -1;
};

struct ResultadoZpl
{
    QList<EtiquetaZpl> etiquetas;
    QStringList avisos;  // commands skipped and fields not drawn, each said once
};

// The characters that start format and control commands and separate parameters (^CC, ^CT, ^CD).
struct PrefixosZpl
{
    char formato = '^';
    char controle = '~';
    char delimitador = ',';
};

// Draws ZPL label formats into images, at the resolution of a label printer. It keeps, like the
// printer, the graphics downloaded with ~DG between calls, so a graphic package sent earlier
// shows on later labels (^XG, ^IM), and the command prefixes a format changed. Commands it does not draw are skipped and listed in the
// warnings; no input makes it fail. Text uses the DejaVu fonts in place of the printer's:
// font 0 and the other scalable fonts as DejaVu Sans Condensed Bold scaled to the field's height
// and width, the bitmap fonts A to H as DejaVu Sans Mono in their dot matrix cells, magnified by
// whole multiples as the printer does. Needs a QGuiApplication (fonts).
class RenderizadorZpl
{
public:
    static constexpr int LimiteLargura = 3000;      // dots
    static constexpr int LimiteComprimento = 8000;  // dots
    static constexpr qsizetype LimiteMemoriaGraficos = 64 * 1024 * 1024;

    explicit RenderizadorZpl(int dpi = 203);

    // The workstation's printer resolution code ("1", "2", "3") in dots per inch; 0 for any other.
    static int dpiDaResolucao(const QString &codigo);

    int dpi() const { return m_dpi; }
    ResultadoZpl renderiza(QByteArrayView zpl);

    PrefixosZpl prefixos() const { return m_prefixos; }

    // Names of the stored graphics (device and extension included, e.g. "R:LOGO.GRF").
    QStringList graficosArmazenados() const;

private:
    friend class InterpretadorZpl;
    int m_dpi;
    QHash<QString, QImage> m_graficos;
    qsizetype m_bytesGraficos = 0;
    PrefixosZpl m_prefixos;
};

// Cuts a ZPL stream that arrives in pieces into whole label formats: the end of a format is ^XZ
// written with the command prefix in force there, which ^CC/~CC and ^CT/~CT change on the way.
// Each byte is looked at once, however the stream is split.
class SeparadorZpl
{
public:
    explicit SeparadorZpl(PrefixosZpl prefixos = {}) : m_prefixos(prefixos) {}

    // Adds bytes; returns the bytes up to the end of the last format now complete (and drops
    // them from what is kept), or nothing.
    QByteArray acrescenta(QByteArrayView bytes);
    // The bytes kept that end no format yet; emptied.
    QByteArray resto();
    qsizetype pendentes() const { return m_buffer.size(); }

private:
    QByteArray m_buffer;
    qsizetype m_visto = 0;  // bytes of the buffer already scanned
    PrefixosZpl m_prefixos;
};
