// The drawing context's part of the laid-out staff: hit-rectangle
// visibility and ossia zones (edit handles: ScoreDCHandles.cpp).
#include "Score/Drawing/ScoreDC.h"

#include "Score/Pagging/StaffRect.h"

#include <cstdlib>

namespace qn {

bool CScoreDC::CheckLeftRight(const CStaffRect* rect, const CRect* clip) const
{
    if (rect == nullptr || clip == nullptr)
        return true;
    const long long left = DeviceX(rect->m_nLeft);
    const long long right = DeviceX(rect->m_nRight);
    const long long width = std::llabs(right - left);
    if (clip->right < left - width)
        return false;
    return right + width >= clip->left;
}

void CScoreDC::SetOssiaDataForStaff(const std::vector<CENFOssiaEnds>& zones)
{
    if (m_nCurrentPage < 0 || static_cast<std::size_t>(m_nCurrentPage) >= m_pages.size())
        return;
    std::vector<CDCStaffInfo>& staves = m_pages[static_cast<std::size_t>(m_nCurrentPage)].m_staves;
    if (m_nCurrentStaffIndex < 0 || static_cast<std::size_t>(m_nCurrentStaffIndex) >= staves.size())
        return;
    staves[static_cast<std::size_t>(m_nCurrentStaffIndex)].m_ossiaZones = zones;
}

} // namespace qn
