// The velocity and duration dialog's OK over a large selection: every note
// of a 2,000-measure piano part (four quarter-note chords a measure of four
// and three notes: 56,000 notes) selected, velocities scaled by 80 % and
// durations by 50 %, and the part's notation written again from the MIDI
// data, as the overview applies it in one undoable step.  Goal (Release):
// below 2 s, for the step and for its undo.  Undone after each run.
#include <QtWidgets/QWidget>

#include "MIDI/ToScore/Midi2Score.h"
#include "MIDI/Model/MidiModel.h"
#include "Undo/ScoreOperator.h"
#include "Undo/UndoManager.h"

#include "PartBenchSupport.h"
#include "Dialogs/MidiEvents/MidiVelocityDurationDialog.h"
#include "QtBenchMain.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>

namespace {

constexpr int kMeasures = 2000;

// The piece's length: 2,000 measures, or QN_VD_BENCH_MEASURES (a profile
// under callgrind runs a few dozen).
int MeasureCount()
{
    const char* text = std::getenv("QN_VD_BENCH_MEASURES");
    const int asked = text != nullptr ? std::atoi(text) : 0;
    return asked > 0 ? asked : kMeasures;
}

// Selects every event of the part; the notes selected.
long SelectEverything(qn::CMidiPart* part)
{
    long notes = 0;
    for (int t = 0; t < part->GetNumTracks(); ++t)
        for (qn::CMidiMeasure* m = part->GetTrack(t)->GetFirstMeasure(); m != nullptr; m = m->GetNextMeasure())
            for (qn::CMidiTrackEvent* event : m->GetEvents()) {
                event->Select();
                notes += event->GetStatus() == 0x90 ? 1 : 0;
            }
    return notes;
}

// Every note of the piece selected; the scaling alone, or with the part's
// notation written again, as one step undone after each run.  With
// `timeUndo` the undo is timed and the step is not.  The notes an undo
// gives back are not selected: every run selects them again, untimed,
// or the runs after the first would scale nothing.
void ScaleSelection(benchmark::State& state, bool reconvert, bool timeUndo = false)
{
    std::unique_ptr<qn::CQuillatone4Doc> doc = qn::bench::BuildChordPiece(MeasureCount(), 4, 3);
    qn::CScoreOperator& op = doc->GetScoreOperator();
    qn::CMidiPart* part = doc->GetMidi()->GetPart(0);
    state.counters["notes"] = static_cast<double>(SelectEverything(part));
    for (auto _ : state) {
        state.PauseTiming();
        if (SelectEverything(part) == 0)
            state.SkipWithError("no notes to scale");
        if (!timeUndo)
            state.ResumeTiming();
        op.BeginOperation(44200);
        if (!qn::CMidiVelocityDurationDialog::ChangeVDPart(&op, part, 0.8, 0.5))
            state.SkipWithError("scaling failed");
        if (reconvert)
            qn::CMidi2Score::ReconvertPart(part, &op);
        op.FinishOperation();
        if (timeUndo)
            state.ResumeTiming();
        else
            state.PauseTiming();
        if (!doc->GetUndoManager().Undo())
            state.SkipWithError("undo refused");
        if (!timeUndo)
            state.ResumeTiming();
    }
}

void BM_ScaleFiftyThousandNotes(benchmark::State& state)
{
    ScaleSelection(state, false);
}
BENCHMARK(BM_ScaleFiftyThousandNotes)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_ScaleAndReconvertFiftyThousandNotes(benchmark::State& state)
{
    ScaleSelection(state, true);
}
BENCHMARK(BM_ScaleAndReconvertFiftyThousandNotes)->Unit(benchmark::kMillisecond)->Iterations(3);

// The undo of that step (goal as the step's: below 2 s).
void BM_UndoScaleAndReconvertFiftyThousandNotes(benchmark::State& state)
{
    ScaleSelection(state, true, true);
}
BENCHMARK(BM_UndoScaleAndReconvertFiftyThousandNotes)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv)
{
    return qn::bench::RunWithApplication(argc, argv);
}
