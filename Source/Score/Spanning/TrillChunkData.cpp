#include "Score/Spanning/TrillChunkData.h"

#include "Score/Records/ENFNumbers.h"
#include "Score/Chunks/StemChunk.h"
#include "Score/Chunks/VerticalEventChunk.h"
#include "Undo/ScoreOperator.h"
#include "Score/Operations/SpanningOperations.h"
#include "Score/Spanning/LongChunkEnd.h"
#include "Score/Spanning/SpanningSettings.h"
#include "Score/Spanning/TrillChunk.h"
#include "Score/Structure/Measure.h"
#include "Score/Structure/ScoreTwinLink.h"

#include <cstdlib>

namespace qn {

CTrillChunkData::CTrillChunkData(uint32_t id) : CLongChunkData(kType, id), m_nValue(GetDefaultTrillSpeed())
{
    ScoreTwin().MakeGroup(this, IScoreTwinLink::GroupKind::kTrill);
}

CTrillChunkData::~CTrillChunkData()
{
    DeassociateAllStems();
    delete DetachCorrespondingMidiObject();
}

CLongChunkData* CTrillChunkData::Make(uint32_t id, LongChunkSubType)
{
    return new CTrillChunkData(id);
}

CTrillChunkData* CTrillChunkData::Create(CScoreOperator* op, CMeasure* measure1, int position1, CMeasure* measure2,
                                         int position2)
{
    return dynamic_cast<CTrillChunkData*>(CLongChunkData::CreateWithMarkers(
        op, kType, kLongChunkNoSubType, measure1, position1, measure2, position2));
}

// ---------------------------------------------------------------------------
// Values

void CTrillChunkData::SetValue(int value)
{
    m_nValue = value;
    ScoreTwin().MarkGroup(this);
    RecalculateAllMidi();
}

void CTrillChunkData::ChangeAccidental(CScoreOperator* op, int accidental)
{
    if (!OperatorRecords(op)) {
        SetAccidentalDirect(accidental);
        return;
    }
    op->BeginOperation(kCaptionChangeAccidental);
    op->ExecuteAtom(new COpTrillChangeAccdt(this, accidental));
    op->FinishOperation();
}

void CTrillChunkData::ChangeValue(CScoreOperator* op, int value)
{
    if (!OperatorRecords(op)) {
        SetValue(value);
        return;
    }
    op->BeginOperation(kCaptionTrillProperties);
    op->ExecuteAtom(new COpTrillChangeValue(this, value));
    op->FinishOperation();
}

bool CTrillChunkData::GetKindValue(LongChunkValue which, int& value) const
{
    switch (which) {
    case LongChunkValue::kTrillValue:
        value = m_nValue;
        return true;
    case LongChunkValue::kTrillAccidental:
        value = m_nAccidental;
        return true;
    default:
        return false;
    }
}

bool CTrillChunkData::SetKindValueDirect(LongChunkValue which, int value)
{
    switch (which) {
    case LongChunkValue::kTrillValue:
        SetValue(value);
        return true;
    case LongChunkValue::kTrillAccidental:
        SetAccidentalDirect(value);
        return true;
    default:
        return false;
    }
}

void CTrillChunkData::CopyParametersFrom(CScoreOperator* op, CLongChunkData* source)
{
    auto* trill = dynamic_cast<CTrillChunkData*>(source);
    if (trill == nullptr)
        return;
    ChangeVoice(op, trill->GetVoice());
    if (OperatorRecords(op))
        op->ExecuteAtom(new COpTrillChangeValue(this, trill->GetValue()));
    else
        SetValue(trill->GetValue());
}

CLongChunk* CTrillChunkData::CreatePiece(uint32_t id)
{
    return new CTrillChunk(id, this);
}

void CTrillChunkData::RecordDefaults(CScoreOperator* op)
{
    if (!OperatorRecords(op))
        return;
    // The accidental's reset joins the deletion's step.
    op->BeginOperation(kCaptionChangeAccidental);
    op->ExecuteAtom(new COpTrillChangeAccdt(this, 0));
    op->FinishOperation();
    CLongChunkData::RecordDefaults(op);
    SetBasePitchExOp(op, kDefaultBasePitch);
    // The value once more: undoing the deletion re-creates the trill with
    // the default speed, and this atom's inverse puts the value back.
    op->ExecuteAtom(new COpTrillChangeValue(this, m_nValue));
}

// ---------------------------------------------------------------------------
// Stems and playback

void CTrillChunkData::AssociateStem(CStemChunk* stem)
{
    m_stems.Add(stem, this);
}

void CTrillChunkData::DeassociateStem(CStemChunk* stem)
{
    m_stems.Remove(stem, this);
}

void CTrillChunkData::DeassociateAllStems()
{
    const std::vector<CStemChunk*> stems = m_stems.GetList();
    for (CStemChunk* stem : stems)
        stem->DeassociateTrill(this);
}

void CTrillChunkData::ReassociateStems()
{
    DeassociateAllStems();
    CLongChunkEnd* begin = GetBeginChunk();
    if (begin == nullptr)
        return;
    for (CStemChunk* stem : CSpanStems::Collect(begin, GetEndChunk(), m_nVoice))
        stem->AssociateTrill(this);
}

void CTrillChunkData::ReassociateMidi()
{
    m_stems.RefillGroup(this);
}

void CTrillChunkData::PostRecog_SetupPosition()
{
    CLongChunkEnd* begin = GetBeginChunk();
    CMeasure* measure = begin != nullptr ? begin->GetMeasure() : nullptr;
    if (measure == nullptr)
        return;
    const CVerticalEventChunk* event = measure->FindClosestVerticalEvent(begin->GetLogicalPos(), 0);
    if (event == nullptr)
        return;
    const int position = event->GetLogicalPos();
    if (std::abs(position - begin->GetLogicalPos()) > measure->GetNoteheadWidthInLogicalUnits_Favourite())
        return;
    begin->SetLogicalPos(position - 1);
    CLongChunkEnd* end = GetEndChunk();
    if (end != nullptr && end->GetMeasure() == measure)
        end->SetLogicalPos(position + 1);
    measure->SortChunks();
}

// ---------------------------------------------------------------------------
// Record

void CTrillChunkData::Load(CENFLoader& loader)
{
    CLongChunkData::Load(loader);
    if (loader.m_version >= kVoicePitchVersion)
        m_nVoice = GetENFNumber<signed char>(loader);
    m_nValue = GetENFNumber<uint16_t>(loader);
    if (loader.m_version >= kAccidentalVersion)
        m_nAccidental = GetENFNumber<unsigned char>(loader);
    if (loader.m_version >= kVoicePitchVersion)
        m_nBasePitch = GetENFNumber<int32_t>(loader);
}

void CTrillChunkData::SaveContents(CENFSaver& saver, bool copyMode) const
{
    CLongChunkData::SaveContents(saver, copyMode);
    PutENFNumber(saver, static_cast<signed char>(m_nVoice));
    PutENFNumber(saver, static_cast<uint16_t>(m_nValue & 0xFFFF));
    PutENFNumber(saver, m_nAccidental);
    PutENFNumber(saver, static_cast<int32_t>(m_nBasePitch));
}

} // namespace qn
