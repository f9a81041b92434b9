#include "Score/Spanning/RelativeDynamicChunkData.h"

#include "Score/Records/ENFNumbers.h"
#include "Score/Chunks/NoteChunk.h"
#include "Score/Chunks/StemChunk.h"
#include "Score/Operations/DynamicSpanOperations.h"
#include "Undo/ScoreOperator.h"
#include "Score/Spanning/SpanningSettings.h"
#include "Score/Structure/ScoreTwinLink.h"

#include <algorithm>

namespace qn {

namespace {

constexpr uint32_t kHairpinDataType = 0x64796E2D;    // 'dyn-'
constexpr uint32_t kCrescendoDataType = 0x6372652D;  // 'cre-'

LongChunkSubType SubTypeFor(const CDynamicCommonChunkData::ChunkTypes& types, LongChunkSubType subType)
{
    const uint32_t type = types.GetDataType();
    return type == kHairpinDataType || type == kCrescendoDataType ? subType : kLongChunkCrescendo;
}

} // namespace

CRelativeDynamicChunkData::CRelativeDynamicChunkData(uint32_t id, const ChunkTypes& types,
                                                     LongChunkSubType subType)
    : CDynamicCommonChunkData(id, types, SubTypeFor(types, subType))
{
    int begin = 0;
    int end = 0;
    if (GetDefaultCrescendoPermill(GetSubType(), begin, end)) {
        m_nBeginPermill = begin;
        m_nEndPermill = end;
    }
}

void CRelativeDynamicChunkData::SetBeginPermill(int permill)
{
    m_nBeginPermill = permill;
    RecalculateCorrespondingMidi();
}

void CRelativeDynamicChunkData::SetEndPermill(int permill)
{
    m_nEndPermill = permill;
    RecalculateCorrespondingMidi();
}

void CRelativeDynamicChunkData::RecalculateCorrespondingMidi()
{
    if (ScoreTwin().MarkGroup(this))
        RecalculateAllMidi();
}

void CRelativeDynamicChunkData::ChangeBeginEndPermill(CScoreOperator* op, int begin, int end)
{
    if (!OperatorRecords(op)) {
        COpDynamicsBeginEndPermill::DoIt(this, begin, end);
        return;
    }
    op->BeginOperation(kCaptionDynamicsProperties);
    op->ExecuteAtom(new COpDynamicsBeginEndPermill(this, begin, end));
    op->FinishOperation();
}

int CRelativeDynamicChunkData::GetBaseVelocity() const
{
    for (const CStemChunk* stem : GetStems())
        if (const CNoteChunk* note = stem->GetFirstNote())
            return note->GetBaseVelocity();
    return kDefaultBaseVelocity;
}

int CRelativeDynamicChunkData::Velocity(int baseVelocity, int permill)
{
    const long long scaled = static_cast<long long>(baseVelocity) * permill + 500;
    if (scaled < -999)
        return 0;
    return static_cast<int>(std::min<long long>(scaled / 1000, kMaxVelocity));
}

int CRelativeDynamicChunkData::GetBeginVelocity() const
{
    return Velocity(GetBaseVelocity(), m_nBeginPermill);
}

int CRelativeDynamicChunkData::GetEndVelocity() const
{
    return Velocity(GetBaseVelocity(), m_nEndPermill);
}

void CRelativeDynamicChunkData::Load(CENFLoader& loader)
{
    CDynamicCommonChunkData::Load(loader);
    if (loader.m_version >= kPermillVersion) {
        m_nBeginPermill = GetENFNumber<uint16_t>(loader);
        m_nEndPermill = GetENFNumber<uint16_t>(loader);
    } else {
        m_nBeginPermill = PermillFromOldByte(GetENFNumber<uint8_t>(loader));
        m_nEndPermill = PermillFromOldByte(GetENFNumber<uint8_t>(loader));
    }
}

void CRelativeDynamicChunkData::SaveContents(CENFSaver& saver, bool copyMode) const
{
    CDynamicCommonChunkData::SaveContents(saver, copyMode);
    PutENFNumber(saver, static_cast<uint16_t>(m_nBeginPermill));
    PutENFNumber(saver, static_cast<uint16_t>(m_nEndPermill));
}

} // namespace qn
