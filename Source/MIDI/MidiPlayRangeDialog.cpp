#include "MIDI/MidiPlayRangeDialog.h"

#include "Mac/MacMFC/Core/StandInCalls.h"

namespace qn {

CMidiPlayRangeDialog* CMidiPlayRangeDialog::m_pInstance = nullptr;

void CMidiPlayRangeDialog::UpdateMidi(CMidi* midi)
{
    m_pMidi = midi;
    RecordStandInCall("CMidiPlayRangeDialog::UpdateMidi");
}

} // namespace qn
