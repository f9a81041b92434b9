// The flagged rests: their preparation, the leg, the heads and the class
// decisions of the eighth, sixteenth and thirty-second rests.
#include "Recognition/Symbols/LocRest.h"

#include "Recognition/Raster/RLE.h"
#include "Recognition/Symbols/RunProbe.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace qn {

namespace {

// The scores the flagged rests must reach.
double PassMark(int type)
{
    return type == CLocRest::kSixteenth ? 0.85 : 0.88;
}

const CRect kNoRect(0, 0, 0, 0);

bool IsNoRect(const CRect& r)
{
    return r.right <= r.left || r.bottom <= r.top;
}

double Fill(const CRLE& rle, const CRect& r)
{
    if (IsNoRect(r))
        return 0.0;
    long black = 0;
    for (int v : RowProjection(rle, r))
        black += v;
    return static_cast<double>(black) / (static_cast<double>(r.right - r.left) * (r.bottom - r.top));
}

} // namespace

void CLocRest::SetLegFeatures(double length, double thickness)
{
    m_features[Slot(kEighth)].values[7] = length;
    m_features[Slot(kEighth)].values[8] = thickness;
    m_features[Slot(kSixteenth)].values[10] = length;
    m_features[Slot(kSixteenth)].values[11] = thickness;
    m_features[Slot(kThirtySecond)].values[13] = length;
    m_features[Slot(kThirtySecond)].values[14] = thickness;
}

void CLocRest::SetHeadFeatures(int type, int first, const CRect& head)
{
    std::vector<double>& f = m_features[Slot(type)].values;
    if (IsNoRect(head)) {
        f[first] = f[first + 1] = f[first + 2] = 0.0;
        return;
    }
    f[first] = (head.bottom - head.top) / static_cast<double>(m_d);
    f[first + 1] = (head.right - head.left) / static_cast<double>(m_d);
    f[first + 2] = Fill(m_rle, head);
}

// --- The leg ----------------------------------------------------------------

bool CLocRest::RecognizeLeg(const CRect& rect)
{
    const int L = rect.left, T = rect.top, R = rect.right, B = rect.bottom;
    const int h = B - T;
    const int w = R - L;
    const int e = std::max(5, m_t + 2);
    SetLegFeatures(0.0, 0.0);
    m_leg = kNoRect;
    for (int f = 1; f < e; ++f) {
        const int footRow = B - f;
        for (int x = L; x < R;) {
            const PixelRun foot = RowRunAt(m_rle, x, footRow);
            x = std::max(foot.end, x + 1);
            if (!foot.black || foot.start < L - 0.3 * m_d)
                continue;
            // Trace the stroke up from the foot.
            SetLegFeatures(0.0, 0.0);
            PixelRun prev = foot;
            long sum = 0;
            int rows = 0;
            int legTop = footRow;
            for (int y = B - 3; y >= T + 1; --y) {
                const int m = (prev.start + prev.end) / 2;
                PixelRun run = RowRunAt(m_rle, m, y);
                if (!run.black) {
                    if (run.end >= R) {
                        --y;
                        if (y < T + 1)
                            break;
                        run = RowRunAt(m_rle, m, y);
                    } else {
                        run = RowRunAt(m_rle, run.end, y);
                    }
                    if (!run.black)
                        break;
                }
                const int c = run.Length();
                const int p = prev.Length();
                const bool accepted = c <= p + e && (p < 2 || c < 2 * p) && (p < 5 || c < 1.6 * p) &&
                                      (rows < 6 || p < 2.0 * sum / rows);
                if (accepted) {
                    sum += c;
                    ++rows;
                    prev = run;
                    legTop = y;
                } else if (run.end >= R + e) {
                    continue;
                } else {
                    break;
                }
            }
            const int mean = rows > 0 ? static_cast<int>((sum + rows - 1) / rows) : 0;
            // A short leg ending under its head's middle is followed up to it.
            const double headMiddle = (m_head.top + m_head.bottom) / 2.0;
            if (!IsNoRect(m_head) && (B - legTop) < 0.8 * m_d && legTop > headMiddle) {
                int emptyRows = 0;
                for (int y = legTop - 1; y > headMiddle && y >= T; --y) {
                    const int count = RowBlackCount(m_rle, y, foot.start, R);
                    const bool empty = count == 0 || (mean >= 6 && count <= mean / 2);
                    if (empty) {
                        if (++emptyRows > 0.2 * m_d)
                            break;
                        continue;
                    }
                    const PixelRun across = RowRunAt(m_rle, foot.start, y);
                    const bool crossing = count == R - foot.start && across.black && across.start < L &&
                                          across.end > R && across.Length() > 2 * w;
                    if (count <= mean || crossing)
                        legTop = y;
                }
            }
            double length = (h - 1 - (legTop - T)) / static_cast<double>(m_d);
            if (length >= 1.5) {
                for (;;) {
                    const PixelRun across = RowRunAt(m_rle, foot.start - 1, legTop);
                    if (legTop + 1 < B && across.black && across.start < foot.start && across.end > R &&
                        across.Length() > 2 * w)
                        ++legTop;
                    else
                        break;
                }
                length = (h - 1 - (legTop - T)) / static_cast<double>(m_d);
            }
            const double thickness = rows > 0 ? (static_cast<double>(sum) / rows) / m_d : 0.0;
            SetLegFeatures(length, thickness);
            m_leg = CRect(foot.start, legTop, foot.start + mean, B);
            if (thickness < 0.5 && length > 0.4)
                return true;
        }
    }
    return false;
}

void CLocRest::LegUnderLowestHead(const CRect& rect)
{
    // The leg was traced before the heads were known.  Where the lowest
    // flag meets the stroke in a few rows only (a thin join, as on a
    // coarser page), the trace passes beside that head up to the one above
    // it; the leg is what lies under the lowest head.
    if (IsNoRect(m_head) || IsNoRect(m_leg) || m_leg.top >= (m_head.top + m_head.bottom) / 2)
        return;
    const CRect below(rect.left, m_head.bottom - 1, rect.right, rect.bottom);
    const CRect traced = m_leg;
    const double length = m_features[Slot(kSixteenth)].values[10];
    const double thickness = m_features[Slot(kSixteenth)].values[11];
    if (below.bottom - below.top > 2 && RecognizeLeg(below))
        return;
    m_leg = traced;
    SetLegFeatures(length, thickness);
}

// --- Heads ------------------------------------------------------------------

int CLocRest::HeadRightEdge(const CRect& head) const
{
    const auto trace = [&](int from) {
        int right = head.right;
        bool started = false;
        for (int y = head.top + 1; y < head.bottom; ++y) {
            const PixelRun run = RowRunAt(m_rle, from, y);
            if (!started) {
                if (run.black) {
                    right = run.end;
                    started = true;
                }
                continue;
            }
            if (!run.black || run.end > right + 2)
                break;
            right = run.end;
        }
        return right;
    };
    int right = trace(head.left);
    for (int shift = 1; shift <= 2 && right - head.left >= m_d; ++shift)
        right = trace(head.left + shift);
    return right;
}

CRect CLocRest::BandHead(const CRect& rect, BandMember member, const CRect& above)
{
    ++m_headSearches;
    const bool lower = member == kLower16 || member == kMiddle32 || member == kLower32;
    const double start = member == kLower32 ? 2.0 * m_d : (lower ? 1.0 * m_d : 0.0);
    const double height = lower ? 0.6 * m_d : 0.7 * m_d;
    const int cx = (rect.left + rect.right) / 2;
    CRect band(rect.left, rect.top + static_cast<int>(start), rect.right,
               rect.top + static_cast<int>(start) + static_cast<int>(height));
    const CRect unfitted = band;
    ImproveRectVertical(band, rect.left, cx + 1);
    if (lower && !IsNoRect(above) && band.top == above.top) {
        band = CRect(unfitted.left, unfitted.top + m_d, unfitted.right, unfitted.bottom + m_d);
        ImproveRectVertical(band, rect.left, cx + 1);
    }
    if (IsNoRect(band))
        return kNoRect;
    // B. A white corner at the top.
    {
        const PixelRun run = RowRunAt(m_rle, band.left, band.top);
        if (!run.black && run.end >= (band.left + band.right) / 2 && band.top + 1 < band.bottom)
            ++band.top;
    }
    if (member == kLower32) {
        const int reach = band.left + static_cast<int>(0.15 * (rect.right - rect.left));
        while (band.bottom - 1 > band.top) {
            const PixelRun run = RowRunAt(m_rle, band.left, band.bottom - 1);
            if (run.black || run.end < reach)
                break;
            --band.bottom;
        }
    }
    // C. The left edge where the columns fill half the band.
    if (member == kUpper16 || member == kUpper32 || member == kMiddle32) {
        const std::vector<int> p = ColumnProjection(m_rle, band);
        const int bandHeight = band.bottom - band.top;
        for (size_t i = 0; i < p.size(); ++i)
            if (2 * p[i] >= bandHeight) {
                band.left += static_cast<int>(i);
                break;
            }
    }
    // D. The right edge.
    band.right = HeadRightEdge(band);
    if (band.bottom - band.top > m_H || band.right <= band.left || band.right - band.left > m_H)
        return kNoRect;
    // F. Thin heads take the depth of their columns.
    if (lower && band.bottom - band.top < 0.3 * m_d) {
        long sum = 0;
        int n = 0;
        for (int x = band.left; x < band.right; ++x) {
            const PixelRun run = ColRunAt(m_rle, x, band.bottom - 1);
            if (run.black && run.Length() < m_d) {
                sum += run.end - std::min<int>(band.top, run.start);
                ++n;
            }
        }
        if (n > 0)
            band.bottom = band.top + static_cast<int>(sum / n);
    }
    // G. Member corrections on the row projection.
    const int mx = (band.left + band.right) / 2;
    const auto wideRunAt = [&](int y) {
        const PixelRun run = RowRunAt(m_rle, mx, y);
        return run.black && run.Length() > m_d;
    };
    const auto ratio = [&] { return (band.bottom - band.top) / static_cast<double>(m_d); };
    if (member == kUpper16) {
        while (ratio() < 0.47 && band.top - 1 >= rect.top && wideRunAt(band.top - 1))
            --band.top;
        // The head starts below the last empty row it holds.
        const std::vector<int> p = RowProjection(m_rle, band);
        for (size_t i = p.size(); i-- > 0;)
            if (p[i] == 0 && i + 1 < p.size()) {
                band.top += static_cast<int>(i) + 1;
                break;
            }
    } else if (member == kLower16) {
        std::vector<int> p = RowProjection(m_rle, band);
        for (size_t i = std::max<size_t>(1, p.size() / 2); i < p.size(); ++i)
            if (p[i] > 1.5 * p[i - 1]) {
                band.bottom = band.top + static_cast<int>(i);
                break;
            }
        p = RowProjection(m_rle, band);
        for (size_t i = 0; i < p.size(); ++i)
            if (p[i] == 0 && i > 0) {
                band.bottom = band.top + static_cast<int>(i);
                break;
            }
        while (ratio() < 0.47 && band.bottom < rect.bottom && wideRunAt(band.bottom))
            ++band.bottom;
        while (ratio() < 0.47 && band.bottom < rect.bottom) {
            const PixelRun run = RowRunAt(m_rle, mx, band.bottom);
            if (!run.black || run.Length() > m_d)
                break;
            ++band.bottom;
        }
    } else if (member == kMiddle32 || member == kLower32) {
        const std::vector<int> p = RowProjection(m_rle, band);
        for (size_t i = 10; i < p.size(); ++i)
            if (p[i] == 0) {
                band.bottom = band.top + static_cast<int>(i);
                break;
            }
    }
    if (IsNoRect(band))
        return kNoRect;
    return band;
}

void CLocRest::RecognizeRest1to8Head(const CRect& rect)
{
    const int L = rect.left, T = rect.top, R = rect.right;
    const int w = R - L;
    CRect head = kNoRect;
    const int xr = R - static_cast<int>(0.45 * w);
    const int ya = T + static_cast<int>(0.7 * m_d);
    const int yt = T + static_cast<int>(0.35 * (ya - T));
    const int yb = ya - static_cast<int>(0.45 * (ya - yt));
    int left = L;
    const auto clipped = [&](int y, bool* black) {
        const PixelRun run = RowRunAt(m_rle, (left + xr) / 2, y);
        *black = run.black;
        return run.black ? std::max(0, std::min(run.end, xr) - run.start) : 0;
    };
    // Lower edge.
    bool black = false;
    int previous = clipped(yb, &black);
    int bottom = yb;
    for (int y = yb + 1; y < rect.bottom; ++y) {
        bool b1 = false, b2 = false;
        const int width = clipped(y, &b1);
        if (!b1)
            break;
        if (width > previous && clipped(y + 1, &b2) > previous)
            break;
        bottom = y;
        previous = width;
    }
    // Upper edge.
    previous = clipped(yt, &black);
    int top = yt;
    for (int y = yt - 1; y >= T; --y) {
        bool b1 = false;
        const int width = clipped(y, &b1);
        if (!b1 || width > previous)
            break;
        top = y;
        previous = width;
    }
    head = CRect(left, top, xr, bottom + 1);
    // An empty row splits the box.
    {
        const std::vector<int> p = RowProjection(m_rle, head);
        for (size_t i = 0; i < p.size(); ++i)
            if (p[i] == 0) {
                if (2 * i < p.size())
                    head.top += static_cast<int>(i) + 1;
                else
                    head.bottom = head.top + static_cast<int>(i);
                break;
            }
    }
    // Narrow, then find the left edge again.
    head.right -= static_cast<int>(0.2 * (head.right - head.left));
    head.left += static_cast<int>(0.2 * (head.right - head.left));
    const int my = (head.top + head.bottom) / 2;
    const auto columnRun = [&](int x) {
        const PixelRun run = ColRunAt(m_rle, x, my);
        if (!run.black)
            return 0;
        return std::min<int>(run.end, head.bottom) - std::max<int>(run.start, head.top);
    };
    while (head.left > L && columnRun(head.left - 1) <= columnRun(head.left) && columnRun(head.left - 1) > 0)
        --head.left;
    if (head.right - head.left > m_H || IsNoRect(head)) {
        m_head = kNoRect;
        SetHeadFeatures(kEighth, 4, m_head);
        return;
    }
    head.right = std::max<int>(head.left + 1, HeadRightEdge(head));
    if (head.bottom - head.top > m_H / 2 || head.right - head.left > m_H / 2) {
        m_head = kNoRect;
        SetHeadFeatures(kEighth, 4, m_head);
        return;
    }
    // A head as wide as the rectangle takes the flag's end off.
    if (head.right - head.left >= w && head.top > T + 0.2 * m_d) {
        const int mx = (head.left + head.right) / 2;
        const PixelRun above = RowRunAt(m_rle, mx, head.top - 1);
        if (!above.black && above.start > head.left && above.end < head.right) {
            head.right = above.start;
        } else if (above.black && above.end < head.right) {
            const PixelRun gap = RowRunAt(m_rle, above.end, head.top - 1);
            if (gap.end < head.right) {
                head.right = above.end;
                const PixelRun column = ColRunAt(m_rle, (head.left + head.right) / 2, head.bottom - 1);
                if (column.black)
                    head.top = std::max<int>(T, column.start);
            }
        }
    }
    if (head.right <= head.left)
        head.right = head.left + 1;
    m_head = head;
    SetHeadFeatures(kEighth, 4, m_head);
}

// --- The flagged classes ----------------------------------------------------

namespace {

// Step 1 of the flagged rests: full rows come off the bottom.
void TrimFullBottom(const CRLE& rle, CRect& rect)
{
    const std::vector<int> p = RowProjection(rle, rect);
    const double w = rect.right - rect.left;
    const auto full = [&](int j) { return j >= 0 && p[static_cast<size_t>(j)] > 0.85 * w; };
    for (int j = static_cast<int>(p.size()) - 1; j >= 0 && (full(j) || full(j - 1) || full(j - 2)); --j)
        rect.bottom = rect.top + j;
}

} // namespace

bool CLocRest::EighthPrepare(CRect& rect) const
{
    TrimFullBottom(m_rle, rect);
    // 2. Empty rows above become the bottom until ink goes on for 4 rows.
    {
        const std::vector<int> p = RowProjection(m_rle, rect);
        int inked = 0;
        for (int j = static_cast<int>(p.size()) - 1; j >= 0; --j) {
            if (p[static_cast<size_t>(j)] == 0) {
                rect.bottom = rect.top + j;
                inked = 0;
            } else if (++inked >= 4) {
                break;
            }
        }
    }
    // 3. The top comes down to the last faint row of the first fifth.
    {
        const std::vector<int> p = RowProjection(m_rle, rect);
        const int fifth = static_cast<int>(0.2 * (static_cast<int>(p.size()) - 1));
        int last = -1;
        for (int j = 0; j < fifth; ++j)
            if (p[static_cast<size_t>(j)] < 0.2 * m_d)
                last = j;
        if (last > 0)
            rect.top += last;
    }
    return !IsNoRect(rect);
}

bool CLocRest::RecognizeRest1to8(CRect& rect)
{
    m_features[Slot(kEighth)].score = 0.0;
    CRect r = rect;
    if (!EighthPrepare(r))
        return false;
    const int w = r.right - r.left;
    const CRect wide(r.left, r.top, r.right + static_cast<int>(0.2 * w), r.bottom);
    const std::vector<int> p = RowProjection(m_rle, wide);
    const int emptyRows = static_cast<int>(std::count(p.begin(), p.end(), 0));
    if (emptyRows > 0 && emptyRows >= static_cast<int>(0.1 * p.size()))
        return false;
    if (IsAccidental(r))
        return false;
    CutAt((r.left + r.right) / 2);
    RecognizeRest1to8Head(r);
    RecognizeLeg(r);
    if (!IsNoRect(m_head) && !IsNoRect(m_leg)) {
        if (m_leg.top > m_head.bottom + 0.5 * m_d)
            return false;
        if (m_leg.right - m_leg.left >= m_head.right - m_head.left)
            return false;
        if (m_head.bottom - m_head.top >= m_leg.bottom - m_leg.top)
            return false;
        if (m_head.right + 2 < m_leg.left)
            return false;
    }
    if (r.top >= m_y[4] && r.bottom >= m_y[0] && p.size() >= 2 && (p[0] > 0.9 * w || p[1] > 0.9 * w))
        return false;
    SharedFeatures(r, kEighth, 2);
    if (Score(kEighth) < 0.87)
        return false;
    rect = r;
    return true;
}

bool CLocRest::FlaggedStart(CRect& r, int type, int k, BandMember upper, bool boundedByShape)
{
    m_features[Slot(type)].score = 0.0;
    TrimFullBottom(m_rle, r);
    if (IsNoRect(r))
        return false;
    CutAt((r.left + r.right) / 2);
    RecognizeLeg(r);
    SharedFeatures(r, type, k);
    // The heads are the dearest measurements: not taken for a shape whose
    // proportions alone keep it below the class's pass mark.
    if (boundedByShape && !CanReach(type, 4, PassMark(type)))
        return false;
    m_upperHead = BandHead(r, upper, kNoRect);
    SetHeadFeatures(type, 4, m_upperHead);
    return true;
}

bool CLocRest::RecognizeRest1to16(CRect& rect)
{
    CRect r = rect;
    // The sixteenth's heads are measured whatever its shape: the leg of the
    // thirty-second is traced from the lower one.
    if (!FlaggedStart(r, kSixteenth, 3, kUpper16, false))
        return false;
    m_head = BandHead(r, kLower16, m_upperHead);
    SetHeadFeatures(kSixteenth, 7, m_head);
    LegUnderLowestHead(r);
    const CRect& up = m_upperHead;
    const CRect& low = m_head;
    if (!IsNoRect(up) && !IsNoRect(low)) {
        const int wu = up.right - up.left;
        const int wl = low.right - low.left;
        if (std::abs(wu - wl) >= 0.5 * std::max(wu, wl))
            return false;
        if (up.left < low.left)
            return false;
    }
    if (!IsNoRect(low) && !IsNoRect(m_leg)) {
        if (std::abs(m_leg.top - low.bottom) >= 0.5 * m_d)
            return false;
        if (m_leg.right - m_leg.left >= low.right - low.left)
            return false;
        if (m_leg.bottom - m_leg.top < low.bottom - low.top)
            return false;
    }
    if (Score(kSixteenth) < PassMark(kSixteenth))
        return false;
    rect = r;
    return true;
}

bool CLocRest::RecognizeRest1to32(CRect& rect)
{
    CRect r = rect;
    if (!FlaggedStart(r, kThirtySecond, 4, kUpper32, true))
        return false;
    m_middleHead = BandHead(r, kMiddle32, m_upperHead);
    SetHeadFeatures(kThirtySecond, 7, m_middleHead);
    m_head = BandHead(r, kLower32, m_middleHead);
    SetHeadFeatures(kThirtySecond, 10, m_head);
    LegUnderLowestHead(r);
    if (!IsNoRect(m_head) && !IsNoRect(m_leg) && std::abs(m_leg.top - m_head.bottom) > 0.3 * m_d)
        return false;
    if (Score(kThirtySecond) < PassMark(kThirtySecond))
        return false;
    rect = r;
    return true;
}

} // namespace qn
