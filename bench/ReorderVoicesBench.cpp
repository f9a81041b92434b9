// Reordering the voices of a staff of 5,000 systems from its first
// measure: the call runs on through every following measure and back, in
// a loop, so it runs on a thread with a small stack (256 KiB) where a
// call nested per measure would overflow.
#include "App/Document/Quillatone4Doc.h"
#include "Score/Chunks/BarlineChunk.h"
#include "Score/Chunks/NoteChunk.h"
#include "Score/Chunks/StemChunk.h"
#include "Score/Chunks/VerticalEventChunk.h"
#include "Undo/ScoreOperator.h"
#include "Score/Structure/Measure.h"
#include "Score/Structure/Part.h"
#include "Score/Structure/Score.h"
#include "Score/Structure/System.h"
#include "Score/Structure/SystemManager.h"

#include "QtBenchMain.h"

#include <benchmark/benchmark.h>

#include <pthread.h>

namespace {

constexpr int kSystems = 5000;
constexpr std::size_t kSmallStack = 256 * 1024;

// One staff of the systems, each measure with a two-voice event.
void BuildScore(qn::CQuillatone4Doc& doc)
{
    doc.SetScore(new qn::CScore);
    doc.GetScore()->CreateScoreEmpty(&doc);
    qn::CSystemManager& manager = *doc.GetScore()->InsertPart(nullptr, 0)->GetSystemManager();
    while (manager.GetNumOfSystems() < static_cast<unsigned long>(kSystems))
        manager.InsertNewSystem(manager.GetNumOfSystems(), 5000, qn::kBarlineSingle);
    qn::CScoreIdGenerator& ids = doc.GetIdGenerator();
    for (unsigned long i = 0; i < manager.GetNumOfSystems(); ++i) {
        auto* event = new qn::CVerticalEventChunk(ids.GetNewID());
        event->SetLogicalPos(8000);
        event->InsertSelfToMeasure(manager.GetSystemRef(i)->GetMeasure(0));
        for (int voice = 0; voice < 2; ++voice) {
            auto* stem = new qn::CStemChunk(ids.GetNewID(), qn::kQuarter, 0);
            stem->SetVoice(voice);
            stem->InsertSelfToVE(event);
            (new qn::CNoteChunk(ids.GetNewID(), 0x8004 - 2 * voice, qn::kAccidentalNone))->InsertSelf(stem);
        }
    }
    doc.GetScore()->SetupClefsAndSignatures();
}

struct Job
{
    qn::CMeasure* measure;
    qn::CScoreOperator* op;
};

void* Reorder(void* argument)
{
    auto* job = static_cast<Job*>(argument);
    job->measure->ReorderVoices(job->op, false, false);
    return nullptr;
}

void BM_ReorderVoicesOverTheStaff(benchmark::State& state)
{
    qn::CQuillatone4Doc doc;
    BuildScore(doc);
    qn::CScoreOperator op(&doc, nullptr, &doc.GetIdGenerator());
    Job job{doc.GetScore()->GetPart(0)->GetSystemManager()->GetSystemRef(0)->GetMeasure(0), &op};
    pthread_attr_t attributes;
    pthread_attr_init(&attributes);
    pthread_attr_setstacksize(&attributes, kSmallStack);
    for (auto _ : state) {
        pthread_t thread;
        if (pthread_create(&thread, &attributes, Reorder, &job) != 0) {
            state.SkipWithError("no thread");
            break;
        }
        pthread_join(thread, nullptr);
    }
    pthread_attr_destroy(&attributes);
    state.counters["steps"] = static_cast<double>(job.measure->PlanReorderVoices(false, false).size());
}
BENCHMARK(BM_ReorderVoicesOverTheStaff)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return qn::bench::RunWithApplication(argc, argv);
}
