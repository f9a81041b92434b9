// The note group of a symbol that spans stems (a dynamic span, a trill
// line, a slur): the MIDI notes of the stems it covers, in playing order,
// registered in the measures where they lie.
#pragma once

#include "MIDI/MidiNoteGroup.h"

namespace qn {

class CMidiSpanGroup : public CMidiNoteGroup
{
public:
    using CMidiNoteGroup::CMidiNoteGroup;
};

} // namespace qn
