// The staff-wide edits of a laid-out staff: distances, pitch shifts,
// emptying, multi-handle moves and the removal of the staff from its line.
#include "Score/Pagging/ENFStaff.h"

#include "Score/Operations/ScoreOperator.h"
#include "Score/Pagging/LayoutLength.h"
#include "Score/Pagging/ENFSystem.h"
#include "Score/Structure/Measure.h"
#include "Score/Structure/Staff.h"
#include "Score/Structure/SystemManager.h"

namespace qn {

namespace {

constexpr unsigned kCaptionDeleteStaff = 44004;  // "Delete staff"

} // namespace

void CENFStaff::SetTopDistance(CScoreOperator* op, int distance)
{
    for (CMeasure* measure : m_measures)
        measure->SetFavouriteDistances(op, distance, measure->GetFavouriteMeasureParam(CMeasure::kBottomDistance),
                                       measure->GetFavouriteMeasureParam(CMeasure::kLineDistance));
}

void CENFStaff::SetBottomDistance(CScoreOperator* op, int distance)
{
    for (CMeasure* measure : m_measures)
        measure->SetFavouriteDistances(op, measure->GetFavouriteMeasureParam(CMeasure::kTopDistance), distance,
                                       measure->GetFavouriteMeasureParam(CMeasure::kLineDistance));
}

void CENFStaff::SetLineDistance(CScoreOperator* op, int distance)
{
    for (CMeasure* measure : m_measures)
        measure->SetFavouriteDistances(op, measure->GetFavouriteMeasureParam(CMeasure::kTopDistance),
                                       measure->GetFavouriteMeasureParam(CMeasure::kBottomDistance), distance);
}

void CENFStaff::ChangeTopDistanceBy(int delta)
{
    m_nTopDistance = ClampLayoutLength(static_cast<long long>(m_nTopDistance) + delta);
    for (CMeasure* measure : m_measures)
        measure->SetFavouriteMeasureParamDirect(CMeasure::kTopDistance, m_nTopDistance);
}

void CENFStaff::MassPitchChange(CScoreOperator* op, int delta, int staffChange)
{
    for (CMeasure* measure : m_measures)
        measure->MassPitchChange(op, delta, staffChange);
}

void CENFStaff::RemoveChunksAndHide(CScoreOperator* op)
{
    for (CMeasure* measure : m_measures)
        measure->RemoveChunksAndHide(op, true);
}

void CENFStaff::MoveSignatures(CScoreOperator* op)
{
    for (CMeasure* measure : m_measures)
        if (CMeasure* next = measure->GetNextMeasure())
            measure->MoveSignaturesTo(op, next);
}

void CENFStaff::DoMultiMoveBy(CScoreOperator* op, int dx, int dy, int subIndex, ESMoveType moveType)
{
    if (m_pHandlePool == nullptr)
        return;
    // A move may rebuild the handles: walk a copy and skip freed entries.
    const std::vector<int> handles = m_editShapePoints;
    for (int index : handles) {
        CEditShapePoint* handle = m_pHandlePool->Get(index);
        if (handle != nullptr && handle->GetSubIndex() == subIndex && handle->m_nMoveType == moveType &&
            handle->ReadyForMultiMove())
            handle->MovePointBy(dx, dy, op);
    }
}

void CENFStaff::Remove(CScoreOperator* op)
{
    CScopedScoreAction action(op, kCaptionDeleteStaff);
    // The ossia staves that belong to this one: directly above it (ossia
    // above) and directly below it (ossia below) in the line.
    if (CENFSystem* line = m_pENFSystem) {
        int at = -1;
        for (int i = 0; i < line->GetNumOfStaffs(); ++i)
            if (line->GetStaff(i) == this)
                at = i;
        if (at >= 0) {
            for (int i = at - 1; i >= 0; --i) {
                CENFStaff* above = line->GetStaff(i);
                if (above == nullptr || above->GetStaff() == nullptr ||
                    above->GetStaff()->GetKind() != kStaffOssiaAbove)
                    break;
                above->RemoveChunksAndHide(op);
            }
            for (int i = at + 1; i < line->GetNumOfStaffs(); ++i) {
                CENFStaff* below = line->GetStaff(i);
                if (below == nullptr || below->GetStaff() == nullptr ||
                    below->GetStaff()->GetKind() != kStaffOssiaBelow)
                    break;
                below->RemoveChunksAndHide(op);
            }
        }
    }
    MoveSignatures(op);
    RemoveChunksAndHide(op);
    CSystemManager* manager = m_pScoreStaff != nullptr ? m_pScoreStaff->GetSystemManager() : nullptr;
    for (CMeasure* measure = manager != nullptr ? manager->GetFirstMeasure(false) : nullptr; measure != nullptr;
         measure = measure->GetDownMeasure(false))
        measure->ReorderVoices(op, false, false);
}

} // namespace qn
