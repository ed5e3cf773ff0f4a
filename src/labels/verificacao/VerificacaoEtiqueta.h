#pragma once
// The check of a filled ZPL label: drawn as the printer draws it, every element held against
// the label's width and length, every ^FB block against its lines, every recalled graphic
// against the graphics loaded beforehand, and every barcode read back by independent decoders
// (zbar; zxing-cpp for DataMatrix and PDF417) and compared, symbology and data, with what the
// field asks the printer to encode. No database and no widgets: the layout's side is apart.
#include "labels/zpl/RenderizadorZpl.h"

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QRectF>
#include <QString>
#include <QStringList>

enum class TipoFalha {
    CodigoNaoLido,        // no decoder reads the symbol
    CodigoDiferente,      // read, but another symbology or other data
    CodigoInvalido,       // the data cannot be encoded (or only in part) in the symbology
    ForaDaEtiqueta,       // the element passes the label's width (^PW) or length (^LL)
    BlocoTransbordado,    // the text needs more lines than its ^FB block has
    GraficoAusente,       // ^XG/^IM of a graphic no package of the layout loads
    ComandoNaoDesenhado,  // the renderer skipped a command: the label is not fully checked
};

// Short Portuguese name of a fault, as the table and the contact sheet show it.
QString NomeFalha(TipoFalha tipo);

struct FalhaEtiqueta
{
    TipoFalha tipo;
    QString descricao;
    QRectF caixa;  // the element on the label, in dots; null for a fault of the whole label
};

// A barcode of the label and what was read from it.
struct CodigoVerificado
{
    QString comando;
    QString simbologia;       // expected
    QByteArray dados;         // expected
    QString simbologiaLida;   // empty when nothing was read
    QByteArray dadosLidos;
    bool confere = false;
};

struct EtiquetaVerificada
{
    QString nome;              // which data filled it (set by the caller)
    QImage imagem;
    int largura = -1, comprimento = -1;  // ^PW / ^LL; -1 when the label does not set them
    QList<FalhaEtiqueta> falhas;
    QList<CodigoVerificado> codigos;
    QStringList observacoes;   // noted, not faults (size not set, values escaped)
};

// Checks labels at one resolution. Graphics downloaded first (the GRF files of the layout's
// packages) stay stored for the labels checked after them, as in the printer.
class VerificadorEtiquetas
{
public:
    explicit VerificadorEtiquetas(int dpi = 203);
    int dpi() const { return m_renderizador.dpi(); }

    // Sends a GRF file (~DG downloads) to the stored graphics; returns the renderer's warnings.
    QStringList carregaGrafico(const QByteArray &grf);
    // Every label of the stream.
    QList<EtiquetaVerificada> verifica(const QByteArray &zpl);

private:
    RenderizadorZpl m_renderizador;
};

// The check of one label as the renderer drew it (with the graphics it held then).
EtiquetaVerificada VerificaEtiqueta(const EtiquetaZpl &etiqueta);
// One line for a set of checked labels: "sem falhas" with the barcodes read, or the faults' count.
QString ResumoVerificacao(const QList<EtiquetaVerificada> &etiquetas);

// Every symbol the decoders find in an image: symbology as the reader names it (" GS1" added for
// GS1 data) and data bytes (FNC1 separators as GS).
struct SimboloLido
{
    QString simbologia;
    QByteArray dados;
};
QList<SimboloLido> LeCodigos(const QImage &imagem, bool bidimensionalMatriz);

// The labels side by side, each in a frame wide enough to show what passes its edges, each fault
// boxed in red with its number as the table lists it. Needs a QGuiApplication (fonts).
QImage FolhaContato(const QList<EtiquetaVerificada> &etiquetas, int colunas = 3);

// The report as a text table: per label its barcodes and its faults, numbered per label.
QString TabelaVerificacao(const QList<EtiquetaVerificada> &etiquetas);
