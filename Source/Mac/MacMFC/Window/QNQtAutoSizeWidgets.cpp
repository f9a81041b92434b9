#include "Mac/MacMFC/Window/QNQtAutoSizeWidgets.h"

#include <QtCore/QCoreApplication>
#include <QtGui/QWheelEvent>
#include <QtWidgets/QScrollBar>

#include <algorithm>

namespace qn {

QSize QNQtAutoSizeListWidget::sizeHint() const
{
    const int rows = std::min(count(), m_maxItemsVisible);
    int height = 0;
    for (int row = 0; row < rows; ++row)
        height += std::max(sizeHintForRow(row), 0);
    if (height > 0)
        height += 2 * frameWidth();
    return QSize(sizeHintForColumn(0) + 2 * frameWidth(), height);
}

QSize QNQtAutoSizeListWidget::minimumSizeHint() const
{
    return QSize(QAbstractScrollArea::minimumSizeHint().width(), 0);
}

QSize QNQtAutoSizeScrollArea::sizeHint() const
{
    return widget() != nullptr ? widget()->sizeHint() : QScrollArea::sizeHint();
}

QSize QNQtAutoSizeScrollArea::minimumSizeHint() const
{
    QSize size = QScrollArea::minimumSizeHint();
    if (m_orientation == Qt::Horizontal)
        size.setWidth(0);
    else
        size.setHeight(0);
    return size;
}

void QNQtAutoSizeScrollArea::wheelEvent(QWheelEvent* event)
{
    QScrollBar* bar = m_orientation == Qt::Horizontal ? horizontalScrollBar() : verticalScrollBar();
    QCoreApplication::sendEvent(bar, event);
}

} // namespace qn
