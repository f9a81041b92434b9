// The playback of a dynamic span: the velocities of its notes run from the
// span's begin velocity to its end velocity by the notes' times.  So far the
// least of it: the notes it covers (CMidiSpanGroup).
#pragma once

#include "MIDI/MidiSpanGroup.h"

namespace qn {

class CMidiCrescendo : public CMidiSpanGroup
{
public:
    explicit CMidiCrescendo(uint32_t id) : CMidiSpanGroup(id, kMidiGroupCrescendo) {}
};

} // namespace qn
