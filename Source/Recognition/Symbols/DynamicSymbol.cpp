#include "Recognition/Symbols/DynamicSymbol.h"

#include "Mac/MacMFC/Core/VireoUtil.h"
#include "Recognition/Builder/LocScoreCreator.h"
#include "Recognition/Page/LocPage.h"
#include "Recognition/Raster/PageDescr.h"
#include "Recognition/Symbols/LocDynamic.h"
#include "Recognition/Symbols/RunProbe.h"

#include <algorithm>
#include <cmath>

namespace qn {

// --- CSymbol ------------------------------------------------------------------

CSymbol::CSymbol(CLocPage* page, int id, std::initializer_list<int> reference, int limit) : CLocMgr(page)
{
    m_id = id;
    m_limit = limit;
    int i = 0;
    for (int r : reference)
        if (i < 6)
            m_reference[i++] = r;
}

void CSymbol::WriteEach(CLocScoreCreator& creator, int slot, const std::function<void(const CRect&)>& write)
{
    Sort();
    for (int i = 0; i < GetSymbolCount(); ++i) {
        const TLocMgrData* s = GetSymbol(i);
        if (i == 0 || s->stave != GetSymbol(i - 1)->stave)
            creator.SetStaveWithNumber(slot, s->stave);
        write(s->rect);
    }
}

bool CSymbol::Add(int stave, const CRect& rect)
{
    if (CLocMgr::IsSymbol(VireoUtil::toVireoRect(rect), 700))
        return false;
    AddSymbol(stave, rect);
    return true;
}

bool CSymbol::IsSymbol(const CRect& rect, int stave) const
{
    for (const auto& s : m_symbols)
        if (s->stave == stave && s->rect.left <= rect.left && s->rect.top <= rect.top && s->rect.right >= rect.right &&
            s->rect.bottom >= rect.bottom)
            return true;
    return false;
}

double CSymbol::Distance(const int invariants[6]) const
{
    double sum = 0.0;
    for (int i = 0; i < 6; ++i) {
        const double d = static_cast<double>(invariants[i]) - m_reference[i];
        sum += d * d;
    }
    return std::sqrt(sum);
}

// --- CDynamicSymbol -----------------------------------------------------------

int CDynamicSymbol::DynaTypeOf(int id)
{
    switch (id) {
    case 16508: return 3;
    case 16509: return 4;
    case 16510: return 5;
    case 16511: return 6;
    case 16512: return 7;
    case 16513: return 8;
    case 16514: return 9;
    case 16515: return 10;
    case 16516: return 11;
    case 16517: return 12;
    case 16554: return 13;
    case 16555: return 14;
    case 16558: return 15;
    default: return 5;
    }
}

CDynamicSymbol::CDynamicSymbol(CLocPage* page, int id, std::initializer_list<int> reference, int limit)
    : CSymbol(page, id, reference, limit)
{
}

int CDynamicSymbol::FindDynamicSymbol(CRect& rect) const
{
    return FindMeeting(rect);
}

int CSymbol::FindMeeting(CRect& rect) const
{
    for (size_t i = 0; i < m_symbols.size(); ++i) {
        const CRect& s = m_symbols[i]->rect;
        if (s.left <= rect.right && rect.left <= s.right && s.top <= rect.bottom && rect.top <= s.bottom) {
            rect = s;
            return static_cast<int>(i);
        }
    }
    return -1;
}

bool CDynamicSymbol::IsDynamicSymbol(CRect& rect) const
{
    return FindDynamicSymbol(rect) >= 0;
}

void CDynamicSymbol::InsertToEMF(CLocScoreCreator& creator, int slot)
{
    const int kind = DynaTypeOf(m_id);
    WriteEach(creator, slot, [&](const CRect& r) { creator.InsertDynaSymbolCurrentStaff(slot, r, kind); });
}

int CDynamicSymbol::Recognize(CRect&, int, CLocDynamic*)
{
    return -1;
}

int CSymbol::LineDistance(int stave) const
{
    if (m_pageDescr == nullptr || stave < 0 || stave >= std::min(m_pageDescr->staveCount, kMaxStaves))
        return 0;
    return m_pageDescr->staves[stave].lineSpacing;
}

const CRLE* CSymbol::Rle() const
{
    return m_pLocPage != nullptr ? m_pLocPage->GetRLE() : nullptr;
}

int CSymbol::Accept(double distance) const
{
    return distance <= m_limit ? static_cast<int>(distance) : -1;
}

// --- The marks ------------------------------------------------------------------

namespace {

CRect FromCentre(const CRect& r)
{
    CRect c = r;
    c.left = (r.left + r.right) / 2;
    return c;
}

} // namespace

CDynamicPP::CDynamicPP(CLocPage* page) : CDynamicSymbol(page, 16509, {290, 163, 21, 8, 0, 1}, 60) {}
CDynamicP::CDynamicP(CLocPage* page) : CDynamicSymbol(page, 16510, {265, 136, 66, 21, 0, 7}, 60) {}
CDynamicMP::CDynamicMP(CLocPage* page) : CDynamicSymbol(page, 16511, {287, 178, 59, 12, 0, 1}, 50) {}
CDynamicFP::CDynamicFP(CLocPage* page) : CDynamicSymbol(page, 16558, {257, 85, 64, 27, 1, 7}, 55) {}
CDynamicMF::CDynamicMF(CLocPage* page) : CDynamicSymbol(page, 16512, {253, 137, 88, 28, 1, 6}, 62) {}
CDynamicF::CDynamicF(CLocPage* page) : CDynamicSymbol(page, 16513, {297, 259, 23, 24, 0, 12}, 50) {}
CDynamicFF::CDynamicFF(CLocPage* page) : CDynamicSymbol(page, 16514, {265, 156, 11, 12, 0, 4}, 25) {}
CDynamicSF::CDynamicSF(CLocPage* page) : CDynamicSymbol(page, 16516, {262, 170, 59, 17, 0, 6}, 60) {}
CDynamicSFZ::CDynamicSFZ(CLocPage* page) : CDynamicSymbol(page, 16517, {285, 158, 34, 11, 0, 2}, 20) {}

int CDynamicPP::Recognize(CRect& rect, int stave, CLocDynamic* c)
{
    const double D = LineDistance(stave);
    if (c == nullptr || D <= 0 || rect.Width() < 2.4 * D || rect.Height() < 1.4 * D)
        return -1;
    const int d = Accept(Distance(c->Invariants()));
    CRect second = FromCentre(rect);
    if (d < 0 || !P(second, stave) || !FirstP(rect, stave))
        return -1;
    return d;
}

int CDynamicP::Recognize(CRect& rect, int stave, CLocDynamic* c)
{
    const double D = LineDistance(stave);
    const int W = rect.Width(), H = rect.Height();
    if (c == nullptr || D <= 0 || W < D || H < 1.4 * D || W >= 2.8 * D || c->Invariants()[5] == 0)
        return -1;
    const int d = Accept(Distance(c->Invariants()));
    CRect r = rect;
    return d >= 0 && P(r, stave) ? d : -1;
}

int CDynamicMP::Recognize(CRect& rect, int stave, CLocDynamic* c)
{
    const double D = LineDistance(stave);
    const int W = rect.Width(), H = rect.Height();
    if (c == nullptr || D <= 0 || W < 2.6 * D || H < 1.5 * D || W > 3.8 * D)
        return -1;
    const int d = Accept(Distance(c->Invariants()));
    CRect second = FromCentre(rect);
    return d >= 0 && FirstM(rect, stave) && P(second, stave) ? d : -1;
}

int CDynamicMF::Recognize(CRect& rect, int stave, CLocDynamic* c)
{
    const double D = LineDistance(stave);
    if (c == nullptr || D <= 0 || rect.Width() < 2 * D || rect.Height() < 2 * D)
        return -1;
    const int d = Accept(Distance(c->Invariants()));
    return d >= 0 && FirstM(rect, stave) && SecondF(rect, stave) ? d : -1;
}

int CDynamicSFZ::Recognize(CRect& rect, int stave, CLocDynamic* c)
{
    const double D = LineDistance(stave);
    if (c == nullptr || D <= 0 || rect.Width() < 2.8 * D || rect.Height() < 2.8 * D)
        return -1;
    return Accept(Distance(c->Invariants()));
}

int CDynamicF::Recognize(CRect& R, int stave, CLocDynamic* c)
{
    const double D = LineDistance(stave);
    const int W = R.Width(), H = R.Height();
    const CRLE* rle = Rle();
    if (c == nullptr || rle == nullptr || D <= 0 || W < D || H < 2 * D || H > 4 * D || W >= 1.5 * H)
        return -1;
    const int d = Accept(Distance(c->Invariants()));
    if (d < 0)
        return -1;
    for (int v : ColumnProjection(*rle, R))
        if (v == H)
            return -1;
    const std::vector<int> rows = RowProjection(*rle, R);
    if (rows.empty() || *std::min_element(rows.begin(), rows.end()) == 0 ||
        *std::max_element(rows.begin(), rows.end()) < 0.5 * D)
        return -1;
    int thin = 0;
    for (int v : rows)
        if (v < 0.2 * D) {
            if (thin >= D)
                return -1;
            ++thin;
        }
    return d;
}

int CDynamicFF::Recognize(CRect& R, int stave, CLocDynamic* c)
{
    const double D = LineDistance(stave);
    const int W = R.Width(), H = R.Height();
    const CRLE* rle = Rle();
    if (c == nullptr || rle == nullptr || D <= 0 || W < 2 * D || H < 2.1 * D || W > 1.5 * H)
        return -1;
    const std::vector<int> rows = RowProjection(*rle, R);
    const std::vector<int> cols = ColumnProjection(*rle, R);
    if (rows.empty() || cols.empty() || *std::min_element(rows.begin(), rows.end()) == 0 ||
        *std::min_element(cols.begin(), cols.end()) == 0 || *std::max_element(cols.begin(), cols.end()) >= H - 2)
        return -1;
    if (static_cast<double>(c->BlackCount()) / (static_cast<double>(W) * H) < 0.2)
        return -1;
    static const int kSecond[6] = {250, 164, 11, 10, 0, 0};
    double second = 0.0;
    for (int i = 0; i < 6; ++i) {
        const double e = static_cast<double>(c->Invariants()[i]) - kSecond[i];
        second += e * e;
    }
    return Accept(std::min(Distance(c->Invariants()), std::sqrt(second)));
}

int CDynamicFP::Recognize(CRect& R, int stave, CLocDynamic* c)
{
    const double D = LineDistance(stave);
    const CRLE* rle = Rle();
    if (c == nullptr || rle == nullptr || D <= 0 || R.Width() < 2 * D || R.Height() < 2 * D)
        return -1;
    const int d = Accept(Distance(c->Invariants()));
    if (d < 0)
        return -1;
    const int cx = (R.left + R.right) / 2;
    const PixelRun split = RowRunAt(*rle, cx, R.bottom - 1);
    const int left = !split.black && split.end < R.right ? split.end : cx;
    int top = R.top;
    for (int y = R.top; y < R.bottom; ++y) {
        const PixelRun run = RowRunAt(*rle, R.right - 1, y);
        if (run.black || run.start >= R.right - 1 - 0.1 * D) {
            top = y;
            break;
        }
    }
    int bottom = R.bottom;
    while (bottom - 1 > top) {
        const PixelRun run = RowRunAt(*rle, left, bottom - 1);
        if (run.black || run.start > left || run.end < R.right)
            break;
        --bottom;
    }
    CRect p(left, top, R.right, bottom);
    if (!P(p, stave))
        return -1;
    const std::vector<int> f = ColumnProjection(*rle, CRect(R.left, R.top, left, R.bottom));
    for (size_t i = 1; i < f.size(); ++i)
        if (f[i] - f[i - 1] > D)
            return -1;
    return d;
}

} // namespace qn
