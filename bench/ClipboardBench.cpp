// The score clipboard: a copy of a whole long part (the piano piece laid
// out on about a hundred pages), and pastes of 1,000 measures of it into a
// short piece in each mode (into a measure, merged into systems, inserted
// as new systems, replacing systems), each with its undo.  The goal is
// below one second for each.
#include "ImportedPiece.h"

#include <QtWidgets/QWidget>

#include "App/Document/Quillatone4Doc.h"
#include "Score/Editor/Clipboard.h"
#include "Undo/ScoreOperator.h"
#include "Undo/UndoManager.h"
#include "Score/Structure/Measure.h"
#include "Score/Structure/Part.h"
#include "Score/Structure/Score.h"
#include "Score/Structure/System.h"
#include "Score/Structure/SystemManager.h"

#include "QtBenchMain.h"

#include <benchmark/benchmark.h>


#include <memory>
#include <string>

namespace {

using qn::bench::ImportedPiece;

qn::CPart& PartOf(qn::CQuillatone4Doc& doc)
{
    return *doc.GetScore()->GetPart(0);
}

// Selects every measure of the part.
void SelectAll(qn::CPart& part)
{
    qn::CSystemManager* manager = part.GetSystemManager();
    for (unsigned long i = 0; i < manager->GetNumOfSystems(); ++i) {
        qn::CSystem* system = manager->GetSystemRef(i);
        for (int j = 0; j < system->GetNumOfMeasures(); ++j)
            system->GetMeasure(j)->SelectMeasure();
    }
}

// The whole part copied.  The argument is the number of measures; the
// counter "pages" tells how many pages the part fills.
void BM_CopyLongPart(benchmark::State& state)
{
    const std::unique_ptr<qn::CQuillatone4Doc> doc = ImportedPiece(static_cast<int>(state.range(0)));
    if (doc == nullptr) {
        state.SkipWithError("the import failed");
        return;
    }
    PartOf(*doc).RearrangePages();
    const auto pages = PartOf(*doc).GetPages().size();
    for (auto _ : state) {
        qn::CClipboard clipboard;
        SelectAll(PartOf(*doc));
        if (clipboard.SelectedToCopy(doc->GetScore()) != 1) {
            state.SkipWithError("nothing to copy");
            return;
        }
        clipboard.Copy(&PartOf(*doc), true, true);
        benchmark::DoNotOptimize(clipboard.GetPart());
        state.PauseTiming();
        PartOf(*doc).ClearSelection();
        state.ResumeTiming();
    }
    state.counters["pages"] = static_cast<double>(pages);
}
BENCHMARK(BM_CopyLongPart)->Arg(2400)->Iterations(1)->Unit(benchmark::kMillisecond);

enum PasteMode { kIntoMeasure, kMerge, kInsert, kReplace };

// 1,000 measures pasted into an eight-measure piece (into a 1,010-measure
// piece for the paste into a measure) in the mode of the first argument; with the second argument 1 the paste is untimed and its
// undo timed instead.
void BM_Paste1000Measures(benchmark::State& state)
{
    const auto mode = static_cast<PasteMode>(state.range(0));
    const bool timeUndo = state.range(1) != 0;
    const std::unique_ptr<qn::CQuillatone4Doc> source = ImportedPiece(1000);
    if (source == nullptr) {
        state.SkipWithError("the import failed");
        return;
    }
    qn::CClipboard clipboard;
    SelectAll(PartOf(*source));
    clipboard.SelectedToCopy(source->GetScore());
    clipboard.Copy(&PartOf(*source), true, true);
    if (clipboard.IsEmpty()) {
        state.SkipWithError("nothing copied");
        return;
    }
    clipboard.SetShowDialog(false);
    for (auto _ : state) {
        state.PauseTiming();
        // A paste into a measure fills the measures that follow it and
        // makes none: its target has room for the 1,000 measures.
        std::unique_ptr<qn::CQuillatone4Doc> target = ImportedPiece(mode == kIntoMeasure ? 1010 : 8);
        if (target == nullptr) {
            state.SkipWithError("the import failed");
            return;
        }
        qn::CScoreOperator* op = &target->GetScoreOperator();
        qn::CSystemManager* manager = PartOf(*target).GetSystemManager();
        clipboard.GetData()->m_bInsert = mode == kInsert;
        clipboard.GetData()->m_bBefore = true;
        clipboard.GetData()->m_bReplace = false;
        if (!timeUndo)
            state.ResumeTiming();
        if (mode == kIntoMeasure)
            clipboard.Paste(manager->GetSystemRef(2)->GetMeasure(0), 0x2000, op, false);
        else
            clipboard.Paste(manager, 2, op, mode == kReplace);
        benchmark::ClobberMemory();
        if (timeUndo)
            state.ResumeTiming();
        if (timeUndo && !target->GetUndoManager().Undo())
            state.SkipWithError("nothing to undo");
        benchmark::ClobberMemory();
        state.PauseTiming();
        target.reset();
        state.ResumeTiming();
    }
    state.SetLabel(std::string(mode == kIntoMeasure ? "into a measure"
                               : mode == kMerge     ? "merged"
                               : mode == kInsert    ? "inserted"
                                                    : "replacing") +
                   (timeUndo ? ", undo" : ""));
}
BENCHMARK(BM_Paste1000Measures)
    ->ArgsProduct({{kIntoMeasure, kMerge, kInsert, kReplace}, {0, 1}})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return qn::bench::RunWithApplication(argc, argv);
}
