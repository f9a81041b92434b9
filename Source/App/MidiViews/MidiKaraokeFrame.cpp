#include "App/MidiViews/MidiKaraokeFrame.h"

#include "Mac/MacMFC/Core/AfxGlobals.h"
#include "Mac/MacMFC/Document/MDIFrameWnd.h"

namespace qn {

IMPLEMENT_DYNCREATE(CMidiKaraokeFrame, CMidiBaseFrame)

CRect CMidiKaraokeFrame::PlaceIn(const CRect& area)
{
    return CRect(area.left, area.top, area.right, area.top + area.Height() / 3);
}

int CMidiKaraokeFrame::PreCreateWindow(CREATESTRUCT& cs)
{
    if (CMidiBaseFrame::PreCreateWindow(cs) == 0)
        return 0;
    if (auto* main = dynamic_cast<CMDIFrameWnd*>(AfxGetMainWnd())) {
        const CRect place = PlaceIn(main->GetMaximizeRect());
        cs.x = place.left;
        cs.y = place.top;
        cs.cx = place.Width();
        cs.cy = place.Height();
    }
    return 1;
}

} // namespace qn
