// The staff-wide edits of a laid-out staff: distances, pitch shifts,
// emptying, multi-handle moves, lyric lines, voices, the move of texts and
// tempo marks to a neighbouring row and the removal of the staff from its
// line.
#include "Score/Pagging/ENFStaff.h"

#include "Undo/ScoreOperator.h"
#include "Score/Pagging/LayoutLength.h"
#include "Score/Pagging/ENFSystem.h"
#include "Score/Structure/Measure.h"
#include "Score/Structure/Staff.h"
#include "Score/Structure/SystemManager.h"

#include <algorithm>
#include <cstddef>

namespace qn {

namespace {

constexpr unsigned kCaptionDeleteStaff = 44004;  // "Delete staff"

// The row's index among the line's rows, -1.
int IndexInLine(const CENFSystem& line, const CENFStaff* row)
{
    for (int i = 0; i < line.GetNumOfStaffs(); ++i)
        if (line.GetStaff(i) == row)
            return i;
    return -1;
}

bool IsRegularRow(const CENFStaff* row)
{
    return row != nullptr && row->GetStaff() != nullptr && !row->IsOssia();
}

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
    // Texts and tempo marks are kept on a neighbouring row.
    MoveTextAndTempo(op, FindTextHeir());
    // The ossia staves that belong to this one: directly above it (ossia
    // above) and directly below it (ossia below) in the line.
    if (CENFSystem* line = m_pENFSystem) {
        const int at = IndexInLine(*line, this);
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

bool CENFStaff::IsLyricLineEmpty(int line) const
{
    return std::all_of(m_measures.begin(), m_measures.end(),
                       [line](const CMeasure* measure) { return measure->IsLyricLineEmpty(line); });
}

void CENFStaff::InsertLyricLine(CScoreOperator* op, int line)
{
    for (CMeasure* measure : m_measures)
        measure->InsertLyricLine(op, line);
}

void CENFStaff::RemoveLyricLine(CScoreOperator* op, int line)
{
    for (CMeasure* measure : m_measures)
        measure->RemoveLyricLine(op, line);
}

void CENFStaff::RemoveVoice(CScoreOperator* op, int voice, bool toEnd)
{
    // The staff reads a null first measure as its first slot: an empty row
    // must not reach it.
    if (m_pScoreStaff == nullptr || m_measures.empty())
        return;
    m_pScoreStaff->RemoveVoice(op, m_measures.front(), toEnd ? nullptr : m_measures.back(), voice);
}

void CENFStaff::MoveTextAndTempo(CScoreOperator* op, CENFStaff* other)
{
    if (other == nullptr || other == this || m_measures.empty() || m_measures.size() != other->m_measures.size())
        return;
    for (std::size_t i = 0; i < m_measures.size(); ++i)
        m_measures[i]->MoveTextAndTempo(op, other->m_measures[i]);
}

CENFStaff* CENFStaff::FindTextHeir() const
{
    if (m_pENFSystem == nullptr)
        return nullptr;
    const CENFSystem& line = *m_pENFSystem;
    const int at = IndexInLine(line, this);
    if (at < 0)
        return nullptr;
    for (int i = at + 1; i < line.GetNumOfStaffs(); ++i)
        if (IsRegularRow(line.GetStaff(i)))
            return line.GetStaff(i);
    // The last regular row (only ossias below it) hands them upwards.
    for (int i = at - 1; i >= 0; --i)
        if (IsRegularRow(line.GetStaff(i)))
            return line.GetStaff(i);
    return nullptr;
}

} // namespace qn
