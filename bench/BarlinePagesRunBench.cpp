// The LilyPond barline pages at 300 dpi, clean and degraded (noisy,
// blurred, turned by 0.5, 1 and 2 degrees), each through the program's whole
// recognition run on one worker as a user starts it: the page entry, every
// symbol pass, the merge into the document's score and its recalculation.
//
// Counters per page: ms_per_page, the run's wall time (loading the page, the
// document's work before the run, left out); cpu_ms_per_page, the processor
// time of the process meanwhile (the fairer figure on a busy machine);
// lines and lines_right, the lines of the score whose measure count is
// LilyPond's; measures and measures_right, the measures LilyPond drew and
// those in the lines counted right.  The time is the page's whole recognition (budget one second a
// page), not the barline stage's share (qn_barline_bench).
#include "QtBenchMain.h"

#include "BarlinePagesTruth.h"
#include "WholePageRun.h"

#include "Mac/MacMFC/Window/ModalSeam.h"
#include "Recognition/Run/RecogMessages.h"

#include <benchmark/benchmark.h>

#include <QtCore/QVariant>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using namespace qn;

void BarlinePageRun(benchmark::State& state, const BarTruth& truth)
{
    // A page that fails is passed over without asking.
    SetRecogMainThreadRunner([](const std::function<void()>& fn) {
        fn();
        return true;
    });
    ScopedModalAnswerer answerer([](const ModalRequest&) { return QVariant(1); });
    const std::vector<int> want = MeasuresPerLineDrawn(truth);
    int linesRight = 0, measuresRight = 0, measures = 0;
    for (int m : want)
        measures += m;
    double seconds = 0.0, cpuSeconds = 0.0;
    for (auto _ : state) {
        test::WholePageRun run(BarPagesDir() + truth.file);
        state.SetIterationTime(run.runSeconds);
        seconds += run.runSeconds;
        cpuSeconds += run.runCpuSeconds;
        const std::vector<int> got = run.recognized ? run.MeasuresPerLine() : std::vector<int>();
        // Line by line in page order (a lost or split line shifts the rest).
        linesRight = 0;
        measuresRight = 0;
        for (size_t i = 0; i < want.size() && i < got.size(); ++i)
            if (got[i] == want[i]) {
                ++linesRight;
                measuresRight += want[i];
            }
    }
    const double rounds = static_cast<double>(std::max<int64_t>(state.iterations(), 1));
    state.counters["ms_per_page"] = 1000.0 * seconds / rounds;
    state.counters["cpu_ms_per_page"] = 1000.0 * cpuSeconds / rounds;
    state.counters["lines"] = static_cast<double>(want.size());
    state.counters["lines_right"] = linesRight;
    state.counters["measures"] = measures;
    state.counters["measures_right"] = measuresRight;
    SetRecogMainThreadRunner({});
}

} // namespace

int main(int argc, char** argv)
{
    static const std::vector<BarTruth> truth = ReadBarTruth();
    for (const BarTruth& t : truth)
        if (t.dpi == 300)
            benchmark::RegisterBenchmark(("BarlinePageRun/" + t.file).c_str(),
                                         [&t](benchmark::State& state) { BarlinePageRun(state, t); })
                ->UseManualTime()
                ->Iterations(3)
                ->Unit(benchmark::kMillisecond);
    return qn::bench::RunWithApplication(argc, argv);
}
