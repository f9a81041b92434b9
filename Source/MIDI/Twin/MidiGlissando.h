// The playback of a glissando: the begin note is cut to one step and the
// chromatic notes between it and the end note fill the time up to the end
// note, their velocities running from the one note's to the other's.
#pragma once

#include "MIDI/Twin/MidiSpanGroup.h"

#include <vector>

namespace qn {

class CGlissChunkData;

class CMidiGlissando : public CMidiWholeFigureGroup
{
public:
    explicit CMidiGlissando(uint32_t id) : CMidiWholeFigureGroup(id, kMidiGroupGlissando) {}

    CGlissChunkData* GetCorrespondingScoreGliss() const;
    void SetCorrespondingScoreGliss(CGlissChunkData* data);
    // The absolute time of the begin note's MIDI note, 0 without one.
    long GetAbsStartTime() const override;
    void RecalculateGroup(CMidiMeasure* measure) override;

    struct Step
    {
        long time;  // absolute
        long length;
        int pitch;
        int velocity;
    };
    // The slide from pitch p1 at t1 (velocity y1) to p2 at t2 (velocity
    // y2): the begin note's new length (out) and the notes between; empty
    // (and no length) for pitches less than two semitones apart or an end
    // not after the begin.
    static std::vector<Step> Slide(int p1, long t1, int y1, int p2, long t2, int y2, long& beginLength);
};

} // namespace qn
