#include "Score/Spanning/DynamicCommonChunkData.h"

#include "Score/Records/ENFNumbers.h"
#include "Score/Chunks/StemChunk.h"
#include "Score/Spanning/LongChunkEnd.h"
#include "Score/Structure/ScoreTwinLink.h"

namespace qn {

CDynamicCommonChunkData::CDynamicCommonChunkData(uint32_t id, const ChunkTypes& types, LongChunkSubType subType)
    : CLongChunkData(types.GetDataType(), id), m_pTypes(&types), m_nSubType(subType)
{
    ScoreTwin().MakeGroup(this, IScoreTwinLink::GroupKind::kCrescendo);
}

CDynamicCommonChunkData::~CDynamicCommonChunkData()
{
    DeassociateAllStems();
    delete DetachCorrespondingMidiObject();
}

CDynamicCommonChunkData* CDynamicCommonChunkData::Create(CScoreOperator* op, CMeasure* beginMeasure, int beginPos,
                                                         CMeasure* endMeasure, int endPos, const ChunkTypes& types,
                                                         LongChunkSubType subType)
{
    CLongChunkData* data = CLongChunkData::CreateWithMarkers(op, types.GetDataType(), subType, beginMeasure,
                                                             beginPos, endMeasure, endPos);
    return dynamic_cast<CDynamicCommonChunkData*>(data);
}

int CDynamicCommonChunkData::GetEndOffset(int lineDistance) const
{
    return EndOffset(lineDistance);
}

void CDynamicCommonChunkData::Load(CENFLoader& loader)
{
    CLongChunkData::Load(loader);
    if (loader.m_version >= kVoiceVersion)
        m_nVoice = GetENFNumber<signed char>(loader);
    m_nSubType = static_cast<LongChunkSubType>(GetENFNumber<uint32_t>(loader));
    m_nBasePitch = GetENFNumber<int32_t>(loader);
}

void CDynamicCommonChunkData::SaveContents(CENFSaver& saver, bool copyMode) const
{
    CLongChunkData::SaveContents(saver, copyMode);
    PutENFNumber(saver, static_cast<signed char>(m_nVoice));
    PutENFNumber(saver, static_cast<uint32_t>(m_nSubType));
    PutENFNumber(saver, static_cast<int32_t>(m_nBasePitch));
}

// ---------------------------------------------------------------------------
// Stems

void CDynamicCommonChunkData::AssociateStem(CStemChunk* stem)
{
    m_stems.Add(stem, this);
}

void CDynamicCommonChunkData::DeassociateStem(CStemChunk* stem)
{
    m_stems.Remove(stem, this);
}

void CDynamicCommonChunkData::DeassociateAllStems()
{
    const std::vector<CStemChunk*> stems = m_stems.GetList();
    for (CStemChunk* stem : stems)
        stem->DeassociateDynamics(this);
}

void CDynamicCommonChunkData::ReassociateStems()
{
    DeassociateAllStems();
    CLongChunkEnd* begin = GetBeginChunk();
    CLongChunkEnd* end = GetEndChunk();
    if (begin == nullptr || end == nullptr || begin == end)
        return;
    for (CStemChunk* stem : CSpanStems::Collect(begin, end, m_nVoice))
        stem->AssociateDynamics(this);
}

void CDynamicCommonChunkData::ReassociateMidi()
{
    m_stems.RefillGroup(this);
}

} // namespace qn
