// One full refresh of every command's state while a score view of a long
// score (100 pages and more) is the active view: the work done after each
// triggered command and each translated input event, with the score view's
// whole command table registered.  Expected well below 2 ms a refresh in a
// Release build.
#include "MainFrm.h"
#include "Mac/MacMFC/Document/DocTemplate.h"
#include "Mac/MacMFC/Document/FrameWnd.h"
#include "Mac/MacMFC/Threads/ThreadIdentity.h"
#include "Mac/MacMFC/Window/QNQtAction.h"
#include "Mac/MacMFC/Window/QNQtActionManager.h"
#include "Quillatone4App.h"
#include "Quillatone4Doc.h"
#include "Quillatone4View.h"
#include "QuillatoneMultiDocTemplate.h"
#include "Mac/MacMFC/Window/ModalSeam.h"
#include "Score/Pagging/ScoreContext.h"
#include "Score/Structure/Part.h"
#include "Score/Structure/Score.h"
#include "Score/Structure/System.h"
#include "Score/Structure/SystemManager.h"

#include <benchmark/benchmark.h>

#include <QtCore/QCoreApplication>
#include <QtWidgets/QMdiArea>
#include <QtWidgets/QMdiSubWindow>

#include <cstdlib>

namespace {

qn::CQuillatone4View* g_view = nullptr;

// A new score (the New Score dialog answered with OK) grown to `systems`
// systems and laid out, in a score window made the active one; its score
// pane, or null.
qn::CQuillatone4View* OpenLongScore(int systems)
{
    const qn::ScopedModalAnswerer ok([](const qn::ModalRequest&) { return QVariant(1); });
    auto* doc = dynamic_cast<qn::CQuillatone4Doc*>(
        qn::CQuillatone4App::GetInstance()->GetScoreTemplate()->OpenDocumentFile(nullptr, 1));
    if (doc == nullptr || doc->GetScore() == nullptr || doc->GetScore()->GetPartCount() == 0)
        return nullptr;
    qn::CScore* score = doc->GetScore();
    qn::CSystemManager* manager = score->GetPart(0)->GetSystemManager();
    manager->InsertNewSystems(1, systems - 1, qn::CSystem::kDefaultWidth, 1);
    score->RearrangePages(nullptr);
    doc->UpdateAllViews(nullptr, 0, nullptr);
    qn::POSITION pos = doc->GetFirstViewPosition();
    qn::CView* first = pos != nullptr ? doc->GetNextView(pos) : nullptr;
    qn::CFrameWnd* frame = first != nullptr ? first->GetParentFrame() : nullptr;
    if (frame == nullptr)
        return nullptr;
    if (auto* sub = qobject_cast<QMdiSubWindow*>(frame->GetSafeHwnd()))
        qn::CMainFrame::Get()->GetMDIArea()->setActiveSubWindow(sub);
    frame->SetActiveView(frame->GetActiveView() != nullptr ? frame->GetActiveView() : first);
    return dynamic_cast<qn::CQuillatone4View*>(qn::GetCommandTarget(qn::QNQtAction::ActiveView));
}

void BM_RefreshCommandsWithAScoreViewActive(benchmark::State& state)
{
    if (g_view == nullptr || g_view->GetScoreContext() == nullptr) {
        state.SkipWithError("no score view");
        return;
    }
    state.counters["pages"] = g_view->GetScoreContext()->GetNumberOfPagesInPart();
    qn::QNQtActionManager& registry = qn::QNQtActionManager::Get();
    state.counters["commands"] = static_cast<double>(registry.GetActions().size());
    for (auto _ : state)
        registry.UpdateCommandUI();
}
BENCHMARK(BM_RefreshCommandsWithAScoreViewActive)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(9)
    ->ReportAggregatesOnly(true);

} // namespace

int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QCoreApplication::setOrganizationName("Tessmor");
    QCoreApplication::setApplicationName("Quillatone Command State Bench");
    qn::InitThreading();
    int appArgc = 1;
    auto* app = new qn::CQuillatone4App(appArgc, argv);
    qn::QNQtActionManager::Get();
    app->InitializeProperties();
    app->InitializeHiddenProperties();
    app->RegisterDocTemplates();
    qn::CQuillatone4App::RegisterStartupActions();
    auto* frame = new qn::CMainFrame;
    if (!frame->LoadFrame())
        return 1;
    app->m_pMainWnd = frame;
    // The new score's pages hold about 70 systems: 7200 give more than 100
    // pages (the count is reported with the result).
    g_view = OpenLongScore(7200);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    app->CloseAllDocuments(1);
    delete frame;
    app->m_pMainWnd = nullptr;
    return 0;
}
