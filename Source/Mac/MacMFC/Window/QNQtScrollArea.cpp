#include "Mac/MacMFC/Window/QNQtScrollArea.h"

#include "Mac/MacMFC/Controls/ScrollBar.h"
#include "Mac/MacMFC/Window/QNQtPaintFrame.h"
#include "Mac/MacMFC/Window/Wnd.h"

#include <QtWidgets/QScrollBar>

namespace qn {

QNQtScrollArea::QNQtScrollArea(QWidget* parent, CWnd* target) : QAbstractScrollArea(parent), m_pTarget(target)
{
    setViewport(nullptr);   // a default viewport
    setMouseTracking(true);
}

void QNQtScrollArea::SetupScrollBars(CWnd* receiver)
{
    if (m_pTarget == nullptr)
        return;
    CWnd* handler = receiver != nullptr ? receiver : m_pTarget;
    for (int nBar : {SB_HORZ, SB_VERT}) {
        CScrollBar* control = m_pTarget->GetScrollBarCtrl(nBar);
        if (control == nullptr)
            continue;
        control->AttachScrollBar(nBar == SB_HORZ ? horizontalScrollBar() : verticalScrollBar());
        QObject::connect(control, &CScrollBar::scrollActionTriggered, control,
                         [handler, nBar](unsigned int code, unsigned int position, CScrollBar* bar) {
                             if (nBar == SB_HORZ)
                                 handler->OnHScroll(code, position, bar);
                             else
                                 handler->OnVScroll(code, position, bar);
                         });
    }
}

void QNQtScrollArea::paintEvent(QPaintEvent* event)
{
    if (m_pTarget == nullptr)
        return;
    DrawThroughWindow(m_pTarget, viewport(), event);
}

} // namespace qn
