// Spanning symbols on one long staff: 1,000 symbols of 1 to 8 measures on
// 500 measures (and twice both), one pass of the staff's piece upkeep.
#include "../tests/support/TestSpanKind.h"

#include "App/Document/Quillatone4Doc.h"
#include "Score/Chunks/BarlineChunk.h"
#include "Score/Structure/Part.h"
#include "Score/Structure/Score.h"
#include "Score/Structure/Staff.h"
#include "Score/Structure/SystemManager.h"

#include "QtBenchMain.h"

#include <benchmark/benchmark.h>

#include <QtWidgets/QApplication>

#include <cstdlib>

namespace {

// A one-staff score of `measures` systems with `spans` symbols; symbol i
// starts in measure (i * 7) % measures and covers 1 + i % 8 measures.
void BuildScore(qn::CQuillatone4Doc& doc, int measures, int spans)
{
    doc.SetScore(new qn::CScore);
    doc.GetScore()->CreateScoreEmpty(&doc);
    qn::CSystemManager& manager = *doc.GetScore()->InsertPart(nullptr, 0)->GetSystemManager();
    while (manager.GetNumOfSystems() < static_cast<unsigned long>(measures))
        manager.InsertNewSystem(manager.GetNumOfSystems(), 5000, qn::kBarlineSingle);
    qn::CStaff* staff = manager.GetStaffRef(0);
    for (int i = 0; i < spans; ++i) {
        const int first = (i * 7) % (measures - 8);
        const int last = first + i % 8;
        qn::CLongChunkData::CreateWithMarkers(nullptr, qn::test::kTestSpanType, 0, staff->GetMeasure(first),
                                              1000 + (i * 37) % 20000, staff->GetMeasure(last),
                                              21000 + (i * 53) % 11000);
    }
    staff->CheckLongSymbols();
}

void BM_CheckLongSymbols(benchmark::State& state)
{
    const qn::test::ScopedSpanKind kind;
    qn::CQuillatone4Doc doc;
    BuildScore(doc, static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    qn::CStaff* staff = doc.GetScore()->GetPart(0)->GetSystemManager()->GetStaffRef(0);
    for (auto _ : state) {
        staff->CheckLongSymbols();
        benchmark::ClobberMemory();
    }
    state.counters["spans"] = static_cast<double>(staff->GetLongChunks().size());
}
BENCHMARK(BM_CheckLongSymbols)->Args({500, 1000})->Args({1000, 2000})->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return qn::bench::RunWithApplication(argc, argv);
}
