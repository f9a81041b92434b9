// Open noteheads judged on the page image alone: the white hole of a head
// between two lines (one object) or crossed by a line (an upper and a lower
// part), traced row by row and tested for size, a closed rim and its tilt;
// and two locators that first fit the head's edges from a column profile.
#include "Recognition/Notes/Projections.h"
#include "Recognition/Raster/PageDescr.h"
#include "Recognition/Run/RecogRoutines.h"

#include <algorithm>
#include <cstdlib>

namespace qn {

using namespace projections;

namespace {

struct HeadBox
{
    int left, top, right, bottom, W, H, qW, qH, W8;
};

HeadBox Measure(const QNRECT& r)
{
    HeadBox b{r.left, r.top, r.right, r.bottom, 0, 0, 0, 0, 0};
    b.W = r.right - r.left;
    b.H = r.bottom - r.top;
    b.qW = (b.W + 2) / 4;
    b.qH = (b.H + 2) / 4;
    b.W8 = (b.W + 4) / 8;
    return b;
}

// Rows of a hole that stick out of the head take the previous row's edge;
// false when a row sticks out on both sides or too many rows stick out.
bool ClipRows(short* runs, int n, const HeadBox& b)
{
    int counted = 0;
    for (int i = 1; i < n; ++i) {
        short& start = runs[2 * i];
        short& end = runs[2 * i + 1];
        const bool leftOut = start < b.left - b.W8, rightOut = end > b.right + b.W8;
        if (leftOut && rightOut)
            return false;
        if (leftOut)
            start = runs[2 * (i - 1)];
        if (rightOut)
            end = runs[2 * (i - 1) + 1];
        counted += (leftOut || rightOut) ? 1 : 0;
    }
    return counted <= (n + 2) / 4;
}

QNRECT Inclusive(int l, int t, int r, int b)
{
    return QNRECT{static_cast<short>(l), static_cast<short>(t), static_cast<short>(r - 1), static_cast<short>(b - 1)};
}

// The far edge of a head in a column profile of h rows: the right edge
// scanning leftwards (a drop p[j] > p[j + 1] > 0), or the left edge scanning
// rightwards (a rise); -1 for none.
int FarEdge(const Profile& p, int h, bool right)
{
    const int w = p.n();
    if (w < 2)
        return -1;
    auto step = [&](int j) { return right ? (p.at(j) > p.at(j + 1) && p.at(j + 1) > 0)
                                          : (p.at(j) > p.at(j - 1) && p.at(j - 1) > 0); };
    bool unaccepted = false;
    int firstAny = -1;
    const int from = right ? w - 2 : 1, to = right ? -1 : w, dir = right ? -1 : 1;
    for (int j = from; j != to; j += dir) {
        if (!step(j)) {
            unaccepted = false;
            continue;
        }
        if (2 * p.at(j) >= h + 1 || (unaccepted && 4 * p.at(j) > h + 2))
            return j;
        unaccepted = true;
        if (firstAny < 0 && (right ? j >= 1 : true))
            firstAny = j;
    }
    const int last = right ? 0 : w - 1;
    if (step(last) && last != (right ? w - 1 : 0))
        return last;
    return firstAny;
}

} // namespace

short CRecogRoutines::IsOpenNoteBetweenLines(const QNRECT* r, short S, short* buffer) const
{
    if (r == nullptr || buffer == nullptr || S <= 0)
        return 0;
    const HeadBox b = Measure(*r);
    if (b.W <= 0 || b.H <= 0)
        return 0;
    short first = 0, last = 0;
    if (GetObjectLines(Inclusive(b.left + b.qW, b.top + b.qH, b.right - b.qW, b.bottom - b.qH), 1, S,
                       static_cast<short>((b.W + 1) / 2), buffer, 4 * S + 6, &first, &last) == 0)
        return 0;
    const int n = last - first + 1;
    if (n < 3 || first < b.top - b.qH || last > b.bottom + b.qH || last < b.bottom - (b.H + 1) / 2 ||
        first > b.top + (b.H + 1) / 2 || n < (S + 2) / 4 || n >= S)
        return 0;
    if (!ClipRows(buffer, n, b))
        return 0;
    long long area = 0, startSum = 0, endSum = 0, upper = 0, lower = 0;
    for (int i = 0; i < n; ++i) {
        const int s = buffer[2 * i], e = buffer[2 * i + 1];
        area += e - s;
        if (i >= 1 && i <= n - 2) {
            startSum += s;
            endSum += e;
        }
        if (i < n / 2)
            upper += (s + e) / 2;
        if (i >= n - n / 2)
            lower += (s + e) / 2;
    }
    const int meanStart = static_cast<int>((startSum + (n - 1) / 2) / (n - 2));
    const int meanEnd = static_cast<int>((endSum + (n - 1) / 2) / (n - 2));
    if (area < static_cast<long long>((b.W + 8) / 16) * b.H)
        return 0;
    // A hole with straight sides is a gap between other strokes.
    if (n >= 9 && (meanStart < b.left + b.qW || meanEnd > b.right - b.qW)) {
        int sameStart = 0, sameEnd = 0;
        for (int i = 1; i <= n - 2; ++i) {
            sameStart += std::abs(buffer[2 * i] - meanStart) <= 1 ? 1 : 0;
            sameEnd += std::abs(buffer[2 * i + 1] - meanEnd) <= 1 ? 1 : 0;
        }
        const int limit = (n - 2) - (n + 2) / 8;
        if (sameStart >= limit || sameEnd >= limit)
            return 0;
    }
    if (n >= 7 && (buffer[3] - buffer[2] > meanEnd - meanStart + 1 ||
                   buffer[2 * (n - 1) + 1] - buffer[2 * (n - 1)] > meanEnd - meanStart + 1))
        return 0;
    // A closed rim above and below the hole.
    const int m = static_cast<int>((n / 2 + upper + lower) / (2 * (n / 2)));
    const int white = (first - b.top) - noteimage::ColumnBlack(crle, m, b.top, first) +
                      (b.bottom - 1 - last) - noteimage::ColumnBlack(crle, m, last + 1, b.bottom);
    if (white > (S + 2) / 4)
        return 0;
    // The tilt from the edges' moves.
    int leftMoves = 0, rightMoves = 0;
    for (int i = 1; i < n; ++i)
        for (int k = 0; k < 2; ++k) {
            const int d = buffer[2 * i + k] - buffer[2 * (i - 1) + k];
            leftMoves += d < 0 ? 1 : 0;
            rightMoves += d > 0 ? 1 : 0;
        }
    if (upper > lower)
        return (leftMoves >= (n + 1) / 2 && rightMoves <= (n + 1) / 2) ? static_cast<short>(b.W) : 0;
    return (rightMoves >= n / 2 && leftMoves <= (n + 1) / 2) ? static_cast<short>(b.W * 256) : 0;
}

short CRecogRoutines::IsOpenNoteOnTheLine(const QNRECT* r, short S, short* buffer) const
{
    if (r == nullptr || buffer == nullptr || S <= 0)
        return 0;
    const HeadBox b = Measure(*r);
    if (b.W <= 0 || b.H <= 0)
        return 0;
    const int middle = (b.top + b.bottom) / 2;
    short firstU = 0, lastU = 0, firstL = 0, lastL = 0;
    short* upperRuns = buffer;
    short* lowerRuns = buffer + 4 * S;
    if (GetObjectLines(Inclusive(b.left + b.qW, b.top + b.qH - 1, b.right - b.qW, middle - 1), 1,
                       static_cast<short>(2 * S), static_cast<short>((b.W + 1) / 2), upperRuns, 4 * S, &firstU,
                       &lastU) == 0)
        return 0;
    const int nU = lastU - firstU + 1;
    if (firstU < b.top - b.qH || lastU > b.bottom + b.qH || nU > (S + 1) / 2)
        return 0;
    if (!ClipRows(upperRuns, nU, b))
        return 0;
    long long area = 0, middles = 0;
    for (int i = 0; i < nU; ++i) {
        area += upperRuns[2 * i + 1] - upperRuns[2 * i];
        middles += (upperRuns[2 * i] + upperRuns[2 * i + 1]) / 2;
    }
    const long long MU = (middles + (nU + 1) / 2) / nU;
    if (GetObjectLines(Inclusive(b.left + b.qW, middle, b.right - b.qW, b.bottom - b.qH + 1), 1,
                       static_cast<short>(2 * S), static_cast<short>((b.W + 1) / 2), lowerRuns, 8 * S + 6, &firstL,
                       &lastL) == 0)
        return 0;
    const int nL = lastL - firstL + 1;
    if (lastL > b.bottom + b.qH || firstL < b.top - b.qH || firstL <= firstU || nL > (S + 1) / 2)
        return 0;
    if (!ClipRows(lowerRuns, nL, b))
        return 0;
    middles = 0;
    for (int i = 0; i < nL; ++i) {
        area += lowerRuns[2 * i + 1] - lowerRuns[2 * i];
        middles += (lowerRuns[2 * i] + lowerRuns[2 * i + 1]) / 2;
    }
    const long long ML = (middles + (nL + 1) / 2) / nL;
    if (area <= (b.H + 2) / 4)
        return 0;
    // The line between the two holes runs across the head.
    if (firstL - 2 >= lastU + 2) {
        const int x = (b.left + b.right) / 2;
        for (int y = lastU + 2; y <= firstL - 2; ++y) {
            int a = 0, e = 0;
            if (noteimage::HSection(crle, x, y, a, e) || a > b.left + b.W8 || e < b.right - b.W8)
                return 0;
        }
    }
    const bool leansRight = MU > ML;
    // The outline walk: the hole's edge and the head's outer outline move
    // the way the lean makes them.
    int good = 0, bad = 0;
    auto judge = [&](int d, int expected) {
        if (d == 0)
            return;
        ((d > 0) == (expected > 0) ? good : bad)++;
    };
    auto walk = [&](const short* runs, int first, int n, bool upperHole) {
        int prevHole = 0, prevLeft = 0, prevRight = 0;
        for (int i = 0; i < n; ++i) {
            const int y = first + i, s = runs[2 * i], e = runs[2 * i + 1];
            const bool useLeftEdge = leansRight == upperHole;
            const int hole = useLeftEdge ? s : e;
            int a = 0, end = 0, outerLeft = s, outerRight = e;
            if (!noteimage::HSection(crle, s - 1, y, a, end))
                outerLeft = a;
            if (!noteimage::HSection(crle, e, y, a, end))
                outerRight = end;
            if (i > 0) {
                judge(hole - prevHole, leansRight ? -1 : 1);
                judge(outerLeft - prevLeft, upperHole ? -1 : 1);
                judge(outerRight - prevRight, upperHole ? 1 : -1);
            }
            prevHole = hole;
            prevLeft = outerLeft;
            prevRight = outerRight;
        }
    };
    walk(upperRuns, firstU, nU, true);
    walk(lowerRuns, firstL, nL, false);
    const int T = (nU >= 2 ? nU : 0) + (nL >= 2 ? nL : 0);
    if (T > 0 && (bad > (T + 1) / 2 || good < (T + 2) / 4))
        return 0;
    return leansRight ? static_cast<short>(b.W) : static_cast<short>(b.W * 256);
}

short CRecogRoutines::LocalizeOpenNoteHead(const QNRECT* pos, short S, short b, short* buffer, const QNRECT* stem,
                                           short onLine) const
{
    if (pos == nullptr || stem == nullptr || buffer == nullptr || S <= 0 || b <= 0)
        return 0;
    const int u = std::max<int>(lineUnit, 1);
    const int top = pos->top - (S + 1) / 2;
    const int c = (stem->left + stem->right) / 2;
    const bool headLeft = c > (pos->left + pos->right) / 2;
    int left = headLeft ? c - b - u - (u + 1) / 2 : c;
    int right = headLeft ? c : c + b + u + (u + 1) / 2;
    int t = top, bt = top + S;
    left = std::max(left, 0);
    right = std::min(right, crle.PageWidth());
    t = std::max(t, 0);
    bt = std::min(bt, crle.PageHeight());
    if (right <= left || bt <= t)
        return 0;
    const Profile p = Columns(crle, left, t, right, bt);
    if (p.n() == 0 || p.mean < (S + 4) / 8)
        return 0;
    const int edge = FarEdge(p, bt - t, !headLeft);
    if (edge < 0)
        return 0;
    const int l = headLeft ? left + edge : c, r = headLeft ? c : left + edge;
    const int w = r - l;
    if (w < b / 2 || w > b + (b + 1) / 2)
        return 0;
    const QNRECT fitted{static_cast<short>(l), static_cast<short>(t), static_cast<short>(r), static_cast<short>(bt)};
    return onLine ? IsOpenNoteOnTheLine(&fitted, S, buffer) : IsOpenNoteBetweenLines(&fitted, S, buffer);
}

short CRecogRoutines::IsOpenNoteHead(const QNRECT* candidate, short a, short* buffer, short onLine) const
{
    if (candidate == nullptr || buffer == nullptr || a <= 0)
        return 0;
    const int W = candidate->right - candidate->left, H = candidate->bottom - candidate->top;
    if (W < a / 2 || W > 2 * a + (a + 1) / 2)
        return 0;
    StaveVCut cut{};
    cut.x = candidate->left;
    if (pageDescr == nullptr || staffCuts.GetStaveCut(&cut) < 0)
        return 0;
    const int lines = std::clamp<int>(cut.lineCount, 0, kMaxCutLines);
    if (lines < 2)
        return 0;
    const int f = (cut.lineY[lines - 1] - cut.lineY[0] + 2) / 4;
    if (f <= 0 || H < f - (f + 2) / 4 || H > f + (f + 1) / 2)
        return 0;
    const int u = std::max<int>(lineUnit, 1);
    const int l = std::max(candidate->left - u, 0), r = std::min(candidate->right + u, crle.PageWidth());
    const int t = std::max<int>(candidate->top, 0), bt = std::min<int>(candidate->bottom, crle.PageHeight());
    if (r <= l || bt <= t)
        return 0;
    const Profile p = Columns(crle, l, t, r, bt);
    if (p.n() == 0 || p.mean < (f + 4) / 8)
        return 0;
    const int rightEdge = FarEdge(p, bt - t, true);
    if (rightEdge < 0)
        return 0;
    Profile leftPart = p;
    leftPart.v.resize(static_cast<size_t>(rightEdge));
    const int leftEdge = FarEdge(leftPart, bt - t, false);
    if (leftEdge < 0)
        return 0;
    const int w = rightEdge - leftEdge;
    if (w < a / 2 || w > std::max(2 * a, 2 * (f + (f + 2) / 4)))
        return 0;
    const QNRECT fitted{static_cast<short>(l + leftEdge), static_cast<short>(t), static_cast<short>(l + rightEdge),
                        static_cast<short>(bt)};
    return onLine ? IsOpenNoteOnTheLine(&fitted, static_cast<short>(f), buffer)
                  : IsOpenNoteBetweenLines(&fitted, static_cast<short>(f), buffer);
}

} // namespace qn
