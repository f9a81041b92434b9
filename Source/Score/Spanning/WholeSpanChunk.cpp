#include "Score/Spanning/WholeSpanChunk.h"

#include "Score/Pagging/StaffRect.h"
#include "Score/Spanning/LongChunkData.h"

namespace qn {

void CWholeSpanChunk::CalculateChunkRectangles(CStaffRectPool* pool, int xOffset, int width, std::vector<int>& list,
                                               unsigned)
{
    const CLongChunkData* data = GetData();
    if (pool == nullptr || data == nullptr)
        return;
    const int base = data->GetBasePitchEx();
    const int index = pool->TakeFree();
    pool->Get(index)->Set(this, xOffset + GetBeginX(), base - 256, xOffset + GetEndX() + GetEndOffset(width),
                          base + 512, xOffset + GetBeginX());
    AddRect(pool, index);
    list.push_back(index);
}

CWholeSpanChunk::TextLine CWholeSpanChunk::GetTextLine(const CStaffRect& rect, unsigned flags) const
{
    return TextLine{rect.m_nLeft, rect.m_nRight, rect.m_nLeft - GetPrevLength(),
                    rect.m_nRight + GetNextLengthWithOffset(rect.GetLineDistance()), (flags & kDrawExtension) != 0};
}

} // namespace qn
