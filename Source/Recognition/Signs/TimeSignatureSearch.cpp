// The time signature right of an area of a stave found by projections of
// the page image: cut time (a C crossed by a full-height stroke), common
// time (a C) and a numeric time signature, whose numbers are read by
// NumTSRecognize.  Every band is clipped to the page; a stave whose height
// is 0 or less finds nothing.

#include "Recognition/Notes/NoteImage.h"
#include "Recognition/Page/LocMgrTimeSign.h"
#include "Recognition/Signs/TimeSignatureDigits.h"
#include "Recognition/Raster/PageDescr.h"
#include "Recognition/Run/RecogRoutines.h"

#include <algorithm>
#include <vector>

namespace qn {

namespace {

using noteimage::ColumnBlack;
using noteimage::RowBlack;

// Black pixels per column of [left, right) over rows [top, bottom]; reads
// outside the columns give 0.
struct Cols
{
    int left = 0, right = 0;
    std::vector<short> v;
    int operator[](int x) const { return x >= left && x < right ? v[static_cast<size_t>(x - left)] : 0; }
    int Max() const { return v.empty() ? 0 : *std::max_element(v.begin(), v.end()); }
    int Min() const { return v.empty() ? 0 : *std::min_element(v.begin(), v.end()); }
    int Mean() const
    {
        long long s = 0;
        for (short c : v)
            s += c;
        return v.empty() ? 0 : static_cast<int>((s + static_cast<long long>(v.size()) / 2) / static_cast<long long>(v.size()));
    }
};

Cols ColumnsOf(const CRLE& rle, int left, int right, int top, int bottom)
{
    Cols c;
    c.left = std::max(left, 0);
    c.right = std::max(c.left, std::min(right, rle.PageWidth()));
    for (int x = c.left; x < c.right; ++x)
        c.v.push_back(static_cast<short>(ColumnBlack(rle, x, top, bottom + 1)));
    return c;
}

// Black pixels per row of [top, bottom] over columns [left, right).
Cols RowsOf(const CRLE& rle, int left, int right, int top, int bottom)
{
    Cols c;
    c.left = std::max(top, 0);
    c.right = std::max(c.left, std::min(bottom + 1, rle.PageHeight()));
    for (int y = c.left; y < c.right; ++y)
        c.v.push_back(static_cast<short>(RowBlack(rle, y, left, right)));
    return c;
}

bool CutOf(const StaveDescr* stave, int x, StaveVCut* cut)
{
    if (stave == nullptr)
        return false;
    cut->x = x;
    CStaffCuts::GetStaveCutForDescr(cut, stave);
    return cut->lineCount >= 5;
}

} // namespace

bool CRecogRoutines::IsNumTimeSignature(QNRECT* block, short*, StaveDescr* stave)
{
    const int u = std::max<int>(1, lineUnit);
    const int S = stave != nullptr && stave->cutCount > 0 ? stave->cuts[0].lineY[4] - stave->cuts[0].lineY[0] : 0;
    const Cols vp = ColumnsOf(crle, block->left - u, block->right + u, block->top, block->bottom - 1);
    const int max = vp.Max(), mean = vp.Mean();
    if (max <= S - S / 8)
        return true;
    int x = vp.left;
    while (x < vp.right && vp[x] <= mean)
        ++x;
    const int s1 = x;
    int h = 0;
    while (x < vp.right && vp[x] > mean)
        h = std::max(h, vp[x++]);
    const int e1 = x;
    while (x < vp.right && vp[x] <= mean)
        ++x;
    const int m = x;
    int r = 0;
    while (x < vp.right && vp[x] > mean)
        r = std::max(r, vp[x++]);
    const int j = x;
    const int tall = max - max / 4;
    if (m >= vp.right)
        return !(e1 - s1 < u && h > tall);
    return !(j - m < u + u / 2 && h > tall && r > tall);
}

int CRecogRoutines::LookForTimeSignature(QNRECT* area, short* buffer, StaveDescr* stave)
{
    const CRLE& rle = crle;
    const int u = std::max<int>(1, lineUnit);
    if (stave == nullptr || stave->cutCount <= 0)
        return 0;
    const int S = stave->cuts[0].lineY[4] - stave->cuts[0].lineY[0];
    if (S <= 0)
        return 0;
    StaveVCut c1{};
    if (!CutOf(stave, area->left, &c1))
        return 0;
    const int entryRight = area->right;
    // Window 1 and the first dark column.
    const Cols w1 = ColumnsOf(rle, entryRight + 2 * u, std::min(entryRight + 2 * S, rle.PageWidth() - u), c1.lineY[1],
                              c1.lineY[3]);
    if (w1.right <= w1.left)
        return 0;
    const int max1 = w1.Max();
    int b = w1.left;
    while (b < w1.right && w1[b] <= max1 - max1 / 4)
        ++b;
    // Window 2 around it, on its own cut.
    const int w2Left = std::max(b - S / 4, w1.left);
    StaveVCut c{};
    if (!CutOf(stave, w2Left, &c))
        return 0;
    const int* L = c.lineY;
    Cols w2 = ColumnsOf(rle, w2Left, b + S / 2, L[1], L[3]);
    const int max2 = w2.Max();
    int T = std::min(max2 - max2 / 4, w2[b] + 1);
    int E = b;
    if (T < w2[b])
        for (int j = b + 1;; ++j) {
            T = std::max(T, w2[j - 1] - w2[j - 1] / 4);
            if (j >= w2.right) {
                E = w2.right;
                break;
            }
            if (w2[j] <= T) {
                E = j - 1;
                break;
            }
        }
    const int grow = (S + 8) / 16;
    auto rowBand = [&](int left, int right, int centre, int shift = 0) {
        return RowsOf(rle, left, right, centre - grow + shift, centre + grow + shift);
    };
    auto hasBlankRow = [](const Cols& rows) { return !rows.v.empty() && rows.Min() == 0; };
    // Cut time.
    const int bandTop = std::max(0, L[1] - (S + 4) / 8), bandBottom = std::min(rle.PageHeight() - 1, L[3] + (S + 4) / 8);
    const Cols band = ColumnsOf(rle, w2.left, w2.right, bandTop, bandBottom);
    const int hB = bandBottom - bandTop, maxB = band.Max();
    bool common = maxB < hB - S / 8;
    if (!common && band.right > band.left) {
        int P = band.left;
        while (P < band.right && band[P] != maxB)
            ++P;
        int t = maxB / 2, Ls = band.left - 1, Rs = band.right;
        for (int x = P; x >= band.left; --x) {
            if (band[x] < t) {
                Ls = x;
                break;
            }
            t = std::max(t, band[x] - band[x] / 4);
        }
        for (int x = P; x < band.right; ++x) {
            if (band[x] < t) {
                Rs = x;
                break;
            }
            t = std::max(t, band[x] - band[x] / 4);
        }
        bool ok = Ls > E && Rs - Ls < 2 * u;
        int D = Rs + u / 2;
        while (ok && D < band.right && band[D] < S / 4)
            ++D;
        ok = ok && D < band.right;
        int De = band.right;
        if (ok) {
            int t2 = S / 4;
            for (int x = D; x < band.right; ++x) {
                if (band[x] < t2) {
                    De = x;
                    break;
                }
                t2 = std::max(t2, band[x] - band[x] / 4);
            }
        }
        if (ok) {
            const int tq = u + (u + 1) / 2;
            for (int centre : {(L[0] + L[1] + 1) / 2, (L[3] + L[4] + 1) / 2}) {
                const Cols rows = rowBand(b, De, centre);
                ok = ok && !rows.v.empty() && rows.Min() < tq && rows.Mean() < tq;
            }
        }
        if (ok) {
            const StaveVCut& first = stave->cuts[0];
            bool blank = false;
            for (int y = first.lineY[1]; y <= first.lineY[3] && !blank; ++y)
                blank = RowBlack(rle, y, D, De) == 0;
            if (blank) {
                *area = QNRECT{static_cast<short>(b), static_cast<short>(bandTop), static_cast<short>(De),
                               static_cast<short>(bandBottom)};
                return 2;
            }
        }
        common = maxB < hB - S / 16;
    }
    // Common time.
    if (common && E > b) {
        int x = E + u / 2;
        while (x < w2.right && w2[x] <= T) {
            T = std::min(T, 2 * w2[x]);
            ++x;
        }
        const int G1 = x;
        int G2 = G1;
        while (G2 < w2.right && w2[G2] > T)
            ++G2;
        bool ok = G1 < w2.right && G2 > G1 && G1 - E > 0 && G1 - E <= (S + 2) / 4 && G2 - b <= (S + 1) / 2;
        if (ok) {
            const Cols topSpace = rowBand(b - u, G2 + u, (L[0] + L[1] + 1) / 2);
            const Cols bottomSpace = rowBand(b - u, G2 + u, (L[3] + L[4] + 1) / 2);
            const Cols second = rowBand(b - u, G2 + u, (L[1] + L[2] + 1) / 2);
            const Cols third = rowBand(b - u, G2 + u, (L[2] + L[3] + 1) / 2);
            ok = hasBlankRow(topSpace) && topSpace.Mean() < u && hasBlankRow(bottomSpace) && bottomSpace.Mean() < u &&
                 second.Min() > u && second.Mean() > u && third.Min() > u && third.Mean() > u;
        }
        if (ok) {
            const int bandH = 2 * grow + 1;
            const int y2 = (L[1] + L[2] + 1) / 2, y3 = (L[2] + L[3] + 1) / 2;
            ok = ColumnsOf(rle, b - u, b + 2 * u + 1, y2 - grow, y2 + grow).Max() > bandH / 2 &&
                 rowBand(b - 2 * u, b + 3 * u + 1, y3).Max() > bandH / 2;
        }
        if (ok) {
            bool blank = false;
            for (int y = L[1]; y <= L[3] && !blank; ++y)
                blank = RowBlack(rle, y, G2 - 2 * u, G2 + u + 1) == 0;
            const Cols second = rowBand(G2 - 2 * u, G2 + u + 1, (L[1] + L[2] + 1) / 2);
            const Cols third = rowBand(G2 - 2 * u, G2 + u + 1, (L[2] + L[3] + 1) / 2);
            if (blank || (third.Max() < second.Max() && third.Mean() < second.Mean())) {
                *area = QNRECT{static_cast<short>(b), static_cast<short>(L[1]), static_cast<short>(G2),
                               static_cast<short>(L[3])};
                return 4;
            }
        }
    }
    // A numeric time signature: dark parts of the upper and lower halves
    // that begin together.
    const Cols upper = ColumnsOf(rle, w1.left, w1.right, L[0], L[2]);
    const Cols lower = ColumnsOf(rle, w1.left, w1.right, L[2], L[4]);
    const int right = w1.right;
    auto part = [&](const Cols& p, int from, int& s, int& e) {
        s = std::max(from, p.left);
        while (s < right && p[s] <= S / 4)
            ++s;
        e = s;
        while (e < right && p[e] > S / 4)
            ++e;
    };
    int a, ae, cc, ce;
    part(upper, w1.left, a, ae);
    part(lower, w1.left, cc, ce);
    while (a < right && cc < right) {
        if (std::abs(cc - a) < S / 4) {
            const int m = (a + cc) / 2;
            const int blockLeft = std::max(m - S / 4, w1.left);
            const Cols vb = ColumnsOf(rle, blockLeft, (ae + ce) / 2 + S / 2, L[0], L[4]);
            const int mn = vb.Min(), mb = vb.Mean();
            const int thr = std::max((mb + mn) / 2, mn + mn / 2);
            int Lb = vb.left - 1, Rb = vb.right;
            for (int x = m; x >= vb.left; --x)
                if (vb[x] <= thr) {
                    Lb = x;
                    break;
                }
            for (int x = m; x < vb.right; ++x)
                if (vb[x] <= thr) {
                    Rb = x;
                    break;
                }
            // A block narrower than a digit is a 1: the digit beside it
            // joins.  That digit may be as wide as half the staff height
            // (a 12 of an engraved page: its 2 ends 27 px right of the 1 at
            // 300 dpi, where 5u is 20), or the 2 alone would be read.
            if (Rb - Lb < S / 4) {
                int g = Rb;
                while (g < std::min(Rb + 3 * u, vb.right) && vb[g] <= thr)
                    ++g;
                int e = g;
                while (e < vb.right && vb[e] > thr)
                    ++e;
                if (e < Rb + std::max(5 * u, S / 2) && e - g >= S / 8)
                    Rb = e;
            }
            bool pass = Rb - Lb >= S / 8;
            if (pass) {
                const Cols above = rowBand(Lb - u, Rb + u, L[0] - (S + 4) / 8);
                const Cols below = rowBand(Lb - u, Rb + u, L[4] + (S + 4) / 8);
                pass = hasBlankRow(above) && hasBlankRow(below);
            }
            const int h = u / 2, k = (u + 4) / 8;
            for (int i = 0; i < 4 && pass; ++i) {
                const int p = i % 2 == 0 ? 1 : 0;
                auto test = [&](int shift, bool& onlyLast) {
                    const Cols rows = rowBand(Lb - u, Rb + u, (L[i] + L[i + 1]) / 2, shift);
                    const bool c1ok = rows.Mean() > u - k, c2ok = rows.Max() > h + u - k;
                    const bool c3ok = rows.Min() + p > h - k || rows.Mean() > 2 * u;
                    onlyLast = c1ok && c2ok && !c3ok;
                    return c1ok && c2ok && c3ok;
                };
                bool onlyLast = false;
                if (!test(0, onlyLast))
                    pass = onlyLast && test(p == 1 ? 1 : -1, onlyLast);
            }
            if (pass) {
                QNRECT block{static_cast<short>(Lb), static_cast<short>(L[0]), static_cast<short>(Rb),
                             static_cast<short>(L[4])};
                const int w = Rb - Lb, H = L[4] - L[0];
                const Cols core = ColumnsOf(rle, Lb + (w + 4) / 8, Rb - (w + 4) / 8, L[0], L[4] - 1);
                if (core.v.empty() || core.Mean() >= H - H / 16)
                    return 0;
                short n = 0, d = 0;
                *area = block;
                if (IsNumTimeSignature(&block, buffer, stave) && NumTSRecognize(&block, &n, &d, buffer))
                    return n * 256 + d;
                return 0;
            }
        }
        if (cc < a)
            part(lower, ce + u, cc, ce);
        else
            part(upper, ae + u, a, ae);
        if (ae >= right || ce >= right)
            return 0;
    }
    return 0;
}

namespace {

// The stave height of a check's cut; 0 for an area or cut it cannot check.
int CheckedStaveHeight(const QNRECT* area, const StaveVCut* cut)
{
    if (area == nullptr || cut == nullptr || cut->lineCount < 5 || area->right <= area->left)
        return 0;
    return std::max(cut->lineY[4] - cut->lineY[0], 0);
}

} // namespace

bool CRecogRoutines::CheckCCommonTimeSignature(QNRECT* area, StaveVCut* cut, short*)
{
    const CRLE& rle = crle;
    const int u = std::max<int>(1, lineUnit);
    const int S = CheckedStaveHeight(area, cut);
    if (S <= 0)
        return false;
    const int* L = cut->lineY;
    const int b = (S + 8) / 16, left = area->left, right = area->right, mid = (left + right) / 2;
    // Rows [top, bottom) and columns of [l, r).
    auto rows = [&](int top, int bottom, int l = -1, int r = -1) {
        return RowsOf(rle, l < 0 ? left : l, r < 0 ? right : r, top, bottom - 1);
    };
    auto cols = [&](int top, int bottom, int l = -1) { return ColumnsOf(rle, l < 0 ? left : l, right, top, bottom - 1); };
    // 1 to 4: the outer spaces empty but for thin strokes.
    if (rows(L[0] + b, L[1] - b).Mean() > 0) {
        const int up = (u + 2) / 4;
        if (rows(L[0] + b - up, L[1] - b - up).Mean() > 0)
            return false;
    }
    const Cols upper = cols(L[0] + (S + 4) / 8, L[1]);
    if (upper.Max() > upper.Mean() + 4)
        return false;
    if (rows(L[3] + b, L[4] - b).Mean() > 0)
        return false;
    const Cols lower = cols(L[3], L[4] - (S + 4) / 8);
    if (lower.Max() > lower.Mean() + 4)
        return false;
    // 5. Ink in the middle spaces.
    if (rows(L[1] + b, L[3] - b).Mean() < b)
        return false;
    // 6. The lower end of the C's opening on the right.
    const Cols opening = cols(L[2] + b, L[3], mid);
    if (opening.Max() < opening.Mean() + 2)
        return false;
    // 7. The C's back on the left through both middle spaces.
    if (rows(L[1], L[2], left, std::max(mid, left + 1)).Min() == 0)
        return false;
    return rows(L[2], L[3], left, std::max(mid, left + 1)).Min() > 0;
}

bool CRecogRoutines::CheckCCutTimeSignature(QNRECT* area, StaveVCut* cut, short*)
{
    const CRLE& rle = crle;
    const int u = std::max<int>(1, lineUnit);
    const int S = CheckedStaveHeight(area, cut);
    if (S <= 0)
        return false;
    const int* L = cut->lineY;
    const int o = (S + 4) / 8, E = (S + 8) / 16, a = (S + 1) / 2 + E, F = (u + 1) / 2;
    // The first column of the maximum and the run of columns holding it.
    auto firstMax = [](const Cols& p, int& at, int& run) {
        const int m = p.Max();
        at = p.left;
        while (at < p.right && p[at] != m)
            ++at;
        run = 0;
        while (at + run < p.right && p[at + run] == m)
            ++run;
        return m;
    };
    // 1. The stroke: the tallest column, three line distances tall.  An
    // engraved stroke is just that tall, and a blur takes a row off each
    // of its ends: half a unit is allowed.
    const Cols whole = ColumnsOf(rle, area->left, area->right, area->top, area->bottom - 1);
    int B = 0, k = 0;
    const int M = firstMax(whole, B, k);
    if (whole.v.empty() || M < L[3] - L[0] - F)
        return false;
    // 2. The C's arc left of it.
    int arc = 0;
    for (int x = whole.left; x < B; ++x)
        arc = std::max(arc, whole[x]);
    if (arc < (S + 4) / 4)
        return false;
    const int reach = B + std::max(F, k);
    // 3. The upper half's tallest column lines up with the stroke.
    const Cols up = ColumnsOf(rle, area->left, area->right, L[0] - o, L[2] - 1);
    int Cu = 0, l = 0;
    const int Du = firstMax(up, Cu, l);
    if (Du < E || Du > a)
        return false;
    if ((Cu < B || Cu > reach) && (Cu + std::max(F, l) < B || reach < Cu + l))
        return false;
    // 4. So does the lower half's.
    const Cols down = ColumnsOf(rle, area->left, area->right, L[2], L[4] + o - 1);
    int Cl = 0, m = 0;
    const int Dl = firstMax(down, Cl, m);
    if (Dl < E || Dl > a)
        return false;
    if (Cl >= B && Cl <= reach)
        return true;
    return !(Cl + std::max(F, m) < B || reach < Cl + m);
}

bool CRecogRoutines::CheckTimeSymbol(int symbol, int left, int right, const StaveDescr& stave)
{
    const int u = std::max<int>(1, lineUnit);
    left = std::max(left - 2 * u, 0);
    right = std::min(right + 2 * u, crle.PageWidth());
    StaveVCut cut{};
    cut.x = left;
    CStaffCuts::GetStaveCutForDescr(&cut, &stave);
    if (cut.lineCount < 5 || right <= left)
        return false;
    QNRECT area{static_cast<short>(left), static_cast<short>(std::max(cut.lineY[0] - 2 * u, 0)),
                static_cast<short>(right), static_cast<short>(std::min(cut.lineY[4] + 2 * u, crle.PageHeight()))};
    return symbol == 4 ? CheckCCommonTimeSignature(&area, &cut, nullptr) : CheckCCutTimeSignature(&area, &cut, nullptr);
}

void CRecogRoutines::VerifyTimeSymbol(int k0, int G, int symbol, const std::vector<bool>& placed, QNRECT (*rects)[9],
                                      short* time, PageDescr* descr)
{
    // The union of the places found.
    int left = 1 << 20, right = -(1 << 20);
    for (int i = 0; i < G; ++i)
        if (placed[static_cast<size_t>(i)]) {
            left = std::min<int>(left, rects[k0 + i][8].left);
            right = std::max<int>(right, rects[k0 + i][8].right);
        }
    if (right < left)
        return;
    for (int i = 0; i < G; ++i)
        if (!CheckTimeSymbol(symbol, left, right, descr->staves[k0 + i]))
            time[k0 + i] = 0;
}

int CRecogRoutines::TimeSign2ENF(StaveDescr* (&)[3], short** traces, QNRECT (*rects)[9], short* key,
                                 short* time, PageDescr* descr)
{
    if (descr == nullptr || rects == nullptr || key == nullptr || time == nullptr)
        return 1;
    short* buffer = traces != nullptr ? traces[5] : nullptr;
    const int saved = descr->currentStave;
    for (const auto& [k0, G] : BuilderSystems(descr)) {
        std::vector<short> codes(static_cast<size_t>(G));
        std::vector<bool> placed(static_cast<size_t>(G));
        auto keySlot = [&](int k) {
            const int n = key[k] & 0xFF;
            return n > 7 ? 0 : n;
        };
        // The search on every stave, right of its key (or clef).
        for (int i = 0; i < G; ++i) {
            const int k = k0 + i, slot = keySlot(k);
            rects[k][8] = rects[k][slot];
            descr->currentStave = k;
            const int code = LookForTimeSignature(&rects[k][8], buffer, &descr->staves[k]);
            time[k] = static_cast<short>(code);
            codes[static_cast<size_t>(i)] = static_cast<short>(code);
            if (code == 0)
                rects[k][8] = rects[k][slot];
            placed[static_cast<size_t>(i)] = code > 0;
        }
        tsdigits::TimeVote vote = tsdigits::VoteTimeSignature(codes.data(), G);
        // A time signature is engraved on every stave of the system.  Right
        // of a barline, or of a line's key signature, a stem with its head
        // (a grace note's, the first of a beamed group's, the first note of
        // a line) passes for the plain stroke of a 1 over a 4 on one stave;
        // other digits are not so easily met, and a true signature is at
        // times read on one stave of three only (a 2 over a 2 in a song with
        // piano): a numerator of 1 must be read on more than half of the
        // staves.
        if (vote.decided && G > 1 && vote.numerator == 1) {
            const auto read = std::count(codes.begin(), codes.end(), static_cast<short>(256 + vote.denominator));
            if (2 * read <= G)
                vote.decided = false;
        }
        if (!vote.decided)
            for (int i = 0; i < G; ++i)
                time[k0 + i] = 0;
        // A voted common or cut time is checked again on every stave.
        if (vote.decided && vote.numerator == 0 &&
            std::any_of(placed.begin(), placed.end(), [](bool p) { return p; }))
            VerifyTimeSymbol(k0, G, vote.denominator, placed, rects, time, descr);
        int found = 0;
        for (int i = 0; i < G; ++i)
            found += time[k0 + i] != 0;
        if (4 * found < G || found == 0) {
            for (int i = 0; i < G; ++i) {
                const int k = k0 + i;
                const short edge = rects[k][keySlot(k)].right;
                rects[k][8].left = rects[k][8].right = key[k] == 0 ? static_cast<short>(-edge) : edge;
            }
            continue;
        }
        int reference = -1;
        for (int i = 0; i < G && reference < 0; ++i)
            if (placed[static_cast<size_t>(i)])
                reference = k0 + i;
        if (reference < 0)
            continue;
        const QNRECT ref = rects[reference][8];
        for (int i = 0; i < G; ++i) {
            const int k = k0 + i;
            if (!placed[static_cast<size_t>(i)]) {
                rects[k][8].left = ref.left;
                rects[k][8].right = ref.right;
            }
            const QNRECT& r = rects[k][8];
            CRect rect(r.left, r.top, r.right, r.bottom);
            locPage.m_mgrTimeSign.Add(i == 0, k, rect, vote.numerator, vote.denominator);
        }
    }
    descr->currentStave = saved;
    return 1;
}

namespace {

// A run of columns of a profile: from the first column above `threshold`
// (from `from` on) while the columns stay above a threshold that rises
// with the columns passed (`rise` gives its new value at a column); end is
// exclusive, first == end when there is none.
struct Run
{
    int first = 0, end = 0, threshold = 0;
    int Width() const { return end - first; }
};

template <typename Rise>
Run RunFrom(const Cols& p, int from, int threshold, Rise rise)
{
    Run r;
    int x = std::max(from, p.left);
    while (x < p.right && p[x] <= threshold)
        ++x;
    r.first = x;
    while (x < p.right && p[x] > threshold) {
        threshold = std::max(threshold, rise(x));
        ++x;
    }
    r.end = x;
    r.threshold = threshold;
    return r;
}

// Rows of [top, top + h) over [left, right) that hold ink.
int InkedRows(const CRLE& rle, int left, int right, int top, int h)
{
    int n = 0;
    for (int y = std::max(top, 0); y < std::min(top + h, rle.PageHeight()); ++y)
        n += RowBlack(rle, y, left, right) > 0 ? 1 : 0;
    return n;
}

} // namespace

int CRecogRoutines::CheckForTimeSignature(QNRECT* area, short* buffer, StaveDescr* stave)
{
    const CRLE& rle = crle;
    const int u = std::max<int>(1, lineUnit);
    if (area == nullptr || stave == nullptr || stave->cutCount <= 0)
        return 0;
    const int* L = stave->cuts[0].lineY;
    const int S = L[4] - L[0];
    if (S <= 0)
        return 0;
    area->top = static_cast<short>(L[0] + 1);
    area->bottom = static_cast<short>(L[4] - 1);
    // 1. A band around the middle line at the area's left edge, and the
    // same band half a stave higher and lower.
    const int left = area->left, right = std::min<int>(area->left + S / 4 - (S + 8) / 16, area->right);
    if (right <= left)
        return 0;
    const int half = (S + 2) / 4, h = 2 * half, mTop = L[2] - half, shift = (S + 1) / 2;
    const int eM = InkedRows(rle, left, right, mTop, h);
    const int eU = InkedRows(rle, left, right, mTop - shift, h);
    const int eD = InkedRows(rle, left, right, mTop + shift, h);
    const Cols M = ColumnsOf(rle, left, right, mTop, mTop + h - 1);
    const Cols U = ColumnsOf(rle, left, right, mTop - shift, mTop - shift + h - 1);
    const Cols D = ColumnsOf(rle, left, right, mTop + shift, mTop + shift + h - 1);
    // 2. Common time: ink through the middle, little above and below.
    const int little = S / 4 - S / 16;
    if (h - eM <= u && eU < std::min(little, U.Min() + U.Mean()) && eD < std::min(little, D.Min() + D.Mean())) {
        const int A = eM / 2 + eM / 16;
        const Run first = RunFrom(M, M.left, A, [&](int x) { return M[x] - M[x] / 4; });
        int gapEnd = first.end;
        while (gapEnd < M.right && M[gapEnd] <= first.threshold)
            ++gapEnd;
        int secondEnd = gapEnd;
        while (secondEnd < M.right && M[secondEnd] > first.threshold)
            ++secondEnd;
        const int B = std::max(std::min((U.Min() + D.Min()) / 2, 2 * u), u + u / 2);
        const bool thinStroke = first.Width() >= 1 && first.Width() <= B && first.end < M.right &&
                                secondEnd - gapEnd <= u + u / 2;
        if (!thinStroke)
            return 4;
    }
    // 3. Numbers: the middle inked, half of each outer band.
    if (h - eM < u && eU >= (h + 1 - u) / 2 && eU <= (h + 1 + 2 * u) / 2 && eD >= (h + 1 - u) / 2 &&
        eD <= (h + 1 + 2 * u) / 2) {
        short numerator = 0, denominator = 0;
        return NumTSRecognize(area, &numerator, &denominator, buffer) ? numerator * 256 + denominator : 0;
    }
    // 4. Cut time: a C crossed by a stroke.
    const int qHalf = half + (S + 4) / 8, widen = (S + 4) / 8;
    const Cols Q = ColumnsOf(rle, left - widen, right + widen, L[2] - qHalf, L[2] + qHalf - 1);
    if (Q.right <= Q.left)
        return 0;
    const int qh = 2 * qHalf, qMax = Q.Max(), T = S / 2;
    auto atLeast = [&](int from, int& first, int& end, int& top) {
        first = std::max(from, Q.left);
        while (first < Q.right && Q[first] < T)
            ++first;
        end = first;
        top = 0;
        while (end < Q.right && Q[end] >= T)
            top = std::max(top, static_cast<int>(Q[end++]));
    };
    int j = 0, k = 0, J = 0, l = 0, m = 0, Lv = 0;
    atLeast(Q.left, j, k, J);
    atLeast(k + u, l, m, Lv);
    if (l >= Q.right)
        l = m = Q.right;
    const int E = (S + 8) / 16;
    if (k - j >= 1 && k - j <= 2 * u - 1 && qh - qMax < (S + 16) / 32 &&
        (m == l || m - l >= 2 * u || std::abs(J - Lv) >= E || qh - J >= E || qh - Lv >= E))
        return 2;
    int c = (Q.left + Q.right) / 2;
    if (m - j <= S / 4 + S / 16) {
        int a = Q.left;
        while (a < Q.right && Q[a] != qMax)
            ++a;
        int b = a;
        while (b < Q.right && Q[b] == qMax)
            ++b;
        c = (a + b) / 2;
    }
    const int rHalf = (S + 2) / 4 + (S + 16) / 32, rRows = (S + 4) / 8 + (S + 8) / 16;
    const Cols R = ColumnsOf(rle, c - rHalf, c + rHalf + 1, L[2] - rRows, L[2] + rRows - 1);
    if (R.right <= R.left)
        return 0;
    const int hR = 2 * rRows, rMax = R.Max();
    const int thr = std::max({(R.Mean() + rMax) / 2, hR - hR / 2, rMax - rMax / 2});
    auto rise = [&](int x) { return R[x] - R[x + 4] / 8; };
    const Run first = RunFrom(R, R.left, thr, rise);
    const Run second = RunFrom(R, first.end + u, thr, rise);
    const int narrow = u + (u + 1) / 2;
    const bool cut = first.Width() > 0 && second.Width() > 0 && std::abs(first.Width() - second.Width()) >= u &&
                     second.first - first.end >= u && first.Width() > narrow && second.Width() <= narrow;
    return cut ? 2 : 0;
}

} // namespace qn
