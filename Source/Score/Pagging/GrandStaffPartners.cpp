#include "Score/Pagging/GrandStaffPartners.h"

#include "Score/Chunks/DynaSymbolChunk.h"
#include "Score/Spanning/LongChunk.h"
#include "Score/Spanning/DynamicCommonChunk.h"
#include "Score/Spanning/RelativeDynamicChunkData.h"
#include "Score/Structure/BracketingInfo.h"
#include "Score/Structure/Measure.h"
#include "Score/Structure/Staff.h"
#include "Score/Structure/System.h"

#include <functional>

namespace qn {

namespace {

bool InGrandStaff(const CMeasure* measure)
{
    const CStaff* staff = measure != nullptr ? measure->GetStaff() : nullptr;
    return staff != nullptr && (staff->GetBracketing() & kGrandStaffGroup.member) != 0;
}

// Visits, in every grand-staff measure of the system (in staff order), the
// chunks of the type in order; the first one the test accepts ends that
// measure's walk.  The last accepted chunk, or null.
CChunk* FindInGrandStaffMeasures(const CSystem* system, uint32_t type,
                                 const std::function<bool(CMeasureChunk*)>& accepts)
{
    CChunk* found = nullptr;
    if (system == nullptr)
        return nullptr;
    for (int i = 0; i < system->GetNumOfMeasures(); ++i) {
        const CMeasure* measure = system->GetMeasureRef(i);
        if (!InGrandStaff(measure))
            continue;
        for (CMeasureChunk* chunk = measure->GetFirstChunk(type); chunk != nullptr;
             chunk = measure->GetNextChunk(chunk, type))
            if (accepts(chunk)) {
                found = chunk;
                break;
            }
    }
    return found;
}

const CSystem* SystemOf(const CMeasureChunk* chunk)
{
    const CMeasure* measure = chunk != nullptr ? chunk->GetMeasure() : nullptr;
    return measure != nullptr ? measure->GetSystem() : nullptr;
}

} // namespace

// The copy of a crescendo or hairpin that the other staff of a grand staff
// keeps: a piece of another span that agrees in sub-type, height, voice and
// both loudness values.
CChunk* FindRelatedDynamicChunkInGrandStaff(CDynamicCommonChunk* piece)
{
    const auto* data = piece != nullptr ? dynamic_cast<CRelativeDynamicChunkData*>(piece->GetLongChunkData()) : nullptr;
    if (data == nullptr)
        return nullptr;
    return FindInGrandStaffMeasures(SystemOf(piece), piece->GetType(), [data](CMeasureChunk* chunk) {
        const auto* other = dynamic_cast<CLongChunk*>(chunk);
        const auto* otherData =
            other != nullptr ? dynamic_cast<CRelativeDynamicChunkData*>(other->GetLongChunkData()) : nullptr;
        return otherData != nullptr && otherData != data && otherData->GetSubType() == data->GetSubType() &&
               otherData->GetBasePitchEx() == data->GetBasePitchEx() && otherData->GetVoice() == data->GetVoice() &&
               otherData->GetBeginPermill() == data->GetBeginPermill() &&
               otherData->GetEndPermill() == data->GetEndPermill();
    });
}

// The copy of a dynamic mark in the other staff of a grand staff: another
// mark at the same place, of the same kind, height and volume.
CChunk* FindRelatedDynaSymbolChunkInGrandStaff(CDynaSymbolChunk* mark)
{
    if (mark == nullptr)
        return nullptr;
    return FindInGrandStaffMeasures(SystemOf(mark), CDynaSymbolChunk::kType, [mark](CMeasureChunk* chunk) {
        const auto* other = dynamic_cast<CDynaSymbolChunk*>(chunk);
        return other != nullptr && other != mark && other->GetLogicalPos() == mark->GetLogicalPos() &&
               other->GetKind() == mark->GetKind() && other->GetBasePitchEx() == mark->GetBasePitchEx() &&
               other->GetVolume() == mark->GetVolume();
    });
}

} // namespace qn
