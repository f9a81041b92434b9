// Sections, adjacent runs, line following, threshold scans, histograms,
// least-squares fits and rectangle growing over the run tables.
#include "Recognition/Raster/RLE.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace qn {

namespace {

struct Run
{
    int start = 0;
    int end = 0;
    bool white = true;
    int Length() const { return end - start; }
};

// The run of one line (a row when horizontal, else a column) through pos.
Run RunAt(const CRLE& rle, bool horizontal, int line, int pos)
{
    short s = 0;
    short e = 0;
    short colour;
    if (horizontal) {
        s = static_cast<short>(std::clamp(pos, -1, 32767));
        colour = rle.GetXSectionForPoint(&s, &e, static_cast<short>(std::clamp(line, -1, 32767)));
    } else {
        s = static_cast<short>(std::clamp(pos, -1, 32767));
        colour = rle.GetYSectionForPoint(static_cast<short>(std::clamp(line, -1, 32767)), &s, &e);
    }
    return Run{s, e, colour != 0};
}

bool BlackAt(const CRLE& rle, bool horizontal, int line, int pos, Run* run)
{
    *run = RunAt(rle, horizontal, line, pos);
    return !run->white && run->end > run->start;
}

// Moves the near end s (far = false) or the far end e (far = true) of a line
// along the neighbouring lines while a longer run continues it there.
void StepEnd(const CRLE& rle, bool horizontal, int T, bool far, int* pos, int* line)
{
    const int extent = horizontal ? rle.PageHeight() : rle.PageWidth();
    for (;;) {
        const int probe = far ? *pos - 1 : *pos;
        Run candidates[2];
        int steps[2] = {0, 0};
        for (int side = 0; side < 2; ++side) {
            const int dir = side == 0 ? -1 : 1;
            const int l1 = *line + dir;
            const int l2 = *line + 2 * dir;
            Run r1;
            if (l1 < 0 || l1 >= extent || !BlackAt(rle, horizontal, l1, probe, &r1))
                continue;
            steps[side] = 1;
            candidates[side] = r1;
            Run r2;
            if (l2 >= 0 && l2 < extent && BlackAt(rle, horizontal, l2, probe, &r2)) {
                const bool further = far ? r2.end - r1.end > T : r1.start - r2.start > T;
                if (further) {
                    steps[side] = 2;
                    candidates[side] = r2;
                }
            }
        }
        int side;
        if (steps[0] != 0 && steps[1] != 0)
            side = candidates[0].Length() < candidates[1].Length() ? 1 : 0;
        else if (steps[0] != 0)
            side = 0;
        else if (steps[1] != 0)
            side = 1;
        else
            return;
        const Run& c = candidates[side];
        const int L = T << (steps[side] - 1);
        const bool taken = far ? (c.end > *pos && c.Length() > L && c.start < *pos - L / 4)
                               : (c.start < *pos && c.Length() > L && c.end > *pos + L / 4);
        if (!taken)
            return;
        *pos = far ? c.end : c.start;
        *line += side == 0 ? -steps[side] : steps[side];
    }
}

// Bridges one small gap on each side of the run [s, e) of a line.
void BridgeGaps(const CRLE& rle, bool horizontal, int line, int maxGap, int* s, int* e)
{
    const int length = horizontal ? rle.PageWidth() : rle.PageHeight();
    const int unit = 2 * rle.lineUnit;
    if (*s - 1 >= 0) {
        const Run gap = RunAt(rle, horizontal, line, *s - 1);
        Run before;
        if (gap.white && gap.Length() < maxGap && gap.start - 1 >= 0 &&
            BlackAt(rle, horizontal, line, gap.start - 1, &before) && before.Length() > std::max(unit, *e - *s) / 4)
            *s = before.start;
    }
    if (*e < length) {
        const Run gap = RunAt(rle, horizontal, line, *e);
        Run after;
        if (gap.white && gap.Length() >= 1 && gap.Length() <= maxGap - 1 && gap.end < length &&
            BlackAt(rle, horizontal, line, gap.end, &after) && after.Length() > std::max(unit, *e - *s) / 4)
            *e = after.end;
    }
}

} // namespace

short CRLE::GetXYSectionForPoint(short* pos, short* end, const short* record, short*, int limit) const
{
    if (record == nullptr) {
        *pos = *end = 0;
        return 1;
    }
    const short colour = SectionInRecord(record, *pos, pos, end);
    const bool firstBlack = colour == 0 && *pos == record[kRunRecordHeader];
    if (!firstBlack)
        *pos = static_cast<short>(std::min<int>(*pos, limit));
    *end = static_cast<short>(std::min<int>(*end, limit));
    return colour;
}

bool CRLE::GetYSectionForRect(const vireo::Rect& r, int y, short* starts, short* ends) const
{
    if (r.x < 0 || r.y < 0 || r.width <= 0 || r.height <= 0 || r.x + r.width > PageWidth() ||
        r.y + r.height > PageHeight() || y < r.y || y > r.y + r.height - 1 || colRuns == nullptr)
        return false;
    for (int x = r.x; x < r.x + r.width; ++x) {
        short s = static_cast<short>(y);
        short e = 0;
        const short colour = GetYSectionForPoint(static_cast<short>(x), &s, &e);
        s = static_cast<short>(std::max(static_cast<int>(s), r.y));
        e = static_cast<short>(std::min(static_cast<int>(e), r.y + r.height));
        starts[x - r.x] = colour ? s : static_cast<short>(-s);
        ends[x - r.x] = colour ? e : static_cast<short>(-e);
    }
    return true;
}

int CRLE::GetAdjacentXSections(const vireo::HorLine* lines, int count, int y, vireo::HorLine* out, int* n,
                               int colour) const
{
    const int capacity = *n;
    int stored = 0;
    if (count > 0) {
        int x = lines[0].left;
        for (int i = 0; i < count; ++i) {
            x = std::max(x, lines[i].left);
            while (x <= lines[i].right) {
                short s = static_cast<short>(std::clamp(x, -1, 32767));
                short e = 0;
                const short c = GetXSectionForPoint(&s, &e, static_cast<short>(y));
                if (c == colour && e > s) {
                    if (stored == capacity)
                        return 0;
                    out[stored++] = vireo::HorLine{s, e - 1};
                }
                if (e <= x)
                    break;
                x = e;
            }
        }
    }
    *n = stored;
    return 1;
}

void CRLE::GetAdjacentYSections(const std::vector<vireo::VerLine>& in, int x, std::vector<vireo::VerLine>& out,
                                const vireo::Rect& limit, int colour, int diagonal) const
{
    if (in.empty())
        return;
    int lowRow = 0;
    int highRow = PageHeight() - 1;
    if (limit.width != 0 && limit.height != 0) {
        lowRow = limit.y;
        highRow = limit.y + limit.height - 1;
    }
    int y = std::max(0, in[0].top - (diagonal ? 1 : 0));
    for (const vireo::VerLine& range : in) {
        int first = range.top;
        int last = range.bottom;
        if (diagonal) {
            first = std::max(first - 1, 0);
            last = std::min(last + 1, PageHeight() - 1);
        }
        first = std::max(first, lowRow);
        last = std::min(last, highRow);
        if (first > last)
            continue;
        y = std::max(y, first);
        while (y <= last) {
            short s = static_cast<short>(std::clamp(y, 0, 32767));
            short e = 0;
            const short c = GetYSectionForPoint(static_cast<short>(x), &s, &e);
            if (c == colour) {
                const int a = std::max<int>(s, lowRow);
                const int b = std::min<int>(e - 1, highRow);
                if (b >= a)
                    out.push_back(vireo::VerLine{a, b});
            }
            if (e <= y)
                break;
            y = e;
        }
    }
}

short CRLE::FindHorizontalLine(QNRECT* r, short maxGap, tagQNPOINT* start, tagQNPOINT* end, short*) const
{
    const int T = sixthInch - sixthInch / 4;
    int s = 0;
    int e = 0;
    int row = 0;
    for (int y = std::max<int>(r->top, 0); y < std::min<int>(r->bottom, PageHeight()); ++y) {
        int x = std::max<int>(r->left, 0);
        while (x < std::min<int>(r->right, PageWidth())) {
            const Run run = RunAt(*this, true, y, x);
            if (!run.white && run.Length() > e - s) {
                s = run.start;
                e = run.end;
                row = y;
            }
            if (run.end <= x)
                break;
            x = run.end;
        }
    }
    if (maxGap > 0)
        BridgeGaps(*this, true, row, maxGap, &s, &e);
    int f = row;
    int g = row;
    if (e > s) {
        StepEnd(*this, true, T, false, &s, &f);
        StepEnd(*this, true, T, true, &e, &g);
    }
    *start = tagQNPOINT{static_cast<int16_t>(s), static_cast<int16_t>(f)};
    *end = tagQNPOINT{static_cast<int16_t>(e), static_cast<int16_t>(g)};
    return 1;
}

short CRLE::FindVerticalLine(QNRECT* r, short maxGap, tagQNPOINT* top, tagQNPOINT* bottom, short*) const
{
    const int T = sixthInch - sixthInch / 4;
    int s = 0;
    int e = 0;
    int column = 0;
    for (int x = std::max<int>(r->left, 0); x < std::min<int>(r->right, PageWidth()); ++x) {
        int y = std::max<int>(r->top, 0);
        while (y < std::min<int>(r->bottom, PageHeight())) {
            const Run run = RunAt(*this, false, x, y);
            if (run.end <= run.start)
                break;
            if (!run.white) {
                int runEnd = run.end;
                if (run.start > r->top && runEnd > r->bottom)
                    runEnd = (r->bottom + runEnd) / 2;
                bool inside;
                if (run.start <= r->top)
                    inside = runEnd >= r->bottom || runEnd - r->top > r->top - run.start;
                else
                    inside = runEnd <= r->bottom || r->bottom - run.start > runEnd - r->bottom;
                if (inside && runEnd - run.start > e - s) {
                    s = run.start;
                    e = runEnd;
                    column = x;
                }
            }
            y = run.end;
        }
    }
    if (maxGap > 0)
        BridgeGaps(*this, false, column, maxGap, &s, &e);
    int f = column;
    int g = column;
    if (e > s) {
        StepEnd(*this, false, T, false, &s, &f);
        StepEnd(*this, false, T, true, &e, &g);
    }
    *top = tagQNPOINT{static_cast<int16_t>(f), static_cast<int16_t>(s)};
    *bottom = tagQNPOINT{static_cast<int16_t>(g), static_cast<int16_t>(e)};
    return 1;
}

short CRLE::GetRightMin(short a, QNRECT* r, short* values) const
{
    for (int x = r->right - 1; x >= r->left; --x)
        if (values[x - r->left] < a)
            return static_cast<short>(x);
    return static_cast<short>(r->left - 1);
}

short CRLE::GetRightMax(short a, QNRECT* r, short* values) const
{
    for (int x = r->right - 1; x >= r->left; --x)
        if (values[x - r->left] >= a)
            return static_cast<short>(x);
    return static_cast<short>(r->left - 1);
}

short CRLE::GetLeftMin(short a, QNRECT* r, short* values) const
{
    for (int x = r->left; x < r->right; ++x)
        if (values[x - r->left] < a)
            return static_cast<short>(x);
    return r->right;
}

short CRLE::GetLeftMax(short a, QNRECT* r, short* values) const
{
    for (int x = r->left; x < r->right; ++x)
        if (values[x - r->left] >= a)
            return static_cast<short>(x);
    return r->right;
}

short CRLE::GetVSimpleHist(QNRECT* r, short x0, short x1, short* values, short* hist) const
{
    if (r->bottom < r->top)
        return 0;
    const int rows = r->bottom - r->top;
    std::fill(hist, hist + rows, short(0));
    for (int x = std::max(x0, r->left); x < x1 && x < r->right; ++x) {
        const int v = values[x - r->left];
        for (int j = 0; r->top + j < r->bottom && j <= v; ++j)
            ++hist[j];
    }
    return 0;
}

short CRLE::GetVHistogram(QNRECT* r, short* values, short* hist) const
{
    const int H = r->bottom - r->top;
    hist[0] = r->left;
    hist[1] = r->top;
    hist[2] = r->right;
    hist[3] = r->bottom;
    for (int i = 4; i < H + 4; ++i)
        hist[i] = 0;
    for (int i = 0; i < r->right - r->left; ++i) {
        const int v = values[i];
        if (v >= 0 && v <= H)
            ++hist[8 + v];
    }
    short peak = 0;
    for (int v = 2; v <= H - 1; ++v)
        peak = std::max(peak, hist[8 + v]);
    return peak;
}

short CRLE::GetLineThickness(short* hist) const
{
    const int a = hist[7];
    const int m = hist[6];
    int level = a - a / 4;
    const int half = a / 2;
    if (level < half)
        return 4087;
    const int low = m + m / 4 + 8;
    if (low > 4094)
        return 4087;
    const int step = a / 8;
    const int end = hist[3] - hist[1] + 8;
    int r = 4095;
    for (int guard = 0; guard < 65536; ++guard) {
        level -= step;
        int k = -1;
        for (int i = 10; i < end; ++i)
            if (hist[i] > level) {
                k = i;
                break;
            }
        int candidate;
        if (k >= 0 && k + 1 < end) {
            candidate = k + 1;
            int best = hist[k + 1];
            for (int i = k + 2; i < end && hist[i] > level; ++i)
                if (hist[i] > best) {
                    best = hist[i];
                    candidate = i;
                }
        } else {
            candidate = r;
        }
        if (candidate == r)
            --candidate;
        r = candidate;
        if (!(level >= half && r > low))
            break;
        // Without a step the level never falls: a peak found once is final.
        if (step == 0 && k >= 0)
            break;
    }
    return static_cast<short>(r - 8);
}

namespace {

// The profile's points end before the first zero value; m is that stop.
int ProfileEnd(const short* values, int count)
{
    int m = 1;
    while (m < count && values[m] != 0)
        ++m;
    return m;
}

} // namespace

// Both fits sum in double: the fourth powers of a profile of a thousand
// rows are far beyond what a float adds up exactly.
short CRLE::GetLineAppr(short* values, short count, float* slope, float* offset, float* error) const
{
    *error = 0.0f;
    const int m = ProfileEnd(values, count);
    const int points = m - 1;
    if (points < std::max(2 * lineUnit, count >> 2))
        return 0;
    double sx = 0, sxx = 0, sy = 0, sxy = 0;
    for (int x = 1; x < m; ++x) {
        const double fy = values[x];
        sx += x;
        sxx += static_cast<double>(x) * x;
        sy += fy;
        sxy += x * fy;
    }
    const double n = points;
    const double det = n * sxx - sx * sx;
    if (std::fabs(det) < 1e-10)
        return 0;
    const double k = (n * sxy - sy * sx) / det;
    const double o = (sxx * sy - sxy * sx) / det;
    double residual = 0;
    for (int x = 1; x < m; ++x) {
        const double d = values[x] - (k * x + o);
        residual += d * d;
    }
    *slope = static_cast<float>(k);
    *offset = static_cast<float>(o);
    *error = static_cast<float>(residual / n);
    return static_cast<short>(points);
}

short CRLE::GetSquareAppr(short* values, short count, float* a, float* b, float* c, float* error) const
{
    *error = 0.0f;
    const int m = ProfileEnd(values, count);
    const int points = m - 1;
    if (points < std::max(2 * lineUnit, count >> 2))
        return 0;
    double s1 = 0, s2 = 0, s3 = 0, s4 = 0, sy = 0, sxy = 0, sxxy = 0;
    for (int x = 1; x < m; ++x) {
        const double fx = x;
        const double fy = values[x];
        const double x2 = fx * fx;
        s1 += fx;
        s2 += x2;
        s3 += x2 * fx;
        s4 += x2 * x2;
        sy += fy;
        sxy += fx * fy;
        sxxy += x2 * fy;
    }
    const double n = points;
    const auto det3 = [](double a11, double a12, double a13, double a21, double a22, double a23, double a31,
                         double a32, double a33) {
        return a11 * (a22 * a33 - a23 * a32) - a12 * (a21 * a33 - a23 * a31) + a13 * (a21 * a32 - a22 * a31);
    };
    const double det = det3(s4, s3, s2, s3, s2, s1, s2, s1, n);
    if (std::fabs(det) < 1e-10)
        return 0;
    const double p = det3(sxxy, s3, s2, sxy, s2, s1, sy, s1, n) / det;
    const double q = det3(s4, sxxy, s2, s3, sxy, s1, s2, sy, n) / det;
    const double r = det3(s4, s3, sxxy, s3, s2, sxy, s2, s1, sy) / det;
    double residual = 0;
    for (int x = 1; x < m; ++x) {
        const double d = values[x] - (p * x * x + q * x + r);
        residual += d * d;
    }
    *a = static_cast<float>(p);
    *b = static_cast<float>(q);
    *c = static_cast<float>(r);
    *error = static_cast<float>(residual / n);
    return static_cast<short>(points);
}

bool CRLE::ColumnWhiteAcross(int x, int top, int bottom) const
{
    const Run run = RunAt(*this, false, x, top);
    return run.white && run.start <= top && run.end > bottom;
}

bool CRLE::RowWhiteAcross(int y, int left, int right) const
{
    const Run run = RunAt(*this, true, y, left);
    return run.white && run.start <= left && run.end > right;
}

short CRLE::ImproveRectHorizontal(QNRECT* r) const
{
    while (r->right < PageWidth() - 1 && !ColumnWhiteAcross(r->right + 1, r->top, r->bottom))
        ++r->right;
    while (r->left > 0 && !ColumnWhiteAcross(r->left - 1, r->top, r->bottom))
        --r->left;
    return 1;
}

short CRLE::ImproveRectVerticalDown(QNRECT* r, short minRun) const
{
    while (r->bottom < PageHeight() - 1) {
        const int row = r->bottom + 1;
        Run run = RunAt(*this, true, row, r->left);
        if (run.white) {
            if (run.end > r->right && run.start <= r->left)
                break;
            run = RunAt(*this, true, row, run.end);
        }
        if (!run.white && run.Length() >= minRun) {
            ++r->bottom;
            continue;
        }
        const Run after = RunAt(*this, true, row, run.end);
        if (after.end > r->right || after.end <= run.end)
            break;
        ++r->bottom;
    }
    return 1;
}

short CRLE::ImproveRectVertical(QNRECT* r, short minRun) const
{
    ImproveRectVerticalDown(r, minRun);
    while (r->top > 0 && !RowWhiteAcross(r->top - 1, r->left, r->right))
        --r->top;
    return 1;
}

bool CRLE::ImproveRectToMaxSize(QNRECT* r, short maxSize) const
{
    while (r->right - r->left < maxSize && r->right < PageWidth() - 1 &&
           !ColumnWhiteAcross(r->right + 1, r->top, r->bottom))
        ++r->right;
    while (r->right - r->left < maxSize && r->left > 0 && !ColumnWhiteAcross(r->left - 1, r->top, r->bottom))
        --r->left;
    while (r->bottom - r->top < maxSize && r->top > 0 && !RowWhiteAcross(r->top - 1, r->left, r->right))
        --r->top;
    while (r->bottom - r->top < maxSize && r->bottom < PageHeight() - 1 &&
           !RowWhiteAcross(r->bottom + 1, r->left, r->right))
        ++r->bottom;
    return r->bottom - r->top < maxSize && r->right - r->left < maxSize;
}

} // namespace qn
