// Speed of the barline stage of one page: the barline detection and the
// conversion of its rows into measure columns, on the engraved 12-stave
// piano page of the tests placed on a Letter page at 300 and at 600 dpi.
// The staff detection runs once outside the timed loop; each round starts
// from its page description and cleared tables.
//
// Targets (Release, one core): below 30 ms at 300 dpi and 100 ms at 600 dpi,
// the barline stage's share of the one-second page budget.
#include "RecognitionBenchPages.h"
#include "Recognition/Run/RecogRoutines.h"
#include "Recognition/Staff/PageStructureRun.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <string>

namespace {

void Barlines(benchmark::State& state, const char* file, int width, int height, int dpi)
{
    qn::IMGSTRUCT* page = bench::PageOfSize(file, width, height, dpi);
    if (page == nullptr) {
        state.SkipWithError("the test page is missing");
        return;
    }
    qn::CRecogRoutines context(nullptr);
    if (qn::RunPageStructure(context, page, dpi) != qn::PageStructureResult::Done) {
        state.SkipWithError("no page structure");
        qn::FreeImg(page);
        return;
    }
    const qn::PageDescr pristine = *context.pageDescr;
    auto* table = reinterpret_cast<qn::BarlineTable*>(context.barlineTable);
    int barlines = 0;
    for (auto _ : state) {
        *context.pageDescr = pristine;
        std::memset(context.barlineTable, 0, sizeof(qn::BarlineTable));
        std::memset(context.spaceBarTable, 0, sizeof(qn::BarlineTable));
        context.GetBarLines();
        context.ConvertBarlinesToEmf(context.pageDescr, table, 0);
        barlines = context.locPage.m_mgrBarline.GetSymbolCount();
        benchmark::DoNotOptimize(barlines);
        context.locPage.Clear();
    }
    state.counters["staves"] = pristine.staveCount;
    state.counters["barlines"] = barlines;
    context.ReleasePageBlocks();
    qn::FreeImg(page);
}

void BM_Barlines_Letter300(benchmark::State& state)
{
    Barlines(state, "piano-300.tif", 2550, 3300, 300);
}
BENCHMARK(BM_Barlines_Letter300)->Unit(benchmark::kMillisecond);

void BM_Barlines_Letter600(benchmark::State& state)
{
    Barlines(state, "piano-600.tif", 5100, 6600, 600);
}
BENCHMARK(BM_Barlines_Letter600)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
