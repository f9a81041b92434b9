#include "Recognition/Symbols/LocDynamic.h"
#include "Recognition/Run/RecognitionSettings.h"

#include "Mac/MacMFC/Core/VireoUtil.h"
#include "Mac/MacMFC/Properties/GProperties.h"
#include "Recognition/Page/LocPage.h"
#include "Recognition/Raster/PageDescr.h"
#include "Recognition/Raster/RLE.h"
#include "Recognition/Symbols/Moment.h"
#include "Recognition/Symbols/RunProbe.h"
#include "Recognition/Symbols/StaveLines.h"
#include "vireo/Vireo.h"

#include <algorithm>

namespace qn {

namespace {


// Adds r to the list unless the list covers 700 per mille of it.
void Keep(CSymbol& list, int stave, const CRect& r)
{
    list.Add(stave, r);
}

} // namespace

CLocDynamic::CLocDynamic(const CRLE& rle, CStaffCuts* cuts, const PageDescr* descr, CLocPage* page)
    : m_rle(rle), m_cuts(cuts), m_descr(descr), m_page(page), m_seen(page),
      m_marks{&page->m_dynPPPP, &page->m_dynPPP, &page->m_dynPP,  &page->m_dynP,  &page->m_dynMP,
              &page->m_dynFP,   &page->m_dynMF,  &page->m_dynF,   &page->m_dynFF, &page->m_dynFFF,
              &page->m_dynFFFF, &page->m_dynSF,  &page->m_dynSFZ},
      m_pedals{&page->m_pedalPed, &page->m_pedalStar}
{
    for (CDynamicSymbol* m : m_marks)
        m->Init(descr);
    for (CPedalSymbol* m : m_pedals)
        m->Init(descr);
}

CLocDynamic::~CLocDynamic()
{
    m_seen.Clear();
}

bool CLocDynamic::IsDynamicSymbol(CRect& rect) const
{
    for (const CDynamicSymbol* m : m_marks)
        if (m->IsDynamicSymbol(rect))
            return true;
    return m_pedals[1]->IsPedalSymbol(rect) || m_pedals[0]->IsPedalSymbol(rect);
}

bool CLocDynamic::Recognize(CRect& rect, int stave)
{
    ++m_calls;
    if (m_descr == nullptr || stave < 0 || stave >= std::min(m_descr->staveCount, kMaxStaves))
        return false;
    if (m_seen.IsSymbol(rect, stave)) {
        ++m_insideSeen;
        return false;
    }
    CRect probe = rect;
    if (IsDynamicSymbol(probe))
        return false;
    CRect R = rect;
    if (!ImproveRect(R, stave)) {
        Keep(m_seen, stave, R);
        return false;
    }
    probe = R;
    if (IsDynamicSymbol(probe))
        return false;
    Keep(m_seen, stave, R);
    CalculateMoments(R);

    int best = m_limit;
    int winner = -1;
    const auto ask = [&](int i) {
        const int d = Mark(i)->Recognize(R, stave, this);
        if (d >= 0 && d < best) {
            best = d;
            winner = i;
        }
    };
    for (int i = 0; i <= 3; ++i) {
        ask(i);
        if (i == 3 && winner == 3) {
            // A p right after a letter of its size: the pair as pp, mp or fp.
            CRect R2 = R;
            R2.left -= R.Width();
            ImproveRect(R2, stave);
            CLocDynamic pair(m_rle, m_cuts, m_descr, m_page);
            pair.CalculateMoments(R2);
            int best2 = m_limit;
            int winner2 = -1;
            for (int j : {2, 4, 5}) {
                const int d = Mark(j)->Recognize(R2, stave, &pair);
                if (d >= 0 && d < best2) {
                    best2 = d;
                    winner2 = j;
                }
            }
            if (winner2 >= 0 && best2 < m_limit) {
                Mark(winner2)->Add(stave, R2);
                return true;
            }
        }
    }
    for (int i = 4; i < 13; ++i)
        ask(i);
    int pedal = -1;
    for (int i = 0; i < 2; ++i) {
        if (!CGProperties::GetHiddenBool(kSettingPedals, false))
            continue;
        const int d = m_pedals[i]->Recognize(R, stave, this);
        if (d >= 0 && d < best) {
            best = d;
            pedal = i;
        }
    }
    if (pedal >= 0) {
        if (best >= m_limit || !ConfirmPedal(R, pedal == 0))
            return false;
        m_pedals[pedal]->Add(stave, R);
        return true;
    }
    if (winner < 0 || best >= m_limit)
        return false;
    Mark(winner)->Add(stave, R);
    return true;
}

bool CLocDynamic::ImproveRect(CRect& R, int stave) const
{
    if (m_descr == nullptr || stave < 0 || stave >= std::min(m_descr->staveCount, kMaxStaves))
        return false;
    const int D = m_descr->staves[stave].lineSpacing;
    if (D <= 0 || R.right <= R.left || R.bottom <= R.top)
        return false;
    const int M = 4 * D;
    const int W = m_rle.PageWidth(), H = m_rle.PageHeight();
    const auto colBlank = [&](int x) {
        if (x < 0 || x >= W)
            return true;
        const PixelRun run = ColRunAt(m_rle, x, R.top);
        return !run.black && run.start <= R.top && run.end >= R.bottom;
    };
    const auto rowBlank = [&](int y) {
        if (y < 0 || y >= H)
            return true;
        const PixelRun run = RowRunAt(m_rle, R.left, y);
        return !run.black && run.start <= R.left && run.end >= R.right;
    };
    const int cx = (R.left + R.right) / 2;
    const int n = std::min(m_descr->staveCount, kMaxStaves);
    const StaveDescr& first = m_descr->staves[0];
    const StaveDescr& last = m_descr->staves[n - 1];
    if (R.bottom - 1 < StaveLineAt(first, cx, false) - 4 * first.lineSpacing ||
        R.top > StaveLineAt(last, cx, true) + 4 * last.lineSpacing)
        return false;
    while (colBlank(R.left)) {
        if (++R.left >= R.right)
            return false;
    }
    const auto growRight = [&] {
        while (R.right < W && !colBlank(R.right)) {
            if (++R.right - R.left > M)
                return false;
        }
        return true;
    };
    if (!growRight())
        return false;
    while (R.left > 0 && !colBlank(R.left - 1)) {
        if (R.right - --R.left > M)
            return false;
    }
    while (R.bottom < H && !rowBlank(R.bottom)) {
        if (++R.bottom - R.top > M)
            return false;
    }
    const auto growTop = [&] {
        while (R.top > 0 && !rowBlank(R.top - 1)) {
            const int y = R.top - 1;
            PixelRun run = RowRunAt(m_rle, R.left, y);
            if (!run.black && run.end < R.right)
                run = RowRunAt(m_rle, run.end, y);
            if (run.black && run.Length() < 0.2 * D && RowRunAt(m_rle, run.end, y).end >= R.right)
                break;   // a thin stroke only, such as a staff line's end
            if (R.bottom - --R.top > M)
                return false;
        }
        return true;
    };
    if (!growTop())
        return false;
    const int bottomLine = StaveLineAt(m_descr->staves[stave], (R.left + R.right) / 2, true);
    if (R.top < bottomLine && R.bottom - 1 > bottomLine)
        return false;
    const std::vector<int> rows = RowProjection(m_rle, R);
    int emptyInUpperHalf = -1;
    for (size_t i = 0; i < rows.size() / 2; ++i)
        if (rows[i] == 0)
            emptyInUpperHalf = static_cast<int>(i);
    if (emptyInUpperHalf >= 0)
        R.top += emptyInUpperHalf;
    while (R.top < R.bottom - 1 && rowBlank(R.top))
        ++R.top;
    while (R.bottom - 1 > R.top && rowBlank(R.bottom - 1))
        --R.bottom;
    if (!growRight())
        return false;
    while (colBlank(R.right - 1)) {
        if (--R.right <= R.left)
            return false;
    }
    if (!growTop())
        return false;
    return R.Height() >= D;
}

bool CLocDynamic::ConfirmPedal(const CRect& R, bool down) const
{
    const vireo::Vireo* net = m_page != nullptr ? m_page->m_pVireo : nullptr;
    if (net == nullptr && (m_page == nullptr || !m_page->m_pedalNet))
        return false;
    const int W = R.Width(), H = R.Height();
    const int s = std::max(W, H);
    const int m = s / 8;
    const vireo::Rect square{R.left - (s - W) / 2 - m, R.top - (s - H) / 2 - m, s + 2 * m, s + 2 * m};
    if (square.x < 0 || square.y < 0 || square.x + square.width > m_rle.PageWidth() ||
        square.y + square.height > m_rle.PageHeight())
        return false;
    const vireo::SymbolType want = down ? vireo::PedalDown : vireo::PedalUp;
    return (m_page->m_pedalNet ? m_page->m_pedalNet(square) : net->recognizePedal(square)).type == want;
}

void CLocDynamic::SetMoments(const int invariants[6], int black)
{
    std::copy(invariants, invariants + 6, m_invariants);
    m_black = black;
}

void CLocDynamic::CalculateMoments(const CRect& rect)
{
    CMoment moment(&m_rle);
    moment.ImportPicture(rect);
    const double values[6] = {moment.AMI1(), moment.AMI2(), moment.AMI3(),
                              moment.AMI4(), moment.AMI5(), moment.AMI6()};
    for (int i = 0; i < 6; ++i)
        m_invariants[i] = static_cast<int>(values[i] * 1000);
    m_black = moment.BlackCount();
}

} // namespace qn
