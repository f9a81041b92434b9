// The note group of a slur (group type 10): in playback it lengthens the
// notes under the slur by the slur's percentage.  So far the least of it:
// the notes it is given (as every group over spanned stems keeps them); it
// performs nothing yet.
#pragma once

#include "MIDI/MidiSpanGroup.h"

#include <cstdint>

namespace qn {

class CMidiSlur : public CMidiSpanGroup
{
public:
    explicit CMidiSlur(uint32_t id) : CMidiSpanGroup(id, kMidiGroupSlur) {}
};

} // namespace qn
