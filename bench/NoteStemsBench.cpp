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
#include "NoteBenchPage.h"
#include "Recognition/Notes/LocStem.h"
#include "Recognition/Notes/LocStick.h"
#include "Recognition/Notes/StaveSticksRun.h"
#include "Recognition/Page/LocPage.h"
#include "Recognition/Page/LocStave.h"
#include "Recognition/Run/RecogRoutines.h"
#include "Recognition/Staff/PageStructureRun.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

void SticksBeamsFlags(benchmark::State& state, const char* file)
{
    bench::NoteBenchPage p;
    if (!p.Open(state, file))
        return;
    qn::CRecogRoutines& context = p.context;
    int sticks = 0, beams = 0, flags = 0;
    // The page's staves are made once, as in a run; each round finds the
    // sticks of every stave afresh.
    context.locPage.Clear();
    for (auto _ : state) {
        sticks = beams = flags = 0;
        for (int k = 0; k < context.pageDescr->staveCount; ++k) {
            if (!qn::RunStaveSticks(context, k, p.pointers, p.length))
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
