// The page-structure step: staff-line handles found in a probe window at the
// middle of the page, lengthened along the rows, thinned out by length and
// spacing, then handed to the stave search.
#include "Recognition/Run/RecogRoutines.h"

#include "Recognition/Run/RecogBlocks.h"
#include "Recognition/Run/RecogMessages.h"
#include "Recognition/Staff/PageStructLocalizer.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace qn {

namespace {

constexpr unsigned int kTextMemory = 24643;
constexpr unsigned int kTextNoMemoryLongRuns = 24649;
constexpr unsigned int kCaptionMessage = 24648;

inline int Length(const short* handle)
{
    return handle[kHandleXRight] - handle[kHandleXLeft];
}

} // namespace

short CRecogRoutines::GetPageStruct()
{
    return GetPageStruct_Simple();
}

short CRecogRoutines::GetPageStruct_NonStandard()
{
    if (pageDescr == nullptr || crle.rowRuns == nullptr || crle.colRuns == nullptr)
        return 0;
    CPageStructLocalizer localizer(&crle, &pageHeader);
    if (!localizer.Localize())
        return 0;
    localizer.FillPageDescription(pageDescr);
    pageDescr->skew = CorrectImageSkew();
    GetSystems();
    return 1;
}

short CRecogRoutines::GetPageStruct_Simple()
{
    short* small = nullptr;
    const auto releaseWorkingBlocks = [&] {
        RecogBlockRelease(smallProjHandle, small);
        RecogBlockRelease(staveTracesHandle, staveTraces);
        RecogBlockRelease(lineHandlesHandle, lineHandles);
    };
    const size_t traceBytes = sizeof(StaveTrace) * kTraceBlockTraces;
    if (staveTracesHandle == nullptr) {
        if (!RecogBlockObtain(staveTracesHandle, staveTraces, 0, traceBytes)) {
            RecogMessageBox(kTextMemory, 0, kRecogBoxError);
            return 0;
        }
    } else if (staveTraces == nullptr) {
        staveTraces = static_cast<short*>(RecogBlockLock(staveTracesHandle));
        if (staveTraces == nullptr) {
            RecogBlockRelease(staveTracesHandle, staveTraces);
            RecogMessageBox(kTextMemory, 0, kRecogBoxError);
            return 0;
        }
    }
    std::memset(staveTraces, 0, traceBytes);
    const size_t listBytes = kHandleListValues * sizeof(short);
    if (lineHandlesHandle == nullptr) {
        if (!RecogBlockObtain(lineHandlesHandle, lineHandles, kBlockZeroFill, listBytes)) {
            releaseWorkingBlocks();
            RecogMessageBox(kTextNoMemoryLongRuns, kCaptionMessage, 0);
            return 0;
        }
    } else if (lineHandles == nullptr) {
        lineHandles = static_cast<short*>(RecogBlockLock(lineHandlesHandle));
        if (lineHandles == nullptr) {
            releaseWorkingBlocks();
            RecogMessageBox(kTextNoMemoryLongRuns, kCaptionMessage, 0);
            return 0;
        }
    }
    // The list starts empty on every page.
    std::memset(lineHandles, 0, listBytes);
    smallProjSize = kSmallProjBytes;
    if (smallProjHandle != nullptr)
        RecogBlockRelease(smallProjHandle, small);
    if (!RecogBlockObtain(smallProjHandle, small, kBlockZeroFill, static_cast<size_t>(smallProjSize))) {
        releaseWorkingBlocks();
        RecogMessageBox(kTextMemory, 0, kRecogBoxError);
        return 0;
    }
    if (crle.rowRuns == nullptr || crle.colRuns == nullptr || pageDescr == nullptr) {
        releaseWorkingBlocks();
        return 0;
    }
    probeCentre = HandleProbeCentre();
    short* list = lineHandles;
    if (GetLineHandles(list, crle.rowRuns) <= 0) {
        releaseWorkingBlocks();
        return 0;
    }
    ExpandLines(list, crle.rowRuns, 3);
    ReduceShortLines(list, static_cast<short>(list[kListMeanLength] >> 3));
    ReduceNearLines(list);
    ExpandLines(list, crle.rowRuns, 3);
    ExpandLines(list, crle.rowRuns, 3);
    const int m = list[kListMeanLength];
    int limit;
    if (m < W() / 2)
        limit = m / 5;
    else if (m < 2 * W() / 3)
        limit = m / 3;
    else
        limit = m / 2;
    ReduceShortLines(list, static_cast<short>(limit));
    ReduceFarLines(list);
    GetStaveHandles(list);
    pageDescr->currentStave = 0;
    releaseWorkingBlocks();
    return 1;
}

short CRecogRoutines::HandleProbeCentre() const
{
    const int width = W();
    const int middle = width / 2;
    if (crle.rowRuns == nullptr || width <= 0)
        return static_cast<short>(middle);
    // How many rows cross each column with a run as long as the shortest
    // stave the search accepts (an eighth of the page): staff lines above
    // all, with some beams.
    const int longRun = std::max(width / 8, 1);
    std::vector<int> crossing(static_cast<size_t>(width) + 1, 0);
    const short* record = crle.GetRowPointer(0, crle.rowRuns);
    for (int y = 0; y < H() && record != nullptr; ++y, record += RunRecordLength(record)) {
        const short* runs = record + kRunRecordHeader;
        for (int p = 0; p < RunPairs(record); ++p) {
            const int from = std::clamp<int>(runs[2 * p], 0, width);
            const int to = std::clamp<int>(runs[2 * p + 1], 0, width);
            if (to - from >= longRun) {
                ++crossing[static_cast<size_t>(from)];
                --crossing[static_cast<size_t>(to)];
            }
        }
    }
    int most = 0;
    int atMost = middle;
    int running = 0;
    for (int x = 0; x < width; ++x) {
        running += crossing[static_cast<size_t>(x)];
        crossing[static_cast<size_t>(x)] = running;
        if (running > most) {
            most = running;
            atMost = x;
        }
    }
    // Beams and the staves' own ends make the count uneven along a page of
    // full-width staves; only a middle crossed less than half as often as
    // the busiest column misses staves.
    const auto often = [&](int x) { return 2 * crossing[static_cast<size_t>(x)] >= most; };
    if (most == 0 || often(middle))
        return static_cast<short>(middle);
    // The middle of the stretch around the busiest column.
    int left = atMost;
    while (left > 0 && often(left - 1))
        --left;
    int right = atMost;
    while (right + 1 < width && often(right + 1))
        ++right;
    const int reach = 2 * sixthInch;
    const int centre = (left + right) / 2;
    return static_cast<short>(width > 2 * reach ? std::clamp(centre, reach, width - reach) : middle);
}

short CRecogRoutines::GetLineHandles(short* list, short* rowTable)
{
    const int width = W();
    const int height = H();
    const int T = width / 2 + width / 4;
    const short minBlack = static_cast<short>(2 * sixthInch);
    const short windowLeft = static_cast<short>(ProbeCentre() - 2 * sixthInch);
    int y = 4 * lineUnit;
    short* record = y < height ? crle.GetRowPointer(static_cast<short>(y), rowTable) : nullptr;
    const auto advance = [&](int rows) {
        for (int k = 0; k < rows && y < height; ++k) {
            ++y;
            if (y < height)
                record += RunRecordLength(record);
        }
    };
    const auto black = [&] { return static_cast<int>(record[kRunBlack]); };
    if (record != nullptr) {
        while (y < sixthInch + 2 * lineUnit && y < height && black() > T)
            advance(1);
        const auto probe = [&](bool bottomZone) -> bool {
            while (y < height - 1 && (black() < sixthInch || (bottomZone && black() > T)))
                advance(1);
            if (y >= height)
                return true;
            short* row = record;
            const short rows = GetLineTrace(static_cast<short>(y), &row, list, minBlack, windowLeft);
            if (rows < 0)
                return false;
            advance(rows + 1);
            return true;
        };
        while (y < std::max(0, height - sixthInch - 2 * lineUnit))
            if (!probe(false))
                return -1;
        while (y < std::max(0, height - lineUnit))
            if (!probe(true))
                return -1;
    }
    if (HandleAt(list, 1)[kHandleXRight] != 0)
        ++list[kListCount];
    list[kListHandleCount] = list[kListCount];
    return list[kListCount];
}

short CRecogRoutines::GetLineExtent(short* handle, short* row, short end)
{
    const int d = end - 1;
    const int xField = end == 0 ? kHandleXLeft : kHandleXRight;
    const int yField = end == 0 ? kHandleYLeft : kHandleYRight;
    const int x0 = handle[xField];
    const int y0 = handle[yField];
    const int width = W();
    const int height = H();
    short copies[2][kHandleFields];
    bool moved[2] = {false, false};
    for (int attempt = 0; attempt < 2; ++attempt) {
        std::memcpy(copies[attempt], handle, sizeof copies[attempt]);
        if (y0 < 0 || y0 >= height || row == nullptr)
            continue;
        short* copy = copies[attempt];
        const short* record = row;
        int y = y0;
        int x = x0;
        int moves = 0;
        for (;;) {
            bool carried = false;
            const int probes[3] = {x, x + d * (sixthInch / 2), x + d * sixthInch};
            for (int p = 0; p < 3 && !carried; ++p) {
                if (probes[p] < 0 || probes[p] >= width)
                    continue;
                short runEnd = 0;
                const int length = GetBlackRunLength(record, static_cast<short>(probes[p]), &runEnd);
                if (length <= 0)
                    continue;
                const int e = runEnd;
                const int s = e - length;
                const int minimum = p == 2 ? sixthInch : sixthInch / 2;
                const bool beyond = end == 0 ? s < copy[kHandleXLeft] : e > copy[kHandleXRight];
                if (e - s > minimum && beyond) {
                    copy[xField] = static_cast<short>(end == 0 ? s : e);
                    copy[yField] = static_cast<short>(y);
                    x = copy[xField];
                    moved[attempt] = true;
                    carried = true;
                }
            }
            if (carried)
                continue;
            y += attempt == 0 ? -1 : 1;
            ++moves;
            if (y < 0 || y >= height || moves >= lineUnit)
                break;
            record = attempt == 0 ? record - static_cast<uint16_t>(record[kRunPrevLength]) : record + RunRecordLength(record);
        }
    }
    if (!moved[0] && !moved[1])
        return 0;
    // The farther end wins; on a tie the downward attempt.
    const short* best = copies[1];
    if (end == 0 ? copies[0][xField] < copies[1][xField] : copies[0][xField] > copies[1][xField])
        best = copies[0];
    handle[xField] = best[xField];
    handle[yField] = best[yField];
    return 1;
}

short CRecogRoutines::ExpandLines(short* list, short* rowTable, short which)
{
    const int count = list[kListCount];
    if (count < 2)
        return 0;
    bool moved = false;
    for (int k = 1; k < count; ++k) {
        short* handle = HandleAt(list, k);
        if (which & 1)
            moved |= GetLineExtent(handle, crle.GetRowPointer(handle[kHandleYRight], rowTable), 2) != 0;
        if (which & 2)
            moved |= GetLineExtent(handle, crle.GetRowPointer(handle[kHandleYLeft], rowTable), 0) != 0;
    }
    if (!moved)
        return 0;
    long long sum = 0;
    for (int k = 1; k < count; ++k)
        sum += Length(HandleAt(list, k));
    list[kListMeanLength] = static_cast<short>(sum / count);
    return 1;
}

short CRecogRoutines::ReduceShortLines(short* list, short minLength)
{
    const int count = list[kListCount];
    if (count < 2) {
        list[kListCount] = 1;
        return 1;
    }
    int kept = 0;
    for (int k = 1; k < count; ++k) {
        const short* handle = HandleAt(list, k);
        if (Length(handle) > minLength) {
            ++kept;
            if (kept != k)
                std::memmove(HandleAt(list, kept), handle, kHandleFields * sizeof(short));
        }
    }
    list[kListCount] = static_cast<short>(1 + kept);
    return list[kListCount];
}

short CRecogRoutines::GetStaffLineDistance(short* list)
{
    const int count = list[kListCount];
    if (count < 3)
        return 0;
    struct Cluster
    {
        int value;
        int number;
    };
    Cluster clusters[20];
    int n = 0;
    const int tolerance = (lineUnit + 1) / 2;
    for (int k = 2; k < count && n < 20; ++k) {
        const short* a = HandleAt(list, k - 1);
        const short* b = HandleAt(list, k);
        if (Length(a) <= W() / 4 || Length(b) <= W() / 4)
            continue;
        const int sum = (b[kHandleYLeft] - a[kHandleYLeft]) + (b[kHandleYRight] - a[kHandleYRight]);
        const int d = sum >= 0 ? sum / 2 : -((-sum + 1) / 2);   // rounded down
        if (!(lineUnit < d && d < resolution / 8))
            continue;
        bool joined = false;
        for (int c = 0; c < n; ++c)
            if (std::abs(clusters[c].value - d) < tolerance) {
                clusters[c].value = (d + clusters[c].value + 1) / 2;
                ++clusters[c].number;
                joined = true;
                break;
            }
        if (!joined)
            clusters[n++] = Cluster{d, 1};
    }
    if (n == 0)
        return 0;
    std::stable_sort(clusters, clusters + n, [](const Cluster& a, const Cluster& b) { return a.value < b.value; });
    int best = 0;
    for (int c = 1; c < n; ++c)
        if (clusters[c].number > clusters[best].number)
            best = c;
    const int v = clusters[best].value;
    return static_cast<short>(v - (v + 2) / 4);
}

short CRecogRoutines::ReduceNearLines(short* list)
{
    const int d = GetStaffLineDistance(list);
    int b;
    if (d != 0) {
        list[kListNearDistance] = static_cast<short>(d);
        b = d - lineUnit;
    } else {
        const int R = resolution;
        int c;
        if (R >= 513)
            c = 8 * (R >> 9);
        else if (R >= 306)
            c = 4 * (R >> 8);
        else if (R >= 206)
            c = 0;
        else
            c = -2;
        b = (R >> 5) + (R >> 7) - c;
        list[kListNearDistance] = static_cast<short>(b);
    }
    const int hi = b;
    const int lo = std::max(b - (b >> 2), 5);
    const auto score = [&](int t) { return t >= hi ? 2 : (t >= lo ? 1 : 0); };
    const auto near = [&](const short* n, const short* k) {
        const int sum = score(n[kHandleYLeft] - k[kHandleYLeft]) + score(n[kHandleYRight] - k[kHandleYRight]) +
                        score(n[kHandleCoreY] - k[kHandleCoreY]);
        return sum <= 4;
    };
    const int count = list[kListCount];
    if (count < 2) {
        list[kListCount] = 1;
        return 1;
    }
    int kept = 1;   // the first handle is kept in place
    for (int k = 2; k < count; ++k) {
        const short* handle = HandleAt(list, k);
        short* last = HandleAt(list, kept);
        if (!near(handle, last)) {
            ++kept;
            if (kept != k)
                std::memmove(HandleAt(list, kept), handle, kHandleFields * sizeof(short));
            continue;
        }
        if (Length(handle) > Length(last))
            std::memmove(last, handle, kHandleFields * sizeof(short));
    }
    list[kListCount] = static_cast<short>(1 + kept);
    return list[kListCount];
}

short CRecogRoutines::ReduceFarLines(short* list)
{
    const int u = std::max<int>(lineUnit, 3);
    int count = list[kListCount];
    struct Cluster
    {
        int value;
        int number;
    };
    Cluster clusters[10];
    int n = 0;
    for (int j = 1; j + 1 < count; ++j) {
        const short* a = HandleAt(list, j);
        const short* b = HandleAt(list, j + 1);
        const int dl = b[kHandleYLeft] - a[kHandleYLeft];
        const int dr = b[kHandleYRight] - a[kHandleYRight];
        const int dc = b[kHandleCoreY] - a[kHandleCoreY];
        const int mean = (dl + dr + dc + 1) / 3;
        bool joined = false;
        for (int c = 0; c < n; ++c) {
            Cluster& cl = clusters[c];
            if (std::abs(cl.value - dl) <= u && std::abs(cl.value - dr) <= u && std::abs(cl.value - dc) <= u) {
                cl.value = (mean + cl.value * cl.number) / (cl.number + 1);
                ++cl.number;
                joined = true;
                break;
            }
        }
        if (joined)
            continue;
        if (n == 10) {
            int smallest = 0;
            for (int c = 1; c < n; ++c)
                if (clusters[c].number < clusters[smallest].number)
                    smallest = c;
            for (int c = smallest; c + 1 < n; ++c)
                clusters[c] = clusters[c + 1];
            --n;
        }
        clusters[n++] = Cluster{mean, 1};
    }
    int best = -1;
    int second = -1;
    for (int c = 0; c < n; ++c) {
        if (best < 0 || clusters[c].number >= clusters[best].number) {
            second = best;
            best = c;
        } else if (second < 0 || clusters[c].number >= clusters[second].number) {
            second = c;
        }
    }
    const auto reliable = [&](int c) {
        return c >= 0 && clusters[c].number >= 5 && lineUnit < clusters[c].value && clusters[c].value < sixthInch;
    };
    list[kListLineDistance] = static_cast<short>(reliable(best) ? clusters[best].value : 0);
    if (reliable(second))
        list[kListMinorDistance] = static_cast<short>(std::min<int>(list[kListLineDistance], clusters[second].value));
    if (count < 3) {
        list[kListCount] = 0;
        return 0;
    }
    const int R = resolution;
    const int g = std::max(list[kListLineDistance] + (R >> 4), (R >> 3) + (R >> 4));
    const auto coreY = [&](int k) { return static_cast<int>(HandleAt(list, k)[kHandleCoreY]); };
    int first = 1;
    while (first + 1 < count && coreY(first + 1) - coreY(first) > g)
        ++first;
    int kept = 0;
    const auto keep = [&](int k) {
        ++kept;
        if (kept != k)
            std::memmove(HandleAt(list, kept), HandleAt(list, k), kHandleFields * sizeof(short));
    };
    keep(first);
    for (int k = first + 1; k < count; ++k) {
        const int K = coreY(kept);
        const bool isolated =
            kept >= 2 && coreY(k) - K > g && K - coreY(kept - 1) > g;
        if (isolated) {
            std::memmove(HandleAt(list, kept), HandleAt(list, k), kHandleFields * sizeof(short));
            continue;
        }
        keep(k);
    }
    if (kept >= 2 && coreY(kept) - coreY(kept - 1) > g)
        --kept;
    list[kListCount] = static_cast<short>(1 + kept);
    return list[kListCount];
}

} // namespace qn
