#include "Recognition/Page/LocSingleDigits.h"

#include "Recognition/Page/LocPage.h"
#include "Recognition/Page/LocStaveParams.h"

#include <algorithm>

namespace qn {

bool CLocSingleDigits::Recognize(const vireo::Rect&, int, CLocStaveParams&)
{
    return false;
}

bool CLocSingleDigits::TestDimensions(const vireo::Rect& rect, const CLocStaveParams& params) const
{
    const int d = params.GetLineSpacing();
    const bool width = rect.width >= (d + 2) / 4 && rect.width <= (13 * d + 5) / 10;
    const bool height = rect.height >= (3 * d + 2) / 4 && rect.height <= (16 * d + 1) / 10;
    return width && height && rect.height >= rect.width;
}

vireo::Rect CLocSingleDigits::PrepareNetRect(const vireo::Rect& rect) const
{
    const int side = std::max(rect.width, rect.height);
    const int cx = (2 * rect.x + rect.width - 1) / 2;
    const int cy = (2 * rect.y + rect.height - 1) / 2;
    const int half = (6 * side + 2) / 8;
    const vireo::Rect square{cx - half, cy - half, (6 * side + 2) / 4, (6 * side + 2) / 4};
    if (m_pLocPage == nullptr || !m_pLocPage->IsWithinPageBoundaries(square))
        return vireo::Rect{};
    return square;
}

} // namespace qn
