// The Qt splitter with its orientation and ratio, and the splitter window
// in a child frame: panes by row and column, activation, scrolling
// together, splitting, deleting and what becomes of the pane views.
#include "../DocTestSupport.h"
#include "../TestApp.h"
#include "TestSupport.h"
#include "../WndTestSupport.h"

#include "Mac/MacMFC/Controls/QNQtMdiArea.h"
#include "Mac/MacMFC/Controls/QNQtSplitter.h"
#include "Mac/MacMFC/Controls/ScrollBar.h"
#include "Mac/MacMFC/Controls/SplitterWnd.h"
#include "Mac/MacMFC/Document/ChildFrame.h"
#include "Mac/MacMFC/Document/CreateContext.h"
#include "Mac/MacMFC/Document/MDIFrameWnd.h"
#include "Mac/MacMFC/Properties/GProperties.h"
#include "Mac/MacMFC/Properties/PropertiesOwner.h"

#include <gtest/gtest.h>

#include <QtCore/QTemporaryDir>
#include <QtGui/QWheelEvent>
#include <QtWidgets/QAbstractScrollArea>
#include <QtWidgets/QApplication>
#include <QtWidgets/QMdiSubWindow>

#include <cmath>
#include <limits>
#include <vector>

namespace qn::test {

// ---------------------------------------------------------------------------
// QNQtSplitter

namespace {

// A shown splitter of the given size with two plain panes and no handle
// width, so that the sizes handed to Qt are the sizes it keeps.
struct TwoPanes
{
    TwoPanes(Qt::Orientation qtOrientation, int width, int height)
    {
        splitter.setOrientation(qtOrientation);
        splitter.setHandleWidth(0);
        splitter.addWidget(first);
        splitter.addWidget(second);
        splitter.setGeometry(0, 0, width, height);
        splitter.show();
    }
    QNQtSplitter splitter;
    QWidget* first = new QWidget;
    QWidget* second = new QWidget;
};

TEST(QNQtSplitter, OrientationIsTheDirectionOfTheDivider)
{
    QNQtSplitter splitter;
    splitter.setOrientation(Qt::Horizontal);
    EXPECT_EQ(splitter.GetOrientation(), Qt::Vertical);
    splitter.setOrientation(Qt::Vertical);
    EXPECT_EQ(splitter.GetOrientation(), Qt::Horizontal);
}

TEST(QNQtSplitter, TurningTheDividerSwapsThePanes)
{
    TwoPanes panes(Qt::Vertical, 200, 300);   // stacked: the divider is horizontal
    panes.splitter.ChangeOrientation(Qt::Horizontal);
    EXPECT_EQ(panes.splitter.orientation(), Qt::Vertical);
    EXPECT_EQ(panes.splitter.widget(0), panes.first);

    panes.splitter.ChangeOrientation(Qt::Vertical);
    EXPECT_EQ(panes.splitter.orientation(), Qt::Horizontal);
    EXPECT_EQ(panes.splitter.widget(0), panes.second);   // the former bottom pane is on the left
    EXPECT_EQ(panes.splitter.widget(1), panes.first);
    EXPECT_EQ(panes.splitter.count(), 2);
    EXPECT_EQ(panes.first->parentWidget(), &panes.splitter);
    EXPECT_EQ(panes.second->parentWidget(), &panes.splitter);
}

TEST(QNQtSplitter, ReversingKeepsTheSizesInTheirPlaces)
{
    TwoPanes panes(Qt::Vertical, 200, 300);
    panes.splitter.setSizes({100, 200});
    panes.splitter.ReverseOrder();
    EXPECT_EQ(panes.splitter.widget(0), panes.second);
    EXPECT_EQ(panes.splitter.sizes(), (QList<int>{100, 200}));
}

TEST(QNQtSplitter, TurningTheDividerOfAHiddenSplitterKeepsThePanesShown)
{
    // A splitter inside a window that is not shown yet.
    QWidget window;
    auto* splitter = new QNQtSplitter(&window);
    splitter->setOrientation(Qt::Vertical);
    splitter->setHandleWidth(0);
    auto* first = new QWidget;
    auto* second = new QWidget;
    splitter->addWidget(first);
    splitter->addWidget(second);
    second->hide();
    splitter->setGeometry(0, 0, 200, 300);
    ASSERT_FALSE(splitter->isVisible());

    splitter->ChangeOrientation(Qt::Vertical);   // side by side: the panes swap
    EXPECT_EQ(splitter->widget(0), second);
    EXPECT_FALSE(first->isHidden());
    EXPECT_TRUE(second->isHidden()) << "a hidden pane stays hidden";
    second->show();
    splitter->SetSplitRatio(0.25f);
    EXPECT_EQ(splitter->sizes(), (QList<int>{50, 150}));
}

TEST(QNQtSplitter, ReversingFewerThanTwoPanesChangesNothing)
{
    QNQtSplitter empty;
    empty.ReverseOrder();
    EXPECT_EQ(empty.count(), 0);

    QNQtSplitter single;
    auto* only = new QWidget;
    single.addWidget(only);
    single.ReverseOrder();
    ASSERT_EQ(single.count(), 1);
    EXPECT_EQ(single.widget(0), only);
}

TEST(QNQtSplitter, TheRatioDividesTheLength)
{
    struct Case
    {
        Qt::Orientation qtOrientation;
        int width;
        int height;
        float ratio;
        QList<int> sizes;
    };
    const float notANumber = std::numeric_limits<float>::quiet_NaN();
    const Case cases[] = {
        {Qt::Vertical, 100, 301, 0.5f, {150, 151}},
        {Qt::Vertical, 100, 500, 0.0f, {0, 500}},
        {Qt::Vertical, 100, 500, 0.95f, {475, 25}},
        {Qt::Horizontal, 200, 50, 0.333f, {66, 134}},   // the width counts when side by side
        {Qt::Vertical, 100, 400, -0.5f, {0, 400}},
        {Qt::Vertical, 100, 400, 2.0f, {400, 0}},
        {Qt::Vertical, 100, 400, notANumber, {0, 400}},
    };
    for (const Case& c : cases) {
        TwoPanes panes(c.qtOrientation, c.width, c.height);
        panes.splitter.SetSplitRatio(c.ratio);
        EXPECT_EQ(panes.splitter.sizes(), c.sizes) << c.ratio << " of " << c.width << "x" << c.height;
    }
}

TEST(QNQtSplitter, TheRatioIsReadFromTheFirstPane)
{
    TwoPanes panes(Qt::Vertical, 100, 301);
    panes.splitter.setSizes({150, 151});
    EXPECT_FLOAT_EQ(panes.splitter.GetSplitRatio(), 150.0f / 301.0f);

    QNQtSplitter empty;
    EXPECT_EQ(empty.GetSplitRatio(), 0.0f);
    TwoPanes flat(Qt::Vertical, 100, 0);
    EXPECT_EQ(flat.splitter.GetSplitRatio(), 0.0f);
}

// ---------------------------------------------------------------------------
// CSplitterWnd

// A scroll view that records the scroll requests it gets and, as a scroll
// does, moves the frame's bars by 10.
class PaneView : public CScrollView
{
    DECLARE_DYNCREATE(PaneView)
public:
    struct Request
    {
        unsigned int code;
        int vertPos;
        int horzPos;
    };

    PaneView() { ++liveCount; }
    ~PaneView() override
    {
        --liveCount;
        destroyed.push_back(this);
    }

    CScrollBar* GetScrollBarCtrl(int nBar) const override
    {
        return withoutBars ? nullptr : CScrollView::GetScrollBarCtrl(nBar);
    }
    int OnScroll(unsigned int nScrollCode, unsigned int, int) override
    {
        requests.push_back({nScrollCode, Position(SB_VERT), Position(SB_HORZ)});
        Move(SB_VERT, (nScrollCode & 0xFF00u) != 0xFF00u);
        Move(SB_HORZ, (nScrollCode & 0xFFu) != 0xFFu);
        return 1;
    }
    int OnScrollBy(CSize sizeScroll, int) override
    {
        shifts.push_back(sizeScroll);
        return sizeScroll.cx != 0 || sizeScroll.cy != 0 ? 1 : 0;
    }
    void OnInitialUpdate() override
    {
        ++initialUpdates;
        CScrollView::OnInitialUpdate();
    }

    std::vector<Request> requests;
    std::vector<CSize> shifts;
    int initialUpdates = 0;
    static int liveCount;
    static bool withoutBars;
    static std::vector<const void*> destroyed;

private:
    int Position(int nBar) const
    {
        CScrollBar* bar = GetScrollBarCtrl(nBar);
        return bar != nullptr ? bar->GetScrollPos() : -1;
    }
    void Move(int nBar, bool requested)
    {
        CScrollBar* bar = GetScrollBarCtrl(nBar);
        if (requested && bar != nullptr)
            bar->SetScrollPos(bar->GetScrollPos() + 10);
    }
};

IMPLEMENT_DYNCREATE(PaneView, CScrollView)
int PaneView::liveCount = 0;
bool PaneView::withoutBars = false;
std::vector<const void*> PaneView::destroyed;

// The splitter of the frames below; it records how its top pane was
// reopened and lets the tests set the current column widths.
class TestSplitter : public CSplitterWnd
{
public:
    void SetScrollStyle(unsigned int dwStyle) override
    {
        m_bHasHScroll = (dwStyle & 0x00100000) != 0 ? 1 : 0;
        m_bHasVScroll = (dwStyle & 0x00200000) != 0 ? 1 : 0;
    }
    void ReopenTopView(int y) override
    {
        reopened.push_back(y);
        CSplitterWnd::ReopenTopView(y);
    }
    void SetCurrentWidth(int col, int cx) { m_pColInfo[static_cast<size_t>(col)].nCurSize = cx; }

    std::vector<int> reopened;
};

// A child frame split into two rows; the style of its splitter is the
// tests' to choose.
class SplitFrame : public CChildFrame
{
    DECLARE_DYNCREATE(SplitFrame)
public:
    int OnCreateClient(LPCREATESTRUCT, CCreateContext* pContext) override
    {
        return splitter.Create(this, 2, 2, CSize(20, 30), pContext, splitterStyle) ? 1 : 0;
    }
    TestSplitter splitter;
    static unsigned int splitterStyle;
};

IMPLEMENT_DYNCREATE(SplitFrame, CChildFrame)
unsigned int SplitFrame::splitterStyle = 0x50000001;

class SplitterTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_owner.InitializeHiddenProperties(false);
        m_owner.CreateItem_bool(QNQtMdiArea::kTabbedViewProperty, false, false);
        m_owner.CreateItem_int(QNQtMdiArea::kArrangementProperty, false, 0);
        m_savedOwner = CGProperties::getInstance();
        CGProperties::getInstance() = &m_owner;
        m_main = new SizedMainFrame(1000, 800);
        m_scopedMain = std::make_unique<ScopedMainWnd>(m_main);
        m_template = std::make_unique<CMultiDocTemplate>(128, RUNTIME_CLASS(TestDoc), RUNTIME_CLASS(SplitFrame),
                                                         RUNTIME_CLASS(PaneView));
        PaneView::withoutBars = false;
        PaneView::destroyed.clear();
        SplitFrame::splitterStyle = 0x50000001;
    }

    void TearDown() override
    {
        CloseAll(m_template.get());
        m_template.reset();
        m_scopedMain.reset();
        m_main->DestroyWindow();
        FlushDeferredDeletes();
        CGProperties::getInstance() = m_savedOwner;
        PaneView::withoutBars = false;
        EXPECT_EQ(FrameCount(), 0);
        EXPECT_EQ(PaneView::liveCount, 0);
    }

    // Opens a document in a split frame; its splitter has no handle width
    // and the given height, so that the shares are exact.
    SplitFrame* OpenSplit(int height = 500)
    {
        WriteBytes(m_dir.path() + "/Song.enf", "x");
        m_doc = m_template->OpenDocumentFile(Utf8(m_dir.path() + "/Song.enf").c_str());
        if (m_doc == nullptr)
            return nullptr;
        POSITION pos = m_doc->GetFirstViewPosition();
        auto* frame = dynamic_cast<SplitFrame*>(m_doc->GetNextView(pos)->GetParentFrame());
        if (frame == nullptr)
            return nullptr;
        QNQtSplitter* qt = frame->splitter.GetSplitter();
        // Qt keeps a pane at least as large as its minimum size hint, which
        // for a scroll area is some dozens of pixels.
        for (int i = 0; i < qt->count(); ++i)
            qt->widget(i)->setMinimumSize(1, 1);
        qt->setHandleWidth(0);
        qt->setGeometry(0, 0, 300, height);
        return frame;
    }

    // Splits the frame's splitter into two columns; the new views show the
    // active pane's document.
    static bool SplitIntoColumns(SplitFrame* frame)
    {
        if (frame->GetActiveView() == nullptr)
            frame->SetActiveView(Pane(frame, 0, 0), 1);
        frame->splitter.SetCurrentWidth(0, 400);
        return frame->splitter.SplitColumn(200) != 0;
    }

    static PaneView* Pane(SplitFrame* frame, int row, int col)
    {
        return dynamic_cast<PaneView*>(frame->splitter.GetPane(row, col));
    }

    int ViewCount() const
    {
        int count = 0;
        for (POSITION pos = m_doc->GetFirstViewPosition(); pos != nullptr; m_doc->GetNextView(pos))
            ++count;
        return count;
    }

    QTemporaryDir m_dir;
    IPropertiesOwner m_owner;
    IPropertiesOwner* m_savedOwner = nullptr;
    SizedMainFrame* m_main = nullptr;
    std::unique_ptr<ScopedMainWnd> m_scopedMain;
    std::unique_ptr<CMultiDocTemplate> m_template;
    CDocument* m_doc = nullptr;
};

TEST_F(SplitterTest, CreationMakesTwoRowsWithTheTopPaneClosed)
{
    SplitFrame* frame = OpenSplit();
    ASSERT_NE(frame, nullptr);
    TestSplitter& splitter = frame->splitter;
    EXPECT_EQ(splitter.GetRowCount(), 2);
    EXPECT_EQ(splitter.GetColumnCount(), 1);
    EXPECT_EQ(frame->GetDlgItem(CSplitterWnd::kFirstPaneId), &splitter);

    PaneView* top = Pane(frame, 0, 0);
    PaneView* bottom = Pane(frame, 1, 0);
    ASSERT_NE(top, nullptr);
    ASSERT_NE(bottom, nullptr);
    EXPECT_NE(top, bottom);
    EXPECT_EQ(ViewCount(), 2);
    EXPECT_EQ(top->GetParentFrame(), frame);
    EXPECT_EQ(top->GetDlgCtrlID(), 0xE900);
    EXPECT_EQ(bottom->GetDlgCtrlID(), 0xE910);

    QNQtSplitter* qt = splitter.GetSplitter();
    EXPECT_EQ(qt->orientation(), Qt::Vertical);
    ASSERT_EQ(qt->count(), 2);
    EXPECT_EQ(qt->widget(0), top->GetSafeHwnd());
    EXPECT_EQ(qt->widget(1), bottom->GetSafeHwnd());
    EXPECT_EQ(qt->sizes().first(), 0);
    splitter.CloseTopView();
    EXPECT_EQ(qt->sizes(), (QList<int>{0, 500}));
    EXPECT_EQ(splitter.GetTopViewHeight(), 0);

    int current = 0;
    int minimum = 0;
    splitter.GetRowInfo(1, current, minimum);
    EXPECT_EQ(current, -1);
    EXPECT_EQ(minimum, 30);
    splitter.GetColumnInfo(0, current, minimum);
    EXPECT_EQ(minimum, 20);
    splitter.SetRowInfo(1, 100, 40);
    splitter.GetRowInfo(1, current, minimum);
    EXPECT_EQ(minimum, 40);
    splitter.GetRowInfo(2, current, minimum);   // beyond the maximum rows
    EXPECT_EQ(minimum, -1);
}

TEST_F(SplitterTest, TheTopPaneOpensToAtMostNineteenTwentieths)
{
    SplitFrame* frame = OpenSplit(500);
    ASSERT_NE(frame, nullptr);
    TestSplitter& splitter = frame->splitter;
    QNQtSplitter* qt = splitter.GetSplitter();

    splitter.ReopenTopView(600);
    EXPECT_EQ(qt->sizes(), (QList<int>{475, 25}));
    EXPECT_EQ(splitter.GetTopViewHeight(), 475);
    splitter.ReopenTopView(100);
    EXPECT_EQ(qt->sizes(), (QList<int>{100, 400}));
    EXPECT_EQ(splitter.SplitRow(250), 1);
    EXPECT_EQ(splitter.reopened.back(), 250);   // through the derived splitter
    EXPECT_EQ(qt->sizes(), (QList<int>{250, 250}));
    splitter.CloseTopView();
    EXPECT_EQ(splitter.GetTopViewHeight(), 0);
    EXPECT_EQ(splitter.GetRowCount(), 2);   // closing is not unsplitting

    qt->setGeometry(0, 0, 300, 0);
    splitter.ReopenTopView(50);
    EXPECT_EQ(splitter.GetTopViewHeight(), 0);
}

TEST_F(SplitterTest, PanesAreKnownByTheirIdentifiers)
{
    SplitFrame* frame = OpenSplit();
    ASSERT_NE(frame, nullptr);
    TestSplitter& splitter = frame->splitter;
    EXPECT_EQ(splitter.IdFromRowCol(1, 3), 0xE913);

    CWnd filedAsPane;
    CWnd filedAsBar;
    splitter.MacSetChild(0xE913, &filedAsPane);
    splitter.MacSetChild(CSplitterWnd::kFirstHorzScrollId, &filedAsBar);
    struct Case
    {
        CWnd* wnd;
        int isPane;
        int row;
        int col;
    };
    const Case cases[] = {
        {Pane(frame, 0, 0), 1, 0, 0},
        {Pane(frame, 1, 0), 1, 1, 0},
        {&filedAsPane, 1, 1, 3},
        {&filedAsBar, 0, -1, -1},
        {frame, 0, -1, -1},
        {nullptr, 0, -1, -1},
    };
    for (const Case& c : cases) {
        int row = 7;
        int col = 7;
        EXPECT_EQ(splitter.IsChildPane(c.wnd, &row, &col), c.isPane);
        EXPECT_EQ(row, c.row);
        EXPECT_EQ(col, c.col);
    }
    EXPECT_EQ(splitter.GetPane(1, 3), &filedAsPane);
    EXPECT_EQ(splitter.GetPane(16, 0), nullptr);
    splitter.MacRemoveChild(&filedAsPane);
    splitter.MacRemoveChild(&filedAsBar);
}

TEST_F(SplitterTest, TheActivePaneMovesAroundTheGrid)
{
    SplitFrame* frame = OpenSplit();
    ASSERT_NE(frame, nullptr);
    TestSplitter& splitter = frame->splitter;
    frame->SetActiveView(Pane(frame, 1, 0), 1);
    int row = 0;
    int col = 0;
    EXPECT_EQ(splitter.GetActivePane(&row, &col), Pane(frame, 1, 0));
    EXPECT_EQ(row, 1);
    EXPECT_EQ(col, 0);
    EXPECT_EQ(splitter.CanActivateNext(), 1);
    splitter.ActivateNext();
    EXPECT_EQ(frame->GetActiveView(), Pane(frame, 0, 0));   // wraps from the last row

    ASSERT_TRUE(SplitIntoColumns(frame));
    struct Step
    {
        int backwards;
        int row;
        int col;
    };
    // From (0, 0) in a 2 x 2 grid.
    const Step steps[] = {{1, 1, 1}, {0, 0, 0}, {0, 0, 1}, {0, 1, 0}, {1, 0, 1}};
    for (const Step& step : steps) {
        splitter.ActivateNext(step.backwards);
        EXPECT_EQ(frame->GetActiveView(), Pane(frame, step.row, step.col)) << step.row << "," << step.col;
    }

    splitter.SetActivePane(1, 1);
    EXPECT_EQ(frame->GetActiveView(), Pane(frame, 1, 1));
    frame->SetActiveView(nullptr, 1);
    EXPECT_EQ(splitter.GetActivePane(&row, &col), nullptr);
    EXPECT_EQ(row, -1);
    EXPECT_EQ(splitter.CanActivateNext(), 0);
}

TEST_F(SplitterTest, ASplitColumnGetsViewsOfTheActiveDocument)
{
    SplitFrame* frame = OpenSplit();
    ASSERT_NE(frame, nullptr);
    frame->SetActiveView(Pane(frame, 1, 0), 1);
    ASSERT_TRUE(SplitIntoColumns(frame));
    TestSplitter& splitter = frame->splitter;
    EXPECT_EQ(splitter.GetColumnCount(), 2);
    EXPECT_EQ(ViewCount(), 4);
    for (int row = 0; row < 2; ++row) {
        PaneView* added = Pane(frame, row, 1);
        ASSERT_NE(added, nullptr);
        EXPECT_EQ(added->GetDocument(), m_doc);
        EXPECT_EQ(added->initialUpdates, 1);
        EXPECT_EQ(added->GetDlgCtrlID(), splitter.IdFromRowCol(row, 1));
    }
    EXPECT_EQ(splitter.GetSplitter()->count(), 4);
}

TEST_F(SplitterTest, ColumnSplitsThatCannotBeMadeLeaveTheGridAlone)
{
    struct Case
    {
        const char* name;
        unsigned int style;
        int currentWidth;
        int x;
    };
    const Case cases[] = {
        {"left column too narrow", 0x50000001, 400, 21},      // 21 - 2 < 20
        {"new column too narrow", 0x50000001, 400, 380},      // 400 - 378 - 7 < 20
        {"width unknown", 0x50000001, -1, 200},
        {"shared horizontal bar", 0x50100001, 400, 200},
    };
    for (const Case& c : cases) {
        SplitFrame::splitterStyle = c.style;
        SplitFrame* frame = OpenSplit();
        ASSERT_NE(frame, nullptr) << c.name;
        frame->splitter.SetCurrentWidth(0, c.currentWidth);
        EXPECT_EQ(frame->splitter.SplitColumn(c.x), 0) << c.name;
        EXPECT_EQ(frame->splitter.GetColumnCount(), 1) << c.name;
        EXPECT_EQ(PaneView::liveCount, 2) << c.name;
        CloseAll(m_template.get());
        FlushDeferredDeletes();
    }

    SplitFrame::splitterStyle = 0x50000001;
    SplitFrame* frame = OpenSplit();
    ASSERT_TRUE(SplitIntoColumns(frame));
    frame->splitter.SetCurrentWidth(1, 400);
    EXPECT_EQ(frame->splitter.SplitColumn(200), 0);   // two columns at most
    EXPECT_EQ(PaneView::liveCount, 4);
}

TEST_F(SplitterTest, AFailedColumnSplitTakesBackTheViewsItMade)
{
    SplitFrame* frame = OpenSplit();
    ASSERT_NE(frame, nullptr);
    TestSplitter& splitter = frame->splitter;
    CWnd occupant;
    splitter.MacSetChild(splitter.IdFromRowCol(1, 1), &occupant);
    EXPECT_FALSE(SplitIntoColumns(frame));
    FlushDeferredDeletes();
    EXPECT_EQ(splitter.GetColumnCount(), 1);
    EXPECT_EQ(PaneView::liveCount, 2);
    EXPECT_EQ(ViewCount(), 2);
    EXPECT_EQ(splitter.GetPane(0, 1), nullptr);
    splitter.MacRemoveChild(&occupant);
}

TEST_F(SplitterTest, DeletingTheActiveRowActivatesTheNextFirst)
{
    SplitFrame* frame = OpenSplit();
    ASSERT_NE(frame, nullptr);
    TestSplitter& splitter = frame->splitter;
    PaneView* top = Pane(frame, 0, 0);
    frame->SetActiveView(Pane(frame, 1, 0), 1);
    splitter.DeleteRow(1);
    EXPECT_EQ(frame->GetActiveView(), top);
    EXPECT_EQ(splitter.GetRowCount(), 1);
    EXPECT_EQ(splitter.GetPane(1, 0), nullptr);
    EXPECT_EQ(ViewCount(), 1);
    FlushDeferredDeletes();
    EXPECT_EQ(PaneView::liveCount, 1);
    EXPECT_EQ(splitter.GetSplitter()->count(), 1);

    splitter.DeleteRow(5);   // no such row
    EXPECT_EQ(splitter.GetRowCount(), 1);
}

TEST_F(SplitterTest, PanesAfterADeletedRowOrColumnMoveUp)
{
    SplitFrame* frame = OpenSplit();
    ASSERT_NE(frame, nullptr);
    ASSERT_TRUE(SplitIntoColumns(frame));
    TestSplitter& splitter = frame->splitter;
    PaneView* lowerLeft = Pane(frame, 1, 0);
    PaneView* lowerRight = Pane(frame, 1, 1);
    splitter.DeleteRow(0);
    EXPECT_EQ(splitter.GetRowCount(), 1);
    EXPECT_EQ(Pane(frame, 0, 0), lowerLeft);
    EXPECT_EQ(Pane(frame, 0, 1), lowerRight);
    EXPECT_EQ(lowerLeft->GetDlgCtrlID(), 0xE900);
    EXPECT_EQ(lowerRight->GetDlgCtrlID(), 0xE901);

    splitter.DeleteColumn(0);
    EXPECT_EQ(splitter.GetColumnCount(), 1);
    EXPECT_EQ(Pane(frame, 0, 0), lowerRight);
    EXPECT_EQ(Pane(frame, 0, 1), nullptr);
    FlushDeferredDeletes();
    EXPECT_EQ(PaneView::liveCount, 1);
    EXPECT_EQ(ViewCount(), 1);
}

TEST_F(SplitterTest, DeletingTheActivePaneActivatesAnother)
{
    SplitFrame* frame = OpenSplit();
    ASSERT_NE(frame, nullptr);
    TestSplitter& splitter = frame->splitter;
    frame->SetActiveView(Pane(frame, 0, 0), 1);
    PaneView* bottom = Pane(frame, 1, 0);
    splitter.DeleteView(0, 0);
    EXPECT_EQ(frame->GetActiveView(), bottom);
    EXPECT_EQ(splitter.GetPane(0, 0), nullptr);
    splitter.DeleteView(0, 0);   // nothing there any more
    EXPECT_EQ(ViewCount(), 1);
}

TEST_F(SplitterTest, PanesOfARowAndAColumnScrollTogether)
{
    SplitFrame* frame = OpenSplit();
    ASSERT_NE(frame, nullptr);
    ASSERT_TRUE(SplitIntoColumns(frame));
    CScrollBar* vert = frame->GetVertScrollBar();
    CScrollBar* horz = frame->GetHorzScrollBar();
    ASSERT_NE(vert, nullptr);
    ASSERT_NE(horz, nullptr);
    vert->SetScrollRange(0, 1000);
    horz->SetScrollRange(0, 1000);
    vert->SetScrollPos(100);
    horz->SetScrollPos(200);

    // Vertical line down, horizontal page up.
    EXPECT_EQ(frame->splitter.DoScroll(Pane(frame, 0, 0), 0x0102, 1), 1);
    ASSERT_EQ(Pane(frame, 0, 0)->requests.size(), 1u);
    EXPECT_EQ(Pane(frame, 0, 0)->requests[0].code, 0x0102u);
    // Its row gets the vertical part, from the bar's former position.
    ASSERT_EQ(Pane(frame, 0, 1)->requests.size(), 1u);
    EXPECT_EQ(Pane(frame, 0, 1)->requests[0].code, 0x01FFu);
    EXPECT_EQ(Pane(frame, 0, 1)->requests[0].vertPos, 100);
    // Its column the horizontal part.
    ASSERT_EQ(Pane(frame, 1, 0)->requests.size(), 1u);
    EXPECT_EQ(Pane(frame, 1, 0)->requests[0].code, 0xFF02u);
    EXPECT_EQ(Pane(frame, 1, 0)->requests[0].horzPos, 200);
    EXPECT_TRUE(Pane(frame, 1, 1)->requests.empty());

    EXPECT_EQ(frame->splitter.DoScrollBy(Pane(frame, 1, 1), CSize(5, 7), 1), 1);
    ASSERT_EQ(Pane(frame, 1, 0)->shifts.size(), 1u);
    EXPECT_EQ(Pane(frame, 1, 0)->shifts[0], CSize(0, 7));
    ASSERT_EQ(Pane(frame, 0, 1)->shifts.size(), 1u);
    EXPECT_EQ(Pane(frame, 0, 1)->shifts[0], CSize(5, 0));
    EXPECT_TRUE(Pane(frame, 0, 0)->shifts.empty());
}

TEST_F(SplitterTest, OnlyPanesWithBarsScrollTheOthers)
{
    SplitFrame* frame = OpenSplit();
    ASSERT_NE(frame, nullptr);
    PaneView::withoutBars = true;
    EXPECT_EQ(frame->splitter.DoScroll(Pane(frame, 0, 0), 0x0101, 1), 1);
    EXPECT_TRUE(Pane(frame, 1, 0)->requests.empty());

    TestView stranger;
    EXPECT_EQ(frame->splitter.DoScroll(&stranger, 0x0101, 1), 0);
    EXPECT_EQ(frame->splitter.DoScrollBy(&stranger, CSize(1, 1), 1), 0);
}

TEST_F(SplitterTest, TheWheelOnAPaneScrollsEveryPane)
{
    SplitFrame* frame = OpenSplit();
    ASSERT_NE(frame, nullptr);
    ASSERT_TRUE(SplitIntoColumns(frame));
    CScrollBar* vert = frame->GetVertScrollBar();
    ASSERT_NE(vert, nullptr);
    vert->SetScrollRange(0, 1000);
    vert->SetScrollPos(100);
    vert->EnableWindow(1);

    auto* area = qobject_cast<QAbstractScrollArea*>(Pane(frame, 1, 1)->GetSafeHwnd());
    ASSERT_NE(area, nullptr);
    QWheelEvent wheel(QPointF(5, 5), QPointF(5, 5), QPoint(0, 0), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(area->viewport(), &wheel);

    // Row by row; the bar goes back after every pane but the last of a row.
    const std::vector<std::pair<int, int>> order = {{0, 0}, {0, 1}, {1, 0}, {1, 1}};
    const int expectedPositions[] = {100, 100, 110, 110};
    for (size_t i = 0; i < order.size(); ++i) {
        PaneView* pane = Pane(frame, order[i].first, order[i].second);
        ASSERT_EQ(pane->requests.size(), 1u) << i;
        EXPECT_EQ(pane->requests[0].code, 0x01FFu) << i;
        EXPECT_EQ(pane->requests[0].vertPos, expectedPositions[i]) << i;
    }
    EXPECT_EQ(vert->GetScrollPos(), 120);

    vert->EnableWindow(0);
    EXPECT_EQ(frame->splitter.OnMouseWheel(0, -120, CPoint(0, 0)), 1);
    EXPECT_EQ(Pane(frame, 0, 0)->requests.size(), 1u);   // a disabled bar scrolls no pane
}

TEST_F(SplitterTest, PanesAreDestroyedColumnByColumn)
{
    SplitFrame* frame = OpenSplit();
    ASSERT_NE(frame, nullptr);
    ASSERT_TRUE(SplitIntoColumns(frame));
    const std::vector<const void*> expected = {Pane(frame, 0, 0), Pane(frame, 1, 0), Pane(frame, 0, 1),
                                               Pane(frame, 1, 1)};
    PaneView::destroyed.clear();
    frame->splitter.MacDestroy();
    EXPECT_EQ(PaneView::destroyed, expected);
    EXPECT_EQ(TestDoc::liveCount, 0);   // a document without views closes
    EXPECT_EQ(frame->splitter.GetPane(0, 0), nullptr);
    EXPECT_EQ(frame->splitter.GetRowCount(), 2);
}

// However the frame or the splitter goes, no pane view stays behind and the
// document forgets them all.
TEST_F(SplitterTest, NoPaneViewOutlivesItsSplitter)
{
    enum class Way { DestroyFrame, CloseSubWindow, QtDeletesSubWindow, QtDeletesSplitterWidget, DestroySplitter };
    for (Way way : {Way::DestroyFrame, Way::CloseSubWindow, Way::QtDeletesSubWindow, Way::QtDeletesSplitterWidget,
                    Way::DestroySplitter}) {
        SplitFrame* frame = OpenSplit();
        ASSERT_NE(frame, nullptr);
        ASSERT_EQ(PaneView::liveCount, 2);
        switch (way) {
        case Way::DestroyFrame: frame->DestroyWindow(); break;
        case Way::CloseSubWindow: frame->GetSubWindow()->close(); break;
        case Way::QtDeletesSubWindow: delete frame->GetSubWindow(); break;
        case Way::QtDeletesSplitterWidget: delete frame->splitter.GetSplitter(); break;
        case Way::DestroySplitter: frame->splitter.DestroyWindow(); break;
        }
        FlushDeferredDeletes();
        EXPECT_EQ(PaneView::liveCount, 0) << static_cast<int>(way);
        if (TestDoc::liveCount > 0) {
            EXPECT_EQ(ViewCount(), 0) << static_cast<int>(way);
        }
        if (way == Way::QtDeletesSplitterWidget || way == Way::DestroySplitter) {
            EXPECT_EQ(frame->splitter.GetPane(1, 0), nullptr);
            EXPECT_EQ(frame->splitter.GetSafeHwnd(), nullptr);
            EXPECT_EQ(frame->GetActiveView(), nullptr);
            // The frame is left, empty, to its owner.
            frame->DestroyWindow();
        }
        CloseAll(m_template.get());
        FlushDeferredDeletes();
        EXPECT_EQ(FrameCount(), 1) << static_cast<int>(way);   // the main frame
    }
}

TEST_F(SplitterTest, APaneWhoseWidgetQtDeletedIsStillDeletedSafely)
{
    SplitFrame* frame = OpenSplit();
    ASSERT_NE(frame, nullptr);
    PaneView* top = Pane(frame, 0, 0);
    delete top->GetSafeHwnd();
    EXPECT_EQ(top->GetSafeHwnd(), nullptr);
    EXPECT_EQ(frame->splitter.GetPane(0, 0), top);
    frame->splitter.DeleteView(0, 0);
    EXPECT_EQ(PaneView::liveCount, 1);
    EXPECT_EQ(ViewCount(), 1);
}

// Frames without a splitter, for creating one by hand.
class SplitterCreationTest : public SplitterTest
{
protected:
    CMDIChildWnd* MakeChild()
    {
        auto* child = new CChildFrame;
        CCreateContext none;
        if (!child->Create(nullptr, "Plain", 0, CRect(0, 0, 400, 300), m_main, &none))
            return nullptr;
        return child;
    }
};

TEST_F(SplitterCreationTest, CreationNeedsAChildFrameAndAViewClass)
{
    CMDIChildWnd* child = MakeChild();
    ASSERT_NE(child, nullptr);
    CCreateContext context;
    context.m_pNewViewClass = RUNTIME_CLASS(PaneView);
    struct Case
    {
        const char* name;
        CWnd* parent;
        int maxRows;
        CRuntimeClass* viewClass;
    };
    const Case cases[] = {
        {"no parent", nullptr, 2, RUNTIME_CLASS(PaneView)},
        {"not a child frame", m_main, 2, RUNTIME_CLASS(PaneView)},
        {"one row at most", child, 1, RUNTIME_CLASS(PaneView)},
        {"no view class", child, 2, nullptr},
        {"not a window class", child, 2, RUNTIME_CLASS(TestDoc)},
    };
    for (const Case& c : cases) {
        TestSplitter splitter;
        context.m_pNewViewClass = c.viewClass;
        EXPECT_EQ(splitter.Create(c.parent, c.maxRows, 1, CSize(10, 10), &context), 0) << c.name;
        EXPECT_EQ(splitter.GetSafeHwnd(), nullptr) << c.name;
        EXPECT_EQ(PaneView::liveCount, 0) << c.name;
        EXPECT_EQ(TestDoc::liveCount, 0) << c.name;
        EXPECT_EQ(child->GetDlgItem(CSplitterWnd::kFirstPaneId), nullptr) << c.name;
    }
    child->DestroyWindow();
}

TEST_F(SplitterCreationTest, AStaticSplitterMakesNoViews)
{
    CMDIChildWnd* child = MakeChild();
    ASSERT_NE(child, nullptr);
    {
        TestSplitter splitter;
        EXPECT_EQ(splitter.CreateStatic(child, 17, 1), 0);
        ASSERT_EQ(splitter.CreateStatic(child, 1, 3, 0x50300000), 1);
        EXPECT_EQ(splitter.GetRowCount(), 1);
        EXPECT_EQ(splitter.GetColumnCount(), 3);
        EXPECT_EQ(splitter.GetMaxColumnCount(), 3);
        EXPECT_EQ(splitter.GetPane(0, 0), nullptr);
        EXPECT_EQ(splitter.GetScrollStyle(), 0x00300000u);

        // Without a context and without an active pane the view has no document.
        ASSERT_EQ(splitter.CreateView(0, 2, RUNTIME_CLASS(PaneView), CSize(50, 50), nullptr), 1);
        auto* view = dynamic_cast<PaneView*>(splitter.GetPane(0, 2));
        ASSERT_NE(view, nullptr);
        EXPECT_EQ(view->GetDocument(), nullptr);
        EXPECT_EQ(view->initialUpdates, 1);
        EXPECT_EQ(splitter.CreateView(0, 2, RUNTIME_CLASS(PaneView), CSize(50, 50), nullptr), 0);   // taken
        EXPECT_EQ(splitter.CreateView(1, 0, RUNTIME_CLASS(PaneView), CSize(50, 50), nullptr), 0);   // no row 1
        EXPECT_EQ(PaneView::liveCount, 1);
    }
    // The splitter went first: its pane went with it.
    EXPECT_EQ(PaneView::liveCount, 0);
    child->DestroyWindow();
}

TEST(SplitterScrollStyle, FlagsComeFromTheStyleBits)
{
    struct Case
    {
        unsigned int style;
        unsigned int scrollStyle;
    };
    const Case cases[] = {{0, 0}, {0x00100000, 0x00100000}, {0x00200000, 0x00200000}, {0x00300001, 0x00300000}};
    for (const Case& c : cases) {
        TestSplitter splitter;
        splitter.SetScrollStyle(c.style);
        EXPECT_EQ(splitter.GetScrollStyle(), c.scrollStyle) << std::hex << c.style;
    }
}

TEST(SplitterWindow, CommandsAndNotificationsGoToTheParent)
{
    TestSplitter splitter;
    EXPECT_EQ(splitter.OnCommand(12345, 0), 0);   // no parent to take it
    LRESULT result = 99;
    EXPECT_EQ(splitter.OnNotify(0, 0, &result), 1);
    EXPECT_EQ(result, 0);
    EXPECT_EQ(splitter.OnSetCursor(&splitter, 1, 0x200), 1);
    EXPECT_EQ(splitter.CreateScrollBarCtrl(0x50100000, CSplitterWnd::kFirstHorzScrollId), 0);
}

} // namespace
} // namespace qn::test
