// Column and row profiles of page rectangles with their extremes and
// rounded mean, and the stroke searches on them, shared by the accidental
// tests and the accidental search beside notes.
#pragma once

#include "Recognition/Notes/NoteImage.h"

#include <algorithm>
#include <vector>

namespace qn::projections {

// A profile with its extremes and its rounded mean.
struct Profile
{
    std::vector<short> v;
    int min = 0, max = 0, mean = 0;
    int n() const { return static_cast<int>(v.size()); }
    int at(int i) const { return i >= 0 && i < n() ? v[static_cast<size_t>(i)] : 0; }
    bool Contrasted() const { return min < mean - 1 && mean + 1 < max; }
};

inline void Finish(Profile& p)
{
    if (p.v.empty())
        return;
    long long sum = 0;
    p.min = p.max = p.v[0];
    for (short x : p.v) {
        sum += x;
        p.min = std::min<int>(p.min, x);
        p.max = std::max<int>(p.max, x);
    }
    p.mean = static_cast<int>((sum + p.n() / 2) / p.n());
}

inline bool OnPage(const CRLE& rle, int l, int t, int r, int b)
{
    return l >= 0 && t >= 0 && r <= rle.PageWidth() && b <= rle.PageHeight();
}

// Black pixels per column l..r-1 over rows t..b-1; zeros when the rectangle
// leaves the page.
inline Profile Columns(const CRLE& rle, int l, int t, int r, int b)
{
    Profile p;
    if (r <= l)
        return p;
    p.v.assign(static_cast<size_t>(r - l), 0);
    if (OnPage(rle, l, t, r, b) && b > t)
        for (int x = l; x < r; ++x)
            p.v[static_cast<size_t>(x - l)] = static_cast<short>(noteimage::ColumnBlack(rle, x, t, b));
    Finish(p);
    return p;
}

inline Profile Rows(const CRLE& rle, int l, int t, int r, int b)
{
    Profile p;
    if (b <= t)
        return p;
    p.v.assign(static_cast<size_t>(b - t), 0);
    if (OnPage(rle, l, t, r, b) && r > l)
        for (int y = t; y < b; ++y)
            p.v[static_cast<size_t>(y - t)] = static_cast<short>(noteimage::RowBlack(rle, y, l, r));
    Finish(p);
    return p;
}

// The first column of the maximum among [from, to).
inline int FirstMax(const Profile& p, int from, int to)
{
    int best = from;
    for (int i = from; i < to; ++i)
        if (p.at(i) > p.at(best))
            best = i;
    return best;
}

// The column of the maximum among [from, to): `from` when it holds it,
// otherwise the rightmost column holding it.
inline int RightMax(const Profile& p, int from, int to)
{
    int top = p.at(from);
    for (int i = from; i < to; ++i)
        top = std::max(top, p.at(i));
    if (p.at(from) == top)
        return from;
    int best = from;
    for (int i = from; i < to; ++i)
        if (p.at(i) == top)
            best = i;
    return best;
}

// The run of columns around i (inside [from, to)) whose values pass the
// threshold (strictly when `strict`); first and last column.
inline void RunAround(const Profile& p, int i, int from, int to, int threshold, bool strict, int& first, int& last)
{
    auto passes = [&](int k) { return strict ? p.at(k) > threshold : p.at(k) >= threshold; };
    first = last = i;
    if (!passes(i)) {
        last = i - 1;
        return;
    }
    while (first - 1 >= from && passes(first - 1))
        --first;
    while (last + 1 < to && passes(last + 1))
        ++last;
}

// The first peak near `value` walking from `start` by `step` (+1 or -1)
// over `count` entries: the highest entry above value - tolerance until an
// entry falls below that while below it, or the first entry equal to
// value; -1 for none.
inline int PeakNear(const short* profile, int start, int step, int count, int value, int tolerance)
{
    if (profile == nullptr)
        return -1;
    const int floor = value - tolerance;
    int best = -1;
    for (int k = 0, i = start; k < count; ++k, i += step) {
        if (profile[i] == value)
            return i;
        if (profile[i] > floor) {
            if (best < 0 || profile[i] > profile[best])
                best = i;
        } else if (best >= 0 && profile[i] < profile[best]) {
            break;
        }
    }
    return best;
}

// The caller's buffer, or `local` made n values long when there is none.
inline short* BufferOr(short* given, std::vector<short>& local, int n)
{
    if (given != nullptr)
        return given;
    local.assign(static_cast<size_t>(std::max(n, 1)), 0);
    return local.data();
}

} // namespace qn::projections
