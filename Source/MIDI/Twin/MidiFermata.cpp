#include "MIDI/Twin/MidiFermata.h"

#include "MIDI/Model/MidiControlEvents.h"
#include "MIDI/Model/MidiModel.h"
#include "MIDI/Model/MidiNote.h"
#include "MIDI/Model/MidiTempo.h"
#include "MIDI/Twin/Score2Midi.h"
#include "MIDI/Twin/TwinsOf.h"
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

// The tempo events at the time of `last`, the last of them in the track:
// those before it in its measure, and in the measures before that end at
// that time.
std::vector<const CMidiTempo*> TemposAt(const CMidiTrackEvent* last)
{
    std::vector<const CMidiTempo*> tempi;
    const long time = last->GetAbsTime();
    for (const CMidiMeasure* m = last->GetMeasure(); m != nullptr; m = m->GetPrevMeasure()) {
        for (int i = m->GetNumEvents() - 1; i >= 0; --i) {
            const CMidiTrackEvent* event = m->GetEvent(i);
            const long at = event->GetAbsTime();
            if (at < time)
                return tempi;
            if (at == time && event->GetStatus() == CMidiTrackEvent::kMeta &&
                event->GetSubType() == CMidiTempo::kMetaType)
                if (const auto* tempo = dynamic_cast<const CMidiTempo*>(event))
                    tempi.push_back(tempo);
        }
        if (m->GetSystem() == nullptr || m->GetSystem()->GetStartTime() < time)
            break;
    }
    return tempi;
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
        if (CMidiNote* twin = NoteTwinOf(note); twin != nullptr && twin->GetMeasure() != nullptr)
            InsertNoteOnly(twin);
}

uint32_t CMidiDurationChunkGroup::GetScoreSymbolID() const
{
    return m_pChunk != nullptr ? m_pChunk->GetID() : CMidiNoteGroup::GetScoreSymbolID();
}

CMidiMeasure* CMidiDurationChunkGroup::ChunkMeasure() const
{
    CMeasure* measure = m_pChunk != nullptr ? m_pChunk->GetParentMeasure() : nullptr;
    return MeasureTwinOf(measure);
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
    if (FermataOf(chunk) == this)
        SetFermataTwin(chunk, nullptr);
}

void CMidiFermata::LinkToChunk(CDurationChunk* chunk)
{
    SetFermataTwin(chunk, this);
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

const CMidiTempo* CMidiFermata::GetTempoInForce(const CMidiTrack* track, const CMidiNoteGroup* self, long time)
{
    if (track == nullptr)
        return nullptr;
    for (const CMidiTrackEvent* last =
             track->GetLastEventForTime(time + 1, CMidiTrackEvent::kMeta, CMidiTempo::kMetaType);
         last != nullptr;
         last = track->GetLastEventForTime(last->GetAbsTime(), CMidiTrackEvent::kMeta, CMidiTempo::kMetaType)) {
        const CMidiTempo* chosen = nullptr;
        for (const CMidiTempo* tempo : TemposAt(last)) {
            const CMidiNoteGroup* group = tempo->GetAddingGroup();
            if (group == self || IsFromFermata(tempo))
                continue;
            if (chosen == nullptr) {
                chosen = tempo;  // the last in the track of its kind so far
                continue;
            }
            const CMidiNoteGroup* held = chosen->GetAddingGroup();
            if (held == nullptr)
                continue;
            if (group == nullptr || MidiGroupRecalculationOrder(held, group))
                chosen = tempo;
        }
        if (chosen != nullptr)
            return chosen;
    }
    return nullptr;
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
    const CMidiTempo* tempo =
        GetTempoInForce(tempoMeasure != nullptr ? tempoMeasure->GetTrack() : nullptr, this, GetAbsStartTime());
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
    if (found != nullptr && found->GetAbsTime() == time && found->GetAddingGroup() != this && IsFromFermata(found)) {
        // Another fermata's tempo stands there: this fermata writes into it.
        // Of several (two fermatas end there), into the one that stays at
        // that moment, whose fermata runs last: the list's order there
        // hangs on which of them came last.  A tempo line's step stays the
        // line's: the fermata adds its own, which the tempo measure keeps
        // after it at that moment.
        for (int i = measure->FindEvent(found) - 1; i >= 0; --i) {
            CMidiTrackEvent* event = measure->GetEvent(i);
            if (event->GetAbsTime() != time)
                break;
            if (CMidiTempo* other = AsTempo(event); other != nullptr && other->GetAddingGroup() != this &&
                                                   IsFromFermata(other) &&
                                                   MidiGroupRecalculationOrder(found->GetAddingGroup(),
                                                                               other->GetAddingGroup()))
                found = other;
        }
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
    // The fermatas and tempo lines after this one read the tempo in force
    // past its tempi: when those come, go, move or change, they play again.
    const auto placed = [](const CMidiTempo* tempo) {
        return tempo != nullptr && tempo->GetMeasure() != nullptr ? std::make_pair(tempo->GetAbsTime(), tempo->GetTempo())
                                                                  : std::make_pair(-1L, 0L);
    };
    const std::pair<long, long> beginBefore = placed(m_pBegin);
    const std::pair<long, long> endBefore = placed(m_pEnd);
    CMidi* midiBefore = ChunkMeasure() != nullptr ? ChunkMeasure()->GetMidi() : nullptr;
    Retempo();
    const std::pair<long, long> beginAfter = placed(m_pBegin);
    const std::pair<long, long> endAfter = placed(m_pEnd);
    if (beginAfter == beginBefore && endAfter == endBefore)
        return;
    long from = -1;
    for (const long time : {beginBefore.first, endBefore.first, beginAfter.first, endAfter.first})
        if (time >= 0)
            from = from < 0 ? time : std::min(from, time);
    CMidi* midi = ChunkMeasure() != nullptr ? ChunkMeasure()->GetMidi() : midiBefore;
    if (from >= 0 && midi != nullptr)
        CScore2Midi::MarkTempoFollowers(midi, from);
}

void CMidiFermata::Retempo()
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
    const CMidiTempo* before = GetTempoInForce(track, this, start);
    if (before == nullptr)
        before = midi->GetDefaultTempoEvent();
    const CMidiTempo* after = GetTempoInForce(track, this, end);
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
    if (VelocityAsModOf(chunk) == this)
        SetVelocityAsModTwin(chunk, nullptr);
}

void CMidiVelocityAsMod::LinkToChunk(CDurationChunk* chunk)
{
    SetVelocityAsModTwin(chunk, this);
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
    const CMidiNote* firstTwin = NoteTwinOf(first);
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
