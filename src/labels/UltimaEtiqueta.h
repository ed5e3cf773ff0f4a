#pragma once
// The last label this process sent to a printer (a confirmation's, a second copy, the last
// label), kept so the printer dialog can show what went out.
#include <QByteArray>
#include <QString>

#include <optional>

struct EtiquetaEnviada
{
    enum class Formato { Zpl, LarguraFixa };
    Formato formato = Formato::Zpl;
    QByteArray dados;   // the bytes as they went to the port: ZPL in UTF-8, or fixed-width ANSI lines
    QString resolucao;  // the printer resolution code the ZPL engine drew the template for
    QString porta;
    double idLayout = 0;  // the template layout it was filled from; 0 for a fixed-width label
};

// Replaces the record; called once the bytes of a print went out whole.
void RegistraEtiquetaEnviada(const EtiquetaEnviada &etiqueta);
// Nothing until this process has printed a label.
std::optional<EtiquetaEnviada> UltimaEtiquetaEnviada();
