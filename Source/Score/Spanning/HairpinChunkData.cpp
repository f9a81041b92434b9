#include "Score/Spanning/HairpinChunkData.h"

#include "Score/Records/ENFNumbers.h"
#include "Score/Operations/DynamicSpanOperations.h"
#include "Undo/ScoreOperator.h"
#include "Score/Spanning/HarpinChunk.h"

namespace qn {

namespace {

class CHairpinTypes : public CDynamicCommonChunkData::ChunkTypes
{
public:
    uint32_t GetPieceType() const override { return CHairpinChunkData::kPieceType; }
    uint32_t GetDataType() const override { return CHairpinChunkData::kType; }
    uint32_t GetBeginType() const override { return CHairpinChunkData::kBeginType; }
    uint32_t GetEndType() const override { return CHairpinChunkData::kEndType; }
};

} // namespace

const CDynamicCommonChunkData::ChunkTypes& CHairpinChunkData::GetHairpinTypes()
{
    static const CHairpinTypes types;
    return types;
}

CHairpinChunkData::CHairpinChunkData(uint32_t id, LongChunkSubType subType)
    : CRelativeDynamicChunkData(id, GetHairpinTypes(), subType)
{
    SetBasePitchExDirect(kDefaultBasePitch);
}

CLongChunkData* CHairpinChunkData::Make(uint32_t id, LongChunkSubType subType)
{
    return new CHairpinChunkData(id, subType);
}

CHairpinChunkData* CHairpinChunkData::Create(CScoreOperator* op, CMeasure* measure1, int position1,
                                             CMeasure* measure2, int position2, LongChunkSubType subType)
{
    return dynamic_cast<CHairpinChunkData*>(
        CDynamicCommonChunkData::Create(op, measure1, position1, measure2, position2, GetHairpinTypes(), subType));
}

void CHairpinChunkData::CopyParametersFrom(CScoreOperator* op, CLongChunkData* source)
{
    auto* hairpin = dynamic_cast<CHairpinChunkData*>(source);
    if (hairpin == nullptr)
        return;
    SetBasePitchExOp(op, hairpin->GetBasePitchEx());
    SetMainValue(op, hairpin->GetOpening());
    ChangeVoice(op, hairpin->GetVoice());
    if (OperatorRecords(op))
        op->ExecuteAtom(new COpDynamicsBeginEndPermill(this, hairpin->GetBeginPermill(), hairpin->GetEndPermill()));
    else
        COpDynamicsBeginEndPermill::DoIt(this, hairpin->GetBeginPermill(), hairpin->GetEndPermill());
}

CLongChunk* CHairpinChunkData::CreatePiece(uint32_t id)
{
    return new CHarpinChunk(id, this);
}

unsigned CHairpinChunkData::GetRemoveCaption() const
{
    return GetSubType() == kLongChunkCrescendo ? kCaptionDeleteCrescendo : kCaptionDeleteDecrescendo;
}

void CHairpinChunkData::RecordDefaults(CScoreOperator* op)
{
    CRelativeDynamicChunkData::RecordDefaults(op);
    if (!OperatorRecords(op))
        return;
    // The current values once more: undoing the deletion re-creates the
    // hairpin with its defaults, and these atoms' inverses put them back.
    op->ExecuteAtom(new COpDynamicsBeginEndPermill(this, GetBeginPermill(), GetEndPermill()));
    SetBasePitchExOp(op, GetBasePitchEx());
    SetMainValue(op, GetOpening());
}

void CHairpinChunkData::Load(CENFLoader& loader)
{
    CRelativeDynamicChunkData::Load(loader);
    m_nOpening = GetENFNumber<int32_t>(loader);
}

void CHairpinChunkData::SaveContents(CENFSaver& saver, bool copyMode) const
{
    CRelativeDynamicChunkData::SaveContents(saver, copyMode);
    PutENFNumber(saver, static_cast<int32_t>(m_nOpening));
}

} // namespace qn
