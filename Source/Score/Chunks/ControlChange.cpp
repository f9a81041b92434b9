#include "Score/Chunks/ControlChange.h"

#include "MIDI/Model/MidiEvents.h"

#include <algorithm>
#include <utility>

namespace qn {

IControlChange::~IControlChange()
{
    // The list is taken out first: letting a twin go takes it out of the
    // list, which a walk over the list itself would then skip past.
    const std::vector<CMidiControlEvent*> twins = std::move(m_midiControls);
    m_midiControls.clear();
    for (CMidiControlEvent* event : twins)
        if (event != nullptr && event->GetCorrespondingScoreControl() == this)
            event->SetCorrespondingScoreControl(nullptr, -1);
}

const CMidiControlEvent* const* IControlChange::AddCorrespondingMidiControl(CMidiControlEvent* event, int index)
{
    if (event == nullptr)
        return nullptr;
    const auto found = std::find(m_midiControls.begin(), m_midiControls.end(), event);
    if (found != m_midiControls.end())
        return &*found;
    m_midiControls.push_back(event);
    event->SetCorrespondingScoreControl(this, index);
    return nullptr;
}

void IControlChange::RemoveCorrespondingMidiControl(CMidiControlEvent* event)
{
    const auto found = std::find(m_midiControls.begin(), m_midiControls.end(), event);
    if (found == m_midiControls.end())
        return;
    m_midiControls.erase(found);
    if (event->GetCorrespondingScoreControl() == this)
        event->SetCorrespondingScoreControl(nullptr, -1);
}

} // namespace qn
