#include "Score/Spanning/CrescendoChunkData.h"

#include "Score/Records/ENFLoader.h"
#include "Score/Records/ENFSaver.h"
#include "Score/Operations/DynamicSpanOperations.h"
#include "Undo/ScoreOperator.h"
#include "Score/Spanning/CrescendoChunk.h"

namespace qn {

namespace {

class CCrescendoTypes : public CDynamicCommonChunkData::ChunkTypes
{
public:
    uint32_t GetPieceType() const override { return CCrescendoChunkData::kPieceType; }
    uint32_t GetDataType() const override { return CCrescendoChunkData::kType; }
    uint32_t GetBeginType() const override { return CCrescendoChunkData::kBeginType; }
    uint32_t GetEndType() const override { return CCrescendoChunkData::kEndType; }
};

} // namespace

const CDynamicCommonChunkData::ChunkTypes& CCrescendoChunkData::GetCrescendoTypes()
{
    static const CCrescendoTypes types;
    return types;
}

CCrescendoChunkData::CCrescendoChunkData(uint32_t id, LongChunkSubType subType)
    : CRelativeDynamicChunkData(id, GetCrescendoTypes(), subType)
{
    SetBasePitchExDirect(kDefaultBasePitch);
}

CLongChunkData* CCrescendoChunkData::Make(uint32_t id, LongChunkSubType subType)
{
    return new CCrescendoChunkData(id, subType);
}

CCrescendoChunkData* CCrescendoChunkData::Create(CScoreOperator* op, CMeasure* beginMeasure, int beginPos,
                                                 CMeasure* endMeasure, int endPos, LongChunkSubType subType)
{
    return dynamic_cast<CCrescendoChunkData*>(CDynamicCommonChunkData::Create(
        op, beginMeasure, beginPos, endMeasure, endPos, GetCrescendoTypes(), subType));
}

void CCrescendoChunkData::CopyParametersFrom(CScoreOperator* op, CLongChunkData* source)
{
    auto* other = dynamic_cast<CRelativeDynamicChunkData*>(source);
    if (other == nullptr)
        return;
    SetBasePitchExOp(op, other->GetBasePitchEx());
    ChangeVoice(op, other->GetVoice());
    SetUncommonName(op, other->GetUncommonName());
    ChangeBeginEndPermill(op, other->GetBeginPermill(), other->GetEndPermill());
}

CLongChunk* CCrescendoChunkData::CreatePiece(uint32_t id)
{
    return new CCrescendoChunk(id, this);
}

unsigned CCrescendoChunkData::GetRemoveCaption() const
{
    return GetSubType() == kLongChunkCrescendo ? kCaptionDeleteCrescendo : kCaptionDeleteDecrescendo;
}

void CCrescendoChunkData::RecordDefaults(CScoreOperator* op)
{
    CRelativeDynamicChunkData::RecordDefaults(op);
    if (!OperatorRecords(op))
        return;
    SetBasePitchExOp(op, GetBasePitchEx());
    if (HasUncommonName())
        op->ExecuteAtom(new COpLongChunkUncommonName(this, CString()));
    // The loudness too: undoing the deletion re-creates the line with the
    // settings' values, and this atom's inverse puts the line's own back.
    op->ExecuteAtom(new COpDynamicsBeginEndPermill(this, GetBeginPermill(), GetEndPermill()));
}

void CCrescendoChunkData::Load(CENFLoader& loader)
{
    CRelativeDynamicChunkData::Load(loader);
    if (loader.m_version >= kTextVersion)
        m_strText = loader.GetStringMFC(CEncodingConversion::UTF_8);
    else
        m_strText = CString();
}

void CCrescendoChunkData::SaveContents(CENFSaver& saver, bool copyMode) const
{
    CRelativeDynamicChunkData::SaveContents(saver, copyMode);
    saver.AddStringMFC(m_strText, CEncodingConversion::UTF_8);
}

} // namespace qn
