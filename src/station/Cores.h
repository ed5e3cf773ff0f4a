#pragma once
#include <algorithm>
#include <initializer_list>
#include <utility>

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

// Sets colours of a control's own, skipped when it already holds them: setting a palette resolves
// it against the style's and its parent's even when nothing changes, and the screen's fields are
// painted several times per animal.
inline void pintaPapeis(QWidget *w, std::initializer_list<std::pair<QPalette::ColorRole, QColor>> papeis)
{
    const QPalette &atual = w->palette();
    const bool iguais = std::all_of(papeis.begin(), papeis.end(), [&](const auto &papel) {
        return atual.isBrushSet(QPalette::Active, papel.first) && atual.color(papel.first) == papel.second;
    });
    if (iguais)
        return;
    QPalette p = atual;
    for (const auto &[papel, cor] : papeis)
        p.setColor(papel, cor);
    w->setPalette(p);
}

// Background and text of a control, whatever its kind draws them with.
inline void pinta(QWidget *w, const QColor &fundo, const QColor &texto)
{
    w->setAutoFillBackground(true);
    pintaPapeis(w, {{QPalette::Window, fundo},
                    {QPalette::Base, fundo},
                    {QPalette::Button, fundo},
                    {QPalette::WindowText, texto},
                    {QPalette::Text, texto},
                    {QPalette::ButtonText, texto}});
}

// Background only (the shortcut panels keep their text colour).
inline void pintaFundo(QWidget *w, const QColor &fundo)
{
    w->setAutoFillBackground(true);
    pintaPapeis(w, {{QPalette::Window, fundo}});
}

// Text only (the message lines).
inline void pintaTexto(QWidget *w, const QColor &texto) { pintaPapeis(w, {{QPalette::WindowText, texto}}); }
} // namespace cores
