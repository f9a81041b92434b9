// The main window: its area, the tabbed command bar as it stands before a
// document is open, the mini consoles and the palette selector.
#include "UIResources/Theme.h"
#include "../AppTestSupport.h"
#include "App/MainWindow/MainFrm.h"
#include "Mac/MacMFC/Controls/BlueTabBar.h"
#include "Mac/MacMFC/Controls/MiniConsoleWidget.h"
#include "Mac/MacMFC/Controls/PaletteSelectorDlg.h"
#include "Mac/MacMFC/Controls/StatusBarMac.h"
#include "Mac/MacMFC/Core/AfxGlobals.h"
#include "Mac/MacMFC/Window/CommandHooks.h"
#include "Mac/MacMFC/Window/ModalSeam.h"
#include "Mac/MacMFC/Window/QNQtAction.h"
#include "Score/Editor/EMFPalettes.h"
#include "UIResources/DeferredIcon.h"

#include <gtest/gtest.h>

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtWidgets/QApplication>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMainWindow>
#include <QtWidgets/QMdiArea>
#include <QtWidgets/QMdiSubWindow>
#include <QtWidgets/QStackedWidget>
#include <QtWidgets/QStatusBar>
#include <QtWidgets/QToolBar>
#include <QtWidgets/QToolButton>

#include <string>
#include <vector>

namespace qn {
namespace {

class MainFrameTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(m_frame->LoadFrame()); }
    void TearDown() override
    {
        delete m_frame;
        EXPECT_EQ(AfxGetModuleState()->m_pMainWnd, nullptr);
    }

    CMainFrame* m_frame = new CMainFrame;
};

// The window makes every button of its bars and of the selector's pages;
// none reads its pictures before it is drawn.
TEST(MainFrameLoad, ReadsNoButtonPictureBeforeItIsDrawn)
{
    const int before = DeferredIconsRead();
    auto* frame = new CMainFrame;
    ASSERT_TRUE(frame->LoadFrame());
    EXPECT_EQ(DeferredIconsRead(), before);
    EXPECT_GT(frame->GetSafeHwnd()->findChildren<QToolButton*>().size(), 150);
    delete frame;
    EXPECT_EQ(AfxGetModuleState()->m_pMainWnd, nullptr);
}

TEST_F(MainFrameTest, IsTheModuleMainWindowWithTheAreaInTheMiddle)
{
    EXPECT_EQ(AfxGetModuleState()->m_pMainWnd, m_frame);
    auto* window = qobject_cast<QMainWindow*>(m_frame->GetSafeHwnd());
    ASSERT_NE(window, nullptr);
    ASSERT_NE(m_frame->GetMDIArea(), nullptr);
    EXPECT_EQ(window->centralWidget(), static_cast<QWidget*>(m_frame->GetMDIArea()));
    EXPECT_EQ(window->toolBarArea(m_frame->GetTabBar()), Qt::TopToolBarArea);
    EXPECT_EQ(window->windowTitle(), "Quillatone Tarvel Edition");
}

TEST_F(MainFrameTest, AreaViewportFollowsTheWindowSize)
{
    // The frame hears the area's resizes; the area must still lay out its
    // viewport, or the documents sit in a 100 x 30 corner.
    QWidget* window = m_frame->GetSafeHwnd();
    window->resize(800, 600);
    window->show();
    QApplication::processEvents();
    QMdiArea* area = m_frame->GetMDIArea();
    EXPECT_GT(area->height(), 300);
    EXPECT_EQ(area->viewport()->size(), area->contentsRect().size());
    window->resize(900, 650);
    QApplication::processEvents();
    EXPECT_EQ(area->viewport()->size(), area->contentsRect().size());
    window->hide();
}

TEST_F(MainFrameTest, CommandBarWithoutADocument)
{
    CBlueTabBar* bar = m_frame->GetTabBar();
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->GetCurrentTab(), CBlueTabBar::kInputOutput);
    QTabWidget* tabs = bar->GetTabs();
    // The print-preview page is hidden; the other five keep their tabs.
    EXPECT_EQ(tabs->indexOf(bar->GetTabWidget(32)), -1);
    const struct { unsigned int bit; bool enabled; } pages[] = {
        {1, true}, {2, false}, {4, false}, {8, false}, {16, false}, {32, true}};
    for (const auto& page : pages) {
        SCOPED_TRACE(page.bit);
        EXPECT_EQ(bar->GetTabWidget(page.bit)->isEnabled(), page.enabled);
        if (page.bit != 32) {
            EXPECT_EQ(tabs->isTabEnabled(tabs->indexOf(bar->GetTabWidget(page.bit))), page.enabled);
        }
    }
}

TEST_F(MainFrameTest, MiniConsolesSitOnTheirFourPages)
{
    CBlueTabBar* bar = m_frame->GetTabBar();
    ASSERT_EQ(m_frame->GetMiniConsoles().size(), 4u);
    const unsigned int bits[] = {1, 2, 4, 8};
    for (std::size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(bits[i]);
        QWidget* console = m_frame->GetMiniConsoles()[i];
        EXPECT_NE(bar->GetTabLayout(bits[i])->indexOf(console), -1);
    }
    // The image-editor and print-preview pages have none.
    for (unsigned int page : {16u, 32u}) {
        SCOPED_TRACE(page);
        for (QWidget* console : m_frame->GetMiniConsoles())
            EXPECT_EQ(bar->GetTabLayout(page)->indexOf(console), -1);
    }
}

TEST_F(MainFrameTest, PageCommandsShowAndHideTheOneSelector)
{
    CPaletteSelectorDlg* selector = m_frame->GetPaletteSelector();
    ASSERT_NE(selector, nullptr);
    EXPECT_FALSE(selector->IsWindowVisible());
    m_frame->OnPaletteSelectorPage(64762);
    EXPECT_TRUE(selector->IsWindowVisible());
    EXPECT_EQ(selector->GetCurrentPage(), 3);
    m_frame->OnPaletteSelectorPage(64764);
    EXPECT_TRUE(selector->IsWindowVisible());
    EXPECT_EQ(selector->GetCurrentPage(), 5);
    m_frame->OnPaletteSelectorPage(64764);
    EXPECT_FALSE(selector->IsWindowVisible());
    EXPECT_EQ(m_frame->GetPaletteSelector(), selector);
}

TEST_F(MainFrameTest, ACustomPaletteToolOpensItsDialog)
{
    std::vector<std::string> asked;
    {
        ScopedModalAnswerer answerer([&asked](const ModalRequest& request) {
            asked.push_back(request.text.toStdString());
            return QVariant(2);
        });
        CEMFPalettes::GetInstance()->Reset();
        for (unsigned int command : {16431u, 16497u, 16503u})
            CEMFPalettes::GetInstance()->UpdateCommandsState(command);
    }
    CEMFPalettes::GetInstance()->Reset();
    EXPECT_EQ(asked, (std::vector<std::string>{"CPalCustomRestDlg", "CPalCustomTimeSignatureDlg",
                                               "CPalCustomRhytmicGroupDlg"}));
}

TEST_F(MainFrameTest, TheSelectorIsShownAndHiddenOnRequest)
{
    CPaletteSelectorDlg* selector = m_frame->GetPaletteSelector();
    ASSERT_NE(selector, nullptr);
    for (bool show : {true, true, false, true, false}) {
        m_frame->ShowPaletteSelector(show);
        EXPECT_EQ(selector->IsWindowVisible() != 0, show);
    }
    EXPECT_EQ(m_frame->GetPaletteSelector(), selector);
}

TEST_F(MainFrameTest, TheCentralRectIsTheAreaInWindowCoordinates)
{
    QWidget* window = m_frame->GetSafeHwnd();
    window->resize(900, 640);
    window->show();
    QCoreApplication::processEvents();
    const QMdiArea* area = m_frame->GetMDIArea();
    const QPoint corner = area->mapTo(window, QPoint(0, 0));
    ASSERT_GT(corner.y(), 0) << "the command bar lies above the area";
    const CRect central = m_frame->GetCentralRect();
    EXPECT_EQ(central.left, corner.x());
    EXPECT_EQ(central.top, corner.y());
    EXPECT_EQ(central.Width(), area->width());
    EXPECT_EQ(central.Height(), area->height());
    window->hide();
}

TEST_F(MainFrameTest, ToolBarsDockByTheirDockBarOrInFrontOfAnother)
{
    auto* window = static_cast<QMainWindow*>(m_frame->GetSafeHwnd());
    const struct { unsigned int dockBar; Qt::ToolBarArea area; } cases[] = {
        {59420, Qt::LeftToolBarArea}, {59421, Qt::RightToolBarArea}, {59422, Qt::BottomToolBarArea},
        {59419, Qt::TopToolBarArea},  {0, Qt::TopToolBarArea},       {59423, Qt::TopToolBarArea}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.dockBar);
        auto* bar = new QToolBar(window);
        m_frame->DockControlBar(bar, c.dockBar, nullptr);
        EXPECT_EQ(window->toolBarArea(bar), c.area);
    }
    // In front of a bar on the left, whatever the dock bar says.
    auto* left = new QToolBar(window);
    m_frame->DockControlBar(left, 59420, nullptr);
    auto* before = new QToolBar(window);
    m_frame->DockControlBar(before, 59422, left);
    EXPECT_EQ(window->toolBarArea(before), Qt::LeftToolBarArea);
    m_frame->DockControlBar(static_cast<QToolBar*>(nullptr), 59420, nullptr);  // nothing to dock
}

TEST_F(MainFrameTest, SelectorPageShowsItsSymbols)
{
    // The picture of the selector on its clef page, kept beside the main
    // window's screenshot; the program's own images reach every button.
    CPaletteSelectorDlg* selector = m_frame->GetPaletteSelector();
    ASSERT_NE(selector, nullptr);
    m_frame->OnPaletteSelectorPage(64762);
    QApplication::processEvents();
    const QImage picture = selector->GetSafeHwnd()->grab().toImage();
    const QString folder = QString::fromUtf8(QN_TEST_OUTPUT_DIR);
    ASSERT_TRUE(QDir().mkpath(folder));
    ASSERT_TRUE(picture.save(QDir(folder).filePath("palette-selector.png"), "PNG"));

    auto* pages = selector->GetSafeHwnd()->findChild<QStackedWidget*>();
    ASSERT_NE(pages, nullptr);
    const QList<QToolButton*> buttons = pages->currentWidget()->findChildren<QToolButton*>();
    EXPECT_EQ(buttons.size(), 9);
    for (QToolButton* button : buttons) {
        SCOPED_TRACE(button->toolTip().toStdString());
        EXPECT_FALSE(button->icon().isNull());
        EXPECT_TRUE(button->text().isEmpty());
    }
    m_frame->OnPaletteSelectorPage(64762);
}

// A child frame in the main window's area, with a status bar.
CMDIChildWnd* AddChild(CMainFrame* frame, const char* title)
{
    return test::AddChildFrame(frame, new CMDIChildWnd, title);
}

TEST_F(MainFrameTest, TheActivatedFramesStatusBarSitsAtTheFootWithTheSearchCarriedOver)
{
    QWidget* window = m_frame->GetSafeHwnd();
    window->resize(800, 600);
    window->show();
    auto* slot = window->findChild<QStatusBar*>("statusbar");
    ASSERT_NE(slot, nullptr);
    EXPECT_EQ(static_cast<QMainWindow*>(window)->statusBar(), slot);
    ASSERT_NE(CTheme::Get(), nullptr);
    EXPECT_EQ(slot->styleSheet(), CTheme::Get()->GetStatusBarStyleSheet()) << "the theme's bar";
    EXPECT_EQ(m_frame->GetShownStatusBar(), nullptr);

    CMDIChildWnd* first = AddChild(m_frame, "First");
    CMDIChildWnd* second = AddChild(m_frame, "Second");
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    CStatusBarMac* firstBar = first->GetStatusBar();
    CStatusBarMac* secondBar = second->GetStatusBar();

    m_frame->GetMDIArea()->setActiveSubWindow(first->GetSubWindow());
    EXPECT_EQ(m_frame->GetShownStatusBar(), firstBar);
    EXPECT_EQ(firstBar->parentWidget(), slot);
    firstBar->GetSearchField()->setText("clef");

    m_frame->GetMDIArea()->setActiveSubWindow(second->GetSubWindow());
    EXPECT_EQ(m_frame->GetShownStatusBar(), secondBar);
    EXPECT_EQ(secondBar->GetSearchField()->text(), "clef");
    EXPECT_EQ(firstBar->parentWidget(), window);
    EXPECT_FALSE(firstBar->isVisible());
    EXPECT_TRUE(secondBar->isVisibleTo(window));

    // Showing the shown bar again changes nothing.
    secondBar->GetSearchField()->setText("rest");
    m_frame->SetStatusBar(secondBar);
    EXPECT_EQ(secondBar->GetSearchField()->text(), "rest");

    first->DestroyWindow();
    second->DestroyWindow();
    EXPECT_EQ(m_frame->GetShownStatusBar(), nullptr);
    window->hide();
}

TEST_F(MainFrameTest, HoveringACommandShowsItsPromptInTheActiveFramesStatusBar)
{
    QWidget* window = m_frame->GetSafeHwnd();
    window->show();
    CMDIChildWnd* child = AddChild(m_frame, "Song");
    ASSERT_NE(child, nullptr);
    m_frame->GetMDIArea()->setActiveSubWindow(child->GetSubWindow());
    ASSERT_EQ(m_frame->GetActiveFrame(), child);
    CStatusBarMac* bar = child->GetStatusBar();

    // An action of the open command, whose string-table entry has a prompt.
    QNQtAction open(nullptr, 57601);
    open.hover();
    EXPECT_EQ(bar->GetPaneText(0), CString("Open an existing document"));
    bar->SetPaneText(0, CString("Ready"));
    m_frame->SetActionHoverTooltip(57601);
    EXPECT_EQ(bar->GetPaneText(0), CString("Open an existing document"));

    // Without a status bar in the active frame nothing is shown, nothing fails.
    child->DestroyWindow();
    ASSERT_EQ(m_frame->GetActiveFrame(), m_frame);
    open.hover();
    window->hide();
}

TEST(MainFramePrompts, TheHookGoesWithTheMainFrame)
{
    auto* frame = new CMainFrame;
    ASSERT_TRUE(frame->LoadFrame());
    const CommandPromptHook installed = SetCommandPromptHook(nullptr);
    EXPECT_NE(installed, nullptr);
    SetCommandPromptHook(installed);
    delete frame;
    EXPECT_EQ(SetCommandPromptHook(nullptr), nullptr);
    // Hovering after the main frame has gone shows nothing and fails nothing.
    QNQtAction(nullptr, 57601).hover();
}

} // namespace
} // namespace qn
