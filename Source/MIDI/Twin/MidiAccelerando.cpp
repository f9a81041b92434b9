#include "MIDI/Twin/MidiAccelerando.h"
#include "MIDI/Twin/MidiFermata.h"

#include "MIDI/Model/MidiModel.h"
#include "MIDI/Model/MidiNote.h"
#include "MIDI/Model/MidiTempo.h"
#include "MIDI/Twin/Score2Midi.h"
#include "Score/Chunks/VerticalEventChunk.h"
#include "Score/Spanning/TempoChunkData.h"
#include "Score/Structure/Measure.h"
#include "Score/Structure/System.h"

#include <algorithm>

namespace qn {

namespace {

// The MIDI twin of the system of the event's measure, or null.
const CMidiSystem* MidiSystemOf(const CVerticalEventChunk* event)
{
    const CMeasure* measure = event != nullptr ? event->GetMeasure() : nullptr;
    const CSystem* system = measure != nullptr ? measure->GetSystem() : nullptr;
    return system != nullptr ? dynamic_cast<const CMidiSystem*>(system->GetCorrespondingMidiObject()) : nullptr;
}

} // namespace

unsigned TempoLineBeginTime(const CTempoChunkData& line)
{
    const CVerticalEventChunk* event = line.GetFirstVerticalEvent();
    const CMidiSystem* system = MidiSystemOf(event);
    if (system == nullptr)
        return 0;
    return static_cast<unsigned>(system->GetStartTime() +
                                 system->GetMidiOffset(static_cast<unsigned>(std::max(event->GetTimePos(), 0))));
}

unsigned TempoLineEndTime(const CTempoChunkData& line)
{
    const CVerticalEventChunk* event = line.GetLastVerticalEvent();
    const CMidiSystem* system = MidiSystemOf(event);
    if (system == nullptr)
        return 0;
    return static_cast<unsigned>(
        system->GetStartTime() + system->GetMidiOffset(static_cast<unsigned>(std::max(event->GetTimePos(), 0))) +
        system->GetMidiDuration(static_cast<unsigned>(std::max(event->GetMaxTimeDur(false), 0))));
}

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

bool CMidiAccelerando::InsertNote(CMidiNote* note)
{
    const bool joined = CMidiSpanGroup::InsertNote(note);
    CMidiMeasure* measure = note != nullptr ? note->GetMeasure() : nullptr;
    if (const CMidiSystem* system = measure != nullptr ? measure->GetSystem() : nullptr)
        AddMeasureAssociation(system->GetTempoMeasure());
    return joined;
}

long CMidiAccelerando::GetAbsStartTime() const
{
    const CTempoChunkData* data = GetCorrespondingScoreAccelerando();
    return data != nullptr ? static_cast<long>(TempoLineBeginTime(*data)) : CMidiSpanGroup::GetAbsStartTime();
}

bool CMidiAccelerando::RemoveNote(CMidiNote* note)
{
    const CMidiMeasure* from = !m_notes.empty() ? m_notes.front()->GetMeasure() : nullptr;
    const bool removed = CMidiSpanGroup::RemoveNote(note);
    RemoveUnusedAssociations();
    RemoveEventsFromUnusedMeasures();
    MarkLaterLines(from);
    return removed;
}

void CMidiAccelerando::MarkMeasureForRecalculation(CMidiMeasure* measure)
{
    const CMidiSystem* system = measure != nullptr ? measure->GetSystem() : nullptr;
    if (system != nullptr && measure == system->GetTempoMeasure() && !HasNotesOnMeasure(measure))
        return;
    MarkAllForRecalculation();
    MarkLaterLines(!m_notes.empty() ? m_notes.front()->GetMeasure() : measure);
}

void CMidiAccelerando::MarkLaterLines(const CMidiMeasure* from) const
{
    const CMidiTrack* track = from != nullptr ? from->GetTrack() : nullptr;
    if (track == nullptr || track->IsDestroying())
        return;
    CScore2Midi::MarkTempoGroupsFrom(from->GetSystem(), this);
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
    const long t0 = static_cast<long>(TempoLineBeginTime(*data));
    const long t1 = static_cast<long>(TempoLineEndTime(*data));
    if (t1 > t0) {
        // The tempo in force where the line starts, the line's own left out,
        // and a fermata's too: a held note's slower tempo is not the line's
        // base (and a fermata at the line's start would otherwise give the
        // ramp whichever group happened to run first).
        const CMidiTempo* base = CMidiFermata::GetTempoInForce(track, this, t0);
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
