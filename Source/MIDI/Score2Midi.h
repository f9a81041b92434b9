// The conversion of a score into its MIDI twin.  So far the least of it:
// the tempo arithmetic the score needs.
#pragma once

#include "Score/DurationChunk.h"

namespace qn {

class CScore2Midi
{
public:
    // Beats of a quarter per minute for a tempo of `value` beats of the
    // dotted note value: value x T(note value, dots) / T(quarter), truncated.
    // A note value outside 1 to 9 counts as a quarter.
    static int GetBPMFromScoreTempo(ENF_DURATION noteValue, int dots, int value);
};

} // namespace qn
