// Start to the first drawn page of a 20-page score named on the command
// line: the main window loaded with its tool pages and shown, the MusicXML
// file opened as the program opens a file it is given (the import, its
// layout and the link of the MIDI twin), and the score window's first page
// painted.  Release build.  The process's own start (libraries, the
// application object, the resources) is outside: it is the same for every
// file and is taken from the outside, with the whole program, in
// docs/performance.md.
//
// `--measures=N` changes the length of the generated piano piece (360
// measures fill about 20 pages); `--write=PATH` writes the file and ends,
// for other programs to open the same one.  Also the live state report's
// cost while the score window stands idle.
#include "BenchOptions.h"
#include "ProgramBenchMain.h"

#include "../tests/support/GeneratedMusicXML.h"

#include "App/Document/Quillatone4Doc.h"
#include "App/MainWindow/MainFrm.h"
#include "App/Application/Quillatone4App.h"
#include "App/View/Quillatone4View.h"
#include "Mac/MacMFC/Controls/SyncProgressScope.h"
#include "Mac/MacMFC/Window/ModalSeam.h"
#include "Mac/MacMFC/Window/QNQtAction.h"
#include "Score/Pagging/ScoreContext.h"

#include <benchmark/benchmark.h>

#include <QtCore/QCoreApplication>
#include <QtCore/QEventLoop>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtCore/QTimer>
#include <QtWidgets/QWidget>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

using namespace qn;

QString g_path;

bool WriteFile(const QString& path, const std::string& text)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(text.data(), static_cast<qint64>(text.size())) ==
                                                  static_cast<qint64>(text.size());
}

void BM_StartWithAScoreToItsFirstPage(benchmark::State& state)
{
    CQuillatone4App* app = CQuillatone4App::GetInstance();
    int pages = 0;
    for (auto _ : state) {
        auto* frame = new CMainFrame;
        if (!frame->LoadFrame()) {
            state.SkipWithError("the main window did not load");
            delete frame;
            return;
        }
        app->m_pMainWnd = frame;
        frame->GetSafeHwnd()->resize(1280, 1024);
        frame->ShowWindow();
        QCoreApplication::processEvents();
        {
            // The import's options are taken as they stand; its progress
            // runs to its end before the window shows the score.
            const ScopedModalAnswerer ok([](const ModalRequest&) { return QVariant(1); });
            const CSyncProgressScope sync;
            app->OpenDocumentFile(g_path.toUtf8().constData());
        }
        auto* view = dynamic_cast<CQuillatone4View*>(GetCommandTarget(QNQtAction::ActiveView));
        if (view == nullptr || view->GetScoreContext() == nullptr) {
            state.SkipWithError("no score window opened");
            break;
        }
        view->GetSafeHwnd()->repaint();
        QCoreApplication::processEvents();
        state.PauseTiming();
        pages = view->GetScoreContext()->GetNumberOfPagesInPart();
        app->CloseAllDocuments(1);
        delete frame;
        app->m_pMainWnd = nullptr;
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
    state.counters["pages"] = pages;
}
BENCHMARK(BM_StartWithAScoreToItsFirstPage)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// The live state report's cost while a 20-page score window stands idle:
// the processor time of one second of the event loop, the report polling
// every 100 ms.  The window is opened, shown and settled outside the timing.
void BM_LiveReportOnAnIdleScoreWindow(benchmark::State& state)
{
    CQuillatone4App* app = CQuillatone4App::GetInstance();
    QTemporaryDir report;
    const QByteArray oldReport = qgetenv("QN_STATE_REPORT");
    const QByteArray oldLive = qgetenv("QN_STATE_REPORT_LIVE");
    qputenv("QN_STATE_REPORT", report.path().toUtf8());
    qputenv("QN_STATE_REPORT_LIVE", "1");
    auto* frame = new CMainFrame;
    const bool loaded = frame->LoadFrame() != 0;
    if (loaded)
        frame->StartStateReportIfAsked();
    qputenv("QN_STATE_REPORT", oldReport);
    qputenv("QN_STATE_REPORT_LIVE", oldLive);
    if (!loaded) {
        state.SkipWithError("the main window did not load");
        delete frame;
        return;
    }
    app->m_pMainWnd = frame;
    frame->GetSafeHwnd()->resize(1280, 1024);
    frame->ShowWindow();
    {
        const ScopedModalAnswerer ok([](const ModalRequest&) { return QVariant(1); });
        const CSyncProgressScope sync;
        app->OpenDocumentFile(g_path.toUtf8().constData());
    }
    // The event loop waits as the program's does.
    const auto runFor = [](int milliseconds) {
        QEventLoop loop;
        QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
        loop.exec();
    };
    runFor(2000);
    const std::uint64_t walksBefore = CMainFrame::GetStateReportScoreWalks();
    for (auto _ : state)
        runFor(1000);
    state.counters["walks"] = benchmark::Counter(
        static_cast<double>(CMainFrame::GetStateReportScoreWalks() - walksBefore), benchmark::Counter::kAvgIterations);
    app->CloseAllDocuments(1);
    delete frame;
    app->m_pMainWnd = nullptr;
    QCoreApplication::processEvents();
}
BENCHMARK(BM_LiveReportOnAnIdleScoreWindow)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv)
{
    const int measures = std::max(1, std::atoi(qn::bench::TakeOption(argc, argv, "measures", "360").c_str()));
    const std::string write = qn::bench::TakeOption(argc, argv, "write");
    const std::string xml = test::PianoPiece(measures);
    if (!write.empty())
        return WriteFile(QString::fromStdString(write), xml) ? 0 : 1;
    QTemporaryDir dir;
    g_path = dir.filePath(QStringLiteral("piano.musicxml"));
    if (!dir.isValid() || !WriteFile(g_path, xml))
        return 1;
    return qn::bench::RunWithProgram(argc, argv, "Quillatone First Page Bench", [](qn::CQuillatone4App* app) {
        app->RegisterDocTemplates();
        qn::CQuillatone4App::RegisterActions();
    });
}
