#include "Score/Spanning/DynamicCommonChunk.h"

#include "Score/Spanning/DynamicCommonChunkData.h"

namespace qn {

namespace {

constexpr unsigned kModeAnySelection = 0x100500;

} // namespace

CDynamicCommonChunk::CDynamicCommonChunk(uint32_t id, CDynamicCommonChunkData* data)
    : CWholeSpanChunk(id, data->GetChunkTypes().GetPieceType(), data)
{
}

CDynamicCommonChunkData* CDynamicCommonChunk::GetDynamicData() const
{
    return static_cast<CDynamicCommonChunkData*>(GetData());
}

bool CDynamicCommonChunk::IsOperationRealizable(CStaffRect*, unsigned mode, unsigned command, unsigned flags)
{
    if ((flags & 1) != 0)
        return true;
    if ((mode & kModeDelete) != 0 &&
        (command == 0 || (command >= kCommandHairpinCrescendo && command <= kCommandDecrescendo)))
        return true;
    if ((mode & kModeAnySelection) != 0)
        return true;
    return (mode & kModeInsert) != 0 && (mode & kModeInsertAny) != 0 && command == 0;
}

unsigned CDynamicCommonChunk::GetMainCommand(CStaffRect*)
{
    const CDynamicCommonChunkData* data = GetDynamicData();
    return data != nullptr && data->GetSubType() == kLongChunkCrescendo ? kCommandCrescendo : kCommandDecrescendo;
}

} // namespace qn
