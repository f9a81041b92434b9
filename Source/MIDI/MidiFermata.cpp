#include "MIDI/MidiFermata.h"

#include "MIDI/MidiControlEvents.h"
#include "MIDI/MidiModel.h"
#include "MIDI/MidiNote.h"
#include "MIDI/MidiTempo.h"
#include "MIDI/Score2Midi.h"
#include "Score/Chunks/DurationChunk.h"
#include "Score/Chunks/NoteChunk.h"
#include "Score/Structure/Measure.h"

#include <algorithm>

namespace qn {

namespace {

CMidiTempo* AsTempo(CMidiTrackEvent* event)
{
    if (event == nullptr || event->GetStatus() != CMidiTrackEvent::kMeta ||
        event->GetSubType() != CMidiTempo::kMetaType)
        return nullptr;
    return dynamic_cast<CMidiTempo*>(event);
}

// The tempo event before the event on its track, or null.
CMidiTempo* PrevTempo(const CMidiTrack* track, const CMidiTrackEvent* event)
{
    for (CMidiTrackEvent* e = track->GetPrevEvent(event); e != nullptr; e = track->GetPrevEvent(e))
        if (CMidiTempo* tempo = AsTempo(e))
            return tempo;
    return nullptr;
}

// The last tempo event of the track at or before the absolute time.
CMidiTempo* LastTempoUpTo(const CMidiTrack* track, long time)
{
    return AsTempo(track->GetLastEventForTime(time + 1, CMidiTrackEvent::kMeta, CMidiTempo::kMetaType));
}

// An event the group made leaves its measure and is deleted.
template <typename Event>
void DropEvent(Event*& slot)
{
    Event* event = slot;
    slot = nullptr;
    if (event == nullptr)
        return;
    event->SetAddingGroup(nullptr);
    if (event->GetMeasure() != nullptr)
        event->RemoveSelfFromMeasure(event->GetMeasure(), true);
    else
        delete event;
}

// The event put at the absolute time on the track; false (the event
// deleted and the slot cleared) when no measure takes it.
template <typename Event>
bool Put(CMidiTrack* track, Event*& slot, long time, bool atEnd)
{
    track->MoveEvent(slot, time, atEnd);
    if (slot->GetMeasure() != nullptr)
        return true;
    DropEvent(slot);
    return false;
}

} // namespace

// ---------------------------------------------------------------------------
// The chunk link

void CMidiDurationChunkGroup::SetCorrespondingScoreDurationChunk(CDurationChunk* chunk)
{
    if (chunk != m_pChunk) {
        RemoveOwnEvents();
        DropChunk();
        RemoveAllAssociations();
        m_pChunk = chunk;
        if (chunk != nullptr)
            LinkToChunk(chunk);
    }
    ReassociateNotes();
    Reassociate();
}

void CMidiDurationChunkGroup::DropChunk()
{
    if (m_pChunk != nullptr)
        UnlinkFromChunk(m_pChunk);
    m_pChunk = nullptr;
}

void CMidiDurationChunkGroup::ReassociateNotes()
{
    while (!m_notes.empty())
        RemoveNoteOnly(m_notes.front());
    if (m_pChunk == nullptr)
        return;
    for (CNoteBaseChunk* note = m_pChunk->GetFirstNote(); note != nullptr; note = m_pChunk->GetNextNote(note))
        if (CMidiNote* twin = note->GetCorrespondingMidiNote(); twin != nullptr && twin->GetMeasure() != nullptr)
            InsertNoteOnly(twin);
}

CMidiMeasure* CMidiDurationChunkGroup::ChunkMeasure() const
{
    CMeasure* measure = m_pChunk != nullptr ? m_pChunk->GetParentMeasure() : nullptr;
    return measure != nullptr ? measure->GetCorrespondingMidiMeasure() : nullptr;
}

long CMidiDurationChunkGroup::ChunkTicks(long& offset) const
{
    return CScore2Midi::GetMidiDuration(m_pChunk, ChunkMeasure(), offset);
}

void CMidiDurationChunkGroup::GetUsedMeasures(std::vector<CMidiMeasure*>& measures) const
{
    measures.clear();
    CMidiMeasure* measure = ChunkMeasure();
    if (measure == nullptr)
        return;
    measures.push_back(measure);
    if (const CMidiSystem* system = measure->GetSystem())
        if (CMidiMeasure* tempo = system->GetTempoMeasure(); tempo != nullptr && tempo != measure)
            measures.push_back(tempo);
}

void CMidiDurationChunkGroup::MarkAllForRecalculation()
{
    if (CMidiMeasure* measure = ChunkMeasure())
        measure->MarkForRecalculation(false);
}

void CMidiDurationChunkGroup::MarkMeasureForRecalculation(CMidiMeasure*)
{
    MarkAllForRecalculation();
}

// ---------------------------------------------------------------------------
// Fermata

CMidiFermata::~CMidiFermata()
{
    RemoveTempos();
    DropChunk();
}

void CMidiFermata::UnlinkFromChunk(CDurationChunk* chunk)
{
    if (chunk->GetCorrespondingMidiFermata() == this)
        chunk->SetCorrespondingMidiFermata(nullptr);
}

void CMidiFermata::LinkToChunk(CDurationChunk* chunk)
{
    chunk->SetCorrespondingMidiFermata(this);
}

void CMidiFermata::RemoveTempos()
{
    m_bRemovingTempos = true;
    DropEvent(m_pBegin);
    DropEvent(m_pEnd);
    m_bRemovingTempos = false;
}

void CMidiFermata::RemoveAutomaticEvent(CMidiTrackEvent* event)
{
    if (m_bRemovingTempos)
        return;
    if (event == m_pBegin)
        m_pBegin = nullptr;
    if (event == m_pEnd)
        m_pEnd = nullptr;
}

bool CMidiFermata::IsFromFermata(const CMidiTrackEvent* tempo)
{
    return tempo != nullptr && tempo->GetAddingGroup() != nullptr &&
           tempo->GetAddingGroup()->GetType() == kMidiGroupFermata;
}

int CMidiFermata::ActivePercent(long& offset, long& ticks) const
{
    offset = ticks = 0;
    const CDurationChunk* chunk = GetCorrespondingScoreDurationChunk();
    if (chunk == nullptr || chunk->GetFermata() == 0 || chunk->GetFermataValue() <= 0 || ChunkMeasure() == nullptr)
        return 0;
    ticks = ChunkTicks(offset);
    return ticks > 0 ? chunk->GetFermataValue() : 0;
}

long CMidiFermata::GetAbsStartTime() const
{
    const CMidiMeasure* measure = ChunkMeasure();
    if (measure == nullptr || measure->GetSystem() == nullptr)
        return 0;
    long offset = 0;
    ChunkTicks(offset);
    return measure->GetSystem()->GetStartTime() + offset;
}

long CMidiFermata::GetAbsEndTime() const
{
    const CMidiMeasure* measure = ChunkMeasure();
    if (measure == nullptr || measure->GetSystem() == nullptr)
        return 0;
    long offset = 0;
    const long ticks = ChunkTicks(offset);
    return measure->GetSystem()->GetStartTime() + offset + ticks;
}

CMidiTempo* CMidiFermata::GetLastTempo(const CMidiTrack* track, const CMidiTempo* own, long time)
{
    if (track == nullptr)
        return nullptr;
    if (own != nullptr && own->GetTrack() == track && own->GetAbsTime() == time) {
        // A tempo the score writes at that moment is in force there whether
        // it stands before or after the fermata's own (their order follows
        // the order the edits came in).
        for (CMidiTempo* tempo = LastTempoUpTo(track, time); tempo != nullptr && tempo != own;
             tempo = PrevTempo(track, tempo))
            if (tempo->GetAbsTime() == time && !tempo->IsAutomatic())
                return tempo;
        for (CMidiTempo* tempo = PrevTempo(track, own); tempo != nullptr; tempo = PrevTempo(track, tempo))
            if (!IsFromFermata(tempo))
                return tempo;
        return nullptr;
    }
    CMidiTempo* tempo = LastTempoUpTo(track, time);
    while (tempo != nullptr && IsFromFermata(tempo))
        tempo = PrevTempo(track, tempo);
    return tempo;
}

CMidiFermata* CMidiFermata::GetEffectiveFermata(const CMidiTrack* track, const CMidiFermata* fermata, long time)
{
    const CMidiMeasure* measure = track != nullptr ? track->GetMeasureForTime(time, false) : nullptr;
    const CMidiSystem* system = measure != nullptr ? measure->GetSystem() : nullptr;
    const CMidiMeasure* tempoMeasure = system != nullptr ? system->GetTempoMeasure() : nullptr;
    if (tempoMeasure == nullptr)
        return nullptr;
    CMidiFermata* best = nullptr;
    long bestEnd = 0;
    for (CMidiNoteGroup* group : tempoMeasure->GetGroups()) {
        if (group == fermata || group->GetType() != kMidiGroupFermata)
            continue;
        auto* other = static_cast<CMidiFermata*>(group);
        const long end = other->GetAbsEndTime();
        if (other->GetAbsStartTime() < time && time < end && (best == nullptr || end > bestEnd)) {
            best = other;
            bestEnd = end;
        }
    }
    return best;
}

long CMidiFermata::GetEffectiveBPM() const
{
    long offset = 0;
    long ticks = 0;
    const int percent = ActivePercent(offset, ticks);
    if (percent <= 0)
        return -1;
    const CMidiMeasure* measure = ChunkMeasure();
    const CMidiSystem* system = measure->GetSystem();
    const CMidiMeasure* tempoMeasure = system != nullptr ? system->GetTempoMeasure() : nullptr;
    const CMidiTempo* tempo = GetLastTempo(tempoMeasure != nullptr ? tempoMeasure->GetTrack() : nullptr, m_pBegin,
                                           GetAbsStartTime());
    if (tempo == nullptr && measure->GetMidi() != nullptr)
        tempo = measure->GetMidi()->GetDefaultTempoEvent();
    const long bpm = tempo != nullptr ? tempo->GetBPM() : 0;
    return std::max(1L, static_cast<long>(percent * bpm / 100.0 + 0.5));
}

CMidiTempo* CMidiFermata::PutTempo(CMidiTrack* track, long time, CMidiTempo*& slot, bool atEnd)
{
    CMidiMeasure* measure = track->GetMeasureForTime(time, atEnd);
    CMidiTempo* found = nullptr;
    if (measure != nullptr)
        for (int i = measure->GetNumEvents() - 1; i >= 0 && found == nullptr; --i)
            if (CMidiTempo* tempo = AsTempo(measure->GetEvent(i)); tempo != nullptr && tempo->GetAbsTime() <= time)
                found = tempo;
    if (found != nullptr && found != slot && found->GetAbsTime() == time) {
        // Among the tempos at exactly that time, the slot's own is taken.
        for (int i = measure->FindEvent(found); i >= 0; --i) {
            CMidiTrackEvent* event = measure->GetEvent(i);
            if (event->GetAbsTime() != time)
                break;
            if (event == slot) {
                found = slot;
                break;
            }
        }
    }
    if (found != nullptr && found == slot) {
        if (slot->GetAbsTime() != time && !Put(track, slot, time, atEnd))
            return nullptr;
        return slot;
    }
    if (found != nullptr && found->GetAbsTime() == time && found->GetAddingGroup() != nullptr &&
        found->GetAddingGroup() != this) {
        // Another marking's tempo stands there: this fermata writes into it.
        DropEvent(slot);
        return found;
    }
    if (slot == nullptr) {
        CMidi* midi = track->GetMidi();
        slot = new CMidiTempo(midi != nullptr ? midi->GenID() : CMidiObject::kNoID);
        slot->SetAddingGroup(this);
    }
    return Put(track, slot, time, atEnd) ? slot : nullptr;
}

void CMidiFermata::RecalculateGroup(CMidiMeasure*)
{
    long offset = 0;
    long ticks = 0;
    const int percent = ActivePercent(offset, ticks);
    CMidiMeasure* measure = ChunkMeasure();
    const CMidiSystem* system = measure != nullptr ? measure->GetSystem() : nullptr;
    CMidiMeasure* tempoMeasure = system != nullptr ? system->GetTempoMeasure() : nullptr;
    CMidiTrack* track = tempoMeasure != nullptr ? tempoMeasure->GetTrack() : nullptr;
    CMidi* midi = measure != nullptr ? measure->GetMidi() : nullptr;
    if (percent <= 0 || track == nullptr || midi == nullptr) {
        RemoveTempos();
        return;
    }
    const long start = system->GetStartTime() + offset;
    const long end = start + ticks;
    const CMidiTempo* before = GetLastTempo(track, m_pBegin, start);
    if (before == nullptr)
        before = midi->GetDefaultTempoEvent();
    const CMidiTempo* after = GetLastTempo(track, m_pBegin, end);
    if (after == nullptr)
        after = before;
    if (before == nullptr) {
        RemoveTempos();
        return;
    }
    const long held = std::max(1L, static_cast<long>(before->GetBPM() * percent / 100.0 + 0.5));
    long resume = after->GetTempo();
    if (const CMidiFermata* other = GetEffectiveFermata(track, this, end)) {
        const long slower = other->GetEffectiveBPM();
        if (slower > 0 && slower < after->GetBPM())
            resume = CMidiTempo::BPMToMidiTempo(slower);
    }
    // A start on a barline belongs to the measure that begins there, an
    // end on one to the measure that ends there.
    if (CMidiTempo* begin = PutTempo(track, start, m_pBegin, false))
        begin->SetBPM(held);
    if (CMidiTempo* finish = PutTempo(track, end, m_pEnd, true))
        finish->SetTempo(resume);
}

// ---------------------------------------------------------------------------
// Velocity as modulation

int CMidiVelocityAsMod::ModulationValue(const std::vector<int>& velocities)
{
    if (velocities.empty())
        return 0;
    long long sum = 0;
    for (int velocity : velocities)
        sum += velocity;
    const long long average = sum / static_cast<long long>(velocities.size());
    return static_cast<int>(average * 16383 / 128);
}

CMidiVelocityAsMod::~CMidiVelocityAsMod()
{
    RemoveModWheel();
    DropChunk();
}

void CMidiVelocityAsMod::UnlinkFromChunk(CDurationChunk* chunk)
{
    if (chunk->GetCorrespondingMidiVelocityAsMod() == this)
        chunk->SetCorrespondingMidiVelocityAsMod(nullptr);
}

void CMidiVelocityAsMod::LinkToChunk(CDurationChunk* chunk)
{
    chunk->SetCorrespondingMidiVelocityAsMod(this);
}

void CMidiVelocityAsMod::RemoveModWheel()
{
    m_bRemovingEvent = true;
    DropEvent(m_pEvent);
    m_bRemovingEvent = false;
}

void CMidiVelocityAsMod::RemoveAutomaticEvent(CMidiTrackEvent* event)
{
    if (!m_bRemovingEvent && event == m_pEvent)
        m_pEvent = nullptr;
}

void CMidiVelocityAsMod::RecalculateGroup(CMidiMeasure*)
{
    const CDurationChunk* chunk = GetCorrespondingScoreDurationChunk();
    CMidiMeasure* measure = ChunkMeasure();
    const CNoteBaseChunk* first = chunk != nullptr ? chunk->GetFirstNote() : nullptr;
    const CMidiNote* firstTwin = first != nullptr ? first->GetCorrespondingMidiNote() : nullptr;
    CMidiTrack* track = measure != nullptr ? measure->GetTrack() : nullptr;
    if (chunk == nullptr || !chunk->CanHaveVelocityMod() || track == nullptr || measure->GetSystem() == nullptr ||
        firstTwin == nullptr || m_notes.empty()) {
        RemoveModWheel();
        return;
    }
    long offset = 0;
    ChunkTicks(offset);
    if (m_pEvent == nullptr) {
        CMidi* midi = measure->GetMidi();
        m_pEvent = new CMidiControlEvent(midi != nullptr ? midi->GenID() : CMidiObject::kNoID);
        m_pEvent->SetAddingGroup(this);
    }
    if (!Put(track, m_pEvent, measure->GetSystem()->GetStartTime() + offset, false))
        return;
    m_pEvent->SetControllerNumber(1);
    m_pEvent->SetInstrument(firstTwin->GetInstrument());
    std::vector<int> velocities;
    for (const CMidiNote* note : m_notes)
        velocities.push_back(note->GetVelocity());
    m_pEvent->SetValue(ModulationValue(velocities));
}

} // namespace qn
