// Barline traces in the gaps between the staves of a system, their balance
// test, and their merge into the system's list of barline candidates.

#include "Recognition/Barlines/BarlineScans.h"
#include "Recognition/Barlines/BarlineTable.h"
#include "Recognition/Run/RecogRoutines.h"

#include <algorithm>
#include <cstdlib>

namespace qn {

namespace {

int Low(const StaveDescr& s, bool last)
{
    const StaveVCut& c = s.cuts[last ? std::clamp<int>(s.cutCount, 1, kMaxCuts) - 1 : 0];
    return c.lineY[std::clamp<int>(c.lineCount, 1, kMaxCutLines) - 1];
}

int High(const StaveDescr& s, bool last)
{
    return s.cuts[last ? std::clamp<int>(s.cutCount, 1, kMaxCuts) - 1 : 0].lineY[0];
}

int InverseSkew(const StaveDescr& s, int whenFlat)
{
    const int w = s.endX - s.startX;
    const int dy = High(s, true) - High(s, false);
    if (dy == 0)
        return whenFlat;
    return (w + std::abs(dy / 2)) / dy;
}

// How many line units short of the gap's height a barline's stroke through the
// gap may be: the rows of a stave line's edge that the gap's window takes in.
constexpr int kGapStrokeShortfallUnits = 1;

bool CrossesWholeGap(const CRLE& crle, int x, int w, int top, int bottom, int u)
{
    if (w <= 0 || bottom <= top)
        return false;
    return BarProject(crle, x, top, x + w, bottom).max >= (bottom - top) - kGapStrokeShortfallUnits * u;
}

} // namespace

int CRecogRoutines::AnalyseSpaceBarSidesBalance(StaveDescr* stave, QNRECT* rect, short v)
{
    if (stave == nullptr || rect == nullptr)
        return 0;
    const int forced = BarBalanceAnswer();
    if (forced != 0)
        return forced;
    const int u = lineUnit;
    const int LD = stave->lineSpacing;
    const int U = stave->lineThickness;
    const int L = rect->left, T = rect->top, Rt = rect->right, B = rect->bottom;
    short P[2000];
    const BarProj p = BarProject(crle, L, T, Rt, B, P);
    const int n = std::min(Rt, std::min(W(), std::max(L, 0) + 2000)) - std::max(L, 0);
    if (n <= 0)
        return 0;
    const int base = std::max(L, 0);
    const int mid = (L + Rt) / 2;
    int a = mid;
    for (int k = 0; mid + k < Rt && mid - k >= L; ++k) {
        if (mid + k - base >= 0 && mid + k - base < n && P[mid + k - base] >= p.max) {
            a = mid + k;
            break;
        }
        if (mid - k - base >= 0 && mid - k - base < n && P[mid - k - base] >= p.max) {
            a = mid - k;
            break;
        }
    }
    const int c = (p.max + p.avg + 1) / 2;
    auto at = [&](int x) { return x - base >= 0 && x - base < n ? P[x - base] : 0; };
    int j = Rt;
    for (int x = a + 1; x < Rt; ++x)
        if (at(x) < c) {
            j = x;
            break;
        }
    int d = L;
    for (int x = a; x > L; --x)
        if (at(x) < c) {
            d = x;
            break;
        }
    const int e = stave->endX, s = stave->startX;
    auto nearEnds = [&](int x) { return std::abs(x - e) <= u / 2 + 2 * u || std::abs(x - s) <= u / 2 + u; };
    if (nearEnds(d) || nearEnds(j) || nearEnds((d + j + 1) / 2))
        return 1;
    const int rt = std::max(0, T + u), rb = std::min(H(), B - u);
    const int mL = BarProject(crle, std::max(0, d - 2 * u), rt, d, rb).min;
    const int mR = BarProject(crle, j, rt, std::min(W(), j + 2 * u), rb).min;
    const int D = std::abs(mL - mR), hi = std::max(mL, mR), lo = std::min(mL, mR);
    if (std::max(U, LD) + u < hi && D > (u + 1) / 2)
        return hi >= LD + (LD + 2) / 4 ? -1 : -2;
    if (D >= std::max(lo, u)) {
        if (std::abs(j - e) < 2 * u)
            return BarProject(crle, std::max(0, d - u / 2), std::max(0, T), std::min(W(), j + u / 2), std::min(H(), B))
                               .max > v + LD + LD / 2
                       ? 1
                       : 0;
        if (2 * D > 3 * u && LD - u - D / 4 < hi)
            return 0;
    }
    const int Y = (T + B) / 2;
    for (int half = 0; half < 2; ++half) {
        const int t = half == 0 ? T : Y, b = half == 0 ? Y : B;
        const int l = BarProject(crle, std::max(0, d - 4 * u), t, d, b).min;
        const int r = BarProject(crle, std::min(W(), j), t, std::min(W(), j + 4 * u), b).min;
        const int stroke = BarProject(crle, d, t, j, b).max;
        if (std::abs(l - r) > LD / 2 || stroke - std::max(l, r) <= LD / 2)
            return 0;
    }
    return 1;
}

int CRecogRoutines::AnalyseSpaceBarTrace(int j, int s, short* entry)
{
    const StaveDescr& A = pageDescr->staves[s - 1];
    StaveDescr& S = pageDescr->staves[s];
    const int u = lineUnit;
    const int LD = S.lineSpacing;
    const bool high = resolution >= 193;
    const int traces = barTraces[0] / 2;
    const int x = barTraces[1 + 2 * j], w = barTraces[2 + 2 * j];
    const int prevX = j > 0 ? barTraces[1 + 2 * (j - 1)] : 0;
    const int prevW = j > 0 ? std::max<int>(0, barTraces[2 + 2 * (j - 1)]) : 0;
    const int nextX = j + 1 < traces ? barTraces[1 + 2 * (j + 1)] : -1;
    int left, right;
    TraceWindow(j, LD, &left, &right);
    const int top = BarLinesAt(A, x).bottom + u;
    const int bottom = BarLinesAt(S, x).top - u;
    if (right <= left || bottom <= top)
        return 0;
    const bool closeNeighbour = (j > 0 && x - prevX - prevW < 3) || (nextX >= 0 && nextX - x - w < 3);
    QNRECT r{static_cast<int16_t>(left), static_cast<int16_t>(top), static_cast<int16_t>(right),
             static_cast<int16_t>(bottom)};
    if (!closeNeighbour) {
        const int balance =
            AnalyseSpaceBarSidesBalance(&S, &r, static_cast<short>((S.lineSpacing + A.lineSpacing) / 2));
        // The balance takes ink on one side of the trace for a stem's head.
        // A stroke that runs unbroken from stave to stave is no stem ending
        // in the gap, whatever stands beside it (a dynamic's letter that the
        // blur of a copy joins to the barline); the staves' search decides.
        if (balance < 0 || (balance == 0 && !CrossesWholeGap(crle, x, w, top, bottom, u)))
            return 0;
    }
    short P[2000];
    const BarProj p = BarProject(crle, left, top, right, bottom, P);
    if (locPage.m_arpeggio.CheckRectForArpeggio(CRect(left, top, right, bottom)))
        return 0;
    const int M = p.max, m = p.min, Av = p.avg;
    entry[kBarLeft] = static_cast<short>(x);
    entry[kBarTop] = static_cast<short>(top);
    entry[kBarRight] = static_cast<short>(x + w);
    entry[kBarBottom] = static_cast<short>(top + M);
    const int Hg = bottom - top;
    if (M < Hg / 4 || m > M / 2 || (2 * m < Av && Av > 3 * M / 4) || (high && M < Hg / 2 + Hg / 8))
        return 0;
    const int G = u < 2 ? 4 : 2 * u;
    const int n = right - left;
    auto at = [&](int c) { return c - left >= 0 && c - left < n ? static_cast<int>(P[c - left]) : 0; };
    if (Hg - M < Hg / 4) {
        int strong = 0;
        for (int c = x + 1; at(c) > M / 2; ++c)
            ++strong;
        for (int c = x; at(c) > M / 2; --c)
            ++strong;
        if (strong <= G)
            return 2;
        return strong <= std::max(u, 3) + 2 * G ? 4 : 0;
    }
    const int Mp = M - G;
    if (Mp - G < G)
        return 0;
    int k = 0, c = 0, nn = 0;
    auto walk = [&](int col) {
        ++k;
        c += at(col) > M / 2;
        nn += at(col) > Mp;
    };
    for (int col = x + 1; at(col) > G; ++col)
        walk(col);
    for (int col = x; at(col) > G; --col)
        walk(col);
    if (k - nn > u || std::abs(nn - c) + std::abs(c - k) + std::abs(nn - k) > G)
        return 5;
    if (k <= G && c <= G && nn <= G)
        return w > 4 * u ? 3 : 1;
    if (k > 4 * u || c > 4 * u || nn > 4 * u || k <= G || c <= G || nn <= G)
        return 6;
    return w > 4 * u ? 3 : 2;
}

void CRecogRoutines::ScanGapBarlines(int s)
{
    const StaveDescr& A = pageDescr->staves[s - 1];
    StaveDescr& S = pageDescr->staves[s];
    const int u = lineUnit;
    const int LD = S.lineSpacing;
    const bool high = resolution >= 193;
    int left = std::max(0, S.cuts[0].x - 4 * LD);
    int right = std::min(W(), S.endX + 2 * LD);
    int top = std::max(0, std::min(Low(A, false), Low(A, true)) - u);
    int bottom = std::min(H(), std::max(High(S, false), High(S, true)) + u);
    if (high) {
        const int freeGap = std::min(High(S, false), High(S, true)) - std::max(Low(A, false), Low(A, true));
        const int E = (bottom - top) - 4 * LD;
        if (freeGap > 2 * LD && E > 0) {
            top += E / 4;
            bottom -= (bottom - 4 * LD - top) / 4;
        }
    }
    BarRow& row = BarTableRow(spaceBarTable, s);
    row[0][kRowCount] = 1;
    if (right <= left || bottom <= top)
        return;
    const QNRECT r{static_cast<int16_t>(left), static_cast<int16_t>(top), static_cast<int16_t>(right),
                   static_cast<int16_t>(bottom)};
    short mn, mx, av;
    crle.GetVerticalProjection(&r, &mn, &mx, &av, barColumns, crle.colRuns, nullptr);
    const int height = bottom - top;
    const int threshold = high ? height / 2 : (height / 2 + av) / 2;
    const int traces = ScanBarTraces(r, threshold);
    if (traces == 0)
        return;
    int i = 1, j = 0;
    auto tx = [&](int k) { return static_cast<int>(barTraces[1 + 2 * k]); };
    auto tw = [&](int k) { return static_cast<int>(barTraces[2 + 2 * k]); };
    auto prefill = [&](short* e) {
        e[kBarTop] = static_cast<short>(top);
        e[kBarBottom] = static_cast<short>(bottom);
    };
    for (; j < traces && i < kBarlineEntries && tx(j) + tw(j) <= S.startX - u / 2; ++j) {
        short* e = row[i];
        prefill(e);
        const int code = AnalyseSpaceBarTrace(j, s, e);
        e[kBarKind] = static_cast<short>(code == 2 || code == 4 ? kBarWide : 0);
        ++i;
    }
    if (j < traces && i < kBarlineEntries && tx(j) <= S.startX + u) {
        const int G0 = u < 3 ? 6 : 2 * u;
        if (tw(j) > G0) {
            barTraces[1 + 2 * j] = static_cast<short>(S.startX - G0 / 2);
            barTraces[2 + 2 * j] = static_cast<short>(G0);
        }
        short* e = row[i];
        prefill(e);
        const int code = AnalyseSpaceBarTrace(j, s, e);
        e[kBarLeft] = static_cast<short>(tx(j));
        e[kBarRight] = static_cast<short>(tx(j) + tw(j));
        e[kBarKind] = static_cast<short>(code != 0 ? code : 1);
        ++i;
        ++j;
    }
    for (; j < traces && i < kBarlineEntries; ++j) {
        if (tw(j) >= LD)
            continue;
        short* e = row[i];
        prefill(e);
        const int code = AnalyseSpaceBarTrace(j, s, e);
        e[kBarKind] = static_cast<short>(code);
        if (code != 0 && e[kBarLeft] > S.startX + u)
            ++i;
    }
    row[0][kRowCount] = static_cast<short>(i);
    if (i >= 3) {
        pageDescr->staves[s - 1].barState |= 4;
        S.barState |= 8;
    }
}

void CRecogRoutines::MergeSpaceBarTraces()
{
    const int u = lineUnit;
    const int staves = std::clamp<int>(pageDescr->staveCount, 0, kMaxStaves);
    for (int t = 0; t < staves - 1;) {
        int end = t + 1;
        while (end < staves && (pageDescr->staves[end].beginFlags & kBeginJoinPrev))
            ++end;
        StaveDescr& first = pageDescr->staves[t];
        BarAlign& a0 = barAlign[t];
        a0 = BarAlign{InverseSkew(first, 0), 0, 0, 2};
        if (end - t < 2) {
            t = end;
            continue;
        }
        int mode = 2;
        int maxDF = 0, maxDG = 0, fPos = 0, fNeg = 0, gPos = 0, gNeg = 0;
        int prevF = 0, prevG = 0;
        std::vector<int> cursor(static_cast<size_t>(end), 1);
        for (int s = t + 1; s < end; ++s) {
            const StaveDescr& S = pageDescr->staves[s];
            const int F = S.startX - first.startX, G = S.endX - first.endX;
            const int dF = prevF - F, dG = prevG - G;
            maxDF = std::max(maxDF, std::abs(dF));
            maxDG = std::max(maxDG, std::abs(dG));
            fPos += dF > 0;
            fNeg += dF < 0;
            gPos += dG > 0;
            gNeg += dG < 0;
            if (std::abs(dF) >= 2 * u || std::abs(dG) >= 2 * u)
                mode = 1;
            barAlign[s] = BarAlign{InverseSkew(S, 0x7FFF), F, G, 0};
            prevF = F;
            prevG = G;
        }
        const int q = std::max(1, end / 4);
        if ((fPos > q && fNeg > q && maxDF > 2 * u) || (gPos > q && gNeg > q && maxDG > 2 * u))
            mode = 1;
        a0.mode = mode;
        const int tol = end - t <= 2 ? u : u + u / 2;
        const int Y0 = High(first, false) - u;
        auto normal = [&](int s, const short* e) {
            const StaveDescr& S = pageDescr->staves[s];
            const int left = e[kBarLeft];
            if (mode == 1) {
                const int I = barAlign[s].inverseSkew;
                if (I == 0 || I == 0x7FFF)
                    return left;
                return left + (e[kBarTop] - Y0 + std::abs(I / 2)) / I;
            }
            const int span = S.endX - S.startX;
            if (span == 0)
                return left;
            const long long o = static_cast<long long>(std::max(0, left - S.startX)) * barAlign[s].endOffset +
                                static_cast<long long>(std::max(0, S.endX - left)) * barAlign[s].startOffset;
            return left - static_cast<int>(o / span);
        };
        BarRow& out = BarTableRow(spaceBarTable, t);
        int appended = 0;
        bool haveLast = false;
        int lastValue = 0;
        for (;;) {
            int best = -1, bestValue = 32767, bestCursor = 0;
            bool any = false;
            for (int s = t + 1; s < end; ++s) {
                BarRow& row = BarTableRow(spaceBarTable, s);
                int& k = cursor[static_cast<size_t>(s)];
                while (k < row[0][kRowCount] && k < kBarlineEntries) {
                    const short* e = row[k];
                    if (e[kBarRight] < pageDescr->staves[s].startX || e[kBarKind] == 0) {
                        ++k;
                        continue;
                    }
                    const int nx = normal(s, e);
                    if ((haveLast && std::abs(nx - lastValue) <= tol) || (best >= 0 && std::abs(nx - bestValue) <= tol)) {
                        ++k;
                        continue;
                    }
                    any = true;
                    if (nx < bestValue) {
                        best = s;
                        bestValue = nx;
                        bestCursor = k;
                    }
                    break;
                }
            }
            if (best < 0) {
                if (!any)
                    break;
                continue;
            }
            if (appended + 1 >= kBarlineEntries)
                break;
            const short* e = BarTableRow(spaceBarTable, best)[bestCursor];
            short* c = out[appended + 1];
            const int shift = e[kBarLeft] - bestValue;
            c[kBarLeft] = static_cast<short>(e[kBarLeft] - std::abs(shift));
            c[kBarRight] = static_cast<short>(e[kBarRight] + std::abs(shift));
            c[kBarTop] = static_cast<short>(Y0);
            c[kBarBottom] = static_cast<short>(e[kBarBottom] - (e[kBarTop] - Y0));
            c[kBarKind] = kBarThick;
            if (appended >= 1 && c[kBarLeft] - out[appended][kBarLeft] < 8 * u) {
                if (shift < 0) {
                    out[appended][kBarLeft] = static_cast<short>(out[appended][kBarLeft] - u);
                    out[appended][kBarRight] = static_cast<short>(out[appended][kBarRight] - u);
                } else if (shift > 0) {
                    c[kBarLeft] = static_cast<short>(c[kBarLeft] + u);
                    c[kBarRight] = static_cast<short>(c[kBarRight] + u);
                }
            }
            ++appended;
            haveLast = true;
            lastValue = bestValue;
        }
        if (appended > 0)
            out[0][kRowCount] = static_cast<short>(appended + 1);
        t = end;
    }
}

} // namespace qn
