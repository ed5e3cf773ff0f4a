#include "forms/BarraRolagem.h"

#include <QStyleOptionSlider>

void BarraRolagem::sliderChange(SliderChange mudanca)
{
    // A transient bar shows itself at a change whatever it looks like. (A new orientation is
    // painted by QAbstractSlider itself, which does not report it here.)
    if (style()->styleHint(QStyle::SH_ScrollBar_Transient, nullptr, this) || aparencia() != m_pintada)
        QScrollBar::sliderChange(mudanca);
}

void BarraRolagem::paintEvent(QPaintEvent *evento)
{
    m_pintada = aparencia();
    QScrollBar::paintEvent(evento);
}

BarraRolagem::Aparencia BarraRolagem::aparencia() const
{
    QStyleOptionSlider opcao;
    initStyleOption(&opcao);
    return {opcao.rect,
            style()->subControlRect(QStyle::CC_ScrollBar, &opcao, QStyle::SC_ScrollBarSlider, this),
            opcao.state,
            opcao.sliderValue == opcao.minimum,
            opcao.sliderValue == opcao.maximum,
            opcao.minimum == opcao.maximum};
}
