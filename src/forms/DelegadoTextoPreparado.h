#pragma once
#include <QCache>
#include <QFont>
#include <QStaticText>
#include <QStyledItemDelegate>

#include <optional>

// Paints one-line text cells from text laid out once and kept: a grid whose rows all move at
// each new row (newest first) repaints every visible cell, and laying each cell's text out again
// was most of that. Cells whose text does not fit on its line (elided or wrapped), with an icon
// or a check go the usual way.
class DelegadoTextoPreparado : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;

private:
    const QStaticText &preparado(const QString &texto, const QFont &fonte) const;

    // A few screens of cells: the visible ones are painted again and again; older text leaves.
    mutable QCache<QString, QStaticText> m_textos{4000};
    mutable std::optional<QFont> m_fonte;
    mutable int m_alturaLinha = 0;
};
