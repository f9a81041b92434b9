#include "Recognition/Symbols/LocMeasureRepeat.h"

#include "Mac/MacMFC/GDI/GdiTypes.h"
#include "Recognition/Raster/RLE.h"
#include "Recognition/Run/RecognizedPageInfo.h"
#include "Recognition/Symbols/RunProbe.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace qn {

CLocMeasureRepeat::CLocMeasureRepeat(RECOGNIZED_PAGE_INFO* info, CRLE* rle, PageDescr* descr, CStaffCuts* cuts)
    : m_pInfo(info), m_pRLE(rle), m_pDescr(descr), m_pCuts(cuts)
{
    m_cut.lineCount = 5;
    m_cut.extra = 0;
}

void CLocMeasureRepeat::Initialize(const RECOGNIZED_PAGE_INFO* info, CRLE* rle, const PageDescr* descr,
                                   CStaffCuts* cuts)
{
    m_pInfo = info;
    m_pRLE = rle;
    m_pDescr = descr;
    m_pCuts = cuts;
}

bool CLocMeasureRepeat::AcceptScore(double score, bool& weak)
{
    if (score < kAccept)
        return false;
    weak = score < kSure;
    return true;
}

int CLocMeasureRepeat::PageWidth() const
{
    int w = m_pRLE != nullptr && m_pRLE->tiff != nullptr ? m_pRLE->PageWidth() : 0;
    if (m_pInfo != nullptr && m_pInfo->bitonalDib != nullptr)
        w = std::min(w, static_cast<int>(m_pInfo->bitonalDib->bmiHeader.biWidth));
    return std::max(w, 0);
}

bool CLocMeasureRepeat::Localize(int stave, const CRect& candidate)
{
    m_rect = candidate;
    m_nStave = stave;
    m_bWeak = false;
    if (stave < 0 || stave >= kMaxStaves || m_pDescr == nullptr || m_pCuts == nullptr)
        return false;
    const StaveDescr& s = m_pDescr->staves[stave];
    if (stave >= m_pDescr->staveCount || s.cuts[0].lineCount != 5)
        return false;
    m_cut = StaveVCut{};
    m_cut.lineCount = 5;
    m_cut.x = m_rect.left;
    CStaffCuts::GetStaveCutForDescr(&m_cut, &s);
    if (m_cut.lineCount != 5)
        return false;
    const int y1 = m_cut.lineY[1], y3 = m_cut.lineY[3];
    const int a = static_cast<int>(0.15 * (y3 - y1));
    if (m_rect.top < y1 - a || m_rect.bottom > y3 + a)
        return false;
    if (!FindEnclosingRect())
        return false;
    return AcceptScore(CheckSymbol(), m_bWeak);
}

bool CLocMeasureRepeat::FindEnclosingRect()
{
    if (m_pInfo == nullptr || m_pInfo->bitonalDib == nullptr || m_pRLE == nullptr || m_pRLE->rowRuns == nullptr ||
        m_pRLE->colRuns == nullptr)
        return false;
    const int y1 = m_cut.lineY[1], y3 = m_cut.lineY[3];
    const int span = y3 - y1;
    if (span <= 0)
        return false;
    const int half = span / 2, quarter = span / 4;
    const int thr = static_cast<int>(0.9 * (m_rect.right - m_rect.left));
    std::vector<int> counts;
    counts.reserve(static_cast<size_t>(span));
    for (int y = y1; y < y3; ++y)
        counts.push_back(RowBlackCount(*m_pRLE, y, m_rect.left, m_rect.right));

    int topIndex = -1;
    for (int i = 0; i < span; ++i)
        if (counts[static_cast<size_t>(i)] < thr) {
            topIndex = i;
            break;
        }
    if (topIndex >= 0) {
        m_rect.top = y1 + topIndex;
        if (m_rect.top > y1 + quarter)
            return false;
        for (int i = span - 1; i > topIndex; --i)
            if (counts[static_cast<size_t>(i)] < thr) {
                m_rect.bottom = y1 + i;
                if (m_rect.bottom < y3 - quarter)
                    return false;
                break;
            }
    }

    // Widen to the columns that still belong to the sign: a column whose
    // count changes restarts the budget of unchanged columns.
    const int budget = static_cast<int>(0.5 * half);
    const int top = m_rect.top, bottom = m_rect.bottom + 1;
    int h = ColBlackCount(*m_pRLE, m_rect.left, top, bottom);
    int left = budget;
    for (int x = m_rect.left - 1; x >= 0 && left > 0; --x) {
        const int c = ColBlackCount(*m_pRLE, x, top, bottom);
        if (std::abs(c - h) > 1) {
            m_rect.left = x + 1;
            h = c;
            left = budget;
        } else {
            --left;
        }
    }
    const int width = PageWidth();
    left = budget;
    for (int x = m_rect.right + 1; x < width && left > 0; ++x) {
        const int c = ColBlackCount(*m_pRLE, x, top, bottom);
        if (c != h) {
            m_rect.right = x - 1;
            h = c;
            left = budget;
        } else {
            --left;
        }
    }
    return m_rect.right - m_rect.left > 0.75 * half && m_rect.bottom - m_rect.top > half &&
           m_rect.top < y1 + quarter && m_rect.bottom > y3 - quarter;
}

void CLocMeasureRepeat::InitSettings()
{
    const double H = (m_cut.lineY[3] - m_cut.lineY[1]) * 0.5;
    m_nSegmentTolerance = std::max(2, static_cast<int>(H / 10));
    m_nDotTolerance = std::max(2, static_cast<int>(H / 7));
    m_nMinDotRows = std::max(3, static_cast<int>(H / 5));
}

int CLocMeasureRepeat::GetLine(short& x, short& xEnd, short row) const
{
    const int W = PageWidth();
    const int tol = m_nSegmentTolerance;
    if (m_pRLE == nullptr || row < 0 || row >= m_pRLE->PageHeight())
        return -1;
    int pos = x;
    PixelRun run;
    for (;;) {
        if (pos < 0 || pos >= W)
            return -1;
        run = RowRunAt(*m_pRLE, pos, row);
        const int end = std::min(run.end, W);
        if (end <= pos)
            return -1;
        if (end - pos >= tol)
            break;
        pos = end;
    }
    const bool black = run.black;
    const int start = pos;
    int end = std::min(run.end, W);
    while (end < W) {
        const PixelRun other = RowRunAt(*m_pRLE, end, row);
        if (other.black == black)
            return -1;
        const int otherEnd = std::min(other.end, W);
        if (otherEnd - end >= tol)
            break;
        if (otherEnd >= W) {
            end = W;
            break;
        }
        const PixelRun next = RowRunAt(*m_pRLE, otherEnd, row);
        if (next.black != black)
            return -1;
        end = std::min(next.end, W);
    }
    x = static_cast<short>(start);
    xEnd = static_cast<short>(end);
    return black ? 1 : 0;
}

int CLocMeasureRepeat::GetLines(short L, short R, short row, short& s1, short& t1, short& s2, short& t2) const
{
    s1 = t1 = s2 = t2 = 0;
    short x = L, xe = 0;
    int kind = GetLine(x, xe, row);
    if (kind < 0)
        return 0;
    if (kind == 0) {
        if (xe >= R)
            return 0;
        x = xe;
        kind = GetLine(x, xe, row);
        if (kind != 1 || x > R)
            return 0;
    } else if (x >= R) {
        return 0;
    }
    int n = 1;
    s1 = x;
    t1 = xe;
    for (;;) {
        short nx = xe, ne = 0;
        if (GetLine(nx, ne, row) != 0)
            break;
        nx = ne;
        if (GetLine(nx, ne, row) != 1 || nx >= R || ne <= xe)
            break;
        ++n;
        s2 = nx;
        t2 = ne;
        xe = ne;
    }
    return n;
}

double CLocMeasureRepeat::RateTopStaffLine(int n)
{
    if (n <= 0)
        return 0.0;
    return n <= 2 ? 1.0 : 0.25;
}

double CLocMeasureRepeat::RateBottomStaffLine(int n, int s1, int t1, int L, int R)
{
    if (n <= 0)
        return 0.0;
    if (n >= 2)
        return 0.25;
    const bool left = s1 <= L, right = t1 >= R;
    if (left && right)
        return 1.0;
    return left || right ? 0.25 : 0.0;
}

double CLocMeasureRepeat::RateSkewedLine(int n, int a, int b, int c, int d)
{
    if (n <= 0)
        return 0.0;
    double r = 0.0;
    const int mid = (c + d) / 2;
    if (a < mid && mid < b)
        r += 0.5;
    if (c < a)
        r += 0.25;
    else if (c == a)
        r += 0.125;
    if (d < b)
        r += 0.25;
    else if (d == b)
        r += 0.125;
    return r;
}

double CLocMeasureRepeat::RateDot(int n, int a, int b, int c, int d, int& st) const
{
    const int dt = m_nDotTolerance;
    if (n <= 0)
        return st <= -dt ? 1.0 : 0.0;
    double r = n == 2 ? 0.25 : 0.0;
    const int mid = (c + d) / 2;
    if (a < mid && mid < b)
        r += 0.25;
    if (st >= dt && (c > a || d < b))
        st = -1;
    const double g = st < dt ? 0.125 : 0.25;
    const double h = st > -dt ? 0.125 : 0.25;
    if (st > 0) {
        // Widening.
        if (c < a) {
            if (d > b) {
                r += 0.5;
                ++st;
            } else if (d == b) {
                r += 0.25 + g;
                ++st;
            } else {
                r += 0.25;
                st = -1;
            }
        } else if (c == a) {
            if (d > b) {
                r += g + 0.25;
                ++st;
            } else if (d == b) {
                r += g + g;
            } else {
                r += g;
                st = -1;
            }
        } else {
            st = -1;
            if (d > b)
                r += 0.25;
            else if (d == b)
                r += 0.125;
        }
    } else {
        // Narrowing.
        if (c > a) {
            if (d < b) {
                r += 0.5;
                --st;
            } else if (d == b) {
                r += 0.25 + h;
                --st;
            } else {
                r += 0.25;
            }
        } else if (c == a) {
            if (d < b) {
                r += h + 0.25;
                --st;
            } else if (d == b) {
                r += h + h;
            } else {
                r += h;
            }
        } else {
            if (d < b)
                r += 0.25;
            else if (d == b)
                r += h;
        }
    }
    return r;
}

void CLocMeasureRepeat::SetElementsState(bool& top, bool& bottom, bool& tracking, bool& twoSegments, bool dotSeen,
                                         int n, int s1, int t1, int L, int R)
{
    const bool covers = n == 1 && s1 <= L && t1 >= R;
    if (top) {
        if (n >= 3 || covers)
            return;
        top = false;
        tracking = true;
        twoSegments = n == 2;
    } else if (!bottom) {
        if (dotSeen && covers) {
            bottom = true;
            twoSegments = false;
            tracking = false;
        } else {
            twoSegments = n >= 2;
        }
    }
}

double CLocMeasureRepeat::CheckSymbol()
{
    InitSettings();
    const int L = m_rect.left, R = m_rect.right;
    const int y1 = m_cut.lineY[1], y2 = m_cut.lineY[2], y3 = m_cut.lineY[3];
    int rows = 0;
    double total = 0.0;
    for (int halfIndex = 0; halfIndex < 2; ++halfIndex) {
        const bool upper = halfIndex == 0;
        const int from = upper ? y1 + 1 : y2 + 1;
        const int to = upper ? y2 : y3;
        bool top = true, bottom = false, tracking = false, two = false, dotSeen = false;
        int dotRows = 0, dotState = 1;
        int pa = 0, pb = 0;          // the previous slash segment
        int da = 0, db = 32767;      // the previous dot segment
        double sum = 0.0;
        for (int row = from; row <= to; ++row, ++rows) {
            short s1 = 0, t1 = 0, s2 = 0, t2 = 0;
            const int n = GetLines(static_cast<short>(L), static_cast<short>(R), static_cast<short>(row), s1, t1,
                                   s2, t2);
            int dotA = s1, dotB = t1, slashA = s1, slashB = t1;
            if (n > 1) {
                if (upper) {
                    slashA = s2;
                    slashB = t2;
                } else {
                    dotA = s2;
                    dotB = t2;
                }
            }
            if (top) {
                sum += RateTopStaffLine(n);
            } else if (bottom) {
                sum += RateBottomStaffLine(n, s1, t1, L, R);
            } else {
                const double w = two ? 0.5 : 1.0;
                sum += w * RateSkewedLine(n, pa, pb, slashA, slashB);
                if (two)
                    sum += w * RateDot(n, da, db, dotA, dotB, dotState);
            }
            SetElementsState(top, bottom, tracking, two, dotSeen, n, s1, t1, L, R);
            if (two) {
                da = dotA;
                db = dotB;
            }
            if (tracking && n > 0) {
                pa = slashA;
                pb = slashB;
            }
            if (two) {
                ++dotRows;
                dotSeen = true;
            }
        }
        if (!(bottom && dotRows >= m_nMinDotRows))
            sum /= 2.0;
        total += sum;
    }
    return rows > 0 ? total / rows : 0.0;
}

} // namespace qn
