// Column tracing of thin curves: the short ties between pairs of equal notes
// (too short for the row scan to see their crest), confirmed by the short-tie
// network, and the refinement that moves a tie's leg ends onto its tips.
#include "Recognition/Arcs/LocArches.h"

#include "Mac/MacMFC/Core/VireoUtil.h"
#include "Recognition/Notes/LocStem.h"
#include "Recognition/Page/LocPage.h"
#include "Recognition/Page/LocStave.h"
#include "Recognition/Raster/PageDescr.h"
#include "Recognition/Raster/RLE.h"
#include "Recognition/Symbols/RunProbe.h"
#include "vireo/SymbolType.h"
#include "vireo/Vireo.h"

#include <algorithm>
#include <cstdlib>
#include <limits>

namespace qn {

namespace {

int CentreX(const vireo::Rect& r)
{
    return r.x + (r.width - 1) / 2;
}

int CentreY(const vireo::Rect& r)
{
    return r.y + (r.height - 1) / 2;
}

// The rows covered by a column's list of runs, first top to last bottom.
vireo::VerLine Span(const std::vector<vireo::VerLine>& runs)
{
    return vireo::VerLine{runs.front().top, runs.back().bottom};
}

bool Overlaps(const vireo::VerLine& a, const vireo::VerLine& b)
{
    return a.top <= b.bottom && b.top <= a.bottom;
}

// The square H wide around the box; empty when it leaves the page.
bool InsidePage(const vireo::Rect& r, int width, int height)
{
    return r.width > 0 && r.height > 0 && r.x >= 0 && r.y >= 0 && r.x + r.width <= width && r.y + r.height <= height;
}

} // namespace

// ------------------------------------------------------------------ column tracing

int CLocArches::FindIntersectingStaffLine(const vireo::VerLine& run, int x) const
{
    if (m_pStaveDescr == nullptr)
        return -1;
    StaveVCut cut{};
    cut.x = x;
    CStaffCuts::GetStaveCutForDescr(&cut, m_pStaveDescr);
    const int lines = std::clamp<int>(cut.lineCount, 0, kMaxCutLines);
    if (lines == 0)
        return -1;
    int nearest = cut.lineY[0];
    for (int i = 0; i < lines; ++i) {
        if (cut.lineY[i] >= run.top && cut.lineY[i] <= run.bottom)
            return cut.lineY[i];
        const int d = std::min(std::abs(cut.lineY[i] - run.top), std::abs(cut.lineY[i] - run.bottom));
        const int best = std::min(std::abs(nearest - run.top), std::abs(nearest - run.bottom));
        if (d < best)
            nearest = cut.lineY[i];
    }
    const int s = S();
    const int c = s + 2 >= 15 ? (s + 2) / 5 : 3;
    const int distance = std::min(std::abs(nearest - run.top), std::abs(nearest - run.bottom));
    if (distance >= c)
        return -1;
    const PixelRun v = ColRunAt(*m_pRLE, x, nearest);
    if (!v.black)
        return -1;
    const int top = v.start, bottom = v.end - 1;
    if (!(top >= run.top + 1 && top <= run.bottom + 1) && std::abs(top - 1 - nearest) < c)
        return -1;
    if (!(bottom >= run.top && bottom <= run.bottom) && std::abs(bottom - nearest) < c)
        return -1;
    return nearest;
}

int CLocArches::PassVerticalObstacle(const std::vector<vireo::VerLine>& runs, int x, int step) const
{
    const int thick = (4 * S() + 3) / 6;
    const int reach = (S() + 1) / 2 + 1;
    for (int k = 1; k <= reach; ++k) {
        const int column = x + k * step;
        if (column < 0 || column >= PageWidth())
            return -1;
        std::vector<vireo::VerLine> next;
        m_pRLE->GetAdjacentYSections(runs, column, next, vireo::Rect{0, 0, 0, 0}, 0, 1);
        if (next.empty())
            return -1;
        const vireo::VerLine span = Span(next);
        if (span.bottom - span.top + 1 < thick && FindIntersectingStaffLine(span, column) >= 0)
            return column;
    }
    return -1;
}

CLocArches::Segment CLocArches::ContinueArc(const ColumnRun& start, int step, bool passObstacles, int& reason) const
{
    Segment segment;
    reason = kTraceWhite;
    const int thick = (4 * S() + 3) / 6;
    std::vector<vireo::VerLine> current{vireo::VerLine{start.top, start.bottom}};
    int x = start.x;
    int traced = 0;
    for (;;) {
        vireo::VerLine span = Span(current);
        if (span.bottom - span.top + 1 >= thick) {
            const int column = passObstacles ? PassVerticalObstacle(current, x, step) : -1;
            if (column < 0) {
                reason = kTraceObstacle;
                break;
            }
            std::vector<vireo::VerLine> next;
            m_pRLE->GetAdjacentYSections(current, column, next, vireo::Rect{0, 0, 0, 0}, 0, 1);
            current.swap(next);
            x = column;
            ++traced;
            continue;
        }
        if (FindIntersectingStaffLine(span, x) >= 0) {
            reason = kTraceStaffLine;
            break;
        }
        const int column = x + step;
        if (column < 0 || column >= PageWidth())
            break;
        std::vector<vireo::VerLine> next;
        m_pRLE->GetAdjacentYSections(current, column, next, vireo::Rect{0, 0, 0, 0}, 0, 1);
        if (next.empty()) {
            reason = kTraceWhite;
            break;
        }
        current.swap(next);
        x = column;
        ++traced;
    }
    if (traced == 0)
        return segment;
    const vireo::VerLine span = Span(current);
    const ColumnRun last{x, span.top, span.bottom};
    if (step > 0) {
        segment.left = start;
        segment.right = last;
    } else {
        segment.left = last;
        segment.right = start;
    }
    return segment;
}

CPoint CLocArches::ContinueShortArc(const ColumnRun& start, int step, int side) const
{
    const int lines = std::max(m_pStaveDescr != nullptr ? m_pStaveDescr->cuts[0].lineCount : 5, 1);
    const int lineThickness = std::max(L() / lines, 1);
    const int thick = (4 * S() + 3) / 6;
    std::vector<vireo::VerLine> current{vireo::VerLine{start.top, start.bottom}};
    vireo::VerLine previous{start.top, start.bottom};
    int x = start.x;
    CPoint end(start.x, side > 0 ? start.bottom : start.top);
    for (int columns = 0;; ++columns) {
        const int column = x + step;
        if (column < 0 || column >= PageWidth())
            break;
        std::vector<vireo::VerLine> next;
        m_pRLE->GetAdjacentYSections(current, column, next, vireo::Rect{0, 0, 0, 0}, 0, 1);
        if (next.empty())
            break;
        vireo::VerLine span = Span(next);
        int at = column;
        if (span.bottom - span.top + 1 >= thick) {
            const int passed = PassVerticalObstacle(current, x, step);
            if (passed < 0)
                break;
            next.clear();
            m_pRLE->GetAdjacentYSections(current, passed, next, vireo::Rect{0, 0, 0, 0}, 0, 1);
            if (next.empty())
                break;
            span = Span(next);
            at = passed;
        }
        if (columns > 0 && FindIntersectingStaffLine(span, at) >= 0) {
            const int jump = side > 0 ? previous.bottom - span.bottom : span.top - previous.top;
            if (jump >= lineThickness)
                break;
        }
        current.swap(next);
        previous = span;
        x = at;
        end = CPoint(x, side > 0 ? span.bottom : span.top);
    }
    return end;
}

// ------------------------------------------------------------------ tie refinement

bool CLocArches::FindArcBodyClosestNotes(const vireo::Rect& area, const vireo::Rect& crest, const CPoint& left,
                                         const CPoint& right, vireo::Rect& first, vireo::Rect& second) const
{
    const CLocStave* stave = m_pLocPage != nullptr ? m_pLocPage->FindLocStave(m_nCurStave) : nullptr;
    if (stave == nullptr)
        return false;
    long long best = std::numeric_limits<long long>::max();
    const int count = stave->GetStemCount();
    auto inX = [&](int x) { return x >= area.x && x < area.x + area.width; };
    auto inY = [&](int y) { return y >= area.y && y < area.y + area.height; };
    for (int a = 0; a < count; ++a) {
        const CLocStem& sa = stave->GetLocStem(a);
        for (int i = 0; i < sa.m_nFirstEmptyNote; ++i) {
            const CLocNote& n1 = sa.m_LocNotes[i];
            const vireo::Rect r1 = VireoUtil::toVireoRect(n1.m_rcNoteHead);
            if (!inX(r1.x) || !inY(r1.y) || r1.x > crest.x)
                continue;
            for (int b = 0; b < count; ++b) {
                if (b == a)
                    continue;
                const CLocStem& sb = stave->GetLocStem(b);
                for (int j = 0; j < sb.m_nFirstEmptyNote; ++j) {
                    const CLocNote& n2 = sb.m_LocNotes[j];
                    const vireo::Rect r2 = VireoUtil::toVireoRect(n2.m_rcNoteHead);
                    const int r2Right = r2.x + r2.width - 1;
                    if (n2.m_nEMFPitch != n1.m_nEMFPitch || r1.x + r1.width - 1 >= r2.x || !inX(r2Right) ||
                        r2Right < crest.x + crest.width - 1)
                        continue;
                    const long long dx1 = CentreX(r1) - left.x, dy1 = CentreY(r1) - left.y;
                    const long long dx2 = CentreX(r2) - right.x, dy2 = CentreY(r2) - right.y;
                    const long long d = dx1 * dx1 + dy1 * dy1 + dx2 * dx2 + dy2 * dy2;
                    if (d < best) {
                        best = d;
                        first = r1;
                        second = r2;
                    }
                }
            }
        }
    }
    return best != std::numeric_limits<long long>::max();
}

std::vector<CLocArches::Segment> CLocArches::FindTiesEndings(const vireo::Rect& area, int step) const
{
    std::vector<Segment> segments;
    std::vector<ColumnRun> visited;
    auto seen = [&](int x, const vireo::VerLine& run) {
        for (const ColumnRun& v : visited)
            if (v.x == x && v.top <= run.bottom && run.top <= v.bottom)
                return true;
        return false;
    };
    const int first = step > 0 ? area.x : area.x + area.width - 1;
    for (int k = 0; k < area.width; ++k) {
        const int x = first + k * step;
        for (int y = area.y; y < area.y + area.height;) {
            const PixelRun v = ColRunAt(*m_pRLE, x, y);
            const int top = std::max(v.start, area.y), bottom = std::min(v.end, area.y + area.height) - 1;
            if (v.black && !seen(x, vireo::VerLine{top, bottom})) {
                int reason = kTraceWhite;
                const Segment segment = ContinueArc(ColumnRun{x, top, bottom}, step, false, reason);
                visited.push_back(ColumnRun{x, top, bottom});
                if (segment.HasEnds()) {
                    // Every column of the piece counts as traced.
                    const ColumnRun& a = segment.left;
                    const ColumnRun& b = segment.right;
                    for (int c = a.x; c <= b.x; ++c)
                        visited.push_back(ColumnRun{c, std::min(a.top, b.top), std::max(a.bottom, b.bottom)});
                    if (reason == kTraceStaffLine || reason == kTraceObstacle)
                        segments.push_back(segment);
                }
            }
            y = std::max(v.end, y + 1);
        }
    }
    return segments;
}

bool CLocArches::CheckIfGoodEnding(const Segment& segment, const CPoint& end, int side, bool down) const
{
    const bool wantDescending = (side > 0) != down;
    if (segment.Descends() != wantDescending)
        return false;
    const ColumnRun& tip = side > 0 ? segment.left : segment.right;
    const int width = side > 0 ? end.x - tip.x : tip.x - end.x;
    const int y0 = down ? end.y : tip.top;
    const int y1 = down ? tip.top : end.y;
    if (width < 0 || y1 < y0)
        return false;
    const vireo::Rect box{std::min(tip.x, end.x), y0, width + 1, y1 - y0 + 1};
    std::vector<vireo::VerLine> runs{vireo::VerLine{tip.top, tip.bottom}};
    for (int x = tip.x + side; side > 0 ? x <= end.x : x >= end.x; x += side) {
        std::vector<vireo::VerLine> next;
        m_pRLE->GetAdjacentYSections(runs, x, next, box, 0, 1);
        if (next.empty())
            return false;
        runs.swap(next);
    }
    for (const vireo::VerLine& r : runs)
        if (end.y >= r.top && end.y <= r.bottom)
            return true;
    return false;
}

void CLocArches::ImproveTie_newAlgorithm(const vireo::Rect& crest, CPoint& left, CPoint& right, bool down) const
{
    const int s = S();
    vireo::Rect area;
    area.x = 2 * left.x - right.x;
    area.width = 3 * (right.x - left.x) + 1;
    if (down) {
        area.y = crest.y;
        area.height = std::max(left.y, right.y) + 3 * s - crest.y + 1;
    } else {
        area.y = std::min(left.y, right.y) - 3 * s;
        area.height = crest.y - area.y + 1;
    }
    if (m_pLocPage == nullptr)
        return;
    m_pLocPage->FitToBoundaries(area);
    if (area.width <= 0 || area.height <= 0)
        return;
    vireo::Rect n1, n2;
    if (!FindArcBodyClosestNotes(area, crest, left, right, n1, n2))
        return;
    const int K = (3 * s + 1) / 2;
    auto besideNote = [&](const vireo::Rect& note, bool rightwards) {
        vireo::Rect r;
        r.width = K + note.width / 2;
        r.x = rightwards ? CentreX(note) : CentreX(note) - r.width + 1;
        r.height = K + note.height / 2;
        r.y = down ? CentreY(note) - r.height + 1 : CentreY(note);
        m_pLocPage->FitToBoundaries(r);
        return r;
    };
    const vireo::Rect a1 = besideNote(n1, true);
    const vireo::Rect a2 = besideNote(n2, false);
    if (a1.width <= 0 || a1.height <= 0 || a2.width <= 0 || a2.height <= 0)
        return;
    const std::vector<Segment> firsts = FindTiesEndings(a1, +1);
    const std::vector<Segment> seconds = FindTiesEndings(a2, -1);
    for (const Segment& f : firsts) {
        const vireo::VerLine fSpan{std::min(f.left.top, f.right.top), std::max(f.left.bottom, f.right.bottom)};
        for (const Segment& g : seconds) {
            const vireo::VerLine gSpan{std::min(g.left.top, g.right.top), std::max(g.left.bottom, g.right.bottom)};
            if (!Overlaps(fSpan, gSpan))
                continue;
            const bool fits = down ? (g.Descends() && !f.Descends()) : (f.Descends() && !g.Descends());
            if (!fits)
                continue;
            if (CheckIfGoodEnding(f, left, +1, down))
                left = CPoint(f.left.x, down ? f.left.bottom : f.left.top);
            if (CheckIfGoodEnding(g, right, -1, down))
                right = CPoint(g.right.x, down ? g.right.bottom : g.right.top);
            return;
        }
    }
}

// ------------------------------------------------------------------ short ties

void CLocArches::LocalizeShortTies()
{
    CLocStave* stave = m_pLocPage != nullptr ? m_pLocPage->FindLocStave(m_nCurStave) : nullptr;
    if (stave == nullptr)
        return;
    const int count = stave->GetStemCount();
    const int reach = S() + H();
    for (int k = count - 1; k >= 1; --k) {
        const CLocStem& stem = stave->GetLocStem(k);
        for (int i = 0; i < stem.m_nFirstEmptyNote; ++i) {
            const CLocNote& note = stem.m_LocNotes[i];
            const vireo::Rect mine = VireoUtil::toVireoRect(note.m_rcNoteHead);
            bool paired = false;
            for (int j = k - 1; j >= 0 && !paired; --j) {
                const CLocStem& other = stave->GetLocStem(j);
                for (int n = 0; n < other.m_nFirstEmptyNote; ++n) {
                    const CLocNote& candidate = other.m_LocNotes[n];
                    const vireo::Rect theirs = VireoUtil::toVireoRect(candidate.m_rcNoteHead);
                    if (candidate.m_nEMFPitch != note.m_nEMFPitch ||
                        std::abs(mine.x + mine.width - theirs.x - 1) > reach)
                        continue;
                    // A stave numbers its stems from right to left: this
                    // later stem's note is the left one of the pair.
                    LocalizeShortTie(mine, theirs, +1);
                    LocalizeShortTie(mine, theirs, -1);
                    paired = true;
                    break;
                }
            }
        }
    }
    if (count < 1)
        return;
    auto lonely = [&](const CLocStem& stem, bool last) {
        for (int i = 0; i < stem.m_nFirstEmptyNote; ++i) {
            const vireo::Rect note = VireoUtil::toVireoRect(stem.m_LocNotes[i].m_rcNoteHead);
            vireo::Rect moved = note;
            moved.x += last ? -H() : H();
            for (int side : {+1, -1}) {
                if (last)
                    LocalizeShortTie(moved, note, side);
                else
                    LocalizeShortTie(note, moved, side);
            }
        }
    };
    lonely(stave->GetLocStem(count - 1), true);
    lonely(stave->GetLocStem(0), false);
}

vireo::Rect CLocArches::GetShortTieArea(const vireo::Rect& left, const vireo::Rect& right, int side) const
{
    const int K = (3 * S() + 1) / 2;
    vireo::Rect area;
    area.x = CentreX(left);
    area.width = CentreX(right) - area.x + 1;
    if (side > 0) {
        area.y = left.y - K;
        area.height = CentreY(right) - area.y + 1;
    } else {
        area.y = CentreY(left) + 1;
        area.height = right.y + right.height - 1 + K - area.y + 1;
    }
    if (area.width <= 0 || area.height <= 0)
        return vireo::Rect{0, 0, 0, 0};
    if (m_pLocPage != nullptr)
        m_pLocPage->FitToBoundaries(area);
    return area;
}

void CLocArches::LocalizeShortTie(const vireo::Rect& left, const vireo::Rect& right, int side)
{
    const vireo::Rect area = GetShortTieArea(left, right, side);
    if (area.width <= 0 || area.height <= 0)
        return;
    std::vector<std::pair<CPoint, CPoint>> found;
    for (int k = 0; k < area.height; ++k) {
        const int y = side > 0 ? area.y + k : area.y + area.height - 1 - k;
        for (int x = area.x; x < area.x + area.width;) {
            const PixelRun run = RowRunAt(*m_pRLE, x, y);
            if (run.black && run.start >= area.x && run.end <= area.x + area.width)
                LocalizeShortTieArcBody(left, right, side, CRect(run.start, y, run.end, y), found);
            x = std::max(run.end, x + 1);
        }
    }
}

void CLocArches::LocalizeShortTieArcBody(const vireo::Rect& left, const vireo::Rect& right, int side, const CRect& run,
                                         std::vector<std::pair<CPoint, CPoint>>& found)
{
    const int s = S();
    const int thin = (4 * s + 3) / 6;
    const PixelRun a = ColRunAt(*m_pRLE, run.left, run.top);
    const PixelRun b = ColRunAt(*m_pRLE, run.right - 1, run.top);
    if (!(a.Length() < thin && b.Length() < thin) || run.right - run.left < (s + 1) / 2)
        return;
    const CPoint leftEnd = ContinueShortArc(ColumnRun{run.left, a.start, a.end - 1}, -1, side);
    const CPoint rightEnd = ContinueShortArc(ColumnRun{run.right - 1, b.start, b.end - 1}, +1, side);
    if (!CanBeShortTie(left, right, side, run, leftEnd, rightEnd) || CrestOnAccidental(run))
        return;
    for (const auto& pair : found)
        if (pair.first == leftEnd && pair.second == rightEnd)
            return;
    found.emplace_back(leftEnd, rightEnd);
    CArcheInfo arc(m_pRLE, m_pLocPage);
    arc.m_nKind = CArcheInfo::kKindTie;
    arc.m_nTurned = side < 0 ? 1 : 0;
    arc.m_rect = FindArcBody(run, side > 0);
    arc.m_leftEnd = leftEnd;
    arc.m_rightEnd = rightEnd;
    arc.m_nShortTie = 1;
    arc.CalculateBigRect();
    arc.m_nStave = CorrectStaffNum(m_nCurStave, -side, arc.m_rect.left, (arc.m_rect.top + arc.m_rect.bottom) / 2);
    if (CorrectExistingArc(arc))
        return;
    const int boxLeft = std::min({leftEnd.x, rightEnd.x, static_cast<int>(run.left)});
    const int boxRight = std::max({leftEnd.x, rightEnd.x, static_cast<int>(run.right - 1)});
    const int boxTop = std::min({leftEnd.y, rightEnd.y, static_cast<int>(run.top)});
    const int boxBottom = std::max({leftEnd.y, rightEnd.y, static_cast<int>(run.top)});
    const vireo::Rect box{boxLeft, boxTop, boxRight - boxLeft + 1, boxBottom - boxTop + 1};
    const int h = H();
    const vireo::Rect square{(boxLeft + boxRight) / 2 - h / 2, (boxTop + boxBottom) / 2 - h / 2, h, h};
    if (!InsidePage(box, PageWidth(), PageHeight()) || !InsidePage(square, PageWidth(), PageHeight()))
        return;
    if (m_pLocPage == nullptr || m_pLocPage->m_pVireo == nullptr)
        return;
    const vireo::SymbolType want = side < 0 ? vireo::ShortTieBelow : vireo::ShortTieAbove;
    if (m_pLocPage->m_pVireo->recognizeShortTie(square).type != want)
        return;
    m_arcs.push_back(std::make_unique<CArcheInfo>(arc));
}

bool CLocArches::CanBeShortTie(const vireo::Rect& left, const vireo::Rect& right, int side, const CRect& run,
                               const CPoint& leftEnd, const CPoint& rightEnd) const
{
    const int s = S();
    if (rightEnd.x - leftEnd.x > H() || leftEnd.x < left.x || rightEnd.x > right.x + right.width - 1)
        return false;
    const int margin = (2 * s + 5) / 10;
    if (run.left - leftEnd.x < margin || rightEnd.x - (run.right - 1) < margin)
        return false;
    const int midX = (leftEnd.x + rightEnd.x) / 2;
    const int top = std::min({leftEnd.y, rightEnd.y, static_cast<int>(run.top)});
    const int bottom = std::max({leftEnd.y, rightEnd.y, static_cast<int>(run.top)});
    const int midY = (top + bottom) / 2;
    if (m_pLocPage != nullptr)
        for (int n = 0; n < CLocPage::kMaxLocStaves; ++n) {
            const CLocStave* stave = m_pLocPage->FindLocStave(n);
            if (stave == nullptr)
                continue;
            for (int k = 0; k < stave->GetStemCount(); ++k) {
                const CLocStem& stem = stave->GetLocStem(k);
                for (int i = 0; i < stem.m_nFirstEmptyNote; ++i) {
                    const CRect& head = stem.m_LocNotes[i].m_rcNoteHead;
                    if (midX >= head.left && midX < head.right && midY >= head.top && midY < head.bottom)
                        return false;
                }
            }
        }
    const int legLeft = side * (leftEnd.y - run.top);
    const int legRight = side * (rightEnd.y - run.top);
    if (legLeft < s / 5 || legRight < s / 5)
        return false;
    if (legLeft >= s / 4 && legRight >= s / 4)
        return true;
    auto touches = [&](const CPoint& p) {
        const PixelRun v = ColRunAt(*m_pRLE, p.x, p.y);
        return v.black && FindIntersectingStaffLine(vireo::VerLine{v.start, v.end - 1}, p.x) >= 0;
    };
    return !(touches(leftEnd) && touches(rightEnd));
}

bool CLocArches::CrestOnAccidental(const CRect& run) const
{
    // A sharp's or natural's slanted bar between two heads of one pitch is
    // as thin and as level as a short tie's crest.
    const CLocStave* stave = m_pLocPage != nullptr ? m_pLocPage->FindLocStave(m_nCurStave) : nullptr;
    if (stave == nullptr)
        return false;
    for (int k = 0; k < stave->GetStemCount(); ++k) {
        const CLocStem& stem = stave->GetLocStem(k);
        for (int i = 0; i < stem.m_nFirstEmptyNote; ++i) {
            const CRect& accidental = stem.m_LocNotes[i].m_rcAccidental;
            if (accidental.right > accidental.left && accidental.bottom > accidental.top &&
                run.top >= accidental.top && run.top < accidental.bottom && run.left < accidental.right &&
                accidental.left < run.right)
                return true;
        }
    }
    return false;
}

bool CLocArches::CorrectExistingArc(const CArcheInfo& arc) const
{
    CRect mine = arc.m_bigRect;
    if (m_pLocPage != nullptr)
        m_pLocPage->FitToBoundaries(mine);
    const long long mineArea = static_cast<long long>(mine.right - mine.left) * (mine.bottom - mine.top);
    if (mineArea <= 0)
        return false;
    for (const auto& other : m_arcs) {
        CRect rect = other->m_rect, big = other->m_bigRect;
        if (m_pLocPage != nullptr) {
            m_pLocPage->FitToBoundaries(rect);
            m_pLocPage->FitToBoundaries(big);
        }
        const long long bigArea = static_cast<long long>(big.right - big.left) * (big.bottom - big.top);
        if (bigArea <= 0 || rect.right <= rect.left || rect.bottom <= rect.top)
            continue;
        const int w = std::min(mine.right, big.right) - std::max(mine.left, big.left);
        const int h = std::min(mine.bottom, big.bottom) - std::max(mine.top, big.top);
        if (w <= 0 || h <= 0)
            continue;
        const long long shared = static_cast<long long>(w) * h;
        if (shared * 1000 / std::min(mineArea, bigArea) >= 500)
            return true;
    }
    return false;
}

} // namespace qn
