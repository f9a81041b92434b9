// The systems a score atom changes, for a layout of only those after an
// undo or a redo (CUndoManager::GetLastStepExtent).
#include "Score/Operations/ScoreAtomOperation.h"

#include "Score/Chunks/VerticalEventChunk.h"
#include "Score/Operations/DurationChunkOperations.h"
#include "Score/Operations/MeasureChunkOperations.h"
#include "Score/Operations/ScoreDocumentLink.h"
#include "Score/Operations/ScoreStructureOperations.h"
#include "Score/Operations/VerticalEventOperations.h"
#include "Score/Structure/Measure.h"
#include "Score/Structure/Part.h"
#include "Score/Structure/System.h"
#include "Undo/EditExtent.h"

namespace qn {

namespace {

// The atoms that change notes, stems and rests inside one measure (a
// vertical event, or what it holds), or show or hide the measure, and no
// other system: a note entered, deleted or changed, with the measure rest
// it hides or shows and the events it moves within the measure.
bool ChangesNotesOfItsMeasure(const CScoreAtomOperation* atom)
{
    return dynamic_cast<const COpHideMeasure*>(atom) != nullptr ||
           dynamic_cast<const COpHideDurationChunk*>(atom) != nullptr ||
           dynamic_cast<const COpNoteIns*>(atom) != nullptr || dynamic_cast<const COpNoteDel*>(atom) != nullptr ||
           dynamic_cast<const COpNoteParam*>(atom) != nullptr || dynamic_cast<const COpStemIns*>(atom) != nullptr ||
           dynamic_cast<const COpStemDel*>(atom) != nullptr || dynamic_cast<const COpStemHeight*>(atom) != nullptr ||
           dynamic_cast<const COpStemParamChg*>(atom) != nullptr ||
           dynamic_cast<const COpRestBasePitch*>(atom) != nullptr ||
           dynamic_cast<const COpDurationChunkVoice*>(atom) != nullptr ||
           dynamic_cast<const COpVeReorderVoices*>(atom) != nullptr ||
           dynamic_cast<const COpVeGrace*>(atom) != nullptr ||
           dynamic_cast<const COpMeasureChunkIns*>(atom) != nullptr ||
           dynamic_cast<const COpMeasureChunkMove*>(atom) != nullptr ||
           dynamic_cast<const COpMeasureChunkDel*>(atom) != nullptr;
}

} // namespace

// Asked before and after a step, as the score stands then, so that a chunk
// the step makes or deletes is found on one side; a chunk that is no
// vertical event makes the extent whole.
void CScoreAtomOperation::AddReach(CQuillatone4Doc* document, CEditExtent& extent)
{
    CScore* score = GetDocumentScore(document);
    if (score == nullptr || !ChangesNotesOfItsMeasure(this)) {
        extent.MakeWhole();
        return;
    }
    PointerPath pointers{};
    FindPointers(score, GetIDs(), pointers);
    auto* measure = dynamic_cast<CMeasure*>(pointers[kMeasure]);
    CSystem* system = measure != nullptr ? measure->GetSystem() : nullptr;
    // A chunk-level path names the chunk (an insertion names it before it
    // exists); only the measure's own atom names none.
    const uint32_t chunkID = GetIDs()[kChunk];
    const CChunk* chunk = measure != nullptr && chunkID != 0 ? measure->FindChunkByID(chunkID) : nullptr;
    const bool ownAtom = dynamic_cast<const COpHideMeasure*>(this) != nullptr;
    if (system == nullptr || (chunkID == 0) != ownAtom ||
        (chunk != nullptr && dynamic_cast<const CVerticalEventChunk*>(chunk) == nullptr)) {
        extent.MakeWhole();
        return;
    }
    extent.Add(system->GetPart(), system->GetPosition());
}

} // namespace qn
