// Stave ends: the trace brought to five lines, its lines lengthened along
// the black runs of the page, and the ends checked against where the lines
// really stop.
#include "Recognition/Run/RecogRoutines.h"

#include "Recognition/Run/RecogMessages.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace qn {

namespace {

constexpr unsigned int kTextImproveEnds = 24644;
constexpr unsigned int kTextReachStaveEnds = 24645;
constexpr unsigned int kCaptionMemory = 24643;

int Points(const short* row)
{
    return (row[kTracePointEnd] - row[kTracePointBegin]) / 2;
}

int FirstX(const short* row)
{
    return row[row[kTracePointBegin]];
}

int LastX(const short* row)
{
    return row[row[kTracePointEnd] - 2];
}

int RowLength(const short* row)
{
    return LastX(row) - FirstX(row);
}

// While more than five line rows remain, the shorter of the outer rows goes
// (the last on equal lengths), both when they are equal and eight or more
// rows remain.
void TrimByLength(short (&t)[kTraceRows][kTraceValues])
{
    for (;;) {
        const int begin = t[0][kTraceRowBegin];
        const int end = t[0][kTraceRowEnd];
        const int n = end - begin;
        if (n <= 5)
            return;
        const int a = RowLength(t[begin]);
        const int b = RowLength(t[end - 1]);
        if (n >= 8 && a == b) {
            ++t[0][kTraceRowBegin];
            --t[0][kTraceRowEnd];
        } else if (a < b) {
            ++t[0][kTraceRowBegin];
        } else {
            --t[0][kTraceRowEnd];
        }
    }
}

int SlopeOf(int x0, int y0, int x1, int y1)
{
    if (x1 == x0)
        return 0;
    return (y1 - y0) * 1024 / (x1 - x0);
}

} // namespace

void CRecogRoutines::StaveEndStatistics(StaveTrace* trace, bool right, int unit)
{
    short (&t)[kTraceRows][kTraceValues] = *trace;
    const int tol = (unit + 1) / 2 + 1;
    struct Cluster
    {
        int x;
        int count;
        int row;
    };
    // Left ends cluster from the right (x 0x7FFF), right ends from the left;
    // a left cluster's row follows the rows that join it, a right one's
    // stays the row that opened it.
    const int none = right ? 0 : 0x7FFF;
    Cluster current{none, 0, 0};
    Cluster second{none, 0, 0};
    const auto beyond = [&](int x, const Cluster& c) { return right ? x - c.x : c.x - x; };
    for (int r = std::max<int>(t[0][kTraceRowBegin], 1); r < t[0][kTraceRowEnd] && r < kTraceRows; ++r) {
        const int x = right ? LastX(t[r]) : FirstX(t[r]);
        if (std::abs(current.x - x) < tol) {
            ++current.count;
            if (!right)
                current.row = r;
        } else if (std::abs(second.x - x) < tol) {
            ++second.count;
            if (!right)
                second.row = r;
        } else if (beyond(x, current) > tol) {
            second = current;
            current = Cluster{x, 1, r};
        } else if (beyond(x, second) > tol) {
            second = Cluster{x, 1, r};
        }
    }
    const int base = right ? kTraceRightEndX : kTraceLeftEndX;
    t[0][base] = static_cast<short>(current.x);
    t[0][base + 1] = static_cast<short>(current.count);
    t[0][base + 2] = static_cast<short>(current.row);
    t[0][base + 4] = static_cast<short>(second.x);
    t[0][base + 5] = static_cast<short>(second.count);
    t[0][base + 6] = static_cast<short>(second.row);
}

void CRecogRoutines::TrimTraceToFive(StaveTrace* trace)
{
    short (&t)[kTraceRows][kTraceValues] = *trace;
    // Lines added beside the stave only to measure its ends are no staff
    // lines: a stave of four lines keeps four.
    while (t[0][kTraceRowEnd] > t[0][kTraceRowBegin] && t[t[0][kTraceRowBegin]][kTraceHandle] == kSyntheticRow)
        ++t[0][kTraceRowBegin];
    while (t[0][kTraceRowEnd] > t[0][kTraceRowBegin] && t[t[0][kTraceRowEnd] - 1][kTraceHandle] == kSyntheticRow)
        --t[0][kTraceRowEnd];
    TrimByLength(t);
}

short CRecogRoutines::GetStaveEnds(StaveTrace* trace, short*, short right) const
{
    StaveEndStatistics(trace, right != 0, lineUnit);
    return 0;
}

short CRecogRoutines::GetVLinePosition(short x, short* traceRow) const
{
    const int begin = traceRow[kTracePointBegin];
    const int end = traceRow[kTracePointEnd];
    if (end - begin < 2)
        return 0;
    if (x <= traceRow[begin])
        return traceRow[begin + 1];
    if (x > traceRow[end - 2])
        return traceRow[end - 1];
    int p = begin + 2;
    while (p < end - 2 && traceRow[p] < x)
        p += 2;
    const int xa = traceRow[p - 2];
    const int ya = traceRow[p - 1];
    const int xb = traceRow[p];
    const int yb = traceRow[p + 1];
    if (xb == xa)
        return static_cast<short>(ya);
    return static_cast<short>(ya + static_cast<long long>(yb - ya) * (x - xa) / (xb - xa));
}

short CRecogRoutines::ReduceStaveTrace(StaveTrace* trace, short addNeighbours)
{
    short (&t)[kTraceRows][kTraceValues] = *trace;
    TrimByLength(t);
    if (addNeighbours == 0)
        return static_cast<short>(t[0][kTraceRowEnd] - t[0][kTraceRowBegin]);
    const int s = t[0][kTraceLineSpacing];
    // A copy of a neighbour's four middle points, s rows away.
    const auto synthesize = [&](int target, int from, int shift) {
        const short* source = t[from];
        const int n = Points(source);
        const int middle = std::max(0, n / 2 - 2);
        short points[8];
        for (int i = 0; i < 4; ++i) {
            const int index = std::min(middle + i, n - 1);
            points[2 * i] = source[source[kTracePointBegin] + 2 * index];
            points[2 * i + 1] = static_cast<short>(source[source[kTracePointBegin] + 2 * index + 1] + shift);
        }
        const int ylo = std::min({points[1], points[3], points[5], points[7]});
        const int yhi = std::max({points[1], points[3], points[5], points[7]});
        if (yhi - ylo > lineUnit) {
            points[1] = points[3];
            points[7] = points[5];
            points[0] = static_cast<short>(points[2] - lineUnit);
            points[6] = static_cast<short>(points[4] + lineUnit);
        } else {
            const int w2 = ProbeCentre();
            points[0] = static_cast<short>(w2 - 2 * s);
            points[2] = static_cast<short>(w2 - s);
            points[4] = static_cast<short>(w2 + s);
            points[6] = static_cast<short>(w2 + 2 * s);
        }
        short* row = t[target];
        std::memset(row, 0, sizeof t[target]);
        row[kTracePointBegin] = kTraceNewBegin;
        row[kTracePointEnd] = kTraceNewEnd;
        row[kTraceHandle] = kSyntheticRow;
        std::memcpy(row + kTraceNewBegin, points, sizeof points);
    };
    while (t[0][kTraceRowEnd] - t[0][kTraceRowBegin] <= 6) {
        bool added = false;
        const int begin = t[0][kTraceRowBegin];
        const int end = t[0][kTraceRowEnd];
        if (begin >= 2 && end > begin && t[begin][t[begin][kTracePointBegin] + 3] > lineUnit + s) {
            synthesize(begin - 1, begin, -s);
            --t[0][kTraceRowBegin];
            added = true;
        }
        const int last = t[0][kTraceRowEnd] - 1;
        if (t[0][kTraceRowEnd] - t[0][kTraceRowBegin] <= 6 && last <= 10 && last >= 1 &&
            t[last][t[last][kTracePointBegin] + 3] < H() - s - lineUnit) {
            synthesize(last + 1, last, s);
            ++t[0][kTraceRowEnd];
            added = true;
        }
        if (!added)
            break;
    }
    return static_cast<short>(t[0][kTraceRowEnd] - t[0][kTraceRowBegin]);
}

short CRecogRoutines::GetMultiExtent(short* segment, short side, short mode)
{
    const int R = resolution;
    const int dir = side == 0 ? -1 : 1;
    const int xe = segment[side];
    const int ye = segment[side + 1];
    const int xn = segment[2 - side];
    const int yn = segment[3 - side];
    const int segmentSlope = SlopeOf(xn, yn, xe, ye);
    const int rows = std::max(1, R / 32 - R / 128);
    const int probe = xe + dir;
    if (probe < 0 || probe >= W())
        return 0;
    struct Candidate
    {
        bool found = false;
        int x = 0;
        int y = 0;
    };
    Candidate candidates[2];
    for (int c = 0; c < 2; ++c) {
        const int step = c == 0 ? -1 : 1;
        for (int k = 0; k < rows; ++k) {
            const int y = c == 0 ? ye - k : ye + 1 + k;
            if (y < 0 || y >= H())
                break;
            short stretchEnd = 0;
            const int length = GetBlackMultiRuns(crle.GetRowPointer(static_cast<short>(y), crle.rowRuns),
                                                 static_cast<short>(probe), &stretchEnd);
            if (length > 0) {
                candidates[c].found = true;
                candidates[c].x = side == 0 ? stretchEnd - length : stretchEnd;
                candidates[c].y = y;
                break;
            }
            (void)step;
        }
    }
    const int farReach = mode == 2 ? sixthInch : 2 * sixthInch;
    bool accepted[2] = {false, false};
    for (int c = 0; c < 2; ++c) {
        if (!candidates[c].found)
            continue;
        const int dx = std::abs(candidates[c].x - xe);
        const int slope = dx < lineUnit ? 4095 : SlopeOf(xe, ye, candidates[c].x, candidates[c].y);
        const int diff = std::abs(slope - segmentSlope);
        accepted[c] = diff < 15 || (diff <= 62 && dx > farReach);
    }
    int chosen = -1;
    if (accepted[0] && accepted[1])
        chosen = std::abs(candidates[0].x - xe) >= std::abs(candidates[1].x - xe) ? 0 : 1;
    else if (accepted[0])
        chosen = 0;
    else if (accepted[1])
        chosen = 1;
    if (chosen < 0)
        return 0;
    segment[side] = static_cast<short>(candidates[chosen].x);
    segment[side + 1] = static_cast<short>(candidates[chosen].y);
    return 1;
}

short CRecogRoutines::ExtendStaveEnds(StaveTrace* trace, short*, short mode, short right)
{
    short (&t)[kTraceRows][kTraceValues] = *trace;
    const int R = resolution;
    for (int r = t[0][kTraceRowBegin]; r < t[0][kTraceRowEnd] && r < kTraceRows; ++r) {
        if (r < 1)
            continue;
        short* row = t[r];
        for (int attempt = 0; attempt < 9; ++attempt) {
            if (Points(row) < 2)
                break;
            const int outer = right ? row[kTracePointEnd] - 2 : row[kTracePointBegin];
            if (right ? row[outer] >= SHRT_MAX - (R / 64 + R / 128) : row[outer] <= -SHRT_MAX + (R / 64 + R / 128))
                break;
            short segment[4];
            if (right)
                std::memcpy(segment, row + row[kTracePointEnd] - 4, sizeof segment);
            else
                std::memcpy(segment, row + row[kTracePointBegin], sizeof segment);
            const short side = right ? 2 : 0;
            if (!GetMultiExtent(segment, side, mode))
                break;
            const int nx = segment[side];
            const int ny = segment[side + 1];
            const int ox = row[outer];
            const int oy = row[outer + 1];
            const bool distinct = std::abs(nx - ox) > sixthInch || std::abs(ny - oy) >= lineUnit;
            if (right) {
                if (distinct && row[kTracePointEnd] < kTraceValues) {
                    row[row[kTracePointEnd]] = static_cast<short>(nx);
                    row[row[kTracePointEnd] + 1] = static_cast<short>(ny);
                    row[kTracePointEnd] = static_cast<short>(row[kTracePointEnd] + 2);
                } else {
                    row[outer] = static_cast<short>(nx);
                    row[outer + 1] = static_cast<short>(ny);
                }
            } else {
                const int firstSlope = SlopeOf(ox, oy, row[outer + 2], row[outer + 3]);
                const int newSlope = SlopeOf(nx, ny, ox, oy);
                const bool agrees = std::abs(newSlope - firstSlope) < std::abs(firstSlope);
                if (distinct && agrees && row[kTracePointBegin] > kTraceFirstPoint) {
                    row[kTracePointBegin] = static_cast<short>(row[kTracePointBegin] - 2);
                    row[row[kTracePointBegin]] = static_cast<short>(nx);
                    row[row[kTracePointBegin] + 1] = static_cast<short>(ny);
                } else {
                    row[outer] = static_cast<short>(nx);
                    row[outer + 1] = static_cast<short>(ny);
                }
            }
        }
    }
    return 0;
}

short CRecogRoutines::GetVerticalTrace(short* pos, short* peak, short n, short level, short floor,
                                       short* values) const
{
    if (n <= 0)
        return 0;
    int threshold = level - std::max(4, 2 * static_cast<int>(lineUnit));
    const int mid = n / 2;
    for (int guard = 0; guard < 64; ++guard) {
        for (int k = 0; k <= n; ++k) {
            const int candidates[2] = {mid - k, mid + k};
            for (int i : candidates) {
                if (i < 0 || i >= n || values[i] <= threshold)
                    continue;
                int a = i;
                int b = i;
                while (a > 0 && values[a - 1] > threshold)
                    --a;
                while (b + 1 < n && values[b + 1] > threshold)
                    ++b;
                short best = 0;
                for (int j = a; j <= b; ++j)
                    best = std::max(best, values[j]);
                *pos = static_cast<short>(a);
                *peak = best;
                return static_cast<short>(b - a + 1);
            }
        }
        threshold -= n / 2;
        if (!(threshold > floor + n / 2 && threshold <= 8 * n) || n / 2 == 0)
            break;
    }
    return 0;
}

short CRecogRoutines::GetHorizontalTrace(short* pos, short n, short fromEnd, short* values) const
{
    const int limit = std::max<int>(lineUnit, 2);
    const auto at = [&](int p) { return fromEnd ? values[p] : values[n - 1 - p]; };
    int p = *pos;
    while (p < n && p >= 0 && at(p) >= limit)
        ++p;
    int count = 0;
    while (p < n && p >= 0 && at(p) < limit) {
        ++p;
        ++count;
    }
    *pos = static_cast<short>(p);
    return static_cast<short>(count);
}

short* CRecogRoutines::SmallProj()
{
    if (smallProjHandle == nullptr)
        return nullptr;
    return static_cast<short*>(QN_LocalLock(smallProjHandle));
}

short CRecogRoutines::ImproveEnds(StaveTrace* trace, short* x, QNRECT* window, short, short right)
{
    if (SmallProj() == nullptr) {
        RecogMessageBox(kTextImproveEnds, kCaptionMemory, kRecogBoxError);
        return 0;
    }
    short (&t)[kTraceRows][kTraceValues] = *trace;
    const int begin = t[0][kTraceRowBegin];
    const int end = t[0][kTraceRowEnd];
    const int s = std::max<int>(t[0][kTraceLineSpacing], 1);
    if (end <= begin)
        return 0;
    const int top = GetVLinePosition(*x, t[begin]) - s / 2;
    const int bottom = GetVLinePosition(*x, t[end - 1]) + s / 2 + 1;
    window->top = static_cast<short>(std::max<int>(window->top, top));
    window->bottom = static_cast<short>(std::min<int>(window->bottom, bottom));
    // Where the lines really stop: the farthest black stretch through the
    // current end of any line.
    int reach = right ? INT_MIN : INT_MAX;
    for (int r = begin; r < end; ++r) {
        const int y = GetVLinePosition(*x, t[r]);
        for (int dy = -1; dy <= 1; ++dy) {
            const int row = y + dy;
            if (row < 0 || row >= H())
                continue;
            short* record = crle.GetRowPointer(static_cast<short>(row), crle.rowRuns);
            const int probe = right ? *x - 1 : *x;
            short e = 0;
            const int length = GetBlackMultiRuns(record, static_cast<short>(std::clamp(probe, 0, W() - 1)), &e);
            if (length <= 0)
                continue;
            reach = right ? std::max(reach, static_cast<int>(e)) : std::min(reach, e - length);
        }
    }
    if (right && reach != INT_MIN)
        window->right = static_cast<short>(std::min<int>(window->right, reach + s));
    if (!right && reach != INT_MAX)
        window->left = static_cast<short>(std::max<int>(window->left, reach - s));
    return 1;
}

short CRecogRoutines::ReachStaveEnds(StaveTrace* trace, short*, short improve, short right)
{
    short* values = SmallProj();
    if (values == nullptr) {
        RecogMessageBox(kTextReachStaveEnds, kCaptionMemory, kRecogBoxError);
        return 0;
    }
    short (&t)[kTraceRows][kTraceValues] = *trace;
    const int begin = t[0][kTraceRowBegin];
    const int end = t[0][kTraceRowEnd];
    if (end <= begin || begin < 1)
        return 0;
    const int s = std::max<int>(t[0][kTraceLineSpacing], 2);
    int row = right ? t[0][kTraceRightEndRow] : t[0][kTraceLeftEndRow];
    if (row < begin || row >= end)
        row = begin;
    const short* endRow = t[row];
    const int outer = right ? endRow[kTracePointEnd] - 2 : endRow[kTracePointBegin];
    short xe = endRow[outer];
    const int ye = endRow[outer + 1];
    int top = ye - s * (row - begin + 2);
    int bottom = ye + s * (end - row + 1);
    QNRECT window;
    if (improve) {
        window = QNRECT{static_cast<int16_t>(std::clamp(xe - 4 * s, -32768, 32767)),
                        static_cast<int16_t>(std::clamp(top, -32768, 32767)),
                        static_cast<int16_t>(std::clamp(xe + 4 * s, -32768, 32767)),
                        static_cast<int16_t>(std::clamp(bottom, -32768, 32767))};
        if (!ImproveEnds(trace, &xe, &window, 0, right))
            return 0;
        window.top = static_cast<short>(window.top - s / 2);
        window.bottom = static_cast<short>(window.bottom + s / 2);
    } else {
        const int left = right ? xe - 6 * s : xe - 2 * s;
        window = QNRECT{static_cast<int16_t>(std::clamp(left, -32768, 32767)),
                        static_cast<int16_t>(std::clamp(top, -32768, 32767)),
                        static_cast<int16_t>(std::clamp(left + 8 * s, -32768, 32767)),
                        static_cast<int16_t>(std::clamp(bottom, -32768, 32767))};
    }
    crle.VerifyRectOnPage(window);
    window.bottom = static_cast<short>(std::min<int>(window.bottom, window.top + smallProjSize / 2));
    if (window.right <= window.left || window.bottom <= window.top)
        return 0;
    short lo = 0, hi = 0, avg = 0;
    crle.GetHorizontalProjection(&window, &lo, &hi, &avg, values, crle.rowRuns);
    const int n = window.bottom - window.top;
    const int threshold = avg - lo / 4;
    struct Found
    {
        int y;
        int width;
    };
    std::vector<Found> found;
    // One line at the end row, then one spacing apart in both directions.
    const auto locate = [&](int expected) -> bool {
        const int from = std::max(expected - s / 2, static_cast<int>(window.top));
        const int to = std::min(expected + s / 2 + 1, static_cast<int>(window.bottom));
        if (to - from < 2)
            return false;
        short* segment = values + (from - window.top);
        short level = 0;
        for (int i = 0; i < to - from; ++i)
            level = std::max(level, segment[i]);
        if (level <= threshold || level < s)
            return false;
        short pos = 0;
        short peak = 0;
        const short length = GetVerticalTrace(&pos, &peak, static_cast<short>(to - from), level,
                                              static_cast<short>(threshold), segment);
        if (length <= 0 || length >= s)
            return false;
        found.push_back(Found{from + pos + length / 2, peak});
        return true;
    };
    if (!locate(ye))
        return 0;
    const int anchor = found.front().y;
    for (int y = anchor - s; y >= window.top; y -= s)
        if (!locate(y))
            break;
    for (int y = anchor + s; y < window.top + n; y += s)
        if (!locate(y))
            break;
    std::sort(found.begin(), found.end(), [](const Found& a, const Found& b) { return a.y < b.y; });
    if (found.size() > 5) {
        size_t best = 0;
        long long bestSum = -1;
        for (size_t i = 0; i + 5 <= found.size(); ++i) {
            long long sum = 0;
            for (size_t j = i; j < i + 5; ++j)
                sum += found[j].width;
            if (sum > bestSum) {
                bestSum = sum;
                best = i;
            }
        }
        found = std::vector<Found>(found.begin() + static_cast<long>(best), found.begin() + static_cast<long>(best) + 5);
    }
    std::vector<int> ends;
    for (const Found& f : found)
        ends.push_back(right ? window.left + f.width : window.right - f.width);
    std::vector<int> sorted = ends;
    std::sort(sorted.begin(), sorted.end());
    const int agreed = sorted[sorted.size() / 2];
    const int tolerance = std::max(2 * static_cast<int>(lineUnit), s / 4);
    int agreeing = 0;
    for (int e : ends)
        if (std::abs(e - agreed) <= tolerance)
            ++agreeing;
    // Half of the lines or more must end together (a stave of four lines
    // whose upper two stop at a tablature digit still ends with the others).
    if (found.size() < 3 || 2 * agreeing < static_cast<int>(found.size()))
        return 0;
    if (std::abs(agreed - xe) > lineUnit) {
        for (int r = begin; r < end; ++r) {
            short* line = t[r];
            // The moved end keeps to its line: interpolated within the
            // polyline, prolonged along the row's slope beyond it.
            int y;
            if (agreed >= FirstX(line) && agreed <= LastX(line)) {
                y = GetVLinePosition(static_cast<short>(agreed), line);
            } else {
                const int outerX = right ? LastX(line) : FirstX(line);
                const int outerY = right ? line[line[kTracePointEnd] - 1] : line[line[kTracePointBegin] + 1];
                y = outerY + (agreed - outerX) * line[kTraceSlope] / 1024;
            }
            if (right) {
                while (Points(line) > 2 && line[line[kTracePointEnd] - 4] >= agreed)
                    line[kTracePointEnd] = static_cast<short>(line[kTracePointEnd] - 2);
                line[line[kTracePointEnd] - 2] = static_cast<short>(agreed);
                line[line[kTracePointEnd] - 1] = static_cast<short>(y);
            } else {
                while (Points(line) > 2 && line[line[kTracePointBegin] + 2] <= agreed)
                    line[kTracePointBegin] = static_cast<short>(line[kTracePointBegin] + 2);
                line[line[kTracePointBegin]] = static_cast<short>(agreed);
                line[line[kTracePointBegin] + 1] = static_cast<short>(y);
            }
        }
        return 0;
    }
    return agreeing >= 4 ? 1 : 0;
}

} // namespace qn
