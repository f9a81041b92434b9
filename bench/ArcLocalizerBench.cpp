// Speed of the arc localizer over one page: the row scans of every stave
// band with the ending, tuplet, hairpin and arc classifiers they call, the
// short ties, the tuplet searches (no text engine: numbers are not read)
// and the removal of circles and of arcs on tuplet brackets.  The page is
// the engraved arc page of the tests (Letter, 300 dpi); the staff
// detection, barlines and stave sticks run once outside the timed loop.
//
// Target (Release, one core): below 80 ms.
#include "NoteBenchPage.h"
#include "Recognition/Arcs/LocArches.h"
#include "Recognition/Notes/StaveSticksRun.h"
#include "Recognition/Page/LocPage.h"
#include "Recognition/Run/RecognizedPageInfo.h"

#include <benchmark/benchmark.h>

namespace {

void ArcLocalizer(benchmark::State& state, const char* file, bool tuplets)
{
    bench::NoteBenchPage p;
    if (!p.Open(state, file))
        return;
    qn::CRecogRoutines& c = p.context;
    c.GetBarLines();
    c.locPage.Clear();
    for (int k = 0; k < c.pageDescr->staveCount; ++k)
        qn::RunStaveSticks(c, k, p.pointers, p.length);
    qn::CLocArches& arches = c.locPage.m_arches;
    qn::RECOGNIZED_PAGE_INFO info{};
    info.tuplets = tuplets ? 1 : 0;
    size_t arcs = 0;
    for (auto _ : state) {
        arches.Clear();
        arches.Localize(&info, c.pageDescr, p.pointers);
        arcs = arches.GetArcs().size();
        benchmark::DoNotOptimize(arcs);
    }
    state.counters["staves"] = c.pageDescr->staveCount;
    state.counters["arcs"] = static_cast<double>(arcs);
}

void BM_ArcLocalizer_ArcPage300(benchmark::State& state)
{
    ArcLocalizer(state, "arcs/arcs-300.tif", false);
}
BENCHMARK(BM_ArcLocalizer_ArcPage300)->Unit(benchmark::kMillisecond);

void BM_ArcLocalizer_ArcPage300WithTuplets(benchmark::State& state)
{
    ArcLocalizer(state, "arcs/arcs-300.tif", true);
}
BENCHMARK(BM_ArcLocalizer_ArcPage300WithTuplets)->Unit(benchmark::kMillisecond);

// The dense 12-stave piano page of the staff tests.
void BM_ArcLocalizer_Piano300(benchmark::State& state)
{
    ArcLocalizer(state, "piano-300.tif", true);
}
BENCHMARK(BM_ArcLocalizer_Piano300)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
