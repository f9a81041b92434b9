#include "Score/Records/IDRecalculator.h"

#include "Score/Records/ScoreObjectList.h"
#include "Undo/ScoreIdGenerator.h"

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
