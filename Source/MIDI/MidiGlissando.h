// The playback of a glissando: the slide from its first note to its last.
// So far the least of it: the two notes it joins (CMidiSpanGroup).
#pragma once

#include "MIDI/MidiSpanGroup.h"

namespace qn {

class CMidiGlissando : public CMidiSpanGroup
{
public:
    explicit CMidiGlissando(uint32_t id) : CMidiSpanGroup(id, kMidiGroupGlissando) {}
};

} // namespace qn
