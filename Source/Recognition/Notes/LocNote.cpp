#include "Recognition/Notes/LocNote.h"

#include "Recognition/Raster/ColumnCounts.h"
#include "Recognition/Notes/NoteImage.h"
#include "Recognition/Page/LocPage.h"
#include "Recognition/Page/LocStaveParams.h"
#include "Recognition/Raster/RLE.h"
#include "vireo/SymbolType.h"
#include "vireo/Vireo.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace qn {

using noteimage::ColumnBlack;
using noteimage::HSection;
using noteimage::RowBlack;
using noteimage::VSection;

namespace {

// Open heads: width / hW, blackness, balance, leaks, closure, upper edge,
// lower edge; the last entry takes the score.  {weight, zero from, zero
// to, one from, one to}.
void OpenTable(TFeatureRange (&f)[8])
{
    const TFeatureRange table[8] = {
        {1, 0.66, 1.5, 0.75, 1.25, 0, 0}, {1, 0.2, 0.9, 0.25, 0.75, 0, 0}, {1, 0.44, 1.0, 0.66, 1.0, 0, 0},
        {1, 0, 0.33, 0, 0.25, 0, 0},      {1, 0.33, 1.0, 0.5, 0.95, 0, 0}, {1, 0.1, 1.0, 0.25, 1.0, 0, 0},
        {1, 0.1, 1.0, 0.25, 1.0, 0, 0},   {0, 0, 0, 0, 0, 0, 0}};
    std::copy(std::begin(table), std::end(table), std::begin(f));
}

// Solid heads: width / r, column shape, row shape, centre density, core
// density, attached strokes, openings.  Feature 5's zero-to value lies
// below its one-to value: above 1.5 scores 0, 0 to 1.5 scores 1.
void SolidTable(TFeatureRange (&f)[8])
{
    const TFeatureRange table[8] = {
        {1.15, 0.6, 1.55, 0.75, 1.3, 0, 0}, {1.0, -0.2, 1.0, -0.15, 1.0, 0, 0}, {1.0, -0.15, 1.0, 0, 1.0, 0, 0},
        {0.5, 0.6, 1.0, 0.8, 1.0, 0, 0},    {1.75, 0.91, 1.0, 0.96, 1.0, 0, 0}, {1.0, 0, 1.5, 0, 2.5, 0, 0},
        {1.15, 0, 0.525, 0, 0.425, 0, 0},   {0, 0, 0, 0, 0, 0, 0}};
    std::copy(std::begin(table), std::end(table), std::begin(f));
}

const CRLE* PageRLE(const CLocPage* page)
{
    return page != nullptr ? page->GetRLE() : nullptr;
}

// Black pixels of column x with top <= y < bottom: from the page's column
// counts while a pass holds them, else from the run-length image (the same
// count).
int ColumnBlackOnPage(const CLocPage* page, const CRLE& rle, int x, int top, int bottom)
{
    if (const ColumnCounts* columns = page != nullptr ? page->GetColumnCounts() : nullptr)
        return columns->Black(x, top, bottom);
    return ColumnBlack(rle, x, top, bottom);
}

std::string RectText(const CRect& r)
{
    return VireoUtil::toVireoRect(r).toString();
}

} // namespace

CLocNote::CLocNote(const CLocPage* page) : m_pPage(page)
{
    Clear();
}

CLocNote::CLocNote(const CLocPage* page, const CRect& rect, int pitch, unsigned char accidental, int visiting)
    : m_pPage(page)
{
    Clear();
    m_rcNoteHead = rect;
    m_nEMFPitch = pitch;
    m_dwAccidental = accidental;
    m_nVisiting = visiting;
}

void CLocNote::ResetHead()
{
    const CRect empty(0, 0, 0, 0);
    m_bSolidByNet = 0;
    m_bLeft = 0;
    m_bSolid = 0;
    m_dSureness = 0.0;
    m_rcAccidental = empty;
    m_dwAccidental = kNoAccidental;
    m_bAccReRecog = 0;
    m_nNumDots = 0;
    m_rcDots = empty;
    m_nVisiting = 0;
}

void CLocNote::Clear()
{
    ResetHead();
    m_bRecognized = 0;
    m_rcNoteHead.SetRectEmpty();
    m_nEMFPitch = 0;
    m_bNetCheck = 0;
    m_bGraceCheck = 0;
    m_bOpenCandidate = 0;
}

void CLocNote::SetWholeNoteHead(int pitch, const CRect& rect)
{
    ResetHead();
    m_nEMFPitch = pitch;
    m_rcNoteHead = rect;
    m_bRecognized = 1;
}

void CLocNote::SetDots(int count, const CRect& rect)
{
    m_nNumDots = count;
    m_rcDots = rect;
}

void CLocNote::SetAccidental(unsigned code, const QNRECT& rect, int reRecognize)
{
    m_dwAccidental = code;
    m_rcAccidental = VireoUtil::toCRect(rect);
    m_bAccReRecog = reRecognize;
}

void CLocNote::CopyAccidental(const CLocNote& other)
{
    if (!other.HasAccidental())
        return;
    m_dwAccidental = other.m_dwAccidental;
    m_rcAccidental = other.m_rcAccidental;
}

void CLocNote::RemoveAccidental()
{
    m_rcAccidental.SetRectEmpty();
    m_dwAccidental = kNoAccidental;
}

int CLocNote::MeasureHeadExtent(const short* v, int n, int a, int b, bool fromEnd)
{
    if (n < 1 || v == nullptr)
        return 0;
    auto P = [&](int d) { return static_cast<int>(fromEnd ? v[n - 1 - d] : v[d]); };
    long long sum = 0;
    for (int i = 0; i < n; ++i)
        sum += v[i];
    const int mean = static_cast<int>((sum + n / 2) / n);
    const int threshold = std::min((b + 1) / 2 + 1, mean);
    int d = std::min(std::max((b + 2) / 4, 0), n - 1);
    while (d < n - 1 && P(d) >= threshold)
        ++d;
    const int r = d + 1;
    if (r < 4 * a / 3)
        return r;
    const int lo = (3 * a + 2) / 4;
    const int hi = std::min((5 * a + 2) / 4, n - 4);
    if (lo >= hi)
        return r;
    for (int at = std::max(lo, 0); at < hi; ++at) {
        int above = 0, below = 0;
        for (int k = -3; k <= 3; ++k) {
            if (k == 0 || at + k < 0 || at + k >= n)
                continue;
            if (P(at + k) > P(at))
                ++above;
            else if (P(at + k) < P(at))
                ++below;
        }
        if (above - below > 3)
            return at + 1;
    }
    return r;
}

bool CLocNote::Recognize(int left, int pitch, const CRect& rect, const vireo::Rect&, const vireo::Rect&,
                         CLocStaveParams& params)
{
    m_bRecognized = 0;
    m_bLeft = left;
    m_nEMFPitch = pitch;
    const CRLE* rle = PageRLE(m_pPage);
    if (rle == nullptr)
        return false;
    const int W = rect.Width();
    const int H = rect.Height();
    const int pageW = rle->PageWidth();
    if (W <= 0 || H <= 0)
        return false;

    // The projection rectangle: widened away from the stem, on the page.
    CRect pr = rect;
    if (left)
        pr.left = std::max(0, pr.left - 3 * W / 4);
    else
        pr.right = std::min(pageW - 1, pr.right + 3 * W / 4);
    pr.left = std::max(pr.left, 0);
    pr.right = std::min(pr.right, pageW);
    const int D = pr.Width();
    if (D <= 0)
        return false;
    short* profile = params.GetTrBuf(4, D);
    for (int i = 0; i < D; ++i)
        profile[i] = static_cast<short>(ColumnBlackOnPage(m_pPage, *rle, pr.left + i, rect.top, rect.bottom));
    for (int i = 1; i < D; ++i)
        profile[i] = static_cast<short>((profile[i] + profile[i - 1]) / 2);

    const int qW = params.m_nQuarterNoteWidth;
    const int hW = params.m_nHalfNoteWidth;
    const bool fromEnd = left != 0;
    auto P = [&](int d) { return static_cast<int>(fromEnd ? profile[D - 1 - d] : profile[d]); };

    // m: the columns next to the stem; o: all of them; u: the open extent.
    const int mCols = std::max(0, std::min(D, qW));
    const int m = MeasureHeadExtent(fromEnd ? profile + (D - mCols) : profile, mCols, (2 * qW + 2) / 4,
                                    (3 * H + 2) / 4, fromEnd);
    int o = MeasureHeadExtent(profile, D, qW, H, fromEnd);
    const bool oInvalid = o <= W / 2 || o > (3 * W - 1) / 2 + 1;

    long long total = 0;
    for (int i = 0; i < D; ++i)
        total += profile[i];
    const int O = static_cast<int>((total + D / 2) / D);
    int u = 0;
    int S = D - 2;
    bool prevLow = false;
    for (int d = 0; d < D - 1; ++d) {
        const bool low = P(d) < O - 1;
        if (low && !prevLow) {
            if (d >= (3 * hW + 3) / 5 && u != 0) {
                S = d;
                break;
            }
            u = d;
        }
        prevLow = low;
    }
    if (u <= 0 || std::abs(S - hW) < std::abs(u - hW) - 1)
        u = S;
    if (u >= (3 * hW - 1) / 2) {
        const int from = (3 * hW + 2) / 4;
        if (from > 0 && from < D - 1)
            for (int d = from; d < D - 1; ++d)
                if (P(d) > P(d - 1)) {
                    u = d;
                    break;
                }
    }
    if (oInvalid)
        o = u;

    auto applies = [](int e, int r) { return r / 2 < e && e <= (3 * r - 1) / 2 + 1; };
    auto place = [&](int e) -> const short* {
        e = std::clamp(e, 0, D);
        m_rcNoteHead = rect;
        if (left)
            m_rcNoteHead.left = rect.right - e;
        else
            m_rcNoteHead.right = rect.left + e;
        return fromEnd ? profile + (D - e) : profile;
    };

    bool found = false;
    if (applies(m, (2 * qW + 2) / 4))
        place(m);
    if (applies(u, W)) {
        const short* p = place(u);
        found = RecognizeOpen(p, params, &m_bOpenCandidate);
    }
    if (!found && applies(o, W)) {
        const short* p = place(o);
        found = RecognizeSolid(p, &m_dSureness, params);
        m_bSolid = 1;
    }
    if (!found && u - o > H / 6 && o > 0) {
        const short* p = place(o);
        found = RecognizeOpen(p, params, nullptr);
    }
    m_bRecognized = found ? 1 : 0;
    if (m_bNetCheck && m_bRecognized && !m_bSolid)
        RecognizeByNet(params);
    return m_bRecognized != 0;
}

bool CLocNote::RecognizeOpen(const short* profile, CLocStaveParams& params, int32_t* openCandidate)
{
    if (openCandidate != nullptr)
        *openCandidate = 0;
    const CRLE* rle = PageRLE(m_pPage);
    const CRect& r = m_rcNoteHead;
    const int W = r.Width();
    const int H = r.Height();
    const int hW = params.m_nHalfNoteWidth;
    if (H < 2 || W < 2 || hW < 2 || rle == nullptr || profile == nullptr)
        return false;
    const bool onLine = (m_nEMFPitch % 2) == 0;
    const int T = params.GetLineThickness();
    const CPoint c = r.CenterPoint();

    TFeatureRange f[8];
    OpenTable(f);
    f[0].value = static_cast<double>(W) / hW;

    const int h = W / 8;
    const int oCols = W - 2 * h;
    long long sum = 0;
    for (int i = h; i <= W - h - 1; ++i)
        sum += profile[i];
    if (onLine)
        sum = std::max<long long>(0, sum - static_cast<long long>((T + 3) / 10) * oCols);
    f[1].value = oCols > 0 ? static_cast<double>((sum + oCols / 2) / oCols) / H : 0.0;

    auto mean = [&](int from, int to) -> long long {   // to inclusive
        if (to < from)
            return 0;
        long long s = 0;
        for (int i = from; i <= to; ++i)
            s += profile[i];
        return s / (to - from + 1);
    };
    const long long m1 = mean(h, W / 2 - 1);
    const long long m2 = mean(W / 2, W - h - 1);
    f[2].value = (m1 != 0 && m2 != 0) ? static_cast<double>(std::min(m1, m2)) / std::max(m1, m2) : 0.0;

    // Leaks: rows where the hole opens to the outside.
    const int v = (W + 3) / 5;
    const int start = m_bLeft ? r.right - v : r.left + v;
    const int limit = m_bLeft ? r.left + v : r.right - v;
    int leaks = 0;
    for (int y = r.top; y < r.bottom; ++y) {
        int a, b;
        const bool white = HSection(*rle, start, y, a, b);
        if (!white) {
            if (!m_bLeft && y > c.y && a > r.left + 2)
                ++leaks;
            continue;
        }
        if (m_bLeft) {
            if (a < r.left - 2)
                ++leaks;
            if (b > r.right + 2 && a < c.x)
                ++leaks;
            if (a > limit) {
                int ba, bb;
                if (!HSection(*rle, a - 1, y, ba, bb) && ba > limit)
                    ++leaks;
            }
        } else {
            if (b > r.right + 2)
                ++leaks;
            if (a < r.left - 2 && b > c.x)
                ++leaks;
            if (b < limit) {
                int ba, bb;
                if (!HSection(*rle, b, y, ba, bb) && bb < limit)
                    ++leaks;
            }
        }
    }
    f[3].value = static_cast<double>(leaks) / H;
    TFeatureRange first[5] = {f[0], f[1], f[2], f[3], f[7]};
    m_dSureness = FeaturesCalculate(first, 5);
    if (m_dSureness < 0.75)
        return false;
    if (openCandidate != nullptr)
        *openCandidate = 1;

    // Stage two: the hole, one (top, bottom) pair per column.
    if (W < 4)
        return false;
    short* pairs = params.GetTrBuf(5, 2 * W);
    auto TOP = [&](int j) -> short& { return pairs[2 * j]; };
    auto BOT = [&](int j) -> short& { return pairs[2 * j + 1]; };
    int n = 0, gaps = 0, f0 = -1, raised = 0;
    int y = r.bottom - H / 4;
    for (int i = 3; i < W; ++i) {
        const int x = r.left + i;
        bool retry = false, ended = false;
        int before = y;
        for (;;) {
            int a, b;
            if (VSection(*rle, x, y, a, b)) {
                if (n == 0 && i >= W / 2)
                    return false;   // the hole must begin in the left half
                if (n == 0)
                    f0 = i;
                TOP(n) = static_cast<short>(a);
                BOT(n) = static_cast<short>(b);
                ++n;
                a = std::max(a, static_cast<int>(r.top));
                b = std::min(b, static_cast<int>(r.bottom));
                if (retry) {
                    ++gaps;
                    y = (a == r.top || b == r.bottom) ? before : (a + b) / 2;
                } else {
                    y = (a + b) / 2;
                }
                break;
            }
            if (!retry && y > c.y + 2) {
                before = y;
                --y;
                retry = true;
                continue;
            }
            if (n > 0)
                ended = true;
            break;
        }
        if (ended)
            break;
    }

    if (onLine && n > 0) {
        for (int j = 0; j < n; ++j)
            TOP(j) = static_cast<short>(c.y);
        for (int j = n; j < W; ++j) {
            TOP(j) = -1;
            BOT(j) = static_cast<short>(c.y);
        }
        int s = -1;
        bool started = false, abandoned = false;
        y = r.top + H / 4 - 1;
        for (int k = W - 4; k >= 0 && !abandoned; --k) {
            const int x = r.left + k;
            const int idx = k - f0 - 1;
            bool retry = false, ended = false;
            int before = y;
            for (;;) {
                int a, b;
                if (VSection(*rle, x, y, a, b)) {
                    if (!started && k <= (W + 1) / 2) {
                        abandoned = true;
                        break;
                    }
                    if (!started) {
                        started = true;
                        s = k;
                    }
                    if (idx < 0) {
                        ended = true;
                        break;
                    }
                    TOP(idx) = static_cast<short>(a);
                    if (idx >= n) {
                        if (b < c.y)
                            ++raised;
                        BOT(idx) = static_cast<short>(std::max(b, static_cast<int>(c.y)));
                    }
                    a = std::max(a, static_cast<int>(r.top));
                    b = std::min(b, static_cast<int>(r.bottom));
                    if (retry) {
                        ++gaps;
                        y = (a == r.top || b == r.bottom) ? before : (a + b + 1) / 2;
                    } else {
                        y = (a + b + 1) / 2;
                    }
                    break;
                }
                if (!retry && b < c.y - 2) {
                    before = y;
                    y = b;
                    retry = true;
                    continue;
                }
                if (started)
                    ended = true;
                break;
            }
            if (ended)
                break;
        }
        if (started && s >= 0) {
            if ((s - f0) - n > 0)
                gaps += (s - f0) - n;
            n = std::min(s - f0, W);
        }
    }
    if (n <= 0)
        return false;

    int closed = 0;
    for (int j = 0; j < n; ++j) {
        if (TOP(j) >= r.top - 2)
            ++closed;
        if (BOT(j) <= r.bottom + 2)
            ++closed;
    }
    closed /= 2;
    f[4].value = onLine ? std::min(static_cast<double>(closed + (W + 4) / 8) / W, 0.95)
                        : static_cast<double>(closed) / W;

    const int mm = W >= 40 ? 2 : 1;
    const int F = (3 * H + 4) / 8;
    int good = (raised + 1) / 2, bad = 0, far = 0;
    for (int j = n - 2; j >= 0; --j) {
        if (TOP(j) == -1)
            continue;
        if (TOP(j) < r.top - F) {
            ++far;
            continue;
        }
        if (j < n - mm - 1) {
            if (TOP(j) > TOP(j + 1))
                ++good;
            else if (TOP(j) < TOP(j + 1))
                ++bad;
        } else {
            if (TOP(j) < TOP(j + 1))
                ++good;
            else if (TOP(j) > TOP(j + 1))
                ++bad;
        }
    }
    if (onLine && bad <= 2)
        good = std::min(good - bad + 3, n);
    f[5].value = (good - bad - 1.5 * far) / H;

    good = (gaps + 1) / 2;
    bad = far = 0;
    for (int j = 1; j < n; ++j) {
        if (BOT(j) > r.bottom + F) {
            ++far;
            continue;
        }
        if (j <= mm) {
            if (BOT(j) > BOT(j - 1))
                ++good;
            else if (BOT(j) < BOT(j - 1))
                ++bad;
        } else {
            if (BOT(j) < BOT(j - 1))
                ++good;
            else if (BOT(j) > BOT(j - 1))
                ++bad;
        }
    }
    f[6].value = (good - bad - 1.5 * far) / H;
    m_dSureness = FeaturesCalculate(f, 8);
    if (m_dSureness > 0.9) {
        m_bSolid = 0;
        return true;
    }
    return false;
}

bool CLocNote::RecognizeSolid(const short* profile, double* sureness, CLocStaveParams& params) const
{
    const CRLE* rle = PageRLE(m_pPage);
    const CRect& r = m_rcNoteHead;
    const int W = r.Width();
    const int H = r.Height();
    const int qW = params.m_nQuarterNoteWidth;
    // Under four columns the inner columns are none: no head.
    if (W < 4 || H < 2 || qW < 2 || rle == nullptr || profile == nullptr)
        return false;
    long long sum = 0;
    for (int i = 1; i <= W - 3; ++i)
        sum += profile[i];
    const long long area = static_cast<long long>(H) * (W - 3);
    if (static_cast<double>(sum) > 0.975 * static_cast<double>(area)) {
        if (sureness != nullptr)
            *sureness = 1.0;
        return true;
    }
    if (sum < area / 2)
        return false;

    const int staveH = params.m_nStaveHeight;
    TFeatureRange f[8];
    SolidTable(f);
    const int T4 = staveH / 4;
    const int ref = W < T4 ? qW + (T4 - W - 1) : qW;
    f[0].value = static_cast<double>(W) / ref;
    if (W < 3 * H / 4 || W < staveH / 6)
        return false;

    const CPoint c = r.CenterPoint();
    int good = 0, bad = 0;
    for (int i = 1; i <= c.x - r.left - 1 && i < W; ++i) {
        if (profile[i] > profile[i - 1])
            ++good;
        else if (profile[i] < profile[i - 1])
            ++bad;
    }
    for (int i = std::max(0, c.x - r.left); i + 1 < W; ++i) {
        if (profile[i + 1] < profile[i])
            ++good;
        else if (profile[i + 1] > profile[i])
            ++bad;
    }
    f[1].value = static_cast<double>(good - bad) / W;

    // Row shape over the rows without the top and bottom eighths.
    const int t0 = r.top + (H + 5) / 8;
    const int t1 = r.bottom - (H + 5) / 8;
    if (t0 + 1 >= t1) {
        f[2].value = 3.0 / H;
    } else {
        short* rows = params.GetTrBuf(5, t1 - t0);
        for (int y = t0; y < t1; ++y)
            rows[y - t0] = static_cast<short>(RowBlack(*rle, y, r.left, r.right));
        const int V = (3 * (t1 - t0) + 6) / 8;
        const int s = m_bLeft ? t1 - V : t0 + V;
        const int u = (t0 + t1 + 1) / 2;
        good = bad = 0;
        for (int y = t0 + 1; y <= t1 - 1; ++y) {
            const int d = rows[y - t0] - rows[y - 1 - t0];
            const bool rising = y < s;
            const bool isGood = rising ? d > 0 : d < 0;
            const bool isBad = rising ? d < 0 : d > 0;
            if (isGood)
                ++good;
            else if (isBad && !((y >= s && y - 1 < u) || (y - 1 < s && y >= u)))
                ++bad;
        }
        const int extra = bad <= 2 ? 3 - bad : 0;
        f[2].value = static_cast<double>(good + extra - 2 * bad) / H;
    }

    {
        const int from = W / 4;
        const int to = std::min(W - W / 4, W - 1);
        long long s = 0;
        for (int i = from; i <= to; ++i)
            s += profile[i];
        const int cols = to - from + 1;
        f[3].value = cols > 0 ? static_cast<double>(s) / (static_cast<double>(cols) * H) : 0.0;
    }
    {
        const int cl = r.left + W / 4, cr = r.right - W / 4;
        const int ct = r.top + 2 * (H / 8), cb = r.bottom - 1 - 2 * (H / 8);
        long long black = 0;
        for (int x = std::max(cl, 0); x < std::min(cr, rle->PageWidth()); ++x)
            black += ColumnBlackOnPage(m_pPage, *rle, x, ct, cb);
        const long long cells = static_cast<long long>(std::max(0, cb - ct)) * std::max(0, cr - cl);
        f[4].value = cells > 0 ? static_cast<double>(black) / static_cast<double>(cells) : 0.0;
    }

    // Attached strokes: a tall stroke rising beside the head, rows split
    // into more than two white runs.
    CRect sr(r.left - W / 8, r.top - H / 2, r.right + W / 8, r.bottom + H / 2);
    sr.left = std::max(sr.left, 0);
    sr.top = std::max(sr.top, 0);
    sr.right = std::min(sr.right, rle->PageWidth());
    sr.bottom = std::min(sr.bottom, rle->PageHeight());
    int strokes = 0;
    const int sw = sr.Width();
    if (sw > 0 && sr.Height() > 0) {
        short* cols = params.GetTrBuf(5, sw);
        for (int i = 0; i < sw; ++i)
            cols[i] = static_cast<short>(ColumnBlackOnPage(m_pPage, *rle, sr.left + i, sr.top, sr.bottom));
        const int q = (W + 2) / 4;
        const int tall = (7 * sr.Height() + 4) / 8;
        for (int k = std::max(q, 1); k + 2 < sw - q; ++k)
            if (cols[k + 1] >= tall && cols[k] < tall && (cols[k] + cols[k - 1]) / 2 + H / 2 < (cols[k + 1] + cols[k + 2]) / 2)
                strokes += 2;
    }
    for (int y = r.top; y < r.bottom; ++y) {
        int whites = 0;
        for (int x = r.left; x < r.right;) {
            int a, b;
            // A single white pixel inside the head is noise, not a gap
            // between strokes.
            // A single white pixel inside the head is noise, not a gap
            // between strokes.
            if (HSection(*rle, x, y, a, b) && (b - a > 1 || a <= r.left || b >= r.right))
                ++whites;
            x = std::max(b, x + 1);
        }
        if (whites > 2)
            ++strokes;
    }
    f[5].value = strokes;

    int openings = 0;
    for (int y = r.top; y < r.bottom; ++y) {
        int a, b;
        if (m_bLeft) {
            const bool white = HSection(*rle, r.right - W / 4, y, a, b);
            if (white || b < r.right - 1)
                ++openings;
        } else {
            const bool white = HSection(*rle, r.left + W / 4, y, a, b);
            if (white || a > r.left + 2)
                ++openings;
        }
    }
    const int x0 = m_bLeft ? r.right - W / 4 : r.left;
    const int midRow = (sr.top + sr.bottom) / 2;
    for (int x = x0; x <= x0 + W / 4; ++x) {
        int a, b;
        VSection(*rle, x, midRow, a, b);
        if (a > r.top + (H + 4) / 8 && b < r.bottom - (H + 4) / 8)
            openings += 2;
    }
    f[6].value = static_cast<double>(openings) / H;

    const double score = FeaturesCalculate(f, 8);
    if (sureness != nullptr)
        *sureness = score;
    return score > 0.85;
}

bool CLocNote::RecognizeGrace(double*, const vireo::Rect&, const vireo::Rect&, CLocStaveParams&) const
{
    return false;
}

vireo::Rect CLocNote::CreateRectForNet(const vireo::Rect& rect, int size)
{
    const int h = (3 * size) / 2;
    vireo::Rect out;
    out.x = (2 * rect.x + rect.width - 1) / 2 - h;
    out.y = (2 * rect.y + rect.height - 1) / 2 - h;
    out.width = out.height = 2 * h;
    return out;
}

void CLocNote::RecognizeByNet(const CLocStaveParams& params)
{
    if (m_pPage == nullptr || m_pPage->m_pVireo == nullptr)
        return;
    const int s = params.GetLineSpacing();
    if (s <= 0)
        return;
    const vireo::SymbolData d =
        m_pPage->m_pVireo->recognizeNotehead(CreateRectForNet(VireoUtil::toVireoRect(m_rcNoteHead), s));
    if (d.type == vireo::NoSymbol)
        m_bRecognized = 0;
    else if (d.type == vireo::NoteheadSolid)
        m_bSolid = 1;
}

std::string CLocNote::toString(int indent) const
{
    const std::string tabs(static_cast<std::size_t>(std::max(indent, 0)), '\t');
    auto flag = [](int32_t v) { return std::string(v ? "true" : "false"); };
    char sure[64];
    std::snprintf(sure, sizeof sure, "%.6f", m_dSureness);
    std::string s;
    auto line = [&](const char* name, const std::string& value) { s += tabs + name + ": " + value + "\n"; };
    line("m_bRecognized", flag(m_bRecognized));
    line("m_rcNoteHead", RectText(m_rcNoteHead));
    line("m_bLeft", flag(m_bLeft));
    line("m_bSolid", flag(m_bSolid));
    line("m_dSureness", sure);
    line("m_nEMFPitch", std::to_string(m_nEMFPitch));
    line("m_rcAccidental", RectText(m_rcAccidental));
    line("m_dwAccidental", std::to_string(m_dwAccidental));
    line("m_bAccReRecog", flag(m_bAccReRecog));
    line("m_nNumDots", std::to_string(m_nNumDots));
    line("m_rcDots", RectText(m_rcDots));
    line("m_nVisiting", flag(m_nVisiting));
    return s;
}

std::string CLocNote::toString(int indent, bool multiLine) const
{
    if (multiLine)
        return toString(indent);
    return "Note pitch " + std::to_string(m_nEMFPitch) + " head " + RectText(m_rcNoteHead);
}

} // namespace qn
