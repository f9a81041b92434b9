#include "App/MidiViews/MidiViews.h"

namespace qn {

void RegisterMidiViewActions(QNQtActionManager& registry)
{
    CMidiScrView::RegisterActions(registry);
    CMidiFormView::RegisterActions(registry);
    CMidiViewBase::RegisterActions(registry);
    CMidiPianoRoll::RegisterActions(registry);
    CMidiOverView::RegisterActions(registry);
    CMidiControllersView::RegisterActions(registry);
    CMidiEventList::RegisterActions(registry);
    CMidiKaraokeView::RegisterActions(registry);
}

} // namespace qn
