#include "Mac/MacMFC/Document/ViewScrollArea.h"

#include "Mac/MacMFC/Document/View.h"
#include "Mac/MacMFC/GDI/DC.h"

#include <QtGui/QPainter>

namespace qn {

ViewScrollArea::ViewScrollArea(QWidget* parent, CView* view) : QNQtScrollArea(parent, view)
{
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFrameShape(QFrame::NoFrame);
}

void ViewScrollArea::paintEvent(QPaintEvent* event)
{
    auto* view = static_cast<CView*>(GetTarget());
    if (view == nullptr)
        return;
    CDC dc(view, new QPainter(viewport()), event);   // the context owns the painter
    view->OnPrepareDC(&dc, nullptr);
    view->OnDraw(&dc);
}

} // namespace qn
