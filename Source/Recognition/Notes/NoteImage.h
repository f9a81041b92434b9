// Small readers of the page's run-length image shared by the note, beam,
// stem and flag recognizers: the run through a pixel and the black pixels
// of a column or row between two limits.  Every query outside the page
// answers white (or 0) and never reads outside the tables.
#pragma once

#include "Recognition/Raster/RLE.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

namespace qn::noteimage {

// The vertical run through (x, y): [a, b), b exclusive; true for white.
inline bool VSection(const CRLE& rle, int x, int y, int& a, int& b)
{
    if (x < 0 || x >= rle.PageWidth() || y < 0 || y >= rle.PageHeight()) {
        a = b = std::clamp(y, 0, rle.PageHeight());
        return true;
    }
    short s = static_cast<short>(y), e = 0;
    const bool white = rle.GetYSectionForPoint(static_cast<short>(x), &s, &e) != 0;
    a = s;
    b = e;
    return white;
}

// The horizontal run through (x, y): [a, b), b exclusive; true for white.
inline bool HSection(const CRLE& rle, int x, int y, int& a, int& b)
{
    if (x < 0 || x >= rle.PageWidth() || y < 0 || y >= rle.PageHeight()) {
        a = b = std::clamp(x, 0, rle.PageWidth());
        return true;
    }
    short s = static_cast<short>(x), e = 0;
    const bool white = rle.GetXSectionForPoint(&s, &e, static_cast<short>(y)) != 0;
    a = s;
    b = e;
    return white;
}

inline bool IsBlack(const CRLE& rle, int x, int y)
{
    int a, b;
    return !VSection(rle, x, y, a, b);
}

// Black pixels of column x with top <= y < bottom (clipped to the page).
inline int ColumnBlack(const CRLE& rle, int x, int top, int bottom)
{
    top = std::max(top, 0);
    bottom = std::min(bottom, rle.PageHeight());
    if (x < 0 || x >= rle.PageWidth() || bottom <= top || rle.colRuns == nullptr)
        return 0;
    return rle.GetRowColProjection(static_cast<short>(top), static_cast<short>(bottom),
                                   rle.GetColPointer(static_cast<short>(x), rle.colRuns));
}

// Black pixels of row y with left <= x < right (clipped to the page).
inline int RowBlack(const CRLE& rle, int y, int left, int right)
{
    left = std::max(left, 0);
    right = std::min(right, rle.PageWidth());
    if (y < 0 || y >= rle.PageHeight() || right <= left || rle.rowRuns == nullptr)
        return 0;
    return rle.GetRowColProjection(static_cast<short>(left), static_cast<short>(right),
                                   rle.GetRowPointer(static_cast<short>(y), rle.rowRuns));
}

// Black pixels of the rectangle [left, right) x [top, bottom).
inline long long RectBlack(const CRLE& rle, int left, int top, int right, int bottom)
{
    long long sum = 0;
    for (int x = std::max(left, 0); x < std::min(right, rle.PageWidth()); ++x)
        sum += ColumnBlack(rle, x, top, bottom);
    return sum;
}

// The column of the box with the most ink (a stick's, in a box fitted
// about one), or -1 for a box without ink.
inline int DarkestColumn(const CRLE& rle, int left, int top, int right, int bottom)
{
    int column = -1, darkest = 0;
    for (int x = left; x < right; ++x) {
        const int v = ColumnBlack(rle, x, top, bottom);
        if (v > darkest) {
            darkest = v;
            column = x;
        }
    }
    return column;
}

// The longest straight run of rows top <= y < bottom down column x: rows
// where the black run through the column keeps both its ends within a pixel
// of the run's first row and is no wider than `maxWidth`.  Rows a stave or
// ledger line crosses (a run over `lineWidth`) neither count nor break it;
// a white row or a wider one ends it.
inline int LongestStraightRun(const CRLE& rle, int x, int top, int bottom, int maxWidth, int lineWidth)
{
    int best = 0, run = 0, left = 0, right = 0;
    for (int y = top; y < bottom; ++y) {
        int a = 0, b = 0;
        if (HSection(rle, x, y, a, b)) {
            run = 0;
            continue;
        }
        if (b - a > lineWidth)
            continue;
        if (b - a > maxWidth) {
            run = 0;
            continue;
        }
        if (run > 0 && std::abs(a - left) <= 1 && std::abs(b - right) <= 1) {
            ++run;
        } else {
            run = 1;
            left = a;
            right = b;
        }
        best = std::max(best, run);
    }
    return best;
}

} // namespace qn::noteimage
