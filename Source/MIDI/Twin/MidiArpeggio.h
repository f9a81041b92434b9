// The playback of an arpeggio (group type 11): the notes of a chord start
// one pitch after another, lowest first (highest first for the downward
// kind), and all still end where they did.  An arpeggio chain across
// staves plays as one: only its topmost arpeggio performs, for the notes
// of every arpeggio of the chain.
#pragma once

#include "MIDI/Twin/MidiNoteGroup.h"

#include <list>
#include <vector>

namespace qn {

class CArpeggioChunk;

class CMidiArpeggio : public CMidiNoteGroup
{
public:
    explicit CMidiArpeggio(uint32_t id) : CMidiNoteGroup(id, kMidiGroupArpeggio) {}

    CArpeggioChunk* GetCorrespondingScoreArpeggio() const;
    void SetCorrespondingScoreArpeggio(CArpeggioChunk* arpeggio);
    // The groups of the arpeggios linked above and below, or null.
    CMidiArpeggio* GetUpArpeggio() const;
    CMidiArpeggio* GetDownArpeggio() const;
    // The notes of the whole chain, from its topmost arpeggio down.
    void GetAllNotes(std::list<CMidiNote*>& notes) const;
    bool HasNote(const CMidiNote* note) const;
    // The common start of the notes and their earliest end; false when
    // they do not all start together.
    static bool GetTimes(const std::list<CMidiNote*>& notes, long& start, long& end);
    // The lowest and highest pitch and the number of distinct pitches
    // along the list (a change between neighbours counts one more).
    static void GetMinMaxPitch(const std::list<CMidiNote*>& notes, int& min, int& max, int& count);

    void GetUsedMeasures(std::vector<CMidiMeasure*>& measures) const override;
    void MarkAllForRecalculation() override;
    void MarkMeasureForRecalculation(CMidiMeasure* measure) override;
    void RecalculateGroup(CMidiMeasure* measure) override;

    // The starts of a chord's notes spread over the time from `start` to
    // `end` by the spread factor: for `pitches` in playing order, each new
    // pitch `step` later, where step = ((end - start) x spread / 128) /
    // distinct pitches.  Empty when the chord is not spread.
    static std::vector<long> Starts(const std::vector<int>& pitches, long start, long end, int spread);
};

} // namespace qn
