#include "Score/Spanning/DynamicCommonChunk.h"

#include "Score/Pagging/StaffRect.h"
#include "Score/Spanning/DynamicCommonChunkData.h"

namespace qn {

namespace {

constexpr unsigned kModeAnySelection = 0x100500;

} // namespace

CDynamicCommonChunk::CDynamicCommonChunk(uint32_t id, CDynamicCommonChunkData* data)
    : CWholeLongChunk(id, data->GetChunkTypes().GetPieceType(), data)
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

void CDynamicCommonChunk::CalculateChunkRectangles(CStaffRectPool* pool, int xOffset, int width,
                                                   std::vector<int>& list, unsigned)
{
    const CDynamicCommonChunkData* data = GetDynamicData();
    if (pool == nullptr || data == nullptr)
        return;
    const int base = data->GetBasePitchEx();
    const int index = pool->TakeFree();
    pool->Get(index)->Set(this, xOffset + GetBeginX(), base - 256, xOffset + GetEndX() + GetEndOffset(width),
                          base + 512, xOffset + GetBeginX());
    AddRect(pool, index);
    list.push_back(index);
}

} // namespace qn
