#include "Score/Spanning/OssiaChunk.h"

#include "Score/Spanning/OssiaChunkData.h"

namespace qn {

COssiaChunk::COssiaChunk(uint32_t id, COssiaChunkData* data)
    : CWholeLongChunk(id, COssiaChunkData::kPieceType, data)
{
}

COssiaChunkData* COssiaChunk::GetOssiaData() const
{
    return static_cast<COssiaChunkData*>(GetData());
}

bool COssiaChunk::IsOperationRealizable(CStaffRect*, unsigned mode, unsigned, unsigned flags)
{
    return (mode & kModeSelect) != 0 && (flags & kOptionAny) == 0;
}

int COssiaChunk::GetBasePitchEx() const
{
    return COssiaChunkData::kBasePitch;
}

} // namespace qn
