// Speed of the recognizer library: one forward pass of a network (cut-out,
// scaling, four layers), the loading of a recognizer's 21 networks (the
// first in the process parses the built-in tables, every further one only
// sets up its activations) with the memory a further one takes, and the
// tiled threshold of a letter-size page at 300 dpi.
//
// Targets (Release, one core): a forward pass below 0.25 ms; the first
// recognizer below 50 ms, each further one below 2 ms and 1 MB; the tiled
// threshold of 2550 x 3300 below 100 ms.
#include "vireo/Image.h"
#include "vireo/Nets.h"
#include "vireo/Vireo.h"

#include <benchmark/benchmark.h>

#include <malloc.h>

#include <chrono>
#include <memory>
#include <random>

namespace {

std::shared_ptr<vireo::Image> Page(int w, int h)
{
    auto image = std::make_shared<vireo::Image>(w, h, vireo::Image::Grayscale8);
    std::mt19937 rng(1);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image->bits()[static_cast<size_t>(y) * w + x] =
                static_cast<unsigned char>(180 + (x / 7 + y / 11) % 60 - ((x % 40 < 3 || y % 25 < 2) ? 170 : 0) + rng() % 10);
    return image;
}

// Runs first: the only recognizer of the process that parses the tables.
void BM_FirstRecognizerLoad(benchmark::State& state)
{
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        vireo::Vireo v;
        v.loadNets();
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
}
BENCHMARK(BM_FirstRecognizerLoad)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_FurtherRecognizerLoad(benchmark::State& state)
{
    vireo::Vireo first;
    first.loadNets();
    size_t bytes = 0;
    for (auto _ : state) {
        const size_t before = mallinfo2().uordblks;
        auto v = std::make_unique<vireo::Vireo>();
        v->loadNets();
        bytes = mallinfo2().uordblks - before;
        benchmark::DoNotOptimize(v.get());
    }
    state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_FurtherRecognizerLoad)->Unit(benchmark::kMillisecond);

void BM_ForwardPass(benchmark::State& state)
{
    const auto page = Page(400, 300);
    vireo::AllNet net(true);
    const vireo::Rect rect{101, 57, static_cast<int>(state.range(0)), static_cast<int>(state.range(0)) + 7};
    vireo::SymbolData result;
    for (auto _ : state) {
        net.forward(*page, rect, result);
        benchmark::DoNotOptimize(result.confidence);
    }
}
BENCHMARK(BM_ForwardPass)->Arg(29)->Arg(40)->Repetitions(5)->ReportAggregatesOnly(true)->Unit(benchmark::kMicrosecond);

void BM_FrameThreshold(benchmark::State& state)
{
    const auto page = Page(2550, 3300);
    for (auto _ : state) {
        state.PauseTiming();
        vireo::Image copy(*page);
        state.ResumeTiming();
        copy.frameThreshold();
        benchmark::DoNotOptimize(copy.bits());
    }
}
BENCHMARK(BM_FrameThreshold)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
