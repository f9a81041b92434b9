#include "Score/Spanning/LongChunk.h"

#include "Score/Editor/Selection.h"
#include "Score/Spanning/LongChunkData.h"
#include "Score/Spanning/LongChunkEnd.h"
#include "Score/Structure/Measure.h"

namespace qn {

CLongChunk::CLongChunk(uint32_t id, uint32_t type, CLongChunkData* data) : CMeasureChunk(id, type), m_pData(data)
{
    SetLogicalPos(kPiecePosition);
}

void CLongChunk::OnMeasureChanged()
{
    if (m_pData != nullptr)
        m_pData->NoteSpanChanged();
}

CLongChunk::~CLongChunk()
{
    if (m_pData != nullptr) {
        LeaveSelections();
        m_pData->RemoveMeasureAssociation(this);
    }
}

void CLongChunk::ForgetData()
{
    if (m_pData != nullptr)
        LeaveSelections();
    m_pData = nullptr;
}

void CLongChunk::LeaveSelections()
{
    CSelection::Forget(this, CSelection::RecallOf(this));
}

bool CLongChunk::IsHidden() const
{
    return m_pData != nullptr ? m_pData->IsHidden() : CMeasureChunk::IsHidden();
}

void CLongChunk::SetHiddenDirect(bool hidden)
{
    if (m_pData != nullptr)
        m_pData->SetHiddenDirect(hidden);
    else
        CMeasureChunk::SetHiddenDirect(hidden);
}

void CLongChunk::SetHidden(CScoreOperator* op, bool hidden)
{
    if (m_pData != nullptr)
        m_pData->SetHidden(op, hidden);
    else
        CMeasureChunk::SetHidden(op, hidden);
}

uint32_t CLongChunk::GetImportantID() const
{
    return m_pData != nullptr ? m_pData->GetID() : GetID();
}

bool CLongChunk::IsFirst() const
{
    return m_pData != nullptr && m_pData->GetFirstMeasureAssociation() == this;
}

bool CLongChunk::IsLast() const
{
    return m_pData != nullptr && m_pData->GetLastMeasureAssociation() == this;
}

int CLongChunk::GetBasePitchEx() const
{
    return m_pData != nullptr ? m_pData->GetBasePitchEx() : 0;
}

int CLongChunk::GetBegOffset(int lineDistance) const
{
    return IsFirst() ? m_pData->GetBegOffset(lineDistance) : 0;
}

int CLongChunk::GetEndOffset(int lineDistance) const
{
    return IsLast() ? m_pData->GetEndOffset(lineDistance) : 0;
}

int CLongChunk::GetPrevLengthWithOffset(int lineDistance) const
{
    if (IsFirst() || m_pData == nullptr)
        return m_nPrevLength;
    return m_nPrevLength - m_pData->GetBegOffset(lineDistance);
}

int CLongChunk::GetNextLengthWithOffset(int lineDistance) const
{
    if (IsLast() || m_pData == nullptr)
        return m_nNextLength;
    return m_nNextLength + m_pData->GetEndOffset(lineDistance);
}

CScore* CLongChunk::GetScore() const
{
    return GetMeasure() != nullptr ? GetMeasure()->GetScore() : nullptr;
}

void CLongChunk::HighlightAssociated(bool on)
{
    if (m_pData != nullptr)
        m_pData->HighlightAssociated(on);
}

bool CLongChunk::Remove(CScoreOperator* op, CStaffRect*)
{
    return m_pData != nullptr && m_pData->Remove(op, nullptr);
}

void CLongChunk::ChangeVoice(CScoreOperator* op, int voice)
{
    if (m_pData != nullptr)
        m_pData->ChangeVoice(op, voice);
}

int CLongChunk::GetVoice() const
{
    return m_pData != nullptr ? m_pData->GetVoice() : -1;
}

void CLongChunk::CalculateChunkRectangles(CStaffRectPool* pool, int xOffset, int, std::vector<int>& list, unsigned flags)
{
    if (pool == nullptr || m_pData == nullptr)
        return;
    const int index = pool->TakeFree();
    CStaffRect* rect = pool->Get(index);
    const int pitch = GetBasePitchEx();
    rect->Set(this, xOffset + m_nBeginX, pitch + 256, xOffset + m_nEndX, pitch - 256, xOffset + m_nBeginX);
    rect->m_nFlags = flags;
    AddRect(pool, index);
    list.push_back(index);
}

void CLongChunk::AddExtentRect(CStaffRectPool* pool, int xOffset, int extraRight, int top, int bottom,
                               std::vector<int>& list)
{
    if (pool == nullptr || m_pData == nullptr)
        return;
    const int index = pool->TakeFree();
    pool->Get(index)->Set(this, xOffset + m_nBeginX, top, xOffset + m_nEndX + extraRight, bottom,
                          xOffset + m_nBeginX);
    AddRect(pool, index);
    list.push_back(index);
}

void CLongChunk::CreateEditShapePoints(CEditShapePointPool* pool, std::vector<int>& list, CStaffRect* rect)
{
    if (pool == nullptr || rect == nullptr || m_pData == nullptr)
        return;
    const int lineDistance = rect->GetLineDistance();
    const auto add = [&](int x, int key, int offset) {
        const int index = pool->TakeFree();
        CEditShapePoint* handle = pool->Get(index);
        handle->Set(x, GetBasePitchEx(), kMoveBoth, this, key);
        handle->m_nXOffset = offset;
        handle->m_nFlags |= CEditShapePoint::kRelativeX;
        handle->m_pStaff = rect->m_pStaff;
        list.push_back(index);
    };
    if (IsFirst())
        add(rect->m_nLeft, kHandleBegin | kHandleBasePitch, m_pData->GetBegOffset(lineDistance));
    if (IsLast())
        add(rect->m_nRight, kHandleEnd | kHandleBasePitch, m_pData->GetEndOffset(lineDistance));
}

void CLongChunk::RealizeMoveTo(CEditShapePoint* handle, int x, int y, CScoreOperator* op)
{
    if (handle == nullptr || m_pData == nullptr)
        return;
    CLongChunkData* data = m_pData;
    const int key = handle->GetSubIndex();
    if ((key & kHandleBasePitch) != 0)
        data->SetBasePitchExOp(op, y);
    CLongChunkEnd* marker = nullptr;
    if ((key & kHandleEnd) != 0)
        marker = data->GetEndChunk();
    else if ((key & kHandleBegin) != 0)
        marker = data->GetBeginChunk();
    if (marker != nullptr)
        marker->MoveToScreenPos(x - handle->m_nXOffset, handle->m_pStaff, op);
}

// ---------------------------------------------------------------------------
// Pieces selected with their whole symbol

bool CWholeLongChunk::IsSelected() const
{
    const CLongChunkData* data = GetData();
    return data != nullptr ? data->IsSelected() : CLongChunk::IsSelected();
}

void CWholeLongChunk::Select()
{
    if (CLongChunkData* data = GetData())
        data->Select();
}

void CWholeLongChunk::Unselect()
{
    if (CLongChunkData* data = GetData())
        data->Unselect();
}

} // namespace qn
