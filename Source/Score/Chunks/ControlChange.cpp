#include "Score/Chunks/ControlChange.h"

#include "MIDI/MidiEvents.h"

#include <algorithm>

namespace qn {

IControlChange::~IControlChange()
{
    for (CMidiControlEvent* event : m_midiControls)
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
