// Merging the staves of recognized pages: one staff takes over another
// staff's measures and spanning symbols, or hands its own content to
// another staff; and the staff's passes after recognition.
#include "Score/Structure/Staff.h"

#include "Score/Spanning/LongChunkData.h"
#include "Score/Structure/Measure.h"

#include <vector>

namespace qn {

void CStaff::MoveLongChunksFrom(CStaff* other)
{
    std::vector<CLongChunkData*> moved;
    moved.swap(other->m_longChunks);
    other->m_nOctaveLines = 0;
    other->InvalidateLongIndex();
    for (CLongChunkData* data : moved)
        data->InsertSelf(this);
}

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
    MoveLongChunksFrom(other);
}

void CStaff::InsertDataFromStaff(CStaff* other, int at)
{
    if (other == nullptr || other == this)
        return;
    const long long count = static_cast<long long>(other->m_measures.size());
    for (long long i = 0; i < count; ++i) {
        const long long slot = static_cast<long long>(at) + i;
        // A slot this staff does not have: the measure stays where it is.
        if (slot < 0 || slot >= static_cast<long long>(m_measures.size()))
            continue;
        CMeasure*& measure = other->m_measures[static_cast<std::size_t>(i)];
        m_measures[static_cast<std::size_t>(slot)] = measure;
        if (measure != nullptr)
            measure->SetStaffDirect(this);
        measure = nullptr;
    }
    MoveLongChunksFrom(other);
}

void CStaff::MergeTo(CStaff* other)
{
    if (other == nullptr || other == this)
        return;
    other->MoveLongChunksFrom(this);
    for (std::size_t i = 0; i < m_measures.size(); ++i)
        if (CMeasure* measure = m_measures[i])
            measure->MoveAllChunksTo(other->GetMeasure(static_cast<int>(i)));
}

void CStaff::PostRecog_ManageTies(CScoreOperator* op)
{
    for (CMeasure* measure : std::vector<CMeasure*>(m_measures))
        if (measure != nullptr)
            measure->PostRecog_ManageTies(op);
}

void CStaff::PostRecog_VerifyLyric(CDictionary*, CProgressInterface*)
{
}

} // namespace qn
