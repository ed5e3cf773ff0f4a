#include "forms/RotuloPreparado.h"

#include <QPaintEvent>
#include <QPainter>
#include <QStyle>

#include <algorithm>

namespace {
// The looks kept per label: a message line cycles through about four.
constexpr int kGuardados = 6;
} // namespace

RotuloPreparado::Aparencia RotuloPreparado::aparencia() const
{
    Aparencia a;
    const QPalette &p = palette();
    const QPalette::ColorGroup grupo = p.currentColorGroup();
    // the roles a label's text, background and frames are drawn with
    const QPalette::ColorRole papeis[] = {foregroundRole(), backgroundRole(), QPalette::Light, QPalette::Midlight,
                                          QPalette::Mid,    QPalette::Dark,   QPalette::Shadow, QPalette::WindowText};
    for (size_t i = 0; i < a.cores.size(); ++i)
        a.cores[i] = p.color(grupo, papeis[i]).rgba();
    a.tamanho = size();
    a.escala = devicePixelRatioF();
    a.habilitado = isEnabled();
    a.preenche = autoFillBackground();
    a.moldura = frameStyle();
    a.espessura = lineWidth();
    a.espessuraMeio = midLineWidth();
    a.alinhamento = int(alignment());
    a.margem = margin();
    a.recuo = indent();
    a.quebra = wordWrap();
    a.fonte = font();
    a.texto = text();
    return a;
}

void RotuloPreparado::desenha(QPainter &pintor)
{
    // What QLabel draws for plain text: its frame, then the text in the contents less the
    // margin and, beside a frame, half an "x" of indent.
    drawFrame(&pintor);
    QRect area = contentsRect().adjusted(margin(), margin(), -margin(), -margin());
    const Qt::Alignment alinhamento = QStyle::visualAlignment(Qt::LeftToRight, alignment());
    int recuo = indent();
    if (recuo < 0 && frameWidth())
        recuo = fontMetrics().horizontalAdvance(u'x') / 2 - margin();
    if (recuo > 0) {
        if (alinhamento & Qt::AlignLeft)
            area.setLeft(area.left() + recuo);
        if (alinhamento & Qt::AlignRight)
            area.setRight(area.right() - recuo);
        if (alinhamento & Qt::AlignTop)
            area.setTop(area.top() + recuo);
        if (alinhamento & Qt::AlignBottom)
            area.setBottom(area.bottom() - recuo);
    }
    int opcoes = int(alinhamento) | Qt::TextForceLeftToRight;
    if (wordWrap())
        opcoes |= Qt::TextWordWrap;
    style()->drawItemText(&pintor, area, opcoes, palette(), isEnabled(), text(), foregroundRole());
}

void RotuloPreparado::paintEvent(QPaintEvent *evento)
{
    const bool simples = textFormat() != Qt::RichText && (textFormat() != Qt::AutoText || !Qt::mightBeRichText(text()))
                         && pixmap().isNull() && !movie() && !buddy() && !text().isRightToLeft()
                         && !(textInteractionFlags() & (Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard | Qt::TextEditable));
    if (!simples) {
        QLabel::paintEvent(evento);
        return;
    }
    QPainter pintor(this);
    const Aparencia chave = aparencia();
    const auto it = std::find_if(m_guardados.begin(), m_guardados.end(),
                                 [&](const Guardado &g) { return g.aparencia == chave; });
    if (it == m_guardados.end()) {
        // First sight: drawn straight and remembered.
        m_guardados.prepend({chave, QPixmap()});
        if (m_guardados.size() > kGuardados)
            m_guardados.removeLast();
        desenha(pintor);
        return;
    }
    Guardado guardado = std::move(*it);
    m_guardados.erase(it);
    if (guardado.imagem.isNull()) {
        // Second sight: drawn once into an image.
        const qreal escala = devicePixelRatioF();
        QPixmap imagem(size() * escala);
        imagem.setDevicePixelRatio(escala);
        // a label that fills its background is kept opaque: copied, not blended, when shown
        const QBrush &fundo = palette().brush(backgroundRole());
        const bool opaca = autoFillBackground() && fundo.style() == Qt::SolidPattern && fundo.isOpaque();
        imagem.fill(opaca ? fundo.color() : QColor(Qt::transparent));
        QPainter p(&imagem);
        p.setFont(font());
        desenha(p);
        p.end();
        guardado.imagem = std::move(imagem);
    }
    pintor.drawPixmap(0, 0, guardado.imagem);
    m_guardados.prepend(std::move(guardado));
}
