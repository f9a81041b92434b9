#include "Mac/MacMFC/Window/QNQtListBoxDelegate.h"

#include "Mac/MacMFC/Controls/ListBox.h"

namespace qn {

QRect QNQtListBoxDelegate::drawCheckBox(QPainter* painter, const QStyleOptionViewItem& option,
                                        const QModelIndex& index) const
{
    const QVariant value = index.data(Qt::CheckStateRole);
    if (!value.isValid())
        return QRect(0, 0, 0, 0);
    QRect checkRect = doCheck(option, option.rect, value);
    QRect pixmapRect;
    QRect textRect;
    doLayout(option, &checkRect, &pixmapRect, &textRect, false);
    drawCheck(painter, option, checkRect, static_cast<Qt::CheckState>(value.toInt()));
    return checkRect;
}

void QNQtListBoxDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const QRect checkRect = drawCheckBox(painter, option, index);
    if (m_pListBox != nullptr)
        m_pListBox->PaintRow(painter, option, index, checkRect);
}

} // namespace qn
