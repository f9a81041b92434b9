#include "Score/Operations/PasteAssociationsMap.h"

#include "Score/ScoreObject.h"
#include "Score/Structure/Measure.h"

namespace qn {

void CPasteAssociationsMap::insert(const std::pair<uint32_t, CScoreObject*>& entry)
{
    if (entry.second != nullptr && entry.second->GetType() == CMeasure::kType)
        return;
    m_objects.emplace(entry.first, entry.second);
}

} // namespace qn
