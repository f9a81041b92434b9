// The property dialogs' apply-to-all edits on a long score: 400 systems of
// 16 staves (about 100 pages), each measure with two one-note quarters, the
// first staccato with an arpeggio, a 3:2 tuplet and a trill.  One step each:
// every staccato's amount, every tuplet of 3:2 relabelled, every trill's
// speed, every arpeggio's spread.  Expected below 500 ms a step.  Release
// build.  Each step is undone outside the timing.
#include "App/Document/Quillatone4Doc.h"
#include "Score/Chunks/ArpeggioChunk.h"
#include "Score/Chunks/BarlineChunk.h"
#include "Score/Chunks/DurationChunk.h"
#include "Score/Chunks/NoteChunk.h"
#include "Score/Chunks/StemArticulations.h"
#include "Score/Chunks/StemChunk.h"
#include "Score/Chunks/VerticalEventChunk.h"
#include "Undo/ScoreOperator.h"
#include "Undo/UndoManager.h"
#include "Score/Spanning/TrillChunkData.h"
#include "Score/Spanning/TupletChunkData.h"
#include "Score/Structure/Measure.h"
#include "Score/Structure/Part.h"
#include "Score/Structure/Score.h"
#include "Score/Structure/Staff.h"
#include "Score/Structure/SystemManager.h"

#include "QtBenchMain.h"

#include <benchmark/benchmark.h>

#include <functional>
#include <memory>

namespace {

constexpr int kSystems = 400;
constexpr int kStaves = 16;
constexpr unsigned kPropertiesCaption = 44164;

void BuildScore(qn::CQuillatone4Doc& doc)
{
    doc.SetScore(new qn::CScore);
    doc.GetScore()->CreateScoreEmpty(&doc);
    qn::CSystemManager& manager = *doc.GetScore()->InsertPart(nullptr, 0)->GetSystemManager();
    while (manager.GetNumOfStaffs() < kStaves)
        manager.InsertNewStaff(doc.GetIdGenerator().GetNewID(), qn::kStaffNormal,
                               static_cast<unsigned long>(manager.GetNumOfStaffs()));
    while (manager.GetNumOfSystems() < static_cast<unsigned long>(kSystems))
        manager.InsertNewSystem(manager.GetNumOfSystems(), 5000, qn::kBarlineSingle);
    for (int s = 0; s < manager.GetNumOfStaffs(); ++s) {
        qn::CStaff* staff = manager.GetStaffRef(s);
        for (int m = 0; m < kSystems; ++m) {
            qn::CMeasure* measure = staff->GetMeasure(m);
            if (measure == nullptr)
                continue;
            qn::CVerticalEventChunk* first = nullptr;
            for (int position : {8000, 24000}) {
                auto* event = new qn::CVerticalEventChunk(doc.GetIdGenerator().GetNewID());
                event->SetLogicalPos(position);
                event->InsertSelfToMeasure(measure);
                auto* stem = new qn::CStemChunk(doc.GetIdGenerator().GetNewID(), qn::kQuarter, 0);
                stem->SetVoice(0);
                stem->InsertSelfToVE(event);
                (new qn::CNoteChunk(doc.GetIdGenerator().GetNewID(), 0x8004, qn::kAccidentalNone))->InsertSelf(stem);
                if (first == nullptr) {
                    first = event;
                    qn::CStemArticulation marks = stem->GetArticulation();
                    marks.SetByte(qn::CStemArticulation::kStaccato, 1);
                    stem->SetArticulationDirect(marks);
                }
            }
            (new qn::CArpeggioChunk(doc.GetIdGenerator().GetNewID()))->InsertSelfToVe(first);
            qn::CTupletChunkData::Create(nullptr, measure, 4000, measure, 28000);
            qn::CTrillChunkData::Create(nullptr, measure, 4000, measure, 28000);
        }
        staff->CheckLongSymbols();
    }
}

struct Fixture
{
    Fixture() { BuildScore(doc); }
    qn::CQuillatone4Doc doc;
};

Fixture& Long()
{
    static Fixture fixture;
    return fixture;
}

void RunStep(benchmark::State& state, const std::function<void(qn::CScore&, qn::CScoreOperator&)>& step)
{
    qn::CQuillatone4Doc& doc = Long().doc;
    qn::CScoreOperator& op = doc.GetScoreOperator();
    int recorded = 0;
    for (auto _ : state) {
        op.BeginOperation(kPropertiesCaption);
        step(*doc.GetScore(), op);
        op.FinishOperation();
        state.PauseTiming();
        if (doc.GetUndoManager().CanUndo()) {
            ++recorded;
            doc.GetUndoManager().Undo();
        }
        state.ResumeTiming();
    }
    if (recorded == 0)
        state.SkipWithError("the step recorded nothing");
}

void BM_EveryStaccato(benchmark::State& state)
{
    RunStep(state, [](qn::CScore& score, qn::CScoreOperator& op) {
        score.ChangeAllStemsProperty(&op, qn::kStemParamStaccatoPercent, 60, true, false);
    });
}
BENCHMARK(BM_EveryStaccato)->Unit(benchmark::kMillisecond);

void BM_EveryTuplet(benchmark::State& state)
{
    RunStep(state, [](qn::CScore& score, qn::CScoreOperator& op) {
        score.ChangeAllTupletsText(&op, 3, 2, qn::CString("3:2"));
    });
}
BENCHMARK(BM_EveryTuplet)->Unit(benchmark::kMillisecond);

void BM_EveryTrill(benchmark::State& state)
{
    RunStep(state, [](qn::CScore& score, qn::CScoreOperator& op) { score.ChangeAllTrillsProp(&op, 16); });
}
BENCHMARK(BM_EveryTrill)->Unit(benchmark::kMillisecond);

void BM_EveryArpeggio(benchmark::State& state)
{
    RunStep(state, [](qn::CScore& score, qn::CScoreOperator& op) { score.ChangeAllArpeggioProperties(&op, 64); });
}
BENCHMARK(BM_EveryArpeggio)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return qn::bench::RunWithApplication(argc, argv);
}
