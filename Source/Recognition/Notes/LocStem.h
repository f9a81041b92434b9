// One recognition stem: a vertical stick of a recognition stave with
// everything the recognizer attaches to it: the noteheads beside it (at most
// 16 slots, 15 of them for recognition, the 16th for whole-note heads), the
// candidate head positions along it, the first beam and the beams at each
// end, flags, dots, articulation marks and the ledger lines it crosses.  All
// storage is inside the stem; a stave's 256 stems are built once and reused
// through Clear and assignment.
//
// Recognition pitch: one step per line or space, rising upwards; on a
// five-line stave the bottom line is 128 and the top line 136.
#pragma once

#include "Mac/MacMFC/Core/Geometry.h"
#include "Mac/MacMFC/Core/VireoUtil.h"
#include "Recognition/Notes/LocBeam.h"
#include "Recognition/Notes/LocNote.h"
#include "Recognition/Page/LocMgrKeySign.h"
#include "Score/Chunks/NoteValues.h"
#include "vireo/Geometry.h"

#include <cstdint>
#include <string>
#include <vector>

namespace qn {

class CLocMgrGraceNotes;
class CLocPage;
class CLocRemover;
class CLocScoreCreator;
class CRLE;
class CRecogRoutines;
class NoteheadsLocalizer;
struct StaveVCut;
class CLocStaveParams;
class CStemArticulation;
struct tagBITMAPINFO;

class CLocStem
{
public:
    enum TVertDirection : int32_t
    {
        UPPER = 0,
        LOWER = 1
    };
    enum THorzDirection : int32_t
    {
        LEFT = 0,
        RIGHT = 1,
        BOTH = 2   // operations that look at both sides at once
    };

    struct TNoteTry
    {
        CRect rcNote{0, 0, 0, 0};
        THorzDirection dir = LEFT;
        int32_t nPitch = 0;
    };

    struct TBeamsInfo
    {
        int32_t numBeams[2] = {0, 0};
        int32_t yStart = 0;
        int32_t yEnd[2] = {0, 0};
        int32_t nThickness = 0;
        double dSlope = 0.0;
    };

    using TCollisions = int32_t[16];

    static constexpr int kMaxNotes = 16;
    static constexpr int kMaxRecognizedNotes = 15;
    static constexpr int kMaxNoteTries = 56;
    static constexpr int kMaxArticulations = 16;
    // Bits of m_nArticulation: bit k has its rectangle in m_rcArticulation[k].
    // Of each pair but the bowing one the first is the mark above the notes.
    enum TArticulationBit : int32_t
    {
        ART_BOWING_1 = 0x0001,
        ART_BOWING_2 = 0x0002,
        ART_FERMATA_UP = 0x0004,
        ART_FERMATA_DOWN = 0x0008,
        ART_ACCENT_UP = 0x0010,
        ART_ACCENT_DOWN = 0x0020,
        ART_INVACCENT_UP = 0x0040,
        ART_INVACCENT_DOWN = 0x0080,
        ART_PORTATO_UP = 0x0100,
        ART_PORTATO_DOWN = 0x0200,
        ART_STACCATO_UP = 0x0400,
        ART_STACCATO_DOWN = 0x0800,
        ART_MORDENT_UP = 0x1000,
        ART_MORDENT_DOWN = 0x2000,
        ART_MORDENT2_UP = 0x4000,
        ART_MORDENT2_DOWN = 0x8000
    };

    CLocStem() : CLocStem(nullptr, true) {}
    // With init the page is given to the stem, its first beams and notes and
    // the stem is cleared; without it the owner calls SetLocPage and Clear.
    CLocStem(const CLocPage* page, bool init);
    // A stem for a note of the neural recognizer, by its note value.
    CLocStem(const CLocPage* page, ENF_DURATION duration, TVertDirection dir);
    CLocStem(const CLocStem& other);
    // Every field but the localizer tries; the pitch list of the copy points
    // into the copy.
    CLocStem& operator=(const CLocStem& other);

    void Clear();
    void SetLocPage(const CLocPage* page);
    void SetPage(const CLocPage* page) { SetLocPage(page); }
    const CLocPage* GetPage() const { return m_pLocPage; }

    // --- Notes ------------------------------------------------------------
    CLocNote& GetEmptyLocNote();
    int EmptyLocNote();
    // Note slot i (0..15); other numbers raise CLocExc_BadNumNote(i).
    const CLocNote& GetLocNote(int i) const;
    CLocNote& GetLocNote(int i);
    void InsertNote(const CLocNote& note, bool recalc);
    // Removes note n (0 <= n < the notes in use); with fromPitchList also
    // from the pitch list, which stays aimed at the notes that move.
    void RemoveNote(int n, bool fromPitchList);
    void RemoveNotesOneKind(int keepSolid);
    int GetNumNotes(THorzDirection side) const;
    int GetNumNotesRecognizedBySolidVireoNet() const;
    bool HasLeftSolidNote() const;
    bool HasRightSolidNote() const;
    bool HasNote(int pitch) const;
    int GetNearestNote(int pitch) const;
    void InsertWholeNoteHead(int pitch, const CRect& rc);
    void AddNoteTry(const CRect& rc, int pitch, THorzDirection side);
    void AddNetNoteTry(const CRect& rc, int pitch, THorzDirection side);
    bool IsInMeasure(const QNRECT* rc) const;
    // The union of the noteheads (and of them with their accidentals), and
    // the full box grown by them.
    void RecalculateNoteRects();
    // The pitch list in order of falling pitch over the notes in use.
    void RebuildPitchList();
    // Index of the note the pitch-list entry k points at; -1 when none.
    int PitchListIndex(int k) const;

    // --- Beams (LocStemBeams.cpp) -----------------------------------------------
    void RecognizeFirstBeams(CLocStaveParams& params, bool useRecognizer);
    CLocBeam& GetFirstBeam(TVertDirection end);
    const CLocBeam& GetFirstBeam(TVertDirection end) const { return m_FirstBeams[end]; }
    CLocBeam ChooseBetterBeam(const CLocBeam& found, const CLocBeam& other, TVertDirection end,
                              CLocStaveParams& params) const;
    bool SetBeam(int y, int xLeft, int xRight, int thickness, double slope, TVertDirection end);
    void RemoveBeam(TVertDirection end);
    void RecognizeRestBeamsInDir(TVertDirection end, CLocStaveParams& params);
    void RecognizeRestBeamsInFlippedStem(TVertDirection end, CLocStaveParams& params);
    void CorrectNumBeams(CLocStaveParams& params, TVertDirection end);
    bool FindBreak(int onePass, int yFrom, int yTo, int xLeft, int xRight, int& yFirst, int& yLast) const;
    int GetLengthNextBeam(int x, int y, int thickness, double slope, int step, CLocStaveParams& params) const;
    bool GetBeamInfo(TVertDirection end, THorzDirection side, int& x, int& yA, int& yB) const;
    bool GetSingleBeamInfo(TVertDirection end, THorzDirection side, int& x, int& yA, int& yB, int k) const;
    vireo::Rect GetStemPartAdjacentToBeam(TVertDirection end, THorzDirection side) const;

    // --- Notehead search along the stick (LocStemNotes.cpp) -------------------
    // Full recognition: 1 when the stem ends with notes.  An empty stick
    // throws CLocExc_BadRect.
    int Recognize(CLocStaveParams& params);
    // The same without dots, the open-head network, width statistics and the
    // notes' network checks.
    int RecognizeQuick(CLocStaveParams& params);
    // Notes, accidentals and (unless quick) dots; the number of notes.
    int RecognizeNotes(CLocStaveParams& params);
    // The notehead stage; the number of notes.
    int RecognizeNotesHeads(CLocStaveParams& params);
    // The candidate head positions on both sides of the stick (once).
    int FindNotesTries(CLocStaveParams& params);
    // The staff and ledger lines beside the stick in `window`: their rows top
    // to bottom into lines (at most capacity), the pitch of the first in
    // topPitch (-1 for none), the ledger lines outside beamZone in
    // ledgerBox; returns the number of those ledger lines.
    static int FindLinesForNotes(CRect& window, StaveVCut& cut, int* lines, int& count, int& topPitch,
                                 CRect& ledgerBox, int capacity, CRect& beamZone, CLocStaveParams& params,
                                 const CRLE& rle);
    // The localizer's tries (after the rest-beam search and the tries).
    void FindNetNotesTries(CLocStaveParams& params);
    void FillWithEnfHeights(NoteheadsLocalizer& localizer) const;
    void TransferLocalizedNotes(const NoteheadsLocalizer& localizer);
    void RecognizeNoteheadsUsingManualMethods(CLocStaveParams& params);
    void RecognizeSolidNoteheadsUsingNetwork(CLocStaveParams& params);
    void RecognizeOpenNoteheadsUsingNetwork(CLocStaveParams& params);
    void RemoveRecognizedNetTries();
    // Whether the solid-notehead network sees a head at the try.
    bool RecognizeNotehead(const TNoteTry& attempt, const CLocStaveParams& params, CLocNote& note) const;
    void CorrectRecognizedNotesHeads(CLocStaveParams& params);
    void DecideStemDir();
    void CalcNotesRect();
    void AddRectToFull(const CRect& r);
    void CalcFullRect(int withNotes);
    void SortNotesByPitch();
    void SortWholeNotesByPitch();
    static void CalculateNoteHeadSize(const CLocStaveParams& params, const StaveVCut& cut, CSize& size);
    // The recognition pitch of row y at a stave cut (128 the bottom line of a
    // five-line stave); 0 when the stave has no lines or no line spacing.
    static int CalculatePitch(const CLocStaveParams& params, const StaveVCut& cut, int y);
    static int CalculatePitch(const CLocStaveParams& params, const CRect& rect);
    static int GetYForEMFPitch(int pitch, int yTop, int yBottom);
    // The stave's cut at column x (no lines without a description).
    static StaveVCut StaveCutAt(const CLocStaveParams& params, int x);
    // The line spacing of a cut as the try walk uses it.
    static int CutSpacing(const StaveVCut& cut, const CLocStaveParams& params);

    // --- Two voices on one stick (LocStemDivide.cpp) -------------------------
    // Whether the stem carries two voices: two notes or more, and beams
    // leaving both ends or notes on both sides with the stick reaching
    // 3/8 of the stave height beyond them at both ends.
    bool IsToDivide(CLocStaveParams& params) const;
    // Splits the stem: it keeps the upper voice (UPPER), lower receives
    // the lower voice (LOWER) with the lower-end beams.
    void Divide(CLocStem& lower);
    // Splits a stem holding solid and open heads, one kind per voice.
    void DivideByKind(CLocStem& lower);
    // Splits a whole-note cluster below the note of the given pitch, or at
    // the row Divide would choose.
    void DivideWholeNoteCluster(CLocStem& lower, int pitch);
    void DivideWholeNoteCluster(CLocStem& lower);

    // --- Collisions with neighbouring stems and the final correction
    // (LocStemCollisions.cpp).  `remove` names the stem to drop when an
    // operation answers true: 1 this stem, 0 the other.
    // Marks the heads of both stems inside zone that overlap (1: the same
    // pitch, 2: another pitch); true when any do.
    bool IsNotesCollision(CLocStem& other, CRect& zone, TCollisions* mine, TCollisions* theirs, int& shared,
                          int& overlaps, int& minPitch, int& maxPitch);
    // Removes notes that break the side rules (with a table only colliding
    // ones); true when notes were removed.
    bool CorrectNotes(TCollisions* table);
    // 0 to 2: how much the stem looks like a real stem.
    int StemQualityInCollision(CLocStaveParams& params, CLocStem& other);
    bool CorrectNoteNoteCollision(CLocStem& other, int& remove, CLocStaveParams& params);
    bool CorrectNoteAccCollision(CLocStem& other, int& remove, CLocStaveParams& params);
    bool CorrectNoteFlagCollision(CLocStem& other, int& remove, CLocStaveParams& params);
    bool CorrectAccAccCollision(const CLocStem& other, const CLocStaveParams& params);
    // Accidentals that belong to the key signature leave the notes; an
    // accidental close to its head is the note's, and the key signature is
    // reported for removal (removeKey = 1).
    bool CorrectAccKeySignCollision(const CLocMgrKeySign::TLocMgrKeySignData& key, int& removeKey);
    bool CorrectPortatoLedgerCollision(const CRect& lines, const CLocStaveParams& params);
    void RemoveNotesFromDir(THorzDirection side);
    // Shortens the stick to [top, bottom] and drops the notes outside it;
    // true when notes were removed.
    bool CutStem(int top, int bottom);
    // The stem's own final correction; true when the page must drop it.
    bool Correct(CLocStaveParams& params);
    // The notes of a stick reaching into the stave of `other` (below it when
    // downwards) that stand nearer to that stave's lines than to this one's
    // visit that stave and take their pitch and box from `other`'s copy of
    // the head; a head on that stave's lines that `other` did not find is
    // dropped.  The last note of the walk stays.
    void JoinWithDuplication(CLocStaveParams& mine, CLocStem& other, CLocStaveParams& others, int downwards);

    // --- Output of the stem (LocStemOutput.cpp) -----------------------------
    // The accidentals in front of the notes; how many were set.
    int RecognizeNotesAccidentals(CLocStaveParams& params, int reRecognized);
    // Both dot finders, unless the stem is recognized quickly.
    void RecognizeNotesDots(CLocStaveParams& params);
    // Up to three dots right of each note, each confirmed by the dot network.
    void RecognizeNotesDots_old(CLocStaveParams& params);
    // One dot for notes that have none, given to the nearest note.
    void RecognizeNotesDots_new(CLocStaveParams& params);
    // The dot boxes of the stave's notes meeting area (at most capacity),
    // but for those of other stems' notes on the same head as head.
    int ExcludedDots(const vireo::Rect& area, const CRect& head, vireo::Rect* out, int capacity,
                     const CLocStaveParams& params) const;
    // The note without dots nearest the dot; none when the dot lies on the
    // head of a note that has dots.
    CLocNote* FindBestNoteForDot(const vireo::Rect& dot);
    // One dot count for the whole stem: the count most notes have (a tie
    // goes to the smaller count).
    void UnifyDots();
    // Drops or trims dots that rect (a rest, a staccato dot) shows to be
    // something else; true when a dot changed.
    bool CorrectDotCollisionWith(const CRect& rect);
    // The articulation marks and mordents above and below the notes (staccato
    // only without a fermata, bowings only with hidden setting 523); false
    // without the page's run-length image.
    bool RecognizeArticulation(CLocStaveParams& params);
    // Whether the stem looks for bowing marks (hidden setting 523, off by default).
    static bool UseBowings();
    // Whether rect lies inside one of the stem's fermatas.
    bool IsFermata(const CRect& rect) const;
    // A grace note left of the stem: the box beside it fitted to one stick
    // with a head below, cut out and classified; a found one is handed to
    // the manager, whose new group gets a one-note stem.  No box for a stem
    // 5 pixels or less from the page's left edge; a classifier blank is no
    // grace note.  A note over the stave beside an equals sign is a
    // metronome mark's, no grace note: false, and its box into `mark` when
    // given.
    bool RecognizeGraceNote(CLocMgrGraceNotes& mgr, CLocStaveParams& params, CRect* mark = nullptr) const;
    // Whether the stem is the note of a metronome mark ("quarter = 69")
    // printed over the stave: one head without a ledger line, the note
    // clear over the stave's top line and no wider than a flagged note,
    // with an equals sign right of it.  The note's box (head, stem and flag)
    // into `mark` when given.
    bool IsMetronomeMarkNote(const CLocStaveParams& params, CRect* mark = nullptr) const;
    // Whether the stem is a letter read as a note (the f of a dynamic
    // mark): one head, no beam, the note clear over or under the stave and
    // its head so far off it that ledger lines must stand between them, and
    // none does.  The note's box into `mark` when given.
    bool IsNoteWithoutItsLedgerLines(const CLocStaveParams& params, CRect* mark = nullptr) const;
    // Fits rect to the grace note's stick: 1 when it holds one of the
    // grace-note height, else 0 (rect unchanged).
    int ImproveGraceNoteRect(CRect* rect, CLocStaveParams& params) const;
    // Whether a grace box fitted by ImproveGraceNoteRect holds a note of a
    // beamed run of grace notes: a head narrower than a full-size one at the
    // foot of the stick, a beam leaving the stick's top for a neighbour, and
    // no stem of the stave but the one whose stick is own holding the stick.
    bool IsBeamedGraceNoteCut(const CLocStaveParams& params, const CRect& fitted, const CRect& own) const;
    // The box left of the stem in which a grace note is looked for; empty
    // when the stem is too near the page's left edge.
    CRect GraceNoteSearchBox(const CLocStaveParams& params) const;
    // The box about the stem's own stick when it is short enough for a
    // grace note's; empty otherwise.
    CRect OwnGraceNoteBox(const CLocStaveParams& params) const;
    // Whether the stem is a note of a beamed run of grace notes whose beam
    // was not found: no beam found on it, one solid head, of cue-size ink,
    // at the foot of a stick up no longer than such a run's, narrower there
    // than a full-size head, and a beam leaving the stick's top; box, when
    // given, gets the note's box about the stick.
    bool IsUnbeamedGraceRunStem(const CLocStaveParams& params, CRect* box) const;
    // Whether a head is of a note's full size (wider than four fifths of a
    // quarter head).
    bool HasNoteSizedHead(const CLocStaveParams& params) const;
    // Whether the stem is a stroke on a grace-size head rather than a note:
    // one solid head, not of a note's full size, on a stick no longer than
    // a grace note's, with neither flag nor beam.  Left so by the grace
    // search, it is no note of the stave (on a blurred page a fingering
    // digit or a slur's dash over a grace head runs into it as a stick).
    bool IsStrokeOnAGraceSizedHead(const CLocStaveParams& params) const;
    // Whether a grace box fitted beside the stem lies on a full-size head of
    // another stem of the stave (at least half of the smaller of the two)
    // to whose stick it was not fitted.
    bool IsOnNeighboursHeads(const CLocStaveParams& params, const CRect& box) const;
    // Whether the stem is of cue size, as the notes of a beamed group of
    // grace notes are: a stick of at most three line spacings and heads
    // each holding clearly less ink than a full-size head, or a stick of a
    // double-beamed grace pair's length (up to 3.4) and heads of grace size.
    bool IsCueSized(const CLocStaveParams& params) const;
    // Whether the stem is a grace note without flag or beam (a grace
    // quarter): one solid head of grace size on a stick no longer than a
    // cue-size note's, the next stem's heads (or accidentals), of a note's
    // full size, or one of the grace notes' boxes graces, beginning less
    // than a head's width to its right.
    bool IsFlaglessGraceBefore(const CLocStaveParams& params, const std::vector<CRect>& graces) const;
    // Whether every head holds clearly less ink than a full-size head.
    bool HasCueSizedHeads(const CLocStaveParams& params) const;
    // Moves the one head of a grace note's stem, found too near the stick's
    // tip (a beam or a ledger line crossing the stick there is taken into
    // it), onto the head's own ink beyond it, and reads its pitch again.
    void RefitGraceHead(const CLocStaveParams& params);
    // Whether the stem is plainly a grace note's: heads of grace size on a
    // stick shorter than any full-size note's, beamed or not.
    bool IsShortGraceStem(const CLocStaveParams& params) const;
    // Whether every head holds at most percent hundredths of the ink of a
    // full-size head's box (a quarter head's width by a line spacing).
    bool HeadsHoldAtMost(const CLocStaveParams& params, int percent) const;
    // Whether the stem's own ink stops short of the end its stick was drawn
    // to: a white gap along the stick in its darkest column.
    bool StickBreaksOff(const CLocStaveParams& params) const;
    // Whether the stem is a grace note taken into the beamed group of the
    // notes about it: heads of cue size on a stem that hangs from beams of
    // its own below the group's beam.
    bool IsGraceUnderForeignBeam(const CLocStaveParams& params) const;
    // The written note value: whole, half, or a quarter shortened by the
    // beams (or flags) at beamEnd, never shorter than a 128th.
    ENF_DURATION WrittenDuration(TVertDirection beamEnd) const;
    // Writes the stem, its notes, dots, beam side and marks into the page
    // score builder; a stem without notes or without a measure is not
    // written (and stays not inserted).  A grace kind writes it as a grace
    // note of that kind.
    void InsertToEMF(CLocScoreCreator& creator, int slot, CLocStaveParams& params, int visiting, int unused,
                     TVertDirection unusedDir, TVertDirection beamEnd, CLocBeam* beam, int grace = 0);
    // Erases the stick, flag, heads (pulled onto a staff line just inside
    // them) and accidentals from the page image; with reRecognizedOnly only
    // the accidentals found again.
    void RemoveFromImage(CLocRemover& remover, int reRecognizedOnly, const CLocStaveParams& params) const;
    // Copies back from `stored` the parts of the widened stick and of the
    // head boxes (as RemoveFromImage erases them) that lie above the stave's
    // top line or below its bottom line: the ledger lines erased with them.
    void RedrawLedgerLines(CLocRemover& remover, const tagBITMAPINFO* stored, const CLocStaveParams& params) const;
    // The articulation record of the marks found.
    CStemArticulation ArticulationRecord() const;

    std::string toString(int indent, bool oneLine) const;

    int32_t m_bRecognized;
    int32_t m_bDuplicated;
    CRect m_rcVertStick;
    CRect m_rcFull;
    TVertDirection m_dirStem;
    TBeamsInfo m_aBeams[2];
    CLocBeam m_FirstBeams[2];
    TNoteTry m_aNotesTries[kMaxNoteTries];
    int32_t m_nNumNotesTries;
    TNoteTry m_aNetNotesTries[kMaxNoteTries];
    int32_t m_nNumNetNotesTries;
    CLocNote m_LocNotes[kMaxNotes];
    CLocNote* m_apLocNotesByPitch[kMaxNotes];
    int32_t m_nFirstEmptyNote;
    CRect m_rcNotes;
    CRect m_rcNotesAcc;
    int32_t m_bSolidNotes;
    int32_t m_bIsWholeNoteStem;
    int32_t m_nNumNotes[2];
    int32_t m_nNumLedgerLines;
    CRect m_rcLedgerLines;
    int32_t m_nNumDots;
    int32_t m_xMaxDots;
    CRect m_rcArticulation[kMaxArticulations];
    int32_t m_nArticulation;
    int32_t m_bFlagNormal;
    int32_t m_nNumFlags;
    CRect m_rcFlag;
    int32_t m_bInsertedToEMF;
    uint8_t m_bQuickRecognition;

private:
    // The head of a stem of one note, the stave's lines at the head's
    // middle column, the line spacing and the whole note (head, stem and
    // flag): what the tests of a note that may be no note of the stave
    // start from; false where one is missing.
    bool LoneNoteBesideStave(const CLocStaveParams& params, CRect& head, StaveVCut& cut, int& spacing,
                             CRect& note) const;
    // One attempt at the first beam of an end from row y0 (searching at
    // most g rows toward the notes).
    bool RecognizeFirstBeamAt(TVertDirection end, int y0, int g, const CRect& box, CLocStaveParams& params);
    void CopyFrom(const CLocStem& other);
    // Whether a dot found beside the heads is the end of a flag of this
    // stem cut off by a staff line.
    bool FlagTipBeside(const CRecogRoutines& context, const vireo::Rect& dot, CLocStaveParams& params) const;
    // The row between the two voices: at a break of the stick, else between
    // the two notes or the nearest neighbours.
    int DivisionRow() const;
    // Steps shared by the divisions: the lower stem made from this one, the
    // sticks parted (this one ends at upperEnd, lower starts at lowerStart)
    // and the lower-end beams handed over.
    void StartDivision(CLocStem& lower, int upperEnd, int lowerStart);
    // Moves the notes marked in move to lower, then sets both stems' notes,
    // ends and pitch lists.
    void MoveNotes(CLocStem& lower, const bool* move);
    void FinishDivision(CLocStem& lower);
    void DivideWholeNoteClusterAt(CLocStem& lower, int y);

    const CLocPage* m_pLocPage;
};

} // namespace qn
