#include "Quillatone4View.h"

#include "Quillatone4Doc.h"

namespace qn {

IMPLEMENT_DYNCREATE(CQuillatone4View, CView)

CQuillatone4Doc* CQuillatone4View::GetDocument() const
{
    return dynamic_cast<CQuillatone4Doc*>(CView::GetDocument());
}

void CQuillatone4View::OnDraw(CDC*) {}

} // namespace qn
