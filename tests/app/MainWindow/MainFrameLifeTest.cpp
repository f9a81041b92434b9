// The main window's life: menu bars built once and reused, the activation of
// document windows, geometry across runs, the settings written on closing
// and files dropped on the window.
#include "../AppTestSupport.h"
#include "TestSupport.h"

#include "App/MainWindow/MainFrm.h"
#include "Mac/MacMFC/Controls/BlueTabBar.h"
#include "Mac/MacMFC/Controls/ControlBar.h"
#include "Mac/MacMFC/Controls/StatusBarMac.h"
#include "Mac/MacMFC/Core/AfxGlobals.h"
#include "Mac/MacMFC/Document/DockState.h"
#include "Mac/MacMFC/Document/MDIFrameWnd.h"
#include "Mac/MacMFC/Window/Menu.h"
#include "UIResources/MenuTable.h"

#include <gtest/gtest.h>

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QElapsedTimer>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QMimeData>
#include <QtCore/QPointer>
#include <QtCore/QTemporaryDir>
#include <QtCore/QUrl>
#include <QtGui/QDragEnterEvent>
#include <QtGui/QDropEvent>
#include <QtGui/QImage>
#include <QtWidgets/QDialog>
#include <QtWidgets/QMainWindow>
#include <QtWidgets/QMenu>
#include <QtWidgets/QMessageBox>
#include <QtWidgets/QMdiArea>
#include <QtWidgets/QMdiSubWindow>
#include <QtWidgets/QMenuBar>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

namespace qn {
namespace {

using test::App;

// One activation as a frame heard it: the frame, its state and the other window.
using Activation = std::tuple<const CWnd*, unsigned int, const CWnd*>;

std::vector<Activation>& Activations()
{
    static std::vector<Activation> calls;
    return calls;
}

// A document window that shows the bar of its identifier and records its
// activations.
class RecordingChild : public CMDIChildWnd
{
public:
    explicit RecordingChild(unsigned int nMenuBar) { m_nIDHelp = nMenuBar; }
    void OnActivate(unsigned int nState, CWnd* pWndOther, int bMinimized) override
    {
        Activations().emplace_back(this, nState, pWndOther);
        CMDIChildWnd::OnActivate(nState, pWndOther, bMinimized);
    }
};

RecordingChild* AddChild(CMainFrame* frame, unsigned int nMenuBar, const char* title)
{
    return test::AddChildFrame(frame, new RecordingChild(nMenuBar), title);
}

// The menus the window's bar shows now, left to right.
std::vector<QMenu*> ShownMenus(CMainFrame* frame)
{
    std::vector<QMenu*> menus;
    auto* window = static_cast<QMainWindow*>(frame->GetSafeHwnd());
    for (QAction* action : window->menuBar()->actions())
        menus.push_back(action->menu());
    return menus;
}

std::vector<QMenu*> AsQMenus(const std::vector<CMenu*>& menus)
{
    return std::vector<QMenu*>(menus.begin(), menus.end());
}

class MainFrameLifeTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        App()->InitializeProperties();
        App()->InitializeHiddenProperties();
        ASSERT_TRUE(m_frame->LoadFrame());
        m_window = static_cast<QMainWindow*>(m_frame->GetSafeHwnd());
        m_window->resize(800, 600);
        m_window->show();
        Activations().clear();
    }

    void TearDown() override
    {
        m_window->hide();
        delete m_frame;
        App()->ClearPendingDocuments();
    }

    void Activate(CMDIChildWnd* child) { m_frame->GetMDIArea()->setActiveSubWindow(child->GetSubWindow()); }

    CMainFrame* m_frame = new CMainFrame;
    QMainWindow* m_window = nullptr;
};

TEST_F(MainFrameLifeTest, StartsWithTheMainBarItsFourMenus)
{
    EXPECT_EQ(m_frame->GetMenuBarId(), CMainFrame::kMainMenuBar);
    const std::vector<QMenu*> shown = ShownMenus(m_frame);
    ASSERT_EQ(shown.size(), 4u);
    EXPECT_EQ(shown, AsQMenus(m_frame->GetMenuCollection(128)));
    const char* titles[] = {"&File", "&Edit", "Playback", "&Help"};
    for (std::size_t i = 0; i < shown.size(); ++i)
        EXPECT_EQ(shown[i]->title().toStdString(), titles[i]);
}

TEST_F(MainFrameLifeTest, EachBarIsBuiltOnceAndAnUnknownBarIsEmpty)
{
    // A table of bars: asked twice, the same menus come back.
    const struct { unsigned int id; std::size_t menus; } bars[] = {
        {128, 4}, {129, MenuBars().at(129).size()}, {999, 0}};
    for (const auto& bar : bars) {
        SCOPED_TRACE(bar.id);
        const std::vector<CMenu*> first = m_frame->GetMenuCollection(bar.id);
        EXPECT_EQ(first.size(), bar.menus);
        EXPECT_EQ(m_frame->GetMenuCollection(bar.id), first);
    }
    m_frame->SetMenuBar(999);
    EXPECT_TRUE(ShownMenus(m_frame).empty());
    EXPECT_EQ(m_frame->GetMenuBarId(), 999u);
    // Clearing the bar deletes no menu: bar 128 comes back with its own.
    m_frame->SetMenuBar(128);
    EXPECT_EQ(ShownMenus(m_frame), AsQMenus(m_frame->GetMenuCollection(128)));
}

TEST(MainFrameMenus, TheCachedMenusGoWithTheWindow)
{
    auto* frame = new CMainFrame;
    ASSERT_TRUE(frame->LoadFrame());
    std::vector<QPointer<QMenu>> menus;
    for (unsigned int bar : {128u, 129u}) {
        for (CMenu* menu : frame->GetMenuCollection(bar))
            menus.emplace_back(menu);
    }
    frame->SetMenuBar(129);
    ASSERT_EQ(menus.size(), MenuBars().at(128).size() + MenuBars().at(129).size());
    // The bar shows some of them, the cache holds all: each is deleted once.
    delete frame;
    for (const QPointer<QMenu>& menu : menus)
        EXPECT_TRUE(menu.isNull());
}

TEST_F(MainFrameLifeTest, ScoreWindowsShowBar129WithTheSameMenusAndBar128ComesBackWhenNoneIsLeft)
{
    RecordingChild* first = AddChild(m_frame, 129, "First");
    RecordingChild* second = AddChild(m_frame, 129, "Second");
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);

    // (window activated, bar shown) as a table of steps.
    const std::vector<CMenu*> scoreMenus = m_frame->GetMenuCollection(129);
    ASSERT_FALSE(scoreMenus.empty());
    for (RecordingChild* child : {first, second, first}) {
        Activate(child);
        EXPECT_EQ(m_frame->GetMenuBarId(), 129u);
        EXPECT_EQ(ShownMenus(m_frame), AsQMenus(scoreMenus));
    }
    EXPECT_EQ(m_frame->GetMenuCollection(129), scoreMenus);

    second->DestroyWindow();
    EXPECT_EQ(m_frame->GetMenuBarId(), 129u);
    first->DestroyWindow();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
    EXPECT_EQ(m_frame->GetMenuBarId(), 128u);
    EXPECT_EQ(ShownMenus(m_frame), AsQMenus(m_frame->GetMenuCollection(128)));
}

TEST_F(MainFrameLifeTest, ActivatingAThenBThenATellsBothFramesInOrder)
{
    RecordingChild* a = AddChild(m_frame, 129, "A");
    RecordingChild* b = AddChild(m_frame, 129, "B");
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    Activate(a);
    Activate(b);
    Activations().clear();

    Activate(a);
    const std::vector<Activation> expected = {{b, 0u, nullptr}, {a, 1u, b}};
    EXPECT_EQ(Activations(), expected);
    a->DestroyWindow();
    b->DestroyWindow();
}

TEST_F(MainFrameLifeTest, LosingTheFocusWithDocumentsOpenChangesNothing)
{
    RecordingChild* child = AddChild(m_frame, 129, "Song");
    ASSERT_NE(child, nullptr);
    Activate(child);
    CStatusBarMac* shown = m_frame->GetShownStatusBar();
    ASSERT_EQ(shown, child->GetStatusBar());
    // A page that the main window shows only while a document is open.
    CBlueTabBar* pages = m_frame->GetTabBar();
    pages->SetTabsEnabled(255, true);
    pages->SetCurrentTab(CBlueTabBar::kNoteEditor);
    ASSERT_EQ(pages->GetCurrentTab(), CBlueTabBar::kNoteEditor);
    Activations().clear();

    // The area reports no active window while the window keeps its documents.
    emit m_frame->GetMDIArea()->subWindowActivated(nullptr);
    QCoreApplication::processEvents();
    EXPECT_TRUE(Activations().empty());
    EXPECT_EQ(m_frame->GetMenuBarId(), 129u);
    EXPECT_EQ(m_frame->GetShownStatusBar(), shown);
    EXPECT_EQ(pages->GetCurrentTab(), CBlueTabBar::kNoteEditor) << "the pages stay";
    child->DestroyWindow();
}

TEST_F(MainFrameLifeTest, FirstStartOpensMaximizedALaterStartWhereTheWindowWas)
{
    App()->SetHiddenPropertyValue_binary(CMainFrame::kIdWindowGeometry, {});
    m_window->hide();
    m_frame->RestoreGeometry();
    EXPECT_TRUE(m_window->isVisible());
    EXPECT_TRUE(m_window->isMaximized());

    // Bytes Qt rejects count as nothing stored.
    App()->SetHiddenPropertyValue_binary(CMainFrame::kIdWindowGeometry, {1, 2, 3});
    m_window->hide();
    m_frame->RestoreGeometry();
    EXPECT_TRUE(m_window->isMaximized());

    m_window->showNormal();
    m_window->setGeometry(40, 50, 640, 480);
    QCoreApplication::processEvents();
    m_frame->SaveGeometry();
    const std::vector<unsigned char> saved = App()->GetHiddenPropertyValue_binary(CMainFrame::kIdWindowGeometry);
    EXPECT_FALSE(saved.empty());

    CMainFrame* later = new CMainFrame;
    ASSERT_TRUE(later->LoadFrame());
    QWidget* laterWindow = later->GetSafeHwnd();
    later->RestoreGeometry();
    EXPECT_TRUE(laterWindow->isVisible());
    EXPECT_FALSE(laterWindow->isMaximized());
    EXPECT_EQ(laterWindow->size(), QSize(640, 480));
    laterWindow->hide();
    delete later;
    App()->SetHiddenPropertyValue_binary(CMainFrame::kIdWindowGeometry, {});
}

// The window's main tool bar (59392) and status bar (59393) as control bars
// of its frame: whether each is hidden is written at close and read back at
// start, with their places.
TEST_F(MainFrameLifeTest, TheBarsShownStatesAreReadAtStartFromWhatCloseWrote)
{
    const auto forget = [] {
        App()->WriteProfileString("ControlBars", "IsToolBarNoView", nullptr);
    };
    forget();
    // A frame without the bars stores them as shown, not as hidden.
    m_frame->SaveBarStates();
    EXPECT_EQ(App()->GetProfileInt("ControlBars", "IsToolBarNoView", -9), 0u);

    std::vector<std::unique_ptr<CControlBar>> bars;
    for (int id : {59392, 59393}) {
        bars.push_back(std::make_unique<CControlBar>(new QWidget(m_window)));
        bars.back()->SetDlgCtrlID(id);
        bars.back()->SetDockSite(m_frame);
        m_frame->AddControlBar(bars.back().get());
    }
    CControlBar& tools = *bars[0];
    CControlBar& status = *bars[1];

    const struct
    {
        const char* stored;   // null: nothing stored
        bool toolsShown;
        bool statusShown;
    } cases[] = {
        {nullptr, true, true}, {"0", true, true},   {"1", false, true}, {"2", true, false},
        {"3", false, false},   {"7", false, false}, {"-1", false, false},
        {"damaged", true, true},   // not a number: read as nothing
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored != nullptr ? c.stored : "(nothing stored)");
        // Each case starts from the opposite of what it expects.
        tools.ShowWindow(c.toolsShown ? 0 : 5);
        status.ShowWindow(c.statusShown ? 0 : 5);
        forget();
        if (c.stored != nullptr && std::string(c.stored) == "damaged")
            App()->WriteProfileString("ControlBars", "IsToolBarNoView", c.stored);
        else if (c.stored != nullptr)
            App()->WriteProfileInt("ControlBars", "IsToolBarNoView", std::stoi(c.stored));
        m_frame->RestoreBarStates();
        EXPECT_EQ(tools.IsWindowShown() != 0, c.toolsShown);
        EXPECT_EQ(status.IsWindowShown() != 0, c.statusShown);
    }

    // Close writes what start reads: the tool bar hidden, the status bar
    // shown, and both bars' places under the bars' profile name.
    tools.ShowWindow(0);
    status.ShowWindow(5);
    m_frame->SaveBarStates();
    EXPECT_EQ(App()->GetProfileInt("ControlBars", "IsToolBarNoView", -9), 1u);
    CDockState places;
    ASSERT_TRUE(places.LoadState("ControlBars\\ToolBarNoView"));
    ASSERT_EQ(places.m_arrBarInfo.GetSize(), 2);
    EXPECT_EQ(static_cast<CControlBarInfo*>(places.m_arrBarInfo[0])->m_nBarID, 59392u);
    EXPECT_FALSE(static_cast<CControlBarInfo*>(places.m_arrBarInfo[0])->m_bVisible);

    tools.ShowWindow(5);
    m_frame->RestoreBarStates();
    EXPECT_FALSE(tools.IsWindowShown());
    EXPECT_TRUE(status.IsWindowShown());

    for (auto& bar : bars)
        m_frame->RemoveControlBar(bar.get());
    bars.clear();
    forget();
}

TEST_F(MainFrameLifeTest, DroppedFilesOpenInOrderAfterTheDropAndOtherURLsAreSkipped)
{
    // Without the application's main window the application queues what it
    // is asked to open: the queue shows the order of the calls.
    ASSERT_EQ(App()->m_pMainWnd, nullptr);
    App()->ClearPendingDocuments();
    QTemporaryDir dir;
    const QStringList files = {dir.filePath("one.enf"), dir.filePath("two.mid"), dir.filePath("three.enf")};
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(files[0]), QUrl("https://example.org/four.enf"), QUrl::fromLocalFile(files[1]),
                  QUrl(), QUrl::fromLocalFile(files[2])});

    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    m_frame->dragEnterEvent(&enter);
    EXPECT_TRUE(enter.isAccepted());

    QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    m_frame->dropEvent(&drop);
    EXPECT_TRUE(drop.isAccepted());
    EXPECT_TRUE(App()->PendingDocuments().isEmpty()) << "opened inside the drop";
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
    EXPECT_EQ(App()->PendingDocuments(), files);
}

TEST_F(MainFrameLifeTest, DropsWithoutURLsOrOtherThanCopyAreRefused)
{
    App()->ClearPendingDocuments();
    QMimeData text;
    text.setText("/tmp/one.enf");
    QMimeData urls;
    urls.setUrls({QUrl::fromLocalFile("/tmp/one.enf")});
    const struct { QMimeData* data; Qt::DropAction action; } cases[] = {
        {&text, Qt::CopyAction}, {&urls, Qt::MoveAction}, {&urls, Qt::LinkAction}};
    for (const auto& refused : cases) {
        SCOPED_TRACE(refused.action);
        QDragEnterEvent enter(QPoint(1, 1), refused.action, refused.data, Qt::LeftButton, Qt::NoModifier);
        enter.ignore();
        m_frame->dragEnterEvent(&enter);
        EXPECT_FALSE(enter.isAccepted());
        QDropEvent drop(QPointF(1, 1), refused.action, refused.data, Qt::LeftButton, Qt::NoModifier);
        drop.ignore();
        m_frame->dropEvent(&drop);
        EXPECT_FALSE(drop.isAccepted());
    }
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
    EXPECT_TRUE(App()->PendingDocuments().isEmpty());
}

TEST_F(MainFrameLifeTest, TheMainWindowAcceptsDropsAndOffersNoContextMenu)
{
    EXPECT_TRUE(m_window->acceptDrops());
    EXPECT_EQ(m_window->contextMenuPolicy(), Qt::PreventContextMenu);
    EXPECT_EQ(m_window->dockOptions(), QMainWindow::AnimatedDocks | QMainWindow::AllowNestedDocks);
    EXPECT_EQ(m_frame->GetMDIArea()->activationOrder(), QMdiArea::StackingOrder);
}

// The live state report polls the frame from a timer on the window's
// widget.  Destroying the frame frees it at once but the widget only at
// the next turn of the outer event loop (a close inside a nested loop
// leaves it longer): the report must not poll the freed frame meanwhile.
TEST(MainFrameStateReport, TheLiveReportStopsWithItsFrame)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QByteArray oldReport = qgetenv("QN_STATE_REPORT");
    const QByteArray oldLive = qgetenv("QN_STATE_REPORT_LIVE");
    qputenv("QN_STATE_REPORT", folder.path().toUtf8());
    qputenv("QN_STATE_REPORT_LIVE", "1");
    auto* frame = new CMainFrame;
    const bool loaded = frame->LoadFrame(0, 0, nullptr, nullptr) != 0;
    qputenv("QN_STATE_REPORT", oldReport);
    qputenv("QN_STATE_REPORT_LIVE", oldLive);
    ASSERT_TRUE(loaded);
    const QPointer<QWidget> window = frame->GetSafeHwnd();
    ASSERT_FALSE(window.isNull());
    window->show();
    // The report runs while the frame lives.
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < 2000 && !QFileInfo::exists(QDir(folder.path()).filePath("state.txt")))
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    ASSERT_TRUE(QFileInfo::exists(QDir(folder.path()).filePath("state.txt")));

    frame->DestroyWindow();
    ASSERT_FALSE(window.isNull()) << "the widget went at once: nothing here to check";
    // Several of the report's periods pass before the widget goes.
    clock.restart();
    while (clock.elapsed() < 500)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(window.isNull());
}


// A live report keeps its state text current but paints the window only
// when a reader asks for a picture: polling and encoding the window on
// every change cost as much as the work a measurement watches.
TEST(MainFrameStateReport, TheLiveReportWritesAPictureOnlyWhenAsked)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QDir report(folder.path());
    const QByteArray oldReport = qgetenv("QN_STATE_REPORT");
    const QByteArray oldLive = qgetenv("QN_STATE_REPORT_LIVE");
    qputenv("QN_STATE_REPORT", folder.path().toUtf8());
    qputenv("QN_STATE_REPORT_LIVE", "1");
    // Destroying the window frees the frame.
    auto* frame = new CMainFrame;
    const bool loaded = frame->LoadFrame(0, 0, nullptr, nullptr) != 0;
    qputenv("QN_STATE_REPORT", oldReport);
    qputenv("QN_STATE_REPORT_LIVE", oldLive);
    ASSERT_TRUE(loaded);
    frame->GetSafeHwnd()->show();
    const auto runUntil = [](const std::function<bool()>& done) {
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < 3000 && !done())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    };
    runUntil([&] { return QFileInfo::exists(report.filePath("state.txt")); });
    ASSERT_TRUE(QFileInfo::exists(report.filePath("state.txt")));
    // Several of the report's periods, the window resized in between (a
    // change of its state).
    frame->GetSafeHwnd()->resize(640, 480);
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < 400)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    EXPECT_FALSE(QFileInfo::exists(report.filePath("window.png")));

    QFile request(report.filePath("picture.wanted"));
    ASSERT_TRUE(request.open(QIODevice::WriteOnly));
    request.close();
    runUntil([&] { return !QFileInfo::exists(report.filePath("picture.wanted")); });
    EXPECT_FALSE(QFileInfo::exists(report.filePath("picture.wanted"))) << "the request was not answered";
    const QImage picture(report.filePath("window.png"));
    EXPECT_EQ(picture.size(), frame->GetSafeHwnd()->size());
    frame->DestroyWindow();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// The live report lists every shown menu, message box and dialog, one
// made a window of the main window's as well, and none that is hidden or
// was never shown; its text is replaced whole, without a part left beside.
TEST(MainFrameStateReport, TheLiveReportListsTheShownWindowsOnly)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QDir report(folder.path());
    const QByteArray oldReport = qgetenv("QN_STATE_REPORT");
    const QByteArray oldLive = qgetenv("QN_STATE_REPORT_LIVE");
    qputenv("QN_STATE_REPORT", folder.path().toUtf8());
    qputenv("QN_STATE_REPORT_LIVE", "1");
    auto* frame = new CMainFrame;
    const bool loaded = frame->LoadFrame(0, 0, nullptr, nullptr) != 0;
    qputenv("QN_STATE_REPORT", oldReport);
    qputenv("QN_STATE_REPORT_LIVE", oldLive);
    ASSERT_TRUE(loaded);
    frame->GetSafeHwnd()->show();
    const auto state = [&] {
        QFile file(report.filePath("state.txt"));
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    };
    const auto runUntil = [](const std::function<bool()>& done) {
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < 3000 && !done())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        return done();
    };
    {
        QDialog shown;
        shown.setWindowTitle("Shown dialog");
        shown.show();
        QDialog owned(frame->GetSafeHwnd());
        owned.setWindowTitle("Owned dialog");
        owned.show();
        QDialog hidden;
        hidden.setWindowTitle("Hidden dialog");
        hidden.show();
        QCoreApplication::processEvents();
        hidden.hide();
        QDialog never;
        never.setWindowTitle("Never shown dialog");
        QMessageBox box(QMessageBox::Information, "Box title", "A message", QMessageBox::Ok);
        box.show();
        QMenu menu;
        menu.addAction("Menu entry");
        menu.popup(QPoint(20, 20));
        const QStringList wanted = {"dialog: Shown dialog\n", "dialog: Owned dialog\n",
                                    "message: Box title | A message\n", "menu item: Menu entry | "};
        EXPECT_TRUE(runUntil([&] {
            const QString text = state();
            return std::all_of(wanted.begin(), wanted.end(), [&](const QString& line) { return text.contains(line); });
        })) << state().toStdString();
        const QString text = state();
        EXPECT_FALSE(text.contains("Hidden dialog"));
        EXPECT_FALSE(text.contains("Never shown dialog"));
        EXPECT_EQ(text.count("dialog: "), 2) << text.toStdString();
        EXPECT_EQ(text.count("message: "), 1);
        menu.hide();
        box.hide();
        owned.hide();
        shown.hide();
    }
    EXPECT_TRUE(runUntil([&] { return !state().contains("dialog: ") && !state().contains("message: "); }))
        << state().toStdString();
    EXPECT_EQ(report.entryList(QDir::Files), QStringList{"state.txt"});
    frame->DestroyWindow();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace
} // namespace qn
