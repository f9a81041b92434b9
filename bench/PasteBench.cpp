// A paste of a long stretch of a piano piece (grand staff, slurs, ties,
// dynamics, hairpins) into a short one, as systems inserted after its
// second system, recorded for undo: with the paste's batch of staff checks
// (1) and with batches switched off (0), the way every change walked its
// staves before.  In a Debug build 100 measures took about 11-12 s either
// way and 400 measures 250-320 s: the time went on finding the atom that
// each note parameter change joins, when CMultiOperation::AddOperation
// searched the whole action.  It asks only the atoms of the same join key
// now.  Release, one core of a busy machine, CPU time with batches: 50
// measures 669 ms before, 33 ms after; 100 measures 2,215 ms before, 60 ms
// after; 200 and 400 measures 95 ms and 248 ms after.
#include "ImportedPiece.h"

#include <QtWidgets/QWidget>

#include "App/Document/Quillatone4Doc.h"
#include "Score/Operations/PasteAssociationsMap.h"
#include "Undo/ScoreOperator.h"
#include "Score/Structure/Part.h"
#include "Score/Structure/Score.h"
#include "Score/Structure/StaffCheckBatch.h"
#include "Score/Structure/SystemManager.h"

#include "QtBenchMain.h"

#include <benchmark/benchmark.h>


#include <memory>
#include <string>

namespace {

using qn::bench::ImportedPiece;

qn::CSystemManager* ManagerOf(qn::CQuillatone4Doc& doc)
{
    return doc.GetScore()->GetPart(0)->GetSystemManager();
}

void BM_PastePianoPiece(benchmark::State& state)
{
    const std::unique_ptr<qn::CQuillatone4Doc> clip = ImportedPiece(static_cast<int>(state.range(0)));
    if (clip == nullptr) {
        state.SkipWithError("the import failed");
        return;
    }
    const bool batches = state.range(1) != 0;
    for (auto _ : state) {
        state.PauseTiming();
        std::unique_ptr<qn::CQuillatone4Doc> target = ImportedPiece(8);
        if (target == nullptr) {
            state.SkipWithError("the import failed");
            return;
        }
        qn::CStaffCheckBatch::SetEnabled(batches);
        state.ResumeTiming();
        qn::ClipboardData options;
        options.m_bWithSignatures = true;
        options.m_bInsert = true;
        qn::CPasteAssociationsMap map;
        ManagerOf(*clip)->PasteCopyOfSelf(ManagerOf(*target), 2, &target->GetScoreOperator(), &map, &options);
        benchmark::ClobberMemory();
        state.PauseTiming();
        qn::CStaffCheckBatch::SetEnabled(true);
        target.reset();
        state.ResumeTiming();
    }
    state.counters["measures"] = static_cast<double>(state.range(0));
}
BENCHMARK(BM_PastePianoPiece)
    ->Args({50, 1})
    ->Args({50, 0})
    ->Args({100, 1})
    ->Args({100, 0})
    ->Args({200, 1})
    ->Args({400, 1})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return qn::bench::RunWithApplication(argc, argv);
}
