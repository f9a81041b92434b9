// Stave tracing: the probe that finds a line crossing a window of rows, the
// black stretch through a point of a row, and the trace of a stave built
// from a handle and the handles below it.
#include "Recognition/Run/RecogRoutines.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace qn {

namespace {

int Slope(const short* handle)
{
    const int dx = handle[kHandleXRight] - handle[kHandleXLeft];
    if (dx <= 0)
        return 0;
    return (handle[kHandleYRight] - handle[kHandleYLeft]) * 1024 / dx;
}

} // namespace

short CRecogRoutines::GetBlackRunLength(const short* rowRecord, short x, short* end) const
{
    if (rowRecord == nullptr || x < 0 || x >= W())
        return 0;
    const int p = FirstPairEndingAfter(rowRecord, x);
    const int pairs = RunPairs(rowRecord);
    const short* runs = rowRecord + kRunRecordHeader;
    if (p >= pairs || x < runs[2 * p])
        return 0;
    *end = static_cast<short>(std::min<int>(runs[2 * p + 1], W()));
    return static_cast<short>(*end - runs[2 * p]);
}

short CRecogRoutines::GetBlackMultiRuns(const short* rowRecord, short x, short* end) const
{
    if (rowRecord == nullptr || x < 0 || x >= W())
        return 0;
    const int R = resolution;
    const int pairs = RunPairs(rowRecord);
    const short* runs = rowRecord + kRunRecordHeader;
    const auto start = [&](int i) { return static_cast<int>(runs[2 * i]); };
    const auto stop = [&](int i) { return std::min<int>(runs[2 * i + 1], W()); };
    const auto length = [&](int i) { return stop(i) - start(i); };
    int p = FirstPairEndingAfter(rowRecord, x);
    if (p >= pairs || length(p) <= 0)
        return 0;
    int first;
    int last;
    if (x < start(p)) {
        // A point in a short gap between two long runs counts as black.
        if (p == 0)
            return 0;
        const int gap = start(p) - stop(p - 1);
        if (gap >= R / 32 || length(p - 1) < 2 * gap || length(p) < 2 * gap)
            return 0;
        first = p - 1;
        last = p;
    } else {
        first = last = p;
        if (length(p) <= R / 8) {
            // Join up to two neighbours on each side across short gaps.
            int a = p;
            for (int k = 0; k < 2 && a > 0; ++k) {
                const int gap = start(a) - stop(a - 1);
                if (gap < R / 16 && gap < 2 * length(a - 1) && gap < 2 * length(a))
                    --a;
                else
                    break;
            }
            int b = p;
            for (int k = 0; k < 2 && b + 1 < pairs && length(b + 1) > 0; ++k) {
                const int gap = start(b + 1) - stop(b);
                if (gap < R / 32 && gap < 2 * length(b + 1) && gap < 2 * length(b))
                    ++b;
                else
                    break;
            }
            int black = 0;
            int gaps = 0;
            for (int i = a; i <= b; ++i) {
                black += length(i);
                if (i > a)
                    gaps += start(i) - stop(i - 1);
            }
            if (black > gaps) {
                first = a;
                last = b;
            }
        }
    }
    *end = static_cast<short>(stop(last));
    return static_cast<short>(stop(last) - start(first));
}

short CRecogRoutines::GetLineTrace(short y, short** row, short* list, short minBlack, short windowLeft)
{
    const int b = minBlack;
    const int c = windowLeft;
    const int width = W();
    const auto count = [&](const short* record, int from, int to) {
        from = std::max(from, 0);
        to = std::min(to, width);
        return from < to ? crle.GetRowColProjection(static_cast<short>(from), static_cast<short>(to), record) : 0;
    };
    bool wideState = false;
    bool created = false;
    short* handle = nullptr;
    int coreWidth = -1;
    int consumed = 0;
    short* record = *row;
    for (int r = y; r < y + sixthInch / 8 && r < H() && record != nullptr; ++r) {
        int w = count(record, c, c + 2 * b);
        const int A = count(record, c - b, c + 3 * b);
        const bool inside = w > b;
        const bool wide = A > b;
        if (!wideState && wide && !inside && 2 * w < A)
            wideState = true;
        const bool belongs = wideState ? wide : inside;
        if (!belongs)
            break;
        if (wideState)
            w = A / 2;
        const int coreLeft = c + (2 * b - w) / 2;
        const int coreRight = c + 2 * b - (2 * b - w) / 2;
        if (!created) {
            const int index = list[kListCount] + 1;
            if (index > kMaxHandleRecord) {
                list[kListCount] = 0;
                return -1;
            }
            handle = HandleAt(list, index);
            std::memset(handle, 0, kHandleFields * sizeof(short));
            handle[kHandleXLeft] = static_cast<short>(coreLeft);
            handle[kHandleXRight] = static_cast<short>(coreRight);
            handle[kHandleYLeft] = handle[kHandleYRight] = handle[kHandleCoreY] = handle[kHandleFirstRow] =
                static_cast<short>(r);
            handle[kHandleCoreLeft] = static_cast<short>(coreLeft);
            handle[kHandleCoreRight] = static_cast<short>(coreRight);
            list[kListCount] = static_cast<short>(index);
            created = true;
            coreWidth = coreRight - coreLeft;
        } else if (coreRight - coreLeft > coreWidth) {
            handle[kHandleCoreLeft] = static_cast<short>(coreLeft);
            handle[kHandleCoreRight] = static_cast<short>(coreRight);
            handle[kHandleYLeft] = handle[kHandleYRight] = handle[kHandleCoreY] = static_cast<short>(r);
            coreWidth = coreRight - coreLeft;
        }
        ++consumed;
        record += RunRecordLength(record);
    }
    if (!created)
        return 0;
    *row = record;
    // Lengthen the ends along the rows of the line.
    short* line = crle.GetRowPointer(y, crle.rowRuns);
    for (int r = y; r <= handle[kHandleCoreY] + lineUnit && r < H() && line != nullptr; ++r) {
        const int lefts[3] = {c - lineUnit, c - b / 4, c - b / 2};
        int bestLength = 0;
        int bestStart = 0;
        for (int probe : lefts) {
            short e = 0;
            const int length = GetBlackMultiRuns(line, static_cast<short>(probe), &e);
            if (length > bestLength) {
                bestLength = length;
                bestStart = e - length;
            }
        }
        if (bestLength > b && bestStart < handle[kHandleXLeft]) {
            handle[kHandleXLeft] = static_cast<short>(bestStart);
            handle[kHandleYLeft] = static_cast<short>(r);
        }
        const int rights[3] = {c + 2 * b + lineUnit, c + 2 * b + b / 4, c + 2 * b + b / 2};
        bestLength = 0;
        int bestEnd = 0;
        for (int probe : rights) {
            short e = 0;
            const int length = GetBlackMultiRuns(line, static_cast<short>(probe), &e);
            if (length > bestLength) {
                bestLength = length;
                bestEnd = e;
            }
        }
        if (bestLength > b && bestEnd > handle[kHandleXRight]) {
            handle[kHandleXRight] = static_cast<short>(bestEnd);
            handle[kHandleYRight] = static_cast<short>(r);
        }
        line += RunRecordLength(line);
    }
    if ((handle[kHandleYRight] - handle[kHandleFirstRow]) * (handle[kHandleYLeft] - handle[kHandleCoreY]) >= lineUnit)
        handle[kHandleCoreY] = handle[kHandleFirstRow] =
            static_cast<short>((handle[kHandleYLeft] + handle[kHandleYRight]) / 2);
    return static_cast<short>(consumed);
}

short CRecogRoutines::CheckLine(short y, short rows, short minBlack, short windowLeft, short* buffer, short* rowTable)
{
    std::memset(buffer, 0, 40);
    short* record = crle.GetRowPointer(y, rowTable);
    int consumed = 0;
    while (consumed < rows && y + consumed < H() && record != nullptr) {
        buffer[kListCount] = 0;
        short* row = record;
        const short found = GetLineTrace(static_cast<short>(y + consumed), &row, buffer, minBlack, windowLeft);
        if (found > 0)
            return static_cast<short>(consumed + found);
        ++consumed;
        record += RunRecordLength(record);
    }
    return static_cast<short>(consumed);
}

void CRecogRoutines::CopyToStaveTrace(short* traceRow, short* handle, short sixth) const
{
    traceRow[kTracePointBegin] = kTraceNewBegin;
    traceRow[kTracePointEnd] = kTraceNewEnd;
    traceRow[kTraceSlope] = handle[kHandleSlope];
    const int xLeft = handle[kHandleXLeft];
    const int xRight = handle[kHandleXRight];
    const int x0 = handle[kHandleCoreLeft] - xLeft <= sixth / 2 ? xLeft - sixth : xLeft;
    const int x3 = xRight - handle[kHandleCoreRight] <= sixth / 2 ? xRight + sixth : xRight;
    short* p = traceRow + kTraceNewBegin;
    p[0] = static_cast<short>(x0);
    p[1] = handle[kHandleYLeft];
    p[2] = handle[kHandleCoreLeft];
    p[3] = handle[kHandleCoreY];
    p[4] = handle[kHandleCoreRight];
    p[5] = handle[kHandleCoreY];
    p[6] = static_cast<short>(x3);
    p[7] = handle[kHandleYRight];
}

short CRecogRoutines::GetStaveTrace(int mode, short first, StaveTrace* trace, short* list)
{
    short (&t)[kTraceRows][kTraceValues] = *trace;
    const int count = list[kListCount];
    const int R = resolution;
    if (first < 1 || first + 1 >= count)
        return 0;
    // Spacing bounds.
    const int Y = list[kListLineDistance];
    const int h = list[kListMinorDistance] != 0 ? list[kListMinorDistance] : list[kListNearDistance];
    const int m = std::max(Y + (R > 191 ? R / 64 : 3), R / 64 + 2 * h);
    int low = h;
    int high = m;
    {
        struct Cluster
        {
            int value;
            int sum;
            int number;
        };
        Cluster clusters[20];
        int n = 0;
        for (int k = first + 1; k < count; ++k) {
            const int d = HandleAt(list, k)[kHandleYLeft] - HandleAt(list, k - 1)[kHandleYLeft];
            if (d >= 2 * m)
                break;
            bool full = false;
            bool joined = false;
            for (int c = 0; c < n; ++c)
                if (std::abs(clusters[c].value - d) <= lineUnit) {
                    clusters[c].sum += d;
                    ++clusters[c].number;
                    clusters[c].value = (clusters[c].sum + clusters[c].number / 2) / clusters[c].number;
                    joined = true;
                    full = clusters[c].number >= 5;
                    break;
                }
            if (!joined) {
                if (n == 20)
                    break;
                clusters[n++] = Cluster{d, d, 1};
            }
            if (full)
                break;
        }
        int best = -1;
        for (int c = 0; c < n; ++c)
            if (best < 0 || clusters[c].number > clusters[best].number)
                best = c;
        if (best >= 0 && clusters[best].number >= 4) {
            low = std::max(h, clusters[best].value - lineUnit);
            high = std::min(clusters[best].value + lineUnit, m);
        }
    }
    if (low < 1)
        low = 1;
    short* a = HandleAt(list, first);
    short* b = HandleAt(list, first + 1);
    a[kHandleSlope] = static_cast<short>(Slope(a));
    b[kHandleSlope] = static_cast<short>(Slope(b));
    if (std::abs(a[kHandleSlope]) > 63 || std::abs(b[kHandleSlope]) > 63)
        return 0;
    const int slopeDiff = std::abs(a[kHandleSlope] - b[kHandleSlope]);
    const bool endsApart = std::abs(a[kHandleXLeft] - b[kHandleXLeft]) > 4 * sixthInch ||
                           std::abs(a[kHandleXRight] - b[kHandleXRight]) > 4 * sixthInch;
    if (!(slopeDiff < 5 || (endsApart && slopeDiff <= 8)))
        return 0;
    const int meanSlope = (a[kHandleSlope] + b[kHandleSlope]) / 2;
    const auto centre = [](const short* handle) { return (handle[kHandleCoreLeft] + handle[kHandleCoreRight]) / 2; };
    const auto corrected = [&](const short* upper, const short* lower) {
        const long long shift = static_cast<long long>(meanSlope) * (centre(lower) - centre(upper));
        const int rounded = static_cast<int>(shift >= 0 ? (shift + 512) / 1024 : -((-shift + 512) / 1024));
        return lower[kHandleCoreY] - upper[kHandleCoreY] - rounded;
    };
    int spacing = corrected(a, b);
    const int tolerance = low / 4 + 1;
    // The second line must lie one spacing below the first.
    if (spacing < low - tolerance || spacing > high + tolerance)
        return 0;
    std::memset(t, 0, sizeof t);
    const auto fromHandle = [&](int rowIndex, short* handle, int index) {
        CopyToStaveTrace(t[rowIndex], handle, sixthInch);
        t[rowIndex][kTraceHandle] = static_cast<short>(index);
    };
    short buffer[2 * kHandleFields];
    const short minBlack = static_cast<short>(2 * sixthInch);
    // The windows a missing line is probed in: the handle search's own and
    // the two quarters of the page beside it.
    const short windows[3] = {static_cast<short>(ProbeCentre() - 2 * sixthInch),
                              static_cast<short>(W() / 4 - 2 * sixthInch),
                              static_cast<short>(3 * W() / 4 - 2 * sixthInch)};
    // Between two handles every window may be probed; beyond the outer
    // lines only the handle search's own, where the stave certainly runs.
    const auto probeLine = [&](int from, int rows, int rowIndex, bool anyWindow) -> bool {
        if (from < 0 || from >= H())
            return false;
        for (short window : windows) {
            if (!anyWindow && window != windows[0])
                break;
            CheckLine(static_cast<short>(from), static_cast<short>(rows), minBlack, window, buffer, crle.rowRuns);
            if (buffer[kListCount] >= 1) {
                short* found = HandleAt(buffer, 1);
                found[kHandleSlope] = static_cast<short>(Slope(found));
                CopyToStaveTrace(t[rowIndex], found, sixthInch);
                t[rowIndex][kTraceHandle] = 0;
                return true;
            }
        }
        return false;
    };
    fromHandle(4, a, first);
    int lastRow = 4;
    int filled = 1;
    // The first two handles may lie two spacings apart, the line between
    // them missed by the handle search (notes crowding it at the search's
    // window, on a blurred copy above all): when the next handle lies half
    // as far below the second and the line between the first two is there,
    // the stave goes on at half the spacing.
    if (first + 2 < count && spacing / 2 >= low - tolerance) {
        const short* c = HandleAt(list, first + 2);
        const int below = corrected(b, c);
        const int rows = spacing / 4 + 1;
        if (std::abs(spacing - 2 * below) <= tolerance + 1 &&
            probeLine(a[kHandleCoreY] + spacing / 2 - rows / 2, rows, lastRow + 1, true)) {
            ++lastRow;
            ++filled;
            spacing = (spacing + 1) / 2;
        }
    }
    fromHandle(++lastRow, b, first + 1);
    ++filled;
    int lastY = b[kHandleCoreY];
    const short* lastHandle = b;
    int spacingSum = spacing;
    int spacings = 1;
    for (int k = first + 2; k < count && lastRow < kTraceRows - 1 && filled < 13; ++k) {
        short* next = HandleAt(list, k);
        next[kHandleSlope] = static_cast<short>(Slope(next));
        const int d = corrected(lastHandle, next);
        if (d < spacing - tolerance)
            continue;   // a second handle of the same line
        if (std::abs(next[kHandleSlope]) > 63 || std::abs(next[kHandleSlope] - meanSlope) > 15)
            break;
        bool twoSteps = false;
        if (std::abs(d - spacing) <= tolerance) {
            fromHandle(++lastRow, next, k);
        } else if (std::abs(d - 2 * spacing) <= tolerance + 1 && lastRow + 2 < kTraceRows) {
            const int rows = low / 2 + 1;
            if (!probeLine(lastY + spacing - rows / 2, rows, lastRow + 1, true))
                break;
            ++lastRow;
            ++filled;
            fromHandle(++lastRow, next, k);
            twoSteps = true;
        } else {
            break;
        }
        ++filled;
        spacingSum += twoSteps ? d / 2 : d;
        ++spacings;
        spacing = (spacingSum + spacings / 2) / spacings;
        lastY = next[kHandleCoreY];
        lastHandle = next;
    }
    if (mode == 1 && lastRow == 5) {
        std::memset(t, 0, sizeof t);
        return 0;
    }
    int firstRow = 4;
    // Lines the handles missed, above the first and below the last.
    const int reach = low / 2 + 2;
    while (firstRow > 1) {
        const int from = TraceRowY(t[firstRow]) - spacing + low / 4 - reach + 1;
        if (from < 0 || !probeLine(from, reach, firstRow - 1, false))
            break;
        if (TraceRowY(t[firstRow - 1]) >= TraceRowY(t[firstRow]) - low / 2) {
            std::memset(t[firstRow - 1], 0, sizeof t[firstRow - 1]);
            break;
        }
        --firstRow;
    }
    while (lastRow < 10) {
        const int from = TraceRowY(t[lastRow]) + spacing - low / 4;
        if (from + reach > H() || !probeLine(from, reach, lastRow + 1, false))
            break;
        if (TraceRowY(t[lastRow + 1]) <= TraceRowY(t[lastRow]) + low / 2) {
            std::memset(t[lastRow + 1], 0, sizeof t[lastRow + 1]);
            break;
        }
        ++lastRow;
    }
    t[0][kTraceRowBegin] = static_cast<short>(firstRow);
    t[0][kTraceRowEnd] = static_cast<short>(lastRow + 1);
    t[0][kTraceLineSpacing] = static_cast<short>(spacing);
    const int lines = lastRow + 1 - firstRow;
    return static_cast<short>(lines >= 3 ? lines : 0);
}

} // namespace qn
