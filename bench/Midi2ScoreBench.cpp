// MIDI edits written back into the notation of a 1,000-measure piano part
// (two staves, four quarter-note chords a measure).  Goals (Release):
// quantising the whole part and reconverting it as one undoable step below
// 2 s; pasting 100 measures of the upper staff into it in insert mode below
// 0.5 s (measured alone, and with the notation of every touched measure
// written again, as the MIDI views do).
#include "MIDI/ToScore/Midi2Score.h"
#include "MIDI/Model/MidiClipboard.h"
#include "MIDI/Model/MidiModel.h"
#include "MIDI/Model/NoteSnapping.h"
#include "App/Document/Quillatone4Doc.h"
#include "Undo/ScoreOperator.h"
#include "Undo/UndoManager.h"

#include "PartBenchSupport.h"
#include "QtBenchMain.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

constexpr int kMeasures = 1000;

std::unique_ptr<qn::CQuillatone4Doc> BuildChords()
{
    return qn::bench::BuildChordPiece(kMeasures);
}

void BM_QuantiseAndReconvertPart(benchmark::State& state)
{
    std::unique_ptr<qn::CQuillatone4Doc> doc = BuildChords();
    qn::CScoreOperator& op = doc->GetScoreOperator();
    qn::CMidiPart* part = doc->GetMidi()->GetPart(0);
    for (auto _ : state) {
        op.BeginOperation(44198);
        qn::CNoteSnapping snapping;
        snapping.SetOperator(&op);
        snapping.SetRoundingMode(qn::CNoteSnapping::kRoundUp);
        snapping.SnapBeginDuration(part, 60, 60);
        qn::CMidi2Score::ReconvertPart(part, &op);
        op.FinishOperation();
        state.PauseTiming();
        doc->GetUndoManager().Undo();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_QuantiseAndReconvertPart)->Unit(benchmark::kMillisecond)->Iterations(3);

// The first 100 measures of the upper staff pasted at measure 500, all
// that follows moved later; undone after each run.
void PasteInsert(benchmark::State& state, bool reconvert)
{
    std::unique_ptr<qn::CQuillatone4Doc> doc = BuildChords();
    qn::CScoreOperator& op = doc->GetScoreOperator();
    qn::CMidiPart* part = doc->GetMidi()->GetPart(0);
    qn::CMidiTrack* track = part->GetTrack(1);
    for (int i = 0; i < 100; ++i)
        track->GetMeasure(i)->ToCopyAll(true, true);
    qn::CMidiClipboard clipboard;
    if (!clipboard.CopyTrack(track)) {
        state.SkipWithError("nothing copied");
        return;
    }
    part->ToCopyAll(false, true);
    const long at = part->GetSystem(500)->GetStartTime();
    for (auto _ : state) {
        op.BeginOperation(44093);
        if (!clipboard.Paste(&op, part, 1, at, 1, qn::kMidiPasteInsert, false, false))
            state.SkipWithError("paste failed");
        if (reconvert)
            qn::CMidi2Score::ReconvertMeasures(clipboard.GetTouchedMeasures(), &op);
        op.FinishOperation();
        state.PauseTiming();
        doc->GetUndoManager().Undo();
        state.ResumeTiming();
    }
}

void BM_PasteHundredMeasuresInsert(benchmark::State& state)
{
    PasteInsert(state, false);
}
BENCHMARK(BM_PasteHundredMeasuresInsert)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_PasteHundredMeasuresInsertAndReconvert(benchmark::State& state)
{
    PasteInsert(state, true);
}
BENCHMARK(BM_PasteHundredMeasuresInsertAndReconvert)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv)
{
    return qn::bench::RunWithApplication(argc, argv);
}
