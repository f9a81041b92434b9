// Pagination of one part of 1,000 and of 10,000 systems (two staves), with
// free barlines and with every barline set to "never break" (the whole
// part one chain on one line).  The walk is linear: 10,000 systems should
// take no more than about ten times as long as 1,000 (within 12 times).
#include "Quillatone4Doc.h"
#include "Score/Chunks/BarlineChunk.h"
#include "Score/Structure/Part.h"
#include "Score/Structure/Score.h"
#include "Score/Structure/System.h"
#include "Score/Structure/SystemManager.h"

#include "QtBenchMain.h"

#include <benchmark/benchmark.h>

namespace {

constexpr int kStaves = 2;
constexpr int kNeverBreak = 2;

// A document whose score has one part of `systems` systems of width 3000
// on the default pages.
qn::CPart* BuildScore(qn::CQuillatone4Doc& doc, int systems, bool neverBreak)
{
    doc.SetScore(new qn::CScore);
    doc.GetScore()->CreateScoreEmpty(&doc);
    qn::CPart* part = doc.GetScore()->InsertPart(nullptr, 0);
    qn::CSystemManager& manager = *part->GetSystemManager();
    for (int staff = 1; staff < kStaves; ++staff) {
        manager.InsertNewStaff(0u, qn::kStaffNormal, static_cast<unsigned long>(staff));
        manager.InsertNewMeasuresToStaff(static_cast<unsigned long>(staff), nullptr, nullptr);
    }
    manager.GetFirstSystem()->SetFavouriteWidth(3000);
    while (manager.GetNumOfSystems() < static_cast<unsigned long>(systems))
        manager.InsertNewSystem(manager.GetNumOfSystems(), 3000, qn::kBarlineSingle);
    if (neverBreak)
        for (unsigned long i = 0; i + 1 < manager.GetNumOfSystems(); ++i)
            manager.GetSystemRef(i)->GetEndBarline()->SetPropertyDirect(qn::kBarlineParamBreak, kNeverBreak);
    return part;
}

void Paginate(benchmark::State& state, bool neverBreak)
{
    qn::CQuillatone4Doc doc;
    qn::CPart* part = BuildScore(doc, static_cast<int>(state.range(0)), neverBreak);
    for (auto _ : state) {
        doc.GetScore()->RearrangePages(part);
        benchmark::DoNotOptimize(part->GetNumberOfPages());
    }
    state.SetComplexityN(state.range(0));
    state.counters["pages"] = part->GetNumberOfPages();
}

void BM_PaginatePlain(benchmark::State& state)
{
    Paginate(state, false);
}
BENCHMARK(BM_PaginatePlain)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);

void BM_PaginateNeverBreak(benchmark::State& state)
{
    Paginate(state, true);
}
BENCHMARK(BM_PaginateNeverBreak)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);

} // namespace

int main(int argc, char** argv)
{
    return qn::bench::RunWithApplication(argc, argv);
}
