// One staff of a laid-out line of music: the row of a score staff's
// measures from the line's first system to its last.  It keeps the staff's
// vertical geometry in the line, the pool indexes of the hit rectangles
// (symbols, barlines, lyrics), edit handles and controller-lane rectangles
// of what it shows, and, on an ossia staff, the zones where the ossia is
// shown.  It draws the row, answers the editor's hit tests and carries the
// staff-wide edits.
//
// x: layout units from the left edge of the row (its rectangle's left, the
// line's left indent included); y: staff pitches (0x8000 the bottom line
// of a five-line staff) and, in hit rectangles, extended pitches.
//
// A laid-out staff (qn::CENFStaff, ENFStaff.h) is one staff's row of measures
// across the systems of a laid-out line. It keeps only 32-bit indexes into the
// score's layout pools (qn::CScore::GetStaffRectPool, GetEditShapePointPool,
// GetVelocityRectPool, GetTempoRectPool, GetStaffPropRectPool;
// ScoreLayoutPools.cpp), each a qn::CRectManager of 1000 entries that grows by
// 1000: entries never move (a deque), the free stack hands out the highest new
// index first (999, then 1999 after a growth) and a freed index comes back
// next. A hit rectangle (qn::CStaffRect) or handle (qn::CEditShapePoint) frees
// itself once: it leaves its chunk, leaves the lists of the staff that listed
// it (the staff marks what it adopts) and goes back on the stack: the staff,
// the chunk and the pool each let go of what they hold when they go, whichever
// goes first. Symbol rectangles are listed smallest area first, so a hit test
// finds the innermost symbol; handles hit within 3 device pixels of where they
// were drawn. A staff builds its rectangles on its first Draw or search
// (measure by measure, with the line's reference records; EnsureRectangles),
// its handles in nudge mode, and draws measures, ledger lines, symbols,
// lyrics, barlines and handles through the score drawing context. Once a
// row's symbol rectangles are made, its
// words and marks that would stand over each other on the same side of the
// staff are moved apart, the later one outward (TextStacking.h); the move
// lives in the rectangles (CStaffRect::m_nShiftPitchEx), which the symbols
// draw at, never in the score. Staff-wide edits go through the score operator
// (ENFStaffEdits.cpp): distances, pitch shifts, lyric lines opened and removed
// in every measure of the row, a voice removed from the row (or from the row
// to the staff's end), texts and tempo marks moved measure by measure to
// another row of the same length. Remove is one action "Delete staff" that
// first hands the row's texts and tempo marks to the next ordinary row below,
// or, when only ossias follow, to the nearest one above (FindTextHeir).
// Rectangle edges are extended pitches with "top" the higher one, as the
// chunks fill them; a hit test and a union compare heights with their staff
// bands (a height without one, as a click gives it, is the own staff's), so a
// vertical event's column, from the foot of the staff below to the head of the
// staff above, holds every height of its staff, and a stem reaches half a head
// beyond its drawn line on the side without heads. A staff's left edge
// (SetupRect) is taken from the staff's own drawing position and its width
// from its laid-out measures, so a rectangles pass outside painting places hit
// tests and editors as drawn, and a click between a validation and the next
// paint finds its staff; a staff reaches to its symbols where they stand past
// its end (GetReachRight). A page gives a point to a staff whose note head or
// stem (one that stays on its own staff's band) lies under it, else to the
// staff whose lines hold it. Where the columns of neighbouring events overlap,
// the event whose head, else stem, lies under the point, else whose head
// stands over or under it (of those the one whose middle is nearest), takes
// it. The box of a row's heads and stems, kept until its symbol rectangles
// change (MayHaveNoteOrStemAt), lets a point off every paper try each page
// with a few comparisons before any page's notes are searched.
//
// Each staff closes its own groups (SetupBracketing, its top and bottom halves
// SetupBracketingTop and SetupBracketingBottom, over the group table
// kBracketingGroupKinds of Score/Structure/BracketingInfo.h) against the score
// staves of the rows above and below it: the line runs it over its staves
// (SetupBracketingInStaffs, ENFStaffBracketing.cpp). The selection passes
// (FindActiveMeasures, FindActiveRects, ENFStaffSelection.cpp) go from the
// page to its lines and their staves: each staff reads the selection rectangle
// (qn::CSelectionRect, Score/Editor/SelectionRect.h; layout x, device y) in
// its row, appends the measures whose box meets it and adds to the selection
// (qn::CSelection::AddStaffRect) every symbol rectangle that takes the tool
// and meets it, taking out (RemoveStaffRect) those that take the tool but do
// not.
#pragma once

#include "Score/Pagging/ENFOssiaEnds.h"
#include "Score/Pagging/StaffRect.h"

#include <cstdint>
#include <map>
#include <utility>
#include <vector>

namespace qn {

class CChunk;
class CENFSystem;
class CMeasure;
class CMeasureChunk;
class CPoint;
class CRect;
class CScoreContext;
class CScoreDC;
class CScoreOperator;
class CSelection;
class CStaff;
class CStaffRect;
class CStemChunk;
class CTempoControllerRect;
class CVelocityControllerRect;
class CVerticalEventChunk;
struct CENFSystemReferenceData;

class CENFStaff
{
public:
    // An empty row (tests and the least line fill the fields by hand).
    CENFStaff() = default;
    // The row of `staff` on `line`, with the score's pools: flags = the
    // staff's bracketing | 0x1, pitch range 0x8004..0x8004.
    CENFStaff(CStaff* staff, CENFSystem* line, CRectManager<CStaffRect>* rects,
              CRectManager<CEditShapePoint>* handles, CRectManager<CVelocityControllerRect>* velocities,
              CRectManager<CTempoControllerRect>* tempos);
    // Gives every rectangle, handle and lane rectangle back to its pool.
    ~CENFStaff();
    CENFStaff(const CENFStaff&) = delete;
    CENFStaff& operator=(const CENFStaff&) = delete;

    int GetLineDistance() const { return m_nLineDistance; }
    CMeasure* GetFirstMeasure() const { return m_pFirstMeasure; }
    CMeasure* GetLastMeasure() const { return m_pLastMeasure; }
    bool IsTabulature() const;
    // The row's left edge on the page (its rectangle's left).
    int GetOriginX() const { return m_nOriginX; }
    // local = x - the row's left - the widths of the measures before it;
    // false when the measure is not in the row.  A row built without its
    // measure list takes the measure's laid-out x offset.
    bool GetLocalPosInMeasure(const CMeasure* measure, int absoluteX, int* local) const;

    // Moves the pitches of the selected symbols of every measure of the
    // row by `delta` steps, into the staff below (+1) or above (-1) when
    // `staffChange` says so.
    void MassPitchChange(CScoreOperator* op, int delta, int staffChange);

    // Lyrics: the row's lyric base position and whether it shows lyrics
    // (set by the line, or some measure has a lyric line).
    int GetLyricBasePos() const { return m_nLyricBasePos; }
    bool HasLyric() const;
    // The pool index of the first lyric rectangle of the event, -1.
    int FindStaffRectForLyricVE(const CVerticalEventChunk* event) const;
    CRectManager<CStaffRect>* GetRectPool() const { return m_pRectPool; }
    // The width of the row's rectangle.
    int GetWidth() const { return m_nWidth; }

    int m_nLineDistance = 609;
    int m_nLyricBasePos = 0;
    bool m_bHasLyric = false;
    int m_nWidth = 0;
    CRectManager<CStaffRect>* m_pRectPool = nullptr;
    // Pool indexes of the lyric rectangles, left to right.
    std::vector<int> m_lyricRects;
    CMeasure* m_pFirstMeasure = nullptr;
    CMeasure* m_pLastMeasure = nullptr;
    bool m_bTabulature = false;
    int m_nOriginX = 0;

    // Building by the laid-out line.
    // Appends the measure of the next system of the line.  The first one
    // gives the staff its distances, its line distance (at least 1) and
    // its pitch range; later ones widen the range.  Every measure takes
    // the staff's line distance as its current one.
    void AddMesureRef(CMeasure* measure);
    // A pitch range of 4 steps or fewer becomes the five-line range.
    void FinishAddingMeasures();
    // (top pitch - bottom pitch) x line distance / 2.
    int GetHeight() const;
    CStaff* GetStaff() const { return m_pScoreStaff; }
    CENFSystem* GetENFSystem() const { return m_pENFSystem; }
    const std::vector<CMeasure*>& GetMeasures() const { return m_measures; }

    CStaff* m_pScoreStaff = nullptr;
    CENFSystem* m_pENFSystem = nullptr;
    std::vector<CMeasure*> m_measures;
    int m_nTopDistance = 0;
    int m_nBottomDistance = 0;
    int m_nTopPitch = 0x8004;
    int m_nBottomPitch = 0x8004;

    // Laid-out staff: geometry, rectangles, hit tests, drawing and edits
    // (ENFStaff.cpp, ENFStaffEdits.cpp).
    // Kinds.
    bool IsOssia() const;
    bool IsPercussionStaff() const;
    bool IsMelodyStaff() const { return !IsTabulature() && !IsPercussionStaff(); }
    // The score staff's index in the part, and among its non-ossia staves
    // (-1 without a staff).
    int Number() const;
    int NumberNoOssia() const;
    uint32_t GetGroupFlags() const { return m_nGroupFlags; }
    void SetGroupFlags(uint32_t flags) { m_nGroupFlags = flags; }
    // The row's box on the page: left and right in layout units from the
    // page's left edge, top and bottom from the page's top.
    CRect GetRect() const;
    // The left and right ends of what the row shows, in the units of
    // GetRect: the rectangle's, or its symbols' where they stand past it (a
    // system made narrower than its content lays its symbols out before its
    // start and after its end); ReachesX: whether a page x lies within them.
    int GetReachLeft() const;
    int GetReachRight() const;
    bool ReachesX(int x) const;
    int GetRectTop() const { return m_nRectTop; }
    int GetRectBottom() const { return m_nRectBottom; }

    // Layout passes.
    // Registers the staff with the drawing context's calculation pass.
    void CalculateSelf(CScoreDC* dc);
    // Top and bottom from the staff's device record at the context's zoom
    // (truncated to a whole percentage; a zoom below 1 leaves them); left
    // = right = the context's current x.
    void SetupRect(CScoreDC* dc);
    // Rebuilds the symbol, barline and lyric rectangles (only the lyric
    // ones with `lyricsOnly`) from the line's reference records, one per
    // measure (missing records count as empty).
    void CalculateChunkRectangles(const std::vector<CENFSystemReferenceData>& references, bool lyricsOnly);
    // The symbol, barline and lyric rectangles made from the line's
    // reference records when the row lists none (a view's layout pass
    // leaves them to the first drawing or search of the row); the old
    // handles go.  True when it made them.
    bool EnsureRectangles();
    void CalculateEditShapePoints();
    // The handles made from the row's rectangles when they are not made
    // yet: only the nudge mode draws and drags them, so a layout pass
    // leaves them until then.
    void EnsureEditShapePoints();
    void CalculateOssiaZones();
    void RemoveOssiaInvisibleRectangles();
    bool AreRectanglesMade() const { return m_bRectanglesMade; }
    bool AreEditShapePointsMade() const { return m_bHandlesMade; }

    // Drawing.  The editing context may be null (a printed page).
    void Draw(CScoreDC* dc, CScoreContext* context, const CRect* clip);
    void DrawObjects(CScoreDC* dc, CScoreContext* context, const CRect* clip);
    void DrawBarlines(CScoreDC* dc, const CRect* clip);
    void DrawLyric(CScoreDC* dc);
    void DrawEditShapePoints(CScoreDC* dc);
    // The colour flags of the row: 8 or 128 (print colours or not) for a
    // printed or previewed page; else 8 for the active staff, 0x1000 in
    // nudge mode, 0x2000 showing hidden symbols.
    unsigned GetColourFlags(CScoreDC* dc, CScoreContext* context) const;

    // Giving rectangles and handles back to their pools.  With
    // `releaseChunkRoom` the chunks left without a rectangle also let go of
    // their lists' room (the rectangles are left to the page's first use).
    void RemoveChunkRectangles(bool lyricsOnly, bool releaseChunkRoom = false);
    void RemoveEditShapePoints();
    void RemoveAllRectsForChunk(CChunk* chunk);
    // Called by a listed rectangle or handle that frees itself.
    void RemoveRect(int index);
    void RemoveEditShapePoint(int index);
    // Both lanes' rectangles.
    void RemoveControllerRects();
    std::vector<int>& GetVelocityRects() { return m_velocityRects; }
    std::vector<int>& GetTempoRects() { return m_tempoRects; }
    // The velocity lane's rectangle of an index (null for none).
    const CVelocityControllerRect* GetVelocityRectAt(int index) const;
    const std::vector<int>& GetSymbolRects() const { return m_symbolRects; }
    // The listed rectangle of an index (null for none).
    CStaffRect* GetStaffRectAt(int index) const { return Rect(index); }
    const std::vector<int>& GetBarlineRects() const { return m_barlineRects; }
    const std::vector<int>& GetEditShapePointList() const { return m_editShapePoints; }
    CRectManager<CEditShapePoint>* GetEditShapePointPool() const { return m_pHandlePool; }
    // Adopts a rectangle into one of the lists (the staff becomes its
    // staff; its Free takes it out again).  Symbol rectangles are kept
    // smallest area first (each side capped at 65535), equal areas in the
    // order they came.
    void AddSymbolRect(int index);
    void AddBarlineRect(int index);
    void AddLyricRect(int index);
    void AddEditShapePoint(int index);

    // Searches.
    // x relative to the row's left; the first symbol rectangle, then the
    // first barline rectangle, containing (x, pitch x 256) that accepts
    // the operation.
    // Where that is an event's column, the column of the event whose note
    // head, or else whose stem, holds the point (or else whose head stands
    // over or under it), if one accepts it too.
    bool FindStaffRect(int x, int pitch, unsigned mode, unsigned command, unsigned flags, CStaffRect*& out);
    // Whether one of the row's note heads or stems holds (x, pitch x 256),
    // x as FindStaffRect takes it; with headsOnly, one of its heads.
    bool HasNoteOrStemAt(int x, int pitch, bool headsOnly = false) const;
    // The same, and a head or stem drawn from this row onto a neighbour's
    // band holds the point where device y lies between its ends as drawn
    // (dc with this row current); with headsOnly, only such a head.
    bool HasNoteOrStemAt(int x, int pitch, const CScoreDC& dc, int deviceY, bool headsOnly = false) const;
    // Whether page x (layout units) and device y (dc with its pages
    // calculated) lie within the box of the row's note heads and stems as
    // drawn, every band, grown by a line distance: outside it neither
    // HasNoteOrStemAt finds one.  The box is kept while the row's symbol
    // rectangles stay, so the test costs a few comparisons; a row without
    // its rectangles made has none (nothing of it has been drawn).
    bool MayHaveNoteOrStemAt(int x, int deviceY, CScoreDC& dc);
    int FindStaffRectForVerticalEvent(const CVerticalEventChunk* event) const;
    // The first handle drawn within 3 device pixels on both axes.  The
    // searches make the handles first when they are not made.
    CEditShapePoint* FindEditShapePoint(const CPoint& device);
    CEditShapePoint* FindEditShapePoint(const EditShapeKey& key);
    CEditShapePoint* FindEditShapePoint(ESMoveType moveType, int subIndex);
    int FindMeasure(const CMeasure* measure) const;
    // The measure under x (from the row's left): s <= x < s + width, local
    // = x - s; outside the row the first (last) measure with `clamp`, else
    // null.
    CMeasure* FindMeasure(int x, int* local, bool clamp) const;
    // The same with x on the page.
    bool FindMeasureForScreenX(int x, CMeasure*& measure, int& local, bool clamp) const;
    // The measure under the layout x (not clamped) when the staff pitch lies
    // on the staff's lines or one step beyond them; null otherwise.
    CMeasure* FindMeasureOnLines(int x, int pitch) const;
    // The neighbouring measure in the row; the first one for null.
    CMeasure* GetNextMeasure(const CMeasure* measure) const;
    CMeasure* GetPrevMeasure(const CMeasure* measure) const;
    CMeasureChunk* GetNextChunk(const CMeasureChunk* chunk, uint32_t kinds) const;
    CMeasureChunk* GetPrevChunk(const CMeasureChunk* chunk, uint32_t kinds) const;
    CVerticalEventChunk* FindFirstVeInStaff() const;
    // The ossia identifier of the first zone holding x, 0 outside.
    uint32_t IsPointInOssia(int x) const;
    const std::vector<CENFOssiaEnds>& GetOssiaZones() const { return m_ossiaZones; }
    bool ContainsVoice(int voice) const;
    int GetNumLyricLines() const;
    int GetClefSize(int index) const;
    int GetKeySize(int index) const;

    // The controller lanes under the row (ENFStaffLanes.cpp).  Heights in
    // the lanes are extended pitches between kLaneBottom (7 steps below the
    // bottom line) and kLaneTop (15 steps above it); x as for the hit
    // rectangles.  A velocity v stands at kLaneBottom + kVelocityStep x v.
    static constexpr int kVelocityStep = 44;
    static constexpr int kDefaultVelocity = 85;
    // The loudest velocity a stroke stores (the lane's top would give 128).
    static constexpr int kMaxVelocity = 127;
    static int GetPitchExForVelocity(int velocity);
    // The velocity of a height (kept in the lane first, staff tags ignored),
    // at most kMaxVelocity.
    static int GetVelocityForPitchEx(int pitchEx);
    // The velocity lane: one rectangle per chord with notes, (x - 4, lane
    // bottom) to (x, lane top) tagged as this staff's pitches, x the left
    // edge of the chord's symbol rectangle; newest first.  They go with the
    // symbol rectangles they come from.
    void CalculateGrctControllersPitchesRectangles();
    void RemoveGrctControllersPitchesRectangles();
    bool AreVelocityRectanglesMade() const { return m_bVelocityLaneMade; }
    // The tempo lane: one rectangle per tempo mark, tempo word and rubato
    // mark of every staff of the line, (x, level) to (x + 5, level), in
    // order of x (a later one before an earlier one at the same x); the
    // level of a rubato mark is its per mille's, the others' the neutral
    // level.
    void CalculateGrctControllersTempoRectangles();
    void RemoveGrctControllersTempoRectangles();
    bool AreTempoRectanglesMade() const { return m_bTempoLaneMade; }
    // The velocity bars: one per chord with notes, at the left edge of its
    // symbol less 2, up to its velocity; under a hairpin or crescendo word
    // the chords at the default velocity take the dynamic's course.
    // Nothing on an ossia staff.
    void DrawVelocityControllers(CScoreDC* dc);
    // The tempo curve of the line as steps from the left of the row to the
    // row's end before the courtesy signatures, starting at the last level
    // of the previous line's staff (null: the neutral level); tempo marks
    // and words get a marker and their "BPM=" label.  Nothing on an ossia
    // staff.
    void DrawTempoControllers(CScoreDC* dc, const std::vector<CENFSystemReferenceData>& references,
                              CENFStaff* previousLineStaff);
    // The heights (by symbol rectangle index) of the chords of the stems
    // under a dynamic going from beginVelocity to endVelocity, in proportion
    // to their time from the first stem; a chord whose velocity was set
    // keeps its own.  Nothing for equal velocities or no stems.
    void FillTableForDynamicChunks(const std::vector<CStemChunk*>& stems, int beginVelocity, int endVelocity,
                                   std::map<int, int>& heights);
    // The time of the first stem's chord and of the last one's, counted
    // from the start of the first one's measure.
    void CalculateStartEndTimes(const std::vector<CStemChunk*>& stems, long long& start, long long& end);
    // The chords whose bars lie between the two x (either order) take the
    // velocity of the segment between the two heights at their bar, as
    // edits; true when a chord changed.  Nothing for equal x.
    bool UpdateGrctControllerVerticalEvents(CScoreOperator* op, int xFrom, int yFrom, int xTo, int yTo);
    // The chord of the first velocity rectangle holding (x, tagged height),
    // edges included, or null.
    CVerticalEventChunk* FindGrctVelocityControllerVerticalEvent(int x, int y);
    // Removes (as edits) every rubato mark of the row at or right of x
    // whose tempo is bpm; the tempo rectangles are made again when one
    // went.  True when one went.  The third argument is not read.
    bool UpdateTempoControllerBehindPosX(CScoreOperator* op, int x, int unused, int bpm);
    // The x of the measure's left edge in the row (its laid-out x offset
    // when the row does not hold it), and of a chunk's place.
    int GetMeasureX(const CMeasure* measure) const;
    int GetChunkX(const CMeasureChunk* chunk) const;

    // Edits through the operator (the caller opens the action).
    void SetTopDistance(CScoreOperator* op, int distance);
    void SetBottomDistance(CScoreOperator* op, int distance);
    void SetLineDistance(CScoreOperator* op, int distance);
    // Not recorded: the line squeezes its staves.
    void ChangeTopDistanceBy(int delta);
    void RemoveChunksAndHide(CScoreOperator* op);
    void MoveSignatures(CScoreOperator* op);
    // Every handle of the sub-index and move type whose chunk is selected
    // moves by (dx, dy).
    void DoMultiMoveBy(CScoreOperator* op, int dx, int dy, int subIndex, ESMoveType moveType);
    // Deletes the staff from its line as one action "Delete staff": texts
    // and tempo marks moved to a neighbouring row (FindTextHeir),
    // neighbouring ossias emptied, signatures passed on, measures emptied
    // and hidden, the voices of the part's first system reordered.
    void Remove(CScoreOperator* op);

    // Lyric lines, voices, texts and tempo marks over the row (ENFStaffEdits.cpp).
    // No measure of the row has a syllable on the lyric line.
    bool IsLyricLineEmpty(int line) const;
    // Every measure of the row opens an empty lyric line at `line` (the
    // lines below move down) or removes it (the lines below move up).
    void InsertLyricLine(CScoreOperator* op, int line);
    void RemoveLyricLine(CScoreOperator* op, int line);
    // The score staff removes the voice from the row's first measure to
    // its last, or to the staff's end with `toEnd`; nothing for an empty
    // row.
    void RemoveVoice(CScoreOperator* op, int voice, bool toEnd);
    // Each measure's texts, tempo marks and tempo words move to the measure
    // of `other` in the same system, left to right; nothing unless both
    // rows hold the same number of measures (at least one).
    void MoveTextAndTempo(CScoreOperator* op, CENFStaff* other);
    // The row of the line that takes this row's texts and tempo marks when
    // it is removed: the next non-ossia row below, else the nearest one
    // above; null without one.
    CENFStaff* FindTextHeir() const;

    // Selection passes and bracketing (ENFStaffSelection.cpp,
    // ENFStaffBracketing.cpp).
    // The selection rectangle (layout x, device y) is taken into the row
    // with this staff current in the context: x from the row's left, y as
    // tagged pitches x 256.  Appends to the selection's measures every
    // measure of the row whose box (its x span, the staff's five lines)
    // meets it; nothing without a selection rectangle.
    void FindActiveMeasures(CSelection* selection, CScoreDC* dc);
    // Every symbol rectangle that accepts the operation joins the
    // selection when it meets the selection rectangle and leaves it
    // otherwise; nothing without a selection or a selection rectangle.
    // A row without rectangles makes them for the search unless `make` is
    // false (its page lies far from the band: nothing of it is under it).
    void FindActiveRects(CSelection* selection, CScoreDC* dc, unsigned command, unsigned kinds, unsigned flags,
                         bool make = true);
    // Closes the staff's barline, brace and grand-staff groups against the
    // score staves of the rows above and below it in the line (null at the
    // line's ends): a member becomes first (last) when its group begins
    // (ends) in a staff hidden between it and that row, or above (below)
    // every staff.
    void SetupBracketing(CStaff* prev, CStaff* next);
    void SetupBracketingTop(CStaff* prev, uint32_t member, uint32_t first);
    void SetupBracketingBottom(CStaff* next, uint32_t member, uint32_t last);

private:
    CRectManager<CEditShapePoint>* m_pHandlePool = nullptr;
    CRectManager<CVelocityControllerRect>* m_pVelocityPool = nullptr;
    CRectManager<CTempoControllerRect>* m_pTempoPool = nullptr;
    std::vector<CENFOssiaEnds> m_ossiaZones;
    std::vector<int> m_symbolRects;
    std::vector<int> m_barlineRects;
    std::vector<int> m_editShapePoints;
    std::vector<int> m_velocityRects;
    std::vector<int> m_tempoRects;
    uint32_t m_nGroupFlags = 0x1;
    int m_nRectTop = 0;
    int m_nRectBottom = 1;
    bool m_bRectanglesMade = false;
    bool m_bHandlesMade = false;
    // The box of the row's heads and stems among its symbol rectangles:
    // x relative to the row's left, and the highest and lowest edge in
    // each staff band (below, own, above); made when first asked after the
    // symbol rectangles change.
    struct NoteReach
    {
        bool known = false;
        bool any = false;
        int left = 0;
        int right = 0;
        bool banded[3] = {false, false, false};
        int highest[3] = {0, 0, 0};
        int lowest[3] = {0, 0, 0};
    };
    mutable NoteReach m_noteReach;
    const NoteReach& GetNoteReach() const;
    bool m_bVelocityLaneMade = false;
    bool m_bTempoLaneMade = false;
    // Frees the listed rectangles (detached first) and empties the list;
    // with `releaseChunkRoom` a chunk left without rectangles lets go of
    // its list's room.
    void FreeRectList(std::vector<int>& list, bool releaseChunkRoom);
    // The x of the measure's left edge in the row; false when the row (one
    // built with its measures) does not hold it.
    bool MeasureStart(const CMeasure* measure, long long& start) const;
    // The lanes name symbols: when the symbols' rectangles change, this
    // row's velocity rectangles and the line's tempo rectangles go, to be
    // made again when next drawn (no lane keeps a symbol that is gone).
    void ForgetLaneRectangles();
    CStaffRect* Rect(int index) const;
    // The column of the event whose head spans the point's x or whose stem
    // holds the point, or whose drawn stem line the point continues where
    // no head holds it (of those the one whose head middle or stem line
    // lies nearest in x, then in height), when the column holds the point
    // too and accepts the operation.
    CStaffRect* ColumnOfPartAt(int local, long long pitchEx, unsigned mode, unsigned command, unsigned flags);
};

} // namespace qn
