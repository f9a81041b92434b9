#include "MIDI/MidiNoteGroup.h"
#include "MIDI/MidiNote.h"

namespace qn {

int CMidiNoteGroup::GetMetaType() const
{
    if (m_nType < kMidiGroupCrescendo)
        return 0;
    if (m_nType < kMidiGroupStaccato)
        return 1;
    if (m_nType <= kMidiGroupSlur)
        return 2;
    if (m_nType == kMidiGroupArpeggio)
        return 3;
    if (m_nType <= kMidiGroupStyles)
        return 4;
    return 5;
}

} // namespace qn
