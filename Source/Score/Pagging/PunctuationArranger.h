// The horizontal spacing of one system: every time at which a vertical
// event of some staff starts becomes one column shared by all staves, with
// the widest left and right space any staff needs there; the rest of the
// measure's inside width is shared out in proportion to the time between
// columns.  When the fixed space does not fit the system may be widened
// once and spaced again.  Every move goes through the score operator.
//
// Units: times of the measure (a whole note is 172032), logical positions
// (0 to 32768 across the measure's inside width), and the note-head width
// nw of each measure in logical units of the system's favourite width.
//
// A short-lived object: made on the stack for one run, Punctuate called
// once; it never owns score objects.
//
// qn::CPunctuationArranger (PunctuationArranger.h) is made on the stack for
// one run over one system. It collects one column per time at which a
// non-grace vertical event starts on any staff (ossia staves and empty slots
// aside): the widest left and right space the staves need there, in note heads
// of each measure at the system's favourite width (the event's own extents,
// two heads before a measure's first column, one after its last chunk when
// that is the event, three for a clef change and the extents of grace notes
// before the note). The fixed space may take three quarters of the width at
// the first attempt: when it does not fit, the system grows (CSystem::Resize,
// recorded) to 1.25 times the larger of its width and what the fixed space
// needs, unless document property 8352 ("Constrain measure widths", on without
// a document) forbids it, and a second attempt may use the whole width. The
// free space goes to the columns in proportion to the time since the previous
// one (the system's full time, or its locked time signature's length when
// longer). Only the staves of the range move: events to their columns, clef
// changes two heads before the next column (judged by their places before the
// run), grace notes one unit before the event after them (as close as the
// events' clearance allows), other chunks by interpolation between the columns
// of their staff, held between the events they stood between where an event's
// clearance kept it away from its column (a dynamic mark before a chord stays
// before it, and so governs it, as its save read again does), a lone whole
// rest to the middle. Markers of spanning symbols that follow their events,
// texts, pieces of spanning symbols and visiting copies are left to their
// owners.
//
// The rounds over events, clefs and grace notes are bounded by the measure's
// chunk count. Every move goes through the chunk's CanBeMovedTo and MoveTo and
// so through the score operator: a run is undone with the edit that caused it
// (a move undone puts the chunk back at its rank among the chunks of its old
// position). CSystem::Punctuate re-times the system and spaces all staves;
// CMeasure::Punctuate spaces its own staff with every staff's needs and never
// widens.
#pragma once

#include <climits>
#include <utility>
#include <vector>

namespace qn {

class CClefChunk;
class CMeasure;
class CMeasureChunk;
class CScoreOperator;
class CSystem;
class CVerticalEventChunk;

class CPunctuationArranger
{
public:
    // A staff without an event at a column's time.
    static constexpr int kNoPosition = INT_MIN;
    // The right edge of the measure's inside, and the share of it the fixed
    // space may take at the first attempt (three quarters).
    static constexpr int kFullWidth = 0x8000;
    static constexpr int kFirstAttemptLimit = 0x6000;
    // Where a whole-measure rest stands.
    static constexpr int kFullRestPosition = 0x4000;
    // A widened system takes this much more than its fixed space needs.
    static constexpr double kWidenFactor = 1.25;
    // Extra spaces in note-head widths: before the first column of a
    // measure, before a note behind a clef change (after the last event
    // for a clef change behind it), after the last event, and how far a
    // clef change keeps in front of the next column or the barline.
    static constexpr int kFirstColumnHeads = 2;
    static constexpr int kClefChangeHeads = 3;
    static constexpr int kLastEventHeads = 1;
    static constexpr int kClefBeforeColumnHeads = 2;

    // One column: a time and what the staves need there.
    struct TimeInfo
    {
        unsigned time = 0;
        int left = 0;
        int right = 0;
        int newPos = 0;
        // Per staff index of the system: the position its event at this
        // time had before spacing, or kNoPosition.
        std::vector<int> oldPos;
    };

    // `mayWiden`: whether the system may grow to fit; the staves from
    // `firstStaff` to `lastStaff` (indexes in the system; the last is kept
    // below the system's measure count) are moved.
    CPunctuationArranger(CSystem* system, CScoreOperator* op, bool mayWiden, int firstStaff, int lastStaff);

    // The whole run: columns, positions (a second attempt after a failed
    // first, widened when allowed), then the moves.
    void Punctuate();

    // Empties the list and collects the columns of every staff's measure
    // (not only those of the range), skipping empty slots and ossia staves.
    void GenerateTimeInfo();
    void GenerateTimeInfoForMeasure(CMeasure* measure);
    // Merges one staff's need at the time into the list (kept in ascending
    // order of time, one entry per time).
    void AddTimeInfo(unsigned time, int left, int right, int staffIndex, int oldPos);
    // Every column's new position; false when the system has no length or
    // the fixed space does not fit (the width it needs is then recorded).
    bool CalculatePositions();

    // Moves the symbols of the staves of the range.
    void Apply();
    // One pass each; true when they moved something.
    bool ApplyInMeasureToVes(CMeasure* measure);
    bool ApplyInMeasureToClefsGraces(CMeasure* measure);
    void ApplyInMeasureToOthers(CMeasure* measure);
    // A whole-measure rest goes to the middle of the measure.
    void ManageFullRestPos(CMeasure* measure);

    // The position of a symbol at `oldPos`, interpolated between the
    // columns the staff has around it.
    int CalculateNewPos(int staffIndex, int oldPos) const;
    // The last column of the staff whose old position lies below `oldPos`
    // (0, 0 without one) and the first at or above it (32768, 32768).
    void GetPrevNextPos(int staffIndex, int oldPos, int& prevOld, int& prevNew, int& nextOld, int& nextNew) const;
    // A clef change goes two heads before the next column, or before the
    // grace notes in front of it (at least one unit behind the previous
    // column); its place before spacing decides which columns those are,
    // also once it has moved.
    int CalculateNewPosForClef(int staffIndex, CClefChunk* clef) const;
    // Grace notes stand at their own extents: those before a note packed
    // leftward from it, those after the measure's last note behind it (the
    // columns keep their room).
    int CalculateNewPosForGrace(int staffIndex, CVerticalEventChunk* grace) const;

    // How many rounds the events and the clefs and grace notes of one
    // measure may take before Apply goes on regardless: a measure settles
    // long before, unless its chunks refuse one another's places forever.
    static int MaxApplyRounds(const CMeasure* measure);

    const std::vector<TimeInfo>& GetTimeInfo() const { return m_times; }
    int GetRequiredWidth() const { return m_nRequiredWidth; }
    CSystem* GetSystem() const { return m_pSystem; }
    CScoreOperator* GetOperator() const { return m_pOperator; }
    bool MayWiden() const { return m_bMayWiden; }
    int GetFirstStaff() const { return m_nFirstStaff; }
    int GetLastStaff() const { return m_nLastStaff; }

private:
    // The common move step: the target, else the nearest place the chunk
    // allows, else nowhere; true when it moved the chunk.
    bool MoveChunk(CMeasureChunk* chunk, int target);
    // The spaced measure of the staff, or null (empty slot, ossia staff).
    CMeasure* SpacedMeasure(int staffIndex) const;

    CSystem* m_pSystem;
    CScoreOperator* m_pOperator;
    bool m_bMayWiden;
    int m_nFirstStaff;
    int m_nLastStaff;
    int m_nRequiredWidth = 0;
    std::vector<TimeInfo> m_times;
    // The clefs of the measure being applied with their places before it.
    std::vector<std::pair<const CClefChunk*, int>> m_clefStarts;
};

} // namespace qn
