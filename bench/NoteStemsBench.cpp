// Speed of the first note stages of one page: the stick finder over every
// stave, the first beams of every stick (by projections and by the
// first-beam recognizer) and the flag search at the free end of every
// unbeamed stick, on the engraved note page of the tests and on the dense
// piano page of the staff tests (Letter, 300 dpi).
// The staff detection runs once outside the timed loop.  Without a loaded
// flag network the flag search ends after the outline, before the one
// network call per stem.
//
// Target (Release, one core): median below 100 ms, a tenth of the
// one-second page budget.
#include "RecognitionBenchPages.h"
#include "Recognition/Notes/LocStem.h"
#include "Recognition/Notes/LocStick.h"
#include "Recognition/Notes/StaveSticksRun.h"
#include "Recognition/Page/LocPage.h"
#include "Recognition/Page/LocStave.h"
#include "Recognition/RecogRoutines.h"
#include "Recognition/Staff/PageStructureRun.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

void SticksBeamsFlags(benchmark::State& state, const char* file)
{
    qn::IMGSTRUCT* page = bench::PageOfSize(file, 2550, 3300, 300);
    if (page == nullptr) {
        state.SkipWithError("the test page is missing");
        return;
    }
    qn::CRecogRoutines context(nullptr);
    if (qn::RunPageStructure(context, page, 300) != qn::PageStructureResult::Done) {
        state.SkipWithError("no page structure");
        qn::FreeImg(page);
        return;
    }
    const int length = 2 * context.pageHeader.width + 64;
    std::vector<std::vector<short>> buffers(qn::CLocStaveParams::kTraceBuffers,
                                            std::vector<short>(static_cast<size_t>(length)));
    short* pointers[qn::CLocStaveParams::kTraceBuffers];
    for (int i = 0; i < qn::CLocStaveParams::kTraceBuffers; ++i)
        pointers[i] = buffers[static_cast<size_t>(i)].data();
    int sticks = 0, beams = 0, flags = 0;
    // The page's staves are made once, as in a run; each round finds the
    // sticks of every stave afresh.
    context.locPage.Clear();
    for (auto _ : state) {
        sticks = beams = flags = 0;
        for (int k = 0; k < context.pageDescr->staveCount; ++k) {
            if (!qn::RunStaveSticks(context, k, pointers, length))
                continue;
            qn::CLocStaveParams& params = context.locPage.GetLocStave(k)->GetParams();
            const qn::CLocStick& finder = context.locPage.m_sticks;
            for (int i = 0; i < finder.GetNumSticks(); ++i) {
                const qn::QNRECT& q = finder.GetStick(i);
                qn::CLocStem stem(&context.locPage, true);
                stem.m_rcVertStick = qn::CRect(q.left, q.top, q.right, q.bottom);
                stem.RecognizeFirstBeams(params, true);
                ++sticks;
                if (stem.m_FirstBeams[0].m_bRecognized || stem.m_FirstBeams[1].m_bRecognized) {
                    ++beams;
                    continue;
                }
                qn::CRect flag;
                flags += context.CheckForFlag(stem.m_rcVertStick, true, flag, params);
            }
        }
        benchmark::DoNotOptimize(flags);
    }
    state.counters["staves"] = context.pageDescr->staveCount;
    state.counters["sticks"] = sticks;
    state.counters["beamed"] = beams;
    context.ReleasePageBlocks();
    qn::FreeImg(page);
}

void BM_SticksBeamsFlags_Letter300(benchmark::State& state)
{
    SticksBeamsFlags(state, "notes/notes-300.tif");
}
BENCHMARK(BM_SticksBeamsFlags_Letter300)->Unit(benchmark::kMillisecond);

// The dense 12-stave piano page of the staff tests.
void BM_SticksBeamsFlags_Piano300(benchmark::State& state)
{
    SticksBeamsFlags(state, "piano-300.tif");
}
BENCHMARK(BM_SticksBeamsFlags_Piano300)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
