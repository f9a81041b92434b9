// A document frame's status bar: its ten panes and their layout, texts and
// sizes by index, the page-layout buttons, the Go To requests of the page
// and position panes, the zoom menu and the tool search.
#include "../AppTestSupport.h"

#include "App/MainWindow/MainFrm.h"
#include "Mac/MacMFC/Controls/StatusBarMac.h"
#include "Mac/MacMFC/Controls/ToolSearch.h"
#include "Mac/MacMFC/Document/MDIFrameWnd.h"
#include "Mac/MacMFC/Document/View.h"
#include "Mac/MacMFC/Window/QNQtActionManager.h"
#include "Mac/MacMFC/Controls/QNToolBtn.h"

#include <gtest/gtest.h>

#include <QtCore/QRegularExpression>
#include <QtGui/QIcon>
#include <QtGui/QImage>

#include <QtCore/QCoreApplication>
#include <QtWidgets/QCompleter>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMainWindow>
#include <QtWidgets/QMdiArea>
#include <QtWidgets/QMdiSubWindow>
#include <QtWidgets/QMenu>
#include <QtWidgets/QSpacerItem>
#include <QtWidgets/QToolButton>

#include <memory>

namespace qn {
namespace {

using test::App;

// A view that is never active: it only gives a command an action.
class GoToTestView : public CView
{
};

// Counts the paints a widget receives.
class PaintCounter : public QObject
{
public:
    int paints = 0;
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        return false;
    }
};

class StatusBarTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_frame->LoadFrame());
        m_frame->GetSafeHwnd()->resize(1000, 600);
        m_frame->GetSafeHwnd()->show();
        m_child = new CMDIChildWnd;
        ASSERT_TRUE(m_child->Create(nullptr, "Song", 0, CRect(0, 0, 300, 200), m_frame, nullptr));
        m_frame->GetMDIArea()->addSubWindow(m_child->GetSubWindow());
        m_child->GetSubWindow()->show();
    }

    void TearDown() override
    {
        m_child->DestroyWindow();
        m_frame->GetSafeHwnd()->hide();
        delete m_frame;
    }

    // A bar of the frame, created with the count.
    std::unique_ptr<CStatusBarMac> MakeBar(int count)
    {
        auto bar = std::make_unique<CStatusBarMac>();
        EXPECT_TRUE(bar->Create(m_child, count));
        return bar;
    }

    CMainFrame* m_frame = new CMainFrame;
    CMDIChildWnd* m_child = nullptr;
};

TEST_F(StatusBarTest, CreateRefusesACountOutsideOneToTen)
{
    const struct { int count; bool made; } cases[] = {
        {-1, false}, {0, false}, {1, true}, {9, true}, {10, true}, {11, false}, {59393, false}};
    for (const auto& row : cases) {
        SCOPED_TRACE(row.count);
        CStatusBarMac bar;
        EXPECT_EQ(bar.Create(m_child, row.count), row.made);
        EXPECT_EQ(bar.GetPaneCount(), row.made ? row.count : 0);
        EXPECT_EQ(bar.GetSearchField() != nullptr, row.made);
        EXPECT_EQ(bar.GetPaneWidget(0) != nullptr, row.made);
        // Nothing is hurt by writing to a refused bar.
        bar.SetPaneText(0, CString("x"), true);
        bar.SetPaneSize(0, 10);
        bar.EnableItems(false, false, false, false, false);
    }
    // A frame refused its bar has none; a good count gives it one, once.
    EXPECT_EQ(m_child->MacCreateStatusBar(11), nullptr);
    EXPECT_EQ(m_child->GetStatusBar(), nullptr);
    CStatusBarMac* bar = m_child->MacCreateStatusBar(10);
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->GetPaneCount(), 10);
    EXPECT_EQ(bar->GetDlgCtrlID(), 59393);
    EXPECT_EQ(bar->objectName(), "CStatusBarMac");
    EXPECT_EQ(m_child->MacCreateStatusBar(10), bar);
}

TEST_F(StatusBarTest, TenPanesLieSearchMessageSpaceThenPanesOneToNine)
{
    auto bar = MakeBar(10);
    auto* layout = qobject_cast<QHBoxLayout*>(bar->layout());
    ASSERT_NE(layout, nullptr);
    ASSERT_EQ(layout->count(), 12);
    EXPECT_EQ(layout->itemAt(0)->widget(), static_cast<QWidget*>(bar->GetToolSearch()));
    EXPECT_EQ(bar->GetToolSearch()->maximumWidth(), 250);
    EXPECT_EQ(layout->itemAt(1)->widget(), bar->GetPaneWidget(0));
    EXPECT_EQ(bar->GetPaneWidget(0)->minimumWidth(), 50);
    QSpacerItem* space = layout->itemAt(2)->spacerItem();
    ASSERT_NE(space, nullptr);
    EXPECT_EQ(space->sizePolicy().horizontalPolicy(), QSizePolicy::Expanding);
    EXPECT_EQ(space->sizePolicy().verticalPolicy(), QSizePolicy::Minimum);
    for (int i = 1; i <= 9; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(layout->itemAt(i + 2)->widget(), bar->GetPaneWidget(i));
        EXPECT_EQ(bar->GetPaneWidget(i)->parentWidget(), bar.get());
    }
    auto* zoom = qobject_cast<QToolButton*>(bar->GetPaneWidget(9));
    ASSERT_NE(zoom, nullptr);
    EXPECT_EQ(zoom->popupMode(), QToolButton::InstantPopup);
    EXPECT_TRUE(zoom->styleSheet().startsWith("QToolButton { border: none; padding-right: 5px;}"));
}

TEST_F(StatusBarTest, OnlyPanesBelowTheCountAreLaidOutAndOnlyTenGetTheZoomMenu)
{
    const struct { int count; int laidOut; bool zoomMenu; } cases[] = {{1, 3, false}, {4, 6, false}, {9, 11, false}, {10, 12, true}};
    for (const auto& row : cases) {
        SCOPED_TRACE(row.count);
        auto bar = MakeBar(row.count);
        EXPECT_EQ(bar->layout()->count(), row.laidOut);
        auto* zoom = static_cast<QToolButton*>(bar->GetPaneWidget(9));
        EXPECT_EQ(zoom->menu() != nullptr, row.zoomMenu);
        if (zoom->menu() != nullptr) {
            EXPECT_EQ(zoom->menu()->title(), "&Zoom");
            EXPECT_FALSE(zoom->menu()->actions().isEmpty());
        }
        // Texts and sizes of panes at or above the count are ignored.
        bar->SetPaneText(row.count, CString("beyond"), false);
        EXPECT_EQ(bar->GetPaneText(row.count), CString());
    }
}

TEST_F(StatusBarTest, TextsOutsideThePanesChangeNothingButStillRedraw)
{
    CStatusBarMac* bar = m_child->MacCreateStatusBar(10);
    ASSERT_NE(bar, nullptr);
    m_frame->SetStatusBar(bar);
    QCoreApplication::processEvents();
    ASSERT_TRUE(bar->isVisible());
    for (int i = 0; i < 10; ++i)
        bar->SetPaneText(i, CString(QString("t%1").arg(i)), false);

    PaintCounter counter;
    bar->installEventFilter(&counter);
    for (int index : {-1, 10, 12}) {
        SCOPED_TRACE(index);
        counter.paints = 0;
        bar->SetPaneText(index, CString("x"), true);
        EXPECT_GT(counter.paints, 0);
        for (int i = 0; i < 10; ++i)
            EXPECT_EQ(bar->GetPaneText(i), CString(QString("t%1").arg(i)));
    }
    counter.paints = 0;
    bar->SetPaneText(1, CString(" Page 1 / 2"), false);
    EXPECT_EQ(counter.paints, 0);
    EXPECT_EQ(bar->GetPaneText(1), CString(" Page 1 / 2"));
    bar->removeEventFilter(&counter);
}

TEST_F(StatusBarTest, ASizeOfZeroHidesAPaneForGood)
{
    CStatusBarMac* bar = m_child->MacCreateStatusBar(10);
    m_frame->SetStatusBar(bar);
    QWidget* pane = bar->GetPaneWidget(4);
    ASSERT_TRUE(pane->isVisibleTo(bar));
    bar->SetPaneSize(4, 0);
    EXPECT_FALSE(pane->isVisibleTo(bar));
    bar->SetPaneSize(4, 30);
    EXPECT_EQ(pane->minimumWidth(), 30);
    EXPECT_FALSE(pane->isVisibleTo(bar));
    // The score view's sizes.
    const int sizes[] = {70, 100, 200};
    for (int i = 0; i < 3; ++i) {
        bar->SetPaneSize(i + 1, sizes[i]);
        EXPECT_EQ(bar->GetPaneWidget(i + 1)->minimumWidth(), sizes[i]);
        EXPECT_TRUE(bar->GetPaneWidget(i + 1)->isVisibleTo(bar));
    }
    bar->SetPaneSize(11, 0);  // ignored
}

TEST_F(StatusBarTest, TheFivePageLayoutButtonsAndTheirEnabling)
{
    auto bar = MakeBar(10);
    const unsigned int commands[] = {906, 904, 905, 903, 902};
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        CQNToolBtn* button = bar->GetPane(i);
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button, bar->GetPaneWidget(i + 4));
        EXPECT_EQ(button->GetCommandID(), commands[i]);
        EXPECT_EQ(button->size(), QSize(30, 20));
    }
    EXPECT_EQ(bar->GetPane(5), nullptr);
    EXPECT_EQ(bar->GetPane(-1), nullptr);

    const bool patterns[][5] = {{true, false, true, false, true}, {false, true, false, true, false}};
    for (const auto& flags : patterns) {
        bar->EnableItems(flags[0], flags[1], flags[2], flags[3], flags[4]);
        for (int i = 0; i < 5; ++i)
            EXPECT_EQ(bar->GetPane(i)->isEnabled(), flags[i]) << i;
    }
}

TEST_F(StatusBarTest, EveryImageOfTheBarExists)
{
    auto bar = MakeBar(10);
    // The page-layout buttons show their commands' pictures.
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        const QIcon icon = bar->GetPane(i)->icon();
        EXPECT_FALSE(icon.isNull());
        EXPECT_FALSE(icon.pixmap(QSize(24, 16)).isNull());
    }
    // Every picture the zoom pane's style sheet names is a built-in image.
    const QString style = bar->GetPaneWidget(9)->styleSheet();
    QRegularExpressionMatchIterator it = QRegularExpression("url\\(([^)]*)\\)").globalMatch(style);
    int images = 0;
    while (it.hasNext()) {
        const QString path = it.next().captured(1);
        ++images;
        EXPECT_FALSE(QImage(path).isNull()) << path.toStdString();
    }
    EXPECT_EQ(images, 4);
}

TEST_F(StatusBarTest, PageAndPositionClicksAskGoToForTheirChoice)
{
    // The Go To dialog is the score view's.  Until that command has a
    // handler, one of a view that is never active gives it its action.
    QNQtActionManager& registry = QNQtActionManager::Get();
    if (registry.GetAction(CStatusBarMac::kGoToCommand) == nullptr)
        registry.RegisterAction<GoToTestView>(CStatusBarMac::kGoToCommand, [](GoToTestView*) {});
    static int goTos = 0;
    goTos = 0;
    QAction* goTo = registry.GetAction(CStatusBarMac::kGoToCommand);
    ASSERT_NE(goTo, nullptr);
    const QMetaObject::Connection counting = QObject::connect(goTo, &QAction::triggered, [] { ++goTos; });

    auto bar = MakeBar(10);
    const struct { int pane; unsigned int bits; } clicks[] = {{1, 0x200}, {2, 0x300}, {3, 0}};
    for (const auto& click : clicks) {
        SCOPED_TRACE(click.pane);
        App()->ClearModeBits(0x300);
        const int before = goTos;
        static_cast<QToolButton*>(bar->GetPaneWidget(click.pane))->click();
        EXPECT_EQ(App()->GetModeWord() & 0x300u, click.bits);
        EXPECT_EQ(goTos - before, click.bits != 0 ? 1 : 0);
    }
    // A pending request is ORed, not replaced.
    App()->ClearModeBits(0x300);
    static_cast<QToolButton*>(bar->GetPaneWidget(1))->click();
    static_cast<QToolButton*>(bar->GetPaneWidget(2))->click();
    EXPECT_EQ(App()->GetModeWord() & 0x300u, 0x300u);
    App()->ClearModeBits(0x300);
    QObject::disconnect(counting);
}

TEST_F(StatusBarTest, TheToolSearchTextAndFocus)
{
    CStatusBarMac* bar = m_child->MacCreateStatusBar(10);
    m_frame->SetStatusBar(bar);
    bar->SetToolSearchText(CString("Violinschlüssel"));
    EXPECT_EQ(bar->GetToolSearchText(), CString("Violinschlüssel"));
    EXPECT_EQ(bar->GetSearchField()->text(), QString::fromUtf8("Violinschlüssel"));
    m_frame->GetSafeHwnd()->activateWindow();
    bar->SetToolSearchFocus();
    EXPECT_EQ(bar->GetSearchField()->selectedText(), QString::fromUtf8("Violinschlüssel"));
}

TEST_F(StatusBarTest, EveryBarsSearchListsTheMainWindowsOneToolList)
{
    auto first = MakeBar(10);
    auto second = MakeBar(10);
    CToolSearchModel* tools = m_frame->GetToolSearchModel();
    ASSERT_NE(tools, nullptr);
    EXPECT_EQ(m_frame->GetToolSearchModel(), tools);
    for (CStatusBarMac* bar : {first.get(), second.get()}) {
        ASSERT_NE(bar->GetToolSearch()->GetCompleter(), nullptr);
        EXPECT_EQ(bar->GetToolSearch()->GetCompleter()->model(), tools);
    }
    EXPECT_EQ(tools->rowCount(), 165);
}

} // namespace
} // namespace qn
