// The measure's edits as a whole: showing and hiding, the repeat-last flag,
// its distances copied and scaled.
#include "Score/Structure/Measure.h"

#include "Score/Chunks/ClefChunk.h"
#include "Score/Chunks/MeasureChunk.h"
#include "Score/Chunks/NoteValues.h"
#include "Score/Operations/MeasureChunkOperations.h"
#include "Undo/ScoreOperator.h"
#include "Score/Operations/ScoreStructureOperations.h"
#include "Score/Structure/Staff.h"

#include <algorithm>
#include <climits>
#include <cstdint>

namespace qn {

namespace {

constexpr int kHighestDurationBit = 0x400;  // the breve
constexpr int kLowestDurationBit = 0x4;     // the 128th

} // namespace

int ScaleByPercent(int value, int percent)
{
    const int64_t scaled = static_cast<int64_t>(value) * percent / 100;
    if (scaled > INT_MAX)
        return INT_MAX;
    if (scaled < INT_MIN)
        return INT_MIN;
    return static_cast<int>(scaled);
}

void CMeasure::DecodeDurationFlags(int flags, int& value, int& dots)
{
    value = kQuarter;
    dots = 0;
    int bit = kHighestDurationBit;
    for (int candidate = kBreve; bit >= kLowestDurationBit; ++candidate, bit >>= 1) {
        if ((flags & bit) == 0)
            continue;
        value = candidate;
        for (int below = bit >> 1; below >= kLowestDurationBit && (flags & below) != 0; below >>= 1)
            ++dots;
        return;
    }
}

void CMeasure::Show(CScoreOperator* op, bool show)
{
    if (!OperatorRecords(op)) {
        COpHideMeasure::DoIt(this, !show);
        return;
    }
    op->BeginOperation(kCaptionShowHide);
    op->ExecuteAtom(new COpHideMeasure(this, !show));
    op->FinishOperation();
}

void CMeasure::SetRepeatLastMeasure(CScoreOperator* op, bool repeat)
{
    if (OperatorRecords(op))
        op->ExecuteAtom(new COpMeasureMakeRepeatLast(this, repeat));
    else
        SetRepeatLastMeasureDirect(repeat);
}

void CMeasure::SetFavouriteDistances(CScoreOperator* op, int top, int bottom, int lineDistance)
{
    SetFavouriteMeasureParam(op, kTopDistance, top);
    SetFavouriteMeasureParam(op, kBottomDistance, bottom);
    SetFavouriteMeasureParam(op, kLineDistance, lineDistance);
}

void CMeasure::CopyPropertiesTo(CMeasure* target, CScoreOperator* op, bool withVisibility, bool distancesOnly) const
{
    if (target == nullptr)
        return;
    int top = m_params[kTopDistance];
    int bottom = m_params[kBottomDistance];
    int line = m_params[kLineDistance];
    const bool fromOssia = IsOssia();
    const bool toOssia = target->IsOssia();
    // Products in 64 bits: a distance near the int range must not wrap.
    if (toOssia && !fromOssia) {
        top /= 4;
        bottom /= 4;
        line = static_cast<int>(static_cast<int64_t>(line) * 3 / 4);
    } else if (fromOssia && !toOssia) {
        top = ScaleByPercent(top, 400);
        bottom = ScaleByPercent(bottom, 400);
        line = static_cast<int>(std::clamp<int64_t>(static_cast<int64_t>(line) * 4 / 3, INT_MIN, INT_MAX));
    }
    target->SetFavouriteDistances(op, top, bottom, line);
    target->SetFavouriteMeasureParam(op, kVerticalBase, m_params[kVerticalBase]);
    if (distancesOnly)
        return;
    target->SetFavouriteMeasureParam(op, kLineCount, m_params[kLineCount]);
    target->SetFavouriteMeasureParam(op, kLineOffset, m_params[kLineOffset]);
    if (!withVisibility)
        return;
    target->Show(op, m_bVisible);
    if (m_bRepeatLast)
        target->SetRepeatLastMeasure(op, true);
}

void CMeasure::Scale(CScoreOperator* op, int percent)
{
    // All three from the values before the call.
    const int top = ScaleByPercent(m_params[kTopDistance], percent);
    const int bottom = ScaleByPercent(m_params[kBottomDistance], percent);
    const int line = ScaleByPercent(m_params[kLineDistance], percent);
    SetFavouriteDistances(op, top, bottom, line);
}

CMeasureChunk* CMeasure::GetFirstSelectedChunk(uint32_t type) const
{
    for (CMeasureChunk* chunk : m_chunks)
        if ((type == 0 || chunk->GetType() == type) && chunk->IsSelected())
            return chunk;
    return nullptr;
}

CMeasureChunk* CMeasure::GetLastSelectedChunk(uint32_t type) const
{
    for (auto it = m_chunks.rbegin(); it != m_chunks.rend(); ++it)
        if ((type == 0 || (*it)->GetType() == type) && (*it)->IsSelected())
            return *it;
    return nullptr;
}

CMeasureChunk* CMeasure::GetFirstNoClefChunk(uint32_t type) const
{
    for (CMeasureChunk* chunk : m_chunks)
        if ((type == 0 || chunk->GetType() == type) && chunk->GetType() != CClefChunk::kType)
            return chunk;
    return nullptr;
}

} // namespace qn
