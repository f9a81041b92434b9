// The system's requests for the beams and the incomplete symbols of its
// measures.
#include "Score/Structure/System.h"

#include "Score/Structure/Measure.h"
#include "Score/Structure/Staff.h"

#include <vector>

namespace qn {

namespace {

bool IsOnOssia(const CMeasure& measure)
{
    return measure.GetStaff() != nullptr && measure.GetStaff()->IsOssia();
}

} // namespace

bool CSystem::ApplyAutoBeamsInSelectedMeasures(CScoreOperator* op)
{
    bool any = false;
    for (CMeasure* measure : std::vector<CMeasure*>(m_measures))
        if (measure != nullptr && !IsOnOssia(*measure) && measure->IsMeasureSelected()) {
            measure->RegenerateAutoBeams(op);
            any = true;
        }
    return any;
}

void CSystem::RegenerateAutoBeams(CScoreOperator* op)
{
    for (CMeasure* measure : std::vector<CMeasure*>(m_measures))
        if (measure != nullptr && !IsOnOssia(*measure))
            measure->RegenerateAutoBeams(op);
}

void CSystem::RemoveIncompleteSymbols(CScoreOperator* op)
{
    for (CMeasure* measure : std::vector<CMeasure*>(m_measures))
        if (measure != nullptr)
            measure->RemoveIncompleteSymbols(op);
}

} // namespace qn
