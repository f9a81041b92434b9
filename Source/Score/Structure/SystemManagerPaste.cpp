// Copy and paste of a part's systems: the clipboard part's manager pastes
// its systems into a target part, then its staves' spanning symbols; and
// the clean-ups the clipboard runs after a paste (clefs around an inserted
// stretch, incomplete symbols, the staves' template indexes after the voice
// merge, text styles).  Every change goes through the score operator.
#include "Score/Structure/SystemManager.h"

#include "Score/Chunks/ClefChunk.h"
#include "Score/Operations/PasteAssociationsMap.h"
#include "Undo/ScoreOperator.h"
#include "Undo/ScoreIdGenerator.h"
#include "Score/Structure/Measure.h"
#include "Score/Structure/Part.h"
#include "Score/Structure/StaffCheckBatch.h"
#include "Score/Structure/System.h"

#include <climits>
#include <vector>

namespace qn {

void CSystemManager::PasteCopyOfSelf(CSystemManager* target, unsigned long position, CScoreOperator* op,
                                     CPasteAssociationsMap* map, ClipboardData* options)
{
    if (target == nullptr || target == this)
        return;
    CScopedScoreAction action(op);
    // The target's staves walk their spanning symbols and dynamics once,
    // after the whole paste, not after every change.
    const CStaffCheckBatch batch(target, CStaffCheckBatch::Holds::StaffWalks);
    const unsigned long start = position;
    CSystem* first = nullptr;
    CSystem* last = nullptr;
    std::vector<CSystem*> systems;
    for (const auto& system : m_systems)
        systems.push_back(system.get());
    for (CSystem* system : systems) {
        CSystem* pasted = system->PasteCopyOfSelfToSystemManager(target, position, op, map, options);
        if (pasted == nullptr)
            continue;
        if (first == nullptr)
            first = pasted;
        last = pasted;
    }
    // The clean-up works in the target part: a clef it makes takes its
    // identifier from the target's generator.
    if (options != nullptr && options->m_bInsert && first != nullptr && first->GetNumOfMeasures() > 0)
        target->SetupClefsAfterPasteInsert(op, first, last);
    const int staffStart = start > static_cast<unsigned long>(INT_MAX) ? INT_MAX : static_cast<int>(start);
    for (CStaff* staff : StaffList())
        if (CStaff* into = map != nullptr ? map->findStaff(staff->GetID()) : nullptr)
            staff->PasteCopyOfSelfToStaff(into, op, map, nullptr, nullptr, staffStart, 0, true);
    if (CPart* part = target->GetPart())
        part->CorrectBracketing(op);
}

void CSystemManager::SetupClefsAfterPasteInsert(CScoreOperator* op, CMeasure* first, CMeasure* last)
{
    if (first == nullptr || last == nullptr)
        return;
    const CMeasure* before = first->GetPrevMeasure();
    CClefChunk* inForce = before != nullptr ? before->GetEndingClef() : nullptr;
    if (inForce == nullptr)
        return;
    // A pasted clef at the start that only repeats the clef in force goes.
    CClefChunk* begin = first->GetBeginingClef();
    if (begin != nullptr && begin != inForce && begin->GetClefType() == inForce->GetClefType() &&
        begin->GetMeasure() == first) {
        begin->Remove(op, nullptr);
        first->SetBeginingClefDirect(inForce);
    }
    // The music after the stretch keeps the clef it had before.
    CMeasure* after = last->GetNextMeasure();
    CClefChunk* afterBegin = after != nullptr ? after->GetBeginingClef() : nullptr;
    if (afterBegin == nullptr || afterBegin != last->GetEndingClef() ||
        afterBegin->GetClefType() == inForce->GetClefType())
        return;
    const ClefType type = inForce->GetClefType();
    if (CClefChunk* clef = CClefChunk::InsertClef(op, after, 0, m_generator.GetNewID())) {
        clef->SetHidden(op, false);
        clef->SetClefType(op, type);
    }
}

void CSystemManager::SetupClefsAfterPasteInsert(CScoreOperator* op, CSystem* first, CSystem* last)
{
    if (first == nullptr || last == nullptr)
        return;
    for (int i = 0; i < first->GetNumOfMeasures(); ++i)
        SetupClefsAfterPasteInsert(op, first->GetMeasure(i), last->GetMeasure(i));
}

void CSystemManager::RemoveIncompleteSymbols(CScoreOperator* op)
{
    std::vector<CSystem*> systems;
    for (const auto& system : m_systems)
        systems.push_back(system.get());
    for (CSystem* system : systems)
        system->RemoveIncompleteSymbols(op);
    for (CStaff* staff : StaffList())
        staff->RemoveIncompleteSymbols(op);
}

void CSystemManager::RenumberStaffTemplateIndexes(CScoreOperator* op, const int* newIndex, int count)
{
    if (newIndex == nullptr)
        return;
    for (CStaff* staff : StaffList()) {
        const int index = staff->GetTemplateIndex();
        // An index the map does not reach keeps its value.
        if (index < 0 || index >= count)
            continue;
        if (newIndex[index] != index)
            staff->SetTemplateIndex(op, newIndex[index]);
    }
}

void CSystemManager::RenumberTextStylesInChunks(CScoreOperator* op, const std::multimap<int, int>* styles)
{
    for (const auto& system : m_systems)
        system->RenumberTextStylesInChunks(op, styles);
}

} // namespace qn
