// Quantisation: the start of every event of a measure moved onto a grid and
// the length of every note rounded to a grid, in ticks of the MIDI model.
// One lives on the stack for one command: set it up, run it, discard it.
#pragma once

#include "Score/Chunks/NoteValues.h"

#include <vector>

namespace qn {

class CMidi;
class CMidiMeasure;
class CMidiPart;
class CMidiTrack;
class CMidiTrackEvent;
class CScoreOperator;

class CNoteSnapping
{
public:
    // How a note's length is rounded to the length grid.
    enum RoundingMode : int
    {
        kRoundDown = 0,
        kRoundUp = 1,       // up when anything remains
        kRoundNearest = 2,  // exactly half a step rounds down
    };

    CNoteSnapping() = default;

    int GetRoundingMode() const { return m_nRoundingMode; }
    void SetRoundingMode(int mode) { m_nRoundingMode = mode; }
    bool IsSelectedOnly() const { return m_bSelectedOnly; }
    // Only selected events move.
    void SetSelectedOnly(bool only) { m_bSelectedOnly = only; }
    CScoreOperator* GetOperator() const { return m_pOperator; }
    // With an operator every change is undoable; without, events change
    // directly.
    void SetOperator(CScoreOperator* op) { m_pOperator = op; }
    // The ticks a time may lie off the grid and still count as on it.
    long long GetTolerance() const { return m_nTolerance; }
    void SetTolerance(long long ticks) { m_nTolerance = ticks; }
    // The tolerance of a grid: a third of it, at least 1 tick.
    static long long ToleranceForGrid(long grid) { return grid < 3 ? 1 : grid / 3; }

    // Every measure of the track, first to last.
    void SnapBeginDuration(CMidiTrack* track, long startGrid, long durationGrid);
    // Every measure of every track of the part, the tempo track included.
    void SnapBeginDuration(CMidiPart* part, long startGrid, long durationGrid);
    // One measure: every event but note ends and later pieces of tied
    // notes starts on the nearest grid point of its system; every note's
    // whole chain takes the rounded length (a note rounded to nothing is
    // removed).  A grid below one tick counts as one tick.  Nothing in a
    // track that is not editable (the automatic drum track).
    void SnapBeginDurationInMeasure(CMidiMeasure* measure, long startGrid, long durationGrid);

    // The ticks of the note value with its dots (each dot half the one
    // before) in the model's division, times a / b (the quotient), at least
    // 1; 0 without a model or with b 0.
    static long GetArythmicNoteDuration(const CMidi* midi, int a, int b, ENF_DURATION value, int dots);
    // The grid of a snap command 22401..22410 (22401: no snapping, 1 tick);
    // any other command snaps to the hundred-twenty-eighth note.
    static long GetSnapDuration(const CMidi* midi, unsigned command);

private:
    // Those of the events (the measure's, taken before the run moved any)
    // that are still in the measure, snapped as SnapBeginDurationInMeasure
    // snaps a measure's events.
    void SnapEventsOfMeasure(CMidiMeasure* measure, std::vector<CMidiTrackEvent*> events, long startGrid,
                             long durationGrid);

    int m_nRoundingMode = kRoundNearest;
    bool m_bSelectedOnly = false;
    CScoreOperator* m_pOperator = nullptr;
    long long m_nTolerance = 0;
};

} // namespace qn
