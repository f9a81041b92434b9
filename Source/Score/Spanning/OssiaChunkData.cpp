#include "Score/Spanning/OssiaChunkData.h"

#include "Score/Spanning/LongChunkEnd.h"
#include "Score/Spanning/OssiaChunk.h"
#include "Score/Structure/Measure.h"

#include <algorithm>

namespace qn {

COssiaChunkData::COssiaChunkData(uint32_t id) : CLongChunkData(kType, id) {}

CLongChunkData* COssiaChunkData::Make(uint32_t id, LongChunkSubType)
{
    return new COssiaChunkData(id);
}

COssiaChunkData* COssiaChunkData::Create(CScoreOperator* op, CMeasure* measure1, int position1, CMeasure* measure2,
                                         int position2)
{
    return dynamic_cast<COssiaChunkData*>(CLongChunkData::CreateWithMarkers(
        op, kType, kLongChunkNoSubType, measure1, position1, measure2, position2));
}

CLongChunk* COssiaChunkData::CreatePiece(uint32_t id)
{
    return new COssiaChunk(id, this);
}

bool COssiaChunkData::IsFirst(const CLongChunk* piece) const
{
    return piece != nullptr && GetFirstMeasureAssociation() == piece;
}

bool COssiaChunkData::IsLast(const CLongChunk* piece) const
{
    return piece != nullptr && GetLastMeasureAssociation() == piece;
}

void COssiaChunkData::RecalculateSelf()
{
    const std::vector<CLongChunk*>& pieces = GetPieces();
    if (pieces.empty())
        return;
    const CLongChunkEnd* begin = GetBeginChunk();
    const CLongChunkEnd* end = GetEndChunk();
    const CMeasure* lastMeasure = pieces.back()->GetMeasure();
    int beginX = 0;
    int endX = lastMeasure != nullptr ? lastMeasure->GetCurrentWidth() : 0;
    if (begin != nullptr && begin->GetLogicalPos() != kLeftEdge)
        beginX = begin->GetCurrentPos();
    if (end != nullptr && end->GetLogicalPos() != kRightEdge)
        endX = end->GetCurrentPos();
    RecalculateExtents(beginX, endX);
}

namespace {

// The edge a marker snaps to, or its own position when it stays.
int Snapped(int position)
{
    if (position < COssiaChunkData::kSnapLow)
        return COssiaChunkData::kLeftEdge;
    if (position >= COssiaChunkData::kSnapHigh)
        return COssiaChunkData::kRightEdge;
    return position;
}

void MoveMarker(CScoreOperator* op, CLongChunkEnd* marker, int position)
{
    if (marker->GetLogicalPos() != position)
        marker->MoveTo(op, position);
}

} // namespace

void COssiaChunkData::ValidateEnsPositions(CScoreOperator* op)
{
    CLongChunkEnd* begin = GetBeginChunk();
    CLongChunkEnd* end = GetEndChunk();
    if (begin != nullptr)
        MoveMarker(op, begin, Snapped(begin->GetLogicalPos()));
    if (end != nullptr)
        MoveMarker(op, end, Snapped(end->GetLogicalPos()));
    if (begin == nullptr || end == nullptr || begin->GetMeasure() != end->GetMeasure())
        return;
    const int oldBegin = begin->GetLogicalPos();
    const int oldEnd = end->GetLogicalPos();
    if (oldEnd > oldBegin)
        return;
    // Out of order: the two exchange places, one step apart, and stay
    // inside the measure (two markers at the left edge give 0 and 1).
    MoveMarker(op, begin, std::max(oldEnd - 1, 0));
    MoveMarker(op, end, std::min(oldBegin + 1, kLogicalWidth));
}

} // namespace qn
