#pragma once
// Whether a shown widget is on screen as painting it afresh shows it: what the window system was
// given (the backing store) against a fresh rendering. With a name, a difference saves both
// beside the test, as NAME-tela.png and NAME-nova.png.
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <QWidget>

inline bool naTelaComoNova(QWidget *w, const char *nome = nullptr)
{
    if (!w->isVisible())
        return true;
    QWidget *janela = w->window();
    const QPoint origem = w->mapTo(janela, QPoint(0, 0));
    const QImage tela = janela->screen()
                            ->grabWindow(janela->winId(), origem.x(), origem.y(), w->width(), w->height())
                            .toImage()
                            .convertToFormat(QImage::Format_RGB32);
    const QImage nova = w->grab().toImage().convertToFormat(QImage::Format_RGB32);
    if (tela == nova)
        return true;
    if (!nome)
        return false;
    tela.save(QStringLiteral("%1-tela.png").arg(QLatin1String(nome)));
    nova.save(QStringLiteral("%1-nova.png").arg(QLatin1String(nome)));
    return false;
}
