#include "MIDI/DrumData.h"

namespace qn {

void CDrumData::AddEvent(const CDrumEvent& event)
{
    m_events.push_back(event);
    if (m_nMeasures <= event.measure)
        m_nMeasures = static_cast<uint16_t>(event.measure + 1);
    if (m_nBeats <= event.beat)
        m_nBeats = static_cast<uint16_t>(event.beat + 1);
}

} // namespace qn
