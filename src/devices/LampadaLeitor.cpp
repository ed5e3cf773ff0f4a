/*
 * Draws a small round lamp that mirrors a reader's connection. The reader's signal drives
 * setAcesa, which stores the state and requests the repaint that picks the colour.
 */
#include "devices/LampadaLeitor.h"

#include "devices/Leitor.h"

#include <QPainter>

LampadaLeitor::LampadaLeitor(QWidget *dono) : QWidget(dono)
{
    setToolTip(QStringLiteral("Leitor Ativado"));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void LampadaLeitor::acompanha(Leitor *leitor)
{
    if (!leitor)
        return;
    // The signal reports changes only, so the present state is fetched once as well.
    connect(leitor, &Leitor::conexaoAlterada, this, &LampadaLeitor::setAcesa);
    setAcesa(leitor->conectado());
}

void LampadaLeitor::setAcesa(bool acesa)
{
    if (acesa == m_acesa)
        return;
    m_acesa = acesa;
    update();
}

QSize LampadaLeitor::sizeHint() const { return {18, 18}; }

void LampadaLeitor::paintEvent(QPaintEvent *)
{
    QPainter pintor(this);
    pintor.setRenderHint(QPainter::Antialiasing);
    // The margin leaves room for the outline: at 18 by 18 the circle is 14 wide and starts at 2.
    const int lado = qMin(width(), height()) - 4;
    const QRectF circulo((width() - lado) / 2.0, (height() - lado) / 2.0, lado, lado);
    pintor.setPen(QPen(Qt::darkGray, 1));
    pintor.setBrush(m_acesa ? QColor(0, 220, 0) : QColor(0, 70, 0));
    pintor.drawEllipse(circulo);
}
