// Speed of the recognition run over sixteen engraved 300-dpi pages (the
// LilyPond pages of the recognition tests) with 1, 2, 4 and 8 workers, and
// of grey 300-dpi pages of real editions (the omr-dev set beside the
// repository, `../shared/omr-dev`) from the file to the merged score: three
// pages (a piano page, a page for voice and piano, a string quartet) with the
// share of each stage, and ten pages of the set each and on average (goal:
// below a second of processor time a page, in a Release build on one core),
// and the slowest of the ten alone on several workers, the others helping
// its passes; and the A4 page made into the recognizer's grey and bitonal
// images at a page's entry, alone and with idle helpers converting bands of
// rows (goal: both under 20 ms on one core, under 8 ms on eight threads).
//
// Counters: ms_per_page, the run's own work per page (wall time over the
// pages times the workers; goal below 250 ms); cpu_ms_per_page, the
// processor time of all the run's threads over the pages; speedup against one worker
// (set by the 1-worker case run first); peak_rss_mb, the process's peak
// resident memory.  Loading the pages (the document's work before the
// run) is not timed.
#include "QtBenchMain.h"
#include "../tests/recognition/IdleHelperRun.h"

#include "Mac/MacMFC/GDI/GdiTypes.h"
#include "Mac/MacMFC/Window/ModalSeam.h"
#include "Mac/MacOthers/Imaging/Img.h"
#include "Mac/MacOthers/Imaging/ImgConvert.h"
#include "Mac/MacOthers/Imaging/ImgFiles.h"
#include "Mac/MacOthers/Imaging/ImgGeometry.h"
#include "Recognition/Barlines/BarlineTable.h"
#include "Recognition/Builder/LocScoreCreator.h"
#include "Recognition/Raster/PageDescr.h"
#include "Recognition/Run/RecogList.h"
#include "Recognition/Run/RecogRoutines.h"
#include "Recognition/Run/RecognizedPageInfo.h"
#include "Recognition/Staff/PageStructureRun.h"
#include "Score/Pagging/PageInfo.h"
#include "Recognition/Run/RecogMessages.h"
#include "Recognition/Run/Recognition.h"
#include "Score/Structure/Score.h"
#include "vireo/Image.h"

#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <time.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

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

// Processor time (every thread of the process, in seconds) so far.
double ProcessorNow()
{
    rusage now{};
    getrusage(RUSAGE_SELF, &now);
    return static_cast<double>(now.ru_utime.tv_sec + now.ru_stime.tv_sec) +
           static_cast<double>(now.ru_utime.tv_usec + now.ru_stime.tv_usec) / 1e6;
}

double g_oneWorkerSeconds = 0.0;

void RecognitionRun(benchmark::State& state)
{
    const int workers = static_cast<int>(state.range(0));
    CRecognition::SetWorkerCount(workers);
    // A page that fails is skipped without asking.
    SetRecogMainThreadRunner([](const std::function<void()>& fn) {
        fn();
        return true;
    });
    ScopedModalAnswerer answerer([](const ModalRequest&) { return QVariant(1); });
    double seconds = 0.0;
    double processorSeconds = 0.0;
    int runs = 0;
    for (auto _ : state) {
        state.PauseTiming();
        std::unique_ptr<CRecogList> list = LoadedList();
        CScore score;
        score.CreateScoreEmpty(nullptr);
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        const double processorStart = ProcessorNow();
        bool ok = false;
        std::thread run([&] {
            CRecognition recognition(&score, list.get(), nullptr);
            ok = recognition.Recognize(nullptr);
        });
        run.join();
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        processorSeconds += ProcessorNow() - processorStart;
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
    // The processor time of every thread of the run a page, which other
    // programs on the machine do not change.
    state.counters["cpu_ms_per_page"] = runs > 0 ? processorSeconds * 1000.0 / runs / kPages : 0.0;
    state.counters["speedup"] = perRun > 0.0 && g_oneWorkerSeconds > 0.0 ? g_oneWorkerSeconds / perRun : 0.0;
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    state.counters["peak_rss_mb"] = usage.ru_maxrss / 1024.0;
    CRecognition::SetWorkerCount(0);
    SetRecogMainThreadRunner({});
}
BENCHMARK(RecognitionRun)->Arg(1)->Arg(2)->Arg(4)->Arg(8)->Unit(benchmark::kMillisecond)->Iterations(2);

// The grey pages of real editions: A4 300-dpi engravings of Mutopia pieces
// from the omr-dev set, which is not part of the repository and is looked
// for beside it.  Pages 3, 4 and 5 of the stage benchmarks.
const char* const kRealPages[] = {"dev02_mozart_k331_tema", "dev20_faure_aurore", "dev26_beethoven_quartet_op18_4"};
constexpr int kFirstRealPage = 3;

bool IsFile(const std::string& path)
{
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr)
        return false;
    std::fclose(file);
    return true;
}

// The grey TIFF of a page of the set where it was made, else its PNG (the
// same pixels); empty when the set is not there.
std::string RealPagePath(int index)
{
    const std::string folder = std::string(QN_SOURCE_DIR) + "/../shared/omr-dev/pages/" + kRealPages[index] + "/";
    for (const char* suffix : {".tif", ".png"}) {
        const std::string path = folder + kRealPages[index] + suffix;
        if (IsFile(path))
            return path;
    }
    return {};
}

constexpr const char* kNoRealPage = "the omr-dev set is not beside the repository (../shared/omr-dev): skipped";

// One page file from the file to the merged score on one worker, as the
// program takes it: the file read, made grey and thresholded (the dialog's
// loading), then the run (the page entry, the symbol passes, the merge into
// the score and the recalculation after it).  Adds the processor time of the
// loading and of the run; false when the page was not recognized.  Runs with
// one worker and failed pages skipped without asking.
bool TimePageRoad(const std::string& path, double& loadSeconds, double& runSeconds)
{
    CRecogList list;
    list.m_dMaxPageWidth = 8.27;
    list.m_dMaxPageHeight = 11.69;
    auto* item = list.AddTail(new CRecogItem(path.c_str(), 1, nullptr));
    CScore score;
    score.CreateScoreEmpty(nullptr);
    const double start = ProcessorNow();
    const bool loaded = item->LoadImage(true);
    const double afterLoad = ProcessorNow();
    bool ok = false;
    std::thread run([&] {
        CRecognition recognition(&score, &list, nullptr);
        ok = loaded && recognition.Recognize(nullptr);
    });
    run.join();
    loadSeconds += afterLoad - start;
    runSeconds += ProcessorNow() - afterLoad;
    return ok;
}

// One worker, and boxes answered at once, while it lives.
struct OneWorkerRun
{
    OneWorkerRun()
    {
        CRecognition::SetWorkerCount(1);
        SetRecogMainThreadRunner([](const std::function<void()>& fn) {
            fn();
            return true;
        });
    }
    ~OneWorkerRun()
    {
        CRecognition::SetWorkerCount(0);
        SetRecogMainThreadRunner({});
    }
    ScopedModalAnswerer answerer{[](const ModalRequest&) { return QVariant(1); }};
};

// The page's road timed once an iteration on one worker, with the counters
// of processor time: cpu_ms the whole road, load_cpu_ms the loading,
// run_cpu_ms the run.
void TimeRoadOfPage(benchmark::State& state, const std::string& path)
{
    const OneWorkerRun oneWorker;
    double loadSeconds = 0.0;
    double runSeconds = 0.0;
    int runs = 0;
    for (auto _ : state) {
        const bool ok = TimePageRoad(path, loadSeconds, runSeconds);
        ++runs;
        if (!ok) {
            state.SkipWithError("the page was not recognized");
            break;
        }
    }
    if (runs > 0) {
        state.counters["cpu_ms"] = (loadSeconds + runSeconds) * 1000.0 / runs;
        state.counters["load_cpu_ms"] = loadSeconds * 1000.0 / runs;
        state.counters["run_cpu_ms"] = runSeconds * 1000.0 / runs;
    }
}

// The whole road of one grey page of a real edition on one worker (see
// TimePageRoad).  Counters in processor time: cpu_ms the whole road,
// load_cpu_ms the loading, run_cpu_ms the run.  The argument chooses the
// page.
void RealPageRoad(benchmark::State& state)
{
    const std::string path = RealPagePath(static_cast<int>(state.range(0)));
    if (path.empty()) {
        state.SkipWithError(kNoRealPage);
        return;
    }
    TimeRoadOfPage(state, path);
}
BENCHMARK(RealPageRoad)->DenseRange(0, 2)->Unit(benchmark::kMillisecond)->Iterations(3);

// Ten grey pages of the omr-dev set, every sixth page of it from the first
// (piano, chamber music, songs, choir, guitar, solo strings): the time of a
// page against the goal of a second.
const char* const kSetPages[] = {"dev01_bach_sinfonia09",        "dev07_mussorgsky_promenade",
                                 "dev13_brahms_intermezzo_op118_2", "dev19_mozart_hallen_k620",
                                 "dev25_mozart_quartet_k465",    "dev31_bach_cello_suite6_prelude",
                                 "dev37_joly_tyrolienne_tab",    "dev43_schumann_op68_6_orpheline",
                                 "dev49_alkan_op31_8",           "dev55_vivaldi_del_destin_rv725"};
constexpr int kSetPageCount = static_cast<int>(sizeof kSetPages / sizeof kSetPages[0]);

std::string SetPagePath(int index)
{
    const std::string path =
        std::string(QN_SOURCE_DIR) + "/../shared/omr-dev/pages/" + kSetPages[index] + "/" + kSetPages[index] + ".tif";
    return IsFile(path) ? path : std::string();
}

// Each of the ten pages (the argument) through TimePageRoad: counters as
// RealPageRoad's.
void SetPageRoad(benchmark::State& state)
{
    const std::string path = SetPagePath(static_cast<int>(state.range(0)));
    if (path.empty()) {
        state.SkipWithError(kNoRealPage);
        return;
    }
    state.SetLabel(kSetPages[state.range(0)]);
    TimeRoadOfPage(state, path);
}
BENCHMARK(SetPageRoad)->DenseRange(0, kSetPageCount - 1)->Unit(benchmark::kMillisecond)->Iterations(2);

// The slowest of the ten pages (dev19, a page for voice and piano) alone
// from the file to the merged score with the first argument's number of
// workers: one of them recognizes the page, the others, without a page,
// help its passes, on the cores the machine leaves idle (second argument
// 0) or on one core each whatever else the machine runs (1: what the
// passes' spreading gives where the cores are free).  Wall time (the
// iteration's time) and wall_ms; cpu_ms the processor time of every
// thread.
void SlowestPageOnWorkers(benchmark::State& state)
{
    const std::string path = SetPagePath(3);
    if (path.empty()) {
        state.SkipWithError(kNoRealPage);
        return;
    }
    const int workers = static_cast<int>(state.range(0));
    CRecognition::SetWorkerCount(workers);
    CRecognition::SetHelperCores(state.range(1) != 0 ? workers : 0);
    SetRecogMainThreadRunner([](const std::function<void()>& fn) {
        fn();
        return true;
    });
    ScopedModalAnswerer answerer([](const ModalRequest&) { return QVariant(1); });
    double wall = 0.0;
    double processor = 0.0;
    int runs = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        double load = 0.0;
        double run = 0.0;
        if (!TimePageRoad(path, load, run)) {
            state.SkipWithError("the page was not recognized");
            break;
        }
        wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        processor += load + run;
        ++runs;
    }
    if (runs > 0) {
        state.counters["wall_ms"] = wall * 1000.0 / runs;
        state.counters["cpu_ms"] = processor * 1000.0 / runs;
    }
    CRecognition::SetWorkerCount(0);
    CRecognition::SetHelperCores(0);
    SetRecogMainThreadRunner({});
}
BENCHMARK(SlowestPageOnWorkers)
    ->Args({1, 0})
    ->Args({4, 0})
    ->Args({8, 0})
    ->Args({15, 0})
    ->Args({4, 1})
    ->Args({8, 1})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

// The ten pages one after the other: the mean processor time of a page
// (mean_cpu_ms, with mean_load_cpu_ms and mean_run_cpu_ms) and the slowest
// page's (max_cpu_ms).
void SetPagesMean(benchmark::State& state)
{
    const OneWorkerRun oneWorker;
    double load = 0.0;
    double run = 0.0;
    double slowest = 0.0;
    int pages = 0;
    for (auto _ : state) {
        for (int i = 0; i < kSetPageCount; ++i) {
            const std::string path = SetPagePath(i);
            if (path.empty()) {
                state.SkipWithError(kNoRealPage);
                return;
            }
            const double before = load + run;
            if (!TimePageRoad(path, load, run)) {
                state.SkipWithError("a page was not recognized");
                return;
            }
            slowest = std::max(slowest, load + run - before);
            ++pages;
        }
    }
    if (pages > 0) {
        state.counters["mean_cpu_ms"] = (load + run) * 1000.0 / pages;
        state.counters["mean_load_cpu_ms"] = load * 1000.0 / pages;
        state.counters["mean_run_cpu_ms"] = run * 1000.0 / pages;
        state.counters["max_cpu_ms"] = slowest * 1000.0;
    }
}
BENCHMARK(SetPagesMean)->Unit(benchmark::kMillisecond)->Iterations(1);

// One 300-dpi page on one core, whole and by stage: the page entry
// (CallRecognition), the staff detection alone, the barlines after it, and
// the symbol passes with their setup.  The second argument chooses the page:
// 0 the piano page (A4, twelve staves), 1 the page of clefs and keys
// (Letter, eight staves), 2 the two-voice piano page (Letter, twelve staves,
// beams of one to three levels); 3 to 5 the grey pages of real editions.
// Empty when the page is not there.
std::string StagePage(int page)
{
    static const char* const kPages[] = {"/tests/recognition/pages/piano-300.tif",
                                         "/tests/recognition/pages/pitches/pitches-300.tif",
                                         "/tests/recognition/pages/notes/voices-300.tif"};
    if (page >= kFirstRealPage)
        return RealPagePath(page - kFirstRealPage);
    return std::string(QN_SOURCE_DIR) + kPages[page];
}

// The 1-bit page the staff detection reads (1 = ink): the engraved G4 page
// as it is stored, a grey page as the run thresholds it.
IMGSTRUCT* StageImage(const std::string& path, const CRecogItem& item)
{
    if (item.m_bitonal.GetImage() == nullptr)
        return nullptr;
    IMGSTRUCT* stored = LoadImg(path.c_str());
    if (stored != nullptr && GetBitCount(stored) == 1)
        return stored;
    FreeImg(stored);
    IMGSTRUCT* bitonal = item.m_bitonal.GetImage();
    IMGSTRUCT* image = ExtractImgArea(bitonal, 0, 0, GetWidth(bitonal), GetHeight(bitonal));
    if (image != nullptr)
        InvertImg(image);
    return image;
}

struct OnePage
{
    explicit OnePage(const std::string& path) : item(path.c_str(), 1, nullptr)
    {
        item.LoadImage(true);
        score.CreateScoreEmpty(nullptr);
    }
    RECOGNIZED_PAGE_INFO Record()
    {
        RECOGNIZED_PAGE_INFO page;
        std::memset(&page, 0, sizeof page);
        page.firstAttempt = 0;
        page.pageNumber = 1;
        page.bitonalDib = item.m_bitonal.GetDIBPtr();
        page.greyImage = item.m_grey.GetImage();
        page.pix = item.m_picture.Get();
        return page;
    }
    CRecogItem item;
    CScore score;
};

void PageStage(benchmark::State& state)
{
    const std::string path = StagePage(static_cast<int>(state.range(1)));
    if (path.empty()) {
        state.SkipWithError(kNoRealPage);
        return;
    }
    OnePage one(path);
    const int stage = static_cast<int>(state.range(0));
    IMGSTRUCT* image = StageImage(path, one.item);
    for (auto _ : state) {
        CRecogRoutines context(nullptr);
        CLocScoreCreator builder(&one.score, nullptr);
        builder.BeginPart();
        context.pageBuilder = &builder;
        RECOGNIZED_PAGE_INFO page = one.Record();
        if (stage == 0) {
            benchmark::DoNotOptimize(context.CallRecognition(&page, nullptr));
        } else {
            state.PauseTiming();
            if (stage == 3)
                RunPageStructure(context, image, 300);
            state.ResumeTiming();
            if (stage == 1) {
                RunPageStructure(context, image, 300);
                state.PauseTiming();
                // What the staff detection found, to see that the page was read.
                state.counters["staves"] = context.pageDescr != nullptr ? context.pageDescr->staveCount : 0;
                state.ResumeTiming();
            } else if (stage == 2 || stage == 3) {
                if (stage == 2) {
                    state.PauseTiming();
                    RunPageStructure(context, image, 300);
                    state.ResumeTiming();
                }
                context.GetBarLines();
                context.ConvertBarlinesToEmf(context.pageDescr, reinterpret_cast<BarlineTable*>(context.barlineTable),
                                             1);
                if (stage == 3) {
                    state.PauseTiming();
                    builder.BeginPage(nullptr, 1, CPageInfo(), 300);
                    builder.CreatePageStructure(context.pageDescr);
                    state.ResumeTiming();
                    context.images = page.Images();
                    context.RecognizePageNotation(context.pageDescr,
                                                  reinterpret_cast<BarlineTable*>(context.barlineTable), &page,
                                                  nullptr);
                    state.PauseTiming();
                    builder.EndPage();
                    state.ResumeTiming();
                }
            }
        }
        state.PauseTiming();
        builder.EndPart();
        state.ResumeTiming();
    }
    FreeImg(image);
}
// 0 the whole page entry, 1 staff detection, 2 barlines, 3 barlines and the
// symbol passes.
BENCHMARK(PageStage)
    ->ArgsProduct({{0, 1, 2, 3}, {0, 1, 2, 3, 4, 5}})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

// The symbol passes of one page by share: the processor time of the
// passes' thread from their start to each of their twelve cancellation
// checks, and to their end, taken apart into the parts between them
// (counters in ms per page; processor time, so that other programs on the
// machine do not count).  The pages are those of PageStage.
void PageNotationShares(benchmark::State& state)
{
    static const char* const kShareNames[] = {
        "a_setup_blocks_first_signs", "b_measure_traces_changes", "c_time_changes", "d_stave_rects_frames",
        "e_pedals_dynamics", "f_stems_rests_jumps_keys_beams_heads", "g_stems_graces", "h_tablature",
        "i_ottavas", "j_erased_page", "k_other_symbols", "l_arcs_fingerings", "m_neural_pass_inserts"};
    constexpr int kShares = 13;
    const std::string path = StagePage(static_cast<int>(state.range(0)));
    if (path.empty()) {
        state.SkipWithError(kNoRealPage);
        return;
    }
    CRecogItem item(path.c_str(), 1, nullptr);
    item.LoadImage(true);
    CScore score;
    score.CreateScoreEmpty(nullptr);
    IMGSTRUCT* image = StageImage(path, item);
    const auto threadMs = [] {
        timespec now{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
        return static_cast<double>(now.tv_sec) * 1000.0 + static_cast<double>(now.tv_nsec) / 1e6;
    };
    std::vector<double> marks;
    CRecogRoutines::SetCancelCheckHook([&marks, &threadMs](int) { marks.push_back(threadMs()); });
    double sums[kShares] = {};
    int runs = 0;
    for (auto _ : state) {
        state.PauseTiming();
        CRecogRoutines context(nullptr);
        CLocScoreCreator builder(&score, nullptr);
        builder.BeginPart();
        context.pageBuilder = &builder;
        RECOGNIZED_PAGE_INFO page;
        std::memset(&page, 0, sizeof page);
        page.pageNumber = 1;
        page.bitonalDib = item.m_bitonal.GetDIBPtr();
        page.greyImage = item.m_grey.GetImage();
        page.pix = item.m_picture.Get();
        RunPageStructure(context, image, 300);
        context.GetBarLines();
        context.ConvertBarlinesToEmf(context.pageDescr, reinterpret_cast<BarlineTable*>(context.barlineTable), 1);
        builder.BeginPage(nullptr, 1, CPageInfo(), 300);
        builder.CreatePageStructure(context.pageDescr);
        context.images = page.Images();
        marks.clear();
        state.ResumeTiming();
        const double start = threadMs();
        context.RecognizePageNotation(context.pageDescr, reinterpret_cast<BarlineTable*>(context.barlineTable), &page,
                                      nullptr);
        const double end = threadMs();
        state.PauseTiming();
        double from = start;
        for (int i = 0; i < kShares; ++i) {
            const std::size_t at = static_cast<std::size_t>(i);
            const double to = std::max(from, at < marks.size() ? marks[at] : end);
            sums[i] += to - from;
            from = to;
        }
        ++runs;
        builder.EndPage();
        builder.EndPart();
        state.ResumeTiming();
    }
    CRecogRoutines::SetCancelCheckHook({});
    for (int i = 0; i < kShares; ++i)
        state.counters[kShareNames[i]] = runs > 0 ? sums[i] / runs : 0.0;
    FreeImg(image);
}
BENCHMARK(PageNotationShares)->DenseRange(0, 5)->Unit(benchmark::kMillisecond)->Iterations(3);

// An A4 page at 300 dpi (2480 x 3508) as a bitonal bitmap of random bits and
// as a grey image, both made into recognizer images as a page's entry makes
// them; the argument is the threads (the caller and its idle helpers).
void PageAsRecognizerImages(benchmark::State& state)
{
    constexpr int kWidth = 2480;
    constexpr int kHeight = 3508;
    const size_t stride = static_cast<size_t>((kWidth + 31) / 32) * 4;
    std::vector<unsigned char> block(40 + 8 + stride * kHeight);
    std::mt19937 random(3508);
    for (unsigned char& byte : block)
        byte = static_cast<unsigned char>(random());
    auto* dib = reinterpret_cast<tagBITMAPINFO*>(block.data());
    std::memset(block.data(), 0, 48);
    dib->bmiHeader.biSize = 40;
    dib->bmiHeader.biWidth = kWidth;
    dib->bmiHeader.biHeight = kHeight;
    dib->bmiHeader.biBitCount = 1;
    IMGSTRUCT* grey = CreateImg();
    AllocImgstruct(grey, kHeight, kWidth, GRAY);
    for (int y = 0; y < kHeight; ++y)
        std::memset(GetImgLine(grey, y), y & 0xff, kWidth);
    RecogImg images;
    images.bitmap = dib;
    images.grey = grey;

    // The caller with threads - 1 idle helpers standing by for the bands.
    test::WithIdleHelpers(static_cast<int>(state.range(0)), [&] {
        for (auto _ : state) {
            std::unique_ptr<vireo::Image> bitonal = images.bwToVireoImage();
            std::unique_ptr<vireo::Image> page = images.toVireoImage();
            benchmark::DoNotOptimize(bitonal->bits());
            benchmark::DoNotOptimize(page->bits());
        }
    });
    FreeImg(grey);
}
BENCHMARK(PageAsRecognizerImages)->Arg(1)->Arg(4)->Arg(8)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    return qn::bench::RunWithApplication(argc, argv);
}
