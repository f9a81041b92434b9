#include "MIDI/Playback/PlayHighlight.h"

#include "MIDI/Model/MidiChannelEvent.h"
#include "MIDI/Model/MidiModel.h"
#include "Score/Chunks/Chunk.h"

namespace qn {

CPlayHighlight::CPlayHighlight(const CMidiLocation& location, bool on) : CHint(1), m_Location(location), m_bOn(on)
{
    CMidiTrackEvent* event = location.GetEvent();
    if (event != nullptr && event->GetStatus() == CMidiTrackEvent::kNoteOff)
        if (auto* end = dynamic_cast<CMidiDurationEndEvent*>(event); end != nullptr && end->GetOwner() != nullptr)
            event = end->GetOwner()->GetMainEvent();
    m_pMainEvent = event;
    if (event != nullptr && event->GetStatus() == CMidiTrackEvent::kNoteOn)
        m_pChunk = dynamic_cast<CChunk*>(event->GetCorrespondingScoreObject());
}

std::int64_t CPlayTimeHint::GetScoreTime(const CMidiPart* part) const
{
    return part != nullptr ? GetScoreTime(part->GetPartIndex()) : -1;
}

std::int64_t CPlayTimeHint::GetScoreTime(int partIndex) const
{
    if (partIndex < 0 || partIndex >= static_cast<int>(m_partTimes.size()))
        return -1;
    return m_partTimes[static_cast<std::size_t>(partIndex)];
}

} // namespace qn
