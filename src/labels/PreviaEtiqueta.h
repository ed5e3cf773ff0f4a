#pragma once
// What the printer dialog shows of the last label sent: the ZPL drawn as the printer draws it, at
// the resolution the engine chose the template for, or the text of a fixed-width label.
#include "labels/UltimaEtiqueta.h"
#include "labels/verificacao/VerificacaoEtiqueta.h"

#include <QImage>
#include <QString>
#include <QStringList>

#include <optional>

struct PreviaEtiqueta
{
    enum class Tipo { Nenhuma, Imagem, Texto };
    Tipo tipo = Tipo::Nenhuma;
    QImage imagem;       // every label of the print, one below the other, one dot per pixel
    int dpi = 0;
    QString texto;       // a fixed-width label, or ZPL bytes holding no whole label
    QStringList avisos;  // what the renderer could not draw
    QString porta;
    // the layout check of each ZPL label drawn (barcodes read back, elements inside the label,
    // blocks, graphics) and its one-line verdict; empty for a fixed-width label
    QList<EtiquetaVerificada> verificacao;
    QString veredicto;
};

// Needs a QGuiApplication (fonts) for ZPL. graficos: GRF files sent to the renderer first (the
// packages linked to the label's layout), so the graphics it recalls are drawn and checked.
PreviaEtiqueta MontaPreviaEtiqueta(const std::optional<EtiquetaEnviada> &etiqueta, const QList<QByteArray> &graficos = {});
// The last label this process sent, with the GRF packages of its layout read from the database
// (a failure to read them is listed among the warnings, and the graphics then count as missing).
PreviaEtiqueta PreviaUltimaEtiqueta();
