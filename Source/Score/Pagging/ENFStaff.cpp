#include "Score/Pagging/ENFStaff.h"

#include "Score/Pagging/LayoutLength.h"
#include "Score/Structure/Measure.h"

namespace qn {

bool CENFStaff::GetLocalPosInMeasure(const CMeasure* measure, int absoluteX, int* local) const
{
    if (measure == nullptr || local == nullptr)
        return false;
    *local = absoluteX - m_nOriginX - measure->GetXOffset();
    return true;
}

void CENFStaff::AddMesureRef(CMeasure* measure)
{
    if (measure == nullptr)
        return;
    if (m_measures.empty()) {
        m_pFirstMeasure = measure;
        m_nTopDistance = measure->GetFavouriteMeasureParam(CMeasure::kTopDistance);
        m_nBottomDistance = measure->GetFavouriteMeasureParam(CMeasure::kBottomDistance);
        const int distance = measure->GetFavouriteMeasureParam(CMeasure::kLineDistance);
        m_nLineDistance = distance < 1 ? 1 : distance;
    }
    m_measures.push_back(measure);
    m_pLastMeasure = measure;
    measure->SetCurrentLineDistance(m_nLineDistance);
}

void CENFStaff::FinishAddingMeasures()
{
    if (m_nTopPitch - m_nBottomPitch <= 4) {
        m_nBottomPitch = 0x8000;
        m_nTopPitch = 0x8008;
    }
}

int CENFStaff::GetHeight() const
{
    return ClampLayoutLength(static_cast<long long>(m_nTopPitch - m_nBottomPitch) * m_nLineDistance / 2);
}

} // namespace qn
