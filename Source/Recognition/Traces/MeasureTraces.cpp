// The traces of a stave's measures: where something black stands up out of
// the staff lines above the stave, inside it and below it, and the lists of
// rectangles whose columns are taken out of those projections.

#include "Recognition/Barlines/BarlineScans.h"
#include "Recognition/Barlines/BarlineTable.h"
#include "Recognition/Run/RecogRoutines.h"

#include <algorithm>
#include <cstdlib>

namespace qn {

namespace {

constexpr int kTraceEnd = 0;
constexpr int kTraceStart = 1;
constexpr int kTraceFirst = 4;
constexpr int kTraceLimit = 999;
constexpr int kRectLimit = 2999;

bool Empty(const QNRECT& r)
{
    return r.left >= r.right || r.top >= r.bottom;
}

bool Intersect(const QNRECT& a, const QNRECT& b, QNRECT* out)
{
    QNRECT r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
             std::min(a.bottom, b.bottom)};
    if (out != nullptr)
        *out = r;
    return !Empty(r);
}

// Takes the columns of g out of R's projection P4: g cut to R, widened by
// LD on both sides, not left of leftLimit, cut to R again and stretched to
// R's top (up) or bottom.  Its own projection goes to P5 and its measures
// to p; its right edge to right.  False, nothing taken, when nothing of it
// is left.
bool TakeOut(const CRecogRoutines& c, const QNRECT& R, short* P4, short* P5, const QNRECT& g, int LD, int leftLimit,
             bool up, BarProj& p, int& right)
{
    QNRECT gi;
    if (!Intersect(g, R, &gi))
        return false;
    gi.left = static_cast<int16_t>(std::max({0, gi.left - LD, leftLimit}));
    gi.right = static_cast<int16_t>(std::min(c.crle.PageWidth(), gi.right + LD));
    if (!Intersect(gi, R, &gi))
        return false;
    if (up)
        gi.top = R.top;
    else
        gi.bottom = R.bottom;
    p = BarProject(c.crle, gi.left, gi.top, gi.right, gi.bottom, P5);
    c.SubtractProjections(&R, P4, &gi, P5);
    right = gi.right;
    return true;
}

struct Cut2
{
    int first, last, gap;
};

Cut2 CutAt(const StaveDescr& s, int x)
{
    const StaveLines l = BarLinesAt(s, x);
    int gap = 0;
    if (l.count <= 3)
        gap = l.count >= 2 ? (l.bottom - l.top) / (l.count - 1) : s.lineSpacing;
    return Cut2{l.top, l.bottom, gap};
}

} // namespace

int CRecogRoutines::GetVertTraces(short threshold, const QNRECT* r, const short* projection, short* list) const
{
    const int n = r->right - r->left;
    int end = list[kTraceEnd];
    for (int c = 0; c < n && end <= kTraceLimit;) {
        if (projection[c] < threshold) {
            ++c;
            continue;
        }
        const int first = c;
        int tall = 0;
        while (c < n && projection[c] >= threshold)
            tall = std::max<int>(tall, projection[c++]);
        list[end] = static_cast<short>(r->left + first);
        list[end + 1] = static_cast<short>(c - first);
        list[end + 2] = static_cast<short>(tall);
        end += 4;
    }
    list[kTraceEnd] = static_cast<short>(end);
    return (end - kTraceFirst) / 4;
}

int CRecogRoutines::GetHorTraces(short threshold, const QNRECT* r, const short* projection, short* list) const
{
    const int n = r->bottom - r->top;
    int end = list[kTraceEnd];
    for (int c = 0; c < n && end <= kTraceLimit;) {
        if (projection[c] < threshold) {
            ++c;
            continue;
        }
        const int first = c;
        int tall = 0;
        while (c < n && projection[c] >= threshold)
            tall = std::max<int>(tall, projection[c++]);
        list[end] = static_cast<short>(r->top + first);
        list[end + 1] = static_cast<short>(c - first);
        list[end + 2] = static_cast<short>(tall);
        end += 4;
    }
    list[kTraceEnd] = static_cast<short>(end);
    return (end - kTraceFirst) / 4;
}

int CRecogRoutines::SubtractProjections(const QNRECT* ra, short* pa, const QNRECT* rb, const short* pb) const
{
    const int l = std::max(ra->left, rb->left), r = std::min(ra->right, rb->right);
    if (!Intersect(*ra, *rb, nullptr))
        return 0;
    for (int x = l; x < r; ++x)
        pa[x - ra->left] = static_cast<short>(pa[x - ra->left] - pb[x - rb->left]);
    return 1;
}

int CRecogRoutines::InsertNewTrace(const QNRECT* r, short* list, int capacity) const
{
    const int end = list[kTraceEnd];
    if (end > kRectLimit || end + 4 > capacity)
        return 0;
    int at = end;
    while (at > kTraceFirst) {
        const short* e = list + at - 4;
        if (r->left < e[0] || (r->left == e[0] && e[1] >= r->top)) {
            std::copy(e, e + 4, list + at);
            at -= 4;
        } else {
            break;
        }
    }
    list[at] = r->left;
    list[at + 1] = r->top;
    list[at + 2] = r->right;
    list[at + 3] = r->bottom;
    list[kTraceEnd] = static_cast<short>(end + 4);
    list[kTraceStart] = static_cast<short>(at);
    return 1;
}

int CRecogRoutines::SortTraces(short* list) const
{
    int end = list[kTraceEnd];
    for (int at = end - 4; at >= kTraceFirst; at -= 4) {
        const QNRECT r{list[at], list[at + 1], list[at + 2], list[at + 3]};
        if (Empty(r)) {
            std::copy(list + at + 4, list + end, list + at);
            end -= 4;
        }
    }
    list[kTraceEnd] = static_cast<short>(end);
    for (bool swapped = true; swapped;) {
        swapped = false;
        for (int at = kTraceFirst; at + 8 <= end; at += 4) {
            short* a = list + at;
            short* b = list + at + 4;
            if (b[0] < a[0] || (b[0] == a[0] && b[1] < a[1])) {
                std::swap_ranges(a, a + 4, b);
                swapped = true;
            }
        }
    }
    return 1;
}

int CRecogRoutines::MergeTraces(short* out, short* a, short* b, short* c) const
{
    const int u = lineUnit;
    const int g = u < 4 ? 2 : u >> 1;
    const int widen = u & ~1;
    short* lists[3] = {a, b, c};
    int head[3];
    for (int k = 0; k < 3; ++k) {
        lists[k][lists[k][kTraceEnd]] = 32767;
        head[k] = lists[k][kTraceStart];
    }
    int i = out[kTraceStart];
    auto x = [&](int k) { return head[k] < lists[k][kTraceEnd] ? lists[k][head[k]] : 32767; };
    for (;;) {
        if (i > kTraceLimit)
            break;
        if (x(0) == 32767 && x(1) == 32767 && x(2) == 32767)
            break;
        int k;
        if (x(0) < x(1))
            k = x(2) <= x(0) ? 2 : 0;
        else
            k = x(2) < x(1) ? 2 : 1;
        const short* T = lists[k] + head[k];
        head[k] += 4;
        short* Q = out + i - 4;
        if (i == kTraceFirst || T[0] - (Q[0] + Q[1]) + u > g) {
            out[i] = static_cast<short>(T[0] - (u >> 1));
            out[i + 1] = static_cast<short>(T[1] + widen);
            out[i + 2] = static_cast<short>(std::max(2 * u, T[2] >> 2));
            out[i + 3] = T[3];
            i += 4;
        } else {
            const int qx = std::min<int>(Q[0], T[0] - (u >> 1));
            const int qEnd = std::max<int>(Q[0] + Q[1], T[0] + T[1] + widen);
            Q[0] = static_cast<short>(qx);
            Q[1] = static_cast<short>(qEnd - qx);
            Q[2] = static_cast<short>(std::max<int>(Q[2], T[2] >> 2));
        }
    }
    out[kTraceEnd] = static_cast<short>(i);
    return (i - kTraceFirst) / 4;
}

int CRecogRoutines::SetMeasureRectangles(short m, QNRECT* rects, const short (*row)[kBarlineValues])
{
    if (pageDescr == nullptr)
        return 0;
    const int cur = pageDescr->currentStave;
    if (cur < 0 || cur >= std::min<int>(pageDescr->staveCount, kMaxStaves))
        return 0;
    const StaveDescr& S = pageDescr->staves[cur];
    const int u = lineUnit;
    const int LD = S.lineSpacing;
    int ax, bx;
    if (m == row[0][kRowStopsBelow]) {
        ax = S.startX + u;
    } else {
        if (m - 1 < 1 || m - 1 >= kBarlineEntries)
            return 0;
        const int r = row[m - 1][kBarRight];
        if (std::abs(S.endX - r) <= LD)
            return 0;
        ax = std::max(r + u, rects[0].right + u);
    }
    if (m == row[0][kRowCount])
        bx = S.endX - u;
    else if (m >= 1 && m < kBarlineEntries)
        bx = row[m][kBarLeft] - u;
    else
        return 0;
    const Cut2 A = CutAt(S, ax), B = CutAt(S, bx);
    const int H2 = (A.last - A.first) + (B.last - B.first) + 2 * (A.gap + B.gap);
    const int mid = (A.first + A.last + B.first + B.last) / 4;
    const int h = H2 / 2, q = H2 / 4, e = H2 / 8;
    const StaveDescr* P = cur > 0 ? &pageDescr->staves[cur - 1] : nullptr;
    const StaveDescr* N = cur + 1 < std::min<int>(pageDescr->staveCount, kMaxStaves) ? &pageDescr->staves[cur + 1] : nullptr;
    QNRECT& r1 = rects[1];
    QNRECT& r2 = rects[2];
    QNRECT& r3 = rects[3];
    int top2 = mid - h, bottom2 = mid + h;
    int Nf = 0;
    if (P != nullptr) {
        const int Pl = (CutAt(*P, ax).last + CutAt(*P, bx).last) / 2;
        const int t = (top2 + q) - Pl;
        top2 = std::max(top2, Pl + (t >> 2));
    } else {
        top2 = std::max(top2, 0);
    }
    if (N != nullptr) {
        Nf = (CutAt(*N, ax).first + CutAt(*N, bx).first) / 2;
        const int t = Nf - bottom2;
        bottom2 = std::min(bottom2, bottom2 - q + t - t / 4);
    } else {
        bottom2 = std::min(bottom2, H());
    }
    r2 = QNRECT{static_cast<int16_t>(ax), static_cast<int16_t>(top2), static_cast<int16_t>(bx), static_cast<int16_t>(bottom2)};
    int bottom1 = mid - q, top1 = mid - q - 2 * h;
    if (P != nullptr) {
        int p = cur - 1;
        while (p >= 0 && pageDescr->staves[p].ossia != 0)
            --p;
        if (p >= 0) {
            const StaveDescr& Pn = pageDescr->staves[p];
            const int Pl = (CutAt(Pn, ax).last + CutAt(Pn, bx).last) / 2;
            top1 = std::max(top1, Pl + e);
        } else {
            top1 = std::max(top1, 0);
        }
    } else {
        top1 = std::max(top1, 0);
    }
    r1 = QNRECT{static_cast<int16_t>(ax), static_cast<int16_t>(top1), static_cast<int16_t>(bx), static_cast<int16_t>(bottom1)};
    int top3 = mid + q, bottom3 = mid + q + 2 * h;
    if (N != nullptr) {
        bottom3 = std::min(bottom3, Nf - e);
        top3 = std::min(top3, bottom3);
    } else {
        bottom3 = std::min(bottom3, H());
    }
    r3 = QNRECT{static_cast<int16_t>(ax), static_cast<int16_t>(top3), static_cast<int16_t>(bx), static_cast<int16_t>(bottom3)};
    return 1;
}

int CRecogRoutines::SetStaveRectangles(StaveDescr* (&triple)[3], StaveVCut* (&cuts)[3], QNRECT* rects)
{
    if (triple[1] == nullptr || rects == nullptr)
        return 1;
    const StaveDescr& S = *triple[1];
    const StaveDescr* P = triple[0];
    const StaveDescr* N = triple[2];
    const int ax = S.startX, bx = S.endX;
    if (cuts[0] != nullptr) {
        cuts[0]->x = ax;
        CStaffCuts::GetStaveCutForDescr(cuts[0], &S);
    }
    if (cuts[2] != nullptr) {
        cuts[2]->x = bx;
        CStaffCuts::GetStaveCutForDescr(cuts[2], &S);
    }
    const Cut2 A = CutAt(S, ax), B = CutAt(S, bx);
    const int H2 = (A.last - A.first) + (B.last - B.first);
    const int mid = (A.first + A.last + B.first + B.last) / 4;
    const int h = H2 / 2, q = H2 / 4, e = H2 / 8;
    const auto rect = [&](int top, int bottom) {
        const auto c = [](int v) { return static_cast<int16_t>(std::clamp(v, -32768, 32767)); };
        return QNRECT{c(ax), c(top), c(bx), c(bottom)};
    };
    const int Pl = P != nullptr ? (CutAt(*P, ax).last + CutAt(*P, bx).last) / 2 : 0;
    const int Nf = N != nullptr ? (CutAt(*N, ax).first + CutAt(*N, bx).first) / 2 : 0;

    int top2 = std::min(A.first, B.first) - q;
    int bottom2 = std::max(A.last, B.last) + q;
    if (P != nullptr) {
        const int t = (top2 + q) - Pl;
        top2 = std::max(top2, Pl + (t >> 2));
    } else {
        top2 = std::max(top2, 0);
    }
    if (N != nullptr) {
        const int t = Nf - bottom2;
        bottom2 = std::min(bottom2, bottom2 - q + t - t / 4);
    } else {
        bottom2 = std::min(bottom2, H());
    }
    rects[2] = rect(top2, bottom2);

    const int bottom1 = mid - q;
    int top1 = bottom1 - 2 * h;
    top1 = P != nullptr ? std::max(top1, Pl + e) : std::max(top1, 0);
    rects[1] = rect(top1, bottom1);

    const int top3 = mid + q;
    int bottom3 = top3 + 2 * h;
    bottom3 = N != nullptr ? std::min(bottom3, Nf - e) : std::min(bottom3, H());
    rects[3] = rect(top3, bottom3);
    return 1;
}

int CRecogRoutines::CompactGuitarTraces(short** buffers, QNRECT* rects, int capacity)
{
    short* L6 = buffers[6];
    short* L7 = buffers[7];
    const int end6 = std::min<int>(L6[kTraceEnd], capacity);
    for (int i = kTraceFirst; i + 4 <= end6; i += 4)
        L6[i + 1] = rects[1].top;
    const int end7 = std::min<int>(L7[kTraceEnd], capacity);
    for (int i = kTraceFirst; i + 4 <= end7; i += 4) {
        QNRECT r{L7[i], L7[i + 1], L7[i + 2], rects[3].bottom};
        if (r.left >= r.right || r.top >= r.bottom)
            continue;
        InsertNewTrace(&r, L6, capacity);
    }
    return 1;
}

int CRecogRoutines::GetTracesInMeasure(short** buffers, QNRECT* rects)
{
    if (Empty(rects[1]) || pageDescr == nullptr)
        return 0;
    const StaveDescr& S = pageDescr->staves[pageDescr->currentStave];
    const int LD = S.lineSpacing, TH = S.lineThickness;
    short* P4 = buffers[4];
    short* P5 = buffers[5];
    bool anySubtracted = false;
    for (int k = 1; k <= 3; ++k) {
        QNRECT& R = rects[k];
        short* list = buffers[k];
        short* L = k == 3 ? buffers[7] : buffers[6];
        list[kTraceStart] = list[kTraceEnd];
        if (Empty(R))
            continue;
        BarProj p = BarProject(crle, R.left, R.top, R.right, R.bottom, P4);
        int lastRight = 0;
        for (int at = kTraceFirst; at + 4 <= L[kTraceEnd]; at += 4) {
            const QNRECT g{L[at], L[at + 1], L[at + 2], L[at + 3]};
            if (TakeOut(*this, R, P4, P5, g, LD, anySubtracted ? lastRight + LD : 0, k != 3, p, lastRight))
                anySubtracted = true;
        }
        const int M = k == 2 ? TH : p.avg;
        const int before = list[kTraceEnd];
        GetVertTraces(static_cast<short>(LD / 2 + LD + M), &R, P4, list);
        for (int at = before; at < list[kTraceEnd]; at += 4)
            list[at + 3] = static_cast<short>((R.top + R.bottom) / 2);
    }
    buffers[0][kTraceStart] = buffers[0][kTraceEnd];
    MergeTraces(buffers[0], buffers[1], buffers[2], buffers[3]);
    GetGlobalTraces(buffers, rects);
    return 1;
}

int CRecogRoutines::GetGlobalTraces(short** buffers, QNRECT* rects)
{
    if (pageDescr == nullptr || Empty(rects[1]))
        return 1;
    const StaveDescr& S = pageDescr->staves[pageDescr->currentStave];
    const int LD = S.lineSpacing, TH = S.lineThickness;
    QNRECT R = rects[1];
    if (!Empty(rects[3]))
        R = QNRECT{std::min(R.left, rects[3].left), std::min(R.top, rects[3].top), std::max(R.right, rects[3].right),
                   std::max(R.bottom, rects[3].bottom)};
    R.left = static_cast<int16_t>(std::max<int>(R.left, 0));
    R.top = static_cast<int16_t>(std::max<int>(R.top, 0));
    R.right = static_cast<int16_t>(std::min(static_cast<int>(R.right), W()));
    R.bottom = static_cast<int16_t>(std::min(static_cast<int>(R.bottom), H()));
    if (Empty(R))
        return 1;
    const int n = R.right - R.left;
    short* P4 = buffers[4];
    short* P5 = buffers[5];
    short* L6 = buffers[6];
    short* L7 = buffers[7];
    short* list = buffers[0];

    // 1. The projection with the rectangles of lists 6 (stretched up) and 7
    // (stretched down) taken out.
    BarProj p = BarProject(crle, R.left, R.top, R.right, R.bottom, P4);
    bool anySubtracted = false;
    for (short* L : {L6, L7}) {
        for (int at = kTraceFirst; at + 4 <= L[kTraceEnd]; at += 4) {
            const QNRECT g{L[at], L[at + 1], L[at + 2], L[at + 3]};
            // After a subtraction, not left of the previous rectangle of the
            // list.
            const int limit = anySubtracted && at > kTraceFirst ? L[at - 4 + 2] + LD : 0;
            int right = 0;
            if (TakeOut(*this, R, P4, P5, g, LD, limit, L == L6, p, right))
                anySubtracted = true;
        }
    }
    const int T = std::max(LD + TH, p.avg + (p.max - p.avg) / 4);

    // 2. Each trace to the columns reaching T around it; one overlapping its
    // predecessor joins it.
    const int first = list[kTraceStart];
    int end = list[kTraceEnd];
    for (int at = first; at + 4 <= end;) {
        short* E = list + at;
        int c = std::clamp(E[0] + E[1] - R.left, 0, n - 1);
        while (c < n - 1 && P4[c] >= T)
            ++c;
        const int kR = c;
        int kL = E[0] - R.left;
        if (kL >= 0) {
            kL = std::min(kL, n - 1);
            while (kL >= 0 && P4[kL] >= T)
                --kL;
        }
        if (kR > kL) {
            E[0] = static_cast<short>(R.left + kL);
            E[1] = static_cast<short>(kR - kL);
        }
        if (at > first) {
            short* Q = E - 4;
            const int start = E[0], stop = E[0] + E[1];
            const auto inside = [&](int v) { return Q[0] <= v && v < Q[0] + Q[1]; };
            if (inside(start) || inside(stop)) {
                const int qEnd = std::max(Q[0] + Q[1], stop);
                Q[0] = static_cast<short>(std::min<int>(Q[0], start));
                Q[1] = static_cast<short>(qEnd - Q[0]);
                std::copy(list + at + 4, list + end, list + at);
                end -= 4;
                continue;
            }
        }
        at += 4;
    }

    // 3. Each trace replaced by the tall enough runs of ink in its columns.
    constexpr int kListCapacity = kTraceLimit + 5;   // 1,004 values
    for (int at = first; at < kTraceLimit + 1 && at + 4 <= end;) {
        const short x = list[at], width = list[at + 1];
        QNRECT r{x, R.top, static_cast<int16_t>(x + width), R.bottom};
        for (int g = kTraceFirst; g + 4 <= L6[kTraceEnd]; g += 4) {
            const QNRECT rect{L6[g], L6[g + 1], L6[g + 2], L6[g + 3]};
            if (Intersect(rect, r, nullptr))
                r.top = std::max(r.top, rect.bottom);
        }
        for (int g = kTraceFirst; g + 4 <= L7[kTraceEnd]; g += 4) {
            const QNRECT rect{L7[g], L7[g + 1], L7[g + 2], L7[g + 3]};
            if (Intersect(rect, r, nullptr))
                r.bottom = std::min(r.bottom, rect.top);
        }
        r.left = static_cast<int16_t>(std::max<int>(r.left, 0));
        r.right = static_cast<int16_t>(std::min(static_cast<int>(r.right), W()));
        if (!Empty(r)) {
            short lo = 0, hi = 0, avg = 0;
            const int rows = r.bottom - r.top;
            crle.GetHorizontalProjection(&r, &lo, &hi, &avg, P5, crle.rowRuns);
            int y = 0;
            while (y < rows) {
                if (P5[y] <= 0) {
                    ++y;
                    continue;
                }
                const int ys = y;
                while (y < rows && !(P5[y] <= 0 && (y + 1 >= rows || P5[y + 1] <= 0)))
                    ++y;
                const int ye = y;
                if (ye - ys > LD - LD / 2 && end < kTraceLimit + 1 && end + 4 <= kListCapacity) {
                    std::copy_backward(list + at, list + end, list + end + 4);
                    list[at] = x;
                    list[at + 1] = width;
                    list[at + 2] = static_cast<short>(ye - ys);
                    list[at + 3] = static_cast<short>(r.top + (ys + ye) / 2);
                    end += 4;
                    at += 4;
                }
            }
        }
        // The trace itself goes.
        std::copy(list + at + 4, list + end, list + at);
        end -= 4;
    }
    list[kTraceEnd] = static_cast<short>(end);
    return 1;
}

} // namespace qn
