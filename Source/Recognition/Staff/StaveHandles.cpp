// The stave search over the line handles, the repair of the stave cuts, the
// page skew estimate and the split of one broken system.
#include "Recognition/Run/RecogRoutines.h"

#include "Recognition/Run/RecogBlocks.h"
#include "Recognition/Run/RecogMessages.h"
#include "Recognition/Staff/PageTilt.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace qn {

namespace {

constexpr unsigned int kTextTooManyStaves = 24728;
constexpr unsigned int kCaptionWarning = 24597;
constexpr int kScratchBytes = 20000;

int Lines(const StaveVCut& cut)
{
    return std::clamp<int>(cut.lineCount, 1, kMaxCutLines);
}

// The greatest handle index among the trace's line rows; 0 when none
// came from a handle.
int LastHandleOfTrace(const StaveTrace& trace)
{
    int last = 0;
    const int end = std::min<int>(trace[0][kTraceRowEnd], kTraceRows);
    for (int row = std::max<int>(trace[0][kTraceRowBegin], 1); row < end; ++row)
        last = std::max<int>(last, trace[row][kTraceHandle]);
    return last;
}

// Lines the trace found above its first handle that lie within half a
// spacing below the previous stave's last line, or higher, are that
// stave's: they are dropped.  Result: the lines left.
int DropLinesOfTheStaveAbove(StaveTrace& t, int previousY)
{
    const int limit = previousY + t[0][kTraceLineSpacing] / 2;
    int begin = t[0][kTraceRowBegin];
    const int end = t[0][kTraceRowEnd];
    int keep = begin;
    for (int row = begin; row < end && t[row][kTraceHandle] == 0; ++row)
        if (TraceRowY(t[row]) < limit)
            keep = row + 1;
    for (; begin < keep; ++begin)
        std::memset(t[begin], 0, sizeof t[begin]);
    t[0][kTraceRowBegin] = static_cast<short>(begin);
    return end - begin;
}

} // namespace

short CRecogRoutines::GetStaveHandles(short* list)
{
    if (pageDescr == nullptr || staveTraces == nullptr)
        return 0;
    std::memset(staveTraces, 0, sizeof(StaveTrace) * kTraceBlockTraces);
    std::memset(pageDescr, 0, sizeof(PageDescr));
    StaveTrace* traceSlots = reinterpret_cast<StaveTrace*>(staveTraces);
    int c = 1;
    int p = 0;
    const int count = list[kListCount];
    if (count >= 4) {
        for (int j = 1; j < count - 2; ++j) {
            if (HandleAt(list, j)[kHandleCoreY] - p < sixthInch - (sixthInch >> 2))
                continue;
            StaveTrace trace;
            std::memset(trace, 0, sizeof trace);
            int r = GetStaveTrace(1, static_cast<short>(j), &trace, list);
            if (r != 0 && p != 0) {
                r = DropLinesOfTheStaveAbove(trace, p);
                if (r < 3)
                    r = 0;
            }
            if (r == 0)
                continue;
            UpdateEnds(&trace, false);
            UpdateEnds(&trace, true);
            ReduceStaveTrace(&trace, 1);
            ExtendStaveEnds(&trace, nullptr, 1, 0);
            UpdateEnds(&trace, false);
            ExtendStaveEnds(&trace, nullptr, 1, 1);
            UpdateEnds(&trace, true);
            TrimTraceToFive(&trace);
            short rL = ReachStaveEnds(&trace, nullptr, 0, 0);
            ExtendStaveEnds(&trace, nullptr, 1, 0);
            UpdateEnds(&trace, false);
            short rR = ReachStaveEnds(&trace, nullptr, 0, 1);
            ExtendStaveEnds(&trace, nullptr, 1, 1);
            UpdateEnds(&trace, true);
            if (rL == 0)
                for (int k = 0; k < 5; ++k) {
                    const short before = trace[0][kTraceLeftEndX];
                    ExtendStaveEnds(&trace, nullptr, 1, 0);
                    rL = ReachStaveEnds(&trace, nullptr, 0, 0);
                    UpdateEnds(&trace, false);
                    if (trace[0][kTraceLeftEndX] == before || rL != 0)
                        break;
                }
            for (int k = 0; k < 5; ++k) {
                const short before = trace[0][kTraceLeftEndX];
                const short r2 = ReachStaveEnds(&trace, nullptr, 1, 0);
                UpdateEnds(&trace, false);
                if (r2 != 0 || trace[0][kTraceLeftEndX] == before)
                    break;
            }
            if (rR == 0)
                for (int k = 0; k < 5; ++k) {
                    ExtendStaveEnds(&trace, nullptr, 1, 1);
                    rR = ReachStaveEnds(&trace, nullptr, 0, 1);
                    UpdateEnds(&trace, true);
                    if (rR != 0)
                        break;
                }
            for (int k = 0; k < 5; ++k) {
                const short r2 = ReachStaveEnds(&trace, nullptr, 1, 1);
                UpdateEnds(&trace, true);
                if (r2 != 0)
                    break;
            }
            if (c > kMaxStaves) {
                RecogMessageBox(kTextTooManyStaves, kCaptionWarning, kRecogBoxWarning, kMaxStaves);
                break;
            }
            std::memcpy(traceSlots[c], trace, sizeof trace);
            TrimTraceToFive(&trace);
            if (FillStaveDescr(pageDescr, &trace)) {
                ++c;
                // On to the last handle the stave kept.  Lines found beside
                // the handles and rows the five-line trimming let go are
                // not passed over: counting them would step into the next
                // stave and lose it.
                const int last = LastHandleOfTrace(trace);
                j = last > j ? last : std::min(j + r - 1, count - 1);
            }
            p = HandleAt(list, j)[kHandleCoreY];
        }
    }
    ImproveStaffLocaltion(pageDescr);
    const bool systems = GetSystems() != 0;
    CorrectStaveCuts();
    CorrectImageSkew();
    FindBrokenSystems();
    staveTraces[0] = staveTraces[1] = static_cast<short>(c);
    return static_cast<short>(systems ? c - 1 : 0);
}

void CRecogRoutines::UpdateEnds(StaveTrace* trace, bool right) const
{
    StaveEndStatistics(trace, right, lineUnit);
}

void CRecogRoutines::CorrectStaveCuts()
{
    if (pageDescr == nullptr)
        return;
    const int count = std::clamp<int>(pageDescr->staveCount, 0, kMaxStaves);
    for (int s = 0; s < count; ++s) {
        StaveDescr& S = pageDescr->staves[s];
        S.cutCount = std::clamp<int>(S.cutCount, 1, kMaxCuts);
        // The system search may have found the lines beginning after the
        // first cut (no line before them): the first cut moves there too, so
        // that the stave begins at or before its first cut.
        if (S.cuts[0].x < S.startX)
            S.cuts[0].x = S.startX;
        int k = 0;
        while (k < S.cutCount - 1) {
            if (S.cuts[k + 1].x > S.cuts[k].x) {
                ++k;
                continue;
            }
            for (int i = k + 1; i + 1 < S.cutCount; ++i)
                S.cuts[i] = S.cuts[i + 1];
            std::memset(&S.cuts[S.cutCount - 1], 0, sizeof(StaveVCut));
            --S.cutCount;
        }
        // A stave keeps two cuts at least.
        if (S.cutCount < 2) {
            S.cuts[1] = S.cuts[0];
            S.cuts[1].x = S.cuts[0].x + 1;
            S.cutCount = 2;
        }
        S.endX = S.cuts[S.cutCount - 1].x;
    }
}

int CRecogRoutines::CorrectImageSkew()
{
    if (pageDescr == nullptr)
        return 0;
    PageDescr& page = *pageDescr;
    const int count = std::clamp<int>(page.staveCount, 0, kMaxStaves);
    for (int s = 0; s < count; ++s) {
        StaveDescr& S = page.staves[s];
        page.staveCursor = &S;
        if (S.endX - S.startX > 16 * sixthInch)
            S.verticalDrift = StaveDrift(S);
    }
    int p1 = 0, p2 = 0, n1 = 0, n2 = 0, straight = 0;
    for (int s = 0; s < count; ++s) {
        const int d = page.staves[s].verticalDrift;
        if (d >= 41)
            ++p2;
        else if (d >= kLevelStaveDrift)
            ++p1;
        else if (d <= -41)
            ++n2;
        else if (d <= -kLevelStaveDrift)
            ++n1;
        else
            ++straight;
    }
    const int pos = p1 + p2;
    const int neg = n1 + n2;
    int direction = 0;
    if (neg > 0 && pos + straight == 0)
        direction = -1;
    else if (pos > 0 && straight + neg == 0)
        direction = 1;
    else if (neg >= 4 && pos + straight < 2)
        direction = -1;
    else if (neg >= 7 && pos + straight < 3)
        direction = -1;
    else if (pos >= 4 && straight + neg < 2)
        direction = 1;
    else if (pos >= 7 && straight + neg < 3)
        direction = 1;
    int skew = 0;
    if (direction != 0 && count > 0) {
        int sum = 0;
        int k = 0;
        for (int s = 0; s < count; ++s) {
            const StaveDescr& S = page.staves[s];
            const int d = S.verticalDrift;
            const int width = S.endX - S.startX;
            if (direction > 0 && d >= kLevelStaveDrift) {
                sum += (width + static_cast<int>(static_cast<unsigned>(d) >> 1)) / d;
                ++k;
            } else if (direction < 0 && d <= -kLevelStaveDrift) {
                sum += (width + std::abs(d >> 1)) / d;
                ++k;
            }
        }
        if (k > 0)
            skew = direction > 0 ? (sum + (k >> 1)) / k : (sum - (k >> 1)) / k;
    }
    page.skew = skew;
    return skew;
}

short CRecogRoutines::FindBrokenSystems()
{
    if (pageDescr == nullptr)
        return 0;
    HLOCAL scratchHandle = nullptr;
    short* values = nullptr;
    if (!RecogBlockObtain(scratchHandle, values, kBlockZeroFill, kScratchBytes))
        return 0;
    const int capacity = kScratchBytes / 2;
    PageDescr& page = *pageDescr;
    const int lu = lineUnit;
    const int count = std::clamp<int>(page.staveCount, 0, kMaxStaves);
    int h = 0;
    for (int k = 0; k < count; ++k) {
        if (!(page.staves[k].beginFlags & kBeginJoinPrev))
            h = k;
        if (page.staves[k].beginFlags & kBeginJoinNext && k + 1 < count)
            continue;
        const int o = k;
        const StaveDescr& first = page.staves[h];
        const StaveDescr& last = page.staves[o];
        const int x0 = std::max(first.startX, last.startX);
        const int x1 = std::min(first.endX, last.endX);
        int top = 0x7FFFFFFF;
        for (int i = 0; i < std::clamp<int>(first.cutCount, 1, kMaxCuts); ++i)
            top = std::min(top, first.cuts[i].lineY[0]);
        top = std::max(top - lu, 0);
        int bottom = 0;
        for (int i = 0; i < std::clamp<int>(last.cutCount, 1, kMaxCuts); ++i)
            bottom = std::max(bottom, last.cuts[i].lineY[Lines(last.cuts[i]) - 1]);
        bottom = std::min(bottom + lu, H());
        if (bottom <= top || bottom - top > capacity || x1 - x0 <= 0)
            continue;
        // Windows of 4/6 inch along the system for a stretch where no row is
        // black across.
        const int ww = 4 * sixthInch;
        if (ww <= 0)
            continue;
        bool candidate = false;
        int I = 0;
        int candidateMax = 0;
        int regionEnd = -1;
        for (int wl = x0; wl + ww < x1; wl += ww) {
            QNRECT r{static_cast<int16_t>(wl), static_cast<int16_t>(top), static_cast<int16_t>(wl + ww),
                     static_cast<int16_t>(bottom)};
            short lo = 0, m = 0, avg = 0;
            crle.GetHorizontalProjection(&r, &lo, &m, &avg, values, crle.rowRuns);
            const bool open = ww - lu >= m;
            if (candidate) {
                if (2 * ww - (candidateMax + m) >= 8 * lu) {
                    regionEnd = open ? wl + ww : wl;
                    break;
                }
                candidate = false;
            }
            if (!candidate && open) {
                candidate = true;
                I = wl;
                candidateMax = m;
            }
        }
        if (regionEnd <= I || regionEnd - I > capacity)
            continue;
        QNRECT region{static_cast<int16_t>(I), static_cast<int16_t>(top), static_cast<int16_t>(regionEnd),
                      static_cast<int16_t>(bottom)};
        short lo = 0, v = 0, avg = 0;
        crle.GetVerticalProjection(&region, &lo, &v, &avg, values, crle.colRuns, nullptr);
        const int n = regionEnd - I;
        int g0 = -1;
        int g1 = -1;
        int pos = 0;
        do {
            int i = pos;
            while (i < n && values[i] != 0)
                ++i;
            if (i >= n)
                break;
            g0 = i;
            while (i < n && values[i] == 0)
                ++i;
            if (i >= n)
                break;
            g1 = i;
            int tall = i;
            while (tall < n && values[tall] <= v - (v >> 2))
                ++tall;
            if (tall < n && tall - g1 < 16 * lu) {
                int j = tall;
                while (j > g1 && values[j] > static_cast<int>(static_cast<unsigned>(v) >> 1))
                    --j;
                g1 = j;
            }
            pos = tall < n ? tall : n;
        } while (pos < n && g1 - g0 < 2 * lu);
        if (g0 < 0 || g1 < 0)
            continue;
        const int gapStart = I + g0;
        const int gapEnd = I + g1;
        if (gapStart - x0 < 4 * sixthInch || x1 - gapEnd < 4 * sixthInch || gapEnd - gapStart < 2 * sixthInch)
            continue;
        const int m = o - h + 1;
        // The description holds 36 staves: a split beyond them is skipped.
        if (page.staveCount + m > kMaxStaves)
            continue;
        for (int i = page.staveCount - 1; i > o; --i)
            page.staves[i + m] = page.staves[i];
        for (int i = 0; i < m; ++i)
            page.staves[o + 1 + i] = page.staves[h + i];
        page.staveCount += m;
        for (int i = h; i <= o; ++i) {
            StaveDescr& S = page.staves[i];
            const int cuts = std::clamp<int>(S.cutCount, 1, kMaxCuts);
            S.endX = gapStart;
            int c = 0;
            while (c < cuts && S.cuts[c].x < gapStart)
                ++c;
            if (c < cuts) {
                S.cuts[c].x = gapStart;
                S.cutCount = c + 1;
                if (S.cutCount < 2) {
                    S.cuts[1] = S.cuts[0];
                    S.cuts[1].x = gapStart + 1;
                    S.cutCount = 2;
                    S.endX = gapStart + 1;
                }
            } else if (cuts < kMaxCuts) {
                // No cut reaches the gap: one more closes the stave there.
                S.cuts[cuts] = S.cuts[cuts - 1];
                S.cuts[cuts].x = gapStart;
                S.cutCount = cuts + 1;
            } else {
                S.cuts[cuts - 1].x = gapStart;
            }
            for (int z = S.cutCount; z < kMaxCuts; ++z)
                std::memset(&S.cuts[z], 0, sizeof(StaveVCut));
            S.brokenFlags |= kBrokenLeft;
        }
        page.staves[h].brokenFlags |= kBrokenLeftFirst;
        page.staves[o].brokenFlags |= kBrokenLeftLast;
        for (int i = o + 1; i <= o + m; ++i) {
            StaveDescr& S = page.staves[i];
            const int cuts = std::clamp<int>(S.cutCount, 1, kMaxCuts);
            S.startX = gapEnd;
            int j = 0;
            while (j < cuts && S.cuts[j].x < gapEnd)
                ++j;
            StaveVCut moved[kMaxCuts];
            int n2 = 0;
            if (j >= cuts) {
                // No cut reaches the gap's end: the stave gets a short piece there.
                moved[n2] = S.cuts[cuts - 1];
                moved[n2++].x = gapEnd;
                moved[n2] = S.cuts[cuts - 1];
                moved[n2++].x = gapEnd + 1;
                S.endX = std::max(S.endX, gapEnd + 1);
            } else {
                moved[n2] = S.cuts[j];
                moved[n2++].x = gapEnd;
                for (int c = S.cuts[j].x == gapEnd ? j + 1 : j; c < cuts && n2 < kMaxCuts; ++c)
                    moved[n2++] = S.cuts[c];
                if (n2 < 2) {
                    moved[n2] = moved[0];
                    moved[n2++].x = gapEnd + 1;
                    S.endX = std::max(S.endX, gapEnd + 1);
                }
            }
            std::memset(S.cuts, 0, sizeof S.cuts);
            for (int c = 0; c < n2; ++c)
                S.cuts[c] = moved[c];
            S.cutCount = n2;
            S.brokenFlags |= kBrokenRight;
        }
        page.staves[o + 1].brokenFlags |= kBrokenRightFirst;
        page.staves[o + m].brokenFlags |= kBrokenRightLast;
        break;
    }
    RecogBlockRelease(scratchHandle, values);
    return 1;
}

} // namespace qn
