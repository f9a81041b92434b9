// Speed of the page image remover as the page pass uses it: a Letter page
// at 300 dpi of 12 staves (lines 21 rows apart) with 300 recognized symbols
// (blocks over and between the staff lines).  Timed: the remover set up on
// the page (staff-line segments from the cuts), every symbol's rectangle
// erased around the staff lines, the lines through them taken back from the
// unerased copy, and the run-length image regenerated from the erased
// bitmap.  The bitmap is put back between iterations, untimed.
//
// Target (Release, one core): median below 30 ms for the page.
#include "../tests/recognition/LocTestSupport.h"
#include "../tests/recognition/PageBitmap.h"
#include "../tests/recognition/StaffTestSupport.h"
#include "Recognition/Page/LocRemover.h"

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

struct RemoverPage
{
    RemoverPage() : page(kWidth, kHeight)
    {
        for (int k = 0; k < kStaves; ++k) {
            const int top = StaveTop(k);
            page.Stave(100, 2450, top, kSpacing, 2);
            for (int i = 0; i < kPerStave; ++i) {
                const int x = 160 + i * 90;
                const int y = top + (i % 4) * kSpacing - 6;
                page.Fill(x, y, x + 18, y + 30);
                symbols.emplace_back(x, y, x + 18, y + 30);
            }
        }
        ctx = std::make_unique<qn::test::PageContext>(page);
        qn::PageDescr& pd = ctx->page();
        pd.staveCount = kStaves;
        for (int k = 0; k < kStaves; ++k)
            qn::test::MakeStaveDescr(pd.staves[k], 100, 2450, StaveTop(k), kSpacing, 5, 10);
        bitmap = std::make_unique<qn::test::PageBitmap>(ctx->context.pageHeader, ctx->pixels);
        unerased = bitmap->Copy();
    }

    qn::test::TestPage page;
    std::unique_ptr<qn::test::PageContext> ctx;
    std::unique_ptr<qn::test::PageBitmap> bitmap;
    std::unique_ptr<uint8_t[]> unerased;
    std::vector<qn::CRect> symbols;
};

void BM_RemoverWithRunLengthRegeneration(benchmark::State& state)
{
    RemoverPage p;
    const auto* original = reinterpret_cast<const qn::tagBITMAPINFO*>(p.unerased.get());
    bool regenerated = false;
    for (auto _ : state) {
        qn::CLocRemover remover(&p.ctx->rle());
        remover.Init(&p.bitmap->info, &p.ctx->page(), 3);
        remover.RemoveStaves(true);
        for (const qn::CRect& r : p.symbols)
            remover.RemoveRect(r);
        remover.RedrawLines(original);
        regenerated = remover.GenerateRLE();
        state.PauseTiming();
        remover.CopyBitmap(original);
        state.ResumeTiming();
    }
    state.counters["regenerated"] = regenerated ? 1 : 0;
}
BENCHMARK(BM_RemoverWithRunLengthRegeneration)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
