#include "Recognition/Page/LocMgrTrill.h"

#include "Recognition/Builder/LocScoreCreator.h"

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

void CLocMgrTrill::InsertSymbolToEMF(int i, CLocScoreCreator& creator, int slot)
{
    creator.InsertTrillToCurrentStaff(slot, GetSymbol(i)->rect);
}

} // namespace qn
