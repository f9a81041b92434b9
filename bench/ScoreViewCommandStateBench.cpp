// One full refresh of every command's state while a score view of a long
// score (100 pages and more) is the active view: the work done after each
// triggered command and each translated input event, with the score view's
// whole command table registered.  Expected well below 2 ms a refresh in a
// Release build.
#include "ScoreViewBenchSupport.h"

namespace {

qn::CQuillatone4View* g_view = nullptr;

void BM_RefreshCommandsWithAScoreViewActive(benchmark::State& state)
{
    if (g_view == nullptr || g_view->GetScoreContext() == nullptr) {
        state.SkipWithError("no score view");
        return;
    }
    state.counters["pages"] = g_view->GetScoreContext()->GetNumberOfPagesInPart();
    qn::QNQtActionManager& registry = qn::QNQtActionManager::Get();
    state.counters["commands"] = static_cast<double>(registry.GetActions().size());
    for (auto _ : state)
        registry.UpdateCommandUI();
}
BENCHMARK(BM_RefreshCommandsWithAScoreViewActive)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(9)
    ->ReportAggregatesOnly(true);

} // namespace

int main(int argc, char** argv)
{
    // The new score's pages hold about 70 systems: 7200 give more than 100
    // pages (the count is reported with the result).
    return qn::bench::RunWithLongScoreView(argc, argv, "Quillatone Command State Bench", 7200,
                                           [](qn::CQuillatone4View* view) { g_view = view; });
}
