#include "App/MidiViews/MidiViews.h"

#include "Mac/MacMFC/Core/StandInCalls.h"

#include <string>

namespace qn {

IMPLEMENT_DYNCREATE(CMidiKaraokeFrame, CMidiBaseFrame)
IMPLEMENT_DYNAMIC(CMidiStandInView, CMidiScrView)
IMPLEMENT_DYNCREATE(CMidiEventList, CMidiStandInView)
IMPLEMENT_DYNCREATE(CMidiKaraokeView, CMidiStandInView)

void CMidiStandInView::OnUpdate(CView*, long long lHint, CObject*)
{
    RecordStandInCall("CMidiView::Update(" + std::to_string(lHint) + ")");
}

void RegisterMidiViewActions(QNQtActionManager& registry)
{
    CMidiScrView::RegisterActions(registry);
    CMidiFormView::RegisterActions(registry);
    CMidiViewBase::RegisterActions(registry);
    CMidiPianoRoll::RegisterActions(registry);
    CMidiOverView::RegisterActions(registry);
    CMidiControllersView::RegisterActions(registry);
}

} // namespace qn
