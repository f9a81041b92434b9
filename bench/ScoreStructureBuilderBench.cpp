// The score structure builder joining two open piano pieces (grand staff,
// slurs, ties, dynamics, hairpins) into one new score: both staves of the
// first piece followed by both of the second, copied through the score
// clipboard.  The argument is the measures of each piece; the counter
// "pages" the pages one piece lays out on.  The target is 10 s for two
// 100-page sources in a Release build.
#include "ImportedPiece.h"

#include <QtWidgets/QWidget>

#include "App/Document/Quillatone4Doc.h"
#include "App/ScoreStructure/ScoreStructure4.h"
#include "Mac/MacMFC/Controls/SyncProgressScope.h"
#include "Score/Structure/Part.h"
#include "Score/Structure/Score.h"

#include "QtBenchMain.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

using qn::bench::ImportedPiece;

// One new score part whose two staves join staff s of both sources.
qn::CScrStrucDoc JoinPlan(qn::CQuillatone4Doc* first, qn::CQuillatone4Doc* second)
{
    qn::CScrStrucDoc planned;
    qn::CScrStrucScorePart scorePart;
    scorePart.m_strName = "Piano";
    scorePart.m_docs = {first, second};
    scorePart.m_partIndexes = {0, 0};
    for (int s = 0; s < 2; ++s) {
        qn::CScrStrucPart staff;
        staff.m_docs = {first, second};
        staff.m_partIndexes = {0, 0};
        staff.m_staffIndexes = {s, s};
        scorePart.m_parts.push_back(staff);
    }
    planned.m_scoreParts = {scorePart};
    return planned;
}

void BM_ScoreStructureBuildJoin(benchmark::State& state)
{
    const int measures = static_cast<int>(state.range(0));
    const std::unique_ptr<qn::CQuillatone4Doc> first = ImportedPiece(measures);
    const std::unique_ptr<qn::CQuillatone4Doc> second = ImportedPiece(measures);
    if (first == nullptr || second == nullptr) {
        state.SkipWithError("the import failed");
        return;
    }
    first->GetScore()->RearrangePages(nullptr);
    second->GetScore()->RearrangePages(nullptr);
    state.counters["pages"] = first->GetScore()->GetPart(0)->GetNumberOfPages();
    const qn::CSyncProgressScope sync;
    qn::CScoreStructure4 builder;
    builder.SetProgressHook([](int, int) { return false; });
    builder.SetPlanned(JoinPlan(first.get(), second.get()));
    for (auto _ : state) {
        state.PauseTiming();
        auto made = std::make_unique<qn::CQuillatone4Doc>();
        made->SetScore(new qn::CScore);
        made->GetScore()->CreateScoreEmpty(made.get());
        state.ResumeTiming();
        if (builder.CreateDocument(made.get()) != 1) {
            state.SkipWithError("the builder made no score");
            return;
        }
        state.PauseTiming();
        made.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ScoreStructureBuildJoin)->Arg(100)->Arg(400)->Arg(1700)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

int main(int argc, char** argv)
{
    return qn::bench::RunWithApplication(argc, argv);
}
