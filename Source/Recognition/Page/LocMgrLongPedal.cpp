#include "Recognition/Page/LocMgrLongPedal.h"

#include "Recognition/Builder/LocScoreCreator.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace qn {

void CLocMgrLongPedal::Add(int stave, const CRect& r, const std::list<int>& marks)
{
    Append(std::make_unique<TLocMgrLongPedalData>(stave, r, marks));
}

void CLocMgrLongPedal::Merge(int stave, const CRect& r, const std::list<int>& marks)
{
    CRect found = r;
    std::list<int> all = marks;
    for (int i = 0; i < GetSymbolCount(); ++i) {
        const CRect held = GetSymbol(i)->rect;
        if (held.left <= found.right && found.left <= held.right && held.top <= found.bottom &&
            found.top <= held.bottom) {
            found = CRect(std::min(held.left, found.left), std::min(held.top, found.top),
                          std::max(held.right, found.right), std::max(held.bottom, found.bottom));
            for (const int m : GetMarks(i))
                if (std::find(all.begin(), all.end(), m) == all.end())
                    all.push_back(m);
            RemoveSymbol(i);
            break;
        }
    }
    Add(stave, found, all);
}

std::list<int> CLocMgrLongPedal::GetMarks(int i) const
{
    const auto* line = dynamic_cast<const TLocMgrLongPedalData*>(GetSymbol(i));
    return line != nullptr ? line->marks : std::list<int>{};
}

void CLocMgrLongPedal::InsertSymbolToEMF(int i, CLocScoreCreator& creator, int slot)
{
    const std::list<int> marks = GetMarks(i);
    creator.InsertLongPedalToCurrentStaff(slot, GetSymbol(i)->rect, std::vector<int>(marks.begin(), marks.end()));
}

} // namespace qn
