// Copying a string shares its buffer; the first write copies it once.
#include "Mac/MacMFC/Core/String.h"

#include <benchmark/benchmark.h>

namespace {

void BM_CopySharedString(benchmark::State& state)
{
    const qn::CString source(std::string(static_cast<size_t>(state.range(0)), 'x'));
    for (auto _ : state) {
        qn::CString copy = source;
        benchmark::DoNotOptimize(copy);
    }
}
BENCHMARK(BM_CopySharedString)->Arg(16)->Arg(4096);

void BM_BuildTextWithReservedBuffer(benchmark::State& state)
{
    for (auto _ : state) {
        qn::CString text;
        text.GetBuffer(static_cast<int>(state.range(0)));
        text.ReleaseBuffer(0);
        for (int i = 0; i < state.range(0); ++i)
            text += 'a';
        benchmark::DoNotOptimize(text);
    }
}
BENCHMARK(BM_BuildTextWithReservedBuffer)->Arg(1024);

} // namespace

BENCHMARK_MAIN();
