// The whole-note manager of a page's pass over the symbols left
// unrecognized: the whole notes the localizers find are gathered per stave
// into stem-less recognition stems, the notes of one chord into one stem,
// and at the end of the pass completed (accidentals, marks, dots) and
// inserted among the stave's stems.
#pragma once

#include "Mac/MacMFC/Core/Geometry.h"
#include "Recognition/Notes/LocStem.h"

#include <memory>
#include <vector>

namespace qn {

class CLocPage;
class CLocStave;
class CLocWholeNote;
class CStaffCuts;

class CEmfWholeNote
{
public:
    static constexpr int kMaxStaves = 64;

    // One list per stave of the page, counted from stave 0 up to the first
    // one the page does not have.
    CEmfWholeNote(const CStaffCuts* cuts, CLocPage* page);
    ~CEmfWholeNote();
    CEmfWholeNote(const CEmfWholeNote&) = delete;
    CEmfWholeNote& operator=(const CEmfWholeNote&) = delete;

    void Clear();
    // Takes the localizer's notes as one chord of stave `stave`: into the
    // first stem of the stave whose centre is less than two note widths
    // away, else into a new stem.  No stem takes more than 16 notes; the
    // others are counted (DroppedNotes).  False when the localizer found
    // nothing or the stave has no list.
    bool AddWholeNote(int stave, CLocWholeNote& localizer);
    // The ledger lines through a whole note of `pitch` in rect.
    int CalculateLedderLine(int pitch, CRect rect, int stave);
    // Of two notes a level apart at one place the one on the line goes.
    void CorrectStem(CLocStem& stem);
    // Hands each note of the whole-note stem `whole` whose head a stem of
    // the stave is drawn into and ends in (StickEndsInHead) to that stem, as
    // one of its heads: a stemmed head the stem's own search missed (on a
    // blurred page the second beside it fills the gap the two leave, which
    // passes for a whole note's hole).  The number of notes handed over.
    int GiveHeadsToStems(int stave, CLocStem& whole);
    // Completes every gathered stem and inserts it into its stave; false
    // without lists.  The page image is put back in place and the
    // run-length image rebuilt at the end on every path.
    bool InsertStems();
    // Inserts a copy of stem among the stave's stems (ordered by falling
    // left side) and renumbers the beam groups; a full stave drops it.
    void InsertStem(int stave, CLocStem stem);

    // Splits every chord of the lists into voices at its wide gaps (at most
    // three); the lower parts are appended to the stave's list.
    void VoicesAnalize();
    // Splits stem into voices at its wide gaps (at most four, three with
    // limit) and inserts the parts at index of the stave, lowest voice
    // first; a stem of fewer than two notes goes in unchanged.
    void InsertWithVoicesSplit(CLocStave& stave, CLocStem stem, int index, bool limit);
    // The pitches a chord splits below: the upper pitch of each gap of at
    // least 4 levels among the `count` widest ones, lowest first.
    static std::vector<int> VoiceSplitPitches(CLocStem& stem, int count);

    int GetStaveCount() const { return static_cast<int>(m_aStems.size()); }
    const std::vector<std::unique_ptr<CLocStem>>& GetStems(int stave) const;
    int DroppedNotes() const { return m_nDropped; }

private:
    // Gives a whole-note stem a stick of no width through its notes'
    // middle, so that it is ordered, placed in its measure and written like
    // any stem.
    static void SetStick(CLocStem& stem);
    // Adds one note to stem unless it is full; false when dropped.
    bool AddNote(CLocStem& stem, int pitch, const CRect& rect);

    const CStaffCuts* m_pStaffCuts;
    std::vector<std::vector<std::unique_ptr<CLocStem>>> m_aStems;
    CLocPage* m_pPage;
    int m_nDropped = 0;
};

} // namespace qn
