#include "MIDI/MidiState.h"

#include "Mac/MacMFC/Core/StandInCalls.h"

#include <string>

namespace qn {

void CMidiState::JumpMeasures(int measures)
{
    RecordStandInCall("CMidiState::JumpMeasures(" + std::to_string(measures) + ")");
}

void CMidiState::JumpToScoreTime(long time)
{
    m_nCurrentScoreTime = time < 0 ? 0 : time;
    RecordStandInCall("CMidiState::JumpToScoreTime(" + std::to_string(m_nCurrentScoreTime) + ")");
}

} // namespace qn
