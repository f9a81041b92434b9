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
    const int left = rect->m_nLeft;
    const int right = rect->m_nRight;
    const int lineStart = left - GetPrevLength();
    const int lineEnd = right + GetNextLengthWithOffset(rect->GetLineDistance());
    const bool dashes = (flags & kDrawExtension) != 0;
    const int base = data->GetBasePitchEx();
    if (data->HasUncommonName())
        dc->DrawCrescUncommon(left, base, data->GetUncommonName(), flags, dashes, lineStart, left, right, lineEnd);
    else
        dc->DrawCresc(left, base, data->GetSubType() == kLongChunkCrescendo, flags, dashes, lineStart, left, right,
                      lineEnd);
    dc->RestoreColor(1);
}

} // namespace qn
