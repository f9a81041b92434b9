#include "Recognition/Page/LocMgr.h"

#include "Mac/MacMFC/Core/VireoUtil.h"
#include "Recognition/Builder/LocScoreCreator.h"
#include "Recognition/Page/LocExc.h"
#include "Recognition/Page/LocRemover.h"

#include <algorithm>

namespace qn {

CLocMgr::CLocMgr(CLocPage* page) : m_pLocPage(page)
{
}

int CLocMgr::SortCompareSymbols(int a, int b)
{
    const TLocMgrData& A = *m_symbols[static_cast<std::size_t>(a)];
    const TLocMgrData& B = *m_symbols[static_cast<std::size_t>(b)];
    if (A.stave < B.stave)
        return -1;
    if (A.stave == B.stave)
        return A.rect.left > B.rect.left ? -1 : 0;
    return A.rect.left != B.rect.left ? 1 : 0;
}

void CLocMgr::SortSwapSymbols(int a, int b)
{
    std::swap(m_symbols[static_cast<std::size_t>(a)], m_symbols[static_cast<std::size_t>(b)]);
}

int CLocMgr::GetSymbolCount() const
{
    return static_cast<int>(m_symbols.size());
}

void CLocMgr::InsertSymbolToEMF(int, CLocScoreCreator&, int)
{
}

void CLocMgr::Clear()
{
    m_symbols.clear();
    m_symbols.shrink_to_fit();
}

void CLocMgr::Manage()
{
    Sort();
}

void CLocMgr::Sort()
{
    const int n = GetSymbolCount();
    for (int i = 0; i < n - 1; ++i) {
        int best = i;
        for (int j = i + 1; j < n; ++j)
            if (SortCompareSymbols(j, best) < 0)
                best = j;
        if (best != i)
            SortSwapSymbols(best, i);
    }
}

void CLocMgr::InsertToEMF(CLocScoreCreator& creator, int slot)
{
    Sort();
    const int n = GetSymbolCount();
    for (int i = 0; i < n; ++i) {
        const int stave = GetSymbol(i)->stave;
        if (i == 0 || stave != GetSymbol(i - 1)->stave)
            creator.SetStaveWithNumber(slot, stave);
        InsertSymbolToEMF(i, creator, slot);
    }
}

void CLocMgr::RemoveFromImage(CLocRemover& remover)
{
    for (const auto& s : m_symbols)
        remover.RemoveRect(s->rect);
}

int CLocMgr::MaxIntersectionArea(const vireo::Rect& r) const
{
    int best = 0;
    for (const auto& s : m_symbols)
        best = std::max(best, VireoUtil::toVireoRect(s->rect).intersectionArea(r));
    return best;
}

CLocMgr::TLocMgrData* CLocMgr::GetSymbol(int i)
{
    if (i < 0 || i >= static_cast<int>(m_symbols.size()))
        throw CLocExc_BadNum(i);
    return m_symbols[static_cast<std::size_t>(i)].get();
}

const CLocMgr::TLocMgrData* CLocMgr::GetSymbol(int i) const
{
    if (i < 0 || i >= static_cast<int>(m_symbols.size()))
        throw CLocExc_BadNum(i);
    return m_symbols[static_cast<std::size_t>(i)].get();
}

int CLocMgr::RemoveSymbol(int i)
{
    if (i < 0 || i >= static_cast<int>(m_symbols.size()))
        throw CLocExc_BadNum(i);
    m_symbols.erase(m_symbols.begin() + i);
    return static_cast<int>(m_symbols.size());
}

bool CLocMgr::IsSymbol(const vireo::Rect& r, int threshold) const
{
    if (r.width == 0 || r.height == 0)
        return false;
    const long long a = MaxIntersectionArea(r);
    return a * 1000 / (static_cast<long long>(r.width) * r.height) >= threshold;
}

int CLocMgr::AddSymbol(int stave, const CRect& r)
{
    return Append(std::make_unique<TLocMgrData>(stave, r));
}

int CLocMgr::Append(std::unique_ptr<TLocMgrData> record)
{
    m_symbols.push_back(std::move(record));
    return static_cast<int>(m_symbols.size()) - 1;
}

} // namespace qn
