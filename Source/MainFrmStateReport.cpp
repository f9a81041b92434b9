// The state report: with the environment variable QN_STATE_REPORT naming a
// folder, the program waits until a document window shows its page in the
// status bar (or 20 seconds have passed), writes "window.png" (a picture of
// the main window) and "state.txt" (its windows, menu bar and status texts)
// there, and closes.  With QN_STATE_REPORT_LIVE set as well it stays open
// and writes both again whenever the state changes, with the documents, the
// open menus and the shown message boxes and dialogs, so that a test can
// drive the program by the keyboard and the mouse and read what it did.
// Tests start the real program this way.
#include "MainFrm.h"

#include "EMFFrame.h"
#include "Mac/MacMFC/Controls/QNQtSplitter.h"
#include "Mac/MacMFC/Controls/StatusBarMac.h"
#include "Mac/MacMFC/Core/AfxGlobals.h"
#include "Mac/MacMFC/Document/DocTemplate.h"
#include "Mac/MacMFC/Document/Document.h"
#include "Mac/MacMFC/Document/View.h"
#include "Mac/MacMFC/Threads/WinApp.h"
#include "Score/Editor/EMFPalettes.h"

#include <QtCore/QDir>
#include <QtCore/QElapsedTimer>
#include <QtCore/QFile>
#include <QtCore/QSaveFile>
#include <QtCore/QTextStream>
#include <QtCore/QTimer>
#include <QtGui/QPixmap>
#include <QtWidgets/QApplication>
#include <QtWidgets/QDialog>
#include <QtWidgets/QMainWindow>
#include <QtWidgets/QMenu>
#include <QtWidgets/QMenuBar>
#include <QtWidgets/QMessageBox>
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

// The live part of the report: every document with its path and modified
// state, the items of every shown menu with their place on the screen, and
// the shown message boxes and dialogs.
void WriteLiveState(QWidget* window, QTextStream& out)
{
    if (auto* bar = window->findChild<QMenuBar*>()) {
        for (QAction* action : bar->actions()) {
            const QRect place = bar->actionGeometry(action).translated(bar->mapToGlobal(QPoint(0, 0)));
            out << "menu bar item: " << action->text() << " | " << place.x() << ' ' << place.y() << ' '
                << place.width() << ' ' << place.height() << '\n';
        }
    }
    if (CWinApp* app = AfxGetApp()) {
        POSITION tpos = app->GetFirstDocTemplatePosition();
        while (tpos != nullptr) {
            CDocTemplate* docTemplate = app->GetNextDocTemplate(tpos);
            POSITION dpos = docTemplate != nullptr ? docTemplate->GetFirstDocPosition() : nullptr;
            while (dpos != nullptr) {
                CDocument* doc = docTemplate->GetNextDoc(dpos);
                out << "document: " << QString(doc->GetTitle()) << " | " << QString(doc->GetPathName())
                    << " | modified " << doc->GetModifiedState() << '\n';
            }
        }
    }
    // The window that takes the keyboard (the X focus as Qt sees it) and
    // the widget in it that has the focus.
    if (QWidget* keyboard = QApplication::activeWindow())
        out << "keyboard window: " << keyboard->windowTitle() << '\n';
    if (QWidget* focus = QApplication::focusWidget())
        out << "focus widget: " << focus->metaObject()->className() << '\n';
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (!top->isVisible())
            continue;
        if (auto* menu = qobject_cast<QMenu*>(top)) {
            for (QAction* action : menu->actions()) {
                if (action->isSeparator() || !action->isVisible())
                    continue;
                const QRect place = menu->actionGeometry(action).translated(menu->mapToGlobal(QPoint(0, 0)));
                out << "menu item: " << action->text() << " | " << place.x() << ' ' << place.y() << ' '
                    << place.width() << ' ' << place.height() << " | " << (action->isEnabled() ? 1 : 0) << '\n';
            }
        } else if (auto* box = qobject_cast<QMessageBox*>(top)) {
            out << "message: " << box->windowTitle() << " | " << QString(box->text()).replace('\n', ' ') << '\n';
            // The box's own window, and 1 while it takes the keyboard (its
            // title is the program's, as the main window's may be).
            out << "message window: " << box->winId() << " | " << (box->isActiveWindow() ? 1 : 0) << '\n';
        } else if (qobject_cast<QDialog*>(top) != nullptr) {
            out << "dialog: " << top->windowTitle() << '\n';
        }
    }
}

void WriteReport(CMainFrame* frame, const QDir& folder, bool live)
{
    QWidget* window = frame->GetSafeHwnd();
    if (window == nullptr)
        return;

    QString text;
    QTextStream out(&text);
    out << "window: " << window->windowTitle() << '\n';
    for (QMdiSubWindow* sub : frame->GetMDIArea()->subWindowList())
        out << "document window: " << sub->windowTitle() << '\n';
    const QList<QMdiSubWindow*> stacked = frame->GetMDIArea()->subWindowList(QMdiArea::StackingOrder);
    if (!stacked.isEmpty())
        out << "front document window: " << stacked.last()->windowTitle() << '\n';
    CFrameWnd* active = frame->GetActiveFrame();
    if (active != nullptr && active != frame && active->GetSafeHwnd() != nullptr)
        out << "active: " << active->GetSafeHwnd()->windowTitle() << '\n';
    out << "menu bar: " << frame->GetMenuBarId() << '\n';
    // The editor's tool and mode (the palettes' mode word).
    out << "palette mode: 0x" << QString::number(CEMFPalettes::GetInstance()->GetModeWord(), 16) << '\n';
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
    // The active view's place in the window's picture.
    if (active != nullptr && active != frame) {
        if (CView* view = active->GetActiveView(); view != nullptr && view->GetSafeHwnd() != nullptr) {
            const QWidget* widget = view->GetSafeHwnd();
            const QPoint place = widget->mapTo(window, QPoint(0, 0));
            out << "view: " << place.x() << ' ' << place.y() << ' ' << widget->width() << ' ' << widget->height()
                << '\n';
        }
    }
    if (CStatusBarMac* bar = frame->GetShownStatusBar()) {
        for (int i = 0; i < bar->GetPaneCount(); ++i)
            out << "pane " << i << ": " << QString(bar->GetPaneText(i)) << '\n';
        out << "search: " << QString(bar->GetToolSearchText()) << '\n';
    }
    if (live)
        WriteLiveState(window, out);
    out.flush();
    // A live report is written again only when something changed.
    static QString lastText;
    if (live && text == lastText)
        return;
    lastText = text;
    window->grab().save(folder.filePath("window.png"), "PNG");
    QSaveFile file(folder.filePath("state.txt"));
    if (!file.open(QIODevice::WriteOnly))
        return;
    file.write(text.toUtf8());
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
    m_stateReportTimer = timer;
    timer->setInterval(kPollMilliseconds);
    const bool live = !qgetenv("QN_STATE_REPORT_LIVE").isEmpty();
    QObject::connect(timer, &QTimer::timeout, window, [this, timer, clock, folder, window, live] {
        if (live) {
            WriteReport(this, folder, true);
            return;
        }
        if (ReadyStatusBar(this) == nullptr && clock->elapsed() < kGiveUpMilliseconds)
            return;
        timer->stop();
        WriteReport(this, folder, false);
        window->close();
    });
    timer->start();
}

} // namespace qn
