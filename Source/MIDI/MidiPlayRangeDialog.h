// The play-range dialog: the measures that playback covers.  So far the
// least of it: the one open instance (none is opened yet) and its refresh
// from the score's MIDI twin, which it records.
#pragma once

namespace qn {

class CMidi;

class CMidiPlayRangeDialog
{
public:
    // The open dialog; null when none is open.
    static CMidiPlayRangeDialog* m_pInstance;
    // Takes the MIDI model again (after a change of the score); records
    // "CMidiPlayRangeDialog::UpdateMidi".
    void UpdateMidi(CMidi* midi);
    CMidi* GetMidi() const { return m_pMidi; }

private:
    CMidi* m_pMidi = nullptr;
};

} // namespace qn
