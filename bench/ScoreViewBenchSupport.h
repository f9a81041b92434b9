// A score view of a long score for the benchmarks of the score view: the
// program's application, main window and score template, and a new score
// grown to many systems in the active score window.
#pragma once

#include "App/MainWindow/MainFrm.h"
#include "ProgramBenchMain.h"
#include "Mac/MacMFC/Document/DocTemplate.h"
#include "Mac/MacMFC/Document/FrameWnd.h"
#include "Mac/MacMFC/Threads/ThreadIdentity.h"
#include "Mac/MacMFC/Window/ModalSeam.h"
#include "Mac/MacMFC/Window/QNQtAction.h"
#include "Mac/MacMFC/Window/QNQtActionManager.h"
#include "App/Application/Quillatone4App.h"
#include "App/Document/Quillatone4Doc.h"
#include "App/View/Quillatone4View.h"
#include "App/Application/QuillatoneMultiDocTemplate.h"
#include "Score/Pagging/ScoreContext.h"
#include "Score/Structure/Part.h"
#include "Score/Structure/Score.h"
#include "Score/Structure/System.h"
#include "Score/Structure/SystemManager.h"

#include <benchmark/benchmark.h>

#include <QtCore/QCoreApplication>
#include <QtCore/QString>
#include <QtWidgets/QMdiArea>
#include <QtWidgets/QMdiSubWindow>

#include <cstdlib>
#include <functional>

namespace qn::bench {

// The document's score window made the active one; its score pane, or null.
inline CQuillatone4View* ActivateScoreWindow(CQuillatone4Doc* doc)
{
    POSITION pos = doc->GetFirstViewPosition();
    CView* first = pos != nullptr ? doc->GetNextView(pos) : nullptr;
    CFrameWnd* frame = first != nullptr ? first->GetParentFrame() : nullptr;
    if (frame == nullptr)
        return nullptr;
    if (auto* sub = qobject_cast<QMdiSubWindow*>(frame->GetSafeHwnd()))
        CMainFrame::Get()->GetMDIArea()->setActiveSubWindow(sub);
    frame->SetActiveView(frame->GetActiveView() != nullptr ? frame->GetActiveView() : first);
    return dynamic_cast<CQuillatone4View*>(GetCommandTarget(QNQtAction::ActiveView));
}

// A new score (the New Score dialog answered with OK) grown to `systems`
// systems and laid out, in a score window made the active one; its score
// pane, or null.
inline CQuillatone4View* OpenLongScore(int systems)
{
    const ScopedModalAnswerer ok([](const ModalRequest&) { return QVariant(1); });
    auto* doc = dynamic_cast<CQuillatone4Doc*>(
        CQuillatone4App::GetInstance()->GetScoreTemplate()->OpenDocumentFile(nullptr, 1));
    if (doc == nullptr || doc->GetScore() == nullptr || doc->GetScore()->GetPartCount() == 0)
        return nullptr;
    CScore* score = doc->GetScore();
    CSystemManager* manager = score->GetPart(0)->GetSystemManager();
    manager->InsertNewSystems(1, systems - 1, CSystem::kDefaultWidth, 1);
    score->RearrangePages(nullptr);
    doc->UpdateAllViews(nullptr, 0, nullptr);
    return ActivateScoreWindow(doc);
}


// A MusicXML file opened as File > Open opens it, in a score window made
// the active one; its score pane, or null.
inline CQuillatone4View* OpenScoreFile(const QString& path)
{
    const ScopedModalAnswerer ok([](const ModalRequest&) { return QVariant(1); });
    auto* doc = dynamic_cast<CQuillatone4Doc*>(
        CQuillatone4App::GetInstance()->GetScoreTemplate()->OpenDocumentFile(path.toUtf8().constData(), 1));
    if (doc == nullptr || doc->GetScore() == nullptr || doc->GetScore()->GetPartCount() == 0)
        return nullptr;
    CQuillatone4View* view = ActivateScoreWindow(doc);
    QCoreApplication::processEvents();
    return view;
}

// Runs the benchmarks the command line selects with the program's main
// window up and `setUp` given the score view `open` makes (null when it
// could not be opened).
inline int RunWithScoreView(int argc, char** argv, const char* name,
                            const std::function<CQuillatone4View*()>& open,
                            const std::function<void(CQuillatone4View*)>& setUp)
{
    CQuillatone4App* app = StartBenchProgram(argv, name);
    app->RegisterDocTemplates();
    CQuillatone4App::RegisterActions();
    auto* frame = new CMainFrame;
    if (!frame->LoadFrame())
        return 1;
    app->m_pMainWnd = frame;
    // Shown at a screen's size, as a user has it.
    frame->GetSafeHwnd()->resize(1280, 1024);
    frame->GetSafeHwnd()->show();
    setUp(open());
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    app->CloseAllDocuments(1);
    delete frame;
    app->m_pMainWnd = nullptr;
    return 0;
}

// Runs the benchmarks the command line selects with the program's main
// window up and `setUp` given the score view of a score of `systems`
// systems (null when it could not be opened).
inline int RunWithLongScoreView(int argc, char** argv, const char* name, int systems,
                                const std::function<void(CQuillatone4View*)>& setUp)
{
    return RunWithScoreView(argc, argv, name, [systems] { return OpenLongScore(systems); }, setUp);
}

} // namespace qn::bench
