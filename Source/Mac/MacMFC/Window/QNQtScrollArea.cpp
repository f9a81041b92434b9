#include "Mac/MacMFC/Window/QNQtScrollArea.h"

#include "Mac/MacMFC/Window/QNQtPaintFrame.h"

namespace qn {

QNQtScrollArea::QNQtScrollArea(QWidget* parent, CWnd* target) : QAbstractScrollArea(parent), m_pTarget(target)
{
    setViewport(nullptr);   // a default viewport
    setMouseTracking(true);
}

void QNQtScrollArea::paintEvent(QPaintEvent* event)
{
    if (m_pTarget == nullptr)
        return;
    DrawThroughWindow(m_pTarget, viewport(), event);
}

} // namespace qn
