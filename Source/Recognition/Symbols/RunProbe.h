// Runs of the run-length image through one pixel, as the symbol recognizers
// read them: the black or white run of a row (or a column) that holds the
// point, start included and end excluded.  Points off the page lie in a
// white run.
#pragma once

#include "Recognition/Raster/RLE.h"

#include <algorithm>
#include <vector>

namespace qn {

struct PixelRun
{
    int start = 0;
    int end = 0;
    bool black = false;

    int Length() const { return end - start; }
    // Starts at or before a and ends at or after b (b exclusive).
    bool Covers(int a, int b) const { return start <= a && end >= b; }
};

// The run of row y through column x.
inline PixelRun RowRunAt(const CRLE& rle, int x, int y)
{
    if (y < 0 || y >= rle.PageHeight() || x < 0 || x >= rle.PageWidth())
        return PixelRun{x, x + 1, false};
    short s = static_cast<short>(x);
    short e = 0;
    const bool white = rle.GetXSectionForPoint(&s, &e, static_cast<short>(y)) != 0;
    return PixelRun{s, e, !white};
}

// The run of column x through row y.
inline PixelRun ColRunAt(const CRLE& rle, int x, int y)
{
    if (y < 0 || y >= rle.PageHeight() || x < 0 || x >= rle.PageWidth())
        return PixelRun{y, y + 1, false};
    short s = static_cast<short>(y);
    short e = 0;
    const bool white = rle.GetYSectionForPoint(static_cast<short>(x), &s, &e) != 0;
    return PixelRun{s, e, !white};
}

inline bool IsBlackPixel(const CRLE& rle, int x, int y)
{
    return RowRunAt(rle, x, y).black;
}

// Black pixels of row y with a <= x < b (0 off the page).
inline int RowBlackCount(const CRLE& rle, int y, int a, int b)
{
    a = std::max(a, 0);
    b = std::min(b, rle.PageWidth());
    if (y < 0 || y >= rle.PageHeight() || a >= b || rle.rowRuns == nullptr)
        return 0;
    return rle.GetRowColProjection(static_cast<short>(a), static_cast<short>(b),
                                   rle.GetRowPointer(static_cast<short>(y), rle.rowRuns));
}

// Black pixels of column x with a <= y < b (0 off the page).
inline int ColBlackCount(const CRLE& rle, int x, int a, int b)
{
    a = std::max(a, 0);
    b = std::min(b, rle.PageHeight());
    if (x < 0 || x >= rle.PageWidth() || a >= b || rle.colRuns == nullptr)
        return 0;
    return rle.GetRowColProjection(static_cast<short>(a), static_cast<short>(b),
                                   rle.GetColPointer(static_cast<short>(x), rle.colRuns));
}

// The row projection of a rectangle (right and bottom exclusive): one count
// per row from the top; empty for an empty rectangle.
inline std::vector<int> RowProjection(const CRLE& rle, const CRect& r)
{
    std::vector<int> out;
    if (r.right <= r.left || r.bottom <= r.top)
        return out;
    out.reserve(static_cast<size_t>(r.bottom - r.top));
    for (int y = r.top; y < r.bottom; ++y)
        out.push_back(RowBlackCount(rle, y, r.left, r.right));
    return out;
}

// The column projection: one count per column from the left.
inline std::vector<int> ColumnProjection(const CRLE& rle, const CRect& r)
{
    std::vector<int> out;
    if (r.right <= r.left || r.bottom <= r.top)
        return out;
    out.reserve(static_cast<size_t>(r.right - r.left));
    for (int x = r.left; x < r.right; ++x)
        out.push_back(ColBlackCount(rle, x, r.top, r.bottom));
    return out;
}

} // namespace qn
