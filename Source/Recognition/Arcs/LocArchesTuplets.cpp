// Tuplets: horizontal brackets with hooks (whole or half) and their
// number, brackets beside a digit the page recognized, numbers over beamed
// groups and arcs with a number at their crest; the rules that decide which
// tuplets are written and the queries of the page's other passes.
#include "Recognition/Arcs/LocArches.h"

#include "Mac/MacMFC/Core/VireoUtil.h"
#include "Mac/MacMFC/Threads/IdleHelpers.h"
#include "Recognition/Notes/LocBeamPage.h"
#include "Recognition/Page/LocPage.h"
#include "Recognition/Page/LocStave.h"
#include "Recognition/Raster/PageDescr.h"
#include "Recognition/Raster/RLE.h"
#include "Recognition/Run/RecogRoutines.h"
#include "Recognition/Symbols/RunProbe.h"
#include "Recognition/Text/TextOcr.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace qn {

namespace {

bool Intersect(const CRect& a, const CRect& b)
{
    return std::min(a.right, b.right) > std::max(a.left, b.left) &&
           std::min(a.bottom, b.bottom) > std::max(a.top, b.top);
}

long long SharedArea(const CRect& a, const CRect& b)
{
    const long long w = std::min(a.right, b.right) - std::max(a.left, b.left);
    const long long h = std::min(a.bottom, b.bottom) - std::max(a.top, b.top);
    return w > 0 && h > 0 ? w * h : 0;
}

} // namespace

std::unique_ptr<CTextOcr> CLocArches::MakeTextEngine() const
{
    if (m_textEngineMaker)
        return m_textEngineMaker();
    if (m_pLocPage == nullptr)
        return nullptr;
    const vireo::Vireo* network = m_pLocPage->Network();
    return network != nullptr ? CTextOcr::createOcrEngine(*network, nullptr) : nullptr;
}

int CLocArches::RecognizeTupletNumber(CRect& result, const CRect& area, CLocStaveParams* params)
{
    if (params == nullptr || m_pRLE == nullptr || m_pLocPage == nullptr || m_pLocPage->m_pRecogRoutines == nullptr)
        return -1;
    RecogImg& img = m_pLocPage->m_pRecogRoutines->images;
    if (img.bitmap == nullptr && img.grey == nullptr && img.pix == nullptr)
        return -1;
    const int n = CTuplet::RecognizeNumber(result, img, *m_pRLE, *m_pLocPage, *params, area, false, nullptr);
    if (n < 2 || n > 10)
        return -1;
    const int spacing = params->m_pStaveDescr != nullptr ? params->m_pStaveDescr->lineSpacing : S();
    return CTuplet::HasGlyphBeside(*m_pRLE, result, spacing) ? -1 : n;
}

void CLocArches::HorizontalLine(CRect& rect, bool flag, CPoint* left, CPoint* right) const
{
    if (m_pRLE == nullptr)
        return;
    const int limit = (2 * L()) / 5 + 2;
    const int width = PageWidth();
    // Left end.
    int x = rect.left;
    int row = rect.bottom;
    for (;;) {
        if (x < 0 || x >= width)
            break;
        const PixelRun column = ColRunAt(*m_pRLE, x, row);
        if (!column.black || column.Length() <= 0 || column.Length() >= limit)
            break;
        int bestX = x;
        int bestRow = row;
        for (int r = column.start; r < column.end; ++r) {
            const PixelRun run = RowRunAt(*m_pRLE, x, r);
            if (run.black && run.start < bestX) {
                bestX = run.start;
                bestRow = r;
            } else if (flag) {
                const int from = run.black ? run.start : x + 1;
                if (from > 0) {
                    const PixelRun gap = RowRunAt(*m_pRLE, from - 1, r);
                    if (!gap.black && gap.Length() < 3 && gap.start > 0 && gap.start - 1 < bestX) {
                        bestX = gap.start - 1;
                        bestRow = r;
                    }
                }
            }
        }
        if (bestX == x)
            break;
        x = bestX;
        row = bestRow;
    }
    const CPoint leftPoint(x, row);
    // Right end, on the column left of x.
    x = rect.right;
    row = rect.bottom;
    for (;;) {
        if (x < 1 || x > width)
            break;
        const PixelRun column = ColRunAt(*m_pRLE, x - 1, row);
        if (!column.black || column.Length() <= 0 || column.Length() >= limit)
            break;
        int bestX = x;
        int bestRow = row;
        for (int r = column.start; r < column.end; ++r) {
            const PixelRun run = RowRunAt(*m_pRLE, x - 1, r);
            if (run.black && run.end > bestX) {
                bestX = run.end;
                bestRow = r;
            } else if (flag) {
                const int to = run.black ? run.end : x - 1;
                if (to < width) {
                    const PixelRun gap = RowRunAt(*m_pRLE, to, r);
                    if (!gap.black && gap.Length() < 5 && gap.end < width && gap.end + 1 > bestX) {
                        bestX = gap.end + 1;
                        bestRow = r;
                    }
                }
            }
        }
        if (bestX == x)
            break;
        x = bestX;
        row = bestRow;
    }
    const CPoint rightPoint(x, row + 1);
    rect.left = leftPoint.x;
    rect.right = rightPoint.x;
    if (left != nullptr)
        *left = leftPoint;
    if (right != nullptr)
        *right = rightPoint;
}

void CLocArches::InsertTuplet(const CTuplet& t)
{
    for (auto& held : m_tuplets) {
        if (held->IsPartOfTuplet(t.m_numberRect))
            return;
        CLocStave* stave = m_pLocPage != nullptr ? m_pLocPage->FindLocStave(held->GetStave()) : nullptr;
        CLocStaveParams* params = stave != nullptr ? &stave->GetParams() : &m_params;
        int number = -1;
        CRect numberRect(0, 0, 0, 0);
        if (held->ConnectTuplets(&t, params, number, numberRect)) {
            held->m_number = number < 2 ? 3 : number;
            held->m_numberRect = numberRect;
            held->m_source = CTuplet::kFromBracket;
            return;
        }
    }
    auto copy = std::make_unique<CTuplet>(m_pRLE, m_pLocPage);
    *copy = t;
    m_tuplets.push_back(std::move(copy));
}

bool CLocArches::RecognizeHorizontalTuplet(const CRect& run)
{
    const int W = this->W();
    const int s = S();
    if (2 * (run.right - run.left) < 3 * W || m_pRLE == nullptr)
        return false;
    CRect line = run;
    HorizontalLine(line, false, nullptr, nullptr);
    const int row = run.bottom;
    const int a = static_cast<int>(0.3 * W);
    int leftLength = 0, rightLength = 0;
    bool leftDown = true, rightDown = true;
    CTuplet::FindBrace(*m_pRLE, line.left, line.left + a, row, leftLength, leftDown);
    for (int x = line.left + a; x < line.right - a; ++x) {
        const PixelRun column = ColRunAt(*m_pRLE, x, row);
        if (column.black && column.Length() > 0.6 * s)
            return false;
    }
    CTuplet::FindBrace(*m_pRLE, line.right - a, line.right, row, rightLength, rightDown);
    const int longer = std::max(leftLength, rightLength);
    if (longer < 9 || longer > 1.5 * s)
        return false;
    const int middleY = (run.top + run.bottom) / 2;
    auto halfRect = [&](int length, bool down) {
        return down ? CRect(line.left, row, line.right, row + length) : CRect(line.left, row - length, line.right, row);
    };
    if (2 * rightLength < leftLength || 2 * leftLength < rightLength) {
        const bool leftHalf = 2 * rightLength < leftLength;
        const bool down = leftHalf ? leftDown : rightDown;
        CTuplet half(m_pRLE, m_pLocPage);
        half.SetLocArches(this);
        half.SetDirection(down ? -1 : +1);
        if (leftHalf)
            half.SetLeftRect(halfRect(leftLength, down));
        else
            half.SetRightRect(halfRect(rightLength, down));
        half.SetStave(CorrectStaffNum(m_nCurStave, half.GetDirection(), line.left, middleY));
        half.m_source = CTuplet::kFromBracket;
        InsertTuplet(half);
        return true;
    }
    if (leftDown != rightDown)
        return false;
    // A further row of a bracket already found would only read its number
    // again.
    for (const auto& held : m_tuplets)
        if (held->IsComplete() && held->m_source == CTuplet::kFromBracket && held->IsPartOfTuplet(line) &&
            row >= held->GetTuplet().top && row <= held->GetTuplet().bottom)
            return false;
    const int direction = leftDown ? -1 : +1;
    const int cx = (run.left + run.right) / 2;
    CRect area(cx - W / 2, 0, cx - W / 2 + W, 0);
    CRect extended = line;
    extended.top = extended.bottom = row;
    if (direction < 0) {
        area.top = row + L() / 5 + 2;
        area.bottom = row + 2 * longer;
        extended.bottom += longer;
    } else {
        area.top = row - 2 * longer;
        area.bottom = row - L() / 5 + 2;
        extended.top -= longer;
    }
    CRect found = area;
    const int number = RecognizeTupletNumber(found, area, &m_params);
    if (number < 2 || number > 10)
        return false;
    for (const auto& held : m_tuplets)
        if (held->IsComplete() && held->IsPartOfTuplet(found))
            return false;
    auto tuplet = std::make_unique<CTuplet>(m_pRLE, m_pLocPage);
    tuplet->SetLocArches(this);
    tuplet->SetDirection(direction);
    tuplet->SetLeftRect(CRect(extended.left, extended.top, area.left, extended.bottom));
    tuplet->SetRightRect(CRect(area.right, extended.top, extended.right, extended.bottom));
    int stave = m_nCurStave;
    if (direction > 0 && row < TopLineAt(m_nCurStave, cx))
        stave = m_nCurStave - 1;
    else if (direction < 0 && row > BottomLineAt(m_nCurStave, cx))
        stave = m_nCurStave + 1;
    tuplet->SetStave(stave);
    tuplet->m_number = number < 2 ? 3 : number;
    tuplet->m_numberRect = found;
    tuplet->m_source = CTuplet::kFromBracket;
    m_tuplets.push_back(std::move(tuplet));
    return true;
}

void CLocArches::RecognizeTupletNextToNumber(const vireo::Rect& digit, int value, bool leftSide)
{
    if (value != 3 && value != 5 && value != 6)
        return;
    if (m_pRLE == nullptr || m_pLocPage == nullptr || digit.width <= 0 || digit.height <= 0)
        return;
    const CRect digitRect(digit.x, digit.y, digit.x + digit.width, digit.y + digit.height);
    int digitStave = 0;
    const CLocStave* holder = m_pLocPage->GetLocStave(digitRect, &digitStave);
    const int W = holder != nullptr ? holder->GetParams().m_nHalfNoteWidth : this->W();
    const int a = static_cast<int>(0.3 * W);
    const int side = leftSide ? -1 : +1;
    for (int k = 1; k <= 2; ++k) {
        CRect moved = digitRect;
        moved.left += side * k * digit.width;
        moved.right += side * k * digit.width;
        if (moved.left < 0 || moved.top < 0 || moved.right > PageWidth() || moved.bottom > PageHeight())
            return;
        const int x = leftSide ? moved.left : moved.right - 1;
        const int middle = (moved.top + moved.bottom) / 2;
        for (int step = 0;; ++step) {
            const int offset = (step + 1) / 2;
            const int y = step % 2 == 1 ? middle + offset : middle - offset;
            if (y < moved.top && middle + offset >= moved.bottom)
                break;
            if (y < moved.top || y >= moved.bottom)
                continue;
            const PixelRun run = RowRunAt(*m_pRLE, x, y);
            if (!run.black)
                continue;
            CRect line(run.start, y, run.end, y);
            CPoint leftEnd(0, 0), rightEnd(0, 0);
            HorizontalLine(line, false, &leftEnd, &rightEnd);
            line.top = std::min(leftEnd.y, rightEnd.y - 1);
            line.bottom = std::max(leftEnd.y + 1, rightEnd.y);
            if (line.right - line.left < S())
                continue;
            int length = 0;
            bool down = true;
            if (leftSide)
                CTuplet::FindBrace(*m_pRLE, line.left, line.left + a, y, length, down);
            else
                CTuplet::FindBrace(*m_pRLE, line.right - a, line.right, y, length, down);
            CTuplet tuplet(m_pRLE, m_pLocPage);
            tuplet.SetLocArches(this);
            tuplet.SetDirection(down ? -1 : +1);
            tuplet.m_number = value;
            tuplet.m_numberRect = digitRect;
            tuplet.m_source = CTuplet::kFromBracket;
            if (leftSide)
                tuplet.SetLeftRect(line);
            else
                tuplet.SetRightRect(line);
            tuplet.SetStave(
                CorrectStaffNum(digitStave, tuplet.GetDirection(), digitRect.left, (digitRect.top + digitRect.bottom) / 2));
            InsertTuplet(tuplet);
            return;
        }
    }
}

bool CLocArches::IsRecognizedTupletInArchLocation(const CArcheInfo& arc, const CTuplet& tuplet, bool& spans) const
{
    for (const auto& held : m_tuplets) {
        if (!held->IsComplete() || !held->IsPartOfTuplet(tuplet.GetTuplet()))
            continue;
        spans = held->m_numberRect.left <= arc.m_bigRect.left && held->m_numberRect.right >= arc.m_bigRect.right;
        return true;
    }
    return false;
}

bool CLocArches::ChangeArcToTuplet(const CArcheInfo& arc)
{
    const int W = this->W();
    const int s = S();
    const CRect& big = arc.m_bigRect;
    const CRect& crest = arc.m_rect;
    CTuplet tuplet(m_pRLE, m_pLocPage);
    tuplet.SetLocArches(this);
    tuplet.SetLeftRect(CRect(big.left - W, big.top, crest.left, big.bottom));
    tuplet.SetRightRect(CRect(crest.right, big.top, big.right + W, big.bottom));
    bool spans = false;
    if (IsRecognizedTupletInArchLocation(arc, tuplet, spans))
        return spans;
    const bool turnedUp = arc.m_nTurned == 1;
    const int direction = turnedUp ? +1 : -1;
    CRect area = turnedUp ? CRect(crest.left, crest.top - 2 * s, crest.right, crest.top)
                          : CRect(crest.left, crest.bottom, crest.right, crest.bottom + 2 * s);
    // A "number" read over a recognized notehead is the notehead (the text
    // engine takes a solid head for a 2).
    const auto read = [&](CRect& found, const CRect& where) {
        found = where;
        const int n = RecognizeTupletNumber(found, where, &m_params);
        return n >= 2 && n <= 10 && (m_pLocPage == nullptr || !m_pLocPage->IsNotehead(found)) ? n : -1;
    };
    CRect found = area;
    int number = read(found, area);
    if (number < 0) {
        const int cx = (big.left + big.right) / 2;
        const int w = big.right - big.left;
        const int h = big.bottom - big.top;
        area = CRect(cx - w / 8, big.top + h / 4, cx + w / 8, big.bottom - h / 4);
        number = read(found, area);
        if (number < 0)
            return false;
    }
    if (arc.m_nStave < 0 || arc.m_nStave >= m_nStaveCount)
        return false;
    tuplet.SetDirection(direction);
    tuplet.SetStave(CorrectStaffNum(arc.m_nStave, direction, area.left, (area.top + area.bottom) / 2));
    tuplet.m_number = number < 2 ? 3 : number;
    tuplet.m_numberRect = found;
    tuplet.m_source = CTuplet::kFromArc;
    auto copy = std::make_unique<CTuplet>(m_pRLE, m_pLocPage);
    *copy = tuplet;
    m_tuplets.push_back(std::move(copy));
    return true;
}

bool CLocArches::IsTuplet(const CRect& r) const
{
    return std::any_of(m_tuplets.begin(), m_tuplets.end(), [&](const auto& t) { return t->IsTuplet(r); });
}

bool CLocArches::IsTupletDuplicate(unsigned i) const
{
    if (i >= m_tuplets.size())
        return false;
    const CTuplet& t = *m_tuplets[i];
    for (unsigned j = 0; j < m_tuplets.size(); ++j) {
        if (j == i)
            continue;
        const CTuplet& o = *m_tuplets[j];
        if (o.m_source == t.m_source) {
            if (j > i)
                continue;
        } else if (t.m_source == CTuplet::kFromBracket) {
            continue;
        } else if (t.m_source == CTuplet::kFromBeam && o.m_source != CTuplet::kFromBracket) {
            continue;
        } else if (t.m_source != CTuplet::kFromArc && t.m_source != CTuplet::kFromBeam) {
            continue;
        }
        if (o.GetStave() != t.GetStave() || o.GetDirection() != t.GetDirection())
            continue;
        const bool meet = t.m_numberRect.IsRectEmpty() || o.m_numberRect.IsRectEmpty() ? Intersect(t.GetTuplet(), o.GetTuplet())
                                                                         : Intersect(t.m_numberRect, o.m_numberRect);
        if (meet)
            return true;
    }
    return false;
}

bool CLocArches::IsTupletValid(int i) const
{
    if (i < 0 || i >= static_cast<int>(m_tuplets.size()) || m_tuplets[static_cast<size_t>(i)] == nullptr)
        return false;
    const CTuplet& t = *m_tuplets[static_cast<size_t>(i)];
    if (!t.IsComplete() || t.m_source == CTuplet::kUnset)
        return false;
    if (m_pLocPage != nullptr && t.m_number == 8 && m_pLocPage->IsAll8(t.m_numberRect))
        return false;
    if (IsTupletDuplicate(static_cast<unsigned>(i)))
        return false;
    return m_pLocPage == nullptr || !m_pLocPage->IsLongPedal(t.m_numberRect);
}

const CTuplet* CLocArches::GetTuplet(const CRect& r) const
{
    for (size_t i = 0; i < m_tuplets.size(); ++i)
        if (IsTupletValid(static_cast<int>(i)) && m_tuplets[i]->IsTupletNumber(r))
            return m_tuplets[i].get();
    return nullptr;
}

void CLocArches::RemoveBeamTuplet(const CRect& r)
{
    for (size_t i = 0; i < m_tuplets.size(); ++i) {
        if (m_tuplets[i]->m_source == CTuplet::kFromBeam && IsTupletValid(static_cast<int>(i)) &&
            m_tuplets[i]->IsTupletNumber(r)) {
            m_tuplets.erase(m_tuplets.begin() + static_cast<long>(i));
            return;
        }
    }
}

void CLocArches::RemoveArcsOnTuplets()
{
    const CRect page(0, 0, PageWidth(), PageHeight());
    auto clip = [&](CRect r) {
        r.left = std::max(r.left, page.left);
        r.top = std::max(r.top, page.top);
        r.right = std::min(r.right, page.right);
        r.bottom = std::min(r.bottom, page.bottom);
        return r;
    };
    for (const auto& t : m_tuplets) {
        if (!t->IsComplete() || t->m_source != CTuplet::kFromBracket)
            continue;
        const CRect halves[] = {clip(t->GetLeftRect()), clip(t->GetRightRect())};
        m_arcs.erase(std::remove_if(m_arcs.begin(), m_arcs.end(),
                                    [&](const std::unique_ptr<CArcheInfo>& arc) {
                                        const CRect r = clip(arc->m_rect);
                                        if (r.IsRectEmpty())
                                            return false;
                                        const long long area = static_cast<long long>(r.right - r.left) *
                                                               (r.bottom - r.top);
                                        for (const CRect& half : halves)
                                            if (SharedArea(r, half) * 1000 / area >= 500)
                                                return true;
                                        return false;
                                    }),
                     m_arcs.end());
    }
}

// ------------------------------------------------------------------ beam tuplets

namespace {

// The y of the band's upper edge at x.
int EdgeAt(const vireo::Line& line, int x)
{
    if (line.p2.x == line.p1.x)
        return line.p1.y;
    return static_cast<int>(std::lround(line.p1.y + double(line.p2.y - line.p1.y) * (x - line.p1.x) /
                                                         double(line.p2.x - line.p1.x)));
}

} // namespace

void CLocArches::MakeBeamNumberRectSkipNotes(CRect& rect, int group) const
{
    const CLocBeamPage& g = m_pLocPage->m_mgrBeam.GetGroup(group);
    const int count = std::min<int>(g.m_nNumStems, CLocBeamPage::kMaxStems);
    int stave = 0;
    CLocStem::TVertDirection dir = CLocStem::UPPER;
    g.GetBeamInfo(stave, dir);
    const CLocStave* holder = m_pLocPage->FindLocStave(stave);
    const int s = holder != nullptr && holder->GetParams().m_pStaveDescr != nullptr
                      ? holder->GetParams().m_pStaveDescr->lineSpacing
                      : S();
    auto extremes = [&](bool overlappingOnly, int& top, int& bottom) {
        bool any = false;
        for (int i = 0; i < count; ++i) {
            const CRect& r = g.GetLocStem(i).m_rcVertStick;
            if (overlappingOnly && (r.right <= rect.left || r.left >= rect.right))
                continue;
            top = any ? std::min(top, r.top) : r.top;
            bottom = any ? std::max(bottom, r.bottom) : r.bottom;
            any = true;
        }
        return any;
    };
    int top = 0, bottom = 0;
    if (!extremes(true, top, bottom) && !extremes(false, top, bottom))
        return;
    if (dir == CLocStem::UPPER) {
        rect.top = top - 2 * s;
        rect.bottom = top;
    } else {
        rect.top = bottom;
        rect.bottom = bottom + 2 * s;
    }
}

bool CLocArches::RecognizeBeamTuplet(const vireo::HorParlgrm& band, int group, CTuplet* tuplet)
{
    if (tuplet == nullptr || band.top.p2.x < band.top.p1.x || band.height < 0)
        return false;
    const CLocBeamPage& g = m_pLocPage->m_mgrBeam.GetGroup(group);
    const int count = std::min<int>(g.m_nNumStems, CLocBeamPage::kMaxStems);
    int stave = 0;
    CLocStem::TVertDirection dir = CLocStem::UPPER;
    g.GetBeamInfo(stave, dir);
    CLocStave* holder = m_pLocPage->FindLocStave(stave);
    if (holder == nullptr || holder->GetParams().m_pStaveDescr == nullptr)
        return false;
    CLocStaveParams& params = holder->GetParams();
    const StaveDescr& descr = *params.m_pStaveDescr;
    const int s = descr.lineSpacing;
    const int lines = descr.cuts[0].lineCount;
    const int lineThickness = lines > 0 ? descr.lineThickness / lines : 0;
    const int left = band.top.p1.x;
    const int right = band.top.p2.x;
    const int bandTop = band.top.topY();
    const int bandBottom = band.top.bottomY() + band.height;

    // Stems under the band.
    int widthSum = 0;
    for (int i = 0; i < count; ++i)
        widthSum += g.GetLocStem(i).m_rcVertStick.Width();
    const int c = count > 0 ? widthSum / count : 0;
    int under = 0;
    for (int i = 0; i < count; ++i) {
        const CRect& r = g.GetLocStem(i).m_rcVertStick;
        if (r.top <= bandBottom && r.bottom >= bandTop && r.right >= left - c && r.left <= right + c)
            ++under;
    }
    if (under <= 1)
        return false;

    const int bw = right - left;
    const int middleY = (band.top.p1.y + band.top.p2.y) / 2 + band.height / 2;
    CRect area(left + bw / 4, 0, left + bw / 4 + bw / 2, 0);
    area.top = dir == CLocStem::LOWER ? middleY + lineThickness + band.height : middleY - 2 * s - lineThickness;
    area.bottom = area.top + 2 * s;
    const CRect page(0, 0, PageWidth(), PageHeight());
    auto inside = [&](const CRect& r) {
        return r.left >= page.left && r.top >= page.top && r.right <= page.right && r.bottom <= page.bottom;
    };
    if (!inside(area))
        return false;
    auto read = [&](CRect& where) {
        CRect found = where;
        const int n = RecognizeTupletNumber(found, where, &params);
        if (n >= 2 && n <= 10)
            where = found;
        return n >= 2 && n <= 10 ? n : -1;
    };
    CRect numberArea = area;
    int number = read(numberArea);
    if (number < 0) {
        const int cx = (left + right) / 2;
        CRect retry = area;
        bool tried = false;
        if (dir == CLocStem::LOWER && area.top < BottomLineAt(stave, cx)) {
            retry.top = BottomLineAt(stave, cx) + s / 2;
            tried = true;
        } else if (dir != CLocStem::LOWER && area.bottom > TopLineAt(stave, cx)) {
            retry.top = TopLineAt(stave, cx) - s / 2 - 2 * s;
            tried = true;
        }
        retry.bottom = retry.top + 2 * s;
        if (tried && inside(retry)) {
            numberArea = retry;
            number = read(numberArea);
        }
    }
    if (number < 0) {
        const int narrow = static_cast<int>(1.25 * params.m_nQuarterNoteWidth);
        CRect skip(left + narrow, area.top, right - narrow, area.bottom);
        if (skip.right - skip.left < static_cast<int>(1.5 * s)) {
            const int cx = (left + right) / 2;
            skip.left = cx - static_cast<int>(0.75 * s);
            skip.right = skip.left + static_cast<int>(1.5 * s);
        }
        MakeBeamNumberRectSkipNotes(skip, group);
        if (inside(skip)) {
            numberArea = skip;
            number = read(numberArea);
        }
    }
    if (number < 0) {
        int stemTop = 0, stemBottom = 0;
        for (int i = 0; i < count; ++i) {
            const CRect& r = g.GetLocStem(i).m_rcVertStick;
            stemTop = i == 0 ? r.top : std::min(stemTop, r.top);
            stemBottom = i == 0 ? r.bottom : std::max(stemBottom, r.bottom);
        }
        CRect digits(left, 0, right, 0);
        if (dir == CLocStem::UPPER) {
            digits.left -= s / 3;
            digits.top = middleY;
            digits.bottom = stemBottom + 2 * s;
        } else {
            digits.right += s / 3;
            digits.top = stemTop - 2 * s;
            digits.bottom = middleY;
        }
        if (!inside(digits))
            return false;
        number = CTuplet::FindNumberInSingleDigits(m_pLocPage->m_singleDigits, digits);
        if (number < 0)
            return false;
        numberArea = digits;
    }
    CRect leftBracket(left, numberArea.top, numberArea.left, numberArea.top + 2 * s);
    CRect rightBracket(numberArea.right, numberArea.top, right, numberArea.top + 2 * s);
    if (dir == CLocStem::UPPER)
        leftBracket.left -= W() / 2;
    else
        rightBracket.right += W() / 2;
    tuplet->SetLocArches(this);
    tuplet->SetLeftRect(leftBracket);
    tuplet->SetRightRect(rightBracket);
    tuplet->SetDirection((numberArea.top + numberArea.bottom) / 2 > middleY ? +1 : -1);
    tuplet->SetStave(stave);
    tuplet->m_number = number < 2 ? 3 : number;
    tuplet->m_numberRect = numberArea;
    tuplet->m_source = CTuplet::kFromBeam;
    return true;
}

void CLocArches::RecognizeBeamTuplet()
{
    if (m_pLocPage == nullptr)
        return;
    // Each group's number is read from the page alone: the groups are
    // searched side by side (with networks of each helper's own), and what
    // was found joins the tuplets in the groups' order.
    const int groups = std::max(m_pLocPage->m_mgrBeam.GetSize(), 0);
    std::vector<std::unique_ptr<CTuplet>> found(static_cast<size_t>(groups));
    const CLocPage::HeldSlotNetworks networks(*m_pLocPage);
    SpreadItemsInOrder(
        groups, [&](int n, int) { found[static_cast<size_t>(n)] = FindBeamTuplet(n); },
        [&](int n) {
            std::unique_ptr<CTuplet>& tuplet = found[static_cast<size_t>(n)];
            if (tuplet == nullptr)
                return true;
            const bool covered = std::any_of(m_tuplets.begin(), m_tuplets.end(), [&](const auto& t) {
                return t->IsComplete() && t->IsPartOfTuplet(tuplet->m_numberRect);
            });
            if (!covered)
                m_tuplets.push_back(std::move(tuplet));
            return true;
        });
}

std::unique_ptr<CTuplet> CLocArches::FindBeamTuplet(int n)
{
    const CLocBeamPage& g = m_pLocPage->m_mgrBeam.GetGroup(n);
    if (g.m_nNumStems < 2)
        return nullptr;
    auto tuplet = std::make_unique<CTuplet>(m_pRLE, m_pLocPage);
    const vireo::HorParlgrm main = *g.Begin(0);
    auto tryLevel = [&](int level, bool stopAtFirst) {
        bool any = false;
        CLocBeamIterator it = g.Begin(level);
        const CLocBeamIterator end = g.End(it);
        for (; it != end; ++it) {
            vireo::HorParlgrm band = *it;
            if (band.height > 0) {
                band.top.p1.y = EdgeAt(main.top, band.top.p1.x);
                band.top.p2.y = EdgeAt(main.top, band.top.p2.x);
            }
            if (RecognizeBeamTuplet(band, n, tuplet.get())) {
                any = true;
                if (stopAtFirst)
                    break;
            }
        }
        return any;
    };
    bool any = false;
    for (int level = 5; level >= 1 && !any; --level)
        any = tryLevel(level, true);
    if (!any)
        for (int level = -5; level <= -1; ++level)
            any = tryLevel(level, false) || any;
    if (!any)
        RecognizeBeamTuplet(main, n, tuplet.get());
    if (!tuplet->IsComplete())
        return nullptr;
    return tuplet;
}

} // namespace qn
