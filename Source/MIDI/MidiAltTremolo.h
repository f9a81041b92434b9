// The playback of a two-note tremolo: the last notes of its two stems
// alternate for the written length of one of them.  So far the least of
// it: the notes it covers (CMidiSpanGroup).
#pragma once

#include "MIDI/MidiSpanGroup.h"

namespace qn {

class CMidiAltTremolo : public CMidiSpanGroup
{
public:
    explicit CMidiAltTremolo(uint32_t id) : CMidiSpanGroup(id, kMidiGroupAltTremolo) {}
};

} // namespace qn
