// The MIDI events' hot paths.  Targets (Release): 100,000 notes of 16
// instruments put into the tracks of four staves (usage counts and
// automatic program changes kept) and deleted again in under 300 ms; a
// note lengthened over 1,000 measures and shortened back in under 20 ms.
#include "PartBenchSupport.h"
#include "MIDI/Twin/StaffInstruments.h"
#include "MIDI/Twin/TwinsOf.h"
#include "QtBenchMain.h"

#include "MIDI/Model/MidiEvents.h"
#include "MIDI/Model/MidiInstrument.h"
#include "MIDI/Model/MidiModel.h"
#include "MIDI/Model/MidiNote.h"
#include "Score/Structure/Measure.h"
#include "Score/Structure/Staff.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

using namespace qn;

// The twin of the document's one part: a track per staff, a system per
// score system, a measure of the staff measure's id in every staff track.
CMidiPart* LinkedPart(CQuillatone4Doc& doc, CPart* score)
{
    auto* midi = new CMidi;
    doc.SetMidi(midi);
    midi->CreateMidi(&doc);
    CMidiPart* part = midi->InsertNewPart(0);
    part->SetCorrespondingPart(score);
    CSystemManager& manager = *score->GetSystemManager();
    for (int i = 0; i < manager.GetNumOfStaffs(); ++i) {
        auto* track = new CMidiTrack(manager.GetStaffRef(i)->GetID(), part);
        part->AppendTrack(track);
        SetStaffTrackTwin(manager.GetStaffRef(i), track);
    }
    for (unsigned long i = 0; i < manager.GetNumOfSystems(); ++i) {
        CSystem* system = manager.GetSystemRef(i);
        CMidiSystem* twin = part->InsertNewSystem(system->GetID(), static_cast<int>(i), false);
        twin->SetCorrespondingScoreSystem(system);
        for (int t = 1; t < part->GetNumTracks(); ++t) {
            CMeasure* measure = twin->GetScoreMeasureOfTrack(part->GetTrack(t));
            auto* midiMeasure = new CMidiMeasure(measure->GetID());
            part->GetTrack(t)->InsertMeasure(static_cast<int>(i), midiMeasure, twin);
            midiMeasure->SetCorrespondingScoreMeasure(measure);
        }
    }
    return part;
}

void NotesOfSixteenInstruments(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    CQuillatone4Doc doc;
    CPart* score = bench::BuildPartScore(doc, 4, 50, 40000);
    CMidiPart* part = LinkedPart(doc, score);
    CMidi* midi = doc.GetMidi();
    std::vector<CMidiInstrument*> instruments;
    for (int staff = 0; staff < 4; ++staff)
        for (int voice = 0; voice < 4; ++voice)
            instruments.push_back(StaffInstrument(score->GetSystemManager()->GetStaffRef(staff), voice));
    std::vector<CMidiNote*> notes(static_cast<std::size_t>(count));
    for (auto _ : state) {
        for (int i = 0; i < count; ++i) {
            const int staff = i % 4;
            CMidiTrack* track = part->GetTrack(staff + 1);
            CMidiMeasure* measure = track->GetMeasure((i / 4) % track->GetNumMeasures());
            auto* note = new CMidiNote(midi->GenID(), 40 + i % 40, 80, (i * 7) % 400, 60);
            note->SetInstrument(instruments[static_cast<std::size_t>(staff * 4 + (i / 4) % 4)]);
            measure->InsertEvent(note);
            notes[static_cast<std::size_t>(i)] = note;
        }
        benchmark::DoNotOptimize(part->GetTrack(1)->GetInstrumentUsage(instruments[0]));
        for (CMidiNote* note : notes)
            note->RemoveSelfFromMeasure(note->GetMeasure(), true);
        benchmark::DoNotOptimize(part->GetTrack(1)->GetFirstMeasure()->GetNumEvents());
    }
}
BENCHMARK(NotesOfSixteenInstruments)->Arg(100000)->Unit(benchmark::kMillisecond);

void LongNoteOverAThousandMeasures(benchmark::State& state)
{
    const int measures = static_cast<int>(state.range(0));
    CQuillatone4Doc doc;
    auto* midi = new CMidi;
    doc.SetMidi(midi);
    midi->CreateMidi(&doc);
    CMidiPart* part = midi->InsertNewPart(0);
    CMidiTrack* track = new CMidiTrack(midi->GenID(), part);
    part->AppendTrack(track);
    for (int i = 0; i <= measures; ++i)
        part->AppendNewSystem(true);
    auto* note = new CMidiNote(midi->GenID(), 60, 80, 100, 100);
    track->GetFirstMeasure()->InsertEvent(note);
    const long length = static_cast<long>(measures) * track->GetFirstMeasure()->GetMeasureDuration();
    for (auto _ : state) {
        track->SetNoteLength(note, length);
        benchmark::DoNotOptimize(note->GetLastTiedNote());
        track->SetNoteLength(note, 100);
    }
}
BENCHMARK(LongNoteOverAThousandMeasures)->Arg(1000)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return qn::bench::RunWithApplication(argc, argv);
}
