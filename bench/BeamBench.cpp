// Beams of a score of 4 staves by 1,000 measures of 8 eighth-note chords:
// two beams per measure, one beam in ten across a barline.  Measures how
// long recalculating every beam takes (extents, stem heights, drawing
// data), and rebuilding every beam's pieces.
#include "App/Document/Quillatone4Doc.h"
#include "Score/Chunks/BarlineChunk.h"
#include "Score/Chunks/BeamChunk.h"
#include "Score/Chunks/NoteChunk.h"
#include "Score/Chunks/StemChunk.h"
#include "Score/Chunks/VerticalEventChunk.h"
#include "Score/Structure/Measure.h"
#include "Score/Structure/Part.h"
#include "Score/Structure/Score.h"
#include "Score/Structure/Staff.h"
#include "Score/Structure/System.h"
#include "Score/Structure/SystemManager.h"

#include "QtBenchMain.h"

#include <benchmark/benchmark.h>

#include <QtWidgets/QApplication>

#include <cstdlib>
#include <vector>

namespace {

constexpr int kMeasures = 1000;
constexpr int kStaves = 4;
constexpr int kEvents = 8;

struct BeamedScore
{
    qn::CQuillatone4Doc doc;
    std::vector<qn::CBeamChunkData*> beams;

    BeamedScore()
    {
        doc.SetScore(new qn::CScore);
        doc.GetScore()->CreateScoreEmpty(&doc);
        qn::CSystemManager& manager = *doc.GetScore()->InsertPart(nullptr, 0)->GetSystemManager();
        for (int staff = 1; staff < kStaves; ++staff) {
            manager.InsertNewStaff(0u, qn::kStaffNormal, static_cast<unsigned long>(staff));
            manager.InsertNewMeasuresToStaff(static_cast<unsigned long>(staff), nullptr, nullptr);
        }
        while (manager.GetNumOfSystems() < static_cast<unsigned long>(kMeasures))
            manager.InsertNewSystem(manager.GetNumOfSystems(), 5000, qn::kBarlineSingle);
        qn::CScoreIdGenerator& ids = doc.GetIdGenerator();
        for (int s = 0; s < kStaves; ++s) {
            qn::CStaff* staff = manager.GetStaffRef(s);
            std::vector<qn::CStemChunk*> stems;
            for (int m = 0; m < kMeasures; ++m) {
                qn::CMeasure* measure = staff->GetMeasure(m);
                for (int e = 0; e < kEvents; ++e) {
                    auto* event = new qn::CVerticalEventChunk(ids.GetNewID());
                    event->SetLogicalPos(2048 + 4096 * e);
                    event->InsertSelfToMeasure(measure);
                    auto* stem = new qn::CStemChunk(ids.GetNewID(), qn::kEighth, 0);
                    stem->SetVoice(0);
                    stem->InsertSelfToVE(event);
                    (new qn::CNoteChunk(ids.GetNewID(), 0x88002 + e % 4, qn::kAccidentalNone))->InsertSelf(stem);
                    (new qn::CNoteChunk(ids.GetNewID(), 0x88006 + e % 3, qn::kAccidentalNone))->InsertSelf(stem);
                    stems.push_back(stem);
                }
            }
            // Beams of four; every fifth measure's second beam takes the
            // next measure's first two chords along.
            std::size_t i = 0;
            int beamIndex = 0;
            while (i < stems.size()) {
                std::size_t count = 4;
                if (beamIndex % 10 == 9 && i + 6 <= stems.size())
                    count = 6;
                else if (beamIndex % 10 == 0 && beamIndex > 0)
                    count = 2;
                qn::CBeamChunkData* beam = qn::CBeamChunkData::CreateBeam(nullptr, staff);
                for (std::size_t k = i; k < i + count && k < stems.size(); ++k)
                    beam->AssociateDirect(stems[k]);
                beam->GetPitchesFromStems(nullptr);
                beams.push_back(beam);
                i += count;
                ++beamIndex;
            }
        }
    }
};

void BM_RecalculateAllBeams(benchmark::State& state)
{
    BeamedScore score;
    for (auto _ : state)
        for (qn::CBeamChunkData* beam : score.beams)
            beam->RecalculateSelf();
    state.counters["beams"] = static_cast<double>(score.beams.size());
}
BENCHMARK(BM_RecalculateAllBeams)->Unit(benchmark::kMillisecond);

void BM_RebuildAllBeamPieces(benchmark::State& state)
{
    BeamedScore score;
    for (auto _ : state)
        for (qn::CBeamChunkData* beam : score.beams)
            beam->CheckMeasures();
}
BENCHMARK(BM_RebuildAllBeamPieces)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return qn::bench::RunWithApplication(argc, argv);
}
