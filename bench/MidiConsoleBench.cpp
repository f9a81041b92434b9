// The MIDI console over a score of 64 staves, each playing two voices (64
// tracks of two instruments, 128 strips): opening the console (the window,
// the strips and their refill), a play-state refresh (code 13, every strip's
// volume to transposition and channel to program) and one playback period.
// Targets (Release, one core): opening within 300 ms, a code-13 refresh
// within 16 ms, a period within 0.5 ms.
#include "PartBenchSupport.h"
#include "QtBenchMain.h"

#include "UI/Console/MidiConsole.h"
#include "MIDI/Model/MidiModel.h"
#include "UI/Console/TrPlayCtrls.h"
#include "Score/Chunks/NoteChunk.h"
#include "Score/Chunks/StemChunk.h"
#include "Score/Chunks/VerticalEventChunk.h"
#include "Score/Structure/Measure.h"

#include <benchmark/benchmark.h>

namespace {

constexpr int kStaves = 64;

struct Orchestra
{
    Orchestra()
    {
        qn::CPart* part = qn::bench::BuildPartScore(doc, kStaves, 4, 3000);
        qn::CSystemManager& manager = *part->GetSystemManager();
        qn::CSystem* system = manager.GetFirstSystem();
        for (int staff = 0; staff < kStaves; ++staff) {
            qn::CMeasure* measure = system->GetMeasure(staff);
            auto* event = new qn::CVerticalEventChunk(doc.GetIdGenerator().GetNewID());
            event->SetLogicalPos(4000);
            event->InsertSelfToMeasure(measure);
            for (int voice = 0; voice < 2; ++voice) {
                auto* stem = new qn::CStemChunk(doc.GetIdGenerator().GetNewID(), qn::kQuarter, 0);
                stem->SetVoice(voice);
                if (!stem->InsertSelfToVE(event)) {
                    delete stem;
                    continue;
                }
                auto* note = new qn::CNoteChunk(doc.GetIdGenerator().GetNewID(), 0x8000 + 2 * voice, 0);
                note->InsertSelf(stem);
            }
        }
        for (unsigned long i = 0; i < manager.GetNumOfSystems(); ++i)
            manager.GetSystemRef(i)->SetupTimePositions();
        auto* midi = new qn::CMidi;
        midi->CreateMidi(&doc);
        midi->SetNewCorrespondingScore(doc.GetScore());
        doc.SetMidi(midi);
    }
    qn::CQuillatone4Doc doc;
};

void BM_MidiConsoleOpen(benchmark::State& state)
{
    Orchestra orchestra;
    for (auto _ : state) {
        auto* console = new qn::CMidiConsole(orchestra.doc.GetMidi(), nullptr);
        console->Create(qn::CMidiConsole::kFormId, nullptr);
        benchmark::DoNotOptimize(console->GetStripHost().GetStrips().size());
        state.PauseTiming();
        console->Close();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_MidiConsoleOpen)->Unit(benchmark::kMillisecond);

void BM_MidiConsolePlayStateRefresh(benchmark::State& state)
{
    Orchestra orchestra;
    auto* console = new qn::CMidiConsole(orchestra.doc.GetMidi(), nullptr);
    console->Create(qn::CMidiConsole::kFormId, nullptr);
    state.counters["strips"] = static_cast<double>(console->GetStripHost().GetStrips().size());
    for (auto _ : state)
        console->OnUpdateData(13);
    console->Close();
}
BENCHMARK(BM_MidiConsolePlayStateRefresh)->Unit(benchmark::kMillisecond);

void BM_MidiConsolePeriod(benchmark::State& state)
{
    Orchestra orchestra;
    auto* console = new qn::CMidiConsole(orchestra.doc.GetMidi(), nullptr);
    console->Create(qn::CMidiConsole::kFormId, nullptr);
    for (auto _ : state)
        qn::CMidiConsole::OnPeriod(orchestra.doc.GetMidi());
    console->Close();
}
BENCHMARK(BM_MidiConsolePeriod)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    return qn::bench::RunWithApplication(argc, argv);
}
