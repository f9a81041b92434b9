// The accidental state of a score of 4 staves by 1,000 measures by 8
// events (chords of 2 or 3 notes, an accidental on one note in four, in
// every measure one chord with a note drawn on the neighbouring staff):
// the whole chain, and one measure's chain after an accidental changed.
#include "App/Document/Quillatone4Doc.h"
#include "Score/Chunks/BarlineChunk.h"
#include "Score/Chunks/NoteChunk.h"
#include "Score/Chunks/StemChunk.h"
#include "Score/Chunks/VerticalEventChunk.h"
#include "Score/Structure/Measure.h"
#include "Score/Structure/Part.h"
#include "Score/Structure/Score.h"
#include "Score/Structure/System.h"
#include "Score/Structure/SystemManager.h"

#include "QtBenchMain.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

constexpr int kSystems = 1000;
constexpr int kStaves = 4;
constexpr int kEvents = 8;
constexpr int kCrossEvent = 3;

struct Built
{
    qn::CQuillatone4Doc doc;
    std::vector<qn::CMeasure*> measures;
    qn::CNoteChunk* edited = nullptr;
};

void BuildScore(Built& built)
{
    qn::CQuillatone4Doc& doc = built.doc;
    doc.SetScore(new qn::CScore);
    doc.GetScore()->CreateScoreEmpty(&doc);
    qn::CSystemManager& manager = *doc.GetScore()->InsertPart(nullptr, 0)->GetSystemManager();
    qn::CScoreIdGenerator& ids = doc.GetIdGenerator();
    for (int staff = 1; staff < kStaves; ++staff) {
        manager.InsertNewStaff(ids.GetNewID(), qn::kStaffNormal, static_cast<unsigned long>(staff));
        manager.InsertNewMeasuresToStaff(static_cast<unsigned long>(staff), nullptr, &ids);
    }
    while (manager.GetNumOfSystems() < static_cast<unsigned long>(kSystems))
        manager.InsertNewSystem(manager.GetNumOfSystems(), 5000, qn::kBarlineSingle);

    int noteCount = 0;
    for (int system = 0; system < kSystems; ++system) {
        for (int staff = 0; staff < kStaves; ++staff) {
            qn::CMeasure* measure = manager.GetSystemRef(static_cast<unsigned long>(system))->GetMeasure(staff);
            built.measures.push_back(measure);
            for (int e = 0; e < kEvents; ++e) {
                auto* event = new qn::CVerticalEventChunk(ids.GetNewID());
                event->SetLogicalPos(1000 + e * 3800);
                event->InsertSelfToMeasure(measure);
                auto* stem = new qn::CStemChunk(ids.GetNewID(), qn::kEighth, 0);
                stem->SetVoice(0);
                stem->InsertSelfToVE(event);
                const int notes = 2 + (e % 2);
                for (int n = 0; n < notes; ++n) {
                    int pitch = 0x88000 + (e + 2 * n + system) % 9;
                    if (e == kCrossEvent && n == notes - 1)
                        pitch = (staff == 0 ? 0x010000 : 0x200000) | ((0x8004 + system % 3) & 0xFFFF);
                    const unsigned char accidental =
                        (noteCount++ % 4) == 0 ? (noteCount % 8 == 1 ? qn::kAccidentalSharp : qn::kAccidentalFlat)
                                               : qn::kAccidentalNone;
                    auto* note = new qn::CNoteChunk(ids.GetNewID(), pitch, accidental);
                    note->InsertSelf(stem);
                    if (system == kSystems / 2 && staff == 1 && e == kCrossEvent && n == notes - 1)
                        built.edited = note;
                }
            }
        }
    }
    doc.GetScore()->SetupClefsAndSignatures();
}

Built& Score()
{
    static Built* built = [] {
        auto* b = new Built;
        BuildScore(*b);
        return b;
    }();
    return *built;
}

void BM_WholeAccidentalChain(benchmark::State& state)
{
    Built& built = Score();
    for (auto _ : state)
        for (qn::CMeasure* measure : built.measures)
            measure->SetupClefAndSignaturesinVEs();
}
BENCHMARK(BM_WholeAccidentalChain)->Unit(benchmark::kMillisecond);

void BM_ScoreClefsAndSignatures(benchmark::State& state)
{
    Built& built = Score();
    for (auto _ : state)
        built.doc.GetScore()->SetupClefsAndSignatures();
}
BENCHMARK(BM_ScoreClefsAndSignatures)->Unit(benchmark::kMillisecond);

// A cross-staff note's accidental changes: its measure and the measure
// above where it is drawn are set up again.
void BM_OneMeasureAfterAnEdit(benchmark::State& state)
{
    Built& built = Score();
    bool sharp = false;
    for (auto _ : state) {
        sharp = !sharp;
        built.edited->SetAccidentalDirect(sharp ? qn::kAccidentalSharp : qn::kAccidentalNone);
    }
}
BENCHMARK(BM_OneMeasureAfterAnEdit)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    return qn::bench::RunWithApplication(argc, argv);
}
