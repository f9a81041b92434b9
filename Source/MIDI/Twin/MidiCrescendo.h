// The playback of a dynamic span: the velocities of its notes run from the
// span's begin velocity to its end velocity by the notes' times.
#pragma once

#include "MIDI/Twin/MidiSpanGroup.h"

namespace qn {

class CMidiCrescendo : public CMidiSpanGroup
{
public:
    explicit CMidiCrescendo(uint32_t id) : CMidiSpanGroup(id, kMidiGroupCrescendo) {}
    // The ramp runs by the times of the first and last notes: a mark on one
    // of its measures marks them all.
    void MarkMeasureForRecalculation(CMidiMeasure*) override { MarkAllForRecalculation(); }
    void RecalculateGroup(CMidiMeasure* measure) override;
    // The velocity at `time` of a ramp from `begin` at t0 to `end` at t1
    // (64-bit arithmetic, truncated; `begin` when the span is empty),
    // held to 0 to 127.
    static int RampVelocity(int begin, int end, long t0, long t1, long time);
};

} // namespace qn
