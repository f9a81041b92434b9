// The score view.  So far the least of it: a view of a score document that
// draws nothing; the application tells it apart from the other views.
#pragma once

#include "Mac/MacMFC/Document/View.h"

namespace qn {

class CQuillatone4Doc;

class CQuillatone4View : public CView
{
    DECLARE_DYNCREATE(CQuillatone4View)
public:
    CQuillatone4Doc* GetDocument() const;
    void OnDraw(CDC* pDC) override;
};

} // namespace qn
