#include "Score/Spanning/CrescendoChunk.h"

#include "Score/Drawing/ScoreDC.h"
#include "Score/Pagging/StaffRect.h"
#include "Score/Spanning/CrescendoChunkData.h"

namespace qn {

CCrescendoChunk::CCrescendoChunk(uint32_t id, CCrescendoChunkData* data) : CDynamicCommonChunk(id, data) {}

CCrescendoChunkData* CCrescendoChunk::GetCrescendoData() const
{
    return static_cast<CCrescendoChunkData*>(GetData());
}

void CCrescendoChunk::Draw(CScoreDC* dc, CStaffRect* rect, unsigned flags, bool)
{
    const CCrescendoChunkData* data = GetCrescendoData();
    if (dc == nullptr || rect == nullptr || data == nullptr)
        return;
    dc->SetDefaultColor(flags | (data->IsSelected() ? CScoreDC::kStateSelected : 0u), data->GetVoice(), 0);
    const TextLine line = GetTextLine(*rect, flags);
    const int base = data->GetBasePitchEx();
    if (data->HasUncommonName())
        dc->DrawCrescUncommon(line.left, base, data->GetUncommonName(), flags, line.dashes, line.start, line.left,
                              line.right, line.end);
    else
        dc->DrawCresc(line.left, base, data->GetSubType() == kLongChunkCrescendo, flags, line.dashes, line.start,
                      line.left, line.right, line.end);
    dc->RestoreColor(1);
}

} // namespace qn
