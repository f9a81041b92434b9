// Least forms of the score's structure: what the undo engine resolves paths
// through.  The score skeleton grows these.
#include "Score/Structure/Measure.h"
#include "Score/Structure/Part.h"
#include "Score/Structure/Score.h"
#include "Score/Structure/Staff.h"
#include "Score/Structure/System.h"

namespace qn {

CScore::CScore() : CScoreObject(kType, 0) {}
CScore::~CScore() = default;

CPart* CScore::GetPart(int index) const
{
    return index >= 0 && index < GetPartCount() ? m_parts[static_cast<size_t>(index)].get() : nullptr;
}

CPart* CScore::FindPartByID(uint32_t id) const
{
    for (const auto& part : m_parts)
        if (part->GetID() == id)
            return part.get();
    return nullptr;
}

CPart::CPart(uint32_t id) : CScoreObject(kType, id) {}
CPart::~CPart() = default;
CStaff* CPart::FindStaffByID(uint32_t) const { return nullptr; }
CSystem* CPart::FindSystemByID(uint32_t) const { return nullptr; }

CSystem::CSystem(uint32_t id) : CScoreObject(kType, id) {}
CSystem::~CSystem() = default;
CMeasure* CSystem::FindMeasureByID(uint32_t) const { return nullptr; }

CStaff::CStaff(uint32_t id) : CScoreObject(kType, id) {}
CStaff::~CStaff() = default;

CMeasure::CMeasure(uint32_t id) : CScoreObject(kType, id) {}
CMeasure::~CMeasure() = default;
CChunk* CMeasure::FindChunkByID(uint32_t) const { return nullptr; }

} // namespace qn
