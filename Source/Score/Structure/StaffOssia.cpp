// Ossia staves: which measures an ossia staff shows, emptying a staff with
// its ossias, dropping an empty staff; the part's bracketing repair and the
// exchange of a system's ossia measures that go with them.
#include "Score/Structure/Staff.h"

#include "Score/Chunks/ClefChunk.h"
#include "Score/Spanning/OssiaChunkData.h"
#include "Score/Structure/BracketingInfo.h"
#include "Score/Structure/Measure.h"
#include "Score/Structure/Part.h"
#include "Score/Structure/System.h"

#include <algorithm>
#include <list>
#include <vector>

namespace qn {

bool CStaff::ManageOssiaStaff(CScoreOperator* op)
{
    if (!IsOssia())
        return true;
    const std::list<unsigned> kept = {CClefChunk::kType};
    bool content = false;
    for (CMeasure* measure : std::vector<CMeasure*>(m_measures)) {
        if (measure == nullptr)
            continue;
        if (measure->HasChunkType(COssiaChunkData::kPieceType)) {
            if (!measure->IsVisible())
                measure->Show(op, true);
            content = true;
        } else if (measure->IsVisible()) {
            measure->RemoveChunksExcept(op, kept);
            measure->Show(op, false);
        }
    }
    return content;
}

bool CStaff::IsUsefull() const
{
    return !IsOssia() || GetFirstLongChunk(COssiaChunkData::kType) != nullptr;
}

void CStaff::RemoveAllChunkAndHideMeasures(CScoreOperator* op)
{
    if (!IsOssia()) {
        for (CStaff* above = GetPrevStaff(); above != nullptr && above->GetKind() == kStaffOssiaAbove;
             above = above->GetPrevStaff())
            above->RemoveAllChunkAndHideMeasures(op);
        for (CStaff* below = GetNextStaff(); below != nullptr && below->GetKind() == kStaffOssiaBelow;
             below = below->GetNextStaff())
            below->RemoveAllChunkAndHideMeasures(op);
    }
    RemoveAllLongSymbols(op);
    for (CMeasure* measure : std::vector<CMeasure*>(m_measures))
        if (measure != nullptr)
            measure->RemoveChunksAndHide(op, true);
}

bool CStaff::RemoveSelfIfEmpty(CScoreObjectList* removed)
{
    return IsEmpty() && RemoveSelf(removed);
}

void CPart::CorrectBracketing(CScoreOperator* op)
{
    CBracketingInfo info(this);
    info.Correct();
    info.SetBracketing(op);
}

namespace {

// The ossia counts, the ossia n, and the ossia n or a new one next to the
// others, on one side of a staff.
struct OssiaSide
{
    int (CStaff::*count)() const;
    CStaff* (CStaff::*get)(int) const;
    CStaff* (CStaff::*getCreate)(CScoreOperator*, int, const CStaff*);
};

constexpr OssiaSide kOssiaSides[] = {
    {&CStaff::GetTopOssiasCount, &CStaff::GetTopOssia, &CStaff::GetCreateTopOssia},
    {&CStaff::GetBottomOssiasCount, &CStaff::GetBottomOssia, &CStaff::GetCreateBottomOssia},
};

} // namespace

void CSystem::SwapMeasureOssias(CScoreOperator* op, CStaff* staff, CSystem* system, CStaff* otherStaff,
                                CSystem* otherSystem)
{
    if (staff == nullptr || otherStaff == nullptr || system == nullptr || otherSystem == nullptr)
        return;
    // Top ossias first, then bottom ones; an ossia staff has none.
    for (const OssiaSide& side : kOssiaSides) {
        const int count = std::max((staff->*side.count)(), (otherStaff->*side.count)());
        for (int k = 0; k < count; ++k) {
            CStaff* first = (staff->*side.getCreate)(op, k, (otherStaff->*side.get)(k));
            CStaff* second = (otherStaff->*side.getCreate)(op, k, (staff->*side.get)(k));
            if (first == nullptr || second == nullptr)
                break;
            SwapMeasures(op, first, system, second, otherSystem);
        }
    }
}

} // namespace qn
