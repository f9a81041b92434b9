// The playback of a two-note tremolo: the last notes of its two stems
// alternate, in values of a quarter / 2^strokes, over the time both take.
#pragma once

#include "MIDI/Twin/MidiSpanGroup.h"

#include <vector>

namespace qn {

class CLongTremoloChunkData;

class CMidiAltTremolo : public CMidiWholeFigureGroup
{
public:
    explicit CMidiAltTremolo(uint32_t id) : CMidiWholeFigureGroup(id, kMidiGroupAltTremolo) {}

    CLongTremoloChunkData* GetCorrespondingScoreTremolo() const;
    void SetCorrespondingScoreTremolo(CLongTremoloChunkData* data);
    void RecalculateGroup(CMidiMeasure* measure) override;

    // The alternation for notes taking `total` ticks from 0 with the strokes
    // at the division: the starts of the notes between (the first from the
    // second note, then alternately), the second note's new start (out) and
    // the length every note sounds (out).
    static std::vector<long> Figure(long total, int strokes, long division, long& secondStart, long& length);

private:
    // Whether the group holds the twins of the last notes of the
    // tremolo's two stems.
    bool HoldsLastNotesOf(const CLongTremoloChunkData& data) const;
};

} // namespace qn
