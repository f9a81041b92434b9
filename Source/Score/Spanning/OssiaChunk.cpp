#include "Score/Spanning/OssiaChunk.h"

#include "Score/Spanning/OssiaChunkData.h"

namespace qn {

COssiaChunk::COssiaChunk(uint32_t id, COssiaChunkData* data) : CLongChunk(id, COssiaChunkData::kPieceType, data) {}

COssiaChunkData* COssiaChunk::GetOssiaData() const
{
    return static_cast<COssiaChunkData*>(GetData());
}

bool COssiaChunk::IsSelected() const
{
    const COssiaChunkData* data = GetOssiaData();
    return data != nullptr ? data->IsSelected() : CLongChunk::IsSelected();
}

void COssiaChunk::Select()
{
    if (COssiaChunkData* data = GetOssiaData())
        data->Select();
}

void COssiaChunk::Unselect()
{
    if (COssiaChunkData* data = GetOssiaData())
        data->Unselect();
}

bool COssiaChunk::IsOperationRealizable(CStaffRect*, unsigned mode, unsigned, unsigned flags)
{
    return (mode & kModeOssia) != 0 && (flags & kOptionAny) == 0;
}

int COssiaChunk::GetBasePitchEx() const
{
    return COssiaChunkData::kBasePitch;
}

} // namespace qn
