// The measure's navigation through its duration chunks and notes, the ties
// that join it to other systems, and the queries over its content: counts,
// vertical places, MIDI pitches, duration divisions and staff lines.
#include "Score/Structure/Measure.h"

#include "Mac/MacMFC/Core/Utilities.h"
#include "Score/Chunks/DurationChunk.h"
#include "Score/Chunks/NoteChunk.h"
#include "Score/Chunks/StemChunk.h"
#include "Score/Chunks/VerticalEventChunk.h"
#include "Score/Spanning/LongChunk.h"
#include "Score/Spanning/LongChunkData.h"
#include "Score/Spanning/TieChunkData.h"
#include "Score/Structure/MeasureChunkLists.h"
#include "Score/Structure/Staff.h"

#include <climits>
#include <vector>

namespace qn {

namespace {

// The chunks of the type (only the selected ones when asked), in list
// order, taken before anything changes them.
std::vector<CMeasureChunk*> ChunksOfType(const CMeasure& measure, uint32_t type, bool onlySelected)
{
    std::vector<CMeasureChunk*> chunks;
    for (CMeasureChunk* chunk : measure.GetChunks())
        if (chunk->GetType() == type && (!onlySelected || chunk->IsSelected()))
            chunks.push_back(chunk);
    return chunks;
}

// The index, in the staff, of the measure where the ties with a piece in
// `measure` begin (the smallest) or end (the largest), starting from the
// measure's own index; -1 also when a tie's end measure is not in a staff.
int TiedMeasureIndex(const CMeasure& measure, bool forward)
{
    int index = measure.GetInternalNumber();
    for (CMeasureChunk* chunk : measure.GetChunks()) {
        if (chunk->GetType() != CTieChunkData::kPieceType)
            continue;
        const CLongChunkData* data = static_cast<CLongChunk*>(chunk)->GetData();
        if (data == nullptr)
            continue;
        const CLongChunk* piece = forward ? data->GetLastMeasureAssociation() : data->GetFirstMeasureAssociation();
        if (piece == nullptr || piece->GetMeasure() == nullptr)
            continue;
        const int at = piece->GetMeasure()->GetInternalNumber();
        if (forward ? at > index : at < index)
            index = at;
    }
    return index;
}

CMeasure* TiedMeasure(const CMeasure& measure, bool forward)
{
    if (measure.GetChunks().empty() || measure.GetStaff() == nullptr)
        return nullptr;
    const int own = measure.GetInternalNumber();
    const int index = TiedMeasureIndex(measure, forward);
    if (index == own || index < 0)
        return nullptr;
    return measure.GetStaff()->GetMeasure(index);
}

// The stem after the note's stem holding a note that `find` accepts.
template <typename Find>
CNoteChunk* NextNoteInStems(const CMeasure& measure, const CNoteChunk* note, Find find)
{
    const CDurationChunk* current = note != nullptr ? note->GetStem() : nullptr;
    const CVerticalEventChunk* event = current != nullptr ? current->GetVe() : nullptr;
    if (event == nullptr || !measure.Contains(event))
        return nullptr;
    for (;;) {
        CDurationChunk* next = event->GetNextStem(current);
        if (next == nullptr) {
            event = static_cast<CVerticalEventChunk*>(measure.GetNextChunk(event, CVerticalEventChunk::kType));
            if (event == nullptr)
                return nullptr;
            next = event->GetNextStem(nullptr);
            if (next == nullptr)
                return nullptr;
        }
        current = next;
        if (next->GetType() != CStemChunk::kType)
            continue;
        if (CNoteChunk* found = find(static_cast<const CStemChunk*>(next)))
            return found;
    }
}

} // namespace

// ---------------------------------------------------------------------------
// Duration chunks and notes

CDurationChunk* CMeasure::GetNextStem(const CDurationChunk* chunk) const
{
    const CVerticalEventChunk* event = nullptr;
    if (chunk != nullptr) {
        event = chunk->GetVe();
        if (event == nullptr || !Contains(event))
            return nullptr;
    } else {
        event = static_cast<CVerticalEventChunk*>(GetFirstChunk(CVerticalEventChunk::kType));
        if (event == nullptr)
            return nullptr;
    }
    if (CDurationChunk* next = event->GetNextStem(chunk))
        return next;
    const auto* following = static_cast<CVerticalEventChunk*>(GetNextChunk(event, CVerticalEventChunk::kType));
    return following != nullptr ? following->GetNextStem(nullptr) : nullptr;
}

CNoteChunk* CMeasure::GetNextNoteChunkOnPitch(const CNoteChunk* note, int pitch) const
{
    return NextNoteInStems(*this, note, [pitch](const CStemChunk* stem) { return stem->FindNote(pitch); });
}

CNoteChunk* CMeasure::GetNextNoteChunkOnMusicPitch(const CNoteChunk* note, int musicPitch) const
{
    return NextNoteInStems(*this, note,
                           [musicPitch](const CStemChunk* stem) { return stem->FindNoteWithMusicPitch(musicPitch); });
}

// ---------------------------------------------------------------------------
// Ties across systems

CMeasure* CMeasure::GetPrevTiedMeasure() const
{
    return TiedMeasure(*this, false);
}

CMeasure* CMeasure::GetNextTiedMeasure() const
{
    return TiedMeasure(*this, true);
}

void CMeasure::GetTiedRegion(CMeasure*& first, CMeasure*& last)
{
    // Each step reaches a measure of a smaller (larger) index of the staff,
    // so both walks end.
    first = this;
    while (CMeasure* previous = first->GetPrevTiedMeasure())
        first = previous;
    last = this;
    while (CMeasure* next = last->GetNextTiedMeasure())
        last = next;
}

// ---------------------------------------------------------------------------
// Content queries

void CMeasure::AddVesToList(std::vector<CVerticalEventChunk*>& list) const
{
    for (CVerticalEventChunk* event : ChunksOfClass<CVerticalEventChunk>(*this))
        list.push_back(event);
}

int CMeasure::GetMinPitchexForChunks(uint32_t type, bool onlySelected) const
{
    int smallest = INT_MAX;
    for (const CMeasureChunk* chunk : ChunksOfType(*this, type, onlySelected))
        if (chunk->GetPitchEx() < smallest)
            smallest = chunk->GetPitchEx();
    return smallest;
}

void CMeasure::SetPitchexForChunks(CScoreOperator* op, uint32_t type, bool onlySelected, int value)
{
    for (CMeasureChunk* chunk : ChunksOfType(*this, type, onlySelected))
        if (Contains(chunk))
            chunk->SetPitchEx(op, value);
}

void CMeasure::GetAllMIDIPitches(std::array<unsigned char, kMidiPitches>& flags) const
{
    for (const CVerticalEventChunk* event : ChunksOfClass<CVerticalEventChunk>(*this)) {
        NoteMidiPitchList pitches;
        event->CreateNoteMidiPitchList(pitches);
        for (const auto& entry : pitches)
            if (entry.second >= 0 && entry.second < kMidiPitches)
                flags[static_cast<std::size_t>(entry.second)] = 1;
    }
}

int CMeasure::GetFieldForPitch(int pitch) const
{
    return static_cast<int>(static_cast<uint32_t>(pitch) & 0xFFFFu) -
           static_cast<int>(static_cast<uint32_t>(m_params[kLineOffset]) & 0xFFFFu);
}

int CMeasure::CalculateOptimalDurationDivision() const
{
    int division = 1;
    for (const CVerticalEventChunk* event : ChunksOfClass<CVerticalEventChunk>(*this))
        for (const CDurationChunk* chunk : event->GetVoices())
            if (chunk != nullptr)
                division = LCM(division, chunk->CalculateOptimalDurationDivision());
    return division;
}

// ---------------------------------------------------------------------------
// Staff lines

int CMeasure::AutoSetupNumLines(int lines)
{
    const int count = lines == 2 ? 3 : lines;
    const int offset = 32773 - count;
    SetFavouriteMeasureParamDirect(kLineCount, count);
    SetFavouriteMeasureParamDirect(kHiddenLines, lines == 2 ? 2 : 0);
    SetFavouriteMeasureParamDirect(kLineOffset, offset);
    return offset;
}

} // namespace qn
