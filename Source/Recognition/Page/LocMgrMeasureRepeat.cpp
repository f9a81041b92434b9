#include "Recognition/Page/LocMgrMeasureRepeat.h"

#include "Recognition/Builder/LocScoreCreator.h"

#include <memory>

namespace qn {

void CLocMgrMeasureRepeat::Add(int stave, const CRect& r, bool checkEmpty)
{
    Append(std::make_unique<TLocMgrMeasureRepeatData>(stave, r, checkEmpty));
}

void CLocMgrMeasureRepeat::InsertSymbolToEMF(int i, CLocScoreCreator& creator, int slot)
{
    const auto* sign = dynamic_cast<const TLocMgrMeasureRepeatData*>(GetSymbol(i));
    CRect rect = GetSymbol(i)->rect;
    creator.InsertMeasureRepeat(slot, rect, sign != nullptr && sign->checkEmpty);
}

} // namespace qn
