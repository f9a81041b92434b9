// A score of 2,000 systems by 4 staves: building its grid, saving it and
// loading it back into a document.
#include "Score/Records/ENFLoader.h"
#include "Score/Records/ENFSaver.h"
#include "Mac/MacMFC/Controls/ProgressInterface.h"
#include "App/Document/Quillatone4Doc.h"
#include "Score/Chunks/BarlineChunk.h"
#include "Score/Structure/Part.h"
#include "Score/Structure/Score.h"
#include "Score/Structure/SystemManager.h"

#include "QtBenchMain.h"

#include <benchmark/benchmark.h>

#include <QtWidgets/QApplication>
#include <QtWidgets/QWidget>

#include <cstdlib>
#include <vector>

namespace {

constexpr int kSystems = 2000;
constexpr int kStaves = 4;

// A document whose score has one part of the grid's size.
void BuildScore(qn::CQuillatone4Doc& doc)
{
    doc.SetScore(new qn::CScore);
    doc.GetScore()->CreateScoreEmpty(&doc);
    qn::CSystemManager& manager = *doc.GetScore()->InsertPart(nullptr, 0)->GetSystemManager();
    for (int staff = 1; staff < kStaves; ++staff) {
        manager.InsertNewStaff(0u, qn::kStaffNormal, static_cast<unsigned long>(staff));
        manager.InsertNewMeasuresToStaff(static_cast<unsigned long>(staff), nullptr, nullptr);
    }
    while (manager.GetNumOfSystems() < static_cast<unsigned long>(kSystems))
        manager.InsertNewSystem(manager.GetNumOfSystems(), 5000, qn::kBarlineSingle);
}

std::vector<char> SaveScore(const qn::CScore& score)
{
    qn::CENFSaver saver{qn::CString()};
    score.Save(saver, false);
    return std::vector<char>(saver.GetBytes(), saver.GetBytes() + saver.GetLength());
}

void BM_BuildGrid(benchmark::State& state)
{
    for (auto _ : state) {
        qn::CQuillatone4Doc doc;
        BuildScore(doc);
        benchmark::DoNotOptimize(doc.GetScore());
    }
}
BENCHMARK(BM_BuildGrid)->Unit(benchmark::kMillisecond);

void BM_SaveGrid(benchmark::State& state)
{
    qn::CQuillatone4Doc doc;
    BuildScore(doc);
    for (auto _ : state) {
        std::vector<char> bytes = SaveScore(*doc.GetScore());
        benchmark::DoNotOptimize(bytes.data());
    }
}
BENCHMARK(BM_SaveGrid)->Unit(benchmark::kMillisecond);

void BM_LoadGrid(benchmark::State& state)
{
    qn::CQuillatone4Doc source;
    BuildScore(source);
    const std::vector<char> bytes = SaveScore(*source.GetScore());
    qn::CProgressInterface::sWorkSyncAndDontShowProgress = true;
    for (auto _ : state) {
        qn::CQuillatone4Doc doc;
        qn::CENFLoader loader(bytes, &doc);
        auto* score = new qn::CScore;
        doc.SetScore(score);
        if (!score->CreateScore(&doc, loader))
            state.SkipWithError("the grid did not load");
        benchmark::DoNotOptimize(score);
    }
    state.counters["bytes"] = static_cast<double>(bytes.size());
}
BENCHMARK(BM_LoadGrid)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return qn::bench::RunWithApplication(argc, argv);
}
