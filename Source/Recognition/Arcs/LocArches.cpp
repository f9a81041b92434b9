#include "Recognition/Arcs/LocArches.h"

#include "Mac/MacMFC/Properties/GProperties.h"
#include "Recognition/Builder/LocScoreCreator.h"
#include "Recognition/Page/LocPage.h"
#include "Recognition/Page/LocSingleDigits.h"
#include "Recognition/Run/RecognizedPageInfo.h"
#include "Recognition/Page/LocStave.h"
#include "Recognition/Raster/PageDescr.h"
#include "Recognition/Raster/RLE.h"
#include "Recognition/Symbols/RunProbe.h"
#include "Score/Editor/EMFPalettes.h"

#include <algorithm>
#include <cmath>

namespace qn {

CLocArches::CLocArches(CRLE* rle, CLocPage* page) : m_pRLE(rle), m_pLocPage(page) {}

CLocArches::~CLocArches()
{
    Clear();
}

void CLocArches::Clear()
{
    m_arcs.clear();
    m_tuplets.clear();
    m_endings.clear();
}

int CLocArches::S() const
{
    return m_pStaveDescr != nullptr ? m_pStaveDescr->lineSpacing : 0;
}

int CLocArches::L() const
{
    return m_pStaveDescr != nullptr ? m_pStaveDescr->lineThickness : 0;
}

int CLocArches::PageWidth() const
{
    return m_pRLE != nullptr ? m_pRLE->PageWidth() : 0;
}

int CLocArches::PageHeight() const
{
    return m_pRLE != nullptr ? m_pRLE->PageHeight() : 0;
}

CLocArches::StaveGeometry CLocArches::Geometry(int stave) const
{
    StaveGeometry g;
    if (m_pPageDescr == nullptr || stave < 0 || stave >= std::min<int>(m_pPageDescr->staveCount, kMaxStaves))
        return g;
    const StaveDescr& d = m_pPageDescr->staves[stave];
    g.left = d.startX;
    g.top = d.cuts[0].lineY[0];
    g.spacing = d.lineSpacing;
    const CLocStaveParams* params = nullptr;
    if (stave == m_nCurStave && m_params.m_pStaveDescr != nullptr)
        params = &m_params;
    else if (m_pLocPage != nullptr) {
        const CLocStave* loc = m_pLocPage->FindLocStave(stave);
        if (loc != nullptr && loc->GetParams().m_pStaveDescr != nullptr)
            params = &loc->GetParams();
    }
    if (params != nullptr) {
        g.slope = params->m_dSlope;
        g.height = params->m_nStaveHeight;
    } else {
        const int cuts = std::clamp<int>(d.cutCount, 1, kMaxCuts);
        const StaveVCut& last = d.cuts[cuts - 1];
        if (d.endX > d.startX)
            g.slope = double(last.lineY[0] - g.top) / double(d.endX - d.startX);
        const int n = std::clamp<int>(d.cuts[0].lineCount, 1, kMaxCutLines);
        g.height = d.cuts[0].lineY[n - 1] - g.top;
    }
    return g;
}

int CLocArches::TopLineAt(int stave, int x) const
{
    return Geometry(stave).TopAt(x);
}

int CLocArches::BottomLineAt(int stave, int x) const
{
    const StaveGeometry g = Geometry(stave);
    return g.TopAt(x) + g.height;
}

void CLocArches::SetCurrentStave(int n, PageDescr* pageDescr)
{
    m_pPageDescr = pageDescr;
    m_nStaveCount = pageDescr != nullptr ? std::clamp<int>(pageDescr->staveCount, 0, kMaxStaves) : 0;
    m_params = m_pLocPage->GetLocStave(n)->GetParams();
    m_pStaveDescr = m_params.m_pStaveDescr != nullptr ? m_params.m_pStaveDescr : &pageDescr->staves[n];
    m_nCurStave = n;
    m_nMinLegGain = W() / 2;
}

CRect CLocArches::StaveBand(int n) const
{
    const StaveDescr& d = m_pPageDescr->staves[n];
    const StaveGeometry g = Geometry(n);
    const int x = d.startX;
    const int top = g.TopAt(x);
    CRect band(d.startX, 0, d.endX, 0);
    if (n == 0 || d.brokenFlags != 0) {
        band.top = top < 2 * g.height ? 0 : top - 2 * g.height;
    } else {
        const StaveGeometry p = Geometry(n - 1);
        band.top = (p.TopAt(x) + p.height + top) / 2;
    }
    if (n == m_nStaveCount - 1 || m_pPageDescr->staves[n + 1].brokenFlags != 0) {
        band.bottom = std::min(PageHeight(), top + 3 * g.height);
    } else {
        band.bottom = (top + g.height + Geometry(n + 1).TopAt(x)) / 2;
    }
    return band;
}

void CLocArches::GetStaveEdges(CPoint p, int& upper, int& lower) const
{
    const int m = static_cast<int>(0.1 * S());
    const int bottom = BottomLineAt(m_nCurStave, p.x);
    if (p.y > bottom) {
        upper = bottom + m;
        lower = m_nCurStave + 1 < m_nStaveCount ? TopLineAt(m_nCurStave + 1, p.x) - m : PageHeight();
    } else {
        lower = TopLineAt(m_nCurStave, p.x) - m;
        upper = m_nCurStave > 0 ? BottomLineAt(m_nCurStave - 1, p.x) + m : 0;
    }
}

int CLocArches::CorrectStaffNum(int stave, int dir, int x, int y) const
{
    int result = stave;
    if (dir >= 1 && stave >= 1) {
        const int d = TopLineAt(stave, x) - y;
        if (d > 0 && (y - BottomLineAt(stave - 1, x)) / 4 < d)
            result = stave - 1;
    } else if (dir < 0 && stave < m_nStaveCount - 1) {
        const int g = y - BottomLineAt(stave, x);
        if (g > 0 && (TopLineAt(stave + 1, x) - y) / 4 < g)
            result = stave + 1;
    }
    return std::clamp(result, 0, std::max(m_nStaveCount - 1, 0));
}

bool CLocArches::RowOnStave(int row, int x) const
{
    return row >= TopLineAt(m_nCurStave, x) && row <= BottomLineAt(m_nCurStave, x);
}

// ------------------------------------------------------------------ the search

void CLocArches::Localize(RECOGNIZED_PAGE_INFO* info, PageDescr* pageDescr, short** traces)
{
    if (pageDescr == nullptr || m_pRLE == nullptr || m_pLocPage == nullptr)
        return;
    // The run read the setting once for all its pages; without a run the
    // setting itself decides.
    m_bTuplets = info != nullptr ? info->tuplets != 0 : CGProperties::GetHiddenBool(kSettingTuplets, true);
    m_ppTraces = traces;
    m_pPageDescr = pageDescr;
    m_nStaveCount = std::clamp<int>(pageDescr->staveCount, 0, kMaxStaves);
    if (m_bTuplets)
        RecognizeBeamTuplet();
    for (int n = 0; n < m_nStaveCount; ++n) {
        SetCurrentStave(n, pageDescr);
        LocalizeInRect(StaveBand(n));
        LocalizeShortTies();
    }
    if (m_bTuplets) {
        const std::vector<CLocSingleDigits::Digit> digits = m_pLocPage->m_singleDigits.GetDigits();
        for (const CLocSingleDigits::Digit& d : digits) {
            RecognizeTupletNextToNumber(d.rect, d.digit, true);
            RecognizeTupletNextToNumber(d.rect, d.digit, false);
        }
    }
    RemoveCircles();
    if (m_bTuplets) {
        for (size_t i = 0; i < m_tuplets.size(); ++i) {
            CTuplet& t = *m_tuplets[i];
            if (t.IsComplete())
                continue;
            CLocStave* stave = m_pLocPage->FindLocStave(t.GetStave());
            if (stave != nullptr)
                t.RecognizeHalfHorizontalTuplet(this, &stave->GetParams());
        }
    }
    RemoveArcsOnTuplets();
}

void CLocArches::LocalizeInRect(const CRect& band)
{
    const int top = std::max(band.top, 0);
    const int bottom = std::min(band.bottom, PageHeight());
    const int left = std::max(band.left, 0);
    const int right = std::min(band.right, PageWidth());
    if (bottom <= top || right <= left)
        return;
    const int rows = bottom - top;
    short* projection = m_params.GetTrBuf(5, rows);
    std::fill(projection, projection + rows, short(0));
    for (int y = top; y < bottom; ++y)
        projection[y - top] = static_cast<short>(std::min(RowBlackCount(*m_pRLE, y, left, right), 32767));
    auto scanRow = [&](int y, bool topDown) {
        if (projection[y - top] <= W())
            return;
        for (int x = left; x < right;) {
            const PixelRun run = RowRunAt(*m_pRLE, x, y);
            const int s = std::max(run.start, left);
            const int e = std::min(run.end, right);
            if (run.black && e - s > W()) {
                m_nMinLegGain = W() / 2;
                RecognizeArc(CRect(s, y, e, y), topDown);
            }
            x = std::max(run.end, x + 1);
        }
    };
    for (int y = top; y < bottom; ++y)
        scanRow(y, true);
    for (int y = bottom - 1; y > top; --y)
        scanRow(y, false);
}

bool CLocArches::RecognizeArc(const CRect& run, bool topDown)
{
    const int row = run.top;
    const int cx = (run.left + run.right) / 2;
    StaveVCut cut{};
    cut.x = cx;
    CStaffCuts::GetStaveCutForDescr(&cut, m_pStaveDescr);
    const int T = (L() / 5 + 2) / 2;
    const int lines = std::clamp<int>(cut.lineCount, 0, kMaxCutLines);
    for (int i = 0; i < std::min(lines, 5); ++i)
        if (std::abs(row - cut.lineY[i]) <= T)
            return false;
    for (const auto& arc : m_arcs)
        if (row >= arc->m_rect.top && row <= arc->m_rect.bottom && run.left <= arc->m_rect.right &&
            run.right - 1 >= arc->m_rect.left)
            return false;
    if (topDown) {
        RecognizeEndings(run);
        if (m_bTuplets && !RowOnStave(row, cx))
            RecognizeHorizontalTuplet(run);
    }
    CRect copy = run;
    if (!RecognizeCrescendo(copy)) {
        copy = run;
        if (!RecognizeDecrescendo(copy))
            RecognizeTiesAndSlurs(run, topDown);
    }
    return true;
}

bool CLocArches::RemoveCircles()
{
    bool removed = false;
    std::vector<bool> gone(m_arcs.size(), false);
    for (size_t a = 0; a < m_arcs.size(); ++a) {
        if (gone[a] || m_arcs[a]->IsHairpin())
            continue;
        const CArcheInfo& A = *m_arcs[a];
        const bool aboveFirst = A.m_nStave == 0 && A.m_nTurned == 1 && A.m_rect.bottom < TopLineAt(0, A.m_rect.left);
        for (size_t b = a + 1; b < m_arcs.size(); ++b) {
            if (gone[b] || m_arcs[b]->IsHairpin() || m_arcs[b]->m_nTurned == A.m_nTurned)
                continue;
            const CArcheInfo& Bc = *m_arcs[b];
            if (aboveFirst) {
                if (Bc.m_rect.bottom < A.m_rect.bottom && Bc.m_rect.left > A.m_leftEnd.x &&
                    Bc.m_rect.right < A.m_rightEnd.x)
                    gone[b] = true;
                continue;
            }
            auto near = [](const CPoint& p, const CPoint& q) {
                return std::hypot(double(p.x - q.x), double(p.y - q.y)) < 10.0;
            };
            if (near(Bc.m_leftEnd, A.m_leftEnd) || near(Bc.m_rightEnd, A.m_rightEnd)) {
                gone[a] = gone[b] = true;
                break;
            }
        }
        if (aboveFirst)
            gone[a] = true;
    }
    size_t kept = 0;
    for (size_t i = 0; i < m_arcs.size(); ++i) {
        if (gone[i]) {
            removed = true;
            continue;
        }
        m_arcs[kept++] = std::move(m_arcs[i]);
    }
    m_arcs.resize(kept);
    return removed;
}

// ------------------------------------------------------------------ insertion

namespace {

long long Area(const CRect& r)
{
    return static_cast<long long>(std::max(r.right - r.left, 0)) * std::max(r.bottom - r.top, 0);
}

CRect Intersection(const CRect& a, const CRect& b)
{
    return CRect(std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
                 std::min(a.bottom, b.bottom));
}

} // namespace

bool CLocArches::IsDuplicateArche(int n) const
{
    const CArcheInfo& arc = *m_arcs[static_cast<size_t>(n)];
    if (!arc.IsHairpin())
        return false;
    const long long area = Area(arc.m_rect);
    for (size_t j = 0; j < m_arcs.size(); ++j) {
        if (static_cast<int>(j) == n || m_arcs[j]->m_nKind != arc.m_nKind)
            continue;
        const CRect& other = m_arcs[j]->m_rect;
        const CRect meet = Intersection(arc.m_rect, other);
        if (meet.right <= meet.left || meet.bottom <= meet.top)
            continue;
        const long long otherArea = Area(other);
        const long long shared = Area(meet);
        if (otherArea >= area && 2 * shared >= area && 2 * shared >= otherArea)
            return true;
    }
    return false;
}

void CLocArches::FindAdjacentArches(const CArcheInfo& arc, std::vector<CArcheInfo*>& list) const
{
    const int width = arc.m_bigRect.right - arc.m_bigRect.left;
    if (width <= 0)
        return;
    for (const auto& other : m_arcs) {
        if (other.get() == &arc || other->m_nStave != arc.m_nStave)
            continue;
        const int overlap = std::min(arc.m_bigRect.right, other->m_bigRect.right) -
                            std::max(arc.m_bigRect.left, other->m_bigRect.left);
        if (overlap > 0 && static_cast<long long>(overlap) * 1000 / width >= 500)
            list.push_back(other.get());
    }
}

void CLocArches::InsertToEMF(CLocScoreCreator& creator, int slot, CLocPage* page)
{
    CLocPage* claims = page != nullptr ? page : m_pLocPage;
    {
        // Arcs are written as the editor's insert mode writes them; only
        // this thread sees the mode while it lasts.
        CEMFPalettes::ScopedThreadModeFlags insertMode(CEMFPalettes::kEditModeMask, CEMFPalettes::kModeInsert);
        auto skipped = [&](int i) {
            CRect big = m_arcs[static_cast<size_t>(i)]->m_bigRect;
            return IsTuplet(big) || (claims != nullptr && claims->IsFermata(big)) || IsDuplicateArche(i);
        };
        const int count = static_cast<int>(m_arcs.size());
        for (int i = 0; i < count; ++i) {
            if (skipped(i))
                continue;
            std::vector<CArcheInfo*> adjacent;
            FindAdjacentArches(*m_arcs[static_cast<size_t>(i)], adjacent);
            m_arcs[static_cast<size_t>(i)]->InsertToEMF(creator, slot, 0, adjacent);
        }
        for (int i = 0; i < count; ++i) {
            CArcheInfo& arc = *m_arcs[static_cast<size_t>(i)];
            if (arc.m_nInserted != 0 || arc.m_nTieOnly != 0 || (claims != nullptr && claims->IsLongPedal(arc.m_bigRect)))
                continue;
            bool above = false, below = false;
            for (const auto& tie : m_arcs) {
                if (tie.get() == &arc || tie->m_nKind != CArcheInfo::kKindTie || tie->m_nStave != arc.m_nStave)
                    continue;
                if (tie->m_bigRect.left > arc.m_bigRect.right || tie->m_bigRect.right < arc.m_bigRect.left)
                    continue;
                above = above || tie->m_rect.top < arc.m_rect.top;
                below = below || tie->m_rect.bottom > arc.m_rect.bottom;
                if (above && below)
                    break;
            }
            if (skipped(i))
                continue;
            std::vector<CArcheInfo*> adjacent;
            FindAdjacentArches(arc, adjacent);
            arc.InsertToEMF(creator, slot, above && below ? 0 : 1, adjacent);
        }
        for (CTuplet::RecognitionSource source : {CTuplet::kFromBracket, CTuplet::kFromBeam, CTuplet::kFromArc})
            for (size_t i = 0; i < m_tuplets.size(); ++i)
                if (m_tuplets[i]->m_source == source && IsTupletValid(static_cast<int>(i)))
                    m_tuplets[i]->InsertToEMF(creator, slot);
    }
    for (const auto& ending : m_endings)
        ending->InsertToEMF(creator, slot, claims);
}

} // namespace qn
