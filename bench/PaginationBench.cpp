// Pagination of one part of 1,000 and of 10,000 systems (two staves), with
// free barlines and with every barline set to "never break" (the whole
// part one chain on one line).  The walk is linear: 10,000 systems run
// within 12 times the instructions of 1,000 (callgrind: about 8 times).
// Their time grows more (about 15 to 25 times): the 1,000 systems' objects
// (about 2 MB of cache lines per walk) stay in the cache from one walk to
// the next, the 10,000 systems' (about 20 MB) come from memory each time.
// Building the part is measured too: one batch of insertions against as
// many single ones.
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

// The setup itself: a part of n systems built by single insertions (each
// numbering every bar again) and by one batch (numbered once).
void BuildSystems(benchmark::State& state, bool batch)
{
    const int systems = static_cast<int>(state.range(0));
    for (auto _ : state) {
        qn::CQuillatone4Doc doc;
        doc.SetScore(new qn::CScore);
        doc.GetScore()->CreateScoreEmpty(&doc);
        qn::CSystemManager& manager = *doc.GetScore()->InsertPart(nullptr, 0)->GetSystemManager();
        if (batch)
            manager.InsertNewSystems(1, systems - 1, 3000, qn::kBarlineSingle);
        else
            while (manager.GetNumOfSystems() < static_cast<unsigned long>(systems))
                manager.InsertNewSystem(manager.GetNumOfSystems(), 3000, qn::kBarlineSingle);
        benchmark::DoNotOptimize(manager.GetNumOfSystems());
    }
    state.SetComplexityN(state.range(0));
}

void BM_BuildSystemsOneByOne(benchmark::State& state)
{
    BuildSystems(state, false);
}
BENCHMARK(BM_BuildSystemsOneByOne)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Complexity();

void BM_BuildSystemsInABatch(benchmark::State& state)
{
    BuildSystems(state, true);
}
BENCHMARK(BM_BuildSystemsInABatch)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Complexity();

} // namespace

int main(int argc, char** argv)
{
    return qn::bench::RunWithApplication(argc, argv);
}
