#include "IO/IDRecalculator.h"

#include "IO/ScoreObjectList.h"
#include "Score/ScoreIdGenerator.h"

namespace qn {

void CIDRecalculator::operator()(CScoreObjectList& list) const
{
    if (m_pGenerator == nullptr)
        return;
    for (CScoreObject* object : list)
        if (object != nullptr)
            object->SetID(m_pGenerator->GetNewID());
}

} // namespace qn
