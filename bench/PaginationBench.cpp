// Pagination of one part of 1,000 and of 10,000 systems (two staves), with
// free barlines and with every barline set to "never break" (the whole
// part one chain on one line).  The walk is linear: 10,000 systems should
// take no more than about ten times as long as 1,000 (within 12 times).
#include "PartBenchSupport.h"
#include "QtBenchMain.h"

#include <benchmark/benchmark.h>

namespace {

constexpr int kStaves = 2;
constexpr int kNeverBreak = 2;

// A document whose score has one part of `systems` systems of width 3000
// on the default pages.
qn::CPart* BuildScore(qn::CQuillatone4Doc& doc, int systems, bool neverBreak)
{
    qn::CPart* part = qn::bench::BuildPartScore(doc, kStaves, systems, 3000);
    qn::CSystemManager& manager = *part->GetSystemManager();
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
