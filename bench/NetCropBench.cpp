// Speed of the networks' crop tool: the rectangle rule and the cut and
// scaling of one crop from a binary page, over rectangles of the sizes the
// callers form (from a few pixels to several line distances).
//
// Target (Release, one core): 5,000 crops a second or more, that is one crop
// in 200 microseconds or less.
#include "NetCrop.h"

#include "vireo/Image.h"
#include "vireo/NetRects.h"

#include <benchmark/benchmark.h>

#include <random>
#include <vector>

namespace {

void BM_NetCrop(benchmark::State& state)
{
    const int w = 2550, h = 3300;
    vireo::Image page(w, h, vireo::Image::Grayscale8);
    std::mt19937 rng(7);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            page.bits()[static_cast<size_t>(y) * w + x] = (y % 20 < 2 || rng() % 9 == 0) ? 0 : 255;
    struct Job
    {
        vireo::NetId net;
        vireo::Rect object;
        vireo::NetStave stave;
    };
    std::vector<Job> jobs;
    for (int i = 0; i < 1024; ++i)
    {
        const int d = 8 + static_cast<int>(rng() % 25);
        const int ow = 2 + static_cast<int>(rng() % (3 * d));
        const int oh = 2 + static_cast<int>(rng() % (3 * d));
        const vireo::Rect o{200 + static_cast<int>(rng() % 2000), 200 + static_cast<int>(rng() % 2800), ow, oh};
        jobs.push_back({static_cast<vireo::NetId>(rng() % vireo::kNetCount), o, {d, o.y - d, 4 * d + 1}});
    }
    qn::nets::Crop crop;
    size_t i = 0;
    for (auto _ : state)
    {
        const Job& j = jobs[i++ % jobs.size()];
        qn::nets::CutCrop(page, vireo::netRect(j.net, j.object, j.stave), crop);
        benchmark::DoNotOptimize(crop.data());
    }
    state.counters["crops/s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_NetCrop);

} // namespace

BENCHMARK_MAIN();
