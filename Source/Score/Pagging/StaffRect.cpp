#include "Score/Pagging/StaffRect.h"

#include "Mac/MacMFC/Core/Geometry.h"
#include "Score/Chunks/BarlineChunk.h"
#include "Score/Chunks/Chunk.h"
#include "Score/Chunks/MeasureChunk.h"
#include "Score/Chunks/TempoMarkChunk.h"
#include "Score/Chunks/VerticalEventChunk.h"
#include "Score/Drawing/ScoreDC.h"
#include "Score/Editor/HighlightedObjects.h"
#include "Score/IntRange.h"
#include "Score/Pagging/ENFStaff.h"
#include "Score/Spanning/LongChunk.h"
#include "Score/Spanning/LongChunkData.h"

#include <algorithm>
#include <cstdlib>

namespace qn {

namespace {

// The chunks placed in a measure whose dragged handles still find their
// measure by x: the others keep their own measure.
constexpr uint32_t kMeasureFindingTypes[] = {
    ChunkCode("stem"), ChunkCode("tstm"), ChunkCode("rest"), ChunkCode("note"), ChunkCode("tnot"),
    ChunkCode("brln"), ChunkCode("repe"), ChunkCode("kysg"), ChunkCode("tmsg"), ChunkCode("arpg"),
};

bool KeepsOwnMeasure(const CChunk* chunk)
{
    if (!chunk->IsMeasureChunk())
        return false;
    return std::find(std::begin(kMeasureFindingTypes), std::end(kMeasureFindingTypes), chunk->GetType()) ==
           std::end(kMeasureFindingTypes);
}

// A height with its staff band.  Marks and clefs, and the notes a user
// enters or a file brings, keep the own staff's band in their heights; a
// click's height, and notes made without it, do not: both mean the same
// place.  With their bands, heights compare across the three staves a
// rectangle may reach (the staff below under the own staff, the staff above
// over it), so that a vertical event's column, from the foot of the staff
// below to the head of the staff above, holds every height of its own
// staff.
long long BandedHeight(long long pitchEx)
{
    return (pitchEx & kPitchExBandMask) == 0 ? pitchEx | kPitchExOwnStaff : pitchEx;
}

CLongChunkData* SpanningData(CChunk* chunk)
{
    auto* piece = dynamic_cast<CLongChunk*>(chunk);
    return piece != nullptr ? piece->GetData() : nullptr;
}

} // namespace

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
    m_nShiftPitchEx = 0;
    m_pClef = nullptr;
}

void CStaffRect::Free()
{
    if (m_pPool == nullptr)
        return;  // already free
    if (CChunk* chunk = m_pChunk) {
        m_pChunk = nullptr;
        chunk->RemoveRect(m_nIndex, false);
    }
    if (m_pStaff != nullptr && m_bListed)
        m_pStaff->RemoveRect(m_nIndex);
    m_bListed = false;
    CRectManager<CStaffRect>* pool = m_pPool;
    m_pPool = nullptr;
    pool->Release(m_nIndex);
}

void CStaffRect::LeaveChunk()
{
    if (CChunk* chunk = m_pChunk) {
        m_pChunk = nullptr;
        chunk->RemoveRect(m_nIndex, false);
    }
}

void CStaffRect::Draw(CScoreDC* dc, unsigned flags, const CRect* clip, bool print)
{
    if (dc == nullptr)
        return;
    if (clip != nullptr && !dc->CheckLeftRight(this, clip))
        return;
    if (m_pChunk == nullptr)
        return;
    if (m_pChunk->GetType() == CTempoMarkChunk::kType && !static_cast<CTempoMarkChunk*>(m_pChunk)->IsShown())
        return;
    if (m_pChunk->IsSelected())
        flags |= kDrawSelected;
    if (m_pChunk->IsHighlighted())
        flags |= kDrawHighlighted;
    if (m_pChunk->IsHidden())
        flags |= kDrawHidden;
    m_pChunk->Draw(dc, this, flags, print);
}

int CStaffRect::DrawLyric(CScoreDC* dc, CStaffRect* previous, CStaffRect* next)
{
    if (m_pChunk == nullptr || m_pChunk->GetType() != CVerticalEventChunk::kType)
        return 0;
    static_cast<CVerticalEventChunk*>(m_pChunk)->DrawLyric(dc, this, previous, next);
    return 0;
}

void CStaffRect::DrawAll(CScoreDC* dc, CENFStaff* staff, unsigned flags, bool print)
{
    if (m_pChunk != nullptr)
        m_pChunk->DrawAll(dc, staff, flags, print);
}

void CStaffRect::Highlight()
{
    CHighlightedObjects::Highlight(m_pChunk);
}

void CStaffRect::Unhighlight()
{
    if (m_pChunk != nullptr)
        m_pChunk->Unhighlight();
}

int CStaffRect::GetVoice() const
{
    return m_pChunk != nullptr ? m_pChunk->GetVoice() : -1;
}

bool CStaffRect::IsOperationRealizable(unsigned mode, unsigned command, unsigned flags)
{
    return m_pChunk != nullptr && m_pChunk->IsOperationRealizable(this, mode, command, flags);
}

bool CStaffRect::ClippingRects(int left, int top, int right, int bottom) const
{
    // Centre and half sizes in 64 bits: no edge sum overflows.
    const long long cx = (static_cast<long long>(left) + right) / 2;
    const long long cy = (static_cast<long long>(top) + bottom) / 2;
    const long long hw = std::llabs(static_cast<long long>(left) - right) / 2;
    const long long hh = std::llabs(static_cast<long long>(top) - bottom) / 2;
    const long long low = std::min(m_nTop, m_nBottom);
    const long long high = std::max(m_nTop, m_nBottom);
    return m_nLeft - hw <= cx && cx <= m_nRight + hw && low - hh <= cy && cy <= high + hh;
}

bool CStaffRect::ClippingRects(const CRect& other) const
{
    return ClippingRects(other.left, other.top, other.right, other.bottom);
}

bool CStaffRect::Contains(int x, long long pitchEx) const
{
    const long long top = BandedHeight(m_nTop);
    const long long bottom = BandedHeight(m_nBottom);
    const long long height = BandedHeight(pitchEx);
    return m_nLeft <= x && x <= m_nRight && std::min(top, bottom) <= height && height <= std::max(top, bottom);
}

long long CStaffRect::HeightAwayFrom(long long pitchEx) const
{
    const long long top = BandedHeight(m_nTop);
    const long long bottom = BandedHeight(m_nBottom);
    const long long height = BandedHeight(pitchEx);
    const long long low = std::min(top, bottom);
    const long long high = std::max(top, bottom);
    return height < low ? low - height : height > high ? height - high : 0;
}

bool CStaffRect::IsInUpperPart(int pitchEx) const
{
    return BandedHeight(pitchEx) > (BandedHeight(m_nTop) + BandedHeight(m_nBottom)) / 2;
}

void CStaffRect::CalculateEditShapePoints(CEditShapePointPool* pool, std::vector<int>& list)
{
    if (m_pStaff == nullptr || m_pChunk == nullptr)
        return;
    if (m_pStaff->IsOssia() && m_pChunk->GetType() == CBarlineChunk::kType)
        return;
    m_pChunk->CreateEditShapePoints(pool, list, this);
}

long long CStaffRect::GetCappedArea() const
{
    const long long width = std::min(std::llabs(static_cast<long long>(m_nRight) - m_nLeft), 65535LL);
    const long long height = std::min(std::llabs(static_cast<long long>(m_nTop) - m_nBottom), 65535LL);
    return width * height;
}

void CStaffRect::UnionRect(const CStaffRect& other)
{
    m_nLeft = std::min(m_nLeft, other.m_nLeft);
    m_nRight = std::max(m_nRight, other.m_nRight);
    if (BandedHeight(other.m_nTop) > BandedHeight(m_nTop))
        m_nTop = other.m_nTop;
    if (BandedHeight(other.m_nBottom) < BandedHeight(m_nBottom))
        m_nBottom = other.m_nBottom;
}

void CStaffRect::Inflate(int by)
{
    m_nLeft = ClampToInt(static_cast<long long>(m_nLeft) - by);
    m_nRight = ClampToInt(static_cast<long long>(m_nRight) + by);
    // An edge that would leave its staff's band stays where it is.
    const auto grown = [](int edge, long long step) {
        const int moved = ClampToInt(edge + step);
        return (moved & kPitchExBandMask) == (edge & kPitchExBandMask) ? moved : edge;
    };
    m_nTop = grown(m_nTop, by);
    m_nBottom = grown(m_nBottom, -static_cast<long long>(by));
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
    if (m_pPool == nullptr)
        return;  // already free
    if (CChunk* chunk = m_pChunk) {
        m_pChunk = nullptr;
        chunk->RemoveEditShapePoint(m_nIndex, false);
    }
    if (m_pStaff != nullptr && m_bListed)
        m_pStaff->RemoveEditShapePoint(m_nIndex);
    m_bListed = false;
    if (CEditShapePoint* partner = GetPair(); partner != nullptr && partner->m_nPair == m_nIndex)
        partner->m_nPair = -1;
    m_nPair = -1;
    CRectManager<CEditShapePoint>* pool = m_pPool;
    m_pPool = nullptr;
    pool->Release(m_nIndex);
}

void CEditShapePoint::LeaveChunk()
{
    if (CChunk* chunk = m_pChunk) {
        m_pChunk = nullptr;
        chunk->RemoveEditShapePoint(m_nIndex, false);
    }
}

CEditShapePoint* CEditShapePoint::GetPair() const
{
    return m_nPair >= 0 && m_pPool != nullptr ? m_pPool->Get(m_nPair) : nullptr;
}

void CEditShapePoint::ConnectWith(int index)
{
    CEditShapePoint* other = m_pPool != nullptr ? m_pPool->Get(index) : nullptr;
    if (other == nullptr || other == this)
        return;
    const auto unpairOld = [](CEditShapePoint* handle, int keep) {
        if (handle->m_nPair == keep)
            return;
        if (CEditShapePoint* old = handle->GetPair(); old != nullptr && old->m_nPair == handle->m_nIndex)
            old->m_nPair = -1;
    };
    unpairOld(this, index);
    m_nPair = index;
    unpairOld(other, m_nIndex);
    other->m_nPair = m_nIndex;
}

EditShapeKey CEditShapePoint::GetKey() const
{
    return EditShapeKey(m_pChunk != nullptr ? m_pChunk->GetImportantID() : 0u, static_cast<int>(m_nMoveType),
                        m_nSubIndex);
}

void CEditShapePoint::BeginDraging()
{
    if (SpanningData(m_pChunk) != nullptr)
        static_cast<CLongChunk*>(m_pChunk)->HighlightAssociated(true);
}

bool CEditShapePoint::ReadyForMultiMove() const
{
    return m_pChunk != nullptr && m_pChunk->IsSelected();
}

void CEditShapePoint::MovePointTo(int x, int pitchEx, CScoreOperator* op)
{
    if (ReadyForMultiMove()) {
        if (m_pStaff != nullptr)
            m_pStaff->DoMultiMoveBy(op, x - m_nX, pitchEx - m_nPitchEx, m_nSubIndex, m_nMoveType);
        return;
    }
    RealizeMovePointTo(x, pitchEx, op);
}

void CEditShapePoint::MovePointBy(int dx, int dy, CScoreOperator* op)
{
    RealizeMovePointTo(m_nX + dx, m_nPitchEx + dy, op);
}

void CEditShapePoint::RealizeMovePointTo(int x, int pitchEx, CScoreOperator* op)
{
    CChunk* chunk = m_pChunk;
    if (chunk == nullptr)
        return;
    auto* piece = SpanningData(chunk) != nullptr ? static_cast<CLongChunk*>(chunk) : nullptr;
    if (piece != nullptr)
        piece->HighlightAssociated(false);
    if ((m_nFlags & kRelativeX) != 0) {
        const int left = m_pStaff != nullptr ? m_pStaff->GetOriginX() : 0;
        chunk->RealizeMoveTo(this, x - left, pitchEx, op);
    } else if (m_pStaff != nullptr) {
        int local = 0;
        bool found = false;
        if (KeepsOwnMeasure(chunk)) {
            found = m_pStaff->GetLocalPosInMeasure(static_cast<CMeasureChunk*>(chunk)->GetMeasure(), x, &local);
        } else {
            CMeasure* measure = nullptr;
            found = m_pStaff->FindMeasureForScreenX(x, measure, local, false);
        }
        if (found)
            chunk->RealizeMoveTo(this, local, pitchEx, op);
    }
    // The chunk may have rebuilt its handles: it is asked again.
    if (piece != nullptr)
        piece->HighlightAssociated(true);
}

} // namespace qn
