#include "Recognition/Page/LocMgrFingering.h"

#include "Mac/MacMFC/Core/VireoUtil.h"
#include "Recognition/Builder/LocScoreCreator.h"

#include <array>
#include <memory>
#include <string>

namespace qn {

void CLocMgrFingering::Add(int stave, const CRect& rect, int digit)
{
    Append(std::make_unique<TLocMgrFingeringData>(stave, rect, digit));
}

int CLocMgrFingering::GetDigit(int i) const
{
    const auto* data = dynamic_cast<const TLocMgrFingeringData*>(GetSymbol(i));
    return data != nullptr ? data->digit : -1;
}

void CLocMgrFingering::Manage()
{
    std::array<int, 10> counts{};
    for (int i = 0; i < GetSymbolCount(); ++i) {
        const int d = GetDigit(i);
        if (d >= 0 && d <= 9)
            ++counts[static_cast<size_t>(d)];
    }
    int frequent = 0;
    for (int d = 1; d <= 5; ++d)
        if (counts[static_cast<size_t>(d)] > 2)
            ++frequent;
    if (frequent < 3)
        Clear();
}

bool CLocMgrFingering::IsOverlapping(const CRect& r) const
{
    const vireo::Rect b = VireoUtil::toVireoRect(r);
    for (int i = 0; i < GetSymbolCount(); ++i) {
        const vireo::Rect a = VireoUtil::toVireoRect(GetSymbol(i)->rect);
        const long long area = static_cast<long long>(a.width) * a.height;
        if (a.width <= 0 || a.height <= 0)
            continue;
        if (static_cast<long long>(a.intersectionArea(b)) * 1000 / area >= 600)
            return true;
    }
    return false;
}

int CLocMgrFingering::ComputeAverageHeightForStave(int stave) const
{
    long long total = 0;
    int n = 0;
    for (int i = 0; i < GetSymbolCount(); ++i) {
        const TLocMgrData* s = GetSymbol(i);
        if (s->stave != stave)
            continue;
        total += s->rect.Height();
        ++n;
    }
    return n == 0 ? 0 : static_cast<int>(total / n);
}

void CLocMgrFingering::InsertSymbolToEMF(int i, CLocScoreCreator& creator, int slot)
{
    const TLocMgrData* s = GetSymbol(i);
    if (GetDigit(i) < 0)
        return;
    creator.InsertTextToCurrentStaff(slot, s->rect, std::to_string(GetDigit(i)),
                                     2 * ComputeAverageHeightForStave(s->stave), false);
}

} // namespace qn
