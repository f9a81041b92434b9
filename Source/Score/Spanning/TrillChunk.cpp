#include "Score/Spanning/TrillChunk.h"

#include "Score/Drawing/ScoreDC.h"
#include "Score/Pagging/StaffRect.h"
#include "Score/Spanning/TrillChunkData.h"

namespace qn {

namespace {

constexpr unsigned kModeAccidentals = 0x10;
constexpr unsigned kModeAnySelection = 0x100500;
constexpr int kStepEx = 256;

bool IsAccidentalCommand(unsigned command)
{
    return command == CTrillChunk::kCommandSharp || command == CTrillChunk::kCommandFlat ||
           command == CTrillChunk::kCommandNatural;
}

} // namespace

CTrillChunk::CTrillChunk(uint32_t id, CTrillChunkData* data)
    : CWholeLongChunk(id, CTrillChunkData::kPieceType, data)
{
}

CTrillChunkData* CTrillChunk::GetTrillData() const
{
    return static_cast<CTrillChunkData*>(GetData());
}

bool CTrillChunk::IsOperationRealizable(CStaffRect*, unsigned mode, unsigned command, unsigned flags)
{
    if ((flags & 1) != 0)
        return true;
    if ((mode & kModeAccidentals) != 0 && IsAccidentalCommand(command))
        return true;
    if ((mode & kModeDelete) != 0 && (command == 0 || command == kCommandTrill || IsAccidentalCommand(command)))
        return true;
    if ((mode & kModeAnySelection) != 0)
        return true;
    return (mode & kModeAccidentals) != 0 && (mode & kModeInsertAny) != 0 && command == 0;
}

void CTrillChunk::CalculateChunkRectangles(CStaffRectPool* pool, int xOffset, int width, std::vector<int>& list,
                                           unsigned)
{
    const CTrillChunkData* data = GetTrillData();
    if (pool == nullptr || data == nullptr)
        return;
    const int base = data->GetBasePitchEx();
    const int index = pool->TakeFree();
    pool->Get(index)->Set(this, xOffset + GetBeginX(), base + kStepEx, xOffset + GetEndX() + GetEndOffset(width),
                          base - kStepEx, xOffset + GetBeginX());
    AddRect(pool, index);
    list.push_back(index);
}

void CTrillChunk::Draw(CScoreDC* dc, CStaffRect* rect, unsigned flags, bool)
{
    const CTrillChunkData* data = GetTrillData();
    if (dc == nullptr || rect == nullptr || data == nullptr)
        return;
    dc->SetDefaultColor(flags | (data->IsSelected() ? CScoreDC::kStateSelected : 0u), GetVoice(), 0);
    dc->DrawTrill(IsFirst(), rect->m_nLeft - GetPrevLength(), rect->m_nLeft, rect->m_nRight,
                  rect->m_nRight + GetNextLengthWithOffset(rect->GetLineDistance()), data->GetBasePitchEx(),
                  data->GetAccidental());
    dc->RestoreColor(1);
}

void CTrillChunk::ChangeAccidental(CScoreOperator* op, int accidental)
{
    if (CTrillChunkData* data = GetTrillData())
        data->ChangeAccidental(op, accidental);
}

} // namespace qn
