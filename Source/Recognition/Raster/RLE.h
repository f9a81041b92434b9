// The run-length image of a bitonal page, from which every recognition stage
// reads the page: one table with a record per pixel row (horizontal black
// runs) and one with a record per pixel column (vertical runs).  Both tables
// are arrays of 16-bit values: an index of 32-bit offsets, one per 16 lines,
// then one record per line: [0] its length in values, [1] the previous
// record's length, [2] its black pixels, [3..7] 0, then the (start, end)
// pairs of its black runs, end exclusive, always closing with a pair (a line
// that ends white closes with the empty pair (L, L)).
//
// Coordinates are page pixels, x to the right, y downwards.  A QNRECT is
// read with exclusive right and bottom edges unless a function says
// otherwise.  Queries outside the page answer neutrally and never read
// outside the tables.
#pragma once

#include "Mac/MacMFC/Core/Geometry.h"
#include "Mac/MacMFC/Core/VireoUtil.h"
#include "Mac/MacMFC/WinApi/WinApiBasics.h"
#include "Recognition/Raster/PageDescr.h"
#include "vireo/Geometry.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <vector>

namespace qn {

// The header of a bitonal page: its pixels are rows of bytesPerRow bytes
// stored bottom-up (the buffer's last row is the page's top row), the most
// significant bit leftmost.
//
// The run-length page image (Recognition/Raster/RLE.h: qn::TiffStruct, qn::CRLE with its row and
// column run tables of 16-bit values, their conversion from a page bitmap, projections, sections,
// adjacent runs, line following, histograms, fits and rectangle growing in
// Recognition/Raster/RLEQueries.cpp; a page whose padded width or height passes 32767 is refused
// before conversion; the columns unpacked once into bit strings for the searches that count the same
// columns often, Recognition/Raster/ColumnBits.h, or into running counts by strips of 32 columns for
// the first-beam pass and the page-wide notehead search, Recognition/Raster/ColumnCounts.h, which the
// recognition page holds while those passes run; a CRLE reads the page's own tables through an index
// of every line's record, made on the first look-up after a table was built)
struct TiffStruct
{
    uint16_t width;
    uint16_t height;
    uint16_t bytesPerRow;   // ((width + 31) / 32) x 4
    uint64_t imageSize;     // bytesPerRow x height
    int16_t zeroIsBlack;    // nonzero: a 0 bit is black
};

// Record layout of a run table.
constexpr int kRunRecordHeader = 8;
constexpr int kRunLength = 0;
constexpr int kRunPrevLength = 1;
constexpr int kRunBlack = 2;

// The length of a line record in 16-bit values: the next record starts that
// far on.
inline int RunRecordLength(const short* record)
{
    return static_cast<uint16_t>(record[kRunLength]);
}
// The number of (start, end) pairs of a line record.
inline int RunPairs(const short* record)
{
    return (RunRecordLength(record) - kRunRecordHeader) / 2;
}
// The index of the first pair of a record whose end lies beyond pos (a
// binary search); RunPairs(record) when there is none.
inline int FirstPairEndingAfter(const short* record, int pos)
{
    const short* runs = record + kRunRecordHeader;
    int lo = 0;
    int hi = RunPairs(record);
    while (lo < hi) {
        const int mid = (lo + hi) / 2;
        if (runs[2 * mid + 1] > pos)
            hi = mid;
        else
            lo = mid + 1;
    }
    return lo;
}

// The largest page side whose runs fit the 16-bit values of the tables
// (the padded row width for rows).
constexpr int kMaxRunLine = 32767;

// True when the page's padded width and its height fit the tables.
bool RunTablesFit(const TiffStruct& page);
// Fills a header for a page of the given size.
TiffStruct MakeTiffStruct(int width, int height, bool zeroIsBlack);
// Whitens the bits of each row beyond the page width (the run tables read
// whole padded rows); rows as the header describes them, a 0 bit black.
void WhitenRowPadding(unsigned char* rows, const TiffStruct& page);

class CRLE
{
public:
    CRLE(TiffStruct* tiff, short& sixthInch, short& lineUnit);

    // Builds the horizontal (vertical) run table of the page into the block
    // held by handle, growing it as needed (handle, table and capacity in
    // bytes are written back).  The length of the table in 16-bit values, 0
    // on failure (a page too large for the tables, or memory).  Where idle
    // helpers stand by (SpreadItems), they work the lines out band by band
    // and the calling thread writes the bands into the block in order: the
    // table and the block's growth are those of one walk over the lines.
    static int ConvertTIFFtoRLEHor(const TiffStruct* tiff, const char* pixels, HLOCAL* handle, short** table,
                                   int* capacity);
    static int ConvertTIFFtoRLEVer(const TiffStruct* tiff, const char* pixels, HLOCAL* handle, short** table,
                                   int* capacity);
    // Rebuilds both tables from the (changed) bitmap; true when both succeed.
    bool RegenerateRLE(const TiffStruct* tiff, const char* pixels);

    short GetWidth() const { return static_cast<short>(tiff->width); }
    short GetHeight() const { return static_cast<short>(tiff->height); }
    int PageWidth() const { return tiff->width; }
    int PageHeight() const { return tiff->height; }

    // The record of row y (column x) in the given table; null off the page.
    // The page's own tables (rowRuns, colRuns) are read through an index of
    // every line's record, made on the first look-up after a table was
    // built; other tables are walked from their index of 16 lines.  A CRLE
    // is read by one thread at a time.
    short* GetRowPointer(short y, short* table) const
    {
        if (table == nullptr || y < 0 || y >= PageHeight())
            return nullptr;
        if (const short* record = FromLineIndex(m_rowIndex, table, y))
            return const_cast<short*>(record);
        return const_cast<short*>(table == rowRuns ? IndexedRecord(m_rowIndex, table, rowRunsHandle, y, PageHeight())
                                                   : WalkedRecord(table, y));
    }
    const short* GetColPointer(short x, const short* table) const
    {
        if (table == nullptr || x < 0 || x >= PageWidth())
            return nullptr;
        if (const short* record = FromLineIndex(m_colIndex, table, x))
            return record;
        return table == colRuns ? IndexedRecord(m_colIndex, table, colRunsHandle, x, PageWidth())
                                : WalkedRecord(table, x);
    }
    short* GetColPointer(short x, short* table) const
    {
        return const_cast<short*>(GetColPointer(x, static_cast<const short*>(table)));
    }
    // Black pixels p of the line record with from <= p < to.
    int GetRowColProjection(short from, short to, const short* record) const;

    // Per row (column) of the rectangle, its black pixels; min, max and the
    // rounded mean of them; result max - min.  An empty rectangle or one not
    // on the page gives 0 with min = max = avg = 0 and values untouched.
    int GetHorizontalProjection(const QNRECT* r, short* min, short* max, short* avg, short* values,
                                short* rowTable) const;
    int GetVerticalProjection(const QNRECT* r, short* min, short* max, short* avg, short* values,
                              const short* colTable, int* sum) const;
    // The same over this object's tables; the row form returns max - min, the
    // column form the total.
    int GetHorizontalProjection(const vireo::Rect& r, short* values) const;
    int GetVerticalProjection(const vireo::Rect& r, short* values) const;
    // Column projection of the band between two lines with the same x extent
    // (upper to lower line, both rows included); area the band's pixels.
    bool GetVerticalProjection(const vireo::Line& upper, const vireo::Line& lower, short* values, int* area) const;
    bool GetVerticalProjection(const vireo::Line& upper, const vireo::Line& lower, int& black, int& area,
                               short* values) const;
    // Column projection of a band of height rows hanging below the line.
    bool GetVerticalProjection(const vireo::Line& line, int height, int& sum, short* values) const;
    // Black pixels of the rectangle; values get its row projection when it is
    // at least as wide as high, else its column projection.
    int GetProjectionBlackSum(const vireo::Rect& r, short* values) const;
    // Black pixels of a slanted band, one count per column; -1 beyond 10000
    // columns.
    int GetProjectionBlackSum(const vireo::HorParlgrm& band, short* values) const;

    void VerifyRectOnPage(CRect& r) const;
    void VerifyRectOnPage(QNRECT& r) const;

    // --- Sections, line following, histograms, fits, rectangle growing ----

    // The horizontal (vertical) run through a pixel: first pixel and one past
    // the last; result 1 for white (also off the page), 0 for black.
    short GetXSectionForPoint(short* x, short* end, short y) const;
    short GetYSectionForPoint(short x, short* y, short* end) const;
    short GetXYSectionForPoint(short* pos, short* end, const short* record, short* unused, int limit) const;
    bool GetYSectionForRect(const vireo::Rect& r, int y, short* starts, short* ends) const;
    int GetAdjacentXSections(const vireo::HorLine* lines, int count, int y, vireo::HorLine* out, int* n,
                             int colour) const;
    void GetAdjacentYSections(const std::vector<vireo::VerLine>& in, int x, std::vector<vireo::VerLine>& out,
                              const vireo::Rect& limit, int colour, int diagonal) const;

    short FindHorizontalLine(QNRECT* r, short maxGap, tagQNPOINT* start, tagQNPOINT* end, short* unused) const;
    short FindVerticalLine(QNRECT* r, short maxGap, tagQNPOINT* top, tagQNPOINT* bottom, short* unused) const;

    short GetRightMin(short a, QNRECT* r, short* values) const;
    short GetRightMax(short a, QNRECT* r, short* values) const;
    short GetLeftMin(short a, QNRECT* r, short* values) const;
    short GetLeftMax(short a, QNRECT* r, short* values) const;

    short GetVSimpleHist(QNRECT* r, short x0, short x1, short* values, short* hist) const;
    short GetVHistogram(QNRECT* r, short* values, short* hist) const;
    short GetLineThickness(short* hist) const;
    short GetLineAppr(short* values, short count, float* slope, float* offset, float* error) const;
    short GetSquareAppr(short* values, short count, float* a, float* b, float* c, float* error) const;

    short ImproveRectHorizontal(QNRECT* r) const;
    short ImproveRectVerticalDown(QNRECT* r, short minRun) const;
    short ImproveRectVertical(QNRECT* r, short minRun) const;
    bool ImproveRectToMaxSize(QNRECT* r, short maxSize) const;

    TiffStruct* tiff;
    short& sixthInch;
    short& lineUnit;
    HLOCAL rowRunsHandle = nullptr;
    short* rowRuns = nullptr;
    HLOCAL colRunsHandle = nullptr;
    short* colRuns = nullptr;

private:
    // Every line's record offset in one table, valid while no table was
    // built since (any conversion moves the build count on).
    struct LineIndex
    {
        const short* table = nullptr;
        unsigned builds = 0;
        std::vector<int32_t> offsets;
    };
    // Tables built so far, by any page: a line index made before the last
    // build may describe a table since rewritten in the same block.
    static std::atomic<unsigned> s_tableBuilds;

    // The record of a line through a current line index of the table; null
    // when the index is stale or of another table, or leaves the line out.
    static const short* FromLineIndex(const LineIndex& index, const short* table, int line)
    {
        if (index.table != table || index.builds != s_tableBuilds.load(std::memory_order_relaxed) ||
            static_cast<size_t>(line) >= index.offsets.size())
            return nullptr;
        const int32_t offset = index.offsets[static_cast<size_t>(line)];
        return offset >= 0 ? table + offset : nullptr;
    }
    // The record of a line of the page's own row or column table (held in
    // block) through its line index, made anew when stale; lines lines.
    const short* IndexedRecord(LineIndex& index, const short* table, HLOCAL block, int line, int lines) const;
    // A line's record found from the table's index of 16 lines.
    static const short* WalkedRecord(const short* table, int line);

    mutable LineIndex m_rowIndex;
    mutable LineIndex m_colIndex;

    // The run through pos in a record: result 1 white, 0 black; past the
    // line's end white, of length 0 at the end.
    static short SectionInRecord(const short* record, int pos, short* start, short* end);
    // The runs of a record as (start, end) pairs clipped to limit.
    bool ColumnWhiteAcross(int x, int top, int bottom) const;
    bool RowWhiteAcross(int y, int left, int right) const;
};

// The hot readers, inline: every recognizer asks them for single lines and
// pixels, many times a page.

inline int CRLE::GetRowColProjection(short from, short to, const short* record) const
{
    if (record == nullptr || to <= from)
        return 0;
    const int pairs = RunPairs(record);
    if (pairs <= 0)
        return 0;
    const short* runs = record + kRunRecordHeader;
    if (runs[0] > to || runs[2 * pairs - 1] <= from)
        return 0;
    const int lo = FirstPairEndingAfter(record, from);
    int black = 0;
    for (int p = lo; p < pairs && runs[2 * p] < to; ++p) {
        const int start = std::max<int>(runs[2 * p], from);
        const int end = std::min<int>(runs[2 * p + 1], to);
        if (end > start)
            black += end - start;
    }
    return black;
}

inline short CRLE::SectionInRecord(const short* record, int pos, short* start, short* end)
{
    const int pairs = RunPairs(record);
    const short* runs = record + kRunRecordHeader;
    const int lo = FirstPairEndingAfter(record, pos);
    if (lo >= pairs) {
        // Every record's last pair ends at the line's end (a line ending
        // white has the empty pair there): pos lies past the line, where
        // there is no pixel, white as off the page.
        const short last = pairs > 0 ? runs[2 * pairs - 1] : 0;
        *start = *end = last;
        return 1;
    }
    if (pos < runs[2 * lo]) {
        *start = lo > 0 ? runs[2 * lo - 1] : 0;
        *end = runs[2 * lo];
        return 1;
    }
    *start = runs[2 * lo];
    *end = runs[2 * lo + 1];
    return 0;
}

inline short CRLE::GetXSectionForPoint(short* x, short* end, short y) const
{
    if (y < 0 || y >= PageHeight() || *x < 0 || rowRuns == nullptr) {
        *x = *end = 0;
        return 1;
    }
    if (*x >= PageWidth()) {
        *x = *end = GetWidth();
        return 1;
    }
    const short colour = SectionInRecord(GetRowPointer(y, rowRuns), *x, x, end);
    *x = std::min<short>(*x, GetWidth());
    *end = std::min<short>(*end, GetWidth());
    return colour;
}

inline short CRLE::GetYSectionForPoint(short x, short* y, short* end) const
{
    if (x < 0 || x >= PageWidth() || *y < 0 || colRuns == nullptr) {
        *y = *end = 0;
        return 1;
    }
    if (*y >= PageHeight()) {
        *y = *end = GetHeight();
        return 1;
    }
    const short colour = SectionInRecord(GetColPointer(x, colRuns), *y, y, end);
    *y = std::min<short>(*y, GetHeight());
    *end = std::min<short>(*end, GetHeight());
    return colour;
}

} // namespace qn
