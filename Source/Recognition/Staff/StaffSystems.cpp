// Stave descriptions from stave traces, and the systems: which staves are
// joined by a vertical line at their beginnings and at their ends.
#include "Recognition/Run/RecogRoutines.h"

#include "Recognition/Run/RecogBlocks.h"
#include "Recognition/Run/RecogMessages.h"
#include "Recognition/Staff/PageTilt.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace qn {

namespace {

constexpr unsigned int kTextGetSystemsMemory = 24641;
constexpr unsigned int kCaptionError = 24642;

int LastCut(const StaveDescr& s)
{
    return std::clamp<int>(s.cutCount, 1, kMaxCuts) - 1;
}

int BottomLine(const StaveVCut& cut)
{
    return cut.lineY[std::clamp<int>(cut.lineCount, 1, kMaxCutLines) - 1];
}

// A column projection of a rectangle clipped to the page.
struct Projection
{
    QNRECT r{0, 0, 0, 0};
    short min = 0;
    short max = 0;
    short avg = 0;
    bool valid = false;
};

} // namespace

short CRecogRoutines::FillStaveDescr(PageDescr*, StaveTrace* trace)
{
    if (pageDescr == nullptr || pageDescr->currentStave < 0 || pageDescr->currentStave >= kMaxStaves)
        return 0;
    short (&t)[kTraceRows][kTraceValues] = *trace;
    StaveDescr& S = pageDescr->staves[pageDescr->currentStave];
    std::memset(&S, 0, sizeof S);
    pageDescr->staveCursor = &S;
    S.lineSpacing = t[0][kTraceLineSpacing];
    S.startX = t[0][kTraceLeftEndCount2] < t[0][kTraceLeftEndCount] ? t[0][kTraceLeftEndX] : t[0][kTraceLeftEndX2];
    S.endX = t[0][kTraceRightEndCount2] < t[0][kTraceRightEndCount] ? t[0][kTraceRightEndX] : t[0][kTraceRightEndX2];
    const int begin = std::max<int>(t[0][kTraceRowBegin], 1);
    const int end = std::min<int>(t[0][kTraceRowEnd], kTraceRows);
    int d = 0;
    for (int r = begin; r < end; ++r)
        d = std::max(d, t[r][kTracePointEnd] - t[r][kTracePointBegin]);
    const int m = std::max(1, d <= 15 ? d / 4 : 4);
    S.cutCount = 2 * m + 1;
    const int D = (S.endX - S.startX) >> m;
    int xs[kMaxCuts];
    xs[0] = S.startX;
    xs[2 * m] = S.endX;
    for (int i = 1; i <= m - 1; ++i) {
        xs[i] = S.startX + (1 << (i - 1)) * D;
        xs[2 * m - i] = S.endX - (1 << (i - 1)) * D;
    }
    xs[m] = ((S.startX + (1 << (m - 1)) * D) + (S.endX - (1 << (m - 1)) * D)) / 2;
    const int lines = std::min(std::max(end - begin, 0), kMaxCutLines);
    for (int i = 0; i < S.cutCount; ++i) {
        StaveVCut& cut = S.cuts[i];
        cut.x = xs[i];
        cut.lineCount = lines;
        cut.extra = 0;
        for (int l = 0; l < lines; ++l) {
            short* row = t[begin + l];
            if (i == 0)
                cut.lineY[l] = row[row[kTracePointBegin] + 1];
            else if (i == S.cutCount - 1)
                cut.lineY[l] = row[row[kTracePointEnd] - 1];
            else
                cut.lineY[l] = GetVLinePosition(static_cast<short>(xs[i]), row);
        }
    }
    // Acceptance.
    if (lines < 2 || S.endX - S.startX < W() / 8)
        return 0;
    const int G = std::min(2 * static_cast<int>(lineUnit), (S.lineSpacing + 1) / 2);
    for (int i = 0; i <= m; ++i)
        for (int l = 1; l < lines; ++l)
            if (S.cuts[i].lineY[l] - S.cuts[i].lineY[l - 1] < G)
                return 0;
    // J counts the squares about the inner cuts that are nearly all black
    // (solid ink, not lines), half the squares that are more black than
    // white: staff lines are thin strokes with white between them, so at
    // least some of a stave's squares are mostly white whatever notes stand
    // there, while rows of bold lettering (a title, blurred all the more)
    // show black over half of every square along them.
    int J = 0;
    int half = 0;
    for (int i = 1; i <= S.cutCount - 2; ++i) {
        const StaveVCut& cut = S.cuts[i];
        const int top = cut.lineY[0];
        const int bottom = cut.lineY[lines - 1];
        const int h = bottom - top;
        if (h > 1999)
            return 0;
        QNRECT square{static_cast<int16_t>(std::max(S.cuts[i - 1].x, cut.x - h)), static_cast<int16_t>(top),
                      static_cast<int16_t>(std::min(S.cuts[i + 1].x, cut.x + h)), static_cast<int16_t>(bottom)};
        crle.VerifyRectOnPage(square);
        if (square.right <= square.left || square.bottom <= square.top)
            continue;
        long long blackPixels = 0;
        for (int y = square.top; y < square.bottom; ++y)
            blackPixels += crle.GetRowColProjection(square.left, square.right,
                                                    crle.GetRowPointer(static_cast<short>(y), crle.rowRuns));
        const long long area = static_cast<long long>(square.right - square.left) * (square.bottom - square.top);
        if (blackPixels * 10 > area * 9)
            ++J;
        if (blackPixels * 2 > area)
            ++half;
    }
    if (!(J == 0 || J < S.cutCount - 4))
        return 0;
    if (S.cutCount > 2 && half == S.cutCount - 2)
        return 0;
    ++pageDescr->staveCount;
    ++pageDescr->currentStave;
    return 1;
}

short CRecogRoutines::GetSystems()
{
    if (pageDescr == nullptr)
        return 0;
    PageDescr& page = *pageDescr;
    const int count = std::clamp<int>(page.staveCount, 0, kMaxStaves);
    HLOCAL bufferHandle = nullptr;
    short* buffer = nullptr;
    const int bufferBytes = 2 * std::max(W(), 1);
    if (!RecogBlockObtain(bufferHandle, buffer, kBlockZeroFill, static_cast<size_t>(bufferBytes))) {
        RecogMessageBox(kTextGetSystemsMemory, kCaptionError, kRecogBoxError);
        return 0;
    }
    const auto project = [&](int left, int top, int right, int bottom) {
        Projection p;
        p.r = QNRECT{static_cast<int16_t>(std::clamp(left, -1, 32767)), static_cast<int16_t>(std::clamp(top, -1, 32767)),
                     static_cast<int16_t>(std::clamp(right, -1, 32767)),
                     static_cast<int16_t>(std::clamp(bottom, -1, 32767))};
        crle.VerifyRectOnPage(p.r);
        if (p.r.right <= p.r.left || p.r.bottom <= p.r.top || (p.r.right - p.r.left) * 2 > bufferBytes)
            return p;
        crle.GetVerticalProjection(&p.r, &p.min, &p.max, &p.avg, buffer, crle.colRuns, nullptr);
        p.valid = true;
        return p;
    };
    const auto rightMax = [&](const Projection& p, int a) { return static_cast<int>(crle.GetRightMax(static_cast<short>(a), const_cast<QNRECT*>(&p.r), buffer)); };
    const auto rightMin = [&](const Projection& p, int a) { return static_cast<int>(crle.GetRightMin(static_cast<short>(a), const_cast<QNRECT*>(&p.r), buffer)); };
    const int lu = lineUnit;

    // Pass 1: the beginning of every stave.
    for (int k = 0; k < count; ++k) {
        StaveDescr& S = page.staves[k];
        S.barState = 0;
        S.beginFlags = 0;
        S.endFlags = 0;
        const int s = std::max<int>(S.lineSpacing, 1);
        StaveVCut& first = S.cuts[0];
        const int x0 = first.x;
        Projection a = project(x0 - s, first.lineY[0] - 2 * s, x0 + s + 1, first.GetLine(3));
        int e;
        if (!a.valid || a.max < 2 * s + s / 2) {
            e = a.valid ? rightMin(a, std::max(lu, 2)) : x0;
        } else {
            S.beginFlags = a.max > 4 * s ? 0x0A : 0x02;
            e = rightMax(a, 2 * s + s / 2) - lu;
            first.x = e;
        }
        S.startX = e;
        Projection b = project(e - s, first.GetLine(1), e + s + 1, BottomLine(first) + 2 * s);
        if (b.valid && b.max > 4 * s) {
            if (S.beginFlags == 0) {
                e = rightMax(b, 4 * s) - lu;
                S.startX = e;
                first.x = e;
            }
            S.beginFlags |= kBeginJoinNext;
        }
    }
    if (count > 0) {
        page.staves[0].beginFlags &= ~kBeginJoinPrev;
        page.staves[count - 1].beginFlags &= ~kBeginJoinNext;
    }

    // Pass 2: neighbouring staves joined at their beginnings.
    int n = 1;
    int previousU = 0;
    int previousPreviousU = 0;
    for (int k = 0; k + 1 < count; ++k) {
        StaveDescr& u = page.staves[k];
        StaveDescr& l = page.staves[k + 1];
        const int su = std::max<int>(u.lineSpacing, 1);
        const int sl = std::max<int>(l.lineSpacing, 1);
        const int L = 2 * std::max(su, sl);
        const int left = std::max(std::min(u.startX, l.startX) - L, lu);
        const int right = std::min(W(), std::max(u.startX, l.startX) + L);
        if (2 * (right - left) >= bufferBytes) {
            RecogBlockRelease(bufferHandle, buffer);
            RecogMessageBox(kTextGetSystemsMemory, kCaptionError, kRecogBoxError);
            return 0;
        }
        const int bottomU = BottomLine(u.cuts[0]);
        const int topL = l.cuts[0].lineY[0];
        const int g = topL - bottomU;
        const int t = std::max(0, g - L) / 4;
        Projection p = project(left, bottomU + t, right, topL - t);
        bool joined = false;
        int U = 0;
        // Two level staves that each begin at a line of their own, farther
        // apart than two spacings, end two systems: the staves of one system
        // begin at its barline together, and a stroke between them (the stem
        // of a note of the lower stave reaching up under the upper one's
        // start) is no barline of theirs.  A stave that drifts was traced
        // from wherever the tracer met its lines, and its start tells
        // nothing of its system's.
        const bool level = std::abs(StaveDrift(u)) < kLevelStaveDrift && std::abs(StaveDrift(l)) < kLevelStaveDrift;
        const bool ownStarts = level && (u.beginFlags & kBeginLine) != 0 && (l.beginFlags & kBeginLine) != 0 &&
                               std::abs(u.startX - l.startX) > L;
        if (p.valid && !ownStarts) {
            const int h = p.r.bottom - p.r.top;
            const int c = rightMax(p, h / 2 + h / 4) - lu;
            joined = p.max > h / 2 + h / 8 && c > p.r.left + lu && c - p.r.left < 4 * h;
            if (joined) {
                ++n;
                if (c + 2 * lu < std::min(u.startX, l.startX)) {
                    const int alt = rightMax(p, h / 2) - lu;
                    U = alt < p.r.right - 2 * lu ? alt : c;
                } else if (std::max(u.startX, l.startX) < c - 2 * lu) {
                    const int alt = rightMax(p, h - h / 8) - lu;
                    U = alt > p.r.left + 2 * lu ? alt : c;
                } else {
                    U = c;
                }
                if (u.startX > U + (h + 4) / 8 || l.startX > U + (h + 4) / 8) {
                    u.beginMismatch |= 0x08;
                    l.beginMismatch |= 0x04;
                }
                u.startX = l.startX = U;
                u.cuts[0].x = l.cuts[0].x = U;
                const int tolerance = std::max(2 * lu, 4);
                if (n > 2 && std::abs(U - previousU) > tolerance &&
                    (n == 3 || std::abs(previousU - previousPreviousU) <= tolerance) && k >= 1) {
                    StaveDescr& above = page.staves[k - 1];
                    if (above.startX >= U - 2 * lu) {
                        above.startX = U;
                        above.cuts[0].x = U;
                        above.beginMismatch = 0x04;
                    }
                }
                u.beginFlags |= kBeginJoinNext;
                l.beginFlags |= kBeginJoinPrev;
                // Each stave re-fitted at U.
                const auto refit = [&](StaveDescr& S, int top, int bottom) {
                    const int s = std::max<int>(S.lineSpacing, 1);
                    Projection q = project(U - s / 2, top, U + s / 2 + 1, bottom);
                    if (!q.valid)
                        return;
                    const int column = rightMax(q, 3 * s) - lu;
                    if (column >= q.r.left - lu && std::abs(column - S.startX) <= 2 * lu) {
                        S.startX = column;
                        S.cuts[0].x = column;
                    }
                };
                refit(u, u.cuts[0].GetLine(2), BottomLine(u.cuts[0]) + 2 * su);
                refit(l, l.cuts[0].lineY[0] - 2 * sl, l.cuts[0].GetLine(2));
                previousPreviousU = previousU;
                previousU = U;
            }
        }
        if (!joined) {
            u.beginFlags &= ~kBeginJoinNext;
            l.beginFlags &= ~kBeginJoinPrev;
            n = 1;
        }
    }

    // Pass 3: the ends of neighbouring staves.
    const auto moveEndToBarline = [&](StaveDescr& S, int c, int span) {
        if (S.endX >= c)
            return;
        const StaveVCut& last = S.cuts[LastCut(S)];
        const int height = BottomLine(last) - last.lineY[0];
        Projection q = project(S.endX, last.lineY[0], S.endX + span, BottomLine(last) + 1);
        if (!q.valid)
            return;
        // A stave of one line has no height: its end moves only to a column
        // with black on the line's row, never over white paper.
        const int column = rightMax(q, std::max(height - height / 8, 1));
        if (column >= q.r.left) {
            S.endX = column;
            S.cuts[LastCut(S)].x = column;
        }
    };
    for (int k = 0; k + 1 < count; ++k) {
        StaveDescr& u = page.staves[k];
        StaveDescr& l = page.staves[k + 1];
        const int su = std::max<int>(u.lineSpacing, 1);
        const int sl = std::max<int>(l.lineSpacing, 1);
        const int S = std::max(su, sl);
        int left = std::max(std::min(u.endX, l.endX) - 4 * S, 0);
        int right = std::min(W(), std::max(u.endX, l.endX) + S / 2);
        for (const StaveDescr* stave : {&u, &l})
            if (stave->marginStart != 0)
                right = std::min(right, (stave->marginStart + stave->marginEnd + 1) / 2);
        const StaveVCut& lastU = u.cuts[LastCut(u)];
        const StaveVCut& lastL = l.cuts[LastCut(l)];
        const int bottomU = BottomLine(lastU);
        const int topL = lastL.lineY[0];
        const int gap = topL - bottomU;
        if (right <= left || gap <= 0)
            continue;
        const Projection below = project(left, bottomU, right, bottomU + 3 * su);
        const Projection above = project(left, topL - 3 * sl, right, topL);
        const Projection between = project(left, bottomU, right, topL);
        if (!below.valid || !above.valid || !between.valid)
            continue;
        const bool sides = below.max > (below.r.bottom - below.r.top) / 2 && above.max > (above.r.bottom - above.r.top) / 2;
        int a = gap / 2 + (resolution >= 193 ? gap / 16 : 0);
        bool present = sides && between.max > a;
        bool needsThin = false;
        if (sides && !present) {
            a = resolution < 193 ? gap - gap / 2 : gap - gap / 4;
            present = between.max > a;
            needsThin = true;
        }
        if (!present)
            continue;
        const int c = rightMax(between, a / 2 + a / 4);
        if (c < between.r.left)
            continue;
        // The barline's extent around c.
        int barRight = c;
        while (barRight + 1 < between.r.right && buffer[barRight + 1 - between.r.left] >= sl)
            ++barRight;
        const int leftLevel = std::max(2 * S, between.max - (between.max - between.avg) / 3);
        int barLeft = c;
        while (barLeft - 1 >= between.r.left && buffer[barLeft - 1 - between.r.left] >= leftLevel)
            --barLeft;
        const bool thin = barRight - barLeft + 1 < S + lu;
        if (needsThin && !thin)
            continue;
        if ((u.beginFlags & kBeginJoinNext) && (l.beginFlags & kBeginJoinPrev) && thin) {
            const int edge = barRight + 1;
            if (l.endX - edge >= lu && l.endX - edge <= S + lu) {
                l.endX = edge;
                l.cuts[LastCut(l)].x = edge;
            }
            const auto balanced = [&](StaveDescr& stave) {
                StaveVCut cut{};
                cut.x = c;
                CStaffCuts::GetStaveCutForDescr(&cut, &stave);
                QNRECT bar{static_cast<int16_t>(barLeft), static_cast<int16_t>(cut.lineY[0]),
                           static_cast<int16_t>(barRight + 1), static_cast<int16_t>(BottomLine(cut) + 1)};
                return AnalyseSpaceBarSidesBalance(&stave, &bar, static_cast<short>(stave.lineSpacing)) > 0;
            };
            const bool upper = balanced(u);
            const bool lower = balanced(l);
            if (upper)
                u.endFlags |= kEndBarline;
            if (lower)
                l.endFlags |= kEndBarline;
            if (upper && lower) {
                u.endFlags |= kEndJoinNext;
                l.endFlags |= kEndJoinPrev;
            }
        }
        if (k == 0)
            moveEndToBarline(u, c, 2 * S);
        moveEndToBarline(l, c, 2 * S);
    }

    // Pass 4: end links completed over each system.
    for (int k = 0; k < count;) {
        int last = k;
        while (last + 1 < count && (page.staves[last].beginFlags & kBeginJoinNext))
            ++last;
        if (last > k) {
            bool someWithoutBarline = false;
            bool allJoined = true;
            for (int i = k; i <= last; ++i) {
                someWithoutBarline |= (page.staves[i].endFlags & kEndBarline) == 0;
                allJoined &= (page.staves[i].endFlags & kEndJoinNext) != 0;
            }
            if (someWithoutBarline) {
                for (int i = k; i <= last; ++i) {
                    int flags = kEndCompleted;
                    if (i < last)
                        flags |= kEndJoinNext;
                    if (i > k)
                        flags |= kEndJoinPrev;
                    page.staves[i].endFlags |= flags;
                }
            } else if (allJoined && last - k + 1 >= 3) {
                for (int i = k; i <= last; ++i)
                    page.staves[i].endFlags |= kEndCompleted;
            }
        }
        k = last + 1;
    }
    RecogBlockRelease(bufferHandle, buffer);
    if (count % 2 == 0)
        CheckSystemsInPianoScore();
    return 1;
}

void CRecogRoutines::CheckSystemsInPianoScore()
{
    if (pageDescr == nullptr)
        return;
    PageDescr& page = *pageDescr;
    const int count = std::clamp<int>(page.staveCount, 0, kMaxStaves);
    if (count < 2)
        return;
    int a = 0;
    int b = 0;
    bool all = true;
    for (int k = 0; k + 1 < count; k += 2) {
        const StaveDescr& first = page.staves[k];
        const StaveDescr& second = page.staves[k + 1];
        page.currentStave = k + 1;
        page.staveCursor = &page.staves[k + 1];
        if ((first.beginFlags & 0x0C) != 0x04 || (second.beginFlags & 0x0C) != 0x08) {
            all = false;
            break;
        }
        ++a;
        if ((first.endFlags & 0x0C) == 0x04 && (second.endFlags & 0x0C) == 0x08)
            ++b;
    }
    if (all && a - b < a / 2) {
        for (int k = 0; k + 1 < count; k += 2) {
            page.staves[k].endFlags |= kEndJoinNext;
            page.staves[k + 1].endFlags |= kEndJoinPrev;
        }
        page.currentStave = count - 1;
        page.staveCursor = &page.staves[count - 1];
    }
}

} // namespace qn
