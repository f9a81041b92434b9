// The playback of a slur (group type 10): the notes under it sound longer
// by the slur's extension percentage, overlapping their successors, but
// never past the end of the slur's last note.
#pragma once

#include "MIDI/Twin/MidiSpanGroup.h"

#include <cstdint>

namespace qn {

class CSlurChunkData;

class CMidiSlur : public CMidiSpanGroup
{
public:
    explicit CMidiSlur(uint32_t id) : CMidiSpanGroup(id, kMidiGroupSlur) {}

    CSlurChunkData* GetCorrespondingScoreSlur() const;
    void SetCorrespondingScoreSlur(CSlurChunkData* data);
    // The latest absolute end of its notes as notated (the lengths the
    // conversion gives them, whatever a marking made of them since); 0
    // without notes.
    long GetEndTime() const;
    // The length of a note of `length` ticks at `time` under a slur that
    // ends at `end`, with the extension percentage (off: unchanged); 0
    // when nothing is left of it.
    static long SlurredLength(long time, long length, long end, int percent, bool off);
    bool RemoveNote(CMidiNote* note) override;
    // Every note is held to the end of the latest one: a mark on one of
    // its measures marks them all.
    void MarkMeasureForRecalculation(CMidiMeasure*) override { MarkAllForRecalculation(); }
    void RecalculateGroup(CMidiMeasure* measure) override;
};

} // namespace qn
