// The system's requests for the beams and the incomplete symbols of its
// measures.
#include "Score/Structure/System.h"

#include "Score/Structure/Measure.h"

#include <vector>

namespace qn {

bool CSystem::ApplyAutoBeamsInSelectedMeasures(CScoreOperator* op)
{
    bool any = false;
    for (CMeasure* measure : std::vector<CMeasure*>(m_measures))
        if (measure != nullptr && !measure->IsOssia() && measure->IsMeasureSelected()) {
            measure->RegenerateAutoBeams(op);
            any = true;
        }
    return any;
}

void CSystem::RegenerateAutoBeams(CScoreOperator* op)
{
    for (CMeasure* measure : std::vector<CMeasure*>(m_measures))
        if (measure != nullptr && !measure->IsOssia())
            measure->RegenerateAutoBeams(op);
}

void CSystem::RemoveIncompleteSymbols(CScoreOperator* op)
{
    for (CMeasure* measure : std::vector<CMeasure*>(m_measures))
        if (measure != nullptr)
            measure->RemoveIncompleteSymbols(op);
}

} // namespace qn
