#pragma once
#include <QApplication>
#include <QColor>
#include <QPalette>

// The colours that carry meaning on the station's screen.
namespace cores {
inline const QColor Prata(192, 192, 192);       // idle shortcut panel
inline const QColor Amarelo(247, 234, 164);     // current field, or the animal may be confirmed
inline const QColor Vermelho(255, 0, 0);        // a failed criterion (with white text)
inline const QColor Azul(0, 0, 255);            // the text of a normal field
inline const QColor Cinza(128, 128, 128);       // the message panel
// The system's button face, the normal field's background.
inline QColor FaceBotao() { return QApplication::palette().color(QPalette::Button); }
} // namespace cores
