// The scroll area of a scrolling view: its viewport paints through the
// view, prepared like a paint (OnPrepareDC) and then drawn (OnDraw).  The
// area's own bars stay off until a view asks for them.
#pragma once

#include "Mac/MacMFC/Window/QNQtScrollArea.h"

namespace qn {

class CView;

class ViewScrollArea : public QNQtScrollArea
{
public:
    ViewScrollArea(QWidget* parent, CView* view);

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace qn
