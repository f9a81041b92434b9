#include "Score/Structure/Measure.h"

namespace qn {

CMeasure::CMeasure(uint32_t id) : CScoreObject(kType, id) {}

CMeasure::~CMeasure() = default;

void CMeasure::CreateMeasure(CSystem* system, CStaff* staff)
{
    m_pSystem = system;
    m_pStaff = staff;
}

// Measures hold no chunks yet.
CChunk* CMeasure::FindChunkByID(uint32_t) const
{
    return nullptr;
}

} // namespace qn
