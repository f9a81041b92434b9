#include "Mac/MacMFC/Window/QNQtPaintFrame.h"

#include "Mac/MacMFC/GDI/DC.h"
#include "Mac/MacMFC/Window/Wnd.h"

#include <QtGui/QPainter>

namespace qn {

void DrawThroughWindow(CWnd* target, QPaintDevice* device, QPaintEvent* event)
{
    CDC dc(target, new QPainter(device), event);   // the context owns the painter
    target->OnDraw(&dc);
}

void QNQtPaintFrame::paintEvent(QPaintEvent* event)
{
    if (m_pTarget == nullptr)
        return;
    // The context's painter must end before the frame paints with its own.
    DrawThroughWindow(m_pTarget, this, event);
    QFrame::paintEvent(event);
}

} // namespace qn
