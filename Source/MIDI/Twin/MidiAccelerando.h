// The playback of a tempo line (accelerando, decelerando, ritardando): the
// tempo runs from the line's begin value to its end value (percent of the
// tempo in force where the line starts) in tenths of the line, as tempo
// events the group adds to the tempo track, and the base tempo comes back
// where the line ends.  The group holds the notes of the vertical events
// under the line and is registered in their measures and in the tempo
// measures of their systems.
#pragma once

#include "MIDI/Twin/MidiSpanGroup.h"

#include <vector>

namespace qn {

class CTempoChunkData;

class CMidiAccelerando : public CMidiSpanGroup
{
public:
    explicit CMidiAccelerando(uint32_t id) : CMidiSpanGroup(id, kMidiGroupAccelerando) {}

    CTempoChunkData* GetCorrespondingScoreAccelerando() const;
    void SetCorrespondingScoreAccelerando(CTempoChunkData* data);

    // The measures of the notes, each followed by its system's tempo
    // measure when that is another.
    void GetUsedMeasures(std::vector<CMidiMeasure*>& measures) const override;
    // A note joins, and the group is registered in its measure and in the
    // tempo measure of its system: the lines of a system then run together
    // when the tempo measure, the last of the system, is recalculated, in
    // the order of where they begin, each after the lines its base may
    // come from, whatever staves their notes lie on.
    bool InsertNote(CMidiNote* note) override;
    // Where the line begins: the start of its first event (a rest there
    // too), the time its base is read at; without data, its first note's.
    long GetAbsStartTime() const override;
    // The tempo events of the line in the system of the measure.
    void RecalculateGroup(CMidiMeasure* measure) override;
    // The steps in every system follow from where the whole line begins
    // and ends: a mark on one of its measures (a system inserted or taken
    // out inside it, a length changed) marks them all.
    // The tempo groups that start from its first system on (other lines,
    // fermatas) play from the tempo in force where they stand, which may
    // be this line's: they are marked too (CScore2Midi::MarkTempoGroupsFrom).
    // A mark on a tempo measure alone (another symbol of that system
    // changed) only runs the line there again, with the tempo measure.
    void MarkMeasureForRecalculation(CMidiMeasure* measure) override;
    // A note that leaves may leave a system without notes of the line: the
    // group no longer runs there, so its tempo events there go at once (and
    // the later lines are marked, as above).
    bool RemoveNote(CMidiNote* note) override;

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

private:
    // Marks the other tempo groups from the system of `from` on.
    void MarkLaterLines(const CMidiMeasure* from) const;
};

// The MIDI times of the line's first event and of the end of its last one;
// 0 when the event's system has no twin.
unsigned TempoLineBeginTime(const CTempoChunkData& line);
unsigned TempoLineEndTime(const CTempoChunkData& line);

} // namespace qn
