// Notes, tablature notes and rests put into a measure at a fraction of its
// length (the road by which MIDI becomes notation), voices and incomplete
// symbols removed, the repeat-last-measure sign and multi-measure rests.
#include "Score/Structure/Measure.h"

#include "Score/Chunks/NoteChunk.h"
#include "Score/Chunks/NoteValues.h"
#include "Score/Chunks/RestChunk.h"
#include "Score/Chunks/StemChunk.h"
#include "Score/Chunks/TabulatureStemChunk.h"
#include "Score/Chunks/VerticalEventChunk.h"
#include "Undo/ScoreOperator.h"
#include "Score/Operations/ScoreStructureOperations.h"
#include "Score/Pagging/TabulatureVEOrganizer.h"
#include "Score/Structure/Staff.h"
#include "Score/Structure/StaffCheckBatch.h"
#include "Score/Structure/System.h"
#include "Score/Structure/SystemManager.h"
#include "Score/Structure/ScoreTwinLink.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <list>
#include <optional>
#include <vector>

namespace qn {

namespace {

constexpr double kFullWidth = 32768.0;  // logical positions of a measure
// Time units within which a fraction's time counts as a whole time.
constexpr double kTimeTolerance = 1e-6;
// The staff pitch a note is made on before its MIDI pitch places it.
constexpr int kPlaceholderPitch = 0x88000;

// The chunks after which RemoveIncompleteSymbols goes on when a removal
// may have taken more than the chunk itself.
constexpr std::array<uint32_t, 8> kAnchorTypes = {
    0x62727468,  // 'brth'
    0x636C6566,  // 'clef'
    0x65787072,  // 'expr'
    0x67756368,  // 'guch'
    0x74656D6B,  // 'temk'
    0x74656D70,  // 'temp'
    0x74657874,  // 'text'
    0x76657274,  // 'vert'
};

bool IsAnchor(uint32_t type)
{
    for (const uint32_t anchor : kAnchorTypes)
        if (anchor == type)
            return true;
    return false;
}

// The pitches a MIDI note can have.
bool IsMidiPitch(int pitch)
{
    return pitch >= 0 && pitch <= 127;
}

bool IsSlot(int voice)
{
    return voice >= 0 && voice < CVerticalEventChunk::kVoices;
}

// The set-ups a new event asks for before its first chunk is in.  Its
// insertion re-times its system and walks its measure's clefs and
// accidentals, and the chunk's insertion re-times the system again right
// after: nothing between reads a time, an error state or a walk (the event
// is given its time, the chunk is filed in its slot and the event
// arranged), so with the MIDI twin switched off (the notation written from
// MIDI) they wait for the chunk and run once.  While the twin follows the
// notation, the chunk's insertion regenerates the spanning symbols over the
// event from the times, and each set-up runs when asked as before.
using NewEventSetups = std::optional<CStaffCheckBatch>;

void HoldNewEventSetups(CMeasure& measure, NewEventSetups& held)
{
    if (ScoreTwin().FollowsNotes() || measure.GetSystem() == nullptr)
        return;
    if (CSystemManager* manager = measure.GetSystem()->GetSystemManager())
        held.emplace(manager, CStaffCheckBatch::Holds::MeasureSetups);
}

// The vertical event at the time (the first or, `fromEnd`, the last one),
// else a new one at the position given that time; `made` tells which.  A
// new event's set-ups wait in `held` (see NewEventSetups).
CVerticalEventChunk* EventAt(CScoreOperator* op, CMeasure& measure, int time, int position, bool fromEnd,
                             bool& made, NewEventSetups& held)
{
    made = false;
    if (CVerticalEventChunk* event = measure.FindVEforTime(time, fromEnd))
        return event;
    HoldNewEventSetups(measure, held);
    CVerticalEventChunk* event = CVerticalEventChunk::Create(op, &measure, position);
    if (event == nullptr)
        return nullptr;
    event->SetTimePos(time);
    made = true;
    return event;
}

// A new event that got nothing (its slot refused the chunk) goes again.
void DropIfEmpty(CScoreOperator* op, CMeasure& measure, CVerticalEventChunk* event, bool made)
{
    if (made && measure.Contains(event) && !event->HasStems())
        event->Remove(op, nullptr);
}

// The stem (of the type) that a note of the value and dots joins in the
// voice's slot of the event at the fraction's time, or a new one there
// (in a new event when there is none at that time).  Null when the slot
// holds anything else or nothing could be made.
CDurationChunk* StemForNote(CScoreOperator* op, CMeasure& measure, double fraction, int flags, int voice,
                            uint32_t type)
{
    int value = kQuarter;
    int dots = 0;
    CMeasure::DecodeDurationFlags(flags, value, dots);
    int time = 0;
    int position = 0;
    if (!measure.GetPercentPlace(fraction, time, position))
        return nullptr;
    bool made = false;
    NewEventSetups held;
    CVerticalEventChunk* event = EventAt(op, measure, time, position, true, made, held);
    if (event == nullptr)
        return nullptr;
    if (!made && IsSlot(voice)) {
        if (CDurationChunk* present = event->GetVoiceChunk(voice)) {
            const bool joins =
                present->GetType() == type && present->GetDuration() == value && present->GetNumDots() == dots;
            return joins ? present : nullptr;
        }
    }
    const auto duration = static_cast<ENF_DURATION>(value);
    CDurationChunk* stem = type == CStemChunk::kType ? CStemChunk::Create(op, event, voice, duration)
                                                     : CTabulatureStemChunk::Create(op, event, voice, duration);
    // Creation hands back what already fills a slot: only a stem of the
    // kind takes the note.
    if (stem == nullptr || stem->GetType() != type) {
        DropIfEmpty(op, measure, event, made);
        return nullptr;
    }
    held.reset();
    if (dots > 0)
        stem->ChangeDots(op, dots, false);
    return stem;
}

} // namespace

bool CMeasure::GetPercentPlace(double fraction, int& time, int& position) const
{
    // Rounded up, except that a product a rounding error away from a whole
    // time is that time: 0.6 of 5/4 is 129024.00000000003 in doubles, and
    // rounded up it would miss the event at 129024, which a note in
    // another voice is then put beside instead of into.
    const double exact = static_cast<double>(GetTimeLength()) * fraction;
    const double nearest = std::nearbyint(exact);
    const double t = std::fabs(exact - nearest) <= kTimeTolerance ? nearest : std::ceil(exact);
    const double p = std::trunc(fraction * kFullWidth);
    const auto fits = [](double x) { return x >= -2147483648.0 && x <= 2147483647.0; };
    if (!fits(t) || !fits(p))
        return false;
    time = static_cast<int>(t);
    position = static_cast<int>(p);
    return true;
}

CNoteBaseChunk* CMeasure::InsertNoteAtPercentPos(CScoreOperator* op, int pitch, double fraction, int flags,
                                                 int voice)
{
    if (!IsMidiPitch(pitch))
        return nullptr;
    auto* stem = static_cast<CStemChunk*>(StemForNote(op, *this, fraction, flags, voice, CStemChunk::kType));
    if (stem == nullptr)
        return nullptr;
    // The measure's clef and accidental walk for the placeholder line waits
    // for the note's own line: the placeholder carries no accidental and no
    // tie, so the clefs and the accidentals in force that the pitch is
    // spelled from are those of the walk before it.  The walk runs once the
    // note's pitch and accidental are written, before the notes it may
    // respell are read.
    std::optional<CStaffCheckBatch> setups;
    if (CSystemManager* manager = m_pSystem != nullptr ? m_pSystem->GetSystemManager() : nullptr)
        setups.emplace(manager, CStaffCheckBatch::Holds::MeasureSetups);
    CNoteChunk* note = CNoteChunk::Create(op, stem, kPlaceholderPitch);
    if (note != nullptr)
        note->SetMidiPitch(pitch, op, [&setups]() { setups.reset(); });
    return note;
}

CTabulatureNoteChunk* CMeasure::InsertTabulatureNoteAtPercentPos(CScoreOperator* op, int pitch, double fraction,
                                                                 int flags, int voice)
{
    if (!IsMidiPitch(pitch))
        return nullptr;
    // An event holds one note per string.  Placing a note in an event whose
    // strings are all taken would have the event's organizer delete a note
    // again (perhaps the new one, which the caller would then hold after its
    // deletion): such a note is refused before anything is made.
    int time = 0;
    int position = 0;
    if (!GetPercentPlace(fraction, time, position))
        return nullptr;
    if (const CVerticalEventChunk* present = FindVEforTime(time, true)) {
        std::list<CTabulatureNoteChunk*> notes;
        present->Tabulature_GetAllNotes(notes);
        const int strings = std::min(GetNumStaffLines(), CTabulatureVEOrganizer::kMaxStrings);
        if (strings >= 1 && static_cast<int>(notes.size()) >= strings)
            return nullptr;
    }
    auto* stem = static_cast<CTabulatureStemChunk*>(
        StemForNote(op, *this, fraction, flags, voice, CTabulatureStemChunk::kType));
    if (stem == nullptr)
        return nullptr;
    CTabulatureNoteChunk* note = CTabulatureNoteChunk::CreateOnLine(op, stem, 0);
    if (note != nullptr)
        note->SetMidiPitch(pitch, op);
    return note;
}

CDurationChunk* CMeasure::InsertRestAtPercentPos(CScoreOperator* op, double fraction, int flags, int voice)
{
    int value = kQuarter;
    int dots = 0;
    DecodeDurationFlags(flags, value, dots);
    int time = 0;
    int position = 0;
    if (!GetPercentPlace(fraction, time, position))
        return nullptr;
    bool made = false;
    NewEventSetups held;
    CVerticalEventChunk* event = EventAt(op, *this, time, position, false, made, held);
    if (event == nullptr || (!made && IsSlot(voice) && event->GetVoiceChunk(voice) != nullptr))
        return nullptr;
    CRestChunk* rest = CRestChunk::Create(op, event, voice, static_cast<ENF_DURATION>(value));
    if (rest == nullptr)
        DropIfEmpty(op, *this, event, made);
    held.reset();
    if (rest != nullptr && dots > 0)
        rest->ChangeDots(op, dots, false);
    return rest;
}

CDurationChunk* CMeasure::InsertWholeMeasureRest(CScoreOperator* op)
{
    return InsertRestAtPercentPos(op, 0.5, 0x200, 0);
}

void CMeasure::RemoveVoice(CScoreOperator* op, int voice)
{
    if (!IsSlot(voice))
        return;
    for (CVerticalEventChunk* event : GetVerticalEvents()) {
        // A removal may have taken later events with it.
        if (!Contains(event))
            continue;
        if (CDurationChunk* chunk = event->GetVoiceChunk(voice))
            chunk->Remove(op, nullptr);
        if (Contains(event) && !event->HasStems())
            event->Remove(op, nullptr);
    }
}

void CMeasure::RemoveIncompleteSymbols(CScoreOperator* op)
{
    // The walk goes on after the last anchor when a removal may have taken
    // chunks after it; an anchor that went too sends it back to the start.
    CMeasureChunk* anchor = nullptr;
    const auto afterAnchor = [&]() -> CMeasureChunk* {
        if (anchor != nullptr && !Contains(anchor))
            anchor = nullptr;
        return anchor != nullptr ? GetNextChunk(anchor) : GetFirstChunk();
    };
    CMeasureChunk* chunk = GetFirstChunk();
    while (chunk != nullptr) {
        if (chunk->GetType() == CVerticalEventChunk::kType)
            static_cast<CVerticalEventChunk*>(chunk)->RemoveIncompleteSymbols(op);
        if (!Contains(chunk)) {
            chunk = afterAnchor();
            continue;
        }
        if (!chunk->IsComplete()) {
            chunk->Remove(op, nullptr);
            // A chunk its own removal refuses stays, and the walk passes
            // it by instead of meeting it again and again.
            chunk = Contains(chunk) ? GetNextChunk(chunk) : afterAnchor();
            continue;
        }
        if (IsAnchor(chunk->GetType()))
            anchor = chunk;
        chunk = GetNextChunk(chunk);
    }
}

void CMeasure::MakeRepeatLast(CScoreOperator* op)
{
    const bool records = OperatorRecords(op);
    if (records)
        op->BeginOperation(kCaptionRepeatLast);
    RemoveChunksAndHide(op, false);
    Show(op, true);
    SetRepeatLastMeasure(op, true);
    if (records)
        op->FinishOperation();
}

void CMeasure::RemoveMultiMeasureRest(CScoreOperator* op)
{
    if (m_pSystem != nullptr && m_pSystem->GetMultiRest() != 0)
        m_pSystem->SetMultiRest(op, 0);
}

bool CMeasure::IsPercussionMeasure() const
{
    return m_pStaff != nullptr && m_pStaff->IsPercussionStaff();
}

} // namespace qn
