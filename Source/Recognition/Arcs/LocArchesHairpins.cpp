// Crescendo and decrescendo hairpins: two thin straight lines meeting at a
// point.  The scan's run is the top row of the wedge's open end; the upper
// line is traced to the point, the lower line back from it.
#include "Recognition/Arcs/LocArches.h"

#include "Recognition/Page/LocPage.h"
#include "Recognition/Page/LocStave.h"
#include "Recognition/Raster/PageDescr.h"
#include "Recognition/Raster/RLE.h"
#include "Recognition/Symbols/RunProbe.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>

namespace qn {

namespace {

// The top line of a stave at x from its parameters.
int TopAt(const CLocStaveParams& params, int x)
{
    const StaveDescr* d = params.m_pStaveDescr;
    return d->cuts[0].lineY[0] + static_cast<int>((x - d->startX) * params.m_dSlope);
}

const CLocStaveParams* ParamsOf(CLocPage* page, int stave)
{
    const CLocStave* loc = page != nullptr ? page->FindLocStave(stave) : nullptr;
    return loc != nullptr && loc->GetParams().m_pStaveDescr != nullptr ? &loc->GetParams() : nullptr;
}

} // namespace

// ------------------------------------------------------------------ line tracers

bool CLocArches::TraceLine(CPoint& moving, const CPoint& fixed, int dx) const
{
    const int T = static_cast<int>(0.2 * W());
    const CPoint& p = dx < 0 ? moving : fixed;
    const CPoint& q = dx < 0 ? fixed : moving;
    const PixelRun first = RowRunAt(*m_pRLE, p.x, p.y);
    int Lr = first.black ? first.start : p.x;
    int Rr = first.black ? first.end : q.x;
    int counter = 0, refL = 0, refR = 0;
    bool steepBefore = false;
    for (int row = moving.y + 1; row < PageHeight(); ++row) {
        PixelRun run = RowRunAt(*m_pRLE, dx < 0 ? Lr : Rr - 1, row);
        if (run.black) {
            // A white gap narrower than T on the far side is jumped.
            const int beside = dx < 0 ? run.start - 1 : run.end;
            if (beside >= 0 && beside < PageWidth()) {
                const PixelRun gap = RowRunAt(*m_pRLE, beside, row);
                const int further = dx < 0 ? gap.start - 1 : gap.end;
                if (!gap.black && gap.Length() < T && further >= 0 && further < PageWidth()) {
                    const PixelRun next = RowRunAt(*m_pRLE, further, row);
                    if (next.black)
                        (dx < 0 ? run.start : run.end) = dx < 0 ? next.start : next.end;
                }
            }
        } else {
            const int reach = dx < 0 ? run.end - Lr : Rr - (run.start - 1);
            const int next = dx < 0 ? run.end : run.start - 1;
            if (reach >= T || next < 0 || next >= PageWidth())
                return moving.y != fixed.y;
            run = RowRunAt(*m_pRLE, next, row);
            if (!run.black)
                return moving.y != fixed.y;
        }
        const int s = run.start, e = run.end;
        // The end the line leaves from and the end it follows.
        const int farRef = dx < 0 ? refR : refL, farEnd = dx < 0 ? e : s;
        const int nearRef = dx < 0 ? refL : refR, nearEnd = dx < 0 ? s : e;
        const bool steep = std::abs(Rr - e) < T || std::abs(Lr - s) < T;
        if (steep && !steepBefore) {
            counter = 1;
            refL = Lr;
            refR = Rr;
        } else if (steep) {
            if (dx > 0 && counter >= B() / 2)
                return false;
            if (std::abs(farRef - farEnd) < T) {
                if (e - s < 2 * T && std::abs(nearRef - nearEnd) < T)
                    return false;  // a vertical stroke
                ++counter;
            } else if (std::abs(nearRef - nearEnd) >= T) {
                counter = 0;
            } else {
                ++counter;
            }
        } else {
            counter = 0;
        }
        steepBefore = steep;
        if (dx < 0 && counter > 0.6 * B())
            return false;
        moving = dx < 0 ? CPoint(s, row) : CPoint(e - 1, row);
        Lr = s;
        Rr = e;
    }
    return moving.y != fixed.y;
}

bool CLocArches::NDLgoDown(CPoint& p, CPoint& q) const
{
    return TraceLine(p, q, -1);
}

bool CLocArches::NonAscendingLine(CPoint& p, CPoint& q) const
{
    return TraceLine(q, p, +1);
}

// ------------------------------------------------------------------ hairpins

bool CLocArches::HairpinLinesAgree(double a, double b, int W)
{
    return std::fabs(a - b) <= std::max(0.4 * std::min(a, b), double(W));
}

bool CLocArches::RecognizeCrescendo(CRect& run)
{
    const int row = run.top;
    const int cx = (run.left + run.right) / 2;
    if (row > TopLineAt(m_nCurStave, cx) && row < BottomLineAt(m_nCurStave, cx))
        return false;
    CPoint apex(run.left, row), q(run.right, row);
    if (!NDLgoDown(apex, q))
        return false;
    CArcheInfo pin(m_pRLE, m_pLocPage);
    pin.m_ascending.Set(apex, CPoint(run.right - 1, row));
    CRect r(apex.x, row, run.right, apex.y);
    if (r.bottom - r.top <= 0 || r.right - r.left < 2 * W())
        return false;
    // The lower line from the rows of the point's column.
    const PixelRun column = ColRunAt(*m_pRLE, apex.x, apex.y);
    const int thin = static_cast<int>(0.8 * B());
    bool found = false;
    CPoint lowStart, lowEnd;
    if (column.black && std::abs(apex.y - column.start) <= thin) {
        for (int y = column.start; y < column.end && std::abs(y - apex.y) <= thin; ++y) {
            const PixelRun start = RowRunAt(*m_pRLE, apex.x, y);
            if (!start.black)
                continue;
            CPoint p(start.start, y), end(start.end - 1, y);
            if (NonAscendingLine(p, end) && (!found || end.x > lowEnd.x)) {
                found = true;
                lowStart = p;
                lowEnd = end;
            }
        }
    }
    if (!found) {
        if (!(column.end - apex.y < 2 && r.right - r.left > 3 * W()))
            return false;
        const int y = apex.y + 2;
        PixelRun there = RowRunAt(*m_pRLE, apex.x, y);
        if (there.end - apex.x > W())
            return false;
        if (!there.black)
            there = RowRunAt(*m_pRLE, there.end, y);
        if (!there.black)
            return false;
        CPoint p(there.start, y), end(there.end - 1, y);
        if (!NonAscendingLine(p, end))
            return false;
        lowStart = p;
        lowEnd = end;
    }
    pin.m_descending.Set(lowStart, lowEnd);
    r.right = std::min<int>(r.right, lowEnd.x);
    r.bottom = lowEnd.y;
    r.top = pin.AscendingY(r.right);
    pin.m_rect = pin.m_bigRect = r;
    pin.m_nKind = CArcheInfo::kKindCrescendo;
    if (r.right - r.left < 2 * W() || r.bottom - r.top < 0.6 * L())
        return false;
    if (pin.IsOnStave(&m_params, m_nCurStave, m_nStaveCount))
        return false;
    if (!HairpinLinesAgree(pin.m_ascending.length, pin.m_descending.length, W()))
        return false;
    if (!pin.RecognizeCrescendoGap(&m_params))
        return false;
    m_arcs.push_back(std::make_unique<CArcheInfo>(pin));
    run = r;
    return true;
}

bool CLocArches::RecognizeDecrescendo(CRect& run)
{
    const int row = run.top;
    const int cx = (run.left + run.right) / 2;
    if (row > TopLineAt(m_nCurStave, cx) && row < BottomLineAt(m_nCurStave, cx))
        return false;
    CPoint start(run.left, row), apex(run.right - 1, row);
    if (!NonAscendingLine(start, apex))
        return false;
    CArcheInfo pin(m_pRLE, m_pLocPage);
    pin.m_descending.Set(CPoint(run.left, row), apex);
    CRect r(run.left, row, apex.x, apex.y);
    if (r.bottom - r.top <= 0 || r.right - r.left < 2 * W())
        return false;
    const PixelRun column = ColRunAt(*m_pRLE, apex.x, apex.y);
    const int thin = static_cast<int>(0.8 * B());
    bool found = false;
    CPoint lowStart, lowEnd;
    if (column.black && std::abs(apex.y - column.start) <= thin) {
        for (int y = column.start; y < column.end && std::abs(y - apex.y) <= thin; ++y) {
            const PixelRun at = RowRunAt(*m_pRLE, apex.x, y);
            if (!at.black)
                continue;
            CPoint end(at.start, y), q(at.end, y);
            if (NDLgoDown(end, q) && (!found || end.x < lowEnd.x)) {
                found = true;
                lowStart = CPoint(at.end - 1, y);
                lowEnd = end;
            }
        }
    }
    if (!found) {
        if (!(column.end - apex.y < 2))
            return false;
        const int y = apex.y + 2;
        PixelRun there = RowRunAt(*m_pRLE, apex.x, y);
        if (apex.x - there.start > W())
            return false;
        if (!there.black)
            there = there.start > 0 ? RowRunAt(*m_pRLE, there.start - 1, y) : PixelRun{};
        if (!there.black)
            return false;
        CPoint end(there.start, y), q(there.end, y);
        if (!NDLgoDown(end, q))
            return false;
        lowStart = CPoint(there.end - 1, y);
        lowEnd = end;
    }
    pin.m_ascending.Set(lowEnd, lowStart);
    r.left = std::max<int>(r.left, lowEnd.x);
    r.top = pin.DescendingY(r.left);
    r.bottom = pin.AscendingY(r.left);
    pin.m_rect = pin.m_bigRect = r;
    pin.m_nKind = CArcheInfo::kKindDecrescendo;
    if (r.right - r.left < 2 * W() || r.bottom - r.top < 0.6 * L())
        return false;
    if (pin.IsOnStave(&m_params, m_nCurStave, m_nStaveCount))
        return false;
    if (!HairpinLinesAgree(pin.m_ascending.length, pin.m_descending.length, W()))
        return false;
    if (!pin.RecognizeDecrescendoGap(&m_params))
        return false;
    run = r;
    for (const auto& arc : m_arcs)
        if (arc->m_nKind == pin.m_nKind && arc->m_nStave == pin.m_nStave && arc->m_rect == pin.m_rect)
            return true;
    m_arcs.push_back(std::make_unique<CArcheInfo>(pin));
    return true;
}

// ------------------------------------------------------------------ the record's hairpin tests

bool CArcheInfo::IsOnStave(CLocStaveParams* params, int stave, int staveCount)
{
    const int m = static_cast<int>(0.1 * params->GetLineSpacing());
    const int cx = (m_rect.left + m_rect.right) / 2;
    const double cy = (m_rect.top + m_rect.bottom) / 2.0;
    const int top = TopAt(*params, cx);
    const int bottom = top + params->m_nStaveHeight;
    if (m_rect.bottom > bottom) {
        if (m_rect.top <= bottom + m)
            return true;
        const CLocStaveParams* next = stave + 1 < staveCount ? ParamsOf(m_pLocPage, stave + 1) : nullptr;
        if (next == nullptr) {
            m_nStave = stave;
            return false;
        }
        const int nextTop = TopAt(*next, cx);
        if (nextTop - m <= m_rect.bottom)
            return true;
        m_nStave = std::fabs(bottom + m - cy) < std::fabs(nextTop - m - cy) ? stave : stave + 1;
        return false;
    }
    if (stave == 0) {
        if (top - m <= m_rect.bottom)
            return true;
        m_nStave = 0;
        return false;
    }
    const CLocStaveParams* previous = ParamsOf(m_pLocPage, stave - 1);
    const int previousBottom = previous != nullptr ? TopAt(*previous, cx) + previous->m_nStaveHeight : 0;
    if (m_rect.top <= previousBottom + m || top - m <= m_rect.bottom)
        return true;
    m_nStave = std::fabs(previousBottom + m - cy) < std::fabs(top - m - cy) ? stave - 1 : stave;
    return false;
}

namespace {

// The gap scan shared by both hairpins: `upper` and `lower` give the two
// lines' y at x; the scan runs from `from` towards `to`.  The stop x, or
// the end of the scan; false when the wedge is filled.
bool ScanWedge(const CRLE& rle, const CLocStaveParams& params, const CRect& r, int from, int to, double limit,
               const std::function<int(int)>& upper, const std::function<int(int)>& lower, int& stop)
{
    const int W = params.m_nHalfNoteWidth;
    const int B = params.m_nBeamThickness;
    const int step = to > from ? 1 : -1;
    int black = 0, broken = 0, streak = 0, brokenRun = 0;
    bool open = false;
    stop = to;
    for (int x = from; step > 0 ? x <= to : x >= to; x += step) {
        const int up = upper(x), low = lower(x);
        const int mid = (up + low) / 2;
        const PixelRun v = ColRunAt(rle, x, mid);
        if (r.right - r.left > 3 * W && open && v.black && low - up <= 2.0 / 3.0 * B) {
            stop = x;
            break;
        }
        if (v.black) {
            if (streak >= W)
                return false;
            ++black;
            ++streak;
            brokenRun = 0;
        } else if (v.start < up - B / 2 || v.end - 1 > low + B / 2) {
            if (brokenRun >= W)
                return false;
            ++broken;
            ++brokenRun;
            streak = 0;
        } else {
            open = true;
            streak = 0;
        }
    }
    const int span = std::abs(from - stop);
    // A scan that stopped where it began counted nothing.
    return span == 0 || double(black + broken) / span <= limit;
}

} // namespace

bool CArcheInfo::RecognizeCrescendoGap(CLocStaveParams* params) const
{
    if (m_pRLE == nullptr)
        return false;
    int stop = m_rect.left;
    if (!ScanWedge(*m_pRLE, *params, m_rect, m_rect.right, m_rect.left, 0.45, [this](int x) { return AscendingY(x); },
                   [this](int x) { return DescendingY(x); }, stop))
        return false;
    int x = stop;
    while (AscendingY(x) < DescendingY(x) && x > m_rect.left)
        --x;
    const int width = m_rect.right - m_rect.left;
    return width > 0 && double(x - m_rect.left) / width <= 0.25;
}

bool CArcheInfo::RecognizeDecrescendoGap(CLocStaveParams* params) const
{
    if (m_pRLE == nullptr)
        return false;
    int stop = m_rect.right;
    if (!ScanWedge(*m_pRLE, *params, m_rect, m_rect.left, m_rect.right, 0.25, [this](int x) { return DescendingY(x); },
                   [this](int x) { return AscendingY(x); }, stop))
        return false;
    int x = stop;
    while (DescendingY(x) < AscendingY(x) && x < m_rect.right)
        ++x;
    const int width = m_rect.right - m_rect.left;
    return width > 0 && double(m_rect.right - x) / width <= 0.35;
}

} // namespace qn
