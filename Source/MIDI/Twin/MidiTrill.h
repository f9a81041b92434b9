// The playback of a trill line: each note under it alternates with the
// note one staff step above (with the trill's accidental) at the trill's
// rate, in equal values that fill the note.
#pragma once

#include "MIDI/Twin/MidiSpanGroup.h"

#include <vector>

namespace qn {

class CMidiTrill : public CMidiSpanGroup
{
public:
    explicit CMidiTrill(uint32_t id) : CMidiSpanGroup(id, kMidiGroupTrill) {}
    // A note that leaves takes the trill notes of its measure along (the
    // notes left there are trilled again).
    bool RemoveNote(CMidiNote* note) override;
    void RecalculateGroup(CMidiMeasure* measure) override;
    // The value of one trill note for a note of `length` ticks at the
    // division and rate: 0 when the note is not trilled (a rate of 0, or
    // notes that would be shorter than a tick).
    static long TrillStep(long length, long division, int rate);
};

} // namespace qn
