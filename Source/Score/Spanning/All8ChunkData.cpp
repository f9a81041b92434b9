#include "Score/Spanning/All8ChunkData.h"

#include "Score/Records/ENFNumbers.h"
#include "Score/Chunks/StemChunk.h"
#include "Score/Drawing/ScoreDC.h"
#include "Undo/ScoreOperator.h"
#include "Score/Operations/SpanningOperations.h"
#include "Score/Pagging/StaffRect.h"
#include "Score/Spanning/LongChunkEnd.h"

namespace qn {

namespace {

constexpr unsigned kModeAnySelection = 0x100500;
constexpr int kStepEx = 256;

} // namespace

// ---------------------------------------------------------------------------
// Data

CAll8ChunkData::CAll8ChunkData(uint32_t id, LongChunkSubType subType)
    : CLongChunkData(kType, id), m_nSubType(subType), m_nBasePitch(DefaultBasePitch(subType))
{
}

CAll8ChunkData::~CAll8ChunkData()
{
    DeassociateAllStems();
}

CAll8ChunkData* CAll8ChunkData::Create(CScoreOperator* op, CMeasure* beginMeasure, int beginPos,
                                       CMeasure* endMeasure, int endPos, LongChunkSubType subType)
{
    return dynamic_cast<CAll8ChunkData*>(
        CreateWithMarkers(op, kType, subType, beginMeasure, beginPos, endMeasure, endPos));
}

const OctaveLineKind& CAll8ChunkData::KindOf(LongChunkSubType subType)
{
    return subType == kAlta ? kOctaveLineKinds[0] : kOctaveLineKinds[1];
}

int CAll8ChunkData::DefaultBasePitch(LongChunkSubType subType)
{
    return subType == kBassa ? kOctaveLineKinds[1].defaultBasePitch : kOctaveLineKinds[0].defaultBasePitch;
}

void CAll8ChunkData::AssociateStem(CStemChunk* stem)
{
    m_stems.Add(stem, nullptr);
}

void CAll8ChunkData::DeassociateStem(CStemChunk* stem)
{
    m_stems.Remove(stem, nullptr);
}

void CAll8ChunkData::DeassociateAllStems()
{
    const std::vector<CStemChunk*> stems = m_stems.GetList();
    for (CStemChunk* stem : stems)
        stem->DeassociateAll8(this);
}

void CAll8ChunkData::ReassociateStems()
{
    DeassociateAllStems();
    CLongChunkEnd* begin = GetBeginChunk();
    if (begin == nullptr || begin == GetEndChunk())
        return;
    for (CStemChunk* stem : CSpanStems::Collect(begin, GetEndChunk(), m_nVoice))
        stem->AssociateAll8(this);
}

bool CAll8ChunkData::Covers(const CStemChunk* stem) const
{
    const CLongChunkEnd* begin = GetBeginChunk();
    if (stem == nullptr || begin == nullptr || begin == GetEndChunk())
        return false;
    if (m_nVoice != -1 && stem->GetVoice() != m_nVoice)
        return false;
    return CSpanStems::Covers(begin, GetEndChunk(), stem->GetVe());
}

void CAll8ChunkData::Load(CENFLoader& loader)
{
    CLongChunkData::Load(loader);
    m_nSubType = static_cast<LongChunkSubType>(GetENFNumber<uint16_t>(loader));
    m_nVoice = GetENFNumber<signed char>(loader);
    m_nBasePitch = GetENFNumber<int32_t>(loader);
}

void CAll8ChunkData::SaveContents(CENFSaver& saver, bool copyMode) const
{
    CLongChunkData::SaveContents(saver, copyMode);
    PutENFNumber(saver, static_cast<uint16_t>(m_nSubType));
    PutENFNumber(saver, static_cast<signed char>(m_nVoice));
    PutENFNumber(saver, static_cast<int32_t>(m_nBasePitch));
}

void CAll8ChunkData::CopyParametersFrom(CScoreOperator* op, CLongChunkData* source)
{
    if (source != nullptr && source->GetType() == kType)
        ChangeVoice(op, source->GetVoice());
}

CLongChunk* CAll8ChunkData::CreatePiece(uint32_t id)
{
    return new CAll8Chunk(id, this);
}

void CAll8ChunkData::RecordDefaults(CScoreOperator* op)
{
    CLongChunkData::RecordDefaults(op);
    SetBasePitchExOp(op, kOctaveLineKinds[0].defaultBasePitch);
}

// ---------------------------------------------------------------------------
// Piece

CAll8Chunk::CAll8Chunk(uint32_t id, CAll8ChunkData* data) : CLongChunk(id, CAll8ChunkData::kPieceType, data) {}

CAll8ChunkData* CAll8Chunk::GetAll8Data() const
{
    return static_cast<CAll8ChunkData*>(GetData());
}

bool CAll8Chunk::IsSelected() const
{
    const CAll8ChunkData* data = GetAll8Data();
    return data != nullptr ? data->IsSelected() : CLongChunk::IsSelected();
}

void CAll8Chunk::Select()
{
    if (CAll8ChunkData* data = GetAll8Data())
        data->Select();
}

void CAll8Chunk::Unselect()
{
    if (CAll8ChunkData* data = GetAll8Data())
        data->Unselect();
}

bool CAll8Chunk::IsOperationRealizable(CStaffRect*, unsigned mode, unsigned command, unsigned flags)
{
    if ((flags & 1) != 0)
        return true;
    if ((mode & kModeDelete) != 0 &&
        (command == 0 || command == kOctaveLineKinds[0].command || command == kOctaveLineKinds[1].command))
        return true;
    if ((mode & kModeAnySelection) != 0)
        return true;
    return (mode & kModeInsert) != 0 && (mode & kModeInsertAny) != 0 && command == 0;
}

unsigned CAll8Chunk::GetMainCommand(CStaffRect*)
{
    const CAll8ChunkData* data = GetAll8Data();
    return CAll8ChunkData::KindOf(data != nullptr ? data->GetSubType() : kLongChunkNoSubType).command;
}

void CAll8Chunk::CalculateChunkRectangles(CStaffRectPool* pool, int xOffset, int width, std::vector<int>& list,
                                          unsigned)
{
    if (const CAll8ChunkData* data = GetAll8Data())
        AddExtentRect(pool, xOffset, GetEndOffset(width), data->GetBasePitchEx() + kStepEx,
                      data->GetBasePitchEx() - kStepEx, list);
}

void CAll8Chunk::Draw(CScoreDC* dc, CStaffRect* rect, unsigned flags, bool)
{
    const CAll8ChunkData* data = GetAll8Data();
    if (dc == nullptr || rect == nullptr || data == nullptr)
        return;
    dc->SetDefaultColor(flags | (data->IsSelected() ? CScoreDC::kStateSelected : 0u), data->GetVoice(), 0);
    dc->DrawAll8(IsFirst(), rect->m_nLeft - GetPrevLength(), rect->m_nLeft, rect->m_nRight,
                 rect->m_nRight + GetNextLengthWithOffset(rect->GetLineDistance()), data->IsAlta(),
                 data->GetBasePitchEx());
    dc->RestoreColor(1);
}

} // namespace qn
