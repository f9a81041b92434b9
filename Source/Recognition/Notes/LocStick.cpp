#include "Recognition/Notes/LocStick.h"

#include "Recognition/Notes/NoteImage.h"
#include "Recognition/Page/LocMgr.h"
#include "Recognition/Page/LocPage.h"
#include "Recognition/Page/LocStaveParams.h"
#include "Recognition/Raster/PageDescr.h"
#include "Recognition/Raster/RLE.h"

#include <algorithm>
#include <cstdlib>

namespace qn {

namespace {

bool Within(int v, int a, int b)
{
    return a <= v && v <= b;
}

} // namespace

CLocStick::CLocStick(CRLE* rle, CStaffCuts* cuts, CLocPage* page, int extraWidth)
    : m_pRLE(rle), m_pStaffCuts(cuts), m_pPage(page), m_nExtraWidth(extraWidth)
{
}

void CLocStick::Clear()
{
    m_nNumSticks = 0;
    m_pProjection = m_pWidthProjection = nullptr;
    m_nBufferLength = 0;
    m_pPrevStave = m_pStave = m_pNextStave = nullptr;
    m_aprcSearch[0] = m_aprcSearch[1] = m_aprcSearch[2] = nullptr;
}

void CLocStick::SetNewStave(int16_t stave)
{
    if (stave == m_nStave)
        return;
    Clear();
    m_nStave = stave;
}

int CLocStick::DefaultMaxWidth(int thickness)
{
    // 1.3 times a line's thickness and two pixels, the thickness of one
    // line taken to its fraction: a blur widens lines and stems alike, and
    // a line of 3.8 pixels rounded down to 3 left its stems, a pixel
    // wider than the lines, no room.
    const int c = (thickness + 10) * 13 / 50;
    return c > 5 ? c : 6;
}

void CLocStick::Setup(int maxWidth)
{
    const int s = m_pStave != nullptr ? m_pStave->lineSpacing : 0;
    m_nProbeColumns = 4;
    m_nMaxGap = static_cast<int16_t>(0.3 * s);
    m_nMinProjection = static_cast<int16_t>(0.4 * s);
    const int thickness = m_pStave != nullptr ? m_pStave->lineThickness : 0;
    m_nMaxWidth = static_cast<int16_t>(maxWidth == -1 ? DefaultMaxWidth(thickness) : maxWidth);
}

bool CLocStick::FindSticks(const StaveDescr* const triple[3], short** traceBuffers, QNRECT* rects, int maxWidth)
{
    if (traceBuffers == nullptr || rects == nullptr || m_pRLE == nullptr)
        return false;
    m_pPrevStave = triple != nullptr ? triple[0] : nullptr;
    m_pStave = triple != nullptr ? triple[1] : nullptr;
    m_pNextStave = triple != nullptr ? triple[2] : nullptr;
    m_pProjection = traceBuffers[4];
    m_pWidthProjection = traceBuffers[5];
    m_nBufferLength = m_pRLE->PageWidth();
    for (int i = 0; i < 3; ++i)
        m_aprcSearch[i] = &rects[i + 1];
    Setup(maxWidth);
    for (int i = 0; i < 3; ++i)
        FindSticksInRect(m_aprcSearch[i]);
    return true;
}

bool CLocStick::FindSticks(const CRect& rect, CLocStaveParams& params, int maxWidth)
{
    if (m_pRLE == nullptr)
        return false;
    m_pPrevStave = m_pNextStave = nullptr;
    m_pStave = params.m_pStaveDescr;
    m_nBufferLength = m_pRLE->PageWidth();
    m_pProjection = params.GetTrBuf(5, m_nBufferLength);
    m_pWidthProjection = params.GetTrBuf(4, m_nBufferLength);
    CRect r = rect;
    m_pRLE->VerifyRectOnPage(r);
    const QNRECT q = VireoUtil::toQNRECT(r);
    m_aprcSearch[0] = m_aprcSearch[1] = m_aprcSearch[2] = &q;
    Setup(maxWidth);
    FindSticksInRect(&q);
    m_aprcSearch[0] = m_aprcSearch[1] = m_aprcSearch[2] = nullptr;
    return true;
}

bool CLocStick::IsGrowing(int16_t x, int16_t width) const
{
    const int T = m_nMinProjection;
    const int next = x + 1 < width ? m_pProjection[x + 1] : 0;
    if (next - T > m_pProjection[x])
        return true;
    return (x == 0 || x == 1) && m_pProjection[x] > T;
}

bool CLocStick::FindSticksInRect(const QNRECT* rect)
{
    if (rect == nullptr || m_pRLE == nullptr || m_pProjection == nullptr)
        return false;
    const int left = std::max<int>(rect->left, 0);
    const int right = std::min<int>(rect->right, m_pRLE->PageWidth());
    const int top = std::max<int>(rect->top, 0);
    const int bottom = std::min<int>(rect->bottom, m_pRLE->PageHeight());
    const int W = std::min(right - left, m_nBufferLength);
    if (W <= 0 || bottom <= top)
        return false;
    int max = 0;
    for (int i = 0; i < W; ++i) {
        m_pProjection[i] = static_cast<short>(noteimage::ColumnBlack(*m_pRLE, left + i, top, bottom));
        max = std::max<int>(max, m_pProjection[i]);
    }
    if (max < m_nMinProjection)
        return false;
    for (int x = W - 1; x >= 0; --x) {
        if (!IsGrowing(static_cast<int16_t>(x), static_cast<int16_t>(W)))
            continue;
        const int x0 = left + x + 1;
        for (int y = top; y < bottom;) {
            int16_t a = static_cast<int16_t>(y), b = 0;
            const int gap = FindBlackVerticalLine(static_cast<int16_t>(x0), a, b);
            if (a == b)
                ++b;
            if (gap) {
                y = std::max<int>(b, y + 1);
                continue;
            }
            QNRECT stick{static_cast<int16_t>(x0), a, static_cast<int16_t>(x0), b};
            const QNRECT first = stick;
            if (FindStickHeight(stick)) {
                if (FindStickWidth(stick)) {
                    if (IsStickFromThisStave(stick)) {
                        const QNRECT kept = stick;
                        if (RemoveGuitar(stick) && RemoveClef(stick))
                            InsertStick(stick);
                        stick = kept;
                    }
                } else {
                    // A stroke too wide: once more without bridging gaps.
                    const int16_t gapBefore = m_nMaxGap;
                    m_nMaxGap = 0;
                    QNRECT retry = first;
                    if (FindStickHeight(retry) && FindStickWidth(retry) && IsStickFromThisStave(retry) &&
                        RemoveGuitar(retry) && RemoveClef(retry))
                        InsertStick(retry);
                    m_nMaxGap = gapBefore;
                }
            }
            y = std::max<int>(stick.bottom + 2, y + 1);
        }
    }
    return true;
}

int CLocStick::FindBlackVerticalLine(int16_t x, int16_t& top, int16_t& bottom) const
{
    const int G = m_nMaxGap;
    const int Hp = m_pRLE->PageHeight();
    int a, b;
    const bool white = noteimage::VSection(*m_pRLE, x, top, a, b);
    if (white && b - a > G) {
        top = static_cast<int16_t>(a);
        bottom = static_cast<int16_t>(b);
        return 1;
    }
    // Upwards run by run to a white run longer than the gap.
    int start = 2;
    for (int runTop = a;;) {
        if (runTop <= 0) {
            start = 2;
            break;
        }
        int ra, rb;
        const bool w = noteimage::VSection(*m_pRLE, x, runTop - 1, ra, rb);
        if (w && rb - ra > G) {
            start = rb;
            break;
        }
        if (ra >= runTop)
            break;
        runTop = ra;
    }
    int end = Hp - 2;
    for (int y = start; y < Hp;) {
        int ra, rb;
        const bool w = noteimage::VSection(*m_pRLE, x, y, ra, rb);
        if (w && rb - ra > G) {
            end = ra;
            break;
        }
        if (rb >= Hp || rb <= y) {
            end = Hp - 2;
            break;
        }
        y = rb;
    }
    top = static_cast<int16_t>(start);
    bottom = static_cast<int16_t>(std::max(end, start));
    return 0;
}

bool CLocStick::FindStickHeight(QNRECT& stick) const
{
    int16_t a = stick.top, b = 0;
    FindBlackVerticalLine(stick.left, a, b);
    for (int col = stick.left; col <= stick.left + m_nProbeColumns; ++col) {
        int16_t t = static_cast<int16_t>((a + b) / 2), e = 0;
        if (FindBlackVerticalLine(static_cast<int16_t>(col), t, e) == 0) {
            a = std::min(a, t);
            b = std::max(b, e);
        }
    }
    stick.top = a;
    stick.bottom = b;
    const int s = m_pStave != nullptr ? m_pStave->lineSpacing : 0;
    return b - a > s;
}

bool CLocStick::FindStickWidth(QNRECT& stick) const
{
    const int T = m_nMinProjection;
    const QNRECT* band = m_aprcSearch[1] != nullptr ? m_aprcSearch[1] : m_aprcSearch[0];
    if (band == nullptr)
        return false;
    stick.right = std::min<int16_t>(band->right, static_cast<int16_t>(m_pRLE->PageWidth()));
    const int width = std::min(stick.right - stick.left, m_nBufferLength);
    for (int i = 0; i < width; ++i)
        m_pWidthProjection[i] =
            static_cast<short>(noteimage::ColumnBlack(*m_pRLE, stick.left + i, stick.top, stick.bottom));
    if (width > 1)
        for (int i = 0; i + 1 < width; ++i)
            if (m_pWidthProjection[i + 1] + T <= m_pWidthProjection[i]) {
                stick.right = static_cast<int16_t>(stick.left + i + 1);
                break;
            }
    while (stick.left > 0) {
        int a, b;
        if (noteimage::VSection(*m_pRLE, stick.left - 1, stick.top, a, b) || a > stick.top || b < stick.bottom)
            break;
        --stick.left;
    }
    const int w = stick.right - stick.left;
    return w > 0 && w < m_nMaxWidth;
}

bool CLocStick::LinesAt(const StaveDescr* s, int x, int& first, int& last)
{
    if (s == nullptr)
        return false;
    const int n = std::clamp<int>(s->cutCount, 0, kMaxCuts);
    if (n < 1)
        return false;
    auto lines = [](const StaveVCut& c, int& f, int& l) {
        const int k = std::clamp<int>(c.lineCount, 1, kMaxCutLines);
        f = c.lineY[0];
        l = c.lineY[k - 1];
    };
    int i = 0;
    while (i + 1 < n && s->cuts[i + 1].x <= x)
        ++i;
    int f0, l0;
    lines(s->cuts[i], f0, l0);
    if (i + 1 >= n || x <= s->cuts[i].x) {
        first = f0;
        last = l0;
        return true;
    }
    int f1, l1;
    lines(s->cuts[i + 1], f1, l1);
    const long long dx = s->cuts[i + 1].x - s->cuts[i].x;
    const long long at = x - s->cuts[i].x;
    first = dx > 0 ? static_cast<int>(f0 + (f1 - f0) * at / dx) : f0;
    last = dx > 0 ? static_cast<int>(l0 + (l1 - l0) * at / dx) : l0;
    return true;
}

bool CLocStick::IsStickFromThisStave(const QNRECT& stick) const
{
    const int mid = (stick.left + stick.right) / 2;
    int T0, B0;
    if (!LinesAt(m_pStave, mid, T0, B0))
        return false;
    const int t = stick.top, b = stick.bottom;
    if (t >= T0 && b <= B0)
        return true;
    int d;
    if (b <= B0)
        d = T0 - b;
    else if (t >= T0)
        d = t - B0;
    else
        d = std::min(b - B0, T0 - t);
    int prev = 1000, next = 1000, Tp, Bp, Tn, Bn;
    if (LinesAt(m_pPrevStave, mid, Tp, Bp))
        prev = t <= Tp ? Tp - t : t - Bp;
    if (LinesAt(m_pNextStave, mid, Tn, Bn))
        next = b >= Bn ? b - Bn : Tn - b;
    return d <= std::min(prev, next);
}

bool CLocStick::Cut(QNRECT& stick, const CLocMgr* manager) const
{
    const int count = manager != nullptr ? manager->GetSymbolCount() : 0;
    const int s = m_pStave != nullptr ? m_pStave->lineSpacing : 0;
    auto apply = [&](const CRect& S) -> int {   // 0 go on, 1 stop, -1 reject
        if (stick.left >= S.left && stick.right <= S.right && stick.top >= S.top && stick.bottom <= S.bottom)
            return -1;
        if (!(Within(stick.left, S.left, S.right) || Within(stick.right, S.left, S.right)))
            return 0;
        if (Within(stick.bottom, S.top, S.bottom)) {
            stick.bottom = static_cast<int16_t>(S.top);
            return 1;
        }
        if (Within(stick.top, S.top, S.bottom)) {
            stick.top = static_cast<int16_t>(S.bottom);
            return 1;
        }
        if (stick.top < S.top && stick.bottom > S.bottom) {
            if (S.top - stick.top <= stick.bottom - S.bottom)
                stick.top = static_cast<int16_t>(S.bottom);
            else
                stick.bottom = static_cast<int16_t>(S.top);
            return 1;
        }
        return 0;
    };
    bool stopped = false;
    for (int i = 0; i < count && !stopped; ++i) {
        const CLocMgr::TLocMgrData* d = manager->GetSymbol(i);
        if (d == nullptr)
            continue;
        const int r = apply(d->rect);
        if (r < 0)
            return false;
        stopped = r > 0;
    }
    if (!stopped && m_pPage != nullptr) {
        CRect mark;
        if (m_pPage->IsDynamic(VireoUtil::toCRect(stick), &mark) && apply(mark) < 0)
            return false;
    }
    return stick.bottom - stick.top > s;
}

bool CLocStick::RemoveGuitar(QNRECT& stick) const
{
    return Cut(stick, m_pMgrGuitar);
}

bool CLocStick::RemoveClef(QNRECT& stick) const
{
    return Cut(stick, m_pMgrClef);
}

bool CLocStick::IsRectInside(const QNRECT& a, const QNRECT& b)
{
    return a.left >= b.left && a.right <= b.right && a.top >= b.top && a.bottom <= b.bottom;
}

bool CLocStick::IsGuitar(const QNRECT& stick) const
{
    if (m_pMgrGuitar == nullptr)
        return false;
    for (int i = 0; i < m_pMgrGuitar->GetSymbolCount(); ++i)
        if (IsRectInside(stick, VireoUtil::toQNRECT(m_pMgrGuitar->GetSymbol(i)->rect)))
            return true;
    return false;
}

bool CLocStick::InsertStick(const QNRECT& stick)
{
    if (m_nNumSticks >= kMaxSticks)
        return false;
    if (m_nNumSticks == 0) {
        m_aSticks[0] = stick;
        m_nNumSticks = 1;
        return true;
    }
    auto before = [](const QNRECT& e, const QNRECT& n) {
        return e.left > n.left || (e.left == n.left && e.top > n.top);
    };
    for (int i = m_nNumSticks - 1; i >= 0; --i) {
        if (CompareRectangle(&m_aSticks[i], &stick, static_cast<int16_t>(i)))
            return true;
        if (before(m_aSticks[i], stick) || i == 0) {
            const int at = before(m_aSticks[i], stick) ? i + 1 : 0;
            for (int k = m_nNumSticks; k > at; --k)
                m_aSticks[k] = m_aSticks[k - 1];
            m_aSticks[at] = stick;
            ++m_nNumSticks;
            return true;
        }
    }
    return true;
}

bool CLocStick::CompareRectangle(QNRECT* E, const QNRECT* N, int16_t index)
{
    if (!(E->left <= N->right && N->left <= E->right && E->top <= N->bottom && N->top <= E->bottom))
        return false;
    const int m = std::max(E->bottom - E->top, N->bottom - N->top);
    if (m <= 0)
        return false;
    if (std::abs(E->bottom - N->bottom) / static_cast<double>(m) < 0.2 &&
        std::abs(E->top - N->top) / static_cast<double>(m) < 0.2) {
        const int16_t oldLeft = E->left;
        QNRECT u;
        u.left = std::min(E->left, N->left);
        u.top = std::min(E->top, N->top);
        u.right = std::max(E->right, N->right);
        u.bottom = std::max(E->bottom, N->bottom);
        *E = u;
        if (u.left != oldLeft && index >= 0 && index < m_nNumSticks) {
            // Back to its place in the order (left descending, then top).
            int i = index;
            while (i + 1 < m_nNumSticks && (m_aSticks[i + 1].left > u.left ||
                                           (m_aSticks[i + 1].left == u.left && m_aSticks[i + 1].top > u.top))) {
                m_aSticks[i] = m_aSticks[i + 1];
                ++i;
            }
            m_aSticks[i] = u;
        }
        return true;
    }
    if (std::abs(E->left - N->left) <= 1 && std::abs(E->right - N->right) <= 1) {
        E->top = std::min(E->top, N->top);
        E->bottom = std::max(E->bottom, N->bottom);
        return true;
    }
    return false;
}

bool CLocStick::JoinSticks()
{
    for (int k = 1; k < m_nNumSticks; ++k) {
        int remove = -1;
        if (IsRectInside(m_aSticks[k - 1], m_aSticks[k]))
            remove = k - 1;
        else if (IsRectInside(m_aSticks[k], m_aSticks[k - 1]))
            remove = k;
        if (remove < 0)
            continue;
        for (int i = remove; i + 1 < m_nNumSticks; ++i)
            m_aSticks[i] = m_aSticks[i + 1];
        --m_nNumSticks;
    }
    return true;
}

} // namespace qn
