#include "Recognition/Page/LocMgrTrill.h"

#include "Recognition/Builder/LocScoreCreator.h"

#include <algorithm>
#include <memory>

namespace qn {

void CLocMgrTrill::Add(int stave, const CRect& rect)
{
    Append(std::make_unique<TLocMgrData>(stave, rect));
}

bool CLocMgrTrill::IsCollision(const CRect& r) const
{
    for (int i = 0; i < GetSymbolCount(); ++i) {
        const CRect& t = GetSymbol(i)->rect;
        if (r.left < t.right && t.left < r.right && r.top < t.bottom && t.top < r.bottom)
            return true;
    }
    return false;
}

void CLocMgrTrill::InsertToEMF(CLocScoreCreator& creator, int slot)
{
    if (!m_heldBack)
        CLocMgr::InsertToEMF(creator, slot);
}

void CLocMgrTrill::InsertClearOf(const std::vector<CRect>& words, CLocScoreCreator& creator, int slot)
{
    for (int i = 0; i < GetSymbolCount();) {
        const CRect& t = GetSymbol(i)->rect;
        const bool onWord = std::any_of(words.begin(), words.end(), [&](const CRect& w) {
            return w.left < t.right && t.left < w.right && w.top < t.bottom && t.top < w.bottom;
        });
        if (onWord)
            RemoveSymbol(i);
        else
            ++i;
    }
    m_heldBack = false;
    CLocMgr::InsertToEMF(creator, slot);
}

void CLocMgrTrill::InsertSymbolToEMF(int i, CLocScoreCreator& creator, int slot)
{
    creator.InsertTrillToCurrentStaff(slot, GetSymbol(i)->rect);
}

} // namespace qn
