// Edits of a laid-out line: a staff or an ossia staff added next to one of
// the line's staves across its systems; its indents, top offset and
// staff-name position.
#include "Score/Pagging/ENFStaff.h"
#include "Score/Pagging/ENFSystem.h"
#include "Score/Structure/Measure.h"
#include "Score/Structure/Part.h"
#include "Score/Structure/Staff.h"
#include "Score/Structure/System.h"
#include "Score/Structure/SystemManager.h"

namespace qn {

namespace {

constexpr int kNone = -1;

} // namespace

CStaff* CENFSystem::AddStaff(CScoreOperator* op, CENFStaff* staff, bool below, STAFF_TYPE type, int x)
{
    if (staff == nullptr || GetNumOfStaff(staff) < 0 || staff->GetStaff() == nullptr)
        return nullptr;
    CStaff* model = staff->GetStaff();
    CSystemManager* manager = model->GetSystemManager();
    CPart* part = model->GetPart();
    if (manager == nullptr || part == nullptr)
        return nullptr;
    const int count = manager->GetNumOfStaffs();
    const int b = model->GetIndex();
    const auto hiddenHere = [this](const CStaff* each) { return !IsStaffVisible(each); };

    CStaff* chosen = nullptr;
    int newAt = kNone;
    if (type == kStaffNormal && below) {
        // Down to the next ordinary staff; the ossia-above staves in front of
        // it belong to it, so a new staff goes above the first of them.
        int ossiaAbove = kNone;
        for (int i = b + 1; i < count && chosen == nullptr && newAt == kNone; ++i) {
            CStaff* each = manager->GetStaffRef(i);
            if (each->IsOssia()) {
                if (each->GetKind() == kStaffOssiaAbove && ossiaAbove == kNone)
                    ossiaAbove = i;
                continue;
            }
            if (hiddenHere(each))
                chosen = each;
            else
                newAt = ossiaAbove != kNone ? ossiaAbove : i;
        }
        if (chosen == nullptr && newAt == kNone)
            newAt = ossiaAbove != kNone ? ossiaAbove : count;
    } else if (type == kStaffNormal) {
        // Up to the previous ordinary staff; its ossia-below staves stay
        // under it, so a new staff goes below the lowest of them.
        int afterOssiaBelow = kNone;
        for (int i = b - 1; i >= 0 && chosen == nullptr && newAt == kNone; --i) {
            CStaff* each = manager->GetStaffRef(i);
            if (each->IsOssia()) {
                if (each->GetKind() == kStaffOssiaBelow && afterOssiaBelow == kNone)
                    afterOssiaBelow = i + 1;
                continue;
            }
            if (hiddenHere(each))
                chosen = each;
            else
                newAt = afterOssiaBelow != kNone ? afterOssiaBelow : i + 1;
        }
        if (chosen == nullptr && newAt == kNone)
            newAt = afterOssiaBelow != kNone ? afterOssiaBelow : 0;
    } else {
        // An ossia staff of the kind right next to the staff is taken again
        // unless it shows an ossia at x already.
        const int next = below ? b + 1 : b - 1;
        const STAFF_TYPE wanted = below ? kStaffOssiaBelow : kStaffOssiaAbove;
        CStaff* neighbour = next >= 0 && next < count ? manager->GetStaffRef(next) : nullptr;
        if (neighbour != nullptr && type == wanted && neighbour->GetKind() == wanted) {
            const CENFStaff* shown = FindStaff(neighbour);
            if (shown == nullptr || shown->IsPointInOssia(x) == 0)
                chosen = neighbour;
        }
        if (chosen == nullptr)
            newAt = below ? b + 1 : b;
    }

    if (chosen == nullptr)
        chosen = part->CreateNewStaff(op, newAt, type, model);
    if (chosen == nullptr)
        return nullptr;
    if (type == kStaffNormal) {
        const int index = chosen->GetIndex();
        for (int s = 0; s < GetNumOfSystems(); ++s)
            if (CMeasure* measure = GetSystem(s)->GetMeasure(index))
                measure->Show(op, true);
    }
    chosen->SetupDistancesInHiddenMeasures(op);
    return chosen;
}

} // namespace qn

namespace qn {

void CENFSystem::ChangeTopOffset(CScoreOperator* op, int value)
{
    for (const CENFSystemReferenceData& reference : m_references)
        if (reference.m_pSystem != nullptr)
            reference.m_pSystem->SetFavouriteSystemParam(op, CSystem::kTopOffset, value);
}

void CENFSystem::ChangeStaffNamePos(CScoreOperator* op, int value)
{
    for (const CENFSystemReferenceData& reference : m_references)
        if (reference.m_pSystem != nullptr)
            reference.m_pSystem->SetFavouriteSystemParam(op, CSystem::kStaffNamePos, value);
}

void CENFSystem::ChangeLeftIdent(CScoreOperator* op, int value)
{
    StorePositionsFromNext(op);
    if (CSystem* first = GetFirstSystem())
        first->SetFavouriteSystemParam(op, CSystem::kLeftIndent, value);
}

void CENFSystem::ChangeRightIdent(CScoreOperator* op, int value)
{
    StorePositionsFromNext(op);
    if (CSystem* first = GetFirstSystem())
        first->SetFavouriteSystemParam(op, CSystem::kRightIndent, value);
}

void CENFSystem::StorePositionsFromNext(CScoreOperator* op)
{
    CSystem* first = GetFirstSystem();
    CSystem* last = GetLastSystem();
    if (first == nullptr || last == nullptr || m_references.size() < 2)
        return;
    CSystem* next = last->GetNextSystem();
    CSystem* source = next != nullptr ? next : first;
    for (std::size_t i = 1; i < m_references.size(); ++i)
        if (m_references[i].m_pSystem != nullptr && m_references[i].m_pSystem != source)
            source->CopyPropertiesTo(m_references[i].m_pSystem, op, false, true);
}

} // namespace qn
