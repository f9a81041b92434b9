// One laid-out line of music on a page: one or more consecutive systems of
// a part side by side, with a laid-out staff for every staff shown in any
// of them.  Pagination creates the line, adds its systems (AddSystemRef)
// and offers it to a page, which fits its width, builds its staves and
// places it (CENFPage::AddSystem).  The line refers to the systems and
// measures without owning them; it owns its laid-out staves.
//
// The line also computes the zones its systems leave free for the clef,
// key and time signature at their start and for the courtesy signatures
// at the end of the line, keeps a property marker for every staff of the
// part, draws itself and answers the hit tests of the editing context.
//
// Edits of a line (ENFSystemEdits.cpp) change its score systems, measures and
// staves through the score operator the caller opened an action on: system
// distance (the line's systems, or from its first on), top offset, staff-name
// position, indents (the line's other systems first take the positions of the
// system after the line, StorePositionsFromNext), a staff's distances, widths
// scaled by the line's change (nothing for a line of width 0, which was never
// fitted to a page), merging with the line above or below (system k with
// system k; false, with nothing read, without a neighbouring line;
// CheckIfNumberOfBarlinesIsEqualWith... report unequal lines with message
// 61471 through the modal seam), relinking staves (the level that goes through
// the following systems runs on the first system only), a split at a barline
// between two of its systems (each half leaves 1800 free; the second half's
// top offset lifts it level with the first), showing and hiding staves (hiding
// takes the ossia staves right above and below along), adding a staff or ossia
// next to a row, and removing the voices a line does not use (staves from
// index 100 on are left alone).
//
// The line's own copies change at the next pagination, which replaces every
// laid-out page, line and staff; each edit reads what it needs of the line
// before its first change, and callers keep no laid-out pointer across one.
#pragma once

#include "Score/Structure/Staff.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace qn {

class CBarlineChunk;
class CChunk;
class CEditShapePoint;
class CENFPage;
class CENFStaff;
class CMeasure;
class CPointEx;
class CString;
class IPropertiesOwner;
class CRect;
class CScoreContext;
class CScoreDC;
class CScoreOperator;
class CSelection;
class CStaff;
class CStaffPropRect;
class CStaffRect;
class CSystem;
class CTempoControllerRect;
class CVelocityControllerRect;
template <typename T>
class CRectManager;

// The layout record of one system of a line: x offsets from the system's
// left edge of its clef, key and time areas, its beginning zone and the
// courtesy signatures at the end of the line.  All 0 until computed.
struct CENFSystemReferenceData
{
    CSystem* m_pSystem = nullptr;
    int m_nClefStart = 0;
    int m_nClefEnd = 0;
    int m_nKeyEnd = 0;
    int m_nTimeEnd = 0;
    int m_nBeginZone = 0;
    int m_nEndTimePart = 0;
    int m_nEndKeyPart = 0;
    int m_nEndWidth = 0;
    int m_nEndWidth2 = 0;
};

class CENFSystem
{
public:
    // An empty line whose property markers come from the pool (the score's).
    explicit CENFSystem(CRectManager<CStaffPropRect>* propRects);
    ~CENFSystem();
    CENFSystem(const CENFSystem&) = delete;
    CENFSystem& operator=(const CENFSystem&) = delete;

    // Appends the system.  The first one gives the line its system
    // distance, indents, staff-name position and top offset; each one adds
    // its favourite width to the summed width and its shown staves to the
    // line's.
    void AddSystemRef(CSystem* system);
    int GetNumOfSystems() const { return static_cast<int>(m_references.size()); }
    // The system at the index, or null.
    CSystem* GetSystem(int index) const;
    CSystem* GetFirstSystem() const;
    CSystem* GetLastSystem() const;
    const std::vector<CENFSystemReferenceData>& GetReferences() const { return m_references; }
    // The first system begins with a page break; false without systems.
    bool BreakPageBefore() const;

    // The sum of the systems' favourite widths (kept within 32 bits).
    int GetSummedWidth() const { return m_nSummedWidth; }
    // Left indent + summed width + right indent, as pagination measures
    // the line (64 bits).
    long long GetFullWidth() const;
    // The width the systems share once the page fitted the line.
    int GetWidth() const { return m_nWidth; }
    int GetLeftIndent() const { return m_nLeftIndent; }
    int GetRightIndent() const { return m_nRightIndent; }
    int GetStaffNamePos() const { return m_nStaffNamePos; }
    int GetSystemDistance() const { return m_nSystemDistance; }
    int GetTopOffset() const { return m_nTopOffset; }

    CENFPage* GetPage() const { return m_pPage; }
    void SetPage(CENFPage* page) { m_pPage = page; }
    CRectManager<CStaffPropRect>* GetPropRectPool() const { return m_pPropRects; }

    // The page's steps when it takes the line.
    // The line's width becomes the inside width less the indents (at least
    // 1); every system's current width becomes its share of it, in
    // proportion to its favourite width.  The part's last line is not
    // stretched beyond kLastLineStretchLimit times its favourite widths: it
    // then keeps them and ends short of the line's width.
    void CorrectWidth(int insideWidth);
    static constexpr double kLastLineStretchLimit = 2.0;
    // Every system's current width becomes its favourite width, recorded
    // through the operator (the caller opens and closes the action); the
    // second form changes them without recording.
    void StoreWidths(CScoreOperator* op);
    void StoreWidths() { StoreWidths(nullptr); }
    // Rebuilds the laid-out staves over the score's pools: one for every
    // staff shown in any of the systems (at least the part's first ordinary
    // staff); the measures of a shown staff are marked laid out, the others
    // not; then the staves' groups are closed.
    void CreateENFStaffs(CRectManager<CStaffRect>* rects, CRectManager<CEditShapePoint>* handles,
                         CRectManager<CVelocityControllerRect>* velocities,
                         CRectManager<CTempoControllerRect>* tempos);
    // Staff distances and heights, twice the system distance and the top
    // offset; computed again when the cache is 0.
    int GetHeight();
    void UpdateHeight();
    // Compresses the staves' top and bottom distances by the excess; no
    // change when they cannot absorb it.
    void CorrectHeight(int excess);
    // The beginning zones (clef, key and time signature) of every system
    // and the end zone (courtesy time and key signatures) of the last one,
    // kept in the references and stored into the systems.
    void CalculateBegZones();
    void CalculateEndZones();
    void CreateBegEndZones();

    int GetNumOfStaffs() const { return static_cast<int>(m_staves.size()); }
    CENFStaff* GetStaff(int index) const;
    // The laid-out staff that shows the staff, or null.
    CENFStaff* FindStaff(const CStaff* staff) const;
    bool IsStaffVisible(const CStaff* staff) const { return FindStaff(staff) != nullptr; }
    // The first laid-out staff that holds the measure, or null.
    CENFStaff* FindENFStaffForMeasure(const CMeasure* measure) const;

private:
    std::vector<std::unique_ptr<CENFStaff>> m_staves;
    std::vector<CENFSystemReferenceData> m_references;
    CENFPage* m_pPage = nullptr;
    CRectManager<CStaffPropRect>* m_pPropRects = nullptr;
    std::vector<int> m_propRects;
    int m_nHeight = 0;
    int m_nSummedWidth = 0;
    int m_nWidth = 0;
    int m_nLeftIndent = 0;
    int m_nRightIndent = 0;
    int m_nStaffNamePos = -100;
    int m_nSystemDistance = 0;
    int m_nTopOffset = 0;
    std::vector<bool> m_visibleStaves;

    // Zones, property markers, placement, drawing and hit tests.
public:
    // The widest line distance of the staves; a tablature staff counts a
    // third of its own when `tabulatureThird`.
    int GetWidestLineDistance(bool tabulatureThird) const;
    // The staves shown in the line, one flag per staff of the first system.
    const std::vector<bool>& GetVisibleStaves() const { return m_visibleStaves; }

    CENFStaff* GetFirstStaff() const;
    CENFStaff* GetLastStaff() const;
    CENFStaff* GetFirstNonOssiaStaff() const;
    int GetNumENFNoOssiaStaffs() const;
    // The n-th (from 0) staff that is not an ossia staff, or null.
    CENFStaff* GetNoOssiaStaffOfNum(int n) const;
    // The index of the staff in the line, -1 when it is not there.
    int GetNumOfStaff(const CENFStaff* staff) const;

    // Property markers: one per staff of the part (ossia staves left out),
    // placed at the middle of their staff, or by index between the shown
    // staves around a staff hidden in the line.
    void CreateStaffPropRects();
    void RemoveStaffPropRects();
    const std::vector<int>& GetStaffPropRects() const { return m_propRects; }
    // The marker of the staff, or null.
    CStaffPropRect* FindPropStaffRect(const CStaff* staff) const;

    // Where the line stands on its page (0 without a page).
    int GetTopPosOnPage() const;
    int GetTopOffsetPosOnPage() const;
    // The top line of the staff on the page: line top, top offset, system
    // distance, the staves above with their distances, its top distance.
    int GetTopPosOnPageForStaff(const CENFStaff* staff) const;
    bool IsFirstOnPage() const;
    bool IsLastOnPage() const;
    // First on its page, and its page is the part's first.
    bool IsFirstInPart() const;
    // The neighbouring lines, across pages; null at either end.
    CENFSystem* GetPrevENFSystem() const;
    CENFSystem* GetNextENFSystem() const;
    // The score's layout generation advances (through the page's part).
    void InvalidateContexts() const;

    // The staves' rectangles from the drawing context's records.
    void CalculateStaffs(CScoreDC* dc);
    // Zones again, then every staff's hit rectangles (only the lyrics' with
    // `lyricsOnly`); the staves' edit handles go, to be made again when the
    // nudge mode needs them (CENFStaff::EnsureEditShapePoints).
    void CreateRectangles(bool lyricsOnly);
    // Zones again; the staves drop their rectangles, handles and lane
    // rectangles, to be rebuilt when next drawn.  With `releaseChunkRoom`
    // the chunks left without rectangles let go of their lists' room too.
    void RecreateRectangles(bool releaseChunkRoom = false);

    // Edits of the line's staves (ENFSystemEdits.cpp); the caller opens the
    // action.  A staff of the kind (0 ordinary, 1 ossia above, 2 ossia
    // below) next to the laid-out staff across the line's systems: a staff
    // of the part hidden in the line is taken again where one stands there
    // (an ossia staff unless it already has an ossia at x, the page x less
    // the staff's left origin), else a new one is made on the staff's
    // model.  An ordinary staff is shown in every system of the line.  The
    // staff chosen, or null (nothing changed) for a staff not in the line.
    CStaff* AddStaff(CScoreOperator* op, CENFStaff* staff, bool below, STAFF_TYPE type, int x);
    // The line's layout values, through the operator (the caller opens the
    // action): the top offset and the staff-name position of every system
    // of the line; the left and right indent of its first system, after the
    // others took the positions that follow the line (StorePositionsFromNext).
    // The line's own copies change at the next pagination, which also
    // replaces every laid-out page, line and staff: no edit reads the line
    // after its first change, and callers keep no pointer to it.
    void ChangeTopOffset(CScoreOperator* op, int value);
    void ChangeStaffNamePos(CScoreOperator* op, int value);
    void ChangeLeftIdent(CScoreOperator* op, int value);
    void ChangeRightIdent(CScoreOperator* op, int value);
    // The system distance of every system of the line, or with `fromHere`
    // of its first system and every system after it in the part.
    void ChangeSystemDistance(CScoreOperator* op, int distance, bool fromHere);
    // The top offset of the line's first system only.
    void ChangeSystemTopModifier(CScoreOperator* op, int value);
    // Top, bottom and line distance of the staff that the laid-out staff at
    // `staffIndex` shows, in every system of the line, or with `fromHere`
    // from the line's first system to the end of the part.
    void ChangeDistances(CScoreOperator* op, int staffIndex, int top, int bottom, int lineDistance, bool fromHere);
    // Every system's favourite width scaled by (line width + delta) / line
    // width of its current width; nothing for a line of width 0.
    void ChangeWidths(CScoreOperator* op, int delta);
    // Every system of the line but the first takes the positions (measure
    // distances, system values) of the system after the line's last one,
    // or of the line's first when the part ends with the line; so the line
    // keeps its look when it is later broken elsewhere.
    void StorePositionsFromNext(CScoreOperator* op);
    // Every system of the line but the first takes those of the first.
    void StorePositionsFromFirst(CScoreOperator* op);
    // Every system of the line but the first takes those of the source.
    void StorePositionsFrom(CScoreOperator* op, CSystem* source);

    // Merging with the neighbouring line (across pages): system k of this
    // line merges its staves into system k of the line above
    // (CSystem::MergeWithSystemUp) and goes, or system k of the line below
    // merges into this line's.  False at the first system that fails, and
    // without a neighbouring line (nothing read, nothing changed).
    bool MergeWithPrevSystem(CScoreOperator* op);
    bool MergeWithNextSystem(CScoreOperator* op);
    // The neighbouring line has as many systems as this one (and both
    // some); otherwise message 61471 (error icon) and false.
    bool CheckIfNumberOfBarlinesIsEqualWithPrevSystem() const;
    bool CheckIfNumberOfBarlinesIsEqualWithNextSystem() const;
    // CSystem::RelinkStaves on every system of the line; for the level
    // that goes on through the following systems, on the first only.
    void RelinkStaves(int* map, int count, CScoreOperator* op, int mode);
    // Breaks the line at the barline (x: its x in the row) so that the
    // next pagination lays the part from it on as a line of its own, level
    // with this one, each half leaving 1800 free at the split: the system
    // after the barline takes a left indent, the line's first system a
    // right indent, the systems at both sides lose 1800 of width, the one
    // after takes the first system's staff distances.  Nothing unless the
    // barline stands between two systems of this line.
    void SplitSystem(CScoreOperator* op, CBarlineChunk* barline, int x);
    static constexpr int kSplitGap = 1800;
    // Shows the part's staff (score staff index) in every system of the
    // line, or with `fromHere` from the line's first system on.
    void ShowStaff(CScoreOperator* op, int staffIndex, bool fromHere);
    // Empties and hides the staff with the ossia-above staves right above
    // it and the ossia-below staves right below it, in the same measures.
    void HideStaff(CScoreOperator* op, int staffIndex, bool fromHere);
    // Voices used by the line's staves: usage[staff index][voice] is 1 when
    // a measure of the staff in the line holds the voice (staves 0 to 99;
    // the rest of the table is cleared).
    static constexpr int kVoiceUsageStaves = 100;
    void GetVoiceUsage(int usage[kVoiceUsageStaves][4]) const;
    // Removes each voice whose usage is 0 from the staff's measures of the
    // line, or from the line's first to the staff's end with `toEnd`;
    // staves from index 100 on are left alone.
    void RemoveVoice(CScoreOperator* op, int usage[kVoiceUsageStaves][4], bool toEnd);
    // Every staff frees the hit rectangles of the chunk.
    void RemoveAllRectsForChunk(CChunk* chunk);
    // The first marker whose drawn rectangle holds the point's device
    // position, or null.
    CStaffPropRect* FindPropStaffRect(const CPointEx& point) const;

    // Registers the staves with the drawing context (its running y moves
    // by the system distance and top offset above them and by the system
    // distance below) and rebuilds the property markers.
    void CalculateSelf(CScoreDC* dc);
    // Draws the line: braces, staff names, staves, symbols and barlines,
    // with the editing aids of the context (null: none).
    void Draw(CScoreDC* dc, CScoreContext* context, CRect* clip);
    // The tinted background of the current line; the spacing guides.
    void DrawSystemHighlight(CScoreDC* dc);
    void DrawSpacing(CScoreDC* dc);
    // The property markers; each keeps the rectangle drawn as its hit area.
    void DrawStaffPropRects(CScoreDC* dc);

    // The first staff whose reach (its box, or its symbols past either
    // end) spans the point's x and whose lines (with the spaces between)
    // lie under its y; false when none does.
    bool FindStaffForPoint(const CPointEx& point, CScoreDC* dc, CENFStaff*& staff) const;
    // Of the staves whose reach spans the point's x and one of whose note
    // heads or stems lies under the point, the one whose lines lie nearest
    // the point (the upper one on ties), with that distance in staff steps
    // when asked; false when none has one there.  A head drawn onto a
    // neighbour staff's band counts wherever it is drawn, a stem drawn
    // there only outside the lines of every other staff.  Off a staff's
    // lines, a staff with only a stem under the point gives way to one with
    // a head there, and keeps no point on the lines of another staff of the
    // page.
    bool FindStaffWithNoteAt(const CPointEx& point, CScoreDC* dc, CENFStaff*& staff, int* stepsAway = nullptr) const;
    // The staff nearest to the point (the upper one on ties) and its
    // squared distance in layout units; 2147483647 without staves.
    double FindClosestStaffForPoint(const CPointEx& point, CScoreDC* dc, CENFStaff*& staff) const;

    // The name a staff shows by the part-names setting (8240) in the
    // part's first line or elsewhere; `abbreviated` false only for a full
    // name.  Empty when nothing is shown.
    CString GetStaffNameText(const CENFStaff& staff, int setting, bool firstInPart, bool* abbreviated) const;

    // Selection passes and bracketing (ENFStaffSelection.cpp,
    // ENFStaffBracketing.cpp).
    // Every staff in order adds what the selection rectangle meets.
    void FindActiveMeasures(CSelection* selection, CScoreDC* dc);
    void FindActiveRects(CSelection* selection, CScoreDC* dc, unsigned command, unsigned kinds, unsigned flags,
                         bool make = true);
    // Completes the barline, brace and grand-staff groups of the staves
    // where their first or last member is hidden in the line.
    void SetupBracketingInStaffs();

private:
    void DrawStaffNames(CScoreDC* dc);
    IPropertiesOwner* GetDocProperties() const;
};

} // namespace qn
