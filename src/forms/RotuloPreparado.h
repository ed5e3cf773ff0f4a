#pragma once
#include <QFont>
#include <QLabel>
#include <QList>
#include <QPixmap>
#include <QRgb>
#include <QSize>
#include <QString>

#include <array>

class QPainter;

// A label that keeps what it drew for the few looks it goes back to: the station's shortcut
// panels and message lines switch between a handful of texts and colours at every animal, and
// laying out and drawing their large letters and frames again was most of the screen's painting.
// A look is kept the second time it is painted (one seen once, such as a changing number, is
// drawn straight and costs nothing more). Anything but plain left-to-right text (rich text,
// pictures, movies, selectable text, a buddy's mnemonic) is QLabel's to draw.
class RotuloPreparado : public QLabel
{
public:
    using QLabel::QLabel;

protected:
    void paintEvent(QPaintEvent *evento) override;

private:
    // Everything the drawing depends on.
    struct Aparencia
    {
        std::array<QRgb, 8> cores{};
        QSize tamanho;
        qreal escala = 1;
        bool habilitado = true;
        bool preenche = false;
        int moldura = 0, espessura = 0, espessuraMeio = 0;
        int alinhamento = 0, margem = 0, recuo = 0;
        bool quebra = false;
        QFont fonte;
        QString texto;
        bool operator==(const Aparencia &) const = default;
    };
    Aparencia aparencia() const;
    void desenha(QPainter &pintor);

    struct Guardado
    {
        Aparencia aparencia;
        QPixmap imagem; // null while the look has been seen only once
    };
    QList<Guardado> m_guardados; // most recent first
};
