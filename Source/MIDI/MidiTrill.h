// The playback of a trill line: each note under it alternates between its
// pitch and the step above at the trill's speed.  So far the least of it:
// the notes it covers (CMidiSpanGroup).
#pragma once

#include "MIDI/MidiSpanGroup.h"

namespace qn {

class CMidiTrill : public CMidiSpanGroup
{
public:
    explicit CMidiTrill(uint32_t id) : CMidiSpanGroup(id, kMidiGroupTrill) {}
};

} // namespace qn
