#include "Score/Spanning/ArcChunkData.h"

#include "Score/Records/ENFNumbers.h"
#include "Undo/ScoreOperator.h"
#include "Score/Operations/SpanningOperations.h"

#include <algorithm>
#include <iterator>

namespace qn {

CArcChunkData::CArcChunkData(uint32_t type, uint32_t id)
    : CLongChunkData(type, id), m_points{CPoint{0, 0}, kDefaultControl, kDefaultControl, CPoint{0, 0}}
{
}

bool CArcChunkData::GetArcPoint(int index, CPoint& point) const
{
    if (index < 0 || index >= kPoints)
        return false;
    point = GetPoint(index);
    return true;
}

bool CArcChunkData::SetArcPointDirect(int index, const CPoint& point)
{
    if (index < 0 || index >= kPoints)
        return false;
    SetPointDirect(index, point);
    return true;
}

void CArcChunkData::ChangePoint(CScoreOperator* op, int index, const CPoint& point)
{
    if (OperatorRecords(op))
        op->ExecuteAtom(new COpArcChangePoint(this, index, point));
    else
        COpArcChangePoint::DoIt(this, index, point);
}

bool CArcChunkData::RecordShape(CScoreOperator* op)
{
    // Copies: a recording atom reads the point it changes.
    for (int i = 0; i < kPoints; ++i) {
        CPoint point;
        GetArcPoint(i, point);
        ChangePoint(op, i, point);
    }
    return true;
}

void CArcChunkData::GetHeightRange(int& low, int& high) const
{
    const int begin = GetPoint(kBegin).y;
    const int end = GetPoint(kEnd).y;
    const int heights[] = {begin, begin + GetPoint(kFirstControl).y, end, end + GetPoint(kSecondControl).y};
    low = *std::min_element(std::begin(heights), std::end(heights));
    high = *std::max_element(std::begin(heights), std::end(heights));
}

void CArcChunkData::Load(CENFLoader& loader)
{
    CLongChunkData::Load(loader);
    for (CPoint& point : m_points) {
        point.x = GetENFNumber<int32_t>(loader);
        point.y = GetENFNumber<int32_t>(loader);
    }
}

void CArcChunkData::SaveContents(CENFSaver& saver, bool copyMode) const
{
    CLongChunkData::SaveContents(saver, copyMode);
    for (int i = 0; i < kPoints; ++i) {
        CPoint point;
        GetArcPoint(i, point);
        PutENFNumber<int32_t>(saver, point.x);
        PutENFNumber<int32_t>(saver, point.y);
    }
}

} // namespace qn
