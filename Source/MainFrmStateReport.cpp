// The state report: with the environment variable QN_STATE_REPORT naming a
// folder, the program waits until a document window shows its page in the
// status bar (or 20 seconds have passed), writes "window.png" (a picture of
// the main window) and "state.txt" (its windows, menu bar and status texts)
// there, and closes.  Tests start the real program this way.
#include "MainFrm.h"

#include "EMFFrame.h"
#include "Mac/MacMFC/Controls/QNQtSplitter.h"
#include "Mac/MacMFC/Controls/StatusBarMac.h"

#include <QtCore/QDir>
#include <QtCore/QElapsedTimer>
#include <QtCore/QFile>
#include <QtCore/QSaveFile>
#include <QtCore/QTextStream>
#include <QtCore/QTimer>
#include <QtGui/QPixmap>
#include <QtWidgets/QMainWindow>
#include <QtWidgets/QMdiArea>
#include <QtWidgets/QMdiSubWindow>

#include <memory>

namespace qn {

namespace {

constexpr int kPollMilliseconds = 100;
constexpr int kGiveUpMilliseconds = 20000;

// The shown document window's status bar once its page pane is written.
CStatusBarMac* ReadyStatusBar(CMainFrame* frame)
{
    CFrameWnd* active = frame->GetActiveFrame();
    if (active == nullptr || active == frame)
        return nullptr;
    CStatusBarMac* bar = frame->GetShownStatusBar();
    if (bar == nullptr || bar->GetPaneText(1).IsEmpty())
        return nullptr;
    return bar;
}

void WriteReport(CMainFrame* frame, const QDir& folder)
{
    QWidget* window = frame->GetSafeHwnd();
    window->grab().save(folder.filePath("window.png"), "PNG");

    QSaveFile file(folder.filePath("state.txt"));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text))
        return;
    QTextStream out(&file);
    out.setCodec("UTF-8");
    out << "window: " << window->windowTitle() << '\n';
    for (QMdiSubWindow* sub : frame->GetMDIArea()->subWindowList())
        out << "document window: " << sub->windowTitle() << '\n';
    CFrameWnd* active = frame->GetActiveFrame();
    if (active != nullptr && active != frame && active->GetSafeHwnd() != nullptr)
        out << "active: " << active->GetSafeHwnd()->windowTitle() << '\n';
    out << "menu bar: " << frame->GetMenuBarId() << '\n';
    // The score window's panes: the scan pane's and the score pane's length.
    if (auto* editor = dynamic_cast<CEMFFrame*>(active)) {
        if (QNQtSplitter* splitter = editor->GetSplitter().GetSplitter()) {
            const QList<int> sizes = splitter->sizes();
            out << "splitter:";
            for (int size : sizes)
                out << ' ' << size;
            out << '\n';
        }
    }
    if (CStatusBarMac* bar = frame->GetShownStatusBar()) {
        for (int i = 0; i < bar->GetPaneCount(); ++i)
            out << "pane " << i << ": " << QString(bar->GetPaneText(i)) << '\n';
        out << "search: " << QString(bar->GetToolSearchText()) << '\n';
    }
    out.flush();
    file.commit();
}

} // namespace

void CMainFrame::StartStateReportIfAsked()
{
    const QString folderName = QString::fromLocal8Bit(qgetenv("QN_STATE_REPORT"));
    QWidget* window = GetSafeHwnd();
    if (folderName.isEmpty() || window == nullptr)
        return;
    QDir folder(folderName);
    folder.mkpath(".");
    auto clock = std::make_shared<QElapsedTimer>();
    clock->start();
    auto* timer = new QTimer(window);
    timer->setInterval(kPollMilliseconds);
    QObject::connect(timer, &QTimer::timeout, window, [this, timer, clock, folder, window] {
        if (ReadyStatusBar(this) == nullptr && clock->elapsed() < kGiveUpMilliseconds)
            return;
        timer->stop();
        WriteReport(this, folder);
        window->close();
    });
    timer->start();
}

} // namespace qn
