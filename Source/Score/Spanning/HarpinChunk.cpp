#include "Score/Spanning/HarpinChunk.h"

#include "Score/Drawing/ScoreDC.h"
#include "Score/Pagging/StaffRect.h"
#include "Score/Spanning/HairpinChunkData.h"

#include <cstdlib>

namespace qn {

CHarpinChunk::CHarpinChunk(uint32_t id, CHairpinChunkData* data) : CDynamicCommonChunk(id, data) {}

CHairpinChunkData* CHarpinChunk::GetHairpinData() const
{
    return static_cast<CHairpinChunkData*>(GetData());
}

void CHarpinChunk::RealizeMoveTo(CEditShapePoint* handle, int x, int y, CScoreOperator* op)
{
    CHairpinChunkData* data = GetHairpinData();
    if (handle == nullptr || data == nullptr)
        return;
    if ((handle->GetSubIndex() & kHandleOpening) != 0) {
        const int opening = std::abs(y - data->GetBasePitchEx());
        data->SetMainValue(op, opening >= CHairpinChunkData::kMinimumDraggedOpening
                                   ? opening
                                   : CHairpinChunkData::kMinimumDraggedOpening);
    }
    CDynamicCommonChunk::RealizeMoveTo(handle, x, y, op);
}

void CHarpinChunk::AddHandle(CEditShapePointPool* pool, std::vector<int>& list, const CStaffRect* rect, int x,
                             int pitchEx, int key, int offset)
{
    const int index = pool->TakeFree();
    CEditShapePoint* handle = pool->Get(index);
    handle->m_pStaff = rect->m_pStaff;
    handle->m_nXOffset = offset;
    handle->m_nFlags = CEditShapePoint::kRelativeX;
    handle->Set(x, pitchEx, kMoveBoth, this, key);
    list.push_back(index);
}

void CHarpinChunk::CreateEditShapePoints(CEditShapePointPool* pool, std::vector<int>& list, CStaffRect* rect)
{
    const CHairpinChunkData* data = GetHairpinData();
    if (pool == nullptr || rect == nullptr || data == nullptr)
        return;
    const int base = data->GetBasePitchEx();
    const int opening = data->GetOpening();
    const int endOffset = data->GetEndOffset(rect->GetLineDistance());
    if (data->GetSubType() == kLongChunkCrescendo) {
        if (IsFirst())
            AddHandle(pool, list, rect, rect->m_nLeft, base, kHandleBegin | kHandleBasePitch, 0);
        if (IsLast()) {
            AddHandle(pool, list, rect, rect->m_nRight, base + opening, kHandleEnd | kHandleOpening | kHandleUpper,
                      endOffset);
            AddHandle(pool, list, rect, rect->m_nRight, base - opening, kHandleEnd | kHandleOpening | kHandleLower,
                      endOffset);
        }
        return;
    }
    if (IsFirst()) {
        AddHandle(pool, list, rect, rect->m_nLeft, base + opening, kHandleBegin | kHandleOpening | kHandleUpper, 0);
        AddHandle(pool, list, rect, rect->m_nLeft, base - opening, kHandleBegin | kHandleOpening | kHandleLower, 0);
    }
    if (IsLast())
        AddHandle(pool, list, rect, rect->m_nRight, base, kHandleEnd | kHandleBasePitch, endOffset);
}

void CHarpinChunk::Draw(CScoreDC* dc, CStaffRect* rect, unsigned flags, bool)
{
    const CHairpinChunkData* data = GetHairpinData();
    if (dc == nullptr || rect == nullptr || data == nullptr)
        return;
    dc->SetDefaultColor(flags | (data->IsSelected() ? CScoreDC::kStateSelected : 0u), GetVoice(), 0);
    const int endOffset = IsLast() ? 0 : data->GetEndOffset(rect->GetLineDistance());
    const int base = data->GetBasePitchEx();
    const int opening = data->GetOpening();
    dc->DrawHarpin(rect->m_nLeft - GetPrevLength(), rect->m_nLeft, rect->m_nRight,
                   rect->m_nRight + GetNextLength() + endOffset, data->GetSubType() == kLongChunkCrescendo,
                   base + opening, base - opening);
    dc->RestoreColor(1);
}

unsigned CHarpinChunk::GetMainCommand(CStaffRect*)
{
    const CHairpinChunkData* data = GetHairpinData();
    return data != nullptr && data->GetSubType() == kLongChunkDecrescendo ? kCommandHairpinDecrescendo
                                                                          : kCommandHairpinCrescendo;
}

void CHarpinChunk::CalculateChunkRectangles(CStaffRectPool* pool, int xOffset, int width, std::vector<int>& list,
                                            unsigned)
{
    const CHairpinChunkData* data = GetHairpinData();
    if (pool == nullptr || data == nullptr)
        return;
    const int base = data->GetBasePitchEx();
    const int opening = data->GetOpening();
    const int endOffset = IsLast() ? data->GetEndOffset(width) : 0;
    const int index = pool->TakeFree();
    pool->Get(index)->Set(this, xOffset + GetBeginX(), base + opening, xOffset + GetEndX() + endOffset,
                          base - opening, xOffset + GetBeginX());
    AddRect(pool, index);
    list.push_back(index);
}

} // namespace qn
