// The editing operations of a vertical event: deleting it or parts of it,
// moving voices between events, splitting and joining, reordering, paste,
// and the recognition's queries.  Every change goes through the score
// operator; one that does not record changes the score directly.
#include "Score/Chunks/VerticalEventChunk.h"

#include "Score/Chunks/ArpeggioChunk.h"
#include "Score/Chunks/DurationChunk.h"
#include "Score/Chunks/NoteChunk.h"
#include "Score/Chunks/StemChunk.h"
#include "Score/Operations/DurationChunkOperations.h"
#include "Score/Operations/PasteAssociationsMap.h"
#include "Undo/ScoreOperator.h"
#include "Score/Operations/VerticalEventOperations.h"
#include "Score/Pagging/VoiceTracer.h"
#include "Undo/ScoreIdGenerator.h"
#include "Score/Spanning/TupletChunkData.h"
#include "Score/Structure/Staff.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cstdlib>
#include <vector>

namespace qn {

namespace {

// Palette commands (string identifiers of the palette buttons).
constexpr unsigned kCommandRitenuto = 16526;
constexpr unsigned kCommandAccelerando = 16527;
constexpr unsigned kCommandDecel = 16552;
constexpr unsigned kCommandLyric = 16530;
constexpr unsigned kCommandFirstNote = 16400;  // breve
constexpr unsigned kCommandLastNote = 16408;   // 128th
constexpr unsigned kCommandFirstGraceNote = 16404;  // eighth
constexpr unsigned kCommandLastGraceNote = 16406;   // thirty-second
constexpr unsigned kCommandFirstRest = 16422;
constexpr unsigned kCommandLastRest = 16430;
// Palette mode bits.
constexpr unsigned kModeSymbols = 0x10;
constexpr unsigned kModeEventAny = 0x1000;
constexpr unsigned kModeEventInsert = 0x2000;

bool IsChordStem(const CDurationChunk* chunk)
{
    return chunk != nullptr && chunk->GetType() == CStemChunk::kType;
}

// Removes a voice chunk through its own deletion; a chunk class without one
// has its notes deleted one by one and then leaves its slot.
void RemoveVoiceChunk(CScoreOperator* op, CDurationChunk* chunk)
{
    if (chunk == nullptr || chunk->Remove(op, nullptr))
        return;
    std::vector<CNoteBaseChunk*> notes;
    for (CNoteBaseChunk* note = chunk->GetFirstNote(); note != nullptr; note = chunk->GetNextNote(note))
        notes.push_back(note);
    for (CNoteBaseChunk* note : notes)
        note->Remove(op, nullptr);
    if (OperatorRecords(op))
        op->ExecuteAtom(new COpStemDel(chunk));
    else
        COpStemDel::DoIt(chunk);
}

// A copy of a voice chunk with its notes in the slot of the target event;
// the copy, or null when the target refuses it.
CDurationChunk* PasteVoiceChunk(CScoreOperator* op, const CDurationChunk& source, CVerticalEventChunk& target,
                                int slot, CPasteAssociationsMap* associations, const ClipboardData* clipboard)
{
    CMeasure* measure = target.GetMeasure();
    CStaff* staff = measure != nullptr ? measure->GetStaff() : nullptr;
    CScoreIdGenerator* generator = staff != nullptr ? staff->GetIDGen() : nullptr;
    const uint32_t id = op != nullptr ? op->GetNewID() : (generator != nullptr ? generator->GetNewID() : 0);
    if (id == 0)
        return nullptr;
    int voice = slot;
    if (OperatorRecords(op))
        op->ExecuteAtom(new COpStemIns(&target, voice, source.GetType(), source.GetDuration(), id));
    else
        COpStemIns::DoIt(&target, voice, source.GetType(), source.GetDuration(), id);
    auto* copy = dynamic_cast<CDurationChunk*>(target.FindSubChunkByID(id));
    if (copy == nullptr)
        return nullptr;
    if (associations != nullptr)
        associations->insert({source.GetID(), copy});
    if (source.GetNumDots() != 0)
        copy->ChangeDots(op, source.GetNumDots(), false);
    if (auto* stem = dynamic_cast<CStemChunk*>(copy))
        for (CNoteBaseChunk* note = source.GetFirstNote(); note != nullptr; note = source.GetNextNote(note))
            note->PasteCopyOfSelfToStemChunk(stem, op, associations, clipboard);
    return copy;
}

// Whether two chunks share a beam.
bool ShareBeam(const CDurationChunk* a, const CDurationChunk* b)
{
    return a != nullptr && b != nullptr && a->GetBeam() != nullptr && a->GetBeam() == b->GetBeam();
}

bool SharesBeamWith(const CDurationChunk* chunk, const CVerticalEventChunk& event)
{
    for (int voice = 0; voice < CVerticalEventChunk::kVoices; ++voice)
        if (ShareBeam(chunk, event.GetVoiceChunk(voice)))
            return true;
    return false;
}

// Whether a note of the chunk is tied to a note of the event: tied notes
// follow each other in time, never stand in one event.
bool TiedInto(const CDurationChunk* chunk, const CVerticalEventChunk& event)
{
    for (const CNoteBaseChunk* note = chunk->GetFirstNote(); note != nullptr; note = chunk->GetNextNote(note))
        for (const CNoteBaseChunk* partner : {note->GetPrevTiedNote(), note->GetNextTiedNote()})
            if (partner != nullptr && partner->GetParent() != nullptr && partner->GetParent()->GetVe() == &event)
                return true;
    return false;
}

// Whether the chunk may move into the event: not when a beam joins it to a
// stem there, nor a tie to a note there.
bool CanMoveInto(const CDurationChunk* chunk, const CVerticalEventChunk& event)
{
    return !SharesBeamWith(chunk, event) && !TiedInto(chunk, event);
}

bool HasTiedNote(const CDurationChunk* chunk)
{
    for (const CNoteBaseChunk* note = chunk->GetFirstNote(); note != nullptr; note = chunk->GetNextNote(note))
        if (note->GetPrevTiedNote() != nullptr || note->GetNextTiedNote() != nullptr)
            return true;
    return false;
}

} // namespace

// ---------------------------------------------------------------------------
// Palette commands

bool CVerticalEventChunk::IsOperationRealizable(CStaffRect*, unsigned mode, unsigned command, unsigned options)
{
    if ((options & 0x1) != 0)
        return false;
    const bool byMode = (mode & kModeEventAny) != 0 || (mode & kModeEventInsert) != 0;
    if ((mode & kModeSymbols) == 0)
        return byMode;
    if (command == kCommandRitenuto || command == kCommandAccelerando || command == kCommandDecel)
        return true;
    const bool grace = GetGraceType() != kGraceNone;
    if (command == kCommandLyric) {
        const CStaff* staff = GetStaff();
        return !grace && (staff == nullptr || !staff->IsOssia());
    }
    if (command >= kCommandFirstNote && command <= kCommandLastNote) {
        if (grace && (command < kCommandFirstGraceNote || command > kCommandLastGraceNote))
            return false;
        return FindFreeVoice() >= 0;
    }
    if (command >= kCommandFirstRest && command <= kCommandLastRest)
        return !grace && FindFreeVoice() >= 0;
    return byMode;
}

// ---------------------------------------------------------------------------
// Deleting

bool CVerticalEventChunk::Remove(CScoreOperator* op, CStaffRect* rect)
{
    if (op != nullptr)
        op->BeginOperation(kCaptionDeleteEvent);
    for (CDurationChunk* chunk : std::array<CDurationChunk*, kVoices>(m_voices))
        RemoveVoiceChunk(op, chunk);
    if (OperatorRecords(op)) {
        // Changes that leave the event as it is but give a re-created event
        // its grace kind and its syllables back when the deletion is undone.
        op->ExecuteAtom(new COpVeGrace(this, kGraceNone));
        for (int line = 0; line < GetNumLyricLines(); ++line) {
            op->BeginOperation(kCaptionSetLyric);
            op->ExecuteAtom(new COpVeLyric(this, line, GetLyric(line)));
            op->FinishOperation();
        }
    }
    if (m_pArpeggio != nullptr)
        m_pArpeggio->Remove(op, nullptr);
    CVeBaseChunk::Remove(op, rect);
    if (op != nullptr)
        op->FinishOperation();
    return true;
}

void CVerticalEventChunk::DeleteSelected(CScoreOperator* op)
{
    for (CDurationChunk* chunk : std::array<CDurationChunk*, kVoices>(m_voices))
        if (chunk != nullptr && chunk->IsSelected())
            RemoveVoiceChunk(op, chunk);
    if (m_pArpeggio != nullptr && m_pArpeggio->IsSelected())
        m_pArpeggio->Remove(op, nullptr);
    if (!HasStems())
        Remove(op, nullptr);
}

void CVerticalEventChunk::RemoveIncompleteSymbols(CScoreOperator* op)
{
    for (CDurationChunk* chunk : std::array<CDurationChunk*, kVoices>(m_voices))
        if (chunk != nullptr && !chunk->IsComplete())
            RemoveVoiceChunk(op, chunk);
}

void CVerticalEventChunk::Tabulature_Convert(CScoreOperator* op, bool)
{
    for (CDurationChunk* chunk : std::array<CDurationChunk*, kVoices>(m_voices))
        RemoveVoiceChunk(op, chunk);
}

// ---------------------------------------------------------------------------
// Applying to the selected voices

void CVerticalEventChunk::InsertArticulationToSelectedStems(CScoreOperator* op, int type, bool above)
{
    for (CDurationChunk* chunk : std::array<CDurationChunk*, kVoices>(m_voices))
        if (IsChordStem(chunk) && chunk->IsSelected())
            static_cast<CStemChunk*>(chunk)->InsertArticulation(op, static_cast<ArticulationType>(type), above);
}

void CVerticalEventChunk::DeleteSelectedArticulations(CScoreOperator* op)
{
    for (CDurationChunk* chunk : std::array<CDurationChunk*, kVoices>(m_voices))
        if (IsChordStem(chunk) && chunk->IsSelected())
            static_cast<CStemChunk*>(chunk)->SetArticulation(op, CStemArticulation());
}

void CVerticalEventChunk::SetNoteheadsInSelected(CScoreOperator* op, int head)
{
    for (CDurationChunk* chunk : std::array<CDurationChunk*, kVoices>(m_voices)) {
        if (!IsChordStem(chunk) || !chunk->IsSelected())
            continue;
        auto* stem = static_cast<CStemChunk*>(chunk);
        for (CNoteChunk* note = stem->GetFirstNote(); note != nullptr; note = stem->GetNextNote(note))
            note->SetNotehead(op, head);
    }
}

void CVerticalEventChunk::MassPitchChange(CScoreOperator* op, int steps, int staffChange)
{
    for (CDurationChunk* chunk : std::array<CDurationChunk*, kVoices>(m_voices))
        if (chunk != nullptr && chunk->IsSelected())
            chunk->MassPitchChange(op, steps, staffChange);
}

// ---------------------------------------------------------------------------
// Voices

void CVerticalEventChunk::SetGrace(CScoreOperator* op, int kind)
{
    if (OperatorRecords(op))
        op->ExecuteAtom(new COpVeGrace(this, kind));
    else
        COpVeGrace::DoIt(this, kind);
}

void CVerticalEventChunk::SetPermanentVoice(CScoreOperator* op, int voice)
{
    for (int slot = 0; slot < kVoices; ++slot) {
        CDurationChunk* chunk = m_voices[static_cast<std::size_t>(slot)];
        if (chunk == nullptr)
            continue;
        if (slot == voice)
            chunk->SetPermanentVoice(op, voice);
        else if (chunk->GetPermanentVoice() != -1 && chunk->GetPermanentVoice() != slot)
            chunk->SetPermanentVoice(op, -1);
    }
}

bool CVerticalEventChunk::ReorderVoices(CScoreOperator* op, bool spansToo, int applied[kVoices])
{
    int permutation[kVoices] = {0, 1, 2, 3};
    if (!CVoiceTracer::ProposeNewOrder(this, permutation))
        return false;
    ApplyVoicePermutation(op, permutation, spansToo);
    if (applied != nullptr)
        std::copy(permutation, permutation + kVoices, applied);
    return true;
}

void CVerticalEventChunk::ApplyVoicePermutation(CScoreOperator* op, const int permutation[kVoices], bool spansToo)
{
    if (OperatorRecords(op))
        op->ExecuteAtom(new COpVeReorderVoices(this, permutation));
    else
        COpVeReorderVoices::DoIt(this, permutation);
    if (!spansToo)
        return;
    // Tuplets that begin here follow their first chunk's new voice.
    for (CDurationChunk* chunk : std::array<CDurationChunk*, kVoices>(m_voices)) {
        if (chunk == nullptr)
            continue;
        for (int i = 0; i < chunk->GetTupletCount(); ++i) {
            CTupletChunkData* tuplet = chunk->GetTuplet(i);
            const int voice = tuplet != nullptr ? tuplet->GetVoice() : -1;
            if (tuplet != nullptr && !tuplet->GetStems().empty() && tuplet->GetStems().front() == chunk &&
                voice != -1 && voice != chunk->GetVoice())
                tuplet->ChangeVoice(op, chunk->GetVoice());
        }
    }
}

void CVerticalEventChunk::SwapStems(CScoreOperator* op)
{
    CDurationChunk* a = nullptr;
    CDurationChunk* b = nullptr;
    for (CDurationChunk* chunk : m_voices) {
        if (chunk == nullptr || !chunk->IsSelected())
            continue;
        if (a == nullptr) {
            a = chunk;
        } else {
            b = chunk;
            break;
        }
    }
    if (b == nullptr)
        return;
    const int pa = a->GetDrawPriority();
    const int pb = b->GetDrawPriority();
    if (pa != pb) {
        a->SetDrawPriority(op, pb);
        b->SetDrawPriority(op, pa);
    } else if (a->GetShift() > b->GetShift()) {
        b->SetDrawPriority(op, pa + 4);
    } else {
        a->SetDrawPriority(op, pa + 4);
    }
    ManageStemPositions();
}

void CVerticalEventChunk::AutoJoinVoices(CScoreOperator* op, int used[kVoices])
{
    for (int i = 0; i < kVoices; ++i) {
        CDurationChunk* first = m_voices[static_cast<std::size_t>(i)];
        if (!IsChordStem(first))
            continue;
        auto* stem = static_cast<CStemChunk*>(first);
        for (int j = i + 1; j < kVoices; ++j) {
            CDurationChunk* other = m_voices[static_cast<std::size_t>(j)];
            if (!IsChordStem(other) || other->GetLogTimeDur(true) != stem->GetLogTimeDur(true))
                continue;
            // The notes are copied before the other stem goes.
            std::vector<CNoteChunk*> notes;
            for (CNoteChunk* note = static_cast<CStemChunk*>(other)->GetFirstNote(); note != nullptr;
                 note = static_cast<CStemChunk*>(other)->GetNextNote(note))
                notes.push_back(note);
            for (CNoteChunk* note : notes)
                note->PasteCopyOfSelfToStemChunk(stem, op, nullptr, nullptr);
            RemoveVoiceChunk(op, other);
        }
    }
    if (used == nullptr)
        return;
    for (int slot = 0; slot < kVoices; ++slot)
        if (m_voices[static_cast<std::size_t>(slot)] != nullptr)
            used[slot] = 1;
}

bool CVerticalEventChunk::CanBeJoinedWith(const CVerticalEventChunk* other) const
{
    if (other == nullptr)
        return false;
    if (GetVoicesCount(false) + other->GetVoicesCount(false) > kVoices)
        return false;
    for (const CDurationChunk* chunk : m_voices)
        if (SharesBeamWith(chunk, *other))
            return false;
    return true;
}

// ---------------------------------------------------------------------------
// Moving voices between events

void CVerticalEventChunk::MoveSelectedTo(CScoreOperator* op, CVerticalEventChunk* target)
{
    if (target == nullptr || target == this)
        return;
    for (CDurationChunk* chunk : std::array<CDurationChunk*, kVoices>(m_voices)) {
        if (chunk == nullptr || !chunk->IsSelected())
            continue;
        if (target->GetVoicesCount(false) >= kVoices)
            return;
        const bool moves = CanMoveInto(chunk, *target);
        chunk->Unselect();
        chunk->SetDrawPriority(op, chunk->GetDrawPriority() + 4);
        if (moves)
            chunk->ChangeVe(op, target);
    }
}

void CVerticalEventChunk::MoveAllTo(CScoreOperator* op, CVerticalEventChunk* target)
{
    if (target == nullptr || target == this)
        return;
    for (CDurationChunk* chunk : std::array<CDurationChunk*, kVoices>(m_voices)) {
        if (chunk == nullptr)
            continue;
        if (target->GetVoicesCount(false) >= kVoices)
            return;
        const bool moves = CanMoveInto(chunk, *target);
        if (CDurationChunk* same = target->GetStemByDrawPriority(chunk->GetDrawPriority())) {
            if (same->IsStemDown() || !chunk->IsStemDown())
                chunk->SetDrawPriority(op, chunk->GetDrawPriority() + 4);
            else
                same->SetDrawPriority(op, chunk->GetDrawPriority() + 4);
        }
        if (moves)
            chunk->ChangeVe(op, target);
    }
}

void CVerticalEventChunk::UnconnectSelected(CScoreOperator* op)
{
    CMeasure* measure = GetMeasure();
    if (measure == nullptr)
        return;
    const CMeasureChunk* previous = measure->GetPrevChunk(this, kType);
    const CMeasureChunk* next = measure->GetNextChunk(this, kType);
    const int before = previous != nullptr ? previous->GetLogicalPos() : 0;
    const int after = next != nullptr ? next->GetLogicalPos() : kLogicalWidth;
    const int position = GetLogicalPos();
    int order[kVoices] = {};
    const int count = GetVoiceDrawingOrder(order);
    std::array<CDurationChunk*, kVoices> chunks{};
    for (int k = 0; k < count; ++k)
        chunks[static_cast<std::size_t>(k)] = m_voices[static_cast<std::size_t>(order[k])];
    const int start = (before + 2 * position) / 3;
    const int step = (after + 2 * position) / 3 - start;
    for (int k = 0; k < count; ++k) {
        CDurationChunk* chunk = chunks[static_cast<std::size_t>(k)];
        if (chunk == nullptr || !chunk->IsSelected())
            continue;
        const int place = start + (k * step) / count;
        CVerticalEventChunk* created = Create(op, measure, place);
        if (created == nullptr)
            continue;
        chunk->ChangeVe(op, created);
        MoveTo(op, GetLogicalPos());
        created->MoveTo(op, created->GetLogicalPos());
        MoveTo(op, GetLogicalPos());
    }
}

// ---------------------------------------------------------------------------
// Paste

CMeasureChunk* CVerticalEventChunk::PasteCopyOfSelf(CMeasure* measure, CScoreOperator* op,
                                                    CPasteAssociationsMap* associations,
                                                    const ClipboardData* clipboard, int offset)
{
    if (measure == nullptr)
        return nullptr;
    const bool fromTablature = GetMeasure() != nullptr && GetMeasure()->IsTabulatureMeasure();
    if (fromTablature != measure->IsTabulatureMeasure())
        return nullptr;
    long long position = static_cast<long long>(offset) + GetLogicalPos();
    while (position > kLogicalWidth) {
        measure = measure->GetNextMeasure();
        if (measure == nullptr)
            return nullptr;
        position -= kLogicalWidth;
    }
    const int place = static_cast<int>(position);
    CVerticalEventChunk* existing = measure->FindClosestVerticalEvent(place, 0);
    CVerticalEventChunk* created = Create(op, measure, place);
    if (created == nullptr)
        return nullptr;
    if (associations != nullptr)
        associations->insert({GetID(), created});
    created->SetGrace(op, GetGraceType());
    for (int slot = 0; slot < kVoices; ++slot)
        if (const CDurationChunk* chunk = m_voices[static_cast<std::size_t>(slot)])
            PasteVoiceChunk(op, *chunk, *created, slot, associations, clipboard);
    // After the voices, so that it takes the pasted notes in its range.
    if (auto* arpeggio = dynamic_cast<CArpeggioChunk*>(m_pArpeggio))
        arpeggio->PasteCopyOfSelfToVerticalEventChunk(created, op, associations, clipboard);
    for (int line = 0; line < GetNumLyricLines(); ++line) {
        if (op != nullptr)
            op->BeginOperation(kCaptionSetLyric);
        if (OperatorRecords(op))
            op->ExecuteAtom(new COpVeLyric(created, line, GetLyric(line)));
        else
            COpVeLyric::DoIt(created, line, GetLyric(line));
        if (op != nullptr)
            op->FinishOperation();
    }
    CVeBaseChunk::PasteCopyOfSelf(measure, op, associations, clipboard, offset);

    // Close enough to an event of the same kind: the voices join it.
    if (existing == nullptr || (existing->GetGraceType() != kGraceNone) != (GetGraceType() != kGraceNone))
        return created;
    for (const CDurationChunk* chunk : m_voices)
        if (chunk != nullptr && (chunk->HasBeam() || (IsChordStem(chunk) && HasTiedNote(chunk))))
            return created;
    if (std::abs(existing->GetLogicalPos() - place) >= measure->GetNoteheadWidthInLogicalUnits_Current())
        return created;
    created->MoveAllTo(op, existing);
    if (created->HasStems())
        return created;
    if (associations != nullptr)
        associations->Remove(GetID());
    created->Remove(op, nullptr);
    return existing;
}

// ---------------------------------------------------------------------------
// After recognition

void CVerticalEventChunk::PostRecogRecalculation()
{
    for (CDurationChunk* chunk : m_voices)
        if (chunk != nullptr)
            chunk->PostRecogRecalculation();
}

CRecogRect CVerticalEventChunk::GetRecogRectUnion() const
{
    CRecogRect area;
    bool first = true;
    for (const CDurationChunk* chunk : m_voices) {
        if (chunk == nullptr)
            continue;
        if (first)
            area = chunk->GetRecogRectUnion();
        else
            area.Union(chunk->GetRecogRectUnion());
        first = false;
    }
    return area;
}

int CVerticalEventChunk::GetRecogPosLeft() const
{
    return FoldVoices(m_voices, INT_MAX, false, [](const CDurationChunk& chunk) { return chunk.GetRecogPosLeft(); });
}

int CVerticalEventChunk::GetRecogPosTop() const
{
    return FoldVoices(m_voices, INT_MAX, false, [](const CDurationChunk& chunk) { return chunk.GetRecogPosTop(); });
}

int CVerticalEventChunk::GetRecogPosRight() const
{
    return FoldVoices(m_voices, 0, true, [](const CDurationChunk& chunk) { return chunk.GetRecogPosRight(); });
}

int CVerticalEventChunk::GetRecogPosBottom() const
{
    return FoldVoices(m_voices, 0, true, [](const CDurationChunk& chunk) { return chunk.GetRecogPosBottom(); });
}

void CVerticalEventChunk::SetupDravingPriorityByRecognition()
{
    // Ranks 1 to 4 by the recognized left edge, the lower slot first on
    // equal edges.
    std::array<int, kVoices> lefts{};
    std::array<bool, kVoices> ranked{};
    for (int slot = 0; slot < kVoices; ++slot) {
        const CDurationChunk* chunk = m_voices[static_cast<std::size_t>(slot)];
        ranked[static_cast<std::size_t>(slot)] = chunk == nullptr;
        lefts[static_cast<std::size_t>(slot)] = chunk != nullptr ? chunk->GetRecogPosLeft() : 0;
    }
    for (int rank = 1; rank <= kVoices; ++rank) {
        int best = -1;
        for (int slot = 0; slot < kVoices; ++slot)
            if (!ranked[static_cast<std::size_t>(slot)] &&
                (best < 0 || lefts[static_cast<std::size_t>(slot)] < lefts[static_cast<std::size_t>(best)]))
                best = slot;
        if (best < 0)
            break;
        ranked[static_cast<std::size_t>(best)] = true;
        m_voices[static_cast<std::size_t>(best)]->SetDrawPriorityDirect(rank + 9);
    }
}

} // namespace qn
