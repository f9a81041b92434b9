#include "MIDI/MidiState.h"

#include "Mac/MacMFC/Core/StandInCalls.h"

#include <string>

namespace qn {

void CMidiState::JumpMeasures(int measures)
{
    RecordStandInCall("CMidiState::JumpMeasures(" + std::to_string(measures) + ")");
}

} // namespace qn
