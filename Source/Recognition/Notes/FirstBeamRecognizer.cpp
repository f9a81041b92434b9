#include "Recognition/Notes/FirstBeamRecognizer.h"

#include "Recognition/Raster/ColumnCounts.h"
#include "Recognition/Notes/NoteImage.h"
#include "Recognition/Page/LocPage.h"
#include "Recognition/Page/LocStaveParams.h"
#include "Recognition/Raster/RLE.h"

#include <algorithm>
#include <cstdlib>

namespace qn {

namespace {

// The tangents of 0 to 38 degrees in steps of 2, in single precision.
const float kTilts[20] = {0.0f,    0.0349f, 0.0699f,  0.1051f,   0.1405f,   0.1763f,   0.2126f,
                          0.2493f, 0.2867f, 0.3249f,  0.364f,    0.404f,    0.4452f,   0.4877f,
                          0.5317f, 0.57735f, 0.624869f, 0.674509f, 0.726542f, 0.781285f};

int Length(const vireo::HorParlgrm& b)
{
    return b.top.p2.x - b.top.p1.x;
}

} // namespace

// The rows of EdgeRow for the columns from first on, one after another: the
// rounded quotient carried from column to column instead of divided anew.
class FirstBeamRecognizer::EdgeSteps
{
public:
    EdgeSteps(const vireo::HorParlgrm& b, int first) : m_band(b), m_x(first), m_y(b.top.p1.y)
    {
        const long long dx = b.top.p2.x - b.top.p1.x, dy = b.top.p2.y - b.top.p1.y;
        const long long k = first - b.top.p1.x;
        if (dx < 0 || k < 0) {
            m_mode = kDirect;
            return;
        }
        if (dx == 0 || dy == 0) {
            m_mode = kFlat;
            return;
        }
        // Beyond the band's first column the row is p1.y + sign x
        // (2 k |dy| + dx) / (2 dx), rounded towards 0.
        m_mode = kStepping;
        m_sign = dy > 0 ? 1 : -1;
        m_divisor = 2 * dx;
        m_step = 2 * (dy > 0 ? dy : -dy);
        m_atFirst = k == 0;
        const long long n = (k == 0 ? 1 : k) * m_step + dx;
        m_quotient = n / m_divisor;
        m_rest = n % m_divisor;
    }
    // The row of the current column; moves on to the next.
    int Next()
    {
        if (m_mode == kDirect)
            return EdgeRow(m_band, m_x++);
        if (m_mode == kFlat || m_atFirst) {
            m_atFirst = false;
            return m_y;
        }
        const int row = m_y + m_sign * static_cast<int>(m_quotient);
        m_rest += m_step;
        if (m_rest >= m_divisor) {
            if (m_rest < 2 * m_divisor) {
                m_rest -= m_divisor;
                ++m_quotient;
            } else {
                m_quotient += m_rest / m_divisor;
                m_rest %= m_divisor;
            }
        }
        return row;
    }

private:
    enum Mode { kDirect, kFlat, kStepping };
    const vireo::HorParlgrm& m_band;
    int m_x;
    int m_y;
    Mode m_mode = kDirect;
    int m_sign = 1;
    bool m_atFirst = false;
    long long m_divisor = 1, m_step = 0, m_quotient = 0, m_rest = 0;
};

FirstBeamRecognizer::FirstBeamRecognizer(const CLocStem& stem, const CLocPage* page, CLocStaveParams& params)
    : m_pStem(&stem), m_rParams(params), m_pPage(page)
{
}

FirstBeamRecognizer::FirstBeamRecognizer(const CLocPage* page, CLocStaveParams& params)
    : m_pStem(nullptr), m_rParams(params), m_pPage(page)
{
}

int FirstBeamRecognizer::EdgeRow(const vireo::HorParlgrm& b, int x)
{
    const long long dx = b.top.p2.x - b.top.p1.x;
    const long long num = static_cast<long long>(x - b.top.p1.x) * (b.top.p2.y - b.top.p1.y);
    if (num == 0 || dx == 0)
        return b.top.p1.y;
    const long long sign = num > 0 ? 1 : -1;
    return b.top.p1.y + static_cast<int>((2 * num + sign * dx) / (2 * dx));
}

vireo::HorParlgrm FirstBeamRecognizer::Cut(const vireo::HorParlgrm& b, int xl, int xr)
{
    return vireo::HorParlgrm(xl, EdgeRow(b, xl), xr, EdgeRow(b, xr), b.height);
}

bool FirstBeamRecognizer::OnPage(const vireo::HorParlgrm& b) const
{
    if (m_pPage == nullptr)
        return false;
    const int left = b.top.p1.x;
    const int width = b.top.p2.x - b.top.p1.x + 1;
    const int top = std::min(b.top.p1.y, b.top.p2.y);
    const int height = std::max(b.top.p1.y, b.top.p2.y) + b.height - top;
    return left >= 0 && top >= 0 && width > 0 && height > 0 && left + width <= m_pPage->GetWidth() &&
           top + height <= m_pPage->GetHeight();
}

long long FirstBeamRecognizer::BandBlack(const vireo::HorParlgrm& b) const
{
    const CRLE* rle = m_pPage != nullptr ? m_pPage->GetRLE() : nullptr;
    if (rle == nullptr)
        return 0;
    // The band's columns are neighbours: their records follow one another,
    // so only the first is looked up.
    const int first = std::max(b.top.p1.x, 0);
    const int last = std::min(b.top.p2.x, rle->PageWidth() - 1);
    if (first > last || rle->colRuns == nullptr)
        return 0;
    long long sum = 0;
    EdgeSteps rows(b, first);
    if (const ColumnCounts* columns = m_pPage->GetColumnCounts()) {
        for (int x = first; x <= last; ++x) {
            const int y = rows.Next();
            sum += columns->Black(x, y, y + b.height);
        }
        return sum;
    }
    const short* record = rle->GetColPointer(static_cast<short>(first), rle->colRuns);
    for (int x = first; x <= last; ++x, record += RunRecordLength(record)) {
        const int y = rows.Next();
        const int top = std::max(y, 0), bottom = std::min(y + b.height, rle->PageHeight());
        if (bottom > top)
            sum += rle->GetRowColProjection(static_cast<short>(top), static_cast<short>(bottom), record);
    }
    return sum;
}

FirstBeamRecognizer::RatioParlgrm FirstBeamRecognizer::Measure(const vireo::HorParlgrm& b) const
{
    const long long area = static_cast<long long>(b.top.p2.x - b.top.p1.x + 1) * b.height;
    RatioParlgrm r;
    if (area <= 0)
        return r;
    r.band = b;
    r.ratio = static_cast<int>(BandBlack(b) * 1000 / area);
    return r;
}

void FirstBeamRecognizer::Recognize(const CLocStem& stem, CLocBeam& upper, CLocBeam& lower)
{
    m_pStem = &stem;
    Recognize(upper, lower);
}

void FirstBeamRecognizer::Recognize(CLocBeam& upper, CLocBeam& lower)
{
    upper.Clear();
    lower.Clear();
    if (m_pStem == nullptr || m_pPage == nullptr)
        return;
    const RatioParlgrm u = FindDirectionBestBeam(CLocStem::UPPER);
    const RatioParlgrm l = FindDirectionBestBeam(CLocStem::LOWER);
    if (!u.IsEmpty())
        upper = CLocBeam(u.band, m_pPage);
    if (!l.IsEmpty())
        lower = CLocBeam(l.band, m_pPage);
    if (upper.m_bRecognized && lower.m_bRecognized) {
        const int lu = upper.m_ptEnd.x - upper.m_ptStart.x + 1;
        const int ll = lower.m_ptEnd.x - lower.m_ptStart.x + 1;
        if (lu <= ll)
            upper.Clear();
        else
            lower.Clear();
    }
}

FirstBeamRecognizer::RatioParlgrm FirstBeamRecognizer::FindDirectionBestBeam(CLocStem::TVertDirection end) const
{
    const int s = m_rParams.GetLineSpacing();
    if (s <= 0)
        return RatioParlgrm();
    const int m = CLocBeam::GetMinBeamThickness(m_rParams);
    const int t1 = std::max(s / 3, m);
    const int tmax = (4 * s + 3) / 6;
    const int t2 = std::max(t1 + (2 * (tmax - t1) + 3) / 6, m);
    const int t3 = std::max(t1 + (4 * (tmax - t1) + 3) / 6, m);
    const int t4 = std::max(tmax, m);
    DataParlgrm list[4];
    int n = 0;
    for (int t : {t1, t2, t3, t4}) {
        const RatioParlgrm f = FindThicknessBestBeam(end, t);
        if (f.IsEmpty())
            continue;
        const DataParlgrm d = GatherAdditionalInfo(f, end);
        if (!d.IsEmpty())
            list[n++] = d;
    }
    if (n == 0)
        return RatioParlgrm();
    int best = 0;
    for (int i = 1; i < n; ++i) {
        const DataParlgrm& b = list[best];
        const DataParlgrm& c = list[i];
        if (c.ratio > b.ratio + 100) {
            best = i;
        } else if (b.ratio > c.ratio + 100) {
            continue;
        } else if (Length(c.band) > Length(b.band) + s) {
            best = i;
        } else if (Length(b.band) > Length(c.band) + s) {
            continue;
        } else if (c.band.height > b.band.height) {
            best = i;
        }
    }
    return list[best];
}

FirstBeamRecognizer::RatioParlgrm FirstBeamRecognizer::FindThicknessBestBeam(CLocStem::TVertDirection end,
                                                                             int thickness) const
{
    const int s = m_rParams.GetLineSpacing();
    const RatioParlgrm S = FindStartingParl(thickness, end);
    if (S.IsEmpty())
        return RatioParlgrm();
    const RatioParlgrm A = AdjustStartingRect(S, end);
    if (A.ratio < 800)
        return RatioParlgrm();
    const RatioParlgrm beam = ExpandStartingRect(A, end);
    if (!beam.IsEmpty() && beam.band.top.p2.x - beam.band.top.p1.x + 1 >= 2 * s)
        return beam;
    return RatioParlgrm();
}

FirstBeamRecognizer::RatioParlgrm FirstBeamRecognizer::ExpandStartingRect(const RatioParlgrm& a,
                                                                          CLocStem::TVertDirection end) const
{
    const RatioParlgrm l = ExpandRectInDir(ShortenStartingParl(a, -1), end, -1);
    const RatioParlgrm r = ExpandRectInDir(ShortenStartingParl(a, +1), end, +1);
    if (l.IsEmpty() || r.IsEmpty())
        return RatioParlgrm();
    return RatioParlgrm(l.band.top.p1.x, l.band.top.p1.y, r.band.top.p2.x, r.band.top.p2.y,
                        (l.band.height + r.band.height) / 2, 0);
}

bool FirstBeamRecognizer::CalculateIfLine(const RatioParlgrm& p) const
{
    const int L = m_rParams.m_nLinesProjectionMedian;
    if (L <= 0)
        return true;
    if (!OnPage(p.band))
        return false;
    const vireo::Rect r = p.band.toRect();
    const CRLE* rle = m_pPage->GetRLE();
    if (rle == nullptr)
        return false;
    long long black = 0;
    if (const ColumnCounts* columns = m_pPage->GetColumnCounts()) {
        for (int x = std::max(r.x, 0); x < std::min(r.x + r.width, rle->PageWidth()); ++x)
            black += columns->Black(x, r.y, r.y + r.height);
    } else {
        black = noteimage::RectBlack(*rle, r.x, r.y, r.x + r.width, r.y + r.height);
    }
    return black * 1000 / L < 1600;
}

FirstBeamRecognizer::RatioParlgrm FirstBeamRecognizer::FindStartingParl(int t, CLocStem::TVertDirection end) const
{
    const int s = m_rParams.GetLineSpacing();
    if (m_pStem == nullptr || s <= 0 || t <= 0)
        return RatioParlgrm();
    const CRect& st = m_pStem->m_rcVertStick;
    int from, to;
    if (end == CLocStem::UPPER) {
        from = st.top - s / 3;
        to = st.top + s / 3;
    } else {
        from = st.bottom - t - 2 - s / 3;
        to = st.bottom - t + s / 3;
    }
    RatioParlgrm best;
    for (int family = 0; family < 2; ++family) {
        const int xl = family == 0 ? st.right - s : st.left;
        for (int y = from; y < to; y += 2) {
            const vireo::HorParlgrm b(xl, y, xl + s - 1, y, t);
            if (!OnPage(b))
                continue;
            const RatioParlgrm m = Measure(b);
            if (m.ratio >= 800 && m.ratio > best.ratio)
                best = m;
        }
    }
    if (!best.IsEmpty() && CalculateIfLine(best))
        return RatioParlgrm();
    return best;
}

FirstBeamRecognizer::RatioParlgrm FirstBeamRecognizer::AdjustStartingRect(const RatioParlgrm& S,
                                                                          CLocStem::TVertDirection end) const
{
    const int s = m_rParams.GetLineSpacing();
    const int w = S.band.top.p2.x - S.band.top.p1.x + 1;
    if (w <= 1 || m_pStem == nullptr)
        return S;
    const int c = (2 * s + 3) / 6;
    const CRect& st = m_pStem->m_rcVertStick;
    const int t = S.band.height;
    int from, to;
    if (end == CLocStem::LOWER) {
        from = st.bottom - t - c;
        to = st.bottom - t;
    } else {
        from = st.top;
        to = st.top + c;
    }
    const vireo::Rect br = S.band.toRect();
    const int centre = (2 * br.x + br.width - 1) / 2;
    const int stemCentre = (2 * st.left + st.Width() - 1) / 2;
    const bool leftBand = centre < stemCentre;
    RatioParlgrm best(leftBand ? S.band.top.p2.x + 1 - 2 * w : S.band.top.p1.x, S.band.top.p1.y,
                      leftBand ? S.band.top.p2.x : S.band.top.p1.x + 2 * w - 1, S.band.top.p2.y, t, -1);
    for (int y = from; y <= to; y += 2)
        for (float f : kTilts)
            for (int sign : {-1, 1}) {
                const int o = static_cast<int>(static_cast<float>(sign) * 2.0f * static_cast<float>(w) * f + 0.5f);
                const vireo::HorParlgrm b = leftBand
                                                ? vireo::HorParlgrm(S.band.top.p2.x + 1 - 2 * w, y - o,
                                                                    S.band.top.p2.x, y, t)
                                                : vireo::HorParlgrm(S.band.top.p1.x, y, S.band.top.p1.x + 2 * w - 1,
                                                                    y + o, t);
                if (!OnPage(b))
                    continue;
                const RatioParlgrm m = Measure(b);
                if (m.ratio > best.ratio)
                    best = m;
            }
    const vireo::HorParlgrm cut = leftBand ? Cut(best.band, S.band.top.p1.x, best.band.top.p2.x)
                                           : Cut(best.band, best.band.top.p1.x, S.band.top.p2.x);
    if (!OnPage(cut))
        return S;
    return Measure(cut);
}

FirstBeamRecognizer::RatioParlgrm FirstBeamRecognizer::ShortenStartingParl(const RatioParlgrm& a, int side) const
{
    const int k = (4 * m_rParams.GetLineSpacing() + 3) / 6;
    vireo::HorParlgrm b = side > 0 ? Cut(a.band, a.band.top.p2.x - k + 1, a.band.top.p2.x)
                                   : Cut(a.band, a.band.top.p1.x, a.band.top.p1.x + k - 1);
    if (static_cast<long long>(b.top.p2.x - b.top.p1.x + 1) * b.height == 0)
        return RatioParlgrm();
    return Measure(b);
}

FirstBeamRecognizer::RatioParlgrm FirstBeamRecognizer::ExpandRectInDir(const RatioParlgrm& P,
                                                                       CLocStem::TVertDirection end, int side) const
{
    if (P.ratio < 800)
        return P;
    const int v = std::max(1, (m_rParams.GetLineSpacing() + 5) / 10);
    RatioParlgrm cur = P;
    const int step = side * ((P.band.top.p2.x - P.band.top.p1.x + 2) / 2);
    if (step == 0)
        return P;
    RatioParlgrm last;
    for (int guard = 0; guard < 100000; ++guard) {
        const int xl = cur.band.top.p1.x + step;
        const int xr = cur.band.top.p2.x + step;
        const vireo::HorParlgrm moved(xl, EdgeRow(cur.band, xl), xr, EdgeRow(cur.band, xr), cur.band.height);
        RatioParlgrm best;
        best.ratio = 0;
        bool hasBand = false;
        for (int d = -v; d <= v; ++d) {
            const vireo::HorParlgrm b(moved.top.p1.x, moved.top.p1.y + d, moved.top.p2.x, moved.top.p2.y + d,
                                      moved.height);
            if (!OnPage(b))
                continue;
            const RatioParlgrm m = Measure(b);
            bool replace = m.ratio > best.ratio + 10;
            if (!replace && hasBand && std::abs(m.ratio - best.ratio) <= 10) {
                if (end == CLocStem::LOWER)
                    replace = std::max(b.top.p1.y, b.top.p2.y) + b.height - 1 >
                              std::max(best.band.top.p1.y, best.band.top.p2.y) + best.band.height - 1;
                else
                    replace = std::min(b.top.p1.y, b.top.p2.y) < std::min(best.band.top.p1.y, best.band.top.p2.y);
            }
            if (replace) {
                best = m;
                hasBand = true;
            }
        }
        if (best.ratio >= 800) {
            cur = best;
            continue;
        }
        if (best.ratio == 0 || !hasBand)
            last = cur;
        else if (side < 0)
            last = RatioParlgrm(best.band.top.p1.x, best.band.top.p1.y, cur.band.top.p2.x, cur.band.top.p2.y,
                                cur.band.height, -1);
        else
            last = RatioParlgrm(cur.band.top.p1.x, cur.band.top.p1.y, best.band.top.p2.x, best.band.top.p2.y,
                                cur.band.height, -1);
        break;
    }
    return CorrectEnd(P, cur, last);
}

FirstBeamRecognizer::RatioParlgrm FirstBeamRecognizer::CorrectEnd(const RatioParlgrm& start, const RatioParlgrm& grown,
                                                                  const RatioParlgrm& last) const
{
    const vireo::HorParlgrm& a = start.band;
    const vireo::HorParlgrm& g = grown.band;
    if (a.top.p1.x == g.top.p1.x && a.top.p1.y == g.top.p1.y && a.top.p2.x == g.top.p2.x &&
        a.top.p2.y == g.top.p2.y && a.height == g.height)
        return start;
    long long sum = 0;
    const int windows = a.top.p2.x - a.top.p1.x - 1;
    for (int x = a.top.p1.x; x <= a.top.p2.x - 2; ++x)
        sum += BandBlack(Cut(a, x, x + 2));
    const int avg = windows > 0 ? static_cast<int>(sum / windows) : 0;
    if (avg == 0)
        return grown;
    return CorrectEndInDir(last, avg, a.top.p2.x < g.top.p2.x ? 1 : -1);
}

FirstBeamRecognizer::RatioParlgrm FirstBeamRecognizer::CorrectEndInDir(const RatioParlgrm& P, int a, int side) const
{
    const vireo::Rect br = P.band.toRect();
    int c = (2 * br.x + br.width - 1) / 2 - 1;
    const int e = side > 0 ? P.band.top.p2.x - 2 : P.band.top.p1.x;
    if (a > 0)
        while (c != e) {
            if (BandBlack(Cut(P.band, c, c + 2)) * 1000 / a < 800)
                break;
            c += side;
            if ((side > 0 && c > e) || (side < 0 && c < e))
                break;
        }
    ++c;
    const vireo::HorParlgrm out = side > 0 ? Cut(P.band, P.band.top.p1.x, c) : Cut(P.band, c, P.band.top.p2.x);
    return RatioParlgrm(out.top.p1.x, out.top.p1.y, out.top.p2.x, out.top.p2.y, out.height, -1);
}

FirstBeamRecognizer::DataParlgrm FirstBeamRecognizer::GatherAdditionalInfo(const RatioParlgrm& b,
                                                                          CLocStem::TVertDirection end) const
{
    if (!OnPage(b.band))
        return DataParlgrm();
    const RatioParlgrm measured = Measure(b.band);
    const int t = b.band.height;
    const int dy = end == CLocStem::LOWER ? t : -t;
    const vireo::HorParlgrm beyond(b.band.top.p1.x, b.band.top.p1.y + dy, b.band.top.p2.x, b.band.top.p2.y + dy, t);
    if (!OnPage(beyond))
        return DataParlgrm();
    const vireo::Rect br = beyond.toRect();
    const int centre = (2 * br.x + br.width - 1) / 2;
    const int left = Measure(Cut(beyond, beyond.top.p1.x, centre)).ratio;
    const int right = Measure(Cut(beyond, centre, beyond.top.p2.x)).ratio;
    const int outside = std::max(left, right);
    if (outside > 400)
        return DataParlgrm();
    return DataParlgrm(b.band.top.p1.x, b.band.top.p1.y, b.band.top.p2.x, b.band.top.p2.y, t, measured.ratio,
                       outside);
}

} // namespace qn
