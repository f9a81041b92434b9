#include "App/MidiViews/MidiKaraokeFrame.h"

#include "Mac/MacMFC/Core/AfxGlobals.h"
#include "Mac/MacMFC/Document/MDIFrameWnd.h"
#include "Mac/MacMFC/Window/QNQtEvent.h"

#include <QtCore/QPointer>
#include <QtWidgets/QWidget>

namespace qn {

IMPLEMENT_DYNCREATE(CMidiKaraokeFrame, CMidiBaseFrame)

CRect CMidiKaraokeFrame::PlaceIn(const CRect& area)
{
    return CRect(area.left, area.top, area.right, area.top + area.Height() / 3);
}

namespace {

// The band within the main window's document area, or an empty one
// without a main window.
CRect BandOfMainWindow()
{
    auto* main = dynamic_cast<CMDIFrameWnd*>(AfxGetMainWnd());
    return main != nullptr ? CMidiKaraokeFrame::PlaceIn(main->GetMaximizeRect()) : CRect(0, 0, 0, 0);
}

} // namespace

void CMidiKaraokeFrame::InitialUpdateFrame(CDocument* pDoc, int bMakeVisible)
{
    CMidiBaseFrame::InitialUpdateFrame(pDoc, bMakeVisible);
    PlaceBand();
    // The area arranges its windows once this one is in: the band is
    // placed again after that, unless the window is gone by then.
    QPointer<QWidget> alive(GetSafeHwnd());
    PostTask([this, alive] {
        if (!alive.isNull())
            PlaceBand();
    });
}

void CMidiKaraokeFrame::PlaceBand()
{
    const CRect place = BandOfMainWindow();
    if (!place.IsRectEmpty())
        MoveWindow(place.left, place.top, place.Width(), place.Height(), 1);
}

int CMidiKaraokeFrame::PreCreateWindow(CREATESTRUCT& cs)
{
    if (CMidiBaseFrame::PreCreateWindow(cs) == 0)
        return 0;
    if (const CRect place = BandOfMainWindow(); !place.IsRectEmpty()) {
        cs.x = place.left;
        cs.y = place.top;
        cs.cx = place.Width();
        cs.cy = place.Height();
    }
    return 1;
}

} // namespace qn
