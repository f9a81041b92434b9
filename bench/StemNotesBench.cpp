// Speed of the notehead search and the output of every stem of a page: the
// staff detection, the barline stage (which measures the staff-line
// thickness the marks are sized by), the sticks of every stave and their
// first beams run once outside the timed loop; each round gives a copy of
// every stem its notes (lines, tries, heads, correction, accidentals, dots,
// flag) and its articulation marks, on the engraved note page of the tests
// and on the dense piano page of the staff tests (Letter, 300 dpi).  No
// network is loaded: the network steps answer at once.
//
// Target (Release, one core): median below 200 ms.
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

struct StaveStems
{
    int stave;
    std::vector<qn::CLocStem> stems;   // sticks with their first beams
};

void StemNotes(benchmark::State& state, const char* file)
{
    bench::NoteBenchPage p;
    if (!p.Open(state, file))
        return;
    qn::CRecogRoutines& context = p.context;
    context.GetBarLines();
    context.locPage.Clear();
    std::vector<StaveStems> staves;
    for (int k = 0; k < context.pageDescr->staveCount; ++k) {
        if (!qn::RunStaveSticks(context, k, p.pointers, p.length))
            continue;
        qn::CLocStaveParams& params = context.locPage.GetLocStave(k)->GetParams();
        StaveStems s{k, {}};
        const qn::CLocStick& finder = context.locPage.m_sticks;
        for (int i = 0; i < finder.GetNumSticks(); ++i) {
            const qn::QNRECT& q = finder.GetStick(i);
            qn::CLocStem stem(&context.locPage, true);
            stem.m_rcVertStick = qn::CRect(q.left, q.top, q.right, q.bottom);
            stem.m_rcFull = stem.m_rcVertStick;
            stem.RecognizeFirstBeams(params, true);
            s.stems.push_back(stem);
        }
        staves.push_back(std::move(s));
    }
    int stems = 0, notes = 0, marks = 0;
    for (auto _ : state) {
        stems = notes = marks = 0;
        for (const StaveStems& s : staves) {
            qn::CLocStaveParams& params = context.locPage.GetLocStave(s.stave)->GetParams();
            for (const qn::CLocStem& prepared : s.stems) {
                qn::CLocStem stem(prepared);
                if (stem.Recognize(params) == 0)
                    continue;
                ++stems;
                notes += stem.m_nFirstEmptyNote;
                marks += stem.RecognizeArticulation(params) ? 1 : 0;
            }
        }
        benchmark::DoNotOptimize(notes);
    }
    state.counters["stems"] = stems;
    state.counters["notes"] = notes;
    state.counters["marked"] = marks;
}

void BM_StemNotes_Letter300(benchmark::State& state)
{
    StemNotes(state, "notes/notes-300.tif");
}
BENCHMARK(BM_StemNotes_Letter300)->Unit(benchmark::kMillisecond);

void BM_StemNotes_Piano300(benchmark::State& state)
{
    StemNotes(state, "piano-300.tif");
}
BENCHMARK(BM_StemNotes_Piano300)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
