// One laid-out page of a part: a copy of the page template it was made
// from, the laid-out lines placed on it from top to bottom and the heights
// reserved at its top for the title and the composer line.  Pagination
// makes the pages (CSystemManager::ArrangeToPages) and offers each finished
// line to the current page (AddSystem); the page decides by height and page
// breaks and owns the lines it takes.  Nothing of it is saved.
//
// The page registers itself and its lines with the drawing context,
// draws its number, title, composer line and lines, and answers the
// searches and hit tests of the editing context.
//
// Pagination (qn::CSystemManager::ArrangeToPages, Pagination.cpp) makes a
// part's pages (qn::CENFPage, ENFPage.h) and lines (qn::CENFSystem,
// ENFSystem.h): nothing of them is saved. A page that takes a line fits it to
// its inside width (every system's current width becomes its share of the
// line, in proportion to its favourite width), has it build a laid-out staff
// for every staff shown in any of its systems over the score's four pools,
// closes the staves' barline, brace and grand-staff groups where an outer
// member is hidden in that line (the staves' copies of the flags only), and
// computes the systems' beginning zones (clef, key and time signature) and the
// last system's end zone (courtesy signatures) into the line's references and
// into the systems, whose measures place their chunks across the inside the
// zones leave (the last line of a part leaves its systems' end zones as they
// were). A line keeps one property marker per staff of the part in the score's
// marker pool, placed at the middle of its staff or, for a staff hidden in the
// line, by index between the shown staves around it.
//
// The calculation pass runs by pages: CENFPage::CalculateSelf registers the
// page (CScoreDC::CalculatePage) and its lines, which move the drawing
// context's running y by their distances around their staves' registration:
// CalculateStaffs then gives every staff its rectangle. A page draws its frame
// and margins (with an editing context only), its number by document
// properties 8244, 8245, 8246 and 8300, its title and composer line, and its
// lines; a line draws braces, staff names (property 8240), staves, symbols,
// lyrics (unless property 8247 hides them), barlines and, for the editing
// context's current line, edit handles and property markers
// (ENFPageDrawing.cpp, ENFSystemDrawing.cpp). The document properties the
// layout reads, with their values without a document, are in
// LayoutProperties.h; LayoutFlag reads a yes-or-no one. Hit tests
// (FindStaffForPoint, FindClosestStaffForPoint) take a qn::CPointEx
// (Score/Editor/PointEx.h): the device point and the point in layout units.
// Navigation between lines and pages never reads outside a page's line list:
// an empty page has no neighbouring lines.
//
// An editing context that drew the layout just before such a pagination
// (qn::CScore::GetPagesKeptFrom / GetPagesKeptTo, the generations around it)
// registers again only the pages that are new (each page has a serial,
// CENFPage::GetSerial), keeping the drawing context's records of the pages at
// the start and end of the list (CScoreDC::ResumeCalculations,
// AppendKeptPages, which gives up the kept ones when the pass does not stand
// where it stood before them). A page remembers the zoom and place its staves'
// rectangles were made for (HasRectanglesFor) and under which layout
// generation and by which context: the score window's second pane at the same
// zoom finds the pages the first pane made (again) already done, in such a
// pass as in a whole pass of the same layout. A context's own whole pass, and
// any other layout change, make every page's rectangles again as before.
#pragma once

#include "Mac/MacMFC/Core/Geometry.h"
#include "Score/Pagging/PageInfo.h"

#include <memory>
#include <string>
#include <vector>

namespace qn {

class CBitmap;
class CChunk;
class CENFStaff;
class CENFSystem;
class CMeasure;
class CPart;
class CPointEx;
class CRect;
class CScoreContext;
class CScoreDC;
class CScoreOperator;
class CSelection;
class CStaff;
class CString;
class CSystem;

class CENFPage
{
public:
    // An empty page; `pageIndex` is its place in the part (0 for the
    // first).  No room for the title or the composer line yet.
    CENFPage(const CPageInfo& pageTemplate, int pageIndex, CPart* part);
    // Destroys the lines (and their laid-out staves).
    ~CENFPage();
    CENFPage(const CENFPage&) = delete;
    CENFPage& operator=(const CENFPage&) = delete;

    // Offers a finished line: the page fits the line to its inside width
    // and builds its staves, then refuses it (false; the caller keeps the
    // line) when the page already holds lines and the line does not fit
    // under them or begins with a page break.  Otherwise the page takes
    // it (true): an empty page takes any line, compressing one taller than
    // the inside height.
    bool AddSystem(CENFSystem* line);
    // The page becomes as high as its first line with the title, composer
    // and margins (the single page of the long view); nothing without lines.
    void SetHeightToSystemHeight();

    const CPageInfo& GetPageInfo() const { return m_pageTemplate; }
    void GetDimensions(int& width, int& height) const;
    // Width less the left and right margin; height less top and bottom.
    int GetInsideWidth() const;
    int GetInsideHeight() const;
    // The height taken by the lines.
    int GetUsedHeight() const { return m_nUsedHeight; }
    int GetTitleHeight() const { return m_nTitleHeight; }
    void SetTitleHeight(int height) { m_nTitleHeight = height; }
    int GetComposerHeight() const { return m_nComposerHeight; }
    void SetComposerHeight(int height) { m_nComposerHeight = height; }

    // The page's place in its part.
    int GetPageIndex() const { return m_nPageIndex; }
    // A page kept by a pagination that made pages before it again takes
    // its new place.
    void SetPageIndex(int index) { m_nPageIndex = index; }
    // A number no other page made in this run of the program has.
    unsigned long GetSerial() const { return m_nSerial; }
    CPart* GetPart() const { return m_pPart; }
    // The page's place in the score's list of all pages (-1 until the
    // score numbers it).
    int GetPageNumber() const { return m_nPageNumber; }
    void SetPageNumber(int number) { m_nPageNumber = number; }

    int GetNumOfSystems() const { return static_cast<int>(m_lines.size()); }
    // The line at the index, or null.
    CENFSystem* GetENFSystem(int index) const;
    // The line that shows the system, or null.
    CENFSystem* FindSystem(const CSystem* system) const;
    // The first laid-out staff of the page that holds the measure, or null.
    CENFStaff* FindENFStaffForMeasure(const CMeasure* measure) const;

    // Navigation, searches, passes and drawing.
    CSize GetDimensions() const;
    std::string GetTemplateName() const;
    CString GetTemplateSizeDescription() const;
    // The top of the line on the page: top margin, title, composer line and
    // the lines above it; for a line not on the page, the top of the room
    // under the last line.
    int GetSystemPosOnPage(const CENFSystem* line) const;
    // The scanned image of this page (the part's), false when none.
    bool GetAssociatedImageData(CString& file, int& index) const;

    CENFPage* GetPrevPage() const;
    CENFPage* GetNextPage() const;
    bool IsFirstInPart() const;
    // The line is the page's first (last); false on an empty page.
    bool IsFirst(const CENFSystem* line) const;
    bool IsLast(const CENFSystem* line) const;
    // The index of the line on the page, -1 when it is not there.
    int GetNumOfSystem(const CENFSystem* line) const;
    // The line above: the page's last for null; across to the previous
    // page's last when `crossPages`; null for a line not on the page.
    CENFSystem* GetPrevENFSystem(const CENFSystem* line, bool crossPages) const;
    // The line below: the page's first for null and for a line not on the
    // page; across to the next page's first when `crossPages`.
    CENFSystem* GetNextENFSystem(const CENFSystem* line, bool crossPages) const;
    // The score's layout generation advances (through the part).
    void InvalidateContexts() const;

    // The first line whose first and last systems' beginning barlines
    // carry numbers around `number` (by measure number), or around the
    // system index (by index); null when none.
    CENFSystem* FindMeasureByNumber(int number) const;
    CENFSystem* FindMeasureByIndex(int index) const;

    // Registers the page (and through its lines their staves) with the
    // drawing context.
    void CalculateSelf(CScoreDC* dc);
    // Every line's staves take their rectangles from the drawing context.
    void CalculateStaffs(CScoreDC* dc);
    // Every line's zones and hit rectangles (the handles when needed).
    void CreateRectangles();
    // The hit rectangles of the staves that have none made (a layout pass
    // leaves them to the page's first drawing or search); the staves that
    // have theirs keep them.  True when any staff made them.
    bool EnsureRectangles();
    // Every line's hit rectangles, handles and lanes let go of (the zones
    // made again), and the room the chunks kept for their rectangles: the
    // next drawing or search makes them for the layout then.
    void LeaveRectanglesToFirstUse();
    // What the staves' rectangles (CalculateStaffs, CreateRectangles) were
    // last made or left to their first use for (nothing stale kept): a
    // drawing context's zoom and the page's place in it,
    // under the score's layout generation of then, by which context (only
    // compared, never followed).  Another context with the same zoom and
    // place finds them made; none is made for a new page, nor after
    // DropRectangles (an edit took some of them away, or the pieces of a
    // symbol on the page were made again).
    bool HasRectanglesFor(double zoom, const CRect& place) const;
    unsigned int GetRectanglesGeneration() const { return m_nRectanglesGeneration; }
    const void* GetRectanglesMaker() const { return m_pRectanglesMaker; }
    void SetRectanglesFor(double zoom, const CRect& place, unsigned int generation, const void* maker);
    void DropRectangles() { m_bRectanglesMade = false; }
    // Every line frees the hit rectangles of the chunk.
    void RemoveAllRectsForChunk(CChunk* chunk);
    // Every line of the page, in order, stores the positions that follow it
    // (CENFSystem::StorePositionsFromNext).
    void StorePositionsFromNext(CScoreOperator* op);
    // Draws the page: with an editing context its frame and margins, its
    // number, title and composer line, then its lines.
    void Draw(CScoreDC* dc, CScoreContext* context, CRect* clip);
    // The page in image mode: its frame, then the scanned image or the text
    // shown in its place.
    void DrawImage(CScoreDC* dc, CBitmap* image, CRect* clip, CString& text);

    // Every line whose first system's index is `fromIndex` or more removes
    // its laid-out staff of the score staff, when it shows it (each removal
    // one undoable action through the operator).
    void RemoveAllENFStaffsForStaff(CScoreOperator* op, const CStaff* staff, int fromIndex);

    // The first line with a staff under the point; outputs unchanged when
    // none.  A staff whose note head or stem lies under the point comes
    // before one whose lines do: ledger notes and long stems reach into the
    // staff below or above, and a press on them means their own staff
    // (of several such staves, the one whose lines lie nearest the point).
    bool FindStaffForPoint(const CPointEx& point, CScoreDC* dc, CENFStaff*& staff, CENFSystem*& line) const;
    // The line and staff of which a note head or stem lies under the point
    // (of several, the staff whose lines lie nearest); outputs unchanged
    // when none.
    bool FindStaffWithNoteAt(const CPointEx& point, CScoreDC* dc, CENFStaff*& staff, CENFSystem*& line) const;
    // Whether a staff of the page may have a note head or stem under the
    // point, as FindStaffWithNoteAt finds them (CENFStaff::
    // MayHaveNoteOrStemAt): a few comparisons a staff, nothing searched
    // and no rectangle made.
    bool MayHaveNoteAt(const CPointEx& point, CScoreDC* dc) const;
    // The pages searched by FindStaffWithNoteAt on this thread (tests count
    // the work of a pointer's move).
    static long GetNoteSearches() { return s_nNoteSearches; }
    // The staff nearest to the point over the lines (the upper one on
    // ties); true, with the outputs unchanged on a page without lines.
    bool FindClosestStaffForPoint(const CPointEx& point, CScoreDC* dc, CENFStaff*& staff, CENFSystem*& line) const;

    // The alignment the page number takes by the alignment setting: -1
    // left, 0 centred, +1 right; inside and outside by the page position.
    int GetPageNumberAlignment(int setting) const;
    // The first line whose first and last systems' keys lie around the
    // value.
    CENFSystem* FindLineAround(int value, int (CSystem::*key)() const) const;
    // The score's title; with two or more parts, " - " and the part's name
    // unless it has none.
    CString GetTitleText() const;
    // The number the page shows, as the score's page-number settings give
    // it; 0 when the page shows none.
    int GetShownPageNumber() const;

    // Selection passes (ENFStaffSelection.cpp): every line in order.
    void FindActiveMeasures(CSelection* selection, CScoreDC* dc);
    void FindActiveRects(CSelection* selection, CScoreDC* dc, unsigned command, unsigned kinds, unsigned flags);

private:
    static thread_local long s_nNoteSearches;
    CPageInfo m_pageTemplate;
    std::vector<std::unique_ptr<CENFSystem>> m_lines;
    int m_nUsedHeight = 0;
    int m_nPageIndex = 0;
    CPart* m_pPart = nullptr;
    int m_nTitleHeight = 0;
    int m_nComposerHeight = 0;
    int m_nPageNumber = -1;
    unsigned long m_nSerial = 0;
    bool m_bRectanglesMade = false;
    double m_fRectanglesZoom = 0.0;
    CRect m_rectanglesPlace;
    unsigned int m_nRectanglesGeneration = 0;
    const void* m_pRectanglesMaker = nullptr;
};

} // namespace qn
