// Hairpins and trills on one long staff with a chord in every measure:
// 1,000 spans of 1 to 8 measures on 500 measures (and twice both), one pass
// of the staff's piece upkeep, which also gathers the stems under each span.
#include "App/Document/Quillatone4Doc.h"
#include "Score/Chunks/BarlineChunk.h"
#include "Score/Chunks/NoteChunk.h"
#include "Score/Chunks/StemChunk.h"
#include "Score/Chunks/VerticalEventChunk.h"
#include "Score/Spanning/HairpinChunkData.h"
#include "Score/Spanning/TrillChunkData.h"
#include "Score/Structure/Measure.h"
#include "Score/Structure/Part.h"
#include "Score/Structure/Score.h"
#include "Score/Structure/Staff.h"
#include "Score/Structure/SystemManager.h"

#include "QtBenchMain.h"

#include <benchmark/benchmark.h>

#include <QtWidgets/QApplication>

#include <cstdlib>

namespace {

// A one-staff score of `measures` systems, each measure with two events of
// a one-note stem; span i starts in measure (i * 7) % (measures - 8), covers
// 1 + i % 8 measures and is a hairpin for even i, a trill for odd i.
void BuildScore(qn::CQuillatone4Doc& doc, int measures, int spans)
{
    doc.SetScore(new qn::CScore);
    doc.GetScore()->CreateScoreEmpty(&doc);
    qn::CSystemManager& manager = *doc.GetScore()->InsertPart(nullptr, 0)->GetSystemManager();
    while (manager.GetNumOfSystems() < static_cast<unsigned long>(measures))
        manager.InsertNewSystem(manager.GetNumOfSystems(), 5000, qn::kBarlineSingle);
    qn::CStaff* staff = manager.GetStaffRef(0);
    for (int m = 0; m < measures; ++m)
        for (int position : {8000, 24000}) {
            auto* event = new qn::CVerticalEventChunk(doc.GetIdGenerator().GetNewID());
            event->SetLogicalPos(position);
            event->InsertSelfToMeasure(staff->GetMeasure(m));
            auto* stem = new qn::CStemChunk(doc.GetIdGenerator().GetNewID(), qn::kQuarter, 0);
            stem->SetVoice(0);
            stem->InsertSelfToVE(event);
            (new qn::CNoteChunk(doc.GetIdGenerator().GetNewID(), 0x8004, qn::kAccidentalNone))->InsertSelf(stem);
        }
    for (int i = 0; i < spans; ++i) {
        const int first = (i * 7) % (measures - 8);
        const int last = first + i % 8;
        qn::CMeasure* begin = staff->GetMeasure(first);
        qn::CMeasure* end = staff->GetMeasure(last);
        const int beginPos = 1000 + (i * 37) % 20000;
        const int endPos = 21000 + (i * 53) % 11000;
        if (i % 2 == 0)
            qn::CHairpinChunkData::Create(nullptr, begin, beginPos, end, endPos, 1 + i % 4 / 2);
        else
            qn::CTrillChunkData::Create(nullptr, begin, beginPos, end, endPos);
    }
    staff->CheckLongSymbols();
}

void BM_CheckHairpinsAndTrills(benchmark::State& state)
{
    qn::CQuillatone4Doc doc;
    BuildScore(doc, static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    qn::CStaff* staff = doc.GetScore()->GetPart(0)->GetSystemManager()->GetStaffRef(0);
    for (auto _ : state) {
        staff->CheckLongSymbols();
        benchmark::ClobberMemory();
    }
    state.counters["spans"] = static_cast<double>(staff->GetLongChunks().size());
}
BENCHMARK(BM_CheckHairpinsAndTrills)->Args({500, 1000})->Args({1000, 2000})->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return qn::bench::RunWithApplication(argc, argv);
}
