// Dividing a system where a barline is inserted, joining two systems where
// one is deleted, merging a system into the staves of one laid out above
// it, and the emptiness tests and clean-up used when empty systems go.
#include "Score/Structure/System.h"

#include "Score/Chunks/ArpeggioChunk.h"
#include "Score/Chunks/ClefChunk.h"
#include "Score/Chunks/KeySignatureChunk.h"
#include "Score/Chunks/MeasureChunk.h"
#include "Score/Chunks/TimeSignatureChunk.h"
#include "Undo/ScoreOperator.h"
#include "Score/Operations/ScoreStructureOperations.h"
#include "Undo/ScoreIdGenerator.h"
#include "Score/Records/ScoreObjectList.h"
#include "Score/Structure/Measure.h"
#include "Score/Structure/Part.h"
#include "Score/Structure/Staff.h"
#include "Score/Structure/SystemManager.h"
#include "Score/Structure/ScoreTwinLink.h"

#include <algorithm>
#include <functional>
#include <vector>

namespace qn {

namespace {

// The staff of the system's slot: its measure's, else the part's staff of
// that index.
CStaff* StaffOfSlot(const CSystem* system, int index)
{
    if (CStaff* staff = system->GetStaffRef(index))
        return staff;
    const CSystemManager* manager = system->GetSystemManager();
    return manager != nullptr ? manager->GetStaffRef(index) : nullptr;
}

// A clef that gives the notes under it their pitches.
bool IsPitchedClef(int type)
{
    return type >= kClefTreble && type <= CClefChunk::kClefTypes && type != kClefPercussion && type != kClefTablature;
}

// Walks from the system along `step` (next or previous) while the systems
// are empty; a walk longer than the part (a damaged chain) stops.
template <typename Step>
bool EmptyAlong(const CSystem* system, Step step)
{
    const CSystemManager* manager = system->GetSystemManager();
    unsigned long left = manager != nullptr ? manager->GetNumOfSystems() + 1 : 1;
    for (; system != nullptr && left > 0; system = step(system), --left)
        if (!system->IsEmpty())
            return false;
    return true;
}

} // namespace

CSystem* CSystem::DivideSystem(int x, CScoreOperator* op)
{
    return DivideSystemWith(x, m_nCurrentWidth, op, [x, op](int, CMeasure* measure, CMeasure* right) {
        measure->DivideMeasure(x, right, op);
    });
}

CSystem* CSystem::DivideSystemAtLogical(const std::vector<int>& logical, CScoreOperator* op)
{
    if (logical.size() != m_measures.size() || logical.empty())
        return nullptr;
    // The new widths follow the first staff's split of the favourite width
    // (a score not laid out yet has no current width).
    const int width = std::max(m_nFavouriteWidth, m_nCurrentWidth);
    if (width < 2)
        return nullptr;
    const int first = std::clamp(logical.front(), 1, kLogicalWidth - 1);
    const int x = std::clamp(static_cast<int>(static_cast<int64_t>(width) * first / kLogicalWidth), 1, width - 1);
    return DivideSystemWith(x, width, op, [&logical, op](int index, CMeasure* measure, CMeasure* right) {
        const int h = logical[static_cast<std::size_t>(index)];
        measure->DivideMeasureAtLogical(h, h, kLogicalWidth, right, op);
    });
}

CSystem* CSystem::DivideSystemWith(int x, int width, CScoreOperator* op,
                                   const std::function<void(int, CMeasure*, CMeasure*)>& divide)
{
    CSystemManager* manager = m_pSystemManager;
    // A split at an edge would leave a system without width.
    if (manager == nullptr || x <= 0 || x >= width)
        return nullptr;
    const unsigned long position = manager->FindSystemPosition(this);
    if (position == CSystemManager::kNotFound)
        return nullptr;
    CScopedScoreAction action(op);
    if (manager->InsertNewSystem(op, position + 1, true) == nullptr)
        return nullptr;
    CSystem* created = GetNextSystem();
    if (created == nullptr)
        return nullptr;
    // The spanning symbols take the stems between their markers again at
    // the end of undo (before the new system goes) and of redo.
    CPart* part = manager->GetPart();
    const bool recordChecks = OperatorRecords(op) && part != nullptr;
    if (recordChecks)
        op->ExecuteAtom(new COpPartLongSymbolCheck(part));
    const int count = std::min(GetNumOfMeasures(), created->GetNumOfMeasures());
    for (int i = 0; i < count; ++i) {
        CMeasure* measure = GetMeasureRef(i);
        CMeasure* right = created->GetMeasureRef(i);
        if (measure != nullptr && right != nullptr)
            divide(i, measure, right);
    }
    if (recordChecks)
        op->ExecuteAtom(new COpPartLongSymbolCheck(part));
    Resize(op, x);
    created->Resize(op, width - x);
    // A multi-measure rest goes with the larger part.
    if (x < width / 2 && m_nMultiRest != 0) {
        created->SetMultiRest(op, m_nMultiRest);
        if (OperatorRecords(op)) {
            op->BeginOperation(kCaptionMultiRest);
            op->ExecuteAtom(new COpSystemSetMultiRest(this, 0));
            op->FinishOperation();
        } else {
            COpSystemValue::DoIt(this, COpSystemValue::kMultiRest, 0, 0);
        }
    }
    CopyPropertiesTo(created, op, true, false);
    return created;
}

void CSystem::CopyPropertiesTo(CSystem* other, CScoreOperator* op, bool withVisibility, bool distancesOnly)
{
    if (other == nullptr || other == this)
        return;
    CScopedScoreAction action(op);
    const int count = std::min(GetNumOfMeasures(), other->GetNumOfMeasures());
    for (int i = 0; i < count; ++i) {
        const CMeasure* measure = GetMeasureRef(i);
        CMeasure* target = other->GetMeasureRef(i);
        if (measure != nullptr && target != nullptr)
            measure->CopyPropertiesTo(target, op, withVisibility, distancesOnly);
    }
    for (int param = kSystemDistance; param <= kStaffNamePos; ++param)
        other->SetFavouriteSystemParam(op, param, GetFavouriteSystemParam(param));
    if (!withVisibility)
        other->SetFavouriteSystemParam(op, kTopOffset, GetFavouriteSystemParam(kTopOffset));
}

void CSystem::JoinSystemWith(CSystem* other, CScoreOperator* op, bool keepPositions)
{
    if (other == nullptr || other == this)
        return;
    CScopedScoreAction action(op);
    // The events that move here take the clefs of this system; undoing the
    // moves must give them back the clefs of theirs.
    CPart* part = m_pSystemManager != nullptr ? m_pSystemManager->GetPart() : nullptr;
    // The spanning symbols likewise take the stems between their markers
    // again once the events are back in their measures.
    const bool recordClefs = OperatorRecords(op) && part != nullptr;
    if (recordClefs) {
        // The notes whose notation tells no pitch keep the pitch their
        // twins play: the join may make them tell one, and its undo gives
        // them that pitch back once their clefs are theirs again (so these
        // come before the clefs' recalculation).
        const bool thisFirst = GetPosition() <= other->GetPosition();
        const int staves = std::min(GetNumOfMeasures(), other->GetNumOfMeasures());
        for (int i = 0; i < staves; ++i)
            CClefChunk::RecordUntoldPitches(op, thisFirst ? GetMeasureRef(i) : other->GetMeasureRef(i));
        op->ExecuteAtom(new COpPartLongSymbolCheck(part));
        op->ExecuteAtom(new COpPartClefRecalculation(part));
    }
    const int multiRest = std::max(m_nMultiRest, other->GetMultiRest());
    const int count = std::min(GetNumOfMeasures(), other->GetNumOfMeasures());
    for (int i = 0; i < count; ++i) {
        CMeasure* measure = GetMeasureRef(i);
        CMeasure* theirs = other->GetMeasureRef(i);
        if (measure != nullptr && theirs != nullptr)
            measure->JoinMeasureWith(theirs, op, keepPositions);
    }
    if (recordClefs) {
        op->ExecuteAtom(new COpPartClefRecalculation(part));
        op->ExecuteAtom(new COpPartLongSymbolCheck(part));
    }
    if (multiRest == 0)
        return;
    long events = 0;
    for (const CMeasure* measure : m_measures)
        if (measure != nullptr)
            events += measure->GetNumVEs();
    if (events != 0)
        return;
    SetMultiRest(op, multiRest);
}

bool CSystem::MergeWithSystemUp(CSystem* upper, CScoreOperator* op)
{
    if (upper == nullptr || upper == this || m_pSystemManager == nullptr ||
        upper->GetSystemManager() != m_pSystemManager)
        return false;
    CScopedScoreAction action(op);
    // The measures that move up take the clefs of their new staves; undoing
    // the moves must give their events the clefs of the old ones back.
    CPart* part = m_pSystemManager->GetPart();
    const bool recordClefs = OperatorRecords(op) && part != nullptr;
    const int count = GetNumOfMeasures();
    if (recordClefs) {
        // The notes whose notation tells no pitch keep the pitch their
        // twins play: under the clefs of their new staves (and the staves'
        // later measures under the clefs the merge leaves them) they may tell
        // one, and the undo gives them that pitch back once their clefs are
        // theirs again (so these come before the clefs' recalculation).
        for (int i = 0; i < count; ++i)
            if (CMeasure* measure = GetMeasureRef(i))
                CClefChunk::RecordUntoldPitches(op, measure);
        // The spanning symbols take the stems between their markers again
        // at the end of undo and of redo, as the clefs do.
        op->ExecuteAtom(new COpPartLongSymbolCheck(part));
        op->ExecuteAtom(new COpPartClefRecalculation(part));
    }
    // The measures go up one staff at a time, and the hidden ones below the
    // last shown one stay and go with this system (as may hidden measures
    // of the upper system that make room): a chain of arpeggios across
    // their staves would link two systems on the way.  It is taken apart
    // while its ends share a system and linked again where they still do.
    std::vector<CMeasure*> measures;
    for (const CSystem* system : {static_cast<const CSystem*>(upper), static_cast<const CSystem*>(this)})
        for (int i = 0; i < system->GetNumOfMeasures(); ++i)
            measures.push_back(system->GetMeasureRef(i));
    const CArpeggioChunk::ChainLinks chains = CArpeggioChunk::UnlinkChains(op, measures);
    for (int i = 0; i < count; ++i) {
        if (!MergeableMeasure(i))
            continue;
        CStaff* staff = StaffOfSlot(this, i);
        CStaff* empty = nullptr;
        const bool created = upper->GetCreateFirstBottomEmptyStaff(op, empty);
        if (staff == nullptr || empty == nullptr)
            continue;
        if (created) {
            empty->SetBracketing(op, staff->GetBracketing());
            empty->SetTemplateIndex(op, staff->GetTemplateIndex());
        }
        SwapMeasures(op, empty, upper, staff, this);
    }
    CArpeggioChunk::LinkAgain(op, chains);
    Remove(op);
    if (recordClefs) {
        op->ExecuteAtom(new COpPartClefRecalculation(part));
        op->ExecuteAtom(new COpPartLongSymbolCheck(part));
    }
    return true;
}

std::vector<CSystem::StartReading> CSystem::GetStartReadings() const
{
    std::vector<StartReading> readings;
    for (const CMeasure* measure : m_measures) {
        if (measure == nullptr)
            continue;
        const CClefChunk* clef = measure->GetBeginingClef();
        const CKeySignatureChunk* key = measure->GetKeySignature();
        readings.push_back({measure->GetID(), clef != nullptr ? clef->GetClefType() : kClefTreble,
                            key != nullptr ? key->GetAccidentalCount() : 0,
                            key != nullptr ? key->GetAccidentalKind() : static_cast<unsigned char>(0)});
    }
    return readings;
}

void CSystem::KeepStartReadings(CSystemManager* manager, const std::vector<StartReading>& readings,
                                CScoreOperator* op)
{
    CPart* part = manager != nullptr ? manager->GetPart() : nullptr;
    if (part == nullptr || readings.empty())
        return;
    CScopedScoreAction action(op);
    // What each measure reads now, worked out before it is compared.
    COpPartClefRecalculation::DoIt(part);
    for (const StartReading& reading : readings) {
        CMeasure* measure = nullptr;
        for (unsigned long k = 0; measure == nullptr && k < manager->GetNumOfSystems(); ++k)
            if (CSystem* system = manager->GetSystemRef(k))
                measure = system->FindMeasureByID(reading.measureId);
        if (measure == nullptr)
            continue;
        // A clef of pitches only: a tablature clef holds its strings'
        // tuning and a percussion clef tells no pitch, which a clef of the
        // type alone would not give back.
        const CClefChunk* clef = measure->GetBeginingClef();
        const int type = clef != nullptr ? clef->GetClefType() : kClefTreble;
        if (type != reading.clef && IsPitchedClef(type) && IsPitchedClef(reading.clef))
            measure->SetBeginingClef(op, static_cast<ClefType>(reading.clef));
        const CKeySignatureChunk* key = measure->GetKeySignature();
        const int count = key != nullptr ? key->GetAccidentalCount() : 0;
        if (count != reading.keyCount || (count != 0 && key->GetAccidentalKind() != reading.keyKind))
            measure->SetKeySignature(op, reading.keyCount,
                                     reading.keyCount != 0 || key == nullptr ? reading.keyKind
                                                                             : key->GetAccidentalKind(),
                                     false);
    }
}

bool CSystem::MergeWithSystemDown(CSystem* lower, CScoreOperator* op)
{
    return lower != nullptr && lower->MergeWithSystemUp(this, op);
}

bool CSystem::MergeableMeasure(int start) const
{
    for (int i = std::max(0, start); i < GetNumOfMeasures(); ++i) {
        const CMeasure* measure = GetMeasureRef(i);
        if (measure != nullptr && measure->IsVisible())
            return true;
    }
    return false;
}

bool CSystem::GetCreateFirstBottomEmptyStaff(CScoreOperator* op, CStaff*& staff)
{
    staff = nullptr;
    const int count = GetNumOfMeasures();
    int last = count - 1;
    while (last >= 0 && (GetMeasureRef(last) == nullptr || !GetMeasureRef(last)->IsVisible()))
        --last;
    if (last < 0) {
        staff = StaffOfSlot(this, 0);
        return false;
    }
    if (last < count - 1) {
        staff = StaffOfSlot(this, last + 1);
        return false;
    }
    CSystemManager* manager = m_pSystemManager;
    if (manager == nullptr)
        return false;
    CScopedScoreAction action(op);
    const uint32_t id = NewScoreID(op, &manager->GetIDGenerator());
    manager->RecordUntoldPitchesAroundNewStaff(op, static_cast<unsigned long>(count));
    if (OperatorRecords(op)) {
        if (!op->ExecuteAtom(new COpStaffIns(manager->GetPart(), count, id, kStaffNormal)))
            return false;
    } else if (COpStaffIns::DoIt(manager->GetPart(), count, id, kStaffNormal) == nullptr) {
        return false;
    }
    staff = manager->CreateMeasuresForNewStaff(op, id, nullptr);
    return staff != nullptr;
}

bool CSystem::IsEmpty() const
{
    for (const CMeasure* measure : m_measures)
        if (measure != nullptr && !measure->IsEmpty())
            return false;
    return m_pTimeSignature == nullptr || !m_pTimeSignature->IsFirst(this);
}

bool CSystem::IsBeginingEmpty() const
{
    return EmptyAlong(this, [](const CSystem* system) { return system->GetPrevSystem(); });
}

bool CSystem::IsEndingEmpty() const
{
    return EmptyAlong(this, [](const CSystem* system) { return system->GetNextSystem(); });
}

bool CSystem::RemoveSelfIfEmpty(CScoreObjectList* removed, bool keepBetween)
{
    if (!IsEmpty())
        return false;
    if (keepBetween && !IsEndingEmpty() && !IsBeginingEmpty())
        return false;
    // A part keeps at least one bar.
    if (m_pSystemManager != nullptr && m_pSystemManager->GetNumOfSystems() <= 1)
        return false;
    RemoveSelf(false, removed);
    return true;
}

void CSystem::UpdateNextMeasuresClefsBeforeRemoval(CScoreIdGenerator* generator)
{
    if (generator == nullptr || !IsEmpty())
        return;
    for (CMeasure* measure : m_measures) {
        CClefChunk* ending = measure != nullptr ? measure->GetEndingClef() : nullptr;
        CMeasure* next = ending != nullptr ? measure->GetNextMeasure() : nullptr;
        if (next == nullptr)
            continue;
        const CMeasure* previous = measure->GetPrevMeasure();
        if (previous != nullptr && previous->GetEndingClef() == ending)
            continue;
        // A clef of the next measure's own at its start governs there; a
        // second one would replace it.
        if (next->GetZeroClef() != nullptr)
            continue;
        next->InsertBeginingClef(ending, generator->GetNewID());
    }
}

void CSystem::RemoveAllMeasures(CScoreOperator* op, CScoreObjectList* removed)
{
    CScopedScoreAction action(op);
    for (CMeasure* measure : std::vector<CMeasure*>(m_measures)) {
        if (measure == nullptr)
            continue;
        if (removed != nullptr)
            removed->Add(measure);
        measure->Remove(op);
    }
}

void CSystem::RemoveContents(CScoreOperator* op)
{
    CScopedScoreAction action(op);
    Resize(op, m_nFavouriteWidth);
    if (m_pTimeSignature != nullptr && m_pTimeSignature->IsFirst(this))
        m_pTimeSignature->Remove(op, nullptr);
    for (CMeasure* measure : std::vector<CMeasure*>(m_measures))
        if (measure != nullptr)
            measure->RemoveChunksAndHide(op, false);
}

void CSystem::SwapMeasures(CScoreOperator* op, CStaff* staff, CSystem* system, CStaff* otherStaff,
                           CSystem* otherSystem)
{
    CScopedScoreAction action(op);
    if (OperatorRecords(op))
        op->ExecuteAtom(new COpSwapMeasures(staff, system, otherStaff, otherSystem));
    else
        COpSwapMeasures::DoIt(staff, system, otherStaff, otherSystem);
}

} // namespace qn
