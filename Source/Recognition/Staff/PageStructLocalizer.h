// A second, self-contained way of finding the staves of a page: the page is
// cut into sixteen overlapping vertical strips, short horizontal black pieces
// are found in each strip, the pieces are joined into staff lines, the lines
// are grouped into staffs, staffs are divided, completed, merged, checked and
// put in reading order, and each staff is written as a stave description.
//
// Rectangles are page pixels with every edge inside the rectangle (a piece
// of one row has top == bottom); a rectangle with right < left or
// bottom < top is empty.  Every pixel question goes through the run-length
// projections of the page.
//
// The recognition run finds its staves with the line handles; this analysis
// is reached through CRecogRoutines::GetPageStruct_NonStandard only.
#pragma once

#include "Mac/MacMFC/Core/Geometry.h"
#include "Recognition/Raster/PageDescr.h"

#include <cstdint>
#include <vector>

namespace qn {

class CRLE;
struct TiffStruct;

class CPageStructLocalizer
{
public:
    struct StaffData;

    // One staff line.
    struct LinesData
    {
        std::vector<CRect> rects;   // its pieces, left to right
        CRect fullRect{0, 0, -1, -1}; // union of the pieces; empty: recompute before use
        int avgY = 0;               // sum of (top + bottom) over the pieces / (2 x pieces)
        StaffData* staff = nullptr; // the staff it belongs to

        void CalculateAvgY();
        void CalculateFullRect();
        // fullRect, recomputed first when empty.
        const CRect& FullRect();
        // Smallest top, mean centre, greatest bottom of the pieces.
        void GetMinNavMaxY(int& minY, int& avg, int& maxY) const;
        // No staff, or a staff of exactly one line.
        bool IsSingle() const;
    };

    // One staff: lines sorted by avgY after every change.
    struct StaffData
    {
        CRect rect{0, 0, -1, -1};     // union of the pieces of its lines
        std::vector<LinesData*> lines;
        int numAbove = 0;             // staffs lying completely above it
        int group = 0;                // its column of staffs
        int flags = 0;                // broken-system flags (kBroken...)

        StaffData() = default;
        StaffData(const StaffData&) = delete;
        StaffData& operator=(const StaffData&) = delete;
        // Clears the staff of its lines that point here.
        ~StaffData();

        void AddLine(LinesData* line);
        void RemoveLine(LinesData* line);
        // Takes every line of other, then sorts.
        void MergeWith(StaffData* other);
        // Clips every piece to r; empty pieces go, lines left without pieces
        // leave the staff.
        void SetRect(const CRect& r);
        void SortLines();
        // Smallest and largest gap between consecutive lines (0, 0 for fewer
        // than two lines).
        void GetMinMaxDistances(int& minGap, int& maxGap) const;
        // avgY of the two lines around the first largest gap.
        void GetMaxDistancePos(int& upper, int& lower) const;
        // The mean gap, rounded; 0 for fewer than two lines.
        int GetAvgDistances() const;
        // Sum of width x height over all pieces / sum of their widths; 0
        // when the staff has no piece.
        int GetLineThickness() const;
        int LineCount() const { return static_cast<int>(lines.size()); }
    };

    CPageStructLocalizer(CRLE* crle, TiffStruct* tiff);
    ~CPageStructLocalizer();
    CPageStructLocalizer(const CPageStructLocalizer&) = delete;
    CPageStructLocalizer& operator=(const CPageStructLocalizer&) = delete;

    // The whole analysis; false when the page has no music area or no staff
    // of more than four lines.
    bool Localize();
    // Writes the staffs (at most kMaxStaves, in reading order) into page.
    void FillPageDescription(PageDescr* page);

    // --- Pieces and lines -------------------------------------------------
    bool FindScoreRect();
    void SearchLinesInVerticalParts();
    void SearchLinesInVerticalPart(int part, const CRect& strip);
    void SearchLinesInRect(int part, const CRect& segment);
    // Whether a band can be a piece of a horizontal line: few columns around
    // it hold more than three times its height of black.
    bool CanBePartOfHorizontalLine(const CRect& band);
    void MergeParts();
    void JoinRects();
    void CalculateAvgRectHeight();
    void DivideToHightRectangles();
    void MergePartLines();
    void ImproveStafflineRects(LinesData* line);
    static void RemoveOverlayedRects(std::vector<CRect>& rects);
    void MergeLines(LinesData* target, LinesData* source);

    // --- Staffs -------------------------------------------------------------
    void CalculateAvgY();
    void GroupLinesBasedOnBegEndsPositions();
    void DivideStaffLineGroups();
    // Whether the staff holds two staves; divides it when so.
    bool DivideStaff(StaffData* staff);
    // Grouping, mean centres and division in one.
    void GroupLinesIntoStaffs();
    void FindMissedLines();
    bool FindMissedLinesBetweenStaffLines(StaffData* staff);
    bool FindMissedLinesOverUnder(StaffData* staff);
    // A single line (or two joined) at y = c between left a and right b;
    // null when none.
    LinesData* ConstructLineOnPos(int a, int b, int c, int tol, int e, int f, int g);

    // --- Staff correction, order, page description -------------------------
    bool RemoveIncorrectStaffs();
    int VerifySingleLineStaff(StaffData* staff);
    void RemoveIncorrectStaffsFinal();
    void MergeSplittedStaffs();
    void SortStaffs();
    void CalculateNumStaffsUnder();
    void CalculateStaffsGroups();
    void SetupBrokenSystemInfo();
    void CalculateAvgStaffLineDistance();
    void ImproveStaffBeginEnd(StaffData* staff);
    void ImproveStaffsBeginsEnds();
    void FillStaveDescr(StaffData* staff, StaveDescr* stave, int lineSpacing);
    void FillStaffCuts(int line, StaveDescr* stave, LinesData* data);

    // Deletes a staff in the middle of a pass (its entry becomes null).
    void DeleteStaff(StaffData* staff);
    // Deletes a line in the middle of a pass (its entry becomes null).
    void DeleteLine(LinesData* line);
    // Drops the null entries of staffs and lines.
    void RemoveNullStaffs();
    void RemoveNullLines();

    // Orderings.
    static bool SortRectsByLeft(const CRect& a, const CRect& b) { return a.left < b.left; }
    static bool SortLinesByAvgY(const LinesData* a, const LinesData* b) { return a->avgY < b->avgY; }
    static bool StaffsSorter1(const StaffData* a, const StaffData* b);
    static bool StaffsSorter2(const StaffData* a, const StaffData* b);

    CRLE* crle;
    TiffStruct* tiff;
    CRect scoreRect{0, 0, -1, -1};
    int numParts = 0;
    std::vector<CRect> partRects;
    std::vector<LinesData*> lines;   // owned
    std::vector<StaffData*> staffs;  // owned
    double avgRectHeight = -1.0;
    int avgStaffLineDistance = -1;

private:
    // A scratch projection buffer: grows when a larger one is needed, never
    // shrinks.
    struct Scratch
    {
        std::vector<short> values;
        short* Get(int count);
    };
    // Black pixels of every row (column) of r, clipped to the page, into s;
    // the number of values, 0 when nothing of r lies on the page.  r is
    // clipped in place.
    int Projection(CRect& r, Scratch& s, bool rows);
    int RowProjection(CRect& r, Scratch& s) { return Projection(r, s, true); }
    int ColumnProjection(CRect& r, Scratch& s) { return Projection(r, s, false); }
    int W() const;
    int H() const;

    Scratch m_scoreProj;
    Scratch m_lineTestProj;
    Scratch m_stripRowProj;
    Scratch m_stripColProj;
    Scratch m_bandRowProj;
    Scratch m_rectRowProj;
    Scratch m_rectColProj;
    Scratch m_singleLineProj;
    Scratch m_staffEndProj;
};

} // namespace qn
