#include "Mac/MacMFC/Window/QNQtPaintFrame.h"

#include "Mac/MacMFC/GDI/DC.h"
#include "Mac/MacMFC/Window/LambdaEventFilter.h"
#include "Mac/MacMFC/Window/Wnd.h"

#include <QtGui/QPainter>
#include <QtGui/QPaintEvent>

namespace qn {

void DrawThroughWindow(CWnd* target, QPaintDevice* device, QPaintEvent* event)
{
    CDC dc(target, new QPainter(device), event);   // the context owns the painter
    target->OnDraw(&dc);
}

void PaintThroughOnDraw(QWidget* widget)
{
    static const char* const kFilterName = "qn_PaintThroughOnDraw";
    if (widget == nullptr || widget->findChild<LambdaEventFilter*>(kFilterName, Qt::FindDirectChildrenOnly) != nullptr)
        return;
    auto* filter = new LambdaEventFilter(widget);
    filter->setObjectName(kFilterName);
    filter->RegisterLambdaFilterImpl(QEvent::Paint, [widget](QObject*, QEvent* event) {
        if (CWnd* target = CWnd::FromHandle(widget))
            DrawThroughWindow(target, widget, static_cast<QPaintEvent*>(event));
        return false;
    });
    widget->installEventFilter(filter);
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
