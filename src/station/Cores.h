#pragma once
#include <QApplication>
#include <QColor>
#include <QPalette>
#include <QWidget>

// The colours that carry meaning on the station's screen.
namespace cores {
inline const QColor Prata(192, 192, 192);       // idle shortcut panel
inline const QColor Amarelo(247, 234, 164);     // current field, or the animal may be confirmed
inline const QColor Vermelho(255, 0, 0);        // a failed criterion (with white text)
inline const QColor Azul(0, 0, 255);            // the text of a normal field
inline const QColor Cinza(128, 128, 128);       // the message panel
// The system's button face, the normal field's background.
inline QColor FaceBotao() { return QApplication::palette().color(QPalette::Button); }

// Background and text of a control, whatever its kind draws them with.
inline void pinta(QWidget *w, const QColor &fundo, const QColor &texto)
{
    w->setAutoFillBackground(true);
    QPalette p = w->palette();
    for (auto papel : {QPalette::Window, QPalette::Base, QPalette::Button})
        p.setColor(papel, fundo);
    for (auto papel : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        p.setColor(papel, texto);
    w->setPalette(p);
}
} // namespace cores
