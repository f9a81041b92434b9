// The bitmap and cursor table: building it, as the program does once before
// main (every row of both maps), and one lookup, a mix
// of identifiers with and without a row in both maps.  Targets: the build
// below 1 ms, a lookup below 100 ns.  The program's start as a whole is
// measured by qn_startup_bench.
#include "UIResources/BitmapTable.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

using qn::CBitmapList;

void BM_BuildTheTable(benchmark::State& state)
{
    for (auto _ : state) {
        CBitmapList table;
        benchmark::DoNotOptimize(table.BitmapCount());
    }
}
BENCHMARK(BM_BuildTheTable)->Unit(benchmark::kMicrosecond);

void BM_LookUpAnIdentifier(benchmark::State& state)
{
    static const CBitmapList table;
    // Rows of both maps, identifiers past 16 bits, and misses.
    const std::vector<unsigned int> ids = {1024, 16403, 41229, 64735, 647957, 503, 64795, 16833, 20607, 99999};
    std::size_t i = 0;
    for (auto _ : state) {
        const unsigned int id = ids[i++ % ids.size()];
        benchmark::DoNotOptimize(i % 2 == 0 ? table.GetBitmapPath(id) : table.GetCursorPath(id));
    }
}
BENCHMARK(BM_LookUpAnIdentifier);

} // namespace

BENCHMARK_MAIN();
