// The barlines of the systems whose gaps carry barline traces: each merged
// candidate is searched stave by stave and kept when the staves agree.

#include "Recognition/Barlines/BarlineScans.h"
#include "Recognition/Barlines/BarlineTable.h"
#include "Recognition/Run/RecogRoutines.h"

#include <algorithm>
#include <cstdlib>
#include <utility>
#include <vector>

namespace qn {

int CRecogRoutines::AnalyseSystemBarlineTrace(const QNRECT& r, int T, int* x, int* w, const short* P) const
{
    const int u = lineUnit;
    const int n = r.right - r.left;
    int found = -1;
    for (int k = 0; n / 2 + k < n; ++k) {
        if (P[n / 2 + k] >= T) {
            found = n / 2 + k;
            break;
        }
        if (n / 2 - k >= 0 && P[n / 2 - k] >= T) {
            found = n / 2 - k;
            break;
        }
    }
    if (found < 0) {
        *x = (r.left + r.right) / 2;
        *w = 0;
        return 0;
    }
    int a = found, b = found;
    while (a > 0 && P[a - 1] >= T)
        --a;
    while (b + 1 < n && P[b + 1] >= T)
        ++b;
    if (resolution < 193) {
        const int Tl = T - T / 16;
        while (a > 0 && P[a - 1] >= Tl)
            --a;
        while (b + 1 < n && P[b + 1] >= Tl)
            ++b;
    }
    *w = b - a + 1;
    *x = r.left + a;
    const int G = u < 2 ? 4 : 2 * u;
    if (*w <= G)
        return 2;
    return *w <= std::max(u, 3) + 2 * G ? 4 : kBarWide;
}

int CRecogRoutines::PreAnalyseSystemBarlineTrace(const QNRECT& r, int T1, int T2, const short* P) const
{
    const int u = lineUnit;
    int k1, k2, x;
    if (!PreAnalyseRuns(r, T1, T2, P, &k1, &k2, &x) || k2 - k1 >= u + u / 2)
        return 0;
    return k2 < 2 * u ? 2 : k2 < 4 * u ? 4 : 0;
}

int CRecogRoutines::AnalyseStaveBarSidesBalance(const StaveDescr& S, const QNRECT& r, int v)
{
    const int u = lineUnit;
    const int U = S.lineThickness, LD = S.lineSpacing;
    const int L = r.left, T = r.top, Rt = r.right, B = r.bottom;
    const int rt = std::max(0, T + u), rb = std::min(H(), B - u);
    const int mL = BarProject(crle, std::max(0, L - 2 * u), rt, std::max(0, L), rb).min;
    const int mR = BarProject(crle, std::min(W(), Rt), rt, std::min(W(), Rt + 2 * u), rb).min;
    const int hi = std::max(mL, mR), D = std::abs(mL - mR);
    if (U < hi) {
        if (hi < U + (U + 1) / 2)
            return -2;
        if (D < u)
            return -1;
    }
    if (D >= u) {
        if (std::abs(Rt - S.endX) < 2 * u)
            return BarProject(crle, std::max(0, L - u / 2), T, std::min(W(), Rt + u / 2), B).max > v + U + U / 2 ? 1 : 0;
        if (2 * D > 3 * u && U - D / 4 - u < hi)
            return 0;
    }
    const int Y = (T + B) / 2;
    {
        const int l = BarProject(crle, L - u, T, L, Y).min;
        const int rr = BarProject(crle, Rt, T, Rt + u, Y).min;
        const int d = std::abs(l - rr);
        if (d > 3 * u)
            return 0;
        if (d > 2 * u &&
            std::abs(BarProject(crle, L - u / 2, std::max(0, T - 2 * u), Rt + u / 2, std::min(H(), B + 2 * u)).max -
                     4 * LD) > u)
            return 0;
        if (BarProject(crle, L, T, Rt, Y).max < std::max(l, rr) + 2 * u)
            return 0;
    }
    {
        const int l = BarProject(crle, L - u, Y, L, B).min;
        const int rr = BarProject(crle, Rt, Y, Rt + u, B).min;
        if (std::abs(l - rr) > U / 2 || !(BarProject(crle, L, Y, Rt, B).max - std::max(l, rr) > U / 2))
            return 0;
    }
    return 1;
}

int CRecogRoutines::AnalyseStaveBarBalance(const StaveDescr& S, const QNRECT& r)
{
    const int u = lineUnit;
    const int LD = S.lineSpacing, U = S.lineThickness;
    const int L = r.left, T = r.top, Rt = r.right, B = r.bottom;
    const int bl = std::max(0, L - u), br = std::min(W(), Rt + std::max(2, u / 2));
    if (!BarHasEmptyRow(crle, bl, std::max(0, T - 8 * u), br, T + u) ||
        !BarHasEmptyRow(crle, bl, B - u, br, std::min(H(), B + 8 * u)))
        return -1;
    if (resolution < 193)
        return 1;
    {
        const int t = std::max(0, T - LD - u), b = std::max(0, T);
        if (!((b - t) - BarProject(crle, L, t, Rt, b).max > u))
            return 0;
        const int t2 = B, b2 = std::min(H(), B + LD + u);
        if (!((b2 - t2) - BarProject(crle, L, t2, Rt, b2).max > u))
            return 0;
    }
    const int s = AnalyseStaveBarSidesBalance(S, r, LD);
    if (s == 0 || s == -1)
        return 0;
    {
        const int t = std::max(0, T - LD), b = (T + B) / 2 + LD / 2;
        const int l = BarProject(crle, L - u, t, L, b).min, rr = BarProject(crle, Rt, t, Rt + u, b).min;
        if (std::abs(l - rr) > U + U / 2 && !BarHasEmptyRow(crle, L - u, T - LD / 2, Rt + u, T + u))
            return 0;
    }
    {
        const int t = (T + B) / 2 + LD / 2, b = std::min(H(), B + LD);
        const int l = BarProject(crle, L - u, t, L, b).min, rr = BarProject(crle, Rt, t, Rt + u, b).min;
        if (std::abs(l - rr) > u && !BarHasEmptyRow(crle, L - u, B, Rt + u, B + LD))
            return 0;
    }
    int contrast = 0;
    for (int quarter = 0; quarter < 2; ++quarter) {
        const int q = (B - T) / 4;
        const int t = quarter == 0 ? B - q : T, b = quarter == 0 ? B : T + q;
        const BarProj p = BarProject(crle, L - u / 2, t, Rt + u / 2, b);
        if ((b - t) - p.max <= 2 * u) {
            if (p.max - p.min < u)
                return 0;
            contrast += p.max - p.min;
        } else {
            contrast += b - t;
        }
    }
    return contrast < u ? 0 : s;
}

int CRecogRoutines::CheckThisBarline(const StaveDescr& S, const QNRECT& r, bool up)
{
    const int u = lineUnit, LD = S.lineSpacing;
    const int L = r.left, T = r.top, Rt = r.right, B = r.bottom;
    // Mirror rows: dir -1 looks above T, +1 below B.
    const int edge = up ? T : B;
    auto band = [&](int from, int to) {   // rows between edge - from and edge - to (above) or mirrored
        return up ? std::make_pair(std::max(0, edge - from), std::max(0, edge - to))
                  : std::make_pair(std::min(H(), edge + to), std::min(H(), edge + from));
    };
    if (resolution >= 193) {
        const std::pair<int, int> bands[] = {band(LD, 0), band(2 * LD + u, u), band(4 * LD + u, u)};
        bool allFilled = true;
        for (const auto& b : bands) {
            const BarProj p = BarProject(crle, std::max(0, L - u), b.first, std::min(W(), Rt + u), b.second);
            if (!(p.max > (b.second - b.first) / 2)) {
                allFilled = false;
                break;
            }
        }
        bool equalHalves = false;
        if (allFilled) {
            if (!up)
                equalHalves = true;
            else
                equalHalves = !BarHasEmptyRow(crle, std::max(0, L - LD), std::max(0, T - 2 * u), std::min(W(), Rt + LD),
                                              T + 2 * u);
        }
        if (!equalHalves) {
            const int otherGap = up ? 4 : 8;
            if (!(S.barState & otherGap))
                return 1;
            const int t = up ? T + LD : std::max(0, T - 3 * LD);
            const int b = up ? std::min(H(), B + 3 * LD) : B - LD;
            const int h = b - t;
            if (BarProject(crle, std::max(0, L - u), t, std::min(W(), Rt + u), b).max >= h - (h + 2) / 4 - (h + 4) / 8)
                return 1;
            const int rt = std::max(0, T - LD / 2), rb = std::min(H(), B + LD / 2);
            const int l = BarProject(crle, std::max(0, L - 2 * u), rt, (L + Rt) / 2, rb).min;
            const int rr = BarProject(crle, (L + Rt) / 2, rt, std::min(W(), Rt + 2 * u), rb).min;
            if (std::abs(l - rr) > 4 * u)
                return 0;
        }
        const int t = up ? std::max(0, T - u) : std::max(0, T - 4 * LD);
        const int b = up ? B + 4 * LD : std::min(H(), B + u);
        const BarProj p = BarProject(crle, std::max(0, L - u), t, std::min(W(), Rt + u), b);
        const int h = std::min(b, H()) - t;
        return p.max >= h - h / 16 ? 1 : 0;
    }
    const int t = up ? std::max(0, T - 2 * u) : B;
    const int b = up ? T : std::min(H(), B + 2 * u);
    if (BarHasEmptyRow(crle, std::max(0, L - LD), t, std::min(W(), Rt + LD), b))
        return 1;
    const std::pair<int, int> far = band(2 * LD + u, u);
    const BarProj p = BarProject(crle, std::max(0, L - u), far.first, std::min(W(), Rt + u), far.second);
    return p.max <= (far.second - far.first) / 4 ? 1 : 0;
}

void CRecogRoutines::FindVerticalBarLinesInSystem(int j, int first, int end, int y0, int mode)
{
    const int u = lineUnit;
    const bool high = resolution >= 193;
    BarRow& cand = BarTableRow(spaceBarTable, first);
    const int candidates = cand[0][kRowCount];
    const int cl = cand[j][kBarLeft], cr = cand[j][kBarRight];
    const int n = end - first;
    const int i = BarTableRow(barlineTable, first)[0][kRowCount];
    if (i < 1 || i >= kBarlineEntries)
        return;
    const int alignMode = barAlign[first].mode;
    std::vector<int> shift(static_cast<size_t>(n), 0);
    std::vector<bool> found(static_cast<size_t>(n), false);
    // Where each stave's stroke was found: the height of an opening line
    // moved to the stave's start is measured over the stroke too (at the
    // start alone it finds only the stave's lines).
    std::vector<std::pair<int, int>> stroke(static_cast<size_t>(n), {0, 0});
    int s = 0;
    int thin = 0, thick = 0;
    short P[2000];
    for (int g = first; g < end; ++g) {
        StaveDescr& S = pageDescr->staves[g];
        BarRow& row = BarTableRow(barlineTable, g);
        short* e = row[i];
        const int LD = S.lineSpacing;
        if (mode == 0)
            S.barState |= 2;
        const StaveLines cut = BarLinesAt(S, cl);
        int expected;
        if (cl - S.startX < LD) {
            expected = S.startX;
        } else if (alignMode == 1) {
            const int I = barAlign[g].inverseSkew;
            expected = (I == 0 || I == 0x7FFF) ? cl : cl - (cut.top - y0 + std::abs(I / 2)) / I;
        } else {
            const int span = S.endX - S.startX;
            const long long o = static_cast<long long>(std::max(0, cl - S.startX)) * barAlign[g].endOffset +
                                static_cast<long long>(std::max(0, S.endX - cl)) * barAlign[g].startOffset;
            expected = span != 0 ? cl + static_cast<int>(o / span) : cl;
        }
        int left = std::max(0, std::min(cl, expected - LD / 2 + s));
        int right = std::min(W(), std::max(cr, s + LD / 2 + expected + cr - cl));
        if (j + 1 < candidates && right > cand[j + 1][kBarLeft]) {
            const int m = (right + 1 - cand[j + 1][kBarLeft]) / 2;
            left = std::max(0, left - m);
            right = std::max(0, right - m);
        } else if (j >= 2 && cand[j - 1][kBarRight] > left) {
            left = std::min(W(), left + (cand[j - 1][kBarRight] - left + 1) / 2);
            right = std::min(W(), right + (cand[j - 1][kBarRight] - left + 1) / 2);
        }
        int top = cut.top - u, bottom = cut.bottom + u;
        if (cut.count < 4) {
            top -= LD;
            bottom += LD;
        }
        top = std::max(0, top);
        bottom = std::min(H(), bottom);
        if (right <= left || bottom <= top) {
            e[kBarKind] = 0;
            continue;
        }
        const BarProj p = BarProject(crle, left, top, right, bottom, P);
        const int M = p.max;
        const int T = (2 * LD + (high ? LD / 2 : -LD / 2)) < M ? M - M / 16 - u : LD + LD / 2;
        const QNRECT r{static_cast<int16_t>(left), static_cast<int16_t>(top),
                       static_cast<int16_t>(std::min(right, left + 2000)), static_cast<int16_t>(bottom)};
        int x = 0, w = 0;
        int code = AnalyseSystemBarlineTrace(r, T, &x, &w, P);
        bool ok = code != 0 && (code != 4 || M >= 4 * LD - LD / 2) &&
                  (i < 2 || std::abs(x - row[i - 1][kBarLeft]) >= u / 2);
        if (!ok) {
            e[kBarKind] = 0;
            continue;
        }
        stroke[static_cast<size_t>(g - first)] = {x, x + w};
        if (x + u < S.startX) {
            code = 2;
            x = S.startX;
            w = std::max(u, 3);
        }
        e[kBarLeft] = static_cast<short>(x);
        e[kBarTop] = static_cast<short>(top);
        e[kBarRight] = static_cast<short>(x + w);
        e[kBarBottom] = static_cast<short>(bottom);
        e[kBarKind] = static_cast<short>(code);
        const bool inside = x - S.startX >= LD && S.endX - (x + w) >= LD;
        const bool apart = (j < 2 || cl - cand[j - 1][kBarRight] >= 2 * u) &&
                           (j + 1 >= candidates || cand[j + 1][kBarLeft] - cr >= 2 * u);
        if (inside && !(S.endFlags & (kEndJoinNext | kEndJoinPrev)) && apart) {
            const int d = cut.count < 4 ? LD : 0;
            const QNRECT b{static_cast<int16_t>(x), static_cast<int16_t>(cut.top - d), static_cast<int16_t>(x + w),
                           static_cast<int16_t>(cut.bottom + d)};
            if (AnalyseStaveBarBalance(S, b) == 1) {
                e[kBarKind] = static_cast<short>(code + 1);
            } else {
                e[kBarKind] = 0;
                continue;
            }
        }
        if ((e[kBarKind] & 6) == 2)
            ++thin;
        else if ((e[kBarKind] & 6) == 4)
            ++thick;
        if (x - 2 * u < S.startX)
            e[kBarKind] = kBarOpening;
        s = x - expected;
        shift[static_cast<size_t>(g - first)] = s;
        found[static_cast<size_t>(g - first)] = true;
    }

    // Consistency of the staves' places.
    int sum = 0;
    for (int g = first + 1; g < end; ++g)
        sum += shift[static_cast<size_t>(g - first)];
    const int mean = sum / n;
    int worst = 0;
    int LDs = pageDescr->staves[end - 1].lineSpacing;
    const short* e0 = BarTableRow(barlineTable, first)[i];
    for (int g = first + 1; g < end; ++g) {
        const short* e = BarTableRow(barlineTable, g)[i];
        if (!found[static_cast<size_t>(g - first)] || e[kBarLeft] == 0)
            continue;
        const StaveDescr& S = pageDescr->staves[g];
        LDs = S.lineSpacing;
        int corrected = e[kBarLeft];
        if (alignMode == 1) {
            const int I = barAlign[g].inverseSkew;
            if (I != 0 && I != 0x7FFF)
                corrected += (e[kBarTop] - e0[kBarTop] + std::abs(I / 2)) / I;
        } else {
            const int span = S.endX - S.startX;
            if (span != 0)
                corrected -= static_cast<int>(
                    (static_cast<long long>(std::max(0, corrected - S.startX)) * barAlign[g].endOffset +
                     static_cast<long long>(std::max(0, S.endX - corrected)) * barAlign[g].startOffset) /
                    span);
        }
        worst = std::max(worst, std::abs(corrected - e0[kBarLeft] - (shift[static_cast<size_t>(g - first)] - mean)));
    }
    if (worst >= LDs / 2 + LDs / 4)
        return;

    // Edges, free standing, height.
    int B1 = n / 4, B3 = n / 4;
    bool F = true;
    for (int g = first; g < end; ++g) {
        StaveDescr& S = pageDescr->staves[g];
        BarRow& row = BarTableRow(barlineTable, g);
        const short* e = row[i];
        const int left = e[kBarLeft], top = e[kBarTop], right = e[kBarRight], bottom = e[kBarBottom];
        const int LD = S.lineSpacing;
        const int T3 = LD + LD / 4;
        auto strokeIn = [&](int l, int t, int r, int b, int less) {
            short Q[2000];
            const BarProj p = BarProject(crle, l, t, r, b, Q);
            const int L = std::max(l, 0);
            const int h = std::min(b, H()) - std::max(t, 0);
            if (!(p.max > h - less))
                return false;
            const QNRECT q{static_cast<int16_t>(L), static_cast<int16_t>(std::max(t, 0)),
                           static_cast<int16_t>(std::min({r, W(), L + 2000})), static_cast<int16_t>(std::min(b, H()))};
            return PreAnalyseSystemBarlineTrace(q, T3, p.max, Q) != 0;
        };
        if (S.endFlags & kEndCompleted) {
            B1 = n / 2 + n / 4;
            short Q[2000];
            const BarProj p = BarProject(crle, left - LDs / 2, top, right + LDs / 2, bottom, Q);
            const int L = std::max(left - LDs / 2, 0);
            const QNRECT q{static_cast<int16_t>(L), static_cast<int16_t>(top),
                           static_cast<int16_t>(std::min({right + LDs / 2, W(), L + 2000})), static_cast<int16_t>(bottom)};
            if (p.max > (bottom - top) - 2 * u && PreAnalyseSystemBarlineTrace(q, T3, p.max, Q) == 0)
                --B1;
        }
        const bool far = std::abs(left - S.startX) > 2 * LDs;
        const bool nearEnd = S.endX - left < 4 * LDs;
        const bool besidePrev = i >= 3 && left <= row[i - 1][kBarRight] + u;
        row[0][kRowCandAbove] = 0;
        row[0][kRowCandBelow] = 0;
        if (far) {
            const bool runsAbove = strokeIn(left - LDs / 2, top - LDs, right + LDs / 2, bottom, u + u / 2);
            row[0][kRowCandAbove] = static_cast<short>(runsAbove || nearEnd || besidePrev ? 0 : 1);
            const bool runsBelow = strokeIn(left - LDs / 2, top, right + LDs / 2, bottom + LDs, u + u / 2);
            row[0][kRowCandBelow] = static_cast<short>(runsBelow || nearEnd || besidePrev ? 0 : 1);

            bool pass = false;
            if ((S.endFlags & kEndJoinNext) && (S.endFlags & kEndJoinPrev) &&
                strokeIn(left - LDs / 2, top - LDs - u, right + LDs / 2, bottom + u + LDs, u))
                pass = true;
            const bool aboveCrossed = (S.barState & 8) != 0, belowCrossed = (S.barState & 4) != 0;
            auto emptyBand = [&](int t, int b) {
                return BarProject(crle, left - LDs / 2, t, right + LDs / 2, b).max < u;
            };
            auto ownStroke = [&](int t, int b) {
                return strokeIn(left - LDs / 2, t, right + LDs / 2, b, u + u / 2) || nearEnd || besidePrev;
            };
            if (!pass && !aboveCrossed && emptyBand(top - LDs - u, top - u) &&
                (belowCrossed || emptyBand(bottom + u, bottom + u + LDs)) &&
                ownStroke(belowCrossed ? top : top - u, belowCrossed ? bottom + LDs : bottom + u))
                pass = true;
            if (!pass && !belowCrossed && emptyBand(bottom + u, bottom + u + LDs) &&
                (aboveCrossed || emptyBand(top - LDs - u, top - u)) &&
                ownStroke(aboveCrossed ? top - LDs : top - u, aboveCrossed ? bottom : bottom + u))
                pass = true;
            if (!pass) {
                const QNRECT q{static_cast<int16_t>(left), static_cast<int16_t>(top), static_cast<int16_t>(right),
                               static_cast<int16_t>(bottom)};
                bool ok = true;
                if (!aboveCrossed)
                    ok = CheckThisBarline(S, q, true) != 0;
                if (ok && !belowCrossed)
                    ok = CheckThisBarline(S, q, false) != 0;
                if (!ok)
                    --B1;
                F = false;
            }
        }
        const auto [strokeLeft, strokeRight] = found[static_cast<size_t>(g - first)]
                                                   ? stroke[static_cast<size_t>(g - first)]
                                                   : std::make_pair(left, right);
        const int tallest =
            BarProject(crle, std::min(left, strokeLeft) - u, top, std::max(right, strokeRight) + u, bottom).max;
        if (high && tallest <= (2 * LD + S.lineThickness) * S.cuts[0].lineCount / 5)
            --B3;
    }
    if (B3 >= 0 && (B1 >= 0 || F)) {
        for (int g = first; g < end; ++g) {
            BarRow& row = BarTableRow(barlineTable, g);
            row[0][kRowCount] = static_cast<short>(row[0][kRowCount] + 1);
            row[0][kRowStopsAbove] = static_cast<short>(row[0][kRowStopsAbove] + row[0][kRowCandAbove]);
            row[0][kRowStopsBelow] = static_cast<short>(row[0][kRowStopsBelow] + row[0][kRowCandBelow]);
        }
    }
    for (int g = first; g < end; ++g) {
        BarRow& row = BarTableRow(barlineTable, g);
        row[0][kRowCandAbove] = row[0][kRowCandBelow] = 0;
    }
    (void)thin;
    (void)thick;
}

void CRecogRoutines::FindSystemBarLines(int first, int end, int mode)
{
    BarRow& cand = BarTableRow(spaceBarTable, first);
    const int y0 = BarLinesAt(pageDescr->staves[first], cand[0][kRowCount] > 1 ? cand[1][kBarLeft] : 0).top;
    for (int g = first; g < end; ++g) {
        BarRow& row = BarTableRow(barlineTable, g);
        row[0][kRowStopsAbove] = row[0][kRowStopsBelow] = 0;
    }
    for (int j = 1; j < cand[0][kRowCount] && j < kBarlineEntries; ++j)
        if (cand[j][kBarKind] != 0)
            FindVerticalBarLinesInSystem(j, first, end, y0, mode);
    if (pageDescr->staves[first].endFlags & kEndCompleted) {
        for (int k = first; k < end; ++k) {
            StaveDescr& S = pageDescr->staves[k];
            BarRow& row = BarTableRow(barlineTable, k);
            int c = row[0][kRowCount];
            if (S.beginFlags != 0) {
                S.beginFlags |= 2;
                --c;
            }
            if (S.endFlags != 0) {
                S.endFlags |= 2;
                --c;
            }
            if (c <= 0) {
                for (int g = first; g < end; ++g) {
                    pageDescr->staves[g].endFlags &= ~(kEndJoinNext | kEndJoinPrev | kEndCompleted);
                    pageDescr->staves[g].barState &= ~(2 | 4 | 8);
                }
                break;
            }
            if (row[0][kRowStopsAbove] > c / 2) {
                S.barState &= ~8;
                S.endFlags &= ~kEndJoinPrev;
                if (k > first) {
                    pageDescr->staves[k - 1].barState &= ~4;
                    pageDescr->staves[k - 1].endFlags &= ~kEndJoinNext;
                }
            }
            if (row[0][kRowStopsBelow] > c / 2) {
                S.barState &= ~4;
                S.endFlags &= ~kEndJoinNext;
                if (k + 1 < end) {
                    pageDescr->staves[k + 1].barState &= ~8;
                    pageDescr->staves[k + 1].endFlags &= ~kEndJoinPrev;
                }
            }
        }
    }
    UnifyBarsWidthInSystem(first, end);
}

void CRecogRoutines::FindSystemBarLinesOnPage()
{
    const int staves = std::clamp<int>(pageDescr->staveCount, 0, kMaxStaves);
    for (int first = 0; first < staves - 1;) {
        int end = first + 1;
        while (end < staves && (pageDescr->staves[end].beginFlags & kBeginJoinPrev))
            ++end;
        for (int g = first; g < end; ++g)
            BarTableRow(barlineTable, g)[0][kRowCount] = 1;
        bool crossed = false;
        for (int g = first + 1; g < end; ++g)
            crossed |= (pageDescr->staves[g].barState & 8) != 0;
        if (crossed) {
            FindSystemBarLines(first, end, 0);
            for (int g = first; g < end; ++g)
                if (BarTableRow(barlineTable, g)[0][kRowCount] <= 3)
                    pageDescr->staves[g].barState &= ~2;
        } else {
            for (int g = first; g < end; ++g) {
                pageDescr->staves[g].endFlags &= ~(kEndJoinNext | kEndJoinPrev | kEndCompleted);
                pageDescr->staves[g].barState &= ~(2 | 4 | 8);
            }
            if (end == staves && end - first >= 2)
                FindSystemBarLines(first, end, 1);
        }
        first = end;
    }
}

} // namespace qn
