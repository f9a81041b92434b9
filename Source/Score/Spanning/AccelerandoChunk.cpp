#include "Score/Spanning/AccelerandoChunk.h"

#include "Score/Drawing/ScoreDC.h"
#include "Score/Pagging/StaffRect.h"
#include "Score/Spanning/AccelerandoChunkData.h"

namespace qn {

CAccelerandoChunk::CAccelerandoChunk(uint32_t id, CAccelerandoChunkData* data)
    : CWholeSpanChunk(id, CAccelerandoChunkData::kPieceType, data)
{
}

CAccelerandoChunkData* CAccelerandoChunk::GetAccelerandoData() const
{
    return static_cast<CAccelerandoChunkData*>(GetData());
}

bool CAccelerandoChunk::IsOperationRealizable(CStaffRect*, unsigned mode, unsigned command, unsigned flags)
{
    if ((flags & kOptionAny) != 0)
        return true;
    if ((mode & kModeDelete) != 0) {
        if (command == 0)
            return true;
        for (const AccelerandoKindRow& row : CAccelerandoChunkData::kKinds)
            if (row.command == command)
                return true;
    }
    if ((mode & (kModeSelect | kModeSelectAll)) != 0)
        return true;
    return (mode & kModeInsert) != 0 && (mode & kModeInsertAny) != 0 && command == 0;
}

unsigned CAccelerandoChunk::GetMainCommand(CStaffRect*)
{
    const CAccelerandoChunkData* data = GetAccelerandoData();
    const AccelerandoKindRow* row = data != nullptr ? CAccelerandoChunkData::FindKind(data->GetSubType()) : nullptr;
    return row != nullptr ? row->command : 0;
}

void CAccelerandoChunk::Draw(CScoreDC* dc, CStaffRect* rect, unsigned flags, bool)
{
    const CAccelerandoChunkData* data = GetAccelerandoData();
    if (dc == nullptr || rect == nullptr || data == nullptr)
        return;
    dc->SetDefaultColor(flags | (data->IsSelected() ? CScoreDC::kStateSelected : 0u), -1, 0);
    const TextLine line = GetTextLine(*rect, flags);
    const int base = data->GetBasePitchEx();
    if (data->HasUncommonName())
        dc->DrawAccelerandoUncommon(line.left, base, data->GetUncommonName(), flags, line.dashes, line.start,
                                    line.left, line.right, line.end);
    else
        dc->DrawAccelerando(line.left, base, data->GetSubType(), flags, line.dashes, line.start, line.left,
                            line.right, line.end);
    dc->RestoreColor(1);
}

} // namespace qn
