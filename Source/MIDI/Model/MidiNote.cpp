#include "MIDI/Model/MidiNote.h"
#include "MIDI/Model/MidiNoteCast.h"
#include "MIDI/Twin/MidiNoteGroup.h"

#include <algorithm>
#include <climits>
#include <memory>
#include <vector>

#include "MIDI/Files/MidiFileHelper.h"
#include "MIDI/Model/MidiInstrument.h"
#include "Score/Chunks/NoteChunk.h"
#include "Score/Chunks/NoteChunkCast.h"
#include "Score/Chunks/PitchNames.h"
#include "Score/Chunks/StemChunk.h"
#include "Score/Chunks/VerticalEventChunk.h"
#include "MIDI/Model/MidiOperations.h"
#include "Undo/ScoreOperator.h"

#include <cstdio>

namespace qn {

namespace {

constexpr unsigned kCaptionChangeNote = 44149;
constexpr unsigned kCaptionInsertEvent = 44181;
constexpr unsigned kCaptionDeleteEvent = 44182;

int Clamp7(int value)
{
    return value < 0 ? 0 : (value > 127 ? 127 : value);
}

// The velocity a message carries: a note-on of velocity 0 is a note-off to
// every device and file reader (it would end another note of its pitch, or
// be lost), so a note played at loudness 0 starts at the least velocity.
int SentVelocity(unsigned status, int velocity)
{
    const int value = velocity & 0x7F;
    return (status & 0xF0u) == CMidiTrackEvent::kNoteOn && value == 0 ? 1 : value;
}

// The next note of a walk along a chain: the tied neighbour, else the
// added one.
CMidiNote* Before(const CMidiNote* note)
{
    return note->GetPrevTiedNote() != nullptr ? note->GetPrevTiedNote() : note->GetPrevAddedNote();
}

CMidiNote* After(const CMidiNote* note)
{
    return note->GetNextTiedNote() != nullptr ? note->GetNextTiedNote() : note->GetNextAddedNote();
}

} // namespace

CMidiNote::CMidiNote(uint32_t id, const CMidiNote& other)
    : CMidiDurationEvent(id, other.GetStatus(), other.GetEndStatus()), m_nPitch(other.m_nPitch),
      m_nVelocity(other.m_nVelocity), m_nDisplayVelocity(other.m_nDisplayVelocity),
      m_nOffVelocity(other.m_nOffVelocity), m_nDisplayOffVelocity(other.m_nDisplayOffVelocity),
      m_nVoice(other.m_nVoice)
{
    CMidiTrackEvent::SetTimes(other.GetTime(), other.GetDisplayTime());
    SetDuration(other.GetDuration());
}

CMidiNote::CMidiNote(uint32_t id, int pitch, int velocity, long time, long duration)
    : CMidiDurationEvent(id, kNoteOn, kNoteOff), m_nPitch(ClampPitch(pitch)), m_nVelocity(Clamp7(velocity)),
      m_nDisplayVelocity(Clamp7(velocity)), m_nOffVelocity(Clamp7(velocity)), m_nDisplayOffVelocity(Clamp7(velocity))
{
    CMidiTrackEvent::SetTimes(time, time);
    SetDurations(duration, duration);
}

CMidiNote::~CMidiNote()
{
    while (HasNoteGroups())
        RemoveFromGroup(m_groups.front());
    if (CMidiNote* previous = GetPrevTiedNote()) {
        previous->AssignRare(&RareLinks::nextTied, static_cast<CMidiNote*>(nullptr));
        m_pRare->prevTied = nullptr;
        previous->UpdateEndEvent();
    }
    if (CMidiNote* next = GetNextTiedNote()) {
        next->AssignRare(&RareLinks::prevTied, static_cast<CMidiNote*>(nullptr));
        m_pRare->nextTied = nullptr;
        next->UpdateEndEvent();
    }
    if (CMidiNote* before = GetPrevAddedNote())
        before->AssignRare(&RareLinks::nextAdded, static_cast<CMidiNote*>(nullptr));
    if (CMidiNote* after = GetNextAddedNote())
        after->AssignRare(&RareLinks::prevAdded, static_cast<CMidiNote*>(nullptr));
    m_pRare.reset();
    SetInstrumentCounted(nullptr, true);
}

// ---------------------------------------------------------------------------
// Names.

void CMidiNote::GetMusicPitch(int pitch, int& octave, int& step, bool& black)
{
    KeyOfPitch(pitch, octave, step, black);
}

int CMidiNote::GetMidiPitch(int octave, int step, int alteration)
{
    if (step >= 7) {
        octave += step / 7;
        step %= 7;
    }
    return ClampPitch(12 * octave + 2 * step - (step > 2 ? 1 : 0) + alteration);
}

CString CMidiNote::GetReadableNote(int pitch)
{
    int octave = 0;
    int step = 0;
    bool black = false;
    GetMusicPitch(pitch, octave, step, black);
    char text[16];
    std::snprintf(text, sizeof text, "%c%s-%d", "CDEFGAB"[step], black ? "#" : "", octave);
    return CString(text);
}

CString CMidiNote::GetReadableNoteShort(int pitch)
{
    return KeyNameOfPitch(pitch);
}

// ---------------------------------------------------------------------------
// Values.

int CMidiNote::GetTransposedPitch() const
{
    const CMidiInstrument* instrument = GetInstrument();
    return ClampPitch(m_nPitch + (instrument != nullptr ? instrument->GetTransposition() : 0));
}

namespace {

template <typename Apply>
void ForChain(CMidiNote* note, bool chain, Apply apply)
{
    apply(note);
    if (!chain)
        return;
    for (CMidiNote* n = note->GetPrevTiedNote(); n != nullptr; n = n->GetPrevTiedNote())
        apply(n);
    for (CMidiNote* n = note->GetNextTiedNote(); n != nullptr; n = n->GetNextTiedNote())
        apply(n);
}

} // namespace

void CMidiNote::SetVelocity(int velocity, bool chain)
{
    ForChain(this, chain, [v = Clamp7(velocity)](CMidiNote* n) { n->Assign(n->m_nVelocity, v); });
}

void CMidiNote::SetDisplayVelocity(int velocity, bool chain)
{
    ForChain(this, chain, [v = Clamp7(velocity)](CMidiNote* n) { n->Assign(n->m_nDisplayVelocity, v); });
}

void CMidiNote::SetOffVelocity(int velocity, bool chain)
{
    ForChain(this, chain, [v = Clamp7(velocity)](CMidiNote* n) { n->Assign(n->m_nOffVelocity, v); });
}

void CMidiNote::SetDisplayOffVelocity(int velocity, bool chain)
{
    ForChain(this, chain, [v = Clamp7(velocity)](CMidiNote* n) { n->Assign(n->m_nDisplayOffVelocity, v); });
}

void CMidiNote::SetVelocities(int velocity, int displayVelocity, bool chain)
{
    SetVelocity(velocity, chain);
    SetDisplayVelocity(displayVelocity, chain);
}

void CMidiNote::SetOffVelocities(int velocity, int displayVelocity, bool chain)
{
    SetOffVelocity(velocity, chain);
    SetDisplayOffVelocity(displayVelocity, chain);
}

CNoteBaseChunk* CMidiNote::GetCorrespondingScoreNote() const
{
    return AsNoteBase(GetCorrespondingScoreObject());
}

int CMidiNote::GetVoice() const
{
    if (const CNoteBaseChunk* note = GetCorrespondingScoreNote())
        return note->GetVoice();
    return m_nVoice;
}

// ---------------------------------------------------------------------------
// Chains.

void CMidiNote::SetPrevTiedNote(CMidiNote* note)
{
    if (note == GetPrevTiedNote() || note == this)
        return;
    CMidiNote* old = GetPrevTiedNote();
    if (old != nullptr)
        old->AssignRare(&RareLinks::nextTied, static_cast<CMidiNote*>(nullptr));
    AssignRare(&RareLinks::prevTied, static_cast<CMidiNote*>(nullptr));
    CMidiNote* displaced = nullptr;
    if (note != nullptr) {
        displaced = note->GetNextTiedNote();
        if (displaced != nullptr)
            displaced->AssignRare(&RareLinks::prevTied, static_cast<CMidiNote*>(nullptr));
        note->AssignRare(&RareLinks::nextTied, this);
        AssignRare(&RareLinks::prevTied, note);
    }
    // Every note whose place in a chain changed brings its end up to date,
    // the earlier ones first, so that an end event moves on to the last.
    if (old != nullptr)
        old->UpdateEndEvent();
    if (displaced != nullptr)
        displaced->UpdateEndEvent();
    if (note != nullptr)
        note->UpdateEndEvent();
    UpdateEndEvent();
}

void CMidiNote::SetNextTiedNote(CMidiNote* note)
{
    if (note == GetNextTiedNote() || note == this)
        return;
    if (note != nullptr) {
        note->SetPrevTiedNote(this);
        return;
    }
    CMidiNote* old = GetNextTiedNote();
    AssignRare(&RareLinks::nextTied, static_cast<CMidiNote*>(nullptr));
    old->AssignRare(&RareLinks::prevTied, static_cast<CMidiNote*>(nullptr));
    old->UpdateEndEvent();
    UpdateEndEvent();
}

namespace {

thread_local std::uint64_t tieChainSteps = 0;

} // namespace

std::uint64_t CMidiNote::TieChainSteps()
{
    return tieChainSteps;
}

CMidiNote* CMidiNote::GetFirstTiedNote() const
{
    const CMidiNote* note = this;
    while (CMidiNote* previous = note->GetPrevTiedNote()) {
        note = previous;
        ++tieChainSteps;
    }
    return const_cast<CMidiNote*>(note);
}

CMidiNote* CMidiNote::GetLastTiedNote() const
{
    const CMidiNote* note = this;
    while (CMidiNote* next = note->GetNextTiedNote()) {
        note = next;
        ++tieChainSteps;
    }
    return const_cast<CMidiNote*>(note);
}

std::vector<CMidiNote*> CMidiNote::GetUnwrittenFollowers() const
{
    std::vector<CMidiNote*> followers;
    // A damaged chain that comes round again ends the walk.
    for (CMidiNote* next = GetNextTiedNote();
         next != nullptr && next != this && next->GetCorrespondingScoreNote() == nullptr &&
         std::find(followers.begin(), followers.end(), next) == followers.end();
         next = next->GetNextTiedNote())
        followers.push_back(next);
    return followers;
}

CMidiDurationEndEvent* CMidiNote::GetTiedEnd() const
{
    return GetLastTiedNote()->GetEnd();
}

long CMidiNote::GetTotalDuration(MidiTimeType type) const
{
    long total = 0;
    for (const CMidiNote* note = GetFirstTiedNote(); note != nullptr; note = note->GetNextTiedNote())
        total += note->GetDuration(type);
    return total;
}

long CMidiNote::GetDurationFromHere(MidiTimeType type) const
{
    long total = 0;
    for (const CMidiNote* note = this; note != nullptr; note = note->GetNextTiedNote())
        total += note->GetDuration(type);
    return total;
}

void CMidiNote::ShouldHaveEnd(bool& shouldHave, bool& positive) const
{
    shouldHave = positive = false;
    if (GetMeasure() == nullptr)
        return;
    shouldHave = GetNextTiedNote() == nullptr;
    positive = true;
    if (GetCorrespondingScoreNote() != nullptr && GetTotalDuration(kMidiPlayTime) <= 0)
        shouldHave = positive = false;
}

CMidiNote::RareLinks& CMidiNote::TakeRare()
{
    if (m_pRare == nullptr)
        m_pRare = std::make_unique<RareLinks>();
    return *m_pRare;
}

void CMidiNote::DropRareIfEmpty()
{
    if (m_pRare != nullptr && m_pRare->IsEmpty())
        m_pRare.reset();
}

void CMidiNote::SetPrevAddedNote(CMidiNote* note)
{
    CMidiNote* old = GetPrevAddedNote();
    if (note == old || note == this)
        return;
    AssignRare(&RareLinks::prevAdded, note);
    if (old != nullptr && old->GetNextAddedNote() == this)
        old->AssignRare(&RareLinks::nextAdded, static_cast<CMidiNote*>(nullptr));
    if (note != nullptr)
        note->SetNextAddedNote(this);
}

void CMidiNote::SetNextAddedNote(CMidiNote* note)
{
    CMidiNote* old = GetNextAddedNote();
    if (note == old || note == this)
        return;
    AssignRare(&RareLinks::nextAdded, note);
    if (old != nullptr && old->GetPrevAddedNote() == this)
        old->AssignRare(&RareLinks::prevAdded, static_cast<CMidiNote*>(nullptr));
    if (note != nullptr && note->GetPrevAddedNote() != this) {
        if (CMidiNote* before = note->GetPrevAddedNote(); before != nullptr && before->GetNextAddedNote() == note)
            before->AssignRare(&RareLinks::nextAdded, static_cast<CMidiNote*>(nullptr));
        note->AssignRare(&RareLinks::prevAdded, this);
    }
}

CMidiTrackEvent* CMidiNote::GetMainEvent()
{
    if (GetAddingGroup() == nullptr)
        return this;
    CMidiNote* note = this;
    for (CMidiNote* before = Before(note); before != nullptr; before = Before(note))
        note = before;
    return note;
}

bool CMidiNote::IsHighlighted() const
{
    for (const CMidiNote* n = this; n != nullptr; n = Before(n))
        if (n->CMidiDurationEvent::IsHighlighted())
            return true;
    for (const CMidiNote* n = After(this); n != nullptr; n = After(n))
        if (n->CMidiDurationEvent::IsHighlighted())
            return true;
    return false;
}

bool CMidiNote::IsSelected() const
{
    for (const CMidiNote* n = this; n != nullptr; n = Before(n))
        if (n->CMidiDurationEvent::IsSelected())
            return true;
    for (const CMidiNote* n = After(this); n != nullptr; n = After(n))
        if (n->CMidiDurationEvent::IsSelected())
            return true;
    return false;
}

bool CMidiNote::InsertToGroup(CMidiNoteGroup* group)
{
    if (group == nullptr || std::find(m_groups.begin(), m_groups.end(), group) != m_groups.end())
        return false;
    m_groups.push_back(group);
    Changed();
    group->InsertNote(this);
    return true;
}

bool CMidiNote::RemoveFromGroup(CMidiNoteGroup* group)
{
    const auto found = std::find(m_groups.begin(), m_groups.end(), group);
    if (found == m_groups.end())
        return false;
    m_groups.erase(found);
    Changed();
    group->RemoveNote(this);
    return true;
}

bool CMidiNote::ApplyGroup(const CMidiNoteGroup* group) const
{
    return CMidiNoteGroup::ApplyGroup(m_groups, group);
}

void CMidiNote::MarkAllGroupsForRecalculation()
{
    for (CMidiNoteGroup* group : m_groups.ToVector())
        group->MarkAllForRecalculation();
}

void CMidiNote::RecalculateAll()
{
    if (CMidiMeasure* measure = GetMeasure())
        measure->RecalculateAll(true);
}

void CMidiNote::UpdateEndEvent()
{
    // A track being laid out brings its ends up to date afterwards; one
    // going away needs none (each piece of a chain would walk to its end).
    if (const CMidiTrack* track = GetTrack(); track != nullptr && (track->IsLayingOut() || track->IsDestroying()))
        return;
    if (GetMeasure() == nullptr) {
        RemoveEnd();
        return;
    }
    CMidiNote* last = GetLastTiedNote();
    const bool positive =
        GetCorrespondingScoreNote() == nullptr || GetFirstTiedNote()->GetTotalDuration(kMidiPlayTime) > 0;
    if (last == this && positive) {
        if (GetEnd() == nullptr)
            SetEnd(CreateEnd());
        return;
    }
    if (CMidiDurationEndEvent* end = GetEnd()) {
        ClearEndField();
        if (!positive || last->GetEnd() != nullptr || last->GetMeasure() == nullptr) {
            end->SetOwner(nullptr);
            DestroyEnd(end);
        } else {
            last->SetEnd(end);
        }
        return;
    }
    if (positive && last->GetEnd() == nullptr && last->GetMeasure() != nullptr)
        last->SetEnd(CreateEnd());
    else if (!positive && last != this && last->GetEnd() != nullptr)
        // An earlier piece now plays for no time: the chain's end, which the
        // last piece took while the chain still sounded, goes.
        last->UpdateEndEvent();
}

void CMidiNote::SetInstrument(CMidiInstrument* instrument)
{
    SetInstrumentInternal(instrument);
    for (CMidiNote* n = Before(this); n != nullptr; n = Before(n))
        n->SetInstrumentInternal(instrument);
    for (CMidiNote* n = After(this); n != nullptr; n = After(n))
        n->SetInstrumentInternal(instrument);
    UpdateModelAssignment(GetMidi());
}

// ---------------------------------------------------------------------------
// Messages and file coding.

unsigned CMidiNote::GetStatus(int message) const
{
    const unsigned word = CMidiDurationEvent::GetStatus(message);
    if (message > 0)
        return word;
    return (word & ~0xFFu) | 0x80u | (word & 0x0Fu);
}

unsigned CMidiNote::GetShortMessage(int message) const
{
    const unsigned status = GetStatus(message);
    const int velocity = SentVelocity(status, message < 0 ? m_nOffVelocity : m_nVelocity);
    return status | (static_cast<unsigned>(m_nPitch & 0x7F) << 8) | (static_cast<unsigned>(velocity) << 16);
}

bool CMidiNote::Read(CMidiFileHelper* file)
{
    unsigned char bytes[2] = {0, 0};
    if (file == nullptr || !file->ReadBytes(2, bytes))
        return false;
    m_nPitch = Clamp7(bytes[0]);
    const int velocity = Clamp7(bytes[1]);
    m_nVelocity = m_nDisplayVelocity = velocity;
    if (velocity == 0) {
        SetStatus(kNoteOff);
        m_nVelocity = m_nDisplayVelocity = 64;
    }
    Changed();
    return true;
}

bool CMidiNote::WriteMessage(CMidiFileHelper* file, unsigned status, int velocity)
{
    if (file == nullptr)
        return false;
    const unsigned char bytes[3] = {static_cast<unsigned char>(status & 0xFF),
                                    static_cast<unsigned char>(GetTransposedPitch()),
                                    static_cast<unsigned char>(SentVelocity(status, velocity))};
    return file->WriteBytes(3, bytes);
}

bool CMidiNote::Write(CMidiFileHelper* file, MidiTimeType type)
{
    return WriteMessage(file, GetStatus(1), type == kMidiDisplayTime ? m_nDisplayVelocity : m_nVelocity);
}

bool CMidiNote::WriteEnd(CMidiFileHelper* file, MidiTimeType type)
{
    return WriteMessage(file, GetStatus(-1), type == kMidiDisplayTime ? m_nDisplayOffVelocity : m_nOffVelocity);
}

bool CMidiNote::IsEventVisible(MidiTimeType type) const
{
    if (GetDuration() == 0 && GetMeasure() != nullptr && GetTime() == GetMeasure()->GetMeasureDuration())
        return false;
    if (type == kMidiPlayTime)
        return true;
    if (GetAddingGroup() != nullptr)
        return false;
    const CNoteBaseChunk* note = GetCorrespondingScoreNote();
    return note == nullptr || !note->IsGrace();
}

// ---------------------------------------------------------------------------
// Undoable changes.

void CMidiNote::OpChangeNote(CScoreOperator* op, int pitch, int velocity)
{
    if (op == nullptr || (pitch == m_nPitch && velocity == m_nVelocity))
        return;
    CScopedScoreAction action(op, kCaptionChangeNote);
    if (CNoteBaseChunk* note = GetCorrespondingScoreNote()) {
        if (pitch != m_nPitch)
            note->SetMidiPitch(pitch, op);
        if (velocity != m_nVelocity) {
            note->SetVelocity(op, velocity);
            for (CNoteBaseChunk* n = note->GetPrevTiedNote(); n != nullptr; n = n->GetPrevTiedNote())
                n->SetVelocity(op, velocity);
            for (CNoteBaseChunk* n = note->GetNextTiedNote(); n != nullptr; n = n->GetNextTiedNote())
                n->SetVelocity(op, velocity);
        }
        return;
    }
    op->ExecuteAtom(new COpMidiNoteChg(this, pitch, velocity));
}

void CMidiNote::OpChangeDuration(CScoreOperator* op, long total)
{
    if (op == nullptr || total == GetDurationFromHere(kMidiPlayTime))
        return;
    CMidiTrack* track = GetTrack();
    CMidiPart* part = track != nullptr ? track->GetPart() : nullptr;
    // The systems a new one brings are converted from the score, which may
    // move the note (an overlap with a lengthened note before it given
    // way): its end is looked for again from where it stands then.
    for (long start = LONG_MIN; part != nullptr && start != GetAbsTime();) {
        start = GetAbsTime();
        if (part->OpCreateSystemForTime(op, start + total, true) == nullptr)
            return;  // beyond the systems a part may have
    }
    op->ExecuteAtom(new COpMidiEventDurationChg(this, total));
}

void CMidiNote::OpChangeTimeAndDuration(CScoreOperator* op, long absoluteTime, long total)
{
    if (op == nullptr || (absoluteTime == GetAbsTime() && total == GetDurationFromHere(kMidiPlayTime)))
        return;
    CMidiTrack* track = GetTrack();
    CMidiPart* part = track != nullptr ? track->GetPart() : nullptr;
    if (part != nullptr && part->OpCreateSystemForTime(op, absoluteTime + total, true) == nullptr)
        return;
    op->ExecuteAtom(new COpMidiEventTimeDurationChg(this, absoluteTime, total));
}

CMidiNote* CMidiNote::OpInsert(CScoreOperator* op, CMidiMeasure* measure, CMidiInstrument* instrument, long time,
                               long duration, int pitch, int velocity)
{
    if (op == nullptr || measure == nullptr)
        return nullptr;
    CScopedScoreAction action(op, kCaptionInsertEvent);
    const uint32_t id = op->GetNewID();
    if (!op->ExecuteAtom(new COpMidiEventIns(measure, id, time, kNoteOn, 0)))
        return nullptr;
    auto* note = AsMidiNote(measure->GetEventByID(id));
    if (note == nullptr)
        return nullptr;
    note->OpChangeInstrument(op, instrument);
    note->OpChangeDuration(op, duration);
    note->OpChangeNote(op, pitch, velocity);
    return note;
}

CMidiNote* CMidiNote::OpInsertCopy(CScoreOperator* op, CMidiMeasure* measure, long time)
{
    return OpInsertCopy(op, measure, time, GetDuration());
}

CMidiNote* CMidiNote::OpInsertCopy(CScoreOperator* op, CMidiMeasure* measure, long time, long duration)
{
    CMidiNote* made = OpInsert(op, measure, GetInstrument(), time, duration, m_nPitch, m_nVelocity);
    if (made != nullptr)
        made->SetVoice(m_nVoice);
    return made;
}

void CMidiNote::OpChangeVoice(CScoreOperator* op, int voice)
{
    auto* note = dynamic_cast<CNoteChunk*>(GetCorrespondingScoreObject());
    if (op == nullptr || note == nullptr || note->GetVoice() == voice || voice < 0 ||
        voice >= CVerticalEventChunk::kVoices)
        return;
    CStemChunk* stem = note->GetStem();
    CVerticalEventChunk* event = stem != nullptr ? stem->GetVe() : nullptr;
    if (event == nullptr)
        return;
    // A rest in that voice takes no note head: a lone note's stem changes
    // places with it, a chord's note stays (no new stem fits there).
    CDurationChunk* target = dynamic_cast<CStemChunk*>(event->GetVoiceChunk(voice));
    if (target == nullptr) {
        if (stem->GetNotesCount() <= 1) {
            stem->ChangeVoice(op, voice);
            stem->SetPermanentVoice(op, voice);
            ReorderScoreVoices(op);
            return;
        }
        if (event->GetVoiceChunk(voice) != nullptr)
            return;
        target = CStemChunk::Create(op, event, voice, stem->GetDuration());
        if (target == nullptr)
            return;
    }
    note->ChangeStem(op, target);
    if (stem->GetNotesCount() == 0)
        stem->Remove(op, nullptr);
    ReorderScoreVoices(op);
}

void CMidiNote::OpRemove(CScoreOperator* op)
{
    if (op == nullptr)
        return;
    CScopedScoreAction action(op, kCaptionDeleteEvent);
    if (CMidiNote* first = GetFirstTiedNote(); first != nullptr && first != this) {
        // A piece that continues a tie: the chain is cut where the piece
        // begins (the piece and those after it go), so the note before it
        // keeps its pitch and simply ends there; undone, the chain comes
        // back whole.  A note left past its measure's end by a shorter time
        // signature starts after the next measure's start, where the piece
        // begins: it keeps the lengths of its pieces before this one
        // instead of a length less than nothing.
        long kept = GetAbsTime() - first->GetAbsTime();
        if (kept < 0) {
            kept = 0;
            for (const CMidiNote* piece = first; piece != nullptr && piece != this; piece = piece->GetNextTiedNote())
                kept += piece->GetDuration(kMidiPlayTime);
        }
        if (kept == first->GetDurationFromHere(kMidiPlayTime)) {
            // Pieces that end before their barlines (the measures grew)
            // may be as long together as the cut chain: the chain is laid
            // out anew all the same, without the piece.
            op->ExecuteAtom(new COpMidiEventDurationChg(first, kept));
            return;
        }
        first->OpChangeDuration(op, kept);
        return;
    }
    if (OperatorRecords(op)) {
        OpChangeDuration(op, 0);
        OpChangeNote(op, 0, 0);
    }
    CMidiEvent::OpRemove(op);
}

} // namespace qn
