// Unifying a part: one vertical place for chunks of a kind, one time
// signature from the first system, the spacing of one system everywhere.
#include "Score/Structure/SystemManager.h"

#include "Score/Chunks/TimeSignatureChunk.h"
#include "Undo/ScoreOperator.h"
#include "Score/Structure/Measure.h"
#include "Score/Structure/Staff.h"
#include "Score/Structure/System.h"

#include <climits>

namespace qn {

namespace {

// The lowest place of the chunks of the type (only the selected ones with
// `fromSelected`) given to the chunks of the type (only the selected ones
// with `toSelected`) on every staff; false without staves or such chunks.
bool AlignChunks(CSystemManager& manager, CScoreOperator* op, uint32_t type, bool fromSelected, bool toSelected)
{
    const int lowest = manager.GetMinPitchexForChunks(type, fromSelected);
    if (manager.GetNumOfStaffs() == 0 || lowest == INT_MAX)
        return false;
    for (int i = 0; i < manager.GetNumOfStaffs(); ++i)
        if (CStaff* staff = manager.GetStaffRef(i))
            staff->SetPitchexForChunks(op, type, toSelected, lowest);
    return true;
}

} // namespace

bool CSystemManager::ChunksAlignBottom(CScoreOperator* op, uint32_t type, bool selectedOnly)
{
    return AlignChunks(*this, op, type, selectedOnly, selectedOnly);
}

bool CSystemManager::ChunksAlignToSelected(CScoreOperator* op, uint32_t type)
{
    return AlignChunks(*this, op, type, true, false);
}

void CSystemManager::UnifyTimeSignatures_BasedOnFirstSystem(CScoreOperator* op)
{
    if (GetNumOfSystems() < 2)
        return;
    CSystem* first = GetFirstSystem();
    // The count is read again after each step: removing a signature never
    // removes a system, but the walk does not rely on it.
    for (unsigned long i = 1; i < GetNumOfSystems(); ++i) {
        CSystem* system = GetSystemRef(i);
        if (system == nullptr)
            continue;
        CTimeSignatureChunk* signature = system->GetTimeSignature();
        if (signature == nullptr) {
            // A numerator of 4 over 0 is common time, which reads as 4/4.
            if (CTimeSignatureChunk* made =
                    CTimeSignatureChunk::InsertTimeSignature(op, first, NewScoreID(op, &m_generator)))
                made->SetNumDenom(op, 4, 0, true);
        } else if (signature->IsFirst(system)) {
            signature->Remove(op, nullptr);
        }
    }
}

void CSystemManager::UnifySpaces_BasedOnSystem(CScoreOperator* op, CSystem* model)
{
    if (model == nullptr)
        return;
    const int distance = model->GetFavouriteSystemParam(CSystem::kSystemDistance);
    for (unsigned long i = 0; i < GetNumOfSystems(); ++i) {
        CSystem* system = GetSystemRef(i);
        if (system == nullptr || system == model)
            continue;
        system->SetFavouriteSystemParam(op, CSystem::kSystemDistance, distance);
        for (int j = 0; j < GetNumOfStaffs(); ++j) {
            const CMeasure* source = model->GetMeasureRef(j);
            CMeasure* target = system->GetMeasureRef(j);
            if (source == nullptr || target == nullptr || !source->IsLaidOut())
                continue;
            for (int p = CMeasure::kTopDistance; p <= CMeasure::kVerticalBase; ++p) {
                const auto param = static_cast<CMeasure::measure_param>(p);
                target->SetFavouriteMeasureParam(op, param, source->GetFavouriteMeasureParam(param));
            }
        }
    }
}

} // namespace qn
