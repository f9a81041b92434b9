#include "Score/Pagging/StaffRect.h"

#include "Score/Chunks/Chunk.h"
#include "Score/Pagging/ENFStaff.h"

#include <algorithm>

namespace qn {

void CStaffRect::Initialize(CRectManager<CStaffRect>* pool, int index)
{
    *this = CStaffRect();
    m_pPool = pool;
    m_nIndex = index;
}

void CStaffRect::Set(CChunk* chunk, int x1, int pitchEx1, int x2, int pitchEx2, int anchorX)
{
    m_pChunk = chunk;
    m_nLeft = std::min(x1, x2);
    m_nRight = std::max(x1, x2);
    m_nTop = std::max(pitchEx1, pitchEx2);
    m_nBottom = std::min(pitchEx1, pitchEx2);
    m_nAnchorX = anchorX;
}

void CStaffRect::Free()
{
    m_pChunk = nullptr;
    if (m_pPool != nullptr)
        m_pPool->Release(m_nIndex);
}

void CStaffRect::LeaveChunk()
{
    if (CChunk* chunk = m_pChunk) {
        m_pChunk = nullptr;
        chunk->RemoveRect(m_nIndex, false);
    }
}

void CStaffRect::Draw(CScoreDC* dc, unsigned flags, CStaffRect*, bool drawAll)
{
    if (m_pChunk != nullptr)
        m_pChunk->Draw(dc, this, flags, drawAll);
}

void CStaffRect::UnionRect(const CStaffRect& other)
{
    m_nLeft = std::min(m_nLeft, other.m_nLeft);
    m_nRight = std::max(m_nRight, other.m_nRight);
    m_nTop = std::max(m_nTop, other.m_nTop);
    m_nBottom = std::min(m_nBottom, other.m_nBottom);
}

int CStaffRect::GetLineDistance() const
{
    return m_pStaff != nullptr ? m_pStaff->GetLineDistance() : 0;
}

void CEditShapePoint::Initialize(CRectManager<CEditShapePoint>* pool, int index)
{
    *this = CEditShapePoint();
    m_pPool = pool;
    m_nIndex = index;
}

void CEditShapePoint::Set(int x, int pitchEx, ESMoveType moveType, CChunk* chunk, int subIndex)
{
    m_nX = x;
    m_nPitchEx = pitchEx;
    m_nMoveType = moveType;
    m_pChunk = chunk;
    m_nSubIndex = subIndex;
    if (chunk != nullptr)
        chunk->AddEditShapePoint(m_pPool, m_nIndex);
}

void CEditShapePoint::Free()
{
    m_pChunk = nullptr;
    if (m_pPool != nullptr)
        m_pPool->Release(m_nIndex);
}

void CEditShapePoint::LeaveChunk()
{
    if (CChunk* chunk = m_pChunk) {
        m_pChunk = nullptr;
        chunk->RemoveEditShapePoint(m_nIndex, false);
    }
}

} // namespace qn
