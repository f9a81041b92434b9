#include "MidiViews.h"

#include "Mac/MacMFC/Core/StandInCalls.h"

#include <string>

namespace qn {

IMPLEMENT_DYNCREATE(CMidiBaseFrame, CChildFrame)
IMPLEMENT_DYNCREATE(CMidiFrame, CMidiBaseFrame)
IMPLEMENT_DYNCREATE(CMidiKaraokeFrame, CMidiBaseFrame)
IMPLEMENT_DYNAMIC(CMidiView, CView)
IMPLEMENT_DYNCREATE(CMidiOverView, CMidiView)
IMPLEMENT_DYNCREATE(CMidiPianoRoll, CMidiView)
IMPLEMENT_DYNCREATE(CMidiEventList, CMidiView)
IMPLEMENT_DYNCREATE(CMidiKaraokeView, CMidiView)

void CMidiView::OnDraw(CDC*) {}

// Document updates.

void CMidiView::Update(CView*, long long lHint, CObject*)
{
    RecordStandInCall("CMidiView::Update(" + std::to_string(lHint) + ")");
}

} // namespace qn
