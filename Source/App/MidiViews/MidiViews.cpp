#include "App/MidiViews/MidiViews.h"

#include "App/MidiViews/MidiEventList.h"
#include "App/MidiViews/MidiKaraokeView.h"

#include "Mac/MacMFC/Core/StandInCalls.h"

#include <string>

namespace qn {

IMPLEMENT_DYNCREATE(CMidiBaseFrame, CChildFrame)
IMPLEMENT_DYNCREATE(CMidiFrame, CMidiBaseFrame)
IMPLEMENT_DYNAMIC(CMidiStandInView, CMidiScrView)
IMPLEMENT_DYNCREATE(CMidiOverView, CMidiStandInView)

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
    CMidiEventList::RegisterActions(registry);
    CMidiKaraokeView::RegisterActions(registry);
}

} // namespace qn
