// The System Manager on a part of 32 staves through 100 systems (3,200
// laid-out staves, a page each when the staves are tall): reading the
// current part and system with both selectors, as opening does, and the
// switch of the controlling system; and Apply at "All" keeping half of the
// staves, undone between runs.  Targets (Release, one core): opening and a
// switch of mode within 100 ms, Apply "All" within 2 s.
#include "PartBenchSupport.h"
#include "QtBenchMain.h"

#include "Undo/ScoreOperator.h"
#include "Undo/UndoManager.h"
#include "Score/Pagging/ScoreContext.h"
#include "UI/Structure/EMFSystemDlg.h"

#include <QtWidgets/QWidget>

#include <benchmark/benchmark.h>

namespace {

constexpr int kStaves = 32;
constexpr int kSystems = 100;

struct Choir
{
    Choir()
    {
        qn::bench::BuildPartScore(doc, kStaves, kSystems, 3000);
        doc.GetScore()->RearrangePages(nullptr);
        context = std::make_unique<qn::CScoreContext>(doc.GetScore(), &doc.GetScoreOperator(), nullptr);
        context->SetZoom(100.0);
        context->Validate_Correct();
    }
    qn::CQuillatone4Doc doc;
    std::unique_ptr<qn::CScoreContext> context;
};

void BM_SystemManagerOpenAndSwitch(benchmark::State& state)
{
    Choir choir;
    for (auto _ : state) {
        qn::CEMFSystemDlg dialog(nullptr);
        dialog.m_pScoreContext = choir.context.get();
        dialog.ReadCurrentPosition(0, 4);
        dialog.m_nScope = 1;
        dialog.ChangeScope();
        benchmark::DoNotOptimize(dialog.m_nStaves);
    }
}
BENCHMARK(BM_SystemManagerOpenAndSwitch)->Unit(benchmark::kMillisecond);

void BM_SystemManagerApplyAll(benchmark::State& state)
{
    Choir choir;
    for (auto _ : state) {
        qn::CEMFSystemDlg dialog(nullptr);
        dialog.m_pScoreContext = choir.context.get();
        dialog.ReadCurrentPosition(0, 4);
        for (int i = 0; i < dialog.m_nStaves; ++i)
            dialog.m_anSystemVisible[static_cast<std::size_t>(i)] = i % 2;
        dialog.m_bApplyVisibility = 1;
        dialog.ChangeScope();
        dialog.Apply(0, nullptr);
        state.PauseTiming();
        choir.doc.GetUndoManager().Undo();
        choir.doc.GetUndoManager().RemoveRedoOperations();
        choir.doc.GetScore()->RearrangePages(nullptr);
        choir.context->Validate_Correct();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_SystemManagerApplyAll)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv)
{
    return qn::bench::RunWithApplication(argc, argv);
}
