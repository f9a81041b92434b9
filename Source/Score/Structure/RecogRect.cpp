#include "Score/Structure/RecogRect.h"

#include "Score/Records/ENFNumbers.h"

#include <algorithm>
#include <cstdint>

namespace qn {

void CRecogRect::Union(const CRecogRect& other)
{
    if (other.m_nPage == -1)
        return;
    if (m_nPage == -1) {
        *this = other;
        return;
    }
    m_rect.left = std::min(m_rect.left, other.m_rect.left);
    m_rect.top = std::min(m_rect.top, other.m_rect.top);
    m_rect.right = std::max(m_rect.right, other.m_rect.right);
    m_rect.bottom = std::max(m_rect.bottom, other.m_rect.bottom);
}

void CRecogRect::Save(CENFSaver& saver) const
{
    PutENFNumber<int16_t>(saver, static_cast<int16_t>(m_nPage));
    if (m_nPage == -1)
        return;
    for (int value : {m_rect.left, m_rect.right, m_rect.top, m_rect.bottom})
        PutENFNumber<int32_t>(saver, value);
}

void CRecogRect::Load(CENFLoader& loader)
{
    const int16_t page = GetENFNumber<int16_t>(loader);
    if (page == -1) {
        *this = CRecogRect();
        return;
    }
    const int32_t left = GetENFNumber<int32_t>(loader);
    const int32_t right = GetENFNumber<int32_t>(loader);
    const int32_t top = GetENFNumber<int32_t>(loader);
    const int32_t bottom = GetENFNumber<int32_t>(loader);
    m_rect = CRect(left, top, right, bottom);
    m_nPage = page;
}

} // namespace qn
