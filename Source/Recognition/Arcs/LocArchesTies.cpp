// Ties and slurs: a crest found by the row scan, its two legs followed down
// (an arch above the notes) or up (a bowl below them) through the page
// image, and the shape's tests.
#include "Recognition/Arcs/LocArches.h"

#include "Recognition/Notes/LocStem.h"
#include "Recognition/Page/LocPage.h"
#include "Recognition/Page/LocStave.h"
#include "Recognition/Raster/PageDescr.h"
#include "Recognition/Raster/RLE.h"
#include "Recognition/Symbols/LocLongPedal.h"
#include "Recognition/Symbols/RunProbe.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace qn {

namespace {

// Watches a leg for turning into a vertical stroke (a stem): rows whose
// run keeps one end where it was count up from the row where that began.
struct StrokeGuard
{
    int refS = -32768;
    int refE = -32768;
    int counter = 0;

    // True when the leg has stood for `limit` rows.
    bool Stands(int s, int e, int prevS, int prevE, int limit)
    {
        if (std::abs(s - prevS) > 1 && std::abs(e - prevE) > 1)
            return false;
        if (std::abs(s - refS) > 1 && std::abs(e - refE) > 1) {
            refS = prevS;
            refE = prevE;
            counter = 1;
            return false;
        }
        if (counter >= limit)
            return true;
        ++counter;
        return false;
    }
};

} // namespace

bool CLocArches::RecognizeTiesAndSlurs(const CRect& run, bool topDown)
{
    if (IsTuplet(run))
        return false;
    const int cx = (run.left + run.right) / 2;
    CRect copy = run;
    if (!RowOnStave(run.top, cx)) {
        if (!CheckThickness(run))
            return false;
        return topDown ? IsTurnedDown(copy) : IsTurnedUp(copy);
    }
    if (m_pLocPage != nullptr && m_pLocPage->IsClef(copy))
        return false;
    copy = run;
    return topDown ? IsTurnedDownOnStave(copy) : IsTurnedUpOnStave(copy);
}

bool CLocArches::CheckThickness(const CRect& run) const
{
    const int width = run.right - run.left;
    if (width <= 0)
        return false;
    const int limit = static_cast<int>(0.8 * B());
    double sum = 0.0;
    for (int x = run.left; x < run.right; ++x) {
        const PixelRun column = ColRunAt(*m_pRLE, x, run.top);
        if (column.black && column.Length() > limit) {
            sum += 1.0 / width;
            if (sum > 0.4)
                return false;
        }
    }
    return true;
}

// ------------------------------------------------------------------ walkers

bool CLocArches::GoLeg(CPoint start, CPoint& end, bool crest, int dx, int dy)
{
    const PixelRun first = RowRunAt(*m_pRLE, start.x, start.y);
    if (!first.black)
        return false;
    int upper = 0, lower = 0;
    GetStaveEdges(start, upper, lower);
    const int edge = dy > 0 ? lower : upper;
    const double shortRun = dy > 0 ? 1.5 * W() : double(W());
    const bool atLeastTwice = dx > 0 && dy < 0;
    int prevS = first.start, prevE = first.end;
    StrokeGuard guard;
    end = CPoint(dx < 0 ? prevS : prevE - 1, start.y);
    for (int row = start.y + dy; row >= 0 && row < PageHeight(); row += dy) {
        const int probe = dx < 0 ? prevS : prevE - 1;
        PixelRun run = RowRunAt(*m_pRLE, probe, row);
        if (!run.black) {
            if (dx < 0) {
                if (run.end - prevS > 3 || run.end >= PageWidth())
                    return true;
                run = RowRunAt(*m_pRLE, run.end, row);
            } else {
                if (prevE - run.start > 3 || run.start <= 0)
                    return true;
                run = RowRunAt(*m_pRLE, run.start - 1, row);
            }
            if (!run.black)
                return true;
        }
        const int s = run.start, e = run.end;
        const int length = e - s, prevLength = prevE - prevS;
        const bool beyond = dy > 0 ? row > edge : row < edge;
        const bool longer = atLeastTwice ? length >= 2 * prevLength : length > 2 * prevLength;
        if ((length > 3 * W() && (beyond || std::abs(row - edge) < L() / 5)) ||
            ((prevLength < shortRun || std::abs(row - edge) <= 1) && longer)) {
            AddStavePart(CPoint(dx < 0 ? prevS : prevE - 1, row - dy), end, start, crest, dx, dy);
            return true;
        }
        if (guard.Stands(s, e, prevS, prevE, B() / 2)) {
            end = CPoint(dx < 0 ? guard.refS : guard.refE - 1, row - dy * (guard.counter + 1));
            return true;
        }
        end = CPoint(dx < 0 ? s : e - 1, row);
        prevS = s;
        prevE = e;
    }
    return true;
}

bool CLocArches::GoLeftDown(CPoint start, CPoint& end, bool crest)
{
    return GoLeg(start, end, crest, -1, +1);
}

bool CLocArches::GoRightDown(CPoint start, CPoint& end, bool crest)
{
    return GoLeg(start, end, crest, +1, +1);
}

bool CLocArches::GoLeftUp(CPoint start, CPoint& end, bool crest)
{
    return GoLeg(start, end, crest, -1, -1);
}

bool CLocArches::GoRightUp(CPoint start, CPoint& end, bool crest)
{
    return GoLeg(start, end, crest, +1, -1);
}

bool CLocArches::CrossLine(CPoint cross, CPoint start, bool crest, int dx, int dy, CPoint& found) const
{
    const PixelRun run = RowRunAt(*m_pRLE, cross.x, cross.y);
    if (!run.black)
        return false;
    const int middle = (run.start + run.end) / 2;
    // A column of the run whose black run through the crossing row reaches
    // back towards the crest: the leg's direction before the line.
    int column = -1, b = 0;
    for (int x = dx < 0 ? run.end - 1 : run.start; dx < 0 ? x >= middle : x <= middle; x += dx) {
        const PixelRun v = ColRunAt(*m_pRLE, x, cross.y);
        const int reach = dy > 0 ? v.start : v.end - 1;
        if (v.black && reach != cross.y) {
            column = x;
            b = reach;
            break;
        }
    }
    if (column < 0)
        return false;
    const PixelRun there = RowRunAt(*m_pRLE, column, b);
    int c = (there.start + there.end) / 2;
    if (crest && start.x < c && IsBlackPixel(*m_pRLE, start.x, b))
        c = start.x;
    if (c == middle)
        return false;
    // Step along the line from (c, b) through (middle, crossing row), away
    // from the crest, while it is black.
    const double slope = double(cross.y - b) / double(middle - c);
    int l = middle, h = cross.y;
    for (int x = middle + dx; x >= 0 && x < PageWidth(); x += dx) {
        const int y = cross.y + static_cast<int>(std::lround((x - middle) * slope));
        if (y < 0 || y >= PageHeight() || !IsBlackPixel(*m_pRLE, x, y))
            break;
        l = x;
        h = y;
    }
    if (std::abs(l - middle) < 2 || std::abs(h - cross.y) < 2)
        return false;
    found = CPoint(l, h);
    return true;
}

bool CLocArches::AddStavePart(CPoint cross, CPoint& end, CPoint start, bool crest, int dx, int dy)
{
    CPoint found;
    if (!CrossLine(cross, start, crest, dx, dy, found))
        return false;
    end = found;
    // The walk goes on beyond the line only when the crossing moved it on
    // vertically, and through at most a stave's five lines: a leg lying
    // along a line or a barline would cross it again and again.
    const bool movedOn = dy > 0 ? found.y > cross.y : found.y < cross.y;
    if (movedOn && m_nLinesCrossed < kMaxLinesCrossed && RowRunAt(*m_pRLE, found.x, found.y).Length() < W()) {
        ++m_nLinesCrossed;
        CPoint further = found;
        const bool walked = GoLeg(found, further, false, dx, dy);
        --m_nLinesCrossed;
        if (walked)
            end = further;
    }
    return true;
}

bool CLocArches::AddStavePartLeftDown(CPoint cross, CPoint& end, CPoint start, bool crest)
{
    return AddStavePart(cross, end, start, crest, -1, +1);
}

bool CLocArches::AddStavePartRightDown(CPoint cross, CPoint& end, CPoint start, bool crest)
{
    return AddStavePart(cross, end, start, crest, +1, +1);
}

bool CLocArches::AddStavePartLeftUp(CPoint cross, CPoint& end, CPoint start, bool crest)
{
    return AddStavePart(cross, end, start, crest, -1, -1);
}

bool CLocArches::AddStavePartRightUp(CPoint cross, CPoint& end, CPoint start, bool crest)
{
    return AddStavePart(cross, end, start, crest, +1, -1);
}

bool CLocArches::GoLegOnStave(CPoint start, CPoint& end, int dx, int dy)
{
    const PixelRun first = RowRunAt(*m_pRLE, start.x, start.y);
    if (!first.black)
        return false;
    const bool atLeastTwice = dx > 0 && dy < 0;
    int prevS = first.start, prevE = first.end;
    StrokeGuard guard;
    end = CPoint(dx < 0 ? prevS : prevE - 1, start.y);
    for (int row = start.y + dy; row >= 0 && row < PageHeight(); row += dy) {
        const PixelRun run = RowRunAt(*m_pRLE, dx < 0 ? prevS : prevE - 1, row);
        if (!run.black)
            return true;
        const int s = run.start, e = run.end;
        const int length = e - s, prevLength = prevE - prevS;
        if (atLeastTwice ? length >= 2 * prevLength : length > 2 * prevLength) {
            StepOverLine(CPoint(dx < 0 ? prevS : prevE - 1, row - dy), end, start, dx, dy);
            return true;
        }
        if (guard.Stands(s, e, prevS, prevE, B() / 2)) {
            end = CPoint(dx < 0 ? guard.refS : guard.refE - 1, row - dy * guard.counter);
            return true;
        }
        end = CPoint(dx < 0 ? s : e - 1, row);
        prevS = s;
        prevE = e;
    }
    return true;
}

void CLocArches::StepOverLine(CPoint cross, CPoint& end, CPoint start, int dx, int dy)
{
    CPoint found;
    if (CrossLine(cross, start, true, dx, dy, found) && RowRunAt(*m_pRLE, found.x, found.y).Length() < W())
        end = found;
}

bool CLocArches::GoLeftDownOnStave(CPoint start, CPoint& end)
{
    return GoLegOnStave(start, end, -1, +1);
}

bool CLocArches::GoRightDownOnStave(CPoint start, CPoint& end)
{
    return GoLegOnStave(start, end, +1, +1);
}

bool CLocArches::GoLeftUpOnStave(CPoint start, CPoint& end)
{
    return GoLegOnStave(start, end, -1, -1);
}

bool CLocArches::GoRightUpOnStave(CPoint start, CPoint& end)
{
    return GoLegOnStave(start, end, +1, -1);
}

void CLocArches::StepOverLineLeftDown(CPoint cross, CPoint& end, CPoint start)
{
    StepOverLine(cross, end, start, -1, +1);
}

void CLocArches::StepOverLineRightDown(CPoint cross, CPoint& end, CPoint start)
{
    StepOverLine(cross, end, start, +1, +1);
}

void CLocArches::StepOverLineLeftUp(CPoint cross, CPoint& end, CPoint start)
{
    StepOverLine(cross, end, start, -1, -1);
}

void CLocArches::StepOverLineRightUp(CPoint cross, CPoint& end, CPoint start)
{
    StepOverLine(cross, end, start, +1, -1);
}

// ------------------------------------------------------------------ acceptance

CRect CLocArches::FindArcBody(const CRect& rect, bool down) const
{
    CRect body = rect;
    const int row = down ? rect.top : rect.bottom;
    auto edge = [&](int x, int& value) {
        const PixelRun v = ColRunAt(*m_pRLE, x, row);
        if (!v.black || v.Length() >= B())
            return false;
        value = down ? v.end - 1 : v.start;
        return true;
    };
    int value = 0;
    for (int x = rect.left; x < rect.right; ++x)
        if (edge(x, value)) {
            if (down)
                body.bottom = value;
            else
                body.top = value;
            break;
        }
    for (int x = rect.right - 1; x >= rect.left; --x)
        if (edge(x, value)) {
            if (down)
                body.bottom = std::max(body.bottom, value);
            else
                body.top = std::min(body.top, value);
            break;
        }
    return body;
}

bool CLocArches::AcceptArc(CRect& run, bool down, bool onStave)
{
    const int row = run.top;
    if (onStave && !CheckThickness(run))
        return false;
    CPoint left, right;
    const CPoint leftStart(run.left, row), rightStart(run.right - 1, row);
    bool walked;
    if (onStave)
        walked = down ? GoLeftDownOnStave(leftStart, left) && GoRightDownOnStave(rightStart, right)
                      : GoLeftUpOnStave(leftStart, left) && GoRightUpOnStave(rightStart, right);
    else
        walked = down ? GoLeftDown(leftStart, left, true) && GoRightDown(rightStart, right, true)
                      : GoLeftUp(leftStart, left, true) && GoRightUp(rightStart, right, true);
    if (!walked)
        return false;
    if (left.x >= run.left)
        left = leftStart;
    if (right.x <= run.right - 1)
        right = rightStart;
    ImproveTie_newAlgorithm(vireo::Rect{run.left, row, run.right - run.left, 1}, left, right, down);
    const int dir = down ? 1 : -1;
    const int hL = dir * (left.y - row), hR = dir * (right.y - row);
    if (std::max(hL, hR) < 0.6 * B()) {
        if (down || onStave)
            return false;
        // A flat bowl may be the bracket of a pedal line.
        CRect bracket(run.left, std::min(left.y, right.y), run.right - 1, std::max(left.y, right.y));
        if (bracket.bottom - bracket.top < S()) {
            bracket.top = bracket.bottom - S();
            if (bracket.top < 0) {
                bracket.bottom -= bracket.top;
                bracket.top = 0;
            }
        }
        return IsLongPedal(bracket, m_nCurStave);
    }
    if (right.x - left.x > PageWidth() / 2 && std::min(hL, hR) < B())
        return false;
    if ((right.x - left.x + 1) - (run.right - run.left) < m_nMinLegGain)
        return false;
    CArcheInfo arc(m_pRLE, m_pLocPage);
    arc.m_rect = FindArcBody(run, down);
    arc.m_nKind = std::abs(left.y - right.y) < B() ? CArcheInfo::kKindTie : CArcheInfo::kKindSlur;
    arc.m_nTurned = down ? 0 : 1;
    arc.m_leftEnd = left;
    arc.m_rightEnd = right;
    arc.CalculateBigRect();
    if (onStave) {
        arc.m_nStave = m_nCurStave;
        if (IsPartOfOtherArcOnStave(&arc) || IsBadArcOnStave(&arc))
            return false;
        arc.m_nTieOnly = IsFlatLongArcOnStave(arc) ? 1 : 0;
    } else {
        arc.m_nStave =
            CorrectStaffNum(m_nCurStave, down ? -1 : +1, arc.m_rect.left, (arc.m_rect.top + arc.m_rect.bottom) / 2);
        if (!down && IsLongPedal(arc.m_bigRect, arc.m_nStave))
            return false;
        if (IsPartOfOtherArc(&arc) || IsOnStem(&arc))
            return false;
        if (arc.IsBrokenArc(&m_params)) {
            if (!IsLongTieBetweenHeads(arc))
                return false;
            arc.m_nTieOnly = 1;
        }
        if (m_bTuplets && ChangeArcToTuplet(arc))
            return false;
    }
    m_arcs.push_back(std::make_unique<CArcheInfo>(arc));
    return true;
}

bool CLocArches::IsTurnedDown(CRect& run)
{
    return AcceptArc(run, true, false);
}

bool CLocArches::IsTurnedUp(CRect& run)
{
    return AcceptArc(run, false, false);
}

bool CLocArches::IsTurnedDownOnStave(CRect& run)
{
    return AcceptArc(run, true, true);
}

bool CLocArches::IsTurnedUpOnStave(CRect& run)
{
    return AcceptArc(run, false, true);
}

bool CLocArches::IsOnStem(const CArcheInfo* arc) const
{
    const CRect& r = arc->m_rect;
    const int W2 = 2 * W();
    if (arc->m_rightEnd.x - r.left >= W2 && r.right - arc->m_leftEnd.x >= W2)
        return false;
    const int rightReach = arc->m_rightEnd.x - r.right;
    const int leftReach = r.left - arc->m_leftEnd.x;
    if (!((rightReach > 2 && leftReach <= 2) || rightReach <= 2))
        return false;
    const int width = r.right - r.left;
    if (width <= 0)
        return false;
    const int row = arc->m_nTurned == 1 ? r.bottom : r.top;
    const int thin = static_cast<int>(0.8 * B());
    double sum = 0.0;
    for (int x = r.left; x < r.right; ++x) {
        const PixelRun v = ColRunAt(*m_pRLE, x, row);
        if (!v.black)
            continue;
        if (v.Length() > thin)
            sum += 1.0 / width;
        if (v.Length() > 2 * B())
            sum += 4.0 / width;
        if (sum > 0.4)
            return true;
    }
    return false;
}

bool CLocArches::IsPartOfOtherArc(CArcheInfo* arc)
{
    for (auto& other : m_arcs)
        if (other->IsTieOrSlur() && arc->IsPartOfOtherArc(other.get()))
            return true;
    return false;
}

bool CLocArches::IsPartOfOtherArcOnStave(CArcheInfo* arc)
{
    if (IsPartOfOtherArc(arc))
        return true;
    const CRect& r = arc->m_rect;
    const bool leftLeg = r.left - arc->m_leftEnd.x > 1;
    const bool rightLeg = arc->m_rightEnd.x - r.right > 1;
    if (leftLeg && rightLeg)
        return false;
    const int cy = (r.top + r.bottom) / 2;
    int join;
    if (!leftLeg) {
        const PixelRun run = RowRunAt(*m_pRLE, arc->m_leftEnd.x - 1, cy);
        join = run.start - 1;
    } else {
        join = RowRunAt(*m_pRLE, arc->m_rightEnd.x, cy).end;
    }
    const double reach = 1.5 * W();
    for (auto& other : m_arcs) {
        if (!other->IsTieOrSlur())
            continue;
        CArcheInfo& T = *other;
        bool matched = false;
        if (std::abs(T.m_leftEnd.y - arc->m_rightEnd.y) <= B() && std::abs(T.m_leftEnd.x - arc->m_rightEnd.x) <= reach) {
            T.m_leftEnd = arc->m_leftEnd;
            matched = true;
        } else if (std::abs(T.m_rightEnd.y - arc->m_leftEnd.y) <= B() &&
                   std::abs(T.m_rightEnd.x - arc->m_leftEnd.x) <= reach) {
            T.m_rightEnd = arc->m_rightEnd;
            matched = true;
        } else if (join >= T.m_rect.left && join <= T.m_rect.right && cy >= T.m_rect.top && cy <= T.m_rect.bottom) {
            T.m_rect.left = std::min(T.m_rect.left, r.left);
            T.m_rect.right = std::max(T.m_rect.right, r.right);
            T.m_rect.top = std::min(T.m_rect.top, r.top);
            T.m_rect.bottom = std::max(T.m_rect.bottom, r.bottom);
            if (arc->m_leftEnd.x < T.m_leftEnd.x)
                T.m_leftEnd = arc->m_leftEnd;
            else
                T.m_rightEnd = arc->m_rightEnd;
            matched = true;
        }
        if (matched) {
            T.CalculateBigRect();
            return true;
        }
    }
    return false;
}

bool CLocArches::IsFlatLongArcOnStave(const CArcheInfo& arc) const
{
    const CRect& big = arc.m_bigRect;
    const int width = big.right - big.left;
    const int crest = arc.m_nTurned == 1 ? arc.m_rect.bottom : arc.m_rect.top;
    const int drop = std::max(std::abs(arc.m_leftEnd.y - crest), std::abs(arc.m_rightEnd.y - crest));
    const int height = arc.m_rect.bottom - arc.m_rect.top;
    return (width > 10 * W() && big.bottom - big.top <= 1.2 * B()) ||
           (drop < 2 * height && arc.m_rightEnd.x - arc.m_leftEnd.x > 10 * W());
}

bool CLocArches::IsBadArcOnStave(const CArcheInfo* arc) const
{
    if (IsFlatLongArcOnStave(*arc) && !IsLongTieBetweenHeads(*arc))
        return true;
    const int legs = (arc->m_rect.left - arc->m_leftEnd.x) + (arc->m_rightEnd.x - arc->m_rect.right);
    if (legs >= arc->m_rect.right - arc->m_rect.left)
        return false;
    return arc->LegsFill() > 0.9;
}

bool CLocArches::IsLongTieBetweenHeads(const CArcheInfo& arc) const
{
    // A long flat arc is a tie when each end lies beside a head of one and
    // the same pitch, the first head before the second: whole notes, or
    // notes with stems held over a barline.
    if (m_pLocPage == nullptr)
        return false;
    const CLocStave* stave = m_pLocPage->FindLocStave(arc.m_nStave);
    if (stave == nullptr)
        return false;
    const long long limit = 8LL * S() * S();
    auto near = [&](const CRect& head, const CPoint& end) {
        const long long dx = (head.left + head.right) / 2 - end.x, dy = (head.top + head.bottom) / 2 - end.y;
        return dx * dx + dy * dy <= limit;
    };
    const int count = stave->GetStemCount();
    for (int a = 0; a < count; ++a) {
        const CLocStem& first = stave->GetLocStem(a);
        for (int i = 0; i < first.m_nFirstEmptyNote; ++i) {
            const CLocNote& n1 = first.m_LocNotes[i];
            if (!near(n1.m_rcNoteHead, arc.m_leftEnd))
                continue;
            for (int b = 0; b < count; ++b) {
                const CLocStem& second = stave->GetLocStem(b);
                if (b == a)
                    continue;
                for (int j = 0; j < second.m_nFirstEmptyNote; ++j) {
                    const CLocNote& n2 = second.m_LocNotes[j];
                    if (n2.m_nEMFPitch == n1.m_nEMFPitch && n1.m_rcNoteHead.right < n2.m_rcNoteHead.left &&
                        near(n2.m_rcNoteHead, arc.m_rightEnd))
                        return true;
                }
            }
        }
    }
    return false;
}

bool CLocArches::IsLongPedal(const CRect& rect, int stave)
{
    if (m_pLocPage == nullptr)
        return false;
    if (m_pLocPage->IsLongPedal(rect))
        return true;
    CLocStave* loc = m_pLocPage->FindLocStave(stave);
    if (m_pRLE == nullptr)
        return false;
    CLocLongPedal pedal(*m_pRLE, loc != nullptr ? loc->GetParams() : m_params);
    if (!pedal.Recognize(rect))
        return false;
    m_pLocPage->m_mgrLongPedal.Merge(stave, pedal.GetRect(), pedal.GetMarks());
    return true;
}

} // namespace qn
