// Speed of the neural bridge over a page's leftovers: a Letter page at 300
// dpi of 12 staves (lines 21 rows apart) with 300 leftover symbols, half of
// them crossing a staff line (two posts joined by a bar, cut apart by the
// erased line on the cleaned page), half small blocks in the spaces.
// Timed: the staff-lines localizer set from the run-length image, then the
// bridge's run over the 300 rectangles (each the top piece of its symbol:
// measured, filtered by size, classified by the musical-symbols network on
// the page; a scripted answer stands in when the network tables cannot be
// loaded, which the label says).
//
// Target (Release, one core): median below 100 ms for the page.
#include "../tests/recognition/LocTestSupport.h"
#include "../tests/recognition/StaffTestSupport.h"
#include "Recognition/Page/LocPage.h"
#include "Recognition/Symbols/StaffLinesLocalizer.h"
#include "Recognition/Symbols/VireoRecognizer.h"
#include "vireo/Image.h"
#include "vireo/Vireo.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

constexpr int kWidth = 2550;
constexpr int kHeight = 3300;
constexpr int kStaves = 12;
constexpr int kSpacing = 21;
constexpr int kPerStave = 25;

int StaveTop(int k)
{
    return 220 + k * 250;
}

bool OnStaffLine(int y)
{
    for (int k = 0; k < kStaves; ++k) {
        const int d = y - StaveTop(k);
        if (d >= 0 && d < 4 * kSpacing + 2 && d % kSpacing < 2)
            return true;
    }
    return false;
}

struct BridgePage
{
    BridgePage() : page(kWidth, kHeight)
    {
        for (int k = 0; k < kStaves; ++k) {
            const int top = StaveTop(k);
            page.Stave(100, 2450, top, kSpacing, 2);
            for (int i = 0; i < kPerStave; ++i) {
                const int x = 160 + i * 90;
                if (i % 2 == 0) {
                    // Over the second line: posts and a bar, like a sharp.
                    const int y = top + kSpacing - 8;
                    page.Fill(x, y, x + 3, y + 24);
                    page.Fill(x + 12, y, x + 15, y + 24);
                    page.Fill(x, y, x + 15, y + 3);
                    leftovers.push_back(vireo::Rect{x, y, 15, 8});
                } else {
                    // A block in the third space.
                    const int y = top + 2 * kSpacing + 4;
                    page.Fill(x, y, x + 14, y + 12);
                    leftovers.push_back(vireo::Rect{x, y, 14, 12});
                }
            }
        }
        ctx = std::make_unique<qn::test::PageContext>(page);
        qn::PageDescr& pd = ctx->page();
        pd.staveCount = kStaves;
        for (int k = 0; k < kStaves; ++k) {
            qn::test::MakeStaveDescr(pd.staves[k], 100, 2450, StaveTop(k), kSpacing, 5, 10);
            ctx->context.locPage.SetStaveParams(k, &pd.staves[k], &ctx->context.pageHeader, 24, 24, 0);
        }
        source = std::make_shared<vireo::Image>(kWidth, kHeight, vireo::Image::Grayscale8);
        cleaned = std::make_unique<vireo::Image>(kWidth, kHeight, vireo::Image::Grayscale8);
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) {
                const bool black = page.At(x, y);
                source->bits()[static_cast<size_t>(y) * kWidth + x] = black ? 0 : 255;
                cleaned->bits()[static_cast<size_t>(y) * kWidth + x] = black && !OnStaffLine(y) ? 0 : 255;
            }
        try {
            vireo.setSourceImage(source);
            netsLoaded = vireo.loadNets();
        } catch (...) {
            netsLoaded = false;
        }
    }

    qn::test::TestPage page;
    std::unique_ptr<qn::test::PageContext> ctx;
    std::shared_ptr<vireo::Image> source;
    std::unique_ptr<vireo::Image> cleaned;
    std::vector<vireo::Rect> leftovers;
    vireo::Vireo vireo;
    bool netsLoaded = false;
};

BridgePage& Page()
{
    static BridgePage page;
    return page;
}

void BM_NeuralBridgeOverThreeHundredLeftovers(benchmark::State& state)
{
    BridgePage& p = Page();
    qn::CLocPage& loc = p.ctx->context.locPage;
    size_t candidates = 0;
    for (auto _ : state) {
        qn::StaffLinesLocalizer lines(loc);
        lines.set(p.ctx->rle());
        qn::VireoRecognizer bridge(&p.vireo);
        bridge.setPage(&loc);
        bridge.setSourceImage(p.source);
        bridge.setCleanedImage(p.cleaned.get());
        bridge.setStaffLines(&lines);
        if (!p.netsLoaded)
            bridge.setSymbolNet([](const vireo::Rect& r) {
                auto d = std::make_shared<vireo::SymbolData>();
                d->rect = r;
                d->type = vireo::Sharp;
                d->confidence = 0.9f;
                return d;
            });
        bridge.run(p.leftovers, nullptr);
        candidates = bridge.candidateRects.size();
        benchmark::DoNotOptimize(bridge.accepted.data());
    }
    state.counters["candidates"] = static_cast<double>(candidates);
    state.SetLabel(p.netsLoaded ? "network" : "scripted answers (no network tables)");
}
BENCHMARK(BM_NeuralBridgeOverThreeHundredLeftovers)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
