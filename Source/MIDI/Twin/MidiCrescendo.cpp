#include "MIDI/Twin/MidiCrescendo.h"

#include "MIDI/Model/MidiModel.h"
#include "MIDI/Model/MidiNote.h"
#include "Score/Spanning/DynamicCommonChunkData.h"

#include <algorithm>

namespace qn {

int CMidiCrescendo::RampVelocity(int begin, int end, long t0, long t1, long time)
{
    const long long span = static_cast<long long>(t1) - t0;
    long long velocity = begin;
    if (span >= 1)
        velocity = begin + (static_cast<long long>(time) - t0) * (end - begin) / span;
    return CMidiNote::ClampVelocity(static_cast<int>(std::max<long long>(std::min<long long>(velocity, 127), 0)));
}

void CMidiCrescendo::RecalculateGroup(CMidiMeasure* measure)
{
    const auto* data = dynamic_cast<const CDynamicCommonChunkData*>(GetCorrespondingScoreObject());
    if (data == nullptr || m_notes.empty())
        return;
    const int begin = data->GetBeginVelocity();
    const int end = data->GetEndVelocity();
    if (begin == end)
        return;
    const long t0 = m_notes.front()->GetAbsTime();
    const long t1 = m_notes.back()->GetAbsTime();
    for (CMidiNote* note : NotesToPerform(measure)) {
        const int velocity = RampVelocity(begin, end, t0, t1, note->GetAbsTime());
        note->SetVelocities(velocity, velocity, false);
        note->SetOffVelocities(velocity, velocity, false);
    }
}

} // namespace qn
