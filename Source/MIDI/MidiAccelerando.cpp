#include "MIDI/MidiAccelerando.h"
#include "MIDI/MidiFermata.h"

#include "MIDI/MidiModel.h"
#include "MIDI/MidiNote.h"
#include "MIDI/MidiTempo.h"
#include "Score/Spanning/TempoChunkData.h"

#include <algorithm>

namespace qn {

namespace {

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

// The tempo in force at `time` for a tempo line, its own events and a
// fermata's left out.  Of the tempo events at one time, the order they
// stand in the track hangs on which was made first; what decides is who
// made them: a tempo of the score's own (no group's) first, else that of
// the group that acts last at that time (its word stands), so that a line
// that starts where others end or ramp takes the same base however the
// edits that made them came and went.
const CMidiTempo* BaseTempo(const CMidiTrack& track, long time, const CMidiNoteGroup* self)
{
    for (const CMidiTrackEvent* last =
             track.GetLastEventForTime(time + 1, CMidiTrackEvent::kMeta, CMidiTempo::kMetaType);
         last != nullptr;
         last = track.GetLastEventForTime(last->GetAbsTime(), CMidiTrackEvent::kMeta, CMidiTempo::kMetaType)) {
        const CMidiTempo* chosen = nullptr;
        for (const CMidiTempo* tempo : TemposAt(last)) {
            const CMidiNoteGroup* group = tempo->GetAddingGroup();
            if (group == self || CMidiFermata::IsFromFermata(tempo))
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

} // namespace

CTempoChunkData* CMidiAccelerando::GetCorrespondingScoreAccelerando() const
{
    return dynamic_cast<CTempoChunkData*>(GetCorrespondingScoreObject());
}

void CMidiAccelerando::SetCorrespondingScoreAccelerando(CTempoChunkData* data)
{
    SetCorrespondingScoreObject(data);
}

void CMidiAccelerando::GetUsedMeasures(std::vector<CMidiMeasure*>& measures) const
{
    CMidiSpanGroup::GetUsedMeasures(measures);
    std::vector<CMidiMeasure*> withTempo;
    for (CMidiMeasure* measure : measures) {
        withTempo.push_back(measure);
        const CMidiSystem* system = measure->GetSystem();
        CMidiMeasure* tempo = system != nullptr ? system->GetTempoMeasure() : nullptr;
        if (tempo != nullptr && tempo != measure &&
            std::find(withTempo.begin(), withTempo.end(), tempo) == withTempo.end())
            withTempo.push_back(tempo);
    }
    measures.swap(withTempo);
}

bool CMidiAccelerando::RemoveNote(CMidiNote* note)
{
    const CMidiMeasure* from = !m_notes.empty() ? m_notes.front()->GetMeasure() : nullptr;
    const bool removed = CMidiSpanGroup::RemoveNote(note);
    RemoveEventsFromUnusedMeasures();
    MarkLaterLines(from);
    return removed;
}

void CMidiAccelerando::MarkMeasureForRecalculation(CMidiMeasure* measure)
{
    MarkAllForRecalculation();
    MarkLaterLines(!m_notes.empty() ? m_notes.front()->GetMeasure() : measure);
}

void CMidiAccelerando::MarkLaterLines(const CMidiMeasure* from) const
{
    const CMidiTrack* track = from != nullptr ? from->GetTrack() : nullptr;
    if (track == nullptr || track->IsDestroying())
        return;
    for (const CMidiSystem* system = from->GetSystem(); system != nullptr; system = system->GetNextSystem())
        for (int i = 0; i < system->GetNumMeasures(); ++i) {
            CMidiMeasure* measure = system->GetMeasure(i);
            if (measure == nullptr)
                continue;
            for (CMidiNoteGroup* group : measure->GetGroups())
                if (group != this && group->GetType() == kMidiGroupAccelerando &&
                    (group->GetAbsStartTime() > GetAbsStartTime() || MidiGroupPrecedence(this, group))) {
                    measure->MarkForRecalculation(false);
                    break;
                }
        }
}

std::vector<CMidiAccelerando::RampEvent> CMidiAccelerando::Ramp(long t0, long t1, long bpm, int beginPercent,
                                                                int endPercent, long systemStart, long systemEnd)
{
    std::vector<RampEvent> events;
    const long long span = static_cast<long long>(t1) - t0;
    if (span <= 0)
        return events;
    const long long b0 = static_cast<long long>(beginPercent) * bpm / 100;
    const long long b1 = static_cast<long long>(endPercent) * bpm / 100;
    if (span < 10 || b0 == b1)
        return events;
    const long long step = span / 10;
    long long grid = t0;
    if (systemStart > t0)
        grid = systemStart - (systemStart - t0) % step;
    long long tau = grid + step;
    if (tau > t1 || tau > systemEnd)
        return events;
    for (;;) {
        // As written: B0 + (tau - t0) x (B1 - B0) / (span - step), in 64 bits.
        events.push_back({static_cast<long>(tau), static_cast<long>(b0 + (tau - t0) * (b1 - b0) / (span - step))});
        if (tau + step > t1 || tau + step > systemEnd)
            break;
        tau += step;
    }
    if (systemEnd >= t1)
        events.back().bpm = 0;
    return events;
}

void CMidiAccelerando::RecalculateGroup(CMidiMeasure* measure)
{
    const CTempoChunkData* data = GetCorrespondingScoreAccelerando();
    const CMidiSystem* system = measure != nullptr ? measure->GetSystem() : nullptr;
    CMidiMeasure* tempoMeasure = system != nullptr ? system->GetTempoMeasure() : nullptr;
    CMidiTrack* track = tempoMeasure != nullptr ? tempoMeasure->GetTrack() : nullptr;
    CMidi* midi = measure != nullptr ? measure->GetMidi() : nullptr;
    if (data == nullptr || track == nullptr || midi == nullptr) {
        RemoveAddedEvents();
        return;
    }
    const std::vector<CMidiTrackEvent*> reuse = AddedIn(tempoMeasure);
    std::size_t index = 0;
    const long t0 = static_cast<long>(data->GetBeginMidiAbsTime());
    const long t1 = static_cast<long>(data->GetEndMidiAbsTime());
    if (t1 > t0) {
        // The tempo in force where the line starts, the line's own left out,
        // and a fermata's too: a held note's slower tempo is not the line's
        // base (and a fermata at the line's start would otherwise give the
        // ramp whichever group happened to run first).
        const CMidiTempo* base = BaseTempo(*track, t0, this);
        if (base == nullptr)
            base = midi->GetDefaultTempoEvent();
        const long bpm = base != nullptr ? base->GetBPM() : 0;
        const long restore = base != nullptr ? base->GetTempo() : CMidiTempo::kDefaultTempo;
        const long start = system->GetStartTime();
        const std::vector<RampEvent> ramp = Ramp(t0, t1, bpm, data->GetBeginValue(), data->GetEndValue(), start,
                                                 start + system->GetMeasureDuration());
        for (const RampEvent& step : ramp) {
            CMidiTempo* tempo = nullptr;
            while (index < reuse.size() && tempo == nullptr)
                tempo = dynamic_cast<CMidiTempo*>(reuse[index++]);
            if (tempo == nullptr)
                tempo = new CMidiTempo(midi->GenID());
            ListAdded(tempo);
            if (step.bpm > 0)
                tempo->SetBPM(step.bpm);
            else
                tempo->SetTempo(restore);
            track->MoveEvent(tempo, step.time, true);
            if (tempo->GetMeasure() == nullptr)
                delete tempo;  // no measure takes it; it leaves the list as it goes
        }
    }
    RemoveAdded(reuse, index);
    RemoveEventsFromUnusedMeasures();
}

} // namespace qn
