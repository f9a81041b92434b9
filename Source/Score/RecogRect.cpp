#include "Score/RecogRect.h"

#include "IO/ENFLoader.h"
#include "IO/ENFSaver.h"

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
    int16_t page = static_cast<int16_t>(m_nPage);
    saver.AddNumber(reinterpret_cast<char*>(&page), 2);
    if (m_nPage == -1)
        return;
    for (int value : {m_rect.left, m_rect.right, m_rect.top, m_rect.bottom}) {
        int32_t stored = value;
        saver.AddNumber(reinterpret_cast<char*>(&stored), 4);
    }
}

void CRecogRect::Load(CENFLoader& loader)
{
    int16_t page = 0;
    loader.GetNumber(reinterpret_cast<char*>(&page), 2);
    if (page == -1) {
        *this = CRecogRect();
        return;
    }
    int32_t left = 0, right = 0, top = 0, bottom = 0;
    loader.GetNumber(reinterpret_cast<char*>(&left), 4);
    loader.GetNumber(reinterpret_cast<char*>(&right), 4);
    loader.GetNumber(reinterpret_cast<char*>(&top), 4);
    loader.GetNumber(reinterpret_cast<char*>(&bottom), 4);
    m_rect = CRect(left, top, right, bottom);
    m_nPage = page;
}

} // namespace qn
