// Control bars on a frame's edges, status bar panes and the frame's dock state.
#include "../DocTestSupport.h"
#include "../TestApp.h"
#include "../WndTestSupport.h"

#include "Mac/MacMFC/Controls/ControlBar.h"
#include "Mac/MacMFC/Controls/StatusBar.h"
#include "Mac/MacMFC/Core/MessageMap.h"
#include "Mac/MacMFC/Document/DockState.h"
#include "Mac/MacMFC/Window/CmdUI.h"
#include "Mac/MacMFC/Window/QNQtAction.h"
#include "Mac/MacMFC/Window/QNQtActionManager.h"

#include <gtest/gtest.h>

#include <QtWidgets/QWidget>

#include <cstring>
#include <memory>

namespace qn::test {
namespace {

constexpr unsigned int kVisible = 0x10000000;

// A bar that takes a strip of fixed thickness on the edge it is aligned to.
class EdgeBar : public CControlBar
{
public:
    EdgeBar(QWidget* parent, int nID, unsigned int align)
        : CControlBar(new QWidget(parent))
    {
        SetDlgCtrlID(nID);
        SetBarStyle(align);
    }
    unsigned int RecalcDelayShow(SizeParentLayout*) override
    {
        return (IsVisible() ? kVisible : 0u) | (GetBarStyle() & CBRS_ALIGN_ANY);
    }
    CSize CalcDynamicLayout(int, unsigned int nMode) override
    {
        return (nMode & LM_HORZ) ? CSize(32767, 24) : CSize(30, 32767);
    }
};

QRect Geometry(const CWnd& wnd)
{
    return wnd.GetSafeHwnd()->geometry();
}

TEST(ControlBar, NewBarDefaults)
{
    CControlBar bar;
    EXPECT_EQ(bar.GetBorders(), CRect(6, 1, 6, 1));
    EXPECT_EQ(bar.GetMRUWidth(), 32767);
    EXPECT_EQ(bar.GetBarStyle(), 0u);
    EXPECT_EQ(bar.GetCount(), 0);
    EXPECT_FALSE(bar.IsFloating());
}

TEST(ControlBar, PreCreateWindowBordersFollowTheEdge)
{
    struct Case
    {
        unsigned int style;
        unsigned int expected;
    };
    const Case cases[] = {
        {CBRS_LEFT, 0x1A80},
        {CBRS_RIGHT, 0x4000 | 0x0A80},
        {CBRS_TOP, 0x2000 | 0x0280},
        {CBRS_BOTTOM, 0x8000 | 0x0880},
        {CBRS_LEFT | CBRS_BORDER_3D, CBRS_LEFT | CBRS_BORDER_3D},
        {CBRS_BORDER_LEFT, CBRS_BORDER_LEFT},   // no alignment: left alone
    };
    for (const Case& c : cases) {
        CControlBar bar;
        bar.SetBarStyle(c.style);
        CREATESTRUCT cs{};
        ASSERT_TRUE(bar.PreCreateWindow(cs));
        EXPECT_EQ(bar.GetBarStyle(), c.expected) << std::hex << c.style;
        EXPECT_NE(cs.style & 0x04000000, 0u);
    }
}

TEST(ControlBar, LayoutSizesAndHelpHit)
{
    CControlBar bar;
    EXPECT_EQ(bar.CalcFixedLayout(1, 1), CSize(32767, 0));
    EXPECT_EQ(bar.CalcFixedLayout(1, 0), CSize(0, 32767));
    EXPECT_EQ(bar.CalcFixedLayout(0, 1), CSize(0, 0));
    EXPECT_EQ(bar.CalcDynamicLayout(-1, LM_STRETCH | LM_HORZ), CSize(32767, 0));

    QWidget widget;
    CControlBar withId(&widget);
    EXPECT_EQ(withId.OnHelpHitTest(0, 0), 0);   // identifier 0
    withId.SetDlgCtrlID(5);
    EXPECT_EQ(withId.OnHelpHitTest(0, 0), 0x50005);
}

TEST(ControlBar, AllocElementsIsZeroFilledAndFreedByZero)
{
    CControlBar bar;
    ASSERT_TRUE(bar.AllocElements(3, 4));
    EXPECT_EQ(bar.GetCount(), 3);
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ(bar.GetElements()[i], 0);
    ASSERT_TRUE(bar.AllocElements(0, 4));
    EXPECT_EQ(bar.GetCount(), 0);
    EXPECT_FALSE(bar.AllocElements(-1, 4));
    EXPECT_EQ(bar.GetCount(), 0);
}

TEST(ControlBar, DelayedShowAndHideWaitForTheIdleUpdate)
{
    QWidget parent;
    EdgeBar bar(&parent, 7, CBRS_ALIGN_TOP);
    bar.GetSafeHwnd()->hide();
    bar.DelayShow(1);
    EXPECT_TRUE(bar.IsVisible());               // before any idle update
    EXPECT_FALSE(bar.IsWindowShown());
    bar.OnIdleUpdateCmdUI(1, 0);
    EXPECT_TRUE(bar.IsWindowShown());
    EXPECT_EQ(bar.GetStateFlags(), 0u);

    bar.DelayShow(0);
    EXPECT_FALSE(bar.IsVisible());
    EXPECT_TRUE(bar.IsWindowShown());
    bar.OnIdleUpdateCmdUI(1, 0);
    EXPECT_FALSE(bar.IsWindowShown());
    EXPECT_EQ(bar.GetStateFlags(), 0u);

    bar.DelayShow(0);                           // already hidden: no wish recorded
    EXPECT_EQ(bar.GetStateFlags(), 0u);
}

TEST(ControlBar, BaseBarTakesNoSpaceInTheLayout)
{
    QWidget parent;
    CControlBar bar(new QWidget(&parent));
    bar.SetBarStyle(CBRS_TOP);
    SizeParentLayout layout;
    layout.rect = CRect(0, 0, 200, 100);
    bar.OnSizeParent(0, &layout);
    EXPECT_EQ(layout.rect, CRect(0, 0, 200, 100));
    EXPECT_EQ(layout.sizeTotal, CSize(0, 0));
}

// ---------------------------------------------------------------------------
// Bars on a frame

class FrameBarsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_frame = new TestFrame;
        m_frame->MakeStandalone("Bars", 0);
        m_frame->GetSafeHwnd()->resize(400, 300);
        m_container = m_frame->GetContainerWidget();
        ASSERT_NE(m_container, nullptr);
        m_container->resize(400, 300);
    }

    void TearDown() override
    {
        m_bars.clear();
        m_frame->DestroyWindow();
        FlushDeferredDeletes();
    }

    EdgeBar* AddBar(int nID, unsigned int align)
    {
        m_bars.push_back(std::make_unique<EdgeBar>(m_container, nID, align));
        EdgeBar* bar = m_bars.back().get();
        bar->SetDockSite(m_frame);
        m_frame->AddControlBar(bar);
        return bar;
    }

    TestFrame* m_frame = nullptr;
    QWidget* m_container = nullptr;
    std::vector<std::unique_ptr<EdgeBar>> m_bars;
};

TEST_F(FrameBarsTest, RecalcLayoutGivesEachBarItsEdge)
{
    EdgeBar* top = AddBar(101, CBRS_ALIGN_TOP);
    EdgeBar* left = AddBar(102, CBRS_ALIGN_LEFT);
    EdgeBar* bottom = AddBar(103, CBRS_ALIGN_BOTTOM);
    m_frame->RecalcLayout(1);
    EXPECT_EQ(Geometry(*top), QRect(0, 0, 400, 24));
    EXPECT_EQ(Geometry(*left), QRect(0, 24, 30, 300 - 24));
    EXPECT_EQ(Geometry(*bottom), QRect(30, 300 - 24, 370, 24));

    // A hidden bar gives its strip back.
    top->GetSafeHwnd()->hide();
    m_frame->RecalcLayout(1);
    EXPECT_EQ(Geometry(*left), QRect(0, 0, 30, 300));
}

TEST_F(FrameBarsTest, BarListFindsByIdentifierAndForgetsDeletedBars)
{
    EdgeBar* bar = AddBar(101, CBRS_ALIGN_TOP);
    EXPECT_EQ(m_frame->GetControlBar(101), bar);
    EXPECT_EQ(m_frame->GetControlBar(0), nullptr);
    EXPECT_EQ(m_frame->GetControlBar(999), nullptr);
    m_frame->AddControlBar(bar);   // listed once
    EXPECT_EQ(m_frame->GetControlBarCount(), 1);
    m_bars.clear();
    EXPECT_EQ(m_frame->GetControlBarCount(), 0);
    EXPECT_EQ(m_frame->GetControlBar(101), nullptr);
}

TEST_F(FrameBarsTest, BarCheckTogglesTheBarAndItsMenuCheck)
{
    EdgeBar* bar = AddBar(59393, CBRS_ALIGN_TOP);
    QAction item(nullptr);
    item.setCheckable(true);
    CCmdUI ui;
    ui.m_nID = CFrameWnd::kBarCommand;
    ui.m_pAction = &item;

    EXPECT_NE(m_frame->OnBarCheck(CFrameWnd::kBarCommand), 0);
    EXPECT_FALSE(bar->IsWindowShown());
    m_frame->OnUpdateControlBarMenu(&ui);
    EXPECT_FALSE(item.isChecked());
    m_frame->RecalcLayout(1);

    EXPECT_NE(m_frame->OnBarCheck(CFrameWnd::kBarCommand), 0);
    EXPECT_TRUE(bar->IsWindowShown());
    m_frame->OnUpdateControlBarMenu(&ui);
    EXPECT_TRUE(item.isChecked());
    EXPECT_EQ(Geometry(*bar), QRect(0, 0, 400, 24));   // laid out again when shown

    EXPECT_EQ(m_frame->OnBarCheck(4242), 0);            // no such bar
    CCmdUI missing;
    missing.m_nID = 4242;
    m_frame->OnUpdateControlBarMenu(&missing);
    EXPECT_TRUE(missing.m_bContinueRouting);
}

TEST_F(FrameBarsTest, DelayedShowThroughTheFrameWaitsForIdle)
{
    EdgeBar* bar = AddBar(101, CBRS_ALIGN_TOP);
    m_frame->ShowControlBar(bar, 0, 1);
    EXPECT_TRUE(bar->IsWindowShown());
    EXPECT_FALSE(bar->IsVisible());
    EXPECT_EQ(m_frame->m_nIdleFlags & 0xCu, 0xCu);
    bar->OnIdleUpdateCmdUI(1, 0);
    EXPECT_FALSE(bar->IsWindowShown());
}

TEST_F(FrameBarsTest, DockStateSurvivesAFreshSettingsStore)
{
    EdgeBar* tools = AddBar(201, CBRS_ALIGN_TOP);
    EdgeBar* palette = AddBar(202, CBRS_ALIGN_LEFT);
    tools->GetSafeHwnd()->move(11, 12);
    tools->SetMRUWidth(150);
    palette->GetSafeHwnd()->hide();
    ASSERT_TRUE(m_frame->SaveBarState("BarsProfile"));

    // A second frame, as after a restart, loads what the first saved.
    m_bars.clear();
    EdgeBar* tools2 = AddBar(201, CBRS_ALIGN_TOP);
    EdgeBar* palette2 = AddBar(202, CBRS_ALIGN_LEFT);
    tools2->GetSafeHwnd()->move(0, 0);
    m_frame->LoadBarState("BarsProfile");
    EXPECT_EQ(tools2->GetSafeHwnd()->pos(), QPoint(11, 12));
    EXPECT_EQ(tools2->GetMRUWidth(), 150);
    EXPECT_TRUE(tools2->IsWindowShown());
    EXPECT_FALSE(palette2->IsWindowShown());

    CDockState state;
    ASSERT_TRUE(state.LoadState("BarsProfile"));
    ASSERT_EQ(state.m_arrBarInfo.GetSize(), 2);
    EXPECT_EQ(static_cast<CControlBarInfo*>(state.m_arrBarInfo[1])->m_nBarID, 202u);
}

TEST(DockStatePersistence, MissingOrDamagedProfileLoadsNothing)
{
    CDockState state;
    state.m_arrBarInfo.Add(new CControlBarInfo);
    EXPECT_EQ(state.LoadState(nullptr), 0);
    EXPECT_EQ(state.SaveState(nullptr), 0);
    EXPECT_EQ(state.m_arrBarInfo.GetSize(), 1);

    ASSERT_TRUE(App()->WriteProfileInt("DamagedBars-Summary", "Bars", -3));
    EXPECT_EQ(state.LoadState("DamagedBars"), 0);
    EXPECT_EQ(state.m_arrBarInfo.GetSize(), 1);   // the records held are kept

    CDockState empty;
    EXPECT_TRUE(empty.LoadState("NoSuchBarsProfile"));
    EXPECT_EQ(empty.m_arrBarInfo.GetSize(), 0);
}

// ---------------------------------------------------------------------------
// Status bar panes

class StatusBarTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const unsigned int ids[] = {0, 59137, 59138};
        ASSERT_TRUE(m_bar.SetIndicators(ids, 3));
    }
    CStatusBar m_bar;
};

TEST_F(StatusBarTest, PanesFromIndicators)
{
    EXPECT_EQ(m_bar.GetBorders(), CRect(0, 2, 0, 0));
    EXPECT_EQ(m_bar.GetPaneCount(), 3);
    EXPECT_EQ(m_bar.CommandToIndex(59138), 2);
    EXPECT_EQ(m_bar.CommandToIndex(1), -1);
    EXPECT_EQ(m_bar.GetItemID(1), 59137u);
    EXPECT_EQ(m_bar.GetPaneText(0), CString());
    EXPECT_FALSE(m_bar.SetIndicators(nullptr, 2));
    EXPECT_EQ(m_bar.GetPaneCount(), 3);
    CStatusBar none;
    EXPECT_FALSE(none.Create(nullptr, 0, 59393));
    EXPECT_TRUE(none.SetIndicators(nullptr, 0));
}

TEST_F(StatusBarTest, PaneTextWithAndWithoutUpdate)
{
    ASSERT_TRUE(m_bar.SetPaneText(1, "Bar 12", 1));
    EXPECT_EQ(m_bar.GetPaneText(1), CString("Bar 12"));
    EXPECT_FALSE(m_bar.IsPanePending(1));
    ASSERT_TRUE(m_bar.SetPaneText(1, "Bar 13", 0));
    EXPECT_TRUE(m_bar.IsPanePending(1));
    ASSERT_TRUE(m_bar.SetPaneText(1, "Bar 13", 1));   // same text, but still to be shown
    EXPECT_FALSE(m_bar.IsPanePending(1));
    ASSERT_TRUE(m_bar.SetPaneText(1, nullptr, 1));
    EXPECT_EQ(m_bar.GetPaneText(1), CString());
    CString text("kept");
    EXPECT_TRUE(m_bar.GetPaneText(1, text));
    EXPECT_EQ(text, CString());
}

TEST_F(StatusBarTest, OutOfRangeIndicesChangeAndReadNothing)
{
    for (int index : {-1, 3, 1000}) {
        EXPECT_FALSE(m_bar.SetPaneText(index, "x", 1)) << index;
        EXPECT_EQ(m_bar.GetPaneText(index), CString()) << index;
        CString text("kept");
        EXPECT_FALSE(m_bar.GetPaneText(index, text));
        EXPECT_EQ(text, CString("kept"));
        unsigned int id = 9, style = 9;
        int width = 9;
        EXPECT_FALSE(m_bar.GetPaneInfo(index, id, style, width));
        EXPECT_EQ(id + style + static_cast<unsigned int>(width), 27u);
        EXPECT_FALSE(m_bar.SetPaneInfo(index, 1, 1, 1));
        EXPECT_FALSE(m_bar.SetPaneStyle(index, SBPS_STRETCH));
        EXPECT_EQ(m_bar.GetItemID(index), 0u);
        EXPECT_EQ(m_bar.GetPaneStyle(index), 0u);
    }
}

TEST_F(StatusBarTest, PaneInfoKeepsIdentifierStyleAndWidth)
{
    ASSERT_TRUE(m_bar.SetPaneInfo(2, 77, SBPS_STRETCH, 120));
    unsigned int id = 0, style = 0;
    int width = 0;
    ASSERT_TRUE(m_bar.GetPaneInfo(2, id, style, width));
    EXPECT_EQ(id, 77u);
    EXPECT_EQ(style, static_cast<unsigned int>(SBPS_STRETCH));
    EXPECT_EQ(width, 120);
    ASSERT_TRUE(m_bar.SetPaneStyle(2, SBPS_DISABLED));
    EXPECT_EQ(m_bar.GetPaneStyle(2), static_cast<unsigned int>(SBPS_DISABLED));
    EXPECT_FALSE(m_bar.IsPanePending(2));
}

TEST_F(StatusBarTest, WindowTextIsTheFirstPaneWithIdentifierZero)
{
    const char* text = "0123456789";
    EXPECT_EQ(m_bar.OnSetText(0, reinterpret_cast<LPARAM>(text)), 0);
    EXPECT_EQ(m_bar.OnGetTextLength(0, 0), 10);
    struct Case
    {
        const char* text;
        size_t size;
        const char* expected;
        LRESULT answer;
    };
    const Case cases[] = {
        {"0123456789", 5, "0123", 5},
        {"01234", 5, "0123", 5},
        {"012", 5, "012", 4},
        {"", 5, "", 1},
    };
    for (const Case& c : cases) {
        m_bar.SetPaneText(0, c.text, 1);
        char buffer[8];
        std::memset(buffer, '#', sizeof buffer);
        EXPECT_EQ(m_bar.OnGetText(c.size, reinterpret_cast<LPARAM>(buffer)), c.answer) << c.text;
        EXPECT_STREQ(buffer, c.expected);
        EXPECT_EQ(buffer[5], '#');   // nothing past the given size
    }
    char untouched = '#';
    EXPECT_EQ(m_bar.OnGetText(0, reinterpret_cast<LPARAM>(&untouched)), 0);
    EXPECT_EQ(untouched, '#');

    CStatusBar noTextPane;
    const unsigned int ids[] = {5};
    noTextPane.SetIndicators(ids, 1);
    EXPECT_EQ(noTextPane.OnSetText(0, reinterpret_cast<LPARAM>(text)), -1);
    EXPECT_EQ(noTextPane.OnGetTextLength(0, 0), 0);
}

// A status bar whose inside rectangle lies 1, 2, 3 and 4 pixels in from the edges.
class FramedStatusBar : public CStatusBar
{
public:
    void CalcInsideRect(CRect& rect, int) const override { rect.DeflateRect(1, 2, 3, 4); }
};

TEST_F(StatusBarTest, WindowMessagesGoThroughTheBarsMap)
{
    const char* text = "Song";
    EXPECT_EQ(m_bar.WindowProc(WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text)), 0);
    EXPECT_EQ(m_bar.GetPaneText(0), CString("Song"));
    EXPECT_EQ(m_bar.WindowProc(WM_GETTEXTLENGTH, 0, 0), 4);
    char buffer[8] = {};
    EXPECT_EQ(m_bar.WindowProc(WM_GETTEXT, sizeof buffer, reinterpret_cast<LPARAM>(buffer)), 5);
    EXPECT_STREQ(buffer, "Song");
    m_bar.WindowProc(CStatusBar::kSetMinHeightMessage, 24, 0);
    EXPECT_EQ(m_bar.GetMinHeight(), 24);
    // Only the size grip would be more than the client area.
    EXPECT_EQ(m_bar.WindowProc(WM_NCHITTEST, 0, 0), 1);

    FramedStatusBar framed;
    CRect client(0, 10, 100, 30);
    framed.WindowProc(WM_NCCALCSIZE, 0, reinterpret_cast<LPARAM>(static_cast<RECT*>(&client)));
    EXPECT_EQ(client, CRect(1, 10, 97, 26));   // the top 2 pixels higher

    for (unsigned int message : {WM_NCPAINT, WM_PAINT, WM_SIZE, WM_WINDOWPOSCHANGING}) {
        LRESULT result = 7;
        EXPECT_TRUE(m_bar.OnWndMsg(message, 0, 0, &result)) << message;
        EXPECT_EQ(result, 0) << message;
    }
    LRESULT result = 0;
    EXPECT_FALSE(m_bar.OnWndMsg(WM_KEYDOWN, 0, 0, &result));
}

TEST(StatusBarCtrl, NeverCreatedAndAnswersNothing)
{
    CStatusBarCtrl ctrl;
    EXPECT_FALSE(ctrl.CreateEx(0, 0, CRect(0, 0, 10, 10), nullptr, 1));
    char buffer[4] = {'x', 'x', 'x', 'x'};
    int type = 7;
    EXPECT_EQ(ctrl.GetText(buffer, 4, 0, &type), 0);
    EXPECT_EQ(type, 0);
    EXPECT_EQ(buffer[0], '\0');
    EXPECT_EQ(buffer[1], 'x');
    EXPECT_EQ(ctrl.GetText(buffer, 0, 0), 0);
    EXPECT_EQ(ctrl.GetText(0), CString());
}

} // namespace
} // namespace qn::test
