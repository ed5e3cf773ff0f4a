#include "forms/DelegadoTextoPreparado.h"

#include <QApplication>
#include <QPainter>
#include <QStyle>
#include <QtMath>

const QStaticText &DelegadoTextoPreparado::preparado(const QString &texto, const QFont &fonte) const
{
    if (!m_fonte || fonte != *m_fonte || fonte.resolveMask() != m_fonte->resolveMask()) {
        m_textos.clear();
        m_fonte = fonte;
        m_alturaLinha = QFontMetrics(fonte).height();
    }
    if (QStaticText *pronto = m_textos.object(texto))
        return *pronto;
    auto *novo = new QStaticText(texto);
    novo->setTextFormat(Qt::PlainText);
    novo->prepare(QTransform(), fonte);
    m_textos.insert(texto, novo);
    return *m_textos.object(texto);
}

void DelegadoTextoPreparado::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    QStyleOptionViewItem o = option;
    initStyleOption(&o, index);
    // Wrapping changes nothing for a text that fits on its line, the only kind drawn here.
    constexpr auto outros = QStyleOptionViewItem::HasCheckIndicator | QStyleOptionViewItem::HasDecoration;
    if (o.text.isEmpty() || (o.features & outros) || o.text.contains(QChar::LineSeparator) || o.text.contains(u'\n')) {
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }
    const QWidget *w = o.widget;
    const QStyle *estilo = w ? w->style() : QApplication::style();
    // Where the style draws an item's text: the cell less the focus frame's margin on each side.
    const int margem = estilo->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, w) + 1;
    const QRect area = o.rect.adjusted(margem, 0, -margem, 0);
    const QStaticText &texto = preparado(o.text, o.font);
    if (texto.size().width() > area.width()) {
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }
    // Background, selection and focus as the style draws them (a plain cell has none: the view
    // has filled it already), then the kept text.
    const bool simples = o.backgroundBrush.style() == Qt::NoBrush
                         && !(o.state & (QStyle::State_Selected | QStyle::State_HasFocus | QStyle::State_MouseOver));
    if (!simples) {
        o.text.clear();
        estilo->drawControl(QStyle::CE_ItemViewItem, &o, painter, w);
    }
    const QPalette::ColorGroup grupo = !(o.state & QStyle::State_Enabled) ? QPalette::Disabled
                                       : (o.state & QStyle::State_Active) ? QPalette::Normal
                                                                          : QPalette::Inactive;
    // Placed as the style's text layout places it: a line as high as the font's, aligned in the
    // cell; across, at the fraction of a pixel the line's width leaves.
    const qreal largura = texto.size().width();
    const Qt::Alignment alinhamento = QStyle::visualAlignment(o.direction, o.displayAlignment);
    qreal x = area.left();
    if (alinhamento & Qt::AlignRight)
        x += area.width() - largura;
    else if (alinhamento & Qt::AlignHCenter)
        x += (area.width() - largura) / 2;
    const qreal y = QStyle::alignedRect(o.direction, alinhamento & Qt::AlignVertical_Mask, QSize(area.width(), m_alturaLinha), area).top();
    painter->save();
    painter->setFont(o.font);
    painter->setPen(o.palette.color(grupo, (o.state & QStyle::State_Selected) ? QPalette::HighlightedText : QPalette::Text));
    painter->drawStaticText(QPointF(x, y), texto);
    painter->restore();
}
