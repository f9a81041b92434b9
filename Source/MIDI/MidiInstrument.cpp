#include "MIDI/MidiInstrument.h"

#include "Score/Structure/Staff.h"

namespace qn {

void CMidiInstrument::SetCorrespondingScoreStaff(CStaff* staff, int voice)
{
    SetCorrespondingScoreStaffDirect(staff, voice);
    if (staff != nullptr)
        staff->SetInstrument(this, voice);
}

void CMidiInstrument::SetName(const CString& name)
{
    m_strName = name;
    if (m_pStaff != nullptr && m_pStaff->GetName() != name)
        m_pStaff->SetNameDirect(name);
}

} // namespace qn
