// The playback of a tempo line (accelerando, decelerando, ritardando): the
// notes of the vertical events under the line, over which the tempo runs
// from the line's begin value to its end value.  So far the least of it:
// the notes it covers (CMidiSpanGroup); it writes no tempo events yet.
#pragma once

#include "MIDI/MidiSpanGroup.h"

namespace qn {

class CMidiAccelerando : public CMidiSpanGroup
{
public:
    explicit CMidiAccelerando(uint32_t id) : CMidiSpanGroup(id, kMidiGroupAccelerando) {}
};

} // namespace qn
