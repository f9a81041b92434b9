// Filing n vertical events into one measure of an empty score, within one
// batch of checks as an import files them: in time order, backwards, and
// all at one position.  Filing is meant to grow about linearly with n
// (16,000 events should take about 16 times as long as 1,000).
#include "App/Document/Quillatone4Doc.h"
#include "Score/Chunks/VerticalEventChunk.h"
#include "Score/Structure/Measure.h"
#include "Score/Structure/Part.h"
#include "Score/Structure/Score.h"
#include "Score/Structure/StaffCheckBatch.h"
#include "Score/Structure/System.h"
#include "Score/Structure/SystemManager.h"

#include "QtBenchMain.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

enum class Order { kForward, kBackward, kOnePosition };

int PositionOf(Order order, int i, int count)
{
    switch (order) {
    case Order::kForward:
        return i * 2;
    case Order::kBackward:
        return (count - i) * 2;
    case Order::kOnePosition:
        break;
    }
    return 1000;
}

void FileEvents(benchmark::State& state, Order order)
{
    const int count = static_cast<int>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        auto doc = std::make_unique<qn::CQuillatone4Doc>();
        doc->SetScore(new qn::CScore);
        doc->GetScore()->CreateScoreEmpty(doc.get());
        qn::CSystemManager* manager = doc->GetScore()->InsertPart(nullptr, 0)->GetSystemManager();
        qn::CMeasure* measure = manager->GetFirstSystem()->GetMeasure(0);
        qn::CScoreIdGenerator& ids = doc->GetIdGenerator();
        state.ResumeTiming();
        {
            const qn::CStaffCheckBatch batch(manager);
            for (int i = 0; i < count; ++i) {
                auto* event = new qn::CVerticalEventChunk(ids.GetNewID());
                event->SetLogicalPos(PositionOf(order, i, count));
                event->InsertSelfToMeasure(measure);
            }
        }
        benchmark::DoNotOptimize(measure->GetChunks().size());
        state.PauseTiming();
        doc.reset();
        state.ResumeTiming();
    }
    state.SetComplexityN(state.range(0));
}

void BM_FileEventsInOrder(benchmark::State& state)
{
    FileEvents(state, Order::kForward);
}
BENCHMARK(BM_FileEventsInOrder)->Arg(1000)->Arg(4000)->Arg(16000)->Unit(benchmark::kMillisecond)->Complexity();

void BM_FileEventsBackwards(benchmark::State& state)
{
    FileEvents(state, Order::kBackward);
}
BENCHMARK(BM_FileEventsBackwards)->Arg(1000)->Arg(4000)->Arg(16000)->Unit(benchmark::kMillisecond)->Complexity();

void BM_FileEventsAtOnePosition(benchmark::State& state)
{
    FileEvents(state, Order::kOnePosition);
}
BENCHMARK(BM_FileEventsAtOnePosition)->Arg(1000)->Arg(4000)->Arg(16000)->Unit(benchmark::kMillisecond)->Complexity();

} // namespace

int main(int argc, char** argv)
{
    return qn::bench::RunWithApplication(argc, argv);
}
