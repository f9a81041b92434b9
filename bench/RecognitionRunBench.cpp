// Speed of the recognition run over sixteen engraved 300-dpi pages (the
// LilyPond pages of the recognition tests) with 1, 2, 4 and 8 workers: the
// page entry, staff detection, barlines and the page builder are real, the
// symbol stages not built yet are stand-ins that record nothing.
//
// Counters: ms_per_page, the run's own work per page (wall time over the
// pages times the workers; goal below 250 ms); speedup against one worker
// (set by the 1-worker case run first); peak_rss_mb, the process's peak
// resident memory.  Loading the pages (the document's work before the
// run) is not timed.
#include "QtBenchMain.h"

#include "Mac/MacMFC/Window/ModalSeam.h"
#include "Recognition/RecogList.h"
#include "Recognition/RecogMessages.h"
#include "Recognition/Recognition.h"
#include "Recognition/StageStandIns.h"
#include "Score/Structure/Score.h"

#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <thread>

namespace {

using namespace qn;

constexpr int kPages = 16;
const char* const kFiles[] = {"lines-300.tif", "piano-300.tif", "choir-300.tif", "ruled-300.tif",
                              "sizes-300.tif", "many-300.tif", "texts-300.tif", "piano-noise.tif"};

std::unique_ptr<CRecogList> LoadedList()
{
    auto list = std::make_unique<CRecogList>();
    for (int i = 0; i < kPages; ++i) {
        const std::string path = std::string(QN_SOURCE_DIR) + "/tests/recognition/pages/" + kFiles[i % 8];
        auto* item = new CRecogItem(path.c_str(), 1, nullptr);
        item->LoadImage(true);
        list->AddTail(item);
    }
    list->m_dMaxPageWidth = 8.27;
    list->m_dMaxPageHeight = 11.69;
    return list;
}

double g_oneWorkerSeconds = 0.0;

void RecognitionRun(benchmark::State& state)
{
    const int workers = static_cast<int>(state.range(0));
    SetStageStandInsRecording(false);
    CRecognition::SetWorkerCount(workers);
    // A page that fails is skipped without asking.
    SetRecogMainThreadRunner([](const std::function<void()>& fn) {
        fn();
        return true;
    });
    ScopedModalAnswerer answerer([](const ModalRequest&) { return QVariant(1); });
    double seconds = 0.0;
    int runs = 0;
    for (auto _ : state) {
        state.PauseTiming();
        std::unique_ptr<CRecogList> list = LoadedList();
        CScore score;
        score.CreateScoreEmpty(nullptr);
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        bool ok = false;
        std::thread run([&] {
            CRecognition recognition(&score, list.get(), nullptr);
            ok = recognition.Recognize(nullptr);
        });
        run.join();
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        ++runs;
        benchmark::DoNotOptimize(ok);
        state.PauseTiming();
        list.reset();
        state.ResumeTiming();
    }
    const double perRun = runs > 0 ? seconds / runs : 0.0;
    if (workers == 1)
        g_oneWorkerSeconds = perRun;
    state.counters["ms_per_page"] = perRun * 1000.0 * std::min(workers, kPages) / kPages;
    state.counters["speedup"] = perRun > 0.0 && g_oneWorkerSeconds > 0.0 ? g_oneWorkerSeconds / perRun : 0.0;
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    state.counters["peak_rss_mb"] = usage.ru_maxrss / 1024.0;
    CRecognition::SetWorkerCount(0);
    SetRecogMainThreadRunner({});
    SetStageStandInsRecording(true);
}
BENCHMARK(RecognitionRun)->Arg(1)->Arg(2)->Arg(4)->Arg(8)->Unit(benchmark::kMillisecond)->Iterations(2);

} // namespace

int main(int argc, char** argv)
{
    return qn::bench::RunWithApplication(argc, argv);
}
