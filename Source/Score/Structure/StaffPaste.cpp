// Pasting a staff of the clipboard's own score into a staff of the
// document, system by system: measures, the barlines and time signatures
// of their systems, the systems' format, then the staff's spanning symbols,
// instruments, bracketing, template and name.  Every change goes through
// the score operator, inside the edit the caller opened.
#include "Score/Structure/Staff.h"

#include "Mac/MacMFC/Controls/ProgressInterface.h"
#include "Score/Chunks/BarlineChunk.h"
#include "Score/Chunks/TimeSignatureChunk.h"
#include "Score/Operations/PasteAssociationsMap.h"
#include "Undo/ScoreOperator.h"
#include "Score/Operations/StaffValueOperations.h"
#include "Score/Spanning/LongChunkData.h"
#include "Score/Structure/Measure.h"
#include "Score/Structure/ScoreTwinLink.h"
#include "Score/Structure/StaffCheckBatch.h"
#include "Score/Structure/System.h"
#include "Score/Structure/SystemManager.h"

#include <vector>

namespace qn {

namespace {

// Both options that ask existing target systems to take over the copied
// systems' width and favourite parameters.
bool TakesSystemFormat(const ClipboardData* options)
{
    return options != nullptr && options->m_bInsert && options->m_bWithSignatures;
}

// The target system takes the source system's favourite width and its
// favourite parameters 0, 3, 1 and 2, in that order.
void ResizeLike(CSystem* target, const CSystem* source, CScoreOperator* op)
{
    if (target == nullptr || source == nullptr)
        return;
    target->Resize(op, source->GetFavouriteWidth());
    for (int param : {CSystem::kSystemDistance, CSystem::kStaffNamePos, CSystem::kLeftIndent, CSystem::kRightIndent})
        target->SetFavouriteSystemParam(op, param, source->GetFavouriteSystemParam(param));
}

// A new system at the index of the manager's part: the plain insertion
// when the part has none yet, else the undoable one.
CSystem* InsertSystemAt(CSystemManager* manager, CScoreOperator* op, unsigned long index)
{
    if (manager->GetNumOfSystems() == 0)
        return manager->InsertNewSystem(0, CSystem::kDefaultWidth, 1);
    return manager->InsertNewSystem(op, index, true);
}

} // namespace

void CStaff::PasteCopyOfSelfToStaff(CStaff* target, CScoreOperator* op, CPasteAssociationsMap* map,
                                    ClipboardData* options, CProgressInterface* progress, int firstSystem, int offset,
                                    bool symbolsOnly)
{
    CSystemManager* manager = target != nullptr ? target->GetSystemManager() : nullptr;
    if (manager == nullptr || target == this)
        return;
    // The target's staves check once, after the whole paste.
    const CStaffCheckBatch batch(manager, CStaffCheckBatch::Holds::StaffWalks);
    CMeasure* first = GetNextMeasure(nullptr);
    const CSystem* firstSource = first != nullptr ? first->GetSystem() : nullptr;

    // A position before the first system counts as the first, one past the
    // last as the end: systems are inserted there, never at a wrapped index.
    const auto systems = static_cast<int>(manager->GetNumOfSystems());
    int f = firstSystem < 0 ? 0 : firstSystem > systems ? systems : firstSystem;
    if (firstSystem < 0 || f >= target->GetNumOfMeasures() || target->GetMeasure(f) == nullptr) {
        CSystem* inserted = InsertSystemAt(manager, op, static_cast<unsigned long>(f));
        if (inserted == nullptr)
            return;
        f = inserted->GetPosition();
        ResizeLike(inserted, firstSource, op);
    }

    if (!symbolsOnly) {
        const int t = target->GetIndex();
        const CSystem* targetFirst = manager->GetSystemRef(static_cast<unsigned long>(f));
        if (firstSource != nullptr && targetFirst != nullptr && firstSource->GetBegBarline() != nullptr &&
            targetFirst->GetBegBarline() != nullptr)
            firstSource->GetBegBarline()->PasteCopyOfSelfToBarlineChunk(targetFirst->GetBegBarline(), op, map,
                                                                         options);
        if (progress != nullptr)
            progress->BeginSubproces(GetNumOfMeasures());
        int i = f;
        CMeasure* pastedFirst = nullptr;
        for (CMeasure* measure = first; measure != nullptr; measure = measure->GetNextMeasure(), ++i) {
            CSystem* source = measure->GetSystem();
            CSystem* into = manager->GetSystemRef(static_cast<unsigned long>(i));
            if (into == nullptr || into->GetFavouriteWidth() <= 0) {
                into = manager->InsertNewSystem(op, static_cast<unsigned long>(i), true);
                if (into == nullptr)
                    break;
                ResizeLike(into, source, op);
            } else if (TakesSystemFormat(options)) {
                ResizeLike(into, source, op);
            }
            if (CMeasure* cell = into->GetMeasure(t)) {
                measure->PasteCopyOfSelf(cell, op, map, options, 0, false);
                if (pastedFirst == nullptr)
                    pastedFirst = cell;
            }
            if (source != nullptr) {
                CTimeSignatureChunk* signature = source->GetTimeSignature();
                if (signature != nullptr && signature->IsFirst(source))
                    signature->PasteCopyOfSelfToSystem(into, op, map, options);
                into->SetFavouriteSystemParam(op, CSystem::kSystemDistance,
                                              source->GetFavouriteSystemParam(CSystem::kSystemDistance));
                if (source->GetEndBarline() != nullptr && into->GetEndBarline() != nullptr)
                    source->GetEndBarline()->PasteCopyOfSelfToBarlineChunk(into->GetEndBarline(), op, map, options);
            }
            if (progress != nullptr)
                progress->Step();
        }
        if (progress != nullptr)
            progress->EndSubproces();
        // The pasted measures reordered their own voices; the staff's
        // measures from the first pasted one on are reordered once.
        if (pastedFirst != nullptr)
            pastedFirst->ReorderVoices(op, false, false);
    }

    for (CLongChunkData* data : std::vector<CLongChunkData*>(m_longChunks))
        data->PasteCopyOfSelf(target, op, map, f, offset);

    for (int voice = 0; voice < kVoices; ++voice) {
        IScoreTwinLink& twin = ScoreTwin();
        if (!twin.HasVoiceInstrument(this, voice) || !target->HasInstrument(voice))
            continue;
        CStaffInstrument values = twin.HeldInstrumentRecord(target, voice);
        values.CopyInfoFrom(twin.HeldInstrumentRecord(this, voice));
        if (OperatorRecords(op))
            op->ExecuteAtom(new COpStaffVoiceInstr(target, voice, values));
        else
            target->SetInstrumentValuesDirect(voice, values);
    }

    if (!symbolsOnly) {
        target->SetBracketing(op, m_nBracketing);
        target->SetTemplateIndex(op, m_nTemplateIndex);
        target->SetNameAndNameAbbr(op, GetName(), GetNameAbbr());
    }
    if (map != nullptr) {
        map->insert({GetID(), target});
        map->insertStaff(GetID(), target);
    }
}

} // namespace qn
