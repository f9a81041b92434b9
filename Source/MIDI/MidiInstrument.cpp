#include "MIDI/MidiInstrument.h"

#include "Score/Structure/Staff.h"

namespace qn {

void CMidiInstrument::SetCorrespondingScoreStaff(CStaff* staff, int voice)
{
    SetCorrespondingScoreStaffDirect(staff, voice);
    if (staff != nullptr)
        staff->SetInstrument(this, voice);
}

} // namespace qn
