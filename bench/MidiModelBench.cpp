// The MIDI model's two hot structural paths.  Targets (Release): 20,000
// events given to one measure in shuffled time order in under 20 ms (the
// measure keeps them sorted as they come, a long recorded or read measure);
// a system inserted at the front of a 2,000-system part of 16 tracks in
// under 1 ms (start times and numbers of every later system change).
#include "MIDI/Model/MidiModel.h"
#include "MIDI/Model/MidiNote.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <numeric>
#include <random>
#include <vector>

namespace {

void InsertShuffledEvents(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    std::vector<long> times(static_cast<std::size_t>(count));
    std::iota(times.begin(), times.end(), 0L);
    std::shuffle(times.begin(), times.end(), std::mt19937(20));
    for (auto _ : state) {
        state.PauseTiming();
        auto measure = std::make_unique<qn::CMidiMeasure>(1);
        std::vector<qn::CMidiNote*> notes;
        notes.reserve(times.size());
        for (std::size_t i = 0; i < times.size(); ++i) {
            notes.push_back(new qn::CMidiNote(static_cast<uint32_t>(i + 2)));
            notes.back()->SetTimes(times[i] * 10, times[i] * 10);
        }
        state.ResumeTiming();
        for (qn::CMidiNote* note : notes)
            measure->InsertEvent(note);
        benchmark::DoNotOptimize(measure->GetNumEvents());
        state.PauseTiming();
        measure.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(InsertShuffledEvents)->Arg(20000)->Unit(benchmark::kMillisecond);

void InsertSystemAtTheFront(benchmark::State& state)
{
    const int systems = static_cast<int>(state.range(0));
    const int tracks = static_cast<int>(state.range(1));
    qn::CMidi midi;
    qn::CMidiPart* part = midi.AddPart(1);
    uint32_t id = 10;
    part->InsertTrack(0, new qn::CMidiTrack(id++, part, true));
    for (int i = 1; i < tracks; ++i)
        part->AppendTrack(new qn::CMidiTrack(id++, part));
    for (int i = 0; i < systems; ++i)
        part->InsertNewSystem(id++, part->GetNumSystems(), true);
    for (auto _ : state) {
        qn::CMidiSystem* system = part->InsertNewSystem(id++, 0, true);
        benchmark::DoNotOptimize(part->GetLastSystem()->GetStartTime());
        state.PauseTiming();
        part->RemoveSystem(system, true);
        delete system;
        state.ResumeTiming();
    }
}
BENCHMARK(InsertSystemAtTheFront)->Args({2000, 16})->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
