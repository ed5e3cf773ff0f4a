#pragma once
#include <QScrollBar>
#include <QStyle>

class QPaintEvent;

// A scroll bar painted again only when what it draws changes. QScrollBar paints itself at every
// change of range or value; a long table's new row, with the table shown from its top, leaves
// the slider where it was, at its least length, and would repaint the bar for nothing at every
// row. Hover, press, focus, palette and size changes still paint through their own paths.
class BarraRolagem : public QScrollBar
{
public:
    using QScrollBar::QScrollBar;

protected:
    void sliderChange(SliderChange mudanca) override;
    void paintEvent(QPaintEvent *evento) override;

private:
    // What a style draws from the range and value: the slider's place and length, and whether
    // the value is at either end (a style may dim the arrow there).
    struct Aparencia
    {
        QRect barra;
        QRect cursor;
        QStyle::State estado;
        bool noInicio = false;
        bool noFim = false;
        bool semFaixa = false;
        bool operator==(const Aparencia &) const = default;
    };

    Aparencia aparencia() const;

    Aparencia m_pintada{}; // none yet: the first change paints
};
