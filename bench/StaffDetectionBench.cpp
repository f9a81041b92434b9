// Speed of the staff detection of one page: both run tables of the page and
// its page structure (line handles, stave tracing, ends, refinement,
// systems, skew, broken systems), for a Letter page at 300 dpi and a Legal
// page at 600 dpi made from the engraved piano page of the tests; the same
// pages through the staff-line pieces of the page-structure localizer
// (the Pieces rows, for comparison: the run does not use it).  The
// counters give the tables' size and the process's peak memory.
//
// Targets (Release, one core): the 300-dpi Letter page below 100 ms, the
// 600-dpi Legal page below 400 ms: the staff detection's share of the
// one-second page budget.
#include "RecognitionBenchPages.h"
#include "Recognition/Run/RecogRoutines.h"
#include "Recognition/Staff/PageStructureRun.h"

#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <algorithm>
#include <cstring>
#include <string>

namespace {

void Detect(benchmark::State& state, const char* file, int width, int height, int dpi,
            qn::PageStructureMethod method = qn::PageStructureMethod::Handles)
{
    qn::IMGSTRUCT* page = bench::PageOfSize(file, width, height, dpi);
    if (page == nullptr) {
        state.SkipWithError("the test page is missing");
        return;
    }
    qn::CRecogRoutines context(nullptr);
    int staves = 0;
    for (auto _ : state) {
        const qn::PageStructureResult result = qn::RunPageStructure(context, page, dpi, method);
        staves = result == qn::PageStructureResult::Done ? context.pageDescr->staveCount : -1;
        benchmark::DoNotOptimize(staves);
    }
    state.counters["staves"] = staves;
    state.counters["tablesMB"] =
        (QN_LocalSize(context.crle.rowRunsHandle) + QN_LocalSize(context.crle.colRunsHandle)) / 1048576.0;
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    state.counters["peakMB"] = usage.ru_maxrss / 1024.0;
    context.ReleasePageBlocks();
    qn::FreeImg(page);
}

void BM_Letter300(benchmark::State& state)
{
    Detect(state, "piano-300.tif", 2550, 3300, 300);
}
BENCHMARK(BM_Letter300)->Unit(benchmark::kMillisecond);

void BM_Legal600(benchmark::State& state)
{
    Detect(state, "piano-600.tif", 5100, 8400, 600);
}
BENCHMARK(BM_Legal600)->Unit(benchmark::kMillisecond);

void BM_Letter300Pieces(benchmark::State& state)
{
    Detect(state, "piano-300.tif", 2550, 3300, 300, qn::PageStructureMethod::Pieces);
}
BENCHMARK(BM_Letter300Pieces)->Unit(benchmark::kMillisecond);

void BM_Legal600Pieces(benchmark::State& state)
{
    Detect(state, "piano-600.tif", 5100, 8400, 600, qn::PageStructureMethod::Pieces);
}
BENCHMARK(BM_Legal600Pieces)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
