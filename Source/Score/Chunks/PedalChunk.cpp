#include "Score/Chunks/PedalChunk.h"

#include "Score/Drawing/ScoreDC.h"
#include "Score/Pagging/StaffRect.h"
#include "Undo/ScoreIdGenerator.h"
#include "Score/Structure/BracketingInfo.h"
#include "Score/Structure/Staff.h"
#include "Score/Structure/System.h"
#include "Score/Structure/SystemManager.h"
#include "Score/Structure/ScoreTwinLink.h"

#include <algorithm>

namespace qn {

// --- Shared pieces.

int PedalEventVoice(const PedalEventPattern& pattern, int index)
{
    if (index < 0 || index >= pattern.count || pattern.group <= 0)
        return 0;
    return (index / pattern.group) % 4;
}

int PedalEventValue(const PedalEventPattern& pattern, int index)
{
    if (index < 0 || index >= pattern.count || pattern.group <= 0)
        return kSustainReleased;
    return index % pattern.group == pattern.pressSlot ? kSustainPressed : kSustainReleased;
}

std::vector<CStaff*> GrandStaffCompanions(CStaff* staff)
{
    std::vector<CStaff*> staves;
    if (staff == nullptr || (staff->GetBracketing() & kGrandStaffGroup.member) == 0)
        return staves;
    if ((staff->GetBracketing() & kGrandStaffGroup.begin) == 0)
        for (CStaff* up = staff->GetPrevStaff(); up != nullptr && (up->GetBracketing() & kGrandStaffGroup.member) != 0;
             up = up->GetPrevStaff()) {
            staves.push_back(up);
            if ((up->GetBracketing() & kGrandStaffGroup.begin) != 0)
                break;
        }
    if ((staff->GetBracketing() & kGrandStaffGroup.end) == 0)
        for (CStaff* down = staff->GetNextStaff();
             down != nullptr && (down->GetBracketing() & kGrandStaffGroup.member) != 0; down = down->GetNextStaff()) {
            staves.push_back(down);
            if ((down->GetBracketing() & kGrandStaffGroup.end) != 0)
                break;
        }
    return staves;
}

void MarkPedalVisitingMeasureMoved(CMeasure* measure)
{
    ScoreTwin().MarkMeasure(measure, false);
}

bool IsPedalVisitingPlaceValid(const CMeasureChunk* owner, const CMeasureChunk* visiting)
{
    const CMeasure* ownerMeasure = owner != nullptr ? owner->GetMeasure() : nullptr;
    const CMeasure* measure = visiting != nullptr ? visiting->GetMeasure() : nullptr;
    if (ownerMeasure == nullptr || measure == nullptr || ownerMeasure->GetSystem() != measure->GetSystem())
        return false;
    // Only where the walk that makes the copies would put one: a staff
    // next to an unclosed group's staff is no member and keeps none.
    const std::vector<CStaff*> companions = GrandStaffCompanions(owner->GetStaff());
    return std::find(companions.begin(), companions.end(), measure->GetStaff()) != companions.end();
}

CMeasure* PedalVisitingTarget(const CMeasureChunk* owner, const CStaff* staff)
{
    const CMeasure* measure = owner != nullptr ? owner->GetMeasure() : nullptr;
    const CSystem* system = measure != nullptr ? measure->GetSystem() : nullptr;
    if (system == nullptr || staff == nullptr)
        return nullptr;
    return staff->GetMeasure(system->GetPosition());
}

uint32_t NewPedalVisitingID(const CMeasureChunk* owner)
{
    const CStaff* staff = owner != nullptr ? owner->GetStaff() : nullptr;
    CScoreIdGenerator* generator = staff != nullptr ? staff->GetIDGen() : nullptr;
    return generator != nullptr ? generator->GetNewID() : 0;
}

void MovePedalToMidiTime(CMeasureChunk* chunk, CScoreOperator* op, int system, unsigned time)
{
    CMeasure* measure = chunk != nullptr ? chunk->GetMeasure() : nullptr;
    if (measure == nullptr)
        return;
    const int own = system != kOwnMidiSystem ? ScoreTwin().TwinSystemIndex(measure) : kOwnMidiSystem;
    if (own != IScoreTwinLink::kNoTwin && system != kOwnMidiSystem && own != system) {
        // The score system of the same place in the part as the MIDI system.
        const CStaff* staff = measure->GetStaff();
        const CSystemManager* manager = staff != nullptr ? staff->GetSystemManager() : nullptr;
        if (system < 0 || manager == nullptr)
            return;
        CMeasure* target = staff->GetMeasure(system);
        if (target == nullptr)
            return;
        chunk->ChangeMeasure(op, target);
        measure = target;
    }
    const int position = measure->GetXPosForTimePos(time);
    if (position != chunk->GetLogicalPos())
        chunk->MoveTo(op, position);
}

// --- Marks.

CPedalBaseChunk::CPedalBaseChunk(uint32_t id, uint32_t type, int kind)
    : CSimpleMeasureChunk(id, type, kDefaultBasePitch)
{
    SetKindDirect(kind);
}

CPedalChunk::CPedalChunk(uint32_t id, int kind) : CPedalBaseChunk(id, kType, kind)
{
    CheckLen();
}

CPedalChunk::~CPedalChunk()
{
    DestroyPedalVisiting(m_visiting);
}

CPedalChunk* CPedalChunk::Create(CScoreOperator* op, CMeasure* measure, int kind, int position)
{
    return dynamic_cast<CPedalChunk*>(CSimpleMeasureChunk::Create(op, measure, kType, kind, position));
}

void CPedalChunk::CheckLen()
{
    if (GetKind() == kPress)
        SetWidth(kPressWidth);
    else
        SetWidth(kReleaseWidth);
}

void CPedalChunk::Draw(CScoreDC* dc, CStaffRect*, unsigned flags, bool)
{
    const CStaffRect* single = GetSingleStaffRect();
    if (dc == nullptr || single == nullptr)
        return;
    dc->SetDefaultColor(flags | (IsSelected() ? CScoreDC::kStateSelected : 0u), GetVoice(), 0);
    dc->DrawPedalSymbol(single->m_nAnchorX, GetBasePitchEx(), GetKind());
    dc->RestoreColor(1);
}

bool CPedalChunk::IsOperationRealizable(CStaffRect*, unsigned mode, unsigned command, unsigned flags)
{
    if ((mode & kModeInsert) != 0 && (mode & kModeInsertAny) != 0 && command == 0)
        return true;
    if ((flags & kOptionAny) != 0)
        return true;
    if ((mode & kModeDelete) != 0 && (command == 0 || command == kCommandPress || command == kCommandRelease))
        return true;
    return (mode & kModeSelect) != 0;
}

bool CPedalChunk::InsertSelfToMeasure(CMeasure* measure)
{
    const bool inserted = CPedalBaseChunk::InsertSelfToMeasure(measure);
    VerifyVisiting();
    return inserted;
}

void CPedalChunk::SetLogicalPos(int position)
{
    CPedalBaseChunk::SetLogicalPos(position);
    VerifyVisiting();
}

void CPedalChunk::VerifyVisiting()
{
    VerifyPedalVisiting(this, m_visiting, [this](CStaff* staff) { return CreateVisitingForStaff(staff); });
}

void CPedalChunk::RemoveIncorrectVisiting()
{
    RemoveIncorrectPedalVisiting(this, m_visiting);
}

void CPedalChunk::CreateMissingVisiting()
{
    CreateMissingPedalVisiting(this, m_visiting, [this](CStaff* staff) { return CreateVisitingForStaff(staff); });
}

CVisitingPedalChunk* CPedalChunk::CreateVisitingForStaff(CStaff* staff)
{
    CMeasure* target = PedalVisitingTarget(this, staff);
    if (target == nullptr)
        return nullptr;
    auto* visiting = new CVisitingPedalChunk(NewPedalVisitingID(this), GetKind());
    AssignVisiting(visiting);
    visiting->SetLogicalPos(GetLogicalPos());
    visiting->InsertSelfToMeasure(target);
    return visiting;
}

CVisitingPedalChunk* CPedalChunk::GetVisitingForStaff(const CStaff* staff) const
{
    return FindPedalVisiting(m_visiting, staff);
}

void CPedalChunk::FixVisitingPositions()
{
    FixPedalVisitingPositions(this, m_visiting);
}

void CPedalChunk::AssignVisiting(CVisitingPedalChunk* visiting)
{
    if (visiting == nullptr || std::find(m_visiting.begin(), m_visiting.end(), visiting) != m_visiting.end())
        return;
    if (CPedalChunk* former = visiting->GetOwnerPedal(); former != nullptr && former != this)
        former->DeassignVisiting(visiting);
    m_visiting.push_back(visiting);
    visiting->SetOwnerDirect(this);
}

void CPedalChunk::DeassignVisiting(CVisitingPedalChunk* visiting)
{
    m_visiting.erase(std::remove(m_visiting.begin(), m_visiting.end(), visiting), m_visiting.end());
    if (visiting != nullptr && visiting->GetOwnerPedal() == this)
        visiting->SetOwnerDirect(nullptr);
}

void CPedalChunk::OpSetMidiTimePos(CScoreOperator* op, int system, int, unsigned time)
{
    MovePedalToMidiTime(this, op, system, time);
}

// --- Visiting marks.

CVisitingPedalChunk::CVisitingPedalChunk(uint32_t id, int kind) : CPedalBaseChunk(id, kType, kind) {}

CVisitingPedalChunk::~CVisitingPedalChunk()
{
    if (m_pOwner != nullptr)
        m_pOwner->DeassignVisiting(this);
}

void CVisitingPedalChunk::OpSetMidiTimePos(CScoreOperator* op, int system, int index, unsigned time)
{
    if (m_pOwner != nullptr)
        m_pOwner->OpSetMidiTimePos(op, system, index, time);
}

} // namespace qn
