// Start-up of the program's window, warm: every command table into a
// registry, the main window loaded with its six tool pages (about a hundred
// command buttons and four mini consoles) and shown, and the first turn of
// the event loop.  The target is a median below 300 ms in a Release build.
// Also the switch of tool layouts that every view activation makes.
#include "App/MainWindow/EMFFrame.h"
#include "App/MainWindow/MainFrm.h"
#include "App/Application/Quillatone4App.h"
#include "App/Document/Quillatone4Doc.h"
#include "App/View/Quillatone4View.h"
#include "ProgramBenchMain.h"
#include "Mac/MacMFC/Threads/ThreadIdentity.h"
#include "Mac/MacMFC/Window/QNQtActionManager.h"
#include "UI/Views/ScrollZoomView.h"

#include <benchmark/benchmark.h>

#include <QtCore/QCoreApplication>
#include <QtWidgets/QWidget>

#include <cstdlib>

namespace {

using namespace qn;

// Every table start-up registers, into a registry of its own.
void RegisterEveryTable(QNQtActionManager& registry)
{
    CQuillatone4App::RegisterApplicationCommands(registry);
    CQuillatone4Doc::RegisterActions(registry);
    CScrollZoomView::RegisterActions(registry);
    CQuillatone4View::RegisterActions(registry);
    CEMFFrame::RegisterActions(registry);
    CMainFrame::RegisterActions(registry);
}

void BM_StartToFirstEventLoopTurn(benchmark::State& state)
{
    for (auto _ : state) {
        QWidget owner;
        QNQtActionManager registry(&owner);
        RegisterEveryTable(registry);
        auto* frame = new CMainFrame;
        if (!frame->LoadFrame()) {
            state.SkipWithError("the main window did not load");
            delete frame;
            return;
        }
        CQuillatone4Doc::InstallPlaybackKeys(frame->GetSafeHwnd());
        frame->ShowWindow();
        QCoreApplication::processEvents();
        state.PauseTiming();
        delete frame;
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_StartToFirstEventLoopTurn)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

// A score view, a MIDI view and an image view activated in turn, then the
// last document window closed: four layouts with the mini console.
void BM_ToolLayoutsByViewKind(benchmark::State& state)
{
    auto* frame = new CMainFrame;
    if (!frame->LoadFrame()) {
        state.SkipWithError("the main window did not load");
        delete frame;
        return;
    }
    frame->ShowWindow();
    QCoreApplication::processEvents();
    for (auto _ : state) {
        frame->ViewActivated(CMainFrame::kViewKindScore, false);
        frame->ViewActivated(CMainFrame::kViewKindMidi, false);
        frame->ViewActivated(CMainFrame::kViewKindImage, false);
        frame->MDIDestroyed();
    }
    delete frame;
    QCoreApplication::processEvents();
}
BENCHMARK(BM_ToolLayoutsByViewKind)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

} // namespace

int main(int argc, char** argv)
{
    return qn::bench::RunWithProgram(argc, argv, "Quillatone Startup Bench", [](qn::CQuillatone4App* app) {
        app->RegisterDocTemplates();
        qn::CQuillatone4App::RegisterActions();
    });
}
