// The systems a score atom changes, for a layout of only those after an
// undo or a redo (CUndoManager::GetLastStepExtent).
#include "Score/Operations/ScoreAtomOperation.h"

#include "Score/Chunks/BeamChunk.h"
#include "Score/Chunks/ClefChunk.h"
#include "Score/Chunks/DynaSymbolChunk.h"
#include "Score/Chunks/KeySignatureChunk.h"
#include "Score/Chunks/NoteChunk.h"
#include "Score/Chunks/TextChunk.h"
#include "Score/Chunks/TimeSignatureChunk.h"
#include "Score/Chunks/VerticalEventChunk.h"
#include "Score/Operations/BarlineSignatureOperations.h"
#include "Score/Operations/DurationChunkOperations.h"
#include "Score/Operations/MeasureChunkOperations.h"
#include "Score/Operations/MeasureSymbolOperations.h"
#include "Score/Operations/ScoreDocumentLink.h"
#include "Score/Operations/ScoreStructureOperations.h"
#include "Score/Operations/SpanningOperations.h"
#include "Score/Operations/TextOperations.h"
#include "Score/Operations/VerticalEventOperations.h"
#include "Score/Spanning/AccelerandoChunkData.h"
#include "Score/Spanning/All8ChunkData.h"
#include "Score/Spanning/HairpinChunkData.h"
#include "Score/Spanning/LongChunk.h"
#include "Score/Spanning/LongChunkData.h"
#include "Score/Spanning/LongChunkEnd.h"
#include "Score/Spanning/LongPedalChunkData.h"
#include "Score/Spanning/SlurChunkData.h"
#include "Score/Spanning/TieChunkData.h"
#include "Score/Spanning/TupletChunkData.h"
#include "Score/Structure/LongSpanIndex.h"
#include "Score/Structure/Measure.h"
#include "Score/Structure/Part.h"
#include "Score/Structure/Staff.h"
#include "Score/Structure/System.h"
#include "Undo/EditExtent.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace qn {

namespace {

// The atoms that change notes, stems and rests inside one measure (a
// vertical event, or what it holds), or show or hide the measure, and no
// other system: a note entered, deleted or changed, with the measure rest
// it hides or shows and the events it moves within the measure, and a
// stem's articulations.
bool ChangesNotesOfItsMeasure(const CScoreAtomOperation* atom)
{
    return dynamic_cast<const COpHideMeasure*>(atom) != nullptr ||
           dynamic_cast<const COpHideDurationChunk*>(atom) != nullptr ||
           dynamic_cast<const COpNoteIns*>(atom) != nullptr || dynamic_cast<const COpNoteDel*>(atom) != nullptr ||
           dynamic_cast<const COpNoteParam*>(atom) != nullptr || dynamic_cast<const COpStemIns*>(atom) != nullptr ||
           dynamic_cast<const COpStemDel*>(atom) != nullptr || dynamic_cast<const COpStemHeight*>(atom) != nullptr ||
           dynamic_cast<const COpStemParamChg*>(atom) != nullptr ||
           dynamic_cast<const COpStemArticulationChg*>(atom) != nullptr ||
           dynamic_cast<const COpRestBasePitch*>(atom) != nullptr ||
           dynamic_cast<const COpDurationChunkVoice*>(atom) != nullptr ||
           dynamic_cast<const COpVeReorderVoices*>(atom) != nullptr ||
           dynamic_cast<const COpVeGrace*>(atom) != nullptr ||
           dynamic_cast<const COpMeasureChunkIns*>(atom) != nullptr ||
           dynamic_cast<const COpMeasureChunkMove*>(atom) != nullptr ||
           dynamic_cast<const COpMeasureChunkDel*>(atom) != nullptr;
}

// The atoms that make, delete, move, hide or change one chunk of a measure
// and nothing else: with a chunk of a kind that shows in its measure only
// (ChangesOnlyItsMeasure), the change stays in the measure's system.
bool ChangesAChunkOfItsMeasure(const CScoreAtomOperation* atom)
{
    return dynamic_cast<const COpSimpleMeasureChunkIns*>(atom) != nullptr ||
           dynamic_cast<const COpSimpleMeasureChunkDel*>(atom) != nullptr ||
           dynamic_cast<const COpMeasureChunkSimplePosPitch*>(atom) != nullptr ||
           dynamic_cast<const COpHideChunk*>(atom) != nullptr ||
           dynamic_cast<const COpTextChangeData*>(atom) != nullptr ||
           dynamic_cast<const COpDynamicsSymbolVolume*>(atom) != nullptr ||
           dynamic_cast<const COpLongChunkEndCreate*>(atom) != nullptr ||
           dynamic_cast<const COpLongChunkEndDel*>(atom) != nullptr;
}

// The spanning symbols whose change shows on the lines from their first
// system to their last only, and whose playing the model sets up where
// they lie: slurs, ties and hairpins (their loudness), beams (which
// respace their stems in those measures), tuplets (their stems' times,
// inside measures whose length the system keeps), octave lines (the
// pitches played under them), pedals (their controllers, and the visiting
// steps of the other staves of the same systems) and tempo lines (the
// tempo ramp of their systems, whose twin marks the later tempo lines
// itself).  The others keep the whole layout.
bool ShowsOverItsSystemsOnly(uint32_t type)
{
    return IsSameLongChunkKind(type, CSlurChunkData::kType) || IsSameLongChunkKind(type, CTieChunkData::kType) ||
           IsSameLongChunkKind(type, CHairpinChunkData::kType) || IsSameLongChunkKind(type, CBeamChunkData::kType) ||
           IsSameLongChunkKind(type, CTupletChunkData::kType) || IsSameLongChunkKind(type, CAll8ChunkData::kType) ||
           IsSameLongChunkKind(type, CLongPedalChunkData::kType) ||
           IsSameLongChunkKind(type, CAccelerandoChunkData::kType);
}

// The marker of such a symbol, the chunks of a vertical event, a text or
// a dynamic mark: chunks that change their own measure only (a dynamic
// mark's loudness in the measures after it is set up by its atoms).
bool ChangesOnlyItsMeasure(const CChunk* chunk)
{
    if (dynamic_cast<const CVerticalEventChunk*>(chunk) != nullptr || dynamic_cast<const CTextChunk*>(chunk) != nullptr ||
        dynamic_cast<const CDynaSymbolChunk*>(chunk) != nullptr)
        return true;
    const auto* marker = dynamic_cast<const CLongChunkEnd*>(chunk);
    return marker != nullptr && ShowsOverItsSystemsOnly(marker->GetType()) &&
           (marker->GetOwner() == nullptr || ShowsOverItsSystemsOnly(marker->GetOwner()->GetType()));
}

// The systems of the measures; false, with nothing added, when one of
// them stands in no system.
bool AddSystemsOf(const std::vector<const CMeasure*>& measures, CEditExtent& extent)
{
    for (const CMeasure* measure : measures)
        if (measure == nullptr || measure->GetSystem() == nullptr)
            return false;
    for (const CMeasure* measure : measures)
        extent.Add(measure->GetSystem()->GetPart(), measure->GetSystem()->GetPosition());
    return true;
}

// The measures of the first and the last piece the layout drew a symbol
// with, if it has drawn it.
void AddPieceMeasures(const CLongChunkData* data, std::vector<const CMeasure*>& measures)
{
    const std::vector<CLongChunk*>& pieces = data->GetPieces();
    if (pieces.empty())
        return;
    measures.push_back(pieces.front()->GetMeasure());
    measures.push_back(pieces.back()->GetMeasure());
}

// The systems from the symbol's first to its last, or the whole score when
// the symbol is of another kind or some of it stands in no system.
void AddSymbolReach(const CLongChunkData* data, CEditExtent& extent)
{
    const CStaff* staff = data->GetStaff();
    if (!ShowsOverItsSystemsOnly(data->GetType()) || staff == nullptr) {
        extent.MakeWhole();
        return;
    }
    if (data->GetType() == CTieChunkData::kType) {
        // A tie lies from its first note to its last, and on the lines its
        // pieces were drawn on; one whose pieces the layout has not made
        // yet (a tie made again) has its notes only, and one with neither
        // shows nowhere.
        const auto* tie = static_cast<const CTieChunkData*>(data);
        std::vector<const CMeasure*> measures;
        for (const CNoteChunk* note : {tie->GetFirstNote(), tie->GetLastNote()})
            if (note != nullptr)
                measures.push_back(note->GetParentMeasure());
        AddPieceMeasures(tie, measures);
        if (!AddSystemsOf(measures, extent))
            extent.MakeWhole();
        return;
    }
    if (data->GetType() == CLongPedalChunkData::kType) {
        // A pedal lies on the lines of its steps and of the pieces it was
        // drawn with; one made again has no pieces until the layout.
        std::vector<const CMeasure*> measures;
        for (const CLongPedalStepChunk* step : static_cast<const CLongPedalChunkData*>(data)->GetSteps())
            measures.push_back(step != nullptr ? step->GetMeasure() : nullptr);
        AddPieceMeasures(data, measures);
        if (measures.empty() || !AddSystemsOf(measures, extent))
            extent.MakeWhole();
        return;
    }
    const auto [low, high] = CLongSpanIndex::WidestSystemSpanOf(data);
    if (low < 0 || high < low) {
        extent.MakeWhole();
        return;
    }
    extent.Add(staff->GetPart(), low);
    extent.Add(staff->GetPart(), high);
}

// The atoms of a key signature: made, deleted, changed or hidden.
bool ChangesAKey(const CScoreAtomOperation* atom)
{
    return dynamic_cast<const COpKeySignatureIns*>(atom) != nullptr ||
           dynamic_cast<const COpKeySignatureDel*>(atom) != nullptr ||
           dynamic_cast<const COpKeySignatureChg*>(atom) != nullptr ||
           dynamic_cast<const COpHideKeySignature*>(atom) != nullptr;
}

// The atoms of a clef of their own (made, deleted, its type or its
// tuning); a clef's chunk moved or hidden is found by its chunk.
bool ChangesAClef(const CScoreAtomOperation* atom)
{
    return dynamic_cast<const COpClefIns*>(atom) != nullptr || dynamic_cast<const COpClefDel*>(atom) != nullptr ||
           dynamic_cast<const COpClefChg*>(atom) != nullptr ||
           dynamic_cast<const COpClefTabStringPitch*>(atom) != nullptr;
}

// The atoms of a time signature that keep its bars' lengths (and so the
// times of every later system): its numbers changed to others of the
// same length, its change shown or not, the signature hidden or shown.
// One made or deleted, or of other lengths, moves every later time.
bool ChangesATimeSignatureInPlace(const CScoreAtomOperation* atom)
{
    if (const auto* change = dynamic_cast<const COpTimeSignatureChg*>(atom))
        return change->KeepsBarLength();
    return dynamic_cast<const COpHideTimeSignature*>(atom) != nullptr;
}

// A time signature shows at the start of its first system and at the end
// of the line before it, and its systems' beats follow it; the next
// signature's first system shows whether it is a change.
bool AddTimeSignatureReach(const CSystem* system, CEditExtent& extent)
{
    if (system == nullptr)
        return false;
    CPart* part = system->GetPart();
    const CTimeSignatureChunk* signature = system->GetTimeSignature();
    const std::vector<CSystem*> none;
    const std::vector<CSystem*>& run = signature != nullptr ? signature->GetSystems() : none;
    if (run.empty() || run.front() == nullptr || run.back() == nullptr) {
        extent.Add(part, system->GetPosition());
        return true;
    }
    const CSystem* next = run.back()->GetNextSystem();
    extent.Add(part, std::max(0, run.front()->GetPosition() - 1));
    extent.Add(part, (next != nullptr ? next : run.back())->GetPosition());
    extent.Add(part, system->GetPosition());
    return true;
}

// The systems from the one before `first` (whose line may end with the
// change announced) to that of `last`; false, with nothing added, when
// one of them stands in no system.
bool AddRunReach(const CMeasure* first, const CMeasure* last, CEditExtent& extent)
{
    if (first == nullptr || last == nullptr || first->GetSystem() == nullptr || last->GetSystem() == nullptr)
        return false;
    CPart* part = first->GetSystem()->GetPart();
    extent.Add(part, std::max(0, first->GetSystem()->GetPosition() - 1));
    extent.Add(part, last->GetSystem()->GetPosition());
    return true;
}

// A key governs its measures, up to the next key of the staff: their
// notes' accidentals and the key the lines among them begin with.  The
// next key's first measure cancels it with naturals, and the line before
// its first measure may announce it at its end.
bool AddKeyReach(const CKeySignatureChunk* key, CEditExtent& extent)
{
    const CMeasure* last = key->GetLastMeasure();
    const CMeasure* next = last != nullptr ? last->GetNextMeasure() : nullptr;
    return AddRunReach(key->GetFirstMeasure(), next != nullptr ? next : last, extent);
}

// A clef governs the places of the notes after it on its staff up to the
// next clef: the measures from its own to the one where another clef
// takes over (or the staff's last), as the staff's clefs in force say.
bool AddClefReach(const CClefChunk* clef, const CMeasure* measure, CEditExtent& extent)
{
    const CMeasure* last = measure;
    if (measure->GetEndingClef() == clef)
        for (const CMeasure* next = measure->GetNextMeasure(); next != nullptr; next = next->GetNextMeasure()) {
            last = next;
            if (next->GetBeginingClef() != clef || next->GetEndingClef() != clef)
                break;
        }
    return AddRunReach(measure, last, extent);
}

// The reach of a key's or a clef's atom on this side of the step: that of
// the key or clef as it stands, or its measure's system alone when it is
// not there (yet, or any more); false when the measure is gone.
bool AddSignatureReach(const CMeasure* measure, uint32_t chunkID, bool ofAKey, CEditExtent& extent)
{
    if (measure == nullptr || measure->GetSystem() == nullptr)
        return false;
    const CChunk* chunk = chunkID != 0 ? measure->FindChunkByID(chunkID) : nullptr;
    if (ofAKey) {
        const CKeySignatureChunk* key = measure->GetKeySignature();
        if (key != nullptr && chunk == key && !AddKeyReach(key, extent))
            return false;
    } else if (const auto* clef = dynamic_cast<const CClefChunk*>(chunk)) {
        if (!AddClefReach(clef, measure, extent))
            return false;
    }
    extent.Add(measure->GetSystem()->GetPart(), measure->GetSystem()->GetPosition());
    return true;
}

} // namespace

// Asked before and after a step, as the score stands then, so that a chunk
// or symbol the step makes or deletes is found on one side; a chunk or
// symbol of another kind makes the extent whole.
void CScoreAtomOperation::AddReach(CQuillatone4Doc* document, CEditExtent& extent)
{
    CScore* score = GetDocumentScore(document);
    const bool ofAKey = ChangesAKey(this);
    if (score != nullptr && (ofAKey || ChangesAClef(this))) {
        PointerPath pointers{};
        FindPointers(score, GetIDs(), pointers);
        if (!AddSignatureReach(dynamic_cast<CMeasure*>(pointers[kMeasure]), GetIDs()[kChunk], ofAKey, extent))
            extent.MakeWhole();
        return;
    }
    if (score != nullptr && ChangesATimeSignatureInPlace(this)) {
        PointerPath pointers{};
        FindPointers(score, GetIDs(), pointers);
        if (!AddTimeSignatureReach(dynamic_cast<CSystem*>(pointers[kSystem]), extent))
            extent.MakeWhole();
        return;
    }
    const bool ofNotes = ChangesNotesOfItsMeasure(this);
    const bool ofAChunk = !ofNotes && ChangesAChunkOfItsMeasure(this);
    const auto* symbolAtom = dynamic_cast<const CLongChunkAtom*>(this);
    const auto* association = dynamic_cast<const COpLongChunkAssociate*>(this);
    const bool ofASymbol =
        (symbolAtom != nullptr && dynamic_cast<const COpLongChunkChangeStaff*>(this) == nullptr) ||
        association != nullptr;
    if (score == nullptr || !(ofNotes || ofAChunk || ofASymbol)) {
        extent.MakeWhole();
        return;
    }
    PointerPath pointers{};
    FindPointers(score, GetIDs(), pointers);
    if (symbolAtom != nullptr) {
        // The symbol on its staff; one that is not there (yet, or any
        // more) changes nothing on this side of the step.
        auto* staff = dynamic_cast<CStaff*>(pointers[kStaff]);
        if (staff == nullptr || GetIDs()[kMeasure] != 0) {
            extent.MakeWhole();
            return;
        }
        if (const CLongChunkData* data = staff->FindLongChunkByID(GetIDs()[kChunk]))
            AddSymbolReach(data, extent);
        return;
    }
    auto* measure = dynamic_cast<CMeasure*>(pointers[kMeasure]);
    CSystem* system = measure != nullptr ? measure->GetSystem() : nullptr;
    // A chunk-level path names the chunk (an insertion names it before it
    // exists); only the measure's own atom names none.
    const uint32_t chunkID = GetIDs()[kChunk];
    const CChunk* chunk = measure != nullptr && chunkID != 0 ? measure->FindChunkByID(chunkID) : nullptr;
    const bool ownAtom = dynamic_cast<const COpHideMeasure*>(this) != nullptr;
    // A clef's chunk moved in its measure, hidden or shown.
    if (ofAChunk && system != nullptr && dynamic_cast<const CClefChunk*>(chunk) != nullptr) {
        if (!AddSignatureReach(measure, chunkID, false, extent))
            extent.MakeWhole();
        return;
    }
    // A dynamic mark made or deleted by the plain chunk atoms does not set
    // up the loudness after it.
    const bool plainChunkAtom =
        dynamic_cast<const COpMeasureChunkIns*>(this) != nullptr || dynamic_cast<const COpMeasureChunkDel*>(this) != nullptr;
    const bool kindOfChunk = chunk == nullptr || (ChangesOnlyItsMeasure(chunk) &&
                                                  !(plainChunkAtom && dynamic_cast<const CDynaSymbolChunk*>(chunk) != nullptr));
    if (system == nullptr || (chunkID == 0) != ownAtom || !kindOfChunk) {
        extent.MakeWhole();
        return;
    }
    if (association != nullptr) {
        // A note or stem joins or leaves a symbol of its staff: the
        // symbol's systems too (those of another staff keep the whole).
        // A symbol that is nowhere changes nothing on this side.
        const CStaff* staff = measure->GetStaff();
        const CLongChunkData* data = staff != nullptr ? staff->FindLongChunkByID(association->GetDataID()) : nullptr;
        if (data != nullptr) {
            AddSymbolReach(data, extent);
        } else if (staff == nullptr || FindLongChunkInPart(system->GetPart(), association->GetDataID()) != nullptr) {
            extent.MakeWhole();
            return;
        }
    } else if (const auto* marker = dynamic_cast<const CLongChunkEnd*>(chunk)) {
        if (marker->GetOwner() != nullptr)
            AddSymbolReach(marker->GetOwner(), extent);
    }
    extent.Add(system->GetPart(), system->GetPosition());
}

} // namespace qn
