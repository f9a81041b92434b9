// The main window: its area, the tabbed command bar as it stands before a
// document is open, the mini consoles and the palette selector.
#include "MainFrm.h"
#include "Mac/MacMFC/Controls/BlueTabBar.h"
#include "Mac/MacMFC/Controls/MiniConsoleWidget.h"
#include "Mac/MacMFC/Controls/PaletteSelectorDlg.h"
#include "Mac/MacMFC/Core/AfxGlobals.h"

#include <gtest/gtest.h>

#include <QtCore/QDir>
#include <QtWidgets/QApplication>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QMainWindow>
#include <QtWidgets/QMdiArea>
#include <QtWidgets/QStackedWidget>
#include <QtWidgets/QToolButton>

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
    // The image-editor and print-preview pages have none: a spacer only.
    EXPECT_EQ(bar->GetNumItems(16), 1);
    EXPECT_EQ(bar->GetNumItems(32), 1);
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

} // namespace
} // namespace qn
