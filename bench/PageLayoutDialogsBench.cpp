// The page layout dialogs on a large score: Format Score and Document Page
// Setup made ready to show (the opener's values over a score of about 100
// pages, the form built and initialised) within one frame (16 ms); Format
// Score's five steps and Unify Score with every option over a part of 16
// staves on about 100 pages, each one undoable operation, below 2 s.
#include <QtWidgets/QWidget>

#include "Dialogs/PageLayout/FormatScoreDlg.h"
#include "Dialogs/PageSetup/DialogDocumentPageSetup.h"
#include "Undo/ScoreOperator.h"
#include "Undo/UndoManager.h"
#include "Score/Pagging/ENFPage.h"
#include "Score/Structure/UnifyScoreOptions.h"

#include "PartBenchSupport.h"
#include "QtBenchMain.h"

#include <QtCore/QTemporaryDir>

#include <algorithm>

#include <benchmark/benchmark.h>

namespace {

constexpr int kStaves = 16;
constexpr int kSystemWidth = 15000;
// Four lines of sixteen staves to a default page: about 100 pages.
constexpr int kSystems = 400;

struct LargeScore
{
    LargeScore()
    {
        part = qn::bench::BuildPartScore(doc, kStaves, kSystems, kSystemWidth);
        doc.GetScore()->RearrangePages(part);
    }
    qn::CQuillatone4Doc doc;
    qn::CPart* part = nullptr;
};

// What the Format Score opener reads from every page: the largest inside
// area, for the optimal scale.
int OptimalScale(const qn::CPart& part)
{
    long long width = 0;
    long long height = 0;
    for (int p = 0; p < part.GetNumberOfPages(); ++p) {
        const qn::CENFPage* page = const_cast<qn::CPart&>(part).GetPage(p);
        width = std::max<long long>(width, page->GetInsideWidth());
        height = std::max<long long>(height, page->GetInsideHeight());
    }
    return width > 0 && height > 0 ? static_cast<int>(std::min(6840000 / width, 9144000 / height)) : 100;
}

void BM_FormatScoreOpens(benchmark::State& state)
{
    LargeScore score;
    for (auto _ : state) {
        qn::CFormatScoreDlg dialog;
        dialog.m_values.measuresPerLine = 4;
        dialog.m_values.proposedScale = OptimalScale(*score.part);
        dialog.CreateHidden();
        benchmark::DoNotOptimize(dialog.m_values.proposedScale);
        dialog.DestroyWindow();
    }
    state.counters["pages"] = score.part->GetNumberOfPages();
}
BENCHMARK(BM_FormatScoreOpens)->Unit(benchmark::kMillisecond);

void BM_PageSetupOpens(benchmark::State& state)
{
    LargeScore score;
    for (auto _ : state) {
        qn::CDialogDocumentPageSetup dialog;
        dialog.m_PageInfoManager = score.part->GetPageTemplates();
        dialog.m_nParts = 1;
        dialog.CreateHidden();
        benchmark::DoNotOptimize(dialog.m_PageLayouts.size());
        dialog.DestroyWindow();
    }
    state.counters["pages"] = score.part->GetNumberOfPages();
}
BENCHMARK(BM_PageSetupOpens)->Unit(benchmark::kMillisecond);

// Runs `change` as one operation, then undoes it untimed.
template <class Change>
void TimedOperation(benchmark::State& state, LargeScore& score, Change change)
{
    qn::CScoreOperator& op = score.doc.GetScoreOperator();
    for (auto _ : state) {
        {
            qn::CScopedScoreAction action(&op, 0);
            change(op);
        }
        state.PauseTiming();
        score.doc.GetUndoManager().Undo();
        state.ResumeTiming();
    }
    state.counters["pages"] = score.part->GetNumberOfPages();
}

void BM_FormatScoreFiveSteps(benchmark::State& state)
{
    LargeScore score;
    TimedOperation(state, score, [&](qn::CScoreOperator& op) {
        score.part->SetupIdents(&op, 9144);
        score.part->SetNumMeasuresPerSystem(&op, 0, 1 << 30, 3);
        score.part->SetupSpacing(&op, 9144, 3600, 3600);
        score.doc.GetScore()->Scale(&op, 90);
        score.part->Repunctuate(&op);
    });
}
BENCHMARK(BM_FormatScoreFiveSteps)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_UnifyScore(benchmark::State& state)
{
    LargeScore score;
    const qn::UnifyScoreOptions options{1, 1, 1, 1, 1, 1, 0};
    TimedOperation(state, score, [&](qn::CScoreOperator& op) {
        score.part->UnifyScore(&op, nullptr, score.part->GetSystemManager()->GetFirstSystem(), options);
    });
}
BENCHMARK(BM_UnifyScore)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv)
{
    // The library of page layouts goes to a folder of its own.
    QTemporaryDir home;
    if (home.isValid())
        setenv("HOME", home.path().toLocal8Bit().constData(), 1);
    return qn::bench::RunWithApplication(argc, argv);
}
