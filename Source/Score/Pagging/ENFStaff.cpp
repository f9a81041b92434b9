#include "Score/Pagging/ENFStaff.h"

#include "Score/Structure/Measure.h"

namespace qn {

bool CENFStaff::GetLocalPosInMeasure(const CMeasure* measure, int absoluteX, int* local) const
{
    if (measure == nullptr || local == nullptr)
        return false;
    *local = absoluteX - m_nOriginX - measure->GetXOffset();
    return true;
}

} // namespace qn
