#pragma once
// What the printer dialog shows of the last label sent: the ZPL drawn as the printer draws it, at
// the resolution the engine chose the template for, or the text of a fixed-width label.
#include "labels/UltimaEtiqueta.h"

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
};

// Needs a QGuiApplication (fonts) for ZPL.
PreviaEtiqueta MontaPreviaEtiqueta(const std::optional<EtiquetaEnviada> &etiqueta);
