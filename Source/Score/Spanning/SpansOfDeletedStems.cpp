#include "Score/Spanning/SpansOfDeletedStems.h"

#include "Score/Spanning/LongChunkData.h"
#include "Score/Structure/Staff.h"

#include <algorithm>

namespace qn {

CSpansOfDeletedStems::CSpansOfDeletedStems(const std::vector<CStaff*>& staves)
{
    for (CStaff* staff : staves) {
        if (staff == nullptr)
            continue;
        for (const CLongChunkData* data : staff->GetLongChunks())
            if (data != nullptr && data->GetNumSpannedStems() > 0)
                m_spans.emplace_back(staff, data->GetID());
    }
}

int CSpansOfDeletedStems::RemoveEmptied(CScoreOperator* op, const std::vector<CStaff*>& present)
{
    int removed = 0;
    for (const auto& [staff, id] : m_spans) {
        if (std::find(present.begin(), present.end(), staff) == present.end())
            continue;
        CLongChunkData* data = staff->FindLongChunkByID(id);
        if (data == nullptr || data->GetNumSpannedStems() != 0)
            continue;
        data->Remove(op, nullptr);
        ++removed;
    }
    return removed;
}

} // namespace qn
