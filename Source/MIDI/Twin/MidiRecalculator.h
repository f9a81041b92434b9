// The dirty measures of one MIDI part: marking only records a measure, and
// the part recalculates its marked measures together, once each, at the
// points the model chooses (after a measure's conversion, a signature
// change, a load).  The set is kept in playing order: ascending system
// number, within a system the higher absolute track number first (so the
// tempo track's measure comes last; MidiMeasureComparer).
#pragma once

#include <unordered_set>
#include <vector>

namespace qn {

class CMidi;
class CMidiMeasure;

class CMidiRecalculator
{
public:
    // Nothing (false) when the measure is listed already; otherwise it
    // takes its sorted place (before the measures that order equal) and
    // waits to be expanded.
    // A recalculator whose twin's score has gone takes no more marks (false):
    // nothing is recalculated from a score that is not there, and the
    // twin's parts go, or are made again for another score, unrecalculated.
    bool AddDirtyMeasure(CMidiMeasure* measure);
    void TakeNoMoreMarks() { m_bTakesMarks = false; }
    // How many times a recalculator took a measure's mark (listed already
    // or not) on this thread since the program started: the tests count
    // the marks a step makes.
    static long GetMarksTaken() { return s_nMarksTaken; }
    bool HasDirtyMeasure(const CMidiMeasure* measure) const { return m_members.count(measure) != 0; }
    // A measure that leaves its track leaves both lists.
    void RemoveDirtyMeasure(CMidiMeasure* measure);
    // Expands the marks (each marked measure marks its groups' measures,
    // its system's tempo measure and, when its track's styles pair notes
    // across barlines, the measures before and after it in the track,
    // which do not pass that mark on), moves the system start times from
    // the first unlocked dirty system on (with `withGroups` before the
    // expansion ends, so that the groups of the systems moved are
    // performed in this run), puts the default tempo back, converts each
    // measure's events again from the score and, with `withGroups`,
    // performs the groups of each; empties the lists.
    // Nothing while a hold runs on this thread or the score's conversion
    // is switched off (CScore2Midi::SwitchedOff): the marks wait for the
    // first run after it.
    void RecalculateDirtyMeasures(bool withGroups);

    // Holds every recalculation on this thread back for its lifetime (a
    // whole conversion, which would otherwise set a measure up again once
    // per note it converts); the caller runs the recalculators after it.
    class Hold
    {
    public:
        Hold() { ++s_nHolds; }
        ~Hold() { --s_nHolds; }
        Hold(const Hold&) = delete;
        Hold& operator=(const Hold&) = delete;
    };
    static bool IsHeld() { return s_nHolds > 0; }

    // While an undo or redo runs the atoms of an action: the
    // recalculations the notation's atoms ask for wait, as under a Hold, and
    // run together before each atom of the MIDI model (which then runs as it
    // would alone, its own recalculations as they come) and when the
    // deferral ends.  Without a model it defers nothing.
    class Deferral
    {
    public:
        explicit Deferral(CMidi* midi);
        ~Deferral();
        Deferral(const Deferral&) = delete;
        Deferral& operator=(const Deferral&) = delete;

        // Around an atom of the MIDI model, within a deferral on this
        // thread (nothing otherwise).
        class Lifted
        {
        public:
            Lifted();
            ~Lifted();
            Lifted(const Lifted&) = delete;
            Lifted& operator=(const Lifted&) = delete;

        private:
            Deferral* m_pDeferral;
        };

    private:
        CMidi* m_pMidi;
        Deferral* m_pOuter;
        static thread_local Deferral* s_pCurrent;
    };

    std::size_t GetNumDirty() const { return m_dirty.size(); }
    const std::vector<CMidiMeasure*>& GetDirtyMeasures() const
    {
        SortDirty();
        return m_dirty;
    }
    // How many recalculations found work (for tests and figures).
    int GetRunCount() const { return m_nRuns; }
    // How many measures the runs set up again (for tests and figures).
    long GetMeasureRecalculations() const { return m_nMeasureRecalculations; }

private:
    // The start times from the system of the first of the (sorted)
    // measures that is not locked to its metre on, and the tracks' ends.
    void MoveSystemStarts(const std::vector<CMidiMeasure*>& measures);
    // The systems of the measures that are played as long as their
    // content and whose length changed: the measures of the other tracks
    // there with a note that reached the old end or reaches the new one
    // are set up again, since whether the note is tied on over the barline
    // (or carried on by its marking) changed with the end, though nothing
    // of their own did.  Asked before the starts move.
    void MarkEndsOfResizedSystems(const std::vector<CMidiMeasure*>& measures);
    // A measure's neighbours in its track, marked without passing the mark on.
    void MarkStyleNeighbours(CMidiMeasure* measure);
    // The measure before, when it holds a note with groups that reaches its
    // end: a marking there carries the note on over the barline (a tenuto's
    // spill) onto this measure, where a note of the same pitch may make it
    // give way, or no longer does.  Marked as this one is, without passing
    // the mark on, so that the spill is there as this measure now has it.
    void MarkSpillSource(CMidiMeasure* measure);
    // The measures, none of `measures`, where the tie chains that reach
    // into them begin: their groups (an accent) give the whole chain its
    // loudness, so they run again, each measure set up again first (its
    // marks are not passed on).  Asked both before and after the measures
    // are set up again: a chain the edit cut reached in only before.
    static std::vector<CMidiMeasure*> TieChainStarts(const std::vector<CMidiMeasure*>& measures);
    // The measures, none of `measures`, where the tie chains that begin or
    // pass in them go on: their groups (an accent on a tied-to note) give
    // the whole chain its loudness, the notes set up again in `measures`
    // included, so they run again too, each measure set up again first.
    static std::vector<CMidiMeasure*> TieChainContinuations(const std::vector<CMidiMeasure*>& measures);
    // Puts the measures marked out of order in their places, as if each had
    // been put there when marked.
    void SortDirty() const;

    // Sorted up to m_nSorted; the measures marked after one that orders
    // later follow in the order they were marked, sorted when next needed
    // (a whole conversion marks track after track).
    mutable std::vector<CMidiMeasure*> m_dirty;
    mutable std::size_t m_nSorted = 0;
    std::vector<CMidiMeasure*> m_new;       // newest last (taken newest first)
    std::unordered_set<const CMidiMeasure*> m_members;
    std::unordered_set<const CMidiMeasure*> m_processing;  // the run under way
    std::unordered_set<const CMidiMeasure*> m_neighbours;  // marked as a style's neighbour
    std::unordered_set<const CMidiMeasure*> m_spillSources;  // marked as the measure before a marked one
    static thread_local int s_nHolds;
    static thread_local long s_nMarksTaken;
    bool m_bTakesMarks = true;
    int m_nRuns = 0;
    long m_nMeasureRecalculations = 0;
};

} // namespace qn
