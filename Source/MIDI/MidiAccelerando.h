// The playback of a tempo line (accelerando, decelerando, ritardando): the
// notes of the vertical events under the line, over which the tempo runs
// from the line's begin value to its end value in tenths of the line.  So
// far the arithmetic of the ramp; the group does not write its tempo
// events into the tempo track yet.
#pragma once

#include "MIDI/MidiSpanGroup.h"

#include <vector>

namespace qn {

class CMidiAccelerando : public CMidiSpanGroup
{
public:
    explicit CMidiAccelerando(uint32_t id) : CMidiSpanGroup(id, kMidiGroupAccelerando) {}

    struct RampEvent
    {
        long time;  // absolute
        long bpm;   // 0: the base tempo comes back here
    };
    // The tempo events of a line from t0 to t1 (absolute ticks) at `bpm`
    // beats per minute, running from `beginPercent` to `endPercent` of it,
    // made for the system from `systemStart` to `systemEnd`: on the grid
    // t0 + k x step (step a tenth of the line) inside the system; the last
    // event of the line, when it lies in the system, brings the base tempo
    // back.  Empty for a line shorter than 10 ticks or without change.
    static std::vector<RampEvent> Ramp(long t0, long t1, long bpm, int beginPercent, int endPercent,
                                       long systemStart, long systemEnd);
};

} // namespace qn
