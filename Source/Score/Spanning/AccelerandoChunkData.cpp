#include "Score/Spanning/AccelerandoChunkData.h"

#include "Score/Records/ENFLoader.h"
#include "Score/Records/ENFNumbers.h"
#include "Score/Records/ENFSaver.h"
#include "Mac/MacMFC/Properties/GProperties.h"
#include "Undo/ScoreOperator.h"
#include "Score/Operations/TempoLineOperations.h"
#include "Score/Spanning/AccelerandoChunk.h"
#include "Score/Spanning/LongChunkEnd.h"

namespace qn {

const AccelerandoKindRow CAccelerandoChunkData::kKinds[3] = {
    {kAccelerando, 1047, 1048, 100, 150, 16527},  // "accel.", tool "Accelerando"
    {kDecelerando, 1049, 1050, 100, 35, 16552},   // "decel."
    {kRitardando, 1051, 1052, 100, 50, 16526},    // "rit.", tool "Ritenuto"
};

const AccelerandoKindRow* CAccelerandoChunkData::FindKind(int subType)
{
    for (const AccelerandoKindRow& row : kKinds)
        if (row.subType == subType)
            return &row;
    return nullptr;
}

CAccelerandoChunkData::CAccelerandoChunkData(uint32_t id, LongChunkSubType subType) : CTempoChunkData(id, kType)
{
    SetBasePitchExDirect(kDefaultBasePitch);
    const AccelerandoKindRow* row = FindKind(subType);
    if (row == nullptr) {
        m_nSubType = kAccelerando;
        SetValuesDirect(kKinds[0].beginDefault, kKinds[0].endDefault);
        return;
    }
    m_nSubType = subType;
    SetValuesDirect(CGProperties::GetHiddenInt(row->beginSetting, row->beginDefault),
                    CGProperties::GetHiddenInt(row->endSetting, row->endDefault));
}

CLongChunkData* CAccelerandoChunkData::Make(uint32_t id, LongChunkSubType subType)
{
    return new CAccelerandoChunkData(id, subType);
}

CAccelerandoChunkData* CAccelerandoChunkData::Create(CScoreOperator* op, CMeasure* beginMeasure, int beginPos,
                                                     CMeasure* endMeasure, int endPos, LongChunkSubType subType)
{
    return dynamic_cast<CAccelerandoChunkData*>(
        CreateWithMarkers(op, kType, subType, beginMeasure, beginPos, endMeasure, endPos));
}

void CAccelerandoChunkData::CheckMeasures()
{
    CLongChunkEnd* begin = GetBeginChunk();
    CLongChunkEnd* end = GetEndChunk();
    if (begin != nullptr && end != nullptr) {
        RebuildPieces(begin->GetMeasure(), end->GetMeasure());
        ReassociateVEs();
    } else {
        RebuildPieces(nullptr, nullptr);
        DeassociateAllVEs();
    }
    RecalculateSelf();
}

void CAccelerandoChunkData::ChangeBeginEndValues(CScoreOperator* op, int begin, int end)
{
    if (!OperatorRecords(op)) {
        COpAccelBeginEndValues::DoIt(this, begin, end);
        return;
    }
    op->BeginOperation(kCaptionProperties);
    op->ExecuteAtom(new COpAccelBeginEndValues(this, begin, end));
    op->FinishOperation();
}

void CAccelerandoChunkData::CopyParametersFrom(CScoreOperator* op, CLongChunkData* source)
{
    auto* other = dynamic_cast<CTempoChunkData*>(source);
    if (other == nullptr)
        return;
    SetBasePitchExOp(op, other->GetBasePitchEx());
    if (OperatorRecords(op))
        op->ExecuteAtom(new COpAccelBeginEndValues(this, other->GetBeginValue(), other->GetEndValue()));
    else
        COpAccelBeginEndValues::DoIt(this, other->GetBeginValue(), other->GetEndValue());
    SetUncommonName(op, other->GetUncommonName());
}

CLongChunk* CAccelerandoChunkData::CreatePiece(uint32_t id)
{
    return new CAccelerandoChunk(id, this);
}

unsigned CAccelerandoChunkData::GetRemoveCaption() const
{
    return m_nSubType == kAccelerando ? kCaptionDeleteAccelerando : kCaptionDeleteDecelerando;
}

void CAccelerandoChunkData::RecordDefaults(CScoreOperator* op)
{
    CTempoChunkData::RecordDefaults(op);
    if (!OperatorRecords(op))
        return;
    op->ExecuteAtom(new COpAccelBeginEndValues(this, GetBeginValue(), GetEndValue()));
    SetBasePitchExOp(op, GetBasePitchEx());
    if (HasUncommonName())
        op->ExecuteAtom(new COpLongChunkUncommonName(this, CString()));
}

void CAccelerandoChunkData::Load(CENFLoader& loader)
{
    CTempoChunkData::Load(loader);
    m_nSubType = GetENFNumber<uint16_t>(loader);
    const int begin = GetENFNumber<uint16_t>(loader);
    const int end = GetENFNumber<uint16_t>(loader);
    SetValuesDirect(begin, end);
    if (loader.m_version >= kTextVersion)
        m_strText = loader.GetStringMFC(CEncodingConversion::UTF_8);
    else
        m_strText = CString();
}

void CAccelerandoChunkData::SaveContents(CENFSaver& saver, bool copyMode) const
{
    CTempoChunkData::SaveContents(saver, copyMode);
    PutENFNumber(saver, static_cast<uint16_t>(m_nSubType));
    PutENFNumber(saver, static_cast<uint16_t>(GetBeginValue()));
    PutENFNumber(saver, static_cast<uint16_t>(GetEndValue()));
    saver.AddStringMFC(m_strText, CEncodingConversion::UTF_8);
}

} // namespace qn
