// The score's pools of layout entries for its laid-out staves.
#include "Score/Structure/Score.h"

#include "Score/Pagging/ControllerRect.h"
#include "Score/Pagging/ENFPage.h"
#include "Score/Pagging/RectManager.h"
#include "Score/Pagging/StaffRect.h"

namespace qn {

namespace {

template <typename T>
CRectManager<T>* MadePool(std::unique_ptr<CRectManager<T>>& pool)
{
    if (!pool) {
        pool = std::make_unique<CRectManager<T>>();
        pool->Reserve(CRectManager<T>::kGrowth);
    }
    return pool.get();
}

} // namespace

CRectManager<CStaffRect>* CScore::GetStaffRectPool()
{
    return MadePool(m_pStaffRects);
}

CRectManager<CEditShapePoint>* CScore::GetEditShapePointPool()
{
    return MadePool(m_pEditShapePoints);
}

CRectManager<CVelocityControllerRect>* CScore::GetVelocityRectPool()
{
    return MadePool(m_pVelocityRects);
}

CRectManager<CTempoControllerRect>* CScore::GetTempoRectPool()
{
    return MadePool(m_pTempoRects);
}

void CScore::LeaveAllChunkRectanglesToFirstUse()
{
    for (CENFPage* page : m_pages)
        page->LeaveRectanglesToFirstUse();
    // The pools' entries, now all free, go too.
    if (m_pStaffRects)
        m_pStaffRects->ReleaseStorageIfUnused();
    if (m_pEditShapePoints)
        m_pEditShapePoints->ReleaseStorageIfUnused();
    if (m_pVelocityRects)
        m_pVelocityRects->ReleaseStorageIfUnused();
    if (m_pTempoRects)
        m_pTempoRects->ReleaseStorageIfUnused();
}

} // namespace qn
