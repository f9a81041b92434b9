// Merging the staves of recognized pages: one staff takes over another
// staff's measures and spanning symbols.
#include "Score/Structure/Staff.h"

#include "Score/Spanning/LongChunkData.h"
#include "Score/Structure/Measure.h"

#include <vector>

namespace qn {

void CStaff::AddDataFromStaff(CStaff* other)
{
    if (other == nullptr || other == this)
        return;
    for (CMeasure*& measure : other->m_measures) {
        m_measures.push_back(measure);
        if (measure != nullptr)
            measure->SetStaffDirect(this);
        measure = nullptr;
    }
    std::vector<CLongChunkData*> moved;
    moved.swap(other->m_longChunks);
    for (CLongChunkData* data : moved)
        data->InsertSelf(this);
}

} // namespace qn
