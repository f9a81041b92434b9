#include "Recognition/Symbols/LocLongPedal.h"

#include "Recognition/Page/LocStaveParams.h"
#include "Recognition/Raster/PageDescr.h"
#include "Recognition/Raster/RLE.h"
#include "Recognition/Symbols/RunProbe.h"

#include <algorithm>
#include <cstdlib>

namespace qn {

int CLocLongPedal::PageWidth() const
{
    return m_pRLE->tiff != nullptr ? m_pRLE->PageWidth() : 0;
}

int CLocLongPedal::PageHeight() const
{
    return m_pRLE->tiff != nullptr ? m_pRLE->PageHeight() : 0;
}

bool CLocLongPedal::Recognize(const CRect& candidate)
{
    m_marks.clear();
    if (!RecognizeAndOffset(candidate, true, true))
        return false;
    // A pedal bracket opens or closes with a hook.  Without one, notches
    // prove nothing: the flat top of a long slur whose end dips into a
    // notehead has a "notch" and a short piece beyond it.
    return m_leftEnding == kHook || m_rightEnding == kHook;
}

bool CLocLongPedal::CheckStave(const CRect& candidate)
{
    m_candidate = candidate;
    const StaveDescr* stave = m_pParams->m_pStaveDescr;
    if (stave == nullptr || m_pRLE->tiff == nullptr)
        return false;
    const int n = stave->cuts[0].lineCount;
    if (n <= 0 || n > kMaxCutLines)
        return false;
    StaveVCut cut{};
    cut.x = (candidate.left + candidate.right) / 2;
    CStaffCuts::GetStaveCutForDescr(&cut, stave);
    if (cut.lineCount != n || candidate.top <= cut.lineY[n - 1])
        return false;
    m_nThicknessLimit = static_cast<int>(2.5 * stave->lineThickness / n);
    return true;
}

bool CLocLongPedal::RecognizeAndOffset(const CRect& candidate, bool left, bool right)
{
    if (!CheckStave(candidate))
        return false;
    const double line = RateLine();
    m_savedLine = m_line;
    const double e1 = RateEnding(m_line.left, m_leftEnding, kLeft);
    m_line.right -= 1;
    const double e2 = RateEnding(m_line.right, m_rightEnding, kRight);
    m_line.right += 1;
    if (0.5 * line + 0.25 * e1 + 0.25 * e2 < 0.875)
        return false;
    // Each followed end takes the kind of the farthest stretch joined; an
    // end that seemed to go on past a notch but leads to no further
    // stretch closes nothing and counts as plain.
    Ending leftEnding = m_leftEnding, rightEnding = m_rightEnding;
    if (left && leftEnding == kContinued)
        leftEnding = OffsetSymbol(kLeft) ? m_leftEnding : kPlain;
    if (right && rightEnding == kContinued)
        rightEnding = OffsetSymbol(kRight) ? m_rightEnding : kPlain;
    m_leftEnding = leftEnding;
    m_rightEnding = rightEnding;
    return true;
}

double CLocLongPedal::RateLine()
{
    const int cx = (m_candidate.left + m_candidate.right) / 2;
    int row = m_candidate.bottom;
    m_line = CRect(cx, row, cx, row);
    const int height = PageHeight();
    if (cx < 0 || cx >= PageWidth() || row < 0 || row >= height)
        return 0.0;
    const PixelRun here = ColRunAt(*m_pRLE, cx, row);
    if (!here.black) {
        // The nearer end of the white gap around the candidate's bottom.
        row = m_candidate.bottom - here.start >= here.end - m_candidate.bottom ? here.end : here.start - 1;
        if (row < 0 || row >= height)
            return 0.0;
    }
    const PixelRun run = ColRunAt(*m_pRLE, cx, row);
    if (!run.black)
        return 0.0;
    m_line = CRect(cx, run.start, cx, run.end);
    int best = run.start, longest = -1;
    for (int y = run.start; y < run.end; ++y) {
        const PixelRun h = RowRunAt(*m_pRLE, cx, y);
        m_line.left = std::min(m_line.left, h.start);
        m_line.right = std::max(m_line.right, h.end);
        if (h.Length() > longest) {
            longest = h.Length();
            best = y;
        }
    }
    const int limit = m_nThicknessLimit;
    int count = 0;
    for (int x = m_line.left; x < m_line.right; ++x) {
        const PixelRun v = ColRunAt(*m_pRLE, x, best);
        if (v.black && v.Length() <= limit && v.end <= m_line.top + limit && v.start >= m_line.bottom - limit)
            ++count;
    }
    const int width = m_line.right - m_line.left;
    const int d = m_pParams->GetLineSpacing();
    if (width <= 0 || d <= 0)
        return 0.0;
    return std::min(1.0, (static_cast<double>(count) / width) * (0.25 * width / d));
}

double CLocLongPedal::RateEnding(int& p, Ending& ending, Direction direction)
{
    const int width = PageWidth();
    const int x0 = (m_savedLine.left + m_savedLine.right) / 2;
    const int ym = (m_savedLine.top + m_savedLine.bottom) / 2;
    const int T0 = m_savedLine.top;
    const PixelRun middle = RowRunAt(*m_pRLE, x0, ym);
    if (!middle.black)
        return 0.0;
    const int beyond = direction == kLeft ? middle.start - 1 : middle.end;
    if (beyond < 0 || beyond >= width)
        return 0.0;
    const PixelRun gap = RowRunAt(*m_pRLE, beyond, ym);
    if (gap.black)
        return 0.0;
    const int target = direction == kLeft ? gap.start - 1 : gap.end;

    const int start = p;
    int top = T0, bottom = T0;
    int y = T0, x = p, lastBlack = p, walked = 0;
    bool arrived = false;
    for (;;) {
        if (x == target) {
            arrived = true;
            break;
        }
        if (x < 0 || x >= width)
            break;
        const PixelRun v = ColRunAt(*m_pRLE, x, y);
        if (!v.black)
            break;
        top = std::min(top, v.start);
        bottom = std::max(bottom, v.end);
        y = (v.start + v.end) / 2;
        lastBlack = x;
        ++walked;
        x += direction;
    }
    if (bottom > m_line.bottom) {
        // The end turns downwards.
        p = start;
        return 0.0;
    }
    if (walked == 0) {
        ending = kPlain;
        return 1.0;
    }
    const int limit = m_nThicknessLimit;
    const int height = bottom - top;
    if (top < ym && arrived && height > limit && bottom + limit >= ym) {
        ending = kContinued;
    } else if (std::abs(lastBlack - start) < limit && height > limit) {
        ending = kHook;
    } else {
        p = start;
        return 0.0;
    }
    p = lastBlack;
    m_line.top = std::min(m_line.top, top);
    m_line.bottom = std::max(m_line.bottom, bottom);
    return 1.0;
}

bool CLocLongPedal::OffsetSymbol(Direction direction)
{
    const int ym = (m_savedLine.top + m_savedLine.bottom) / 2;
    const int column = direction == kLeft ? m_line.left - 1 : m_line.right;
    if (column < 0 || column >= PageWidth())
        return false;
    const PixelRun run = RowRunAt(*m_pRLE, column, ym);
    if (!run.black)
        return false;
    const CRect line = m_line, saved = m_savedLine;
    const CRect next(run.start, m_line.top, run.end, m_line.bottom);
    const bool found = RecognizeAndOffset(next, direction == kLeft, direction == kRight) || RecognizeSimpleLine(next);
    if (found) {
        m_marks.push_back(direction == kLeft ? (line.left + m_line.right) / 2 : (m_line.left + line.right) / 2);
        m_line = CRect(std::min(line.left, m_line.left), std::min(line.top, m_line.top),
                       std::max(line.right, m_line.right), std::max(line.bottom, m_line.bottom));
    } else {
        m_line = line;
    }
    // The other side goes on from this stretch's middle row.
    m_savedLine = saved;
    return found;
}

bool CLocLongPedal::RecognizeSimpleLine(const CRect& candidate)
{
    if (!CheckStave(candidate))
        return false;
    const double line = RateLine();
    m_savedLine = m_line;
    m_leftEnding = kPlain;
    m_rightEnding = kPlain;
    return line > 0.2;
}

} // namespace qn
