// Speed of the page score builder and of the merge of a run's pages.
//
// PageScore: the structure of a 12-stave page (six piano systems), four
// barlines per line and its inserts (about 1,500 objects: events, stems,
// notes, rests, beams), then EndPage.  Target (Release, one core): median
// below 10 ms.
// MergeTwentyPages: twenty such page scores merged into one score and
// recalculated, the pages' copies made on the argument's threads at once
// (1: one after the other).  Target: below 1 s.
#include "../tests/recognition/PageScoreTestSupport.h"

#include "Recognition/Builder/MetaLocScoreCreator.h"

#include <benchmark/benchmark.h>

namespace {

using namespace qn;

void FillPage(CLocScoreCreator& creator)
{
    creator.BeginPart();
    creator.BeginPage(nullptr, 1, CPageInfo(), 300);
    auto descr = test::MakePageDescr(test::EvenPage(6, 2, 20, 110));
    creator.CreatePageStructure(descr.get());
    for (int s = 0; s < 6; ++s) {
        creator.SetCurrentSystem(0, s);
        creator.SetCurrentStave(0, 0);
        for (int x = 540; x < 2300; x += 440)
            creator.InsertBarlineToCurrentSystem(0, x, -1);
        for (int j = 0; j < 2; ++j) {
            creator.SetCurrentStave(0, j);
            const CRecogStaff* staff = creator.GetCurrentStaff(0);
            const int top = staff->rect.top;
            for (int x = 130; x < 2280; x += 60) {
                if (x % 7 == 0) {
                    creator.InsertRestWithVEToCurrentStaff(0, x, static_cast<ENF_DURATION>(4), 0,
                                                           CRect(x - 8, top + 20, x + 8, top + 60));
                    continue;
                }
                CBeamChunkData* beam = x % 5 == 0 ? creator.CreateBeamInCurrentStaff(0, top - 30, top - 34) : nullptr;
                CStemChunk* stem =
                    creator.InsertStemWithVEToCurrentStaff(0, x, static_cast<ENF_DURATION>(4), 0, true, beam);
                creator.InsertNoteToCurrentStem(128 + x % 9, 0, 0, CRect(x - 12, top + 30, x, top + 50));
                creator.InsertNoteToCurrentStem(132 + x % 5, 128, 0, CRect(x - 12, top + 10, x, top + 30));
                creator.SetupStemHeight(0, stem, true, CRect(x, top - 30, x + 2, top + 40));
            }
        }
    }
    creator.EndPage();
    creator.EndPart();
}

void PageScore(benchmark::State& state)
{
    for (auto _ : state) {
        CScore score;
        score.CreateScoreEmpty(nullptr);
        CLocScoreCreator creator(&score, nullptr);
        FillPage(creator);
        benchmark::DoNotOptimize(score.GetPartCount());
    }
    CScore score;
    score.CreateScoreEmpty(nullptr);
    CLocScoreCreator creator(&score, nullptr);
    FillPage(creator);
    state.counters["objects"] = static_cast<double>(score.GetIDGenerator().m_nLastID);
}
BENCHMARK(PageScore)->Unit(benchmark::kMillisecond);

// Twenty recognized pages of one part, each in its own page score.
void FillTwentyPages(CMetaLocScoreCreator& meta)
{
    for (int p = 0; p < 20; ++p) {
        CLocScoreCreator* creator = meta.CreateScoreCreator();
        creator->SetNewPart(p == 0);
        FillPage(*creator);
    }
}

void MergeTwentyPages(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        CScore target;
        target.CreateScoreEmpty(nullptr);
        CMetaLocScoreCreator meta(&target, nullptr);
        FillTwentyPages(meta);
        state.ResumeTiming();
        meta.MergeScores(static_cast<int>(state.range(0)));
        meta.PostRecogRecalculation(nullptr);
        benchmark::DoNotOptimize(target.GetPartCount());
    }
}
BENCHMARK(MergeTwentyPages)->Arg(1)->Arg(8)->Unit(benchmark::kMillisecond)->Iterations(3);

// The merge alone of the twenty pages, on the argument's threads.
void MergeTwentyPagesWithoutRecalculation(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        CScore target;
        target.CreateScoreEmpty(nullptr);
        CMetaLocScoreCreator meta(&target, nullptr);
        FillTwentyPages(meta);
        state.ResumeTiming();
        meta.MergeScores(static_cast<int>(state.range(0)));
        benchmark::DoNotOptimize(target.GetPartCount());
    }
}
BENCHMARK(MergeTwentyPagesWithoutRecalculation)->Arg(1)->Arg(2)->Arg(8)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

BENCHMARK_MAIN();
