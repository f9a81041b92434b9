// Dock bars and dialog bars, the bar family's message forwarding, floating
// bars and docking toggles, and the bar command reached through its action.
#include "../DocTestSupport.h"
#include "../TestApp.h"
#include "../WndTestSupport.h"

#include "Mac/MacMFC/Controls/ControlBar.h"
#include "Mac/MacMFC/Controls/DialogBar.h"
#include "Mac/MacMFC/Controls/DockBar.h"
#include "Mac/MacMFC/Core/MessageMap.h"
#include "Mac/MacMFC/Document/DockState.h"
#include "Mac/MacMFC/Window/QNQtAction.h"
#include "Mac/MacMFC/Window/QNQtActionManager.h"

#include <gtest/gtest.h>

#include <QtWidgets/QWidget>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace qn::test {
namespace {

constexpr unsigned int kVisible = 0x10000000;

QPoint Pos(const CWnd& wnd)
{
    return wnd.GetSafeHwnd()->pos();
}

// ---------------------------------------------------------------------------
// The dock bar's array of bars, placeholders and row ends

class DockBarArrayTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        for (char name : {'A', 'B', 'C'}) {
            auto bar = std::make_unique<CControlBar>(new QWidget(&m_parent));
            bar->SetDlgCtrlID(10 + (name - 'A') + 1);   // A 11, B 12, C 13
            m_names[bar.get()] = name;
            m_bars[name] = std::move(bar);
        }
    }

    CControlBar* Bar(char name) { return m_bars[name].get(); }

    // The slots as text: a bar by its name, a placeholder as #id, a row end as 0.
    std::string Slots(const CDockBar& dock) const
    {
        std::string text;
        for (int i = 0; i < dock.GetSlotCount(); ++i) {
            void* slot = dock.GetSlot(i);
            const auto value = reinterpret_cast<std::uintptr_t>(slot);
            if (!text.empty())
                text += ' ';
            if (slot == nullptr)
                text += '0';
            else if (value < CDockBar::kPlaceHolderLimit)
                text += '#' + std::to_string(value);
            else
                text += m_names.at(static_cast<CControlBar*>(slot));
        }
        return text;
    }

    QWidget m_parent;
    std::map<char, std::unique_ptr<CControlBar>> m_bars;
    std::map<const CControlBar*, char> m_names;
};

TEST_F(DockBarArrayTest, OperationsOnTheSlots)
{
    // Each case starts with an empty dock bar and runs its steps: 'D' docks a
    // bar, 'R' removes it with the given placeholder mode, 'P' removes its
    // placeholder; 'Z' first gives bar A the identifier 0.
    struct Step
    {
        char op;
        char bar;
        int mode;
    };
    struct Case
    {
        const char* name;
        std::vector<Step> steps;
        const char* expected;
        int docked;
    };
    const Case cases[] = {
        {"new dock bar", {}, "0", 0},
        {"each bar on its own row", {{'D', 'A', 0}, {'D', 'B', 0}}, "0 A 0 B 0", 2},
        {"docking again changes nothing", {{'D', 'A', 0}, {'D', 'A', 0}}, "0 A 0", 1},
        {"placeholder keeps the place", {{'D', 'A', 0}, {'D', 'B', 0}, {'R', 'A', 1}}, "0 #11 0 B 0", 1},
        {"removed with its row", {{'D', 'A', 0}, {'D', 'B', 0}, {'R', 'A', 0}}, "0 B 0", 1},
        {"last bar removed", {{'D', 'A', 0}, {'D', 'B', 0}, {'R', 'B', 0}}, "0 A 0", 1},
        {"placeholder removed", {{'D', 'A', 0}, {'D', 'B', 0}, {'R', 'A', 1}, {'P', 'A', 0}}, "0 B 0", 1},
        {"placeholder of another bar stays", {{'D', 'A', 0}, {'R', 'A', 1}, {'P', 'B', 0}}, "0 #11 0", 0},
        {"docking again takes the placeholder away",
         {{'D', 'A', 0}, {'D', 'B', 0}, {'R', 'A', 1}, {'D', 'A', 0}},
         "0 B 0 A 0",
         2},
        {"removing a bar that is not there", {{'D', 'A', 0}, {'R', 'C', 1}}, "0 A 0", 1},
        {"identifier 0 keeps no placeholder", {{'Z', 'A', 0}, {'D', 'A', 0}, {'D', 'B', 0}, {'R', 'A', 1}}, "0 B 0",
         1},
    };
    for (const Case& c : cases) {
        SetUp();
        CDockBar dock;
        for (const Step& step : c.steps) {
            CControlBar* bar = Bar(step.bar);
            switch (step.op) {
            case 'D':
                dock.DockControlBar(bar);
                break;
            case 'R':
                EXPECT_FALSE(dock.RemoveControlBar(bar, -1, step.mode)) << c.name;
                break;
            case 'P':
                dock.RemovePlaceHolder(bar);
                break;
            case 'Z':
                bar->SetDlgCtrlID(0);
                break;
            }
        }
        EXPECT_EQ(Slots(dock), c.expected) << c.name;
        EXPECT_EQ(dock.GetDockedCount(), c.docked) << c.name;
    }
}

TEST_F(DockBarArrayTest, LookupsAndVisibleCount)
{
    CDockBar dock;
    dock.DockControlBar(Bar('A'));
    dock.DockControlBar(Bar('B'));
    dock.RemoveControlBar(Bar('A'), -1, 1);
    dock.DockControlBar(Bar('C'));   // "0 #11 0 B 0 C 0"
    EXPECT_EQ(dock.GetDockedControlBar(1), nullptr);   // placeholder
    EXPECT_EQ(dock.GetDockedControlBar(2), nullptr);   // row end
    EXPECT_EQ(dock.GetDockedControlBar(3), Bar('B'));
    EXPECT_EQ(dock.GetDockedControlBar(99), nullptr);
    EXPECT_EQ(dock.GetDockedControlBar(-1), nullptr);
    EXPECT_EQ(dock.FindBar(Bar('C')), 5);
    EXPECT_EQ(dock.FindBar(Bar('C'), 5), -1);
    EXPECT_EQ(dock.FindBar(Bar('A')), -1);
    EXPECT_EQ(dock.GetDockedCount(), 2);
    EXPECT_EQ(dock.GetDockedVisibleCount(), 2);
    Bar('B')->DelayShow(0);   // counts as hidden before the idle update
    EXPECT_EQ(dock.GetDockedVisibleCount(), 1);
    EXPECT_EQ(Bar('B')->GetDockBar(), &dock);
    EXPECT_EQ(Bar('A')->GetDockBar(), nullptr);
}

TEST_F(DockBarArrayTest, BarsAndDockBarLetGoOfEachOther)
{
    auto* dock = new CDockBar;
    dock->DockControlBar(Bar('A'));
    dock->DockControlBar(Bar('B'));
    m_bars.erase('A');   // a bar that goes leaves the array
    EXPECT_EQ(Slots(*dock), "0 B 0");
    delete dock;         // the bars it held forget it
    EXPECT_EQ(Bar('B')->GetDockBar(), nullptr);
    EXPECT_FALSE(Bar('B')->IsFloating());
}

TEST_F(DockBarArrayTest, MovingIntoAFloatingDockBarLeavesAPlaceholder)
{
    CDockBar docked;
    CDockBar floating(1);
    docked.DockControlBar(Bar('A'));
    docked.DockControlBar(Bar('B'));
    EXPECT_FALSE(Bar('A')->IsFloating());

    floating.DockControlBar(Bar('A'));
    EXPECT_EQ(Slots(docked), "0 #11 0 B 0");
    EXPECT_EQ(Slots(floating), "0 A 0");
    EXPECT_EQ(Bar('A')->GetDockBar(), &floating);
    EXPECT_TRUE(Bar('A')->IsFloating());
    EXPECT_TRUE(floating.IsFloating());
    EXPECT_NE(Bar('A')->GetBarStyle() & CBRS_FLOATING, 0u);

    docked.DockControlBar(Bar('A'));   // back to its place: no placeholder left
    EXPECT_EQ(Slots(docked), "0 B 0 A 0");
    EXPECT_EQ(Slots(floating), "0");
    EXPECT_EQ(Bar('A')->GetBarStyle() & CBRS_FLOATING, 0u);
}

TEST_F(DockBarArrayTest, DockingSetsTheBarsStyleAndKeepsItShown)
{
    CDockBar dock(1);
    dock.SetBarStyle(CBRS_ALIGN_TOP);
    CControlBar* bar = Bar('A');
    bar->SetBarStyle(CBRS_ALIGN_LEFT | CBRS_SIZE_DYNAMIC | CBRS_TOOLTIPS);
    bar->EnableDocking(CBRS_ALIGN_ANY | CBRS_FLOAT_MULTI);
    bar->GetSafeHwnd()->show();
    bar->GetSafeHwnd()->move(30, 40);
    dock.DockControlBar(bar);
    EXPECT_EQ(bar->GetBarStyle(), CBRS_ALIGN_TOP | CBRS_BORDER_ANY | CBRS_FLOATING | CBRS_SIZE_DYNAMIC | CBRS_TOOLTIPS);
    EXPECT_EQ(dock.GetBarStyle(), CBRS_ALIGN_TOP | CBRS_FLOAT_MULTI | CBRS_SIZE_DYNAMIC);
    EXPECT_TRUE(bar->IsWindowShown());   // hidden only while it moved
    EXPECT_EQ(Pos(*bar), QPoint(0, 0));

    const CRect place(5, 6, 55, 26);
    dock.DockControlBar(bar, &place);      // a new place in the same dock bar
    EXPECT_EQ(bar->GetSafeHwnd()->geometry(), QRect(5, 6, 50, 20));
    EXPECT_EQ(dock.GetDockedCount(), 1);

    CDockBar other;
    dock.RemoveControlBar(bar, -1, 0);
    const CRect there(1, 2, 11, 12);
    other.DockControlBar(bar, &there);     // placed at a rectangle, still listed
    EXPECT_EQ(other.FindBar(bar), 1);
    EXPECT_EQ(bar->GetDockBar(), &other);
}

TEST(DockBar, NeverCreatedAndTakesNoSpace)
{
    CDockBar dock;
    EXPECT_FALSE(dock.Create(nullptr, CBRS_TOP, 0xE81B));
    EXPECT_TRUE(dock.IsDockBar());
    EXPECT_FALSE(dock.IsFloating());
    EXPECT_EQ(dock.GetBorders(), CRect(0, 0, 0, 0));
    EXPECT_EQ(dock.m_bAutoDelete, 1);
    EXPECT_EQ(dock.CalcFixedLayout(1, 1), CSize(0, 0));
    CRect client(1, 2, 3, 4);
    dock.OnNcCalcSize(0, &client);
    EXPECT_EQ(client, CRect(1, 2, 3, 4));
}

// A dock bar that counts its non-client size calculations.
class CountingDockBar : public CDockBar
{
public:
    void OnNcCalcSize(int bCalcValidRects, LPRECT lpClientRect) override
    {
        ++calcs;
        CDockBar::OnNcCalcSize(bCalcValidRects, lpClientRect);
    }
    int calcs = 0;
};

TEST(DockBar, NonClientAndLayoutMessagesGoThroughTheBarsMap)
{
    CountingDockBar dock;
    CRect client(1, 2, 3, 4);
    LRESULT result = 7;
    EXPECT_TRUE(dock.OnWndMsg(WM_NCCALCSIZE, 0, reinterpret_cast<LPARAM>(static_cast<RECT*>(&client)), &result));
    EXPECT_EQ(dock.calcs, 1);
    EXPECT_EQ(client, CRect(1, 2, 3, 4));
    SizeParentLayout layout;
    layout.rect = CRect(0, 0, 200, 100);
    for (unsigned int message : {WM_NCPAINT, WM_WINDOWPOSCHANGING, WM_PAINT, WM_SIZEPARENT}) {
        const LPARAM lParam = message == WM_SIZEPARENT ? reinterpret_cast<LPARAM>(&layout) : 0;
        EXPECT_TRUE(dock.OnWndMsg(message, 0, lParam, &result)) << message;
    }
    EXPECT_EQ(layout.rect, CRect(0, 0, 200, 100));   // a dock bar takes no space
}

// A dock bar that reports itself on the top edge and records what it saw
// during the layout pass.
class LayoutDockBar : public CDockBar
{
public:
    LayoutDockBar() { SetBarStyle(CBRS_ALIGN_TOP); }
    unsigned int RecalcDelayShow(SizeParentLayout*) override { return kVisible | CBRS_ALIGN_TOP; }
    CSize CalcDynamicLayout(int, unsigned int) override
    {
        seenQuery = IsLayoutQuery();
        seenRect = GetLayoutRect();
        return CSize(100, 20);
    }
    int seenQuery = -1;
    CRect seenRect{0, 0, 0, 0};
};

TEST(DockBar, SizeParentSeesTheLayoutAndRestoresIt)
{
    for (int query : {1, 0}) {
        LayoutDockBar dock;
        SizeParentLayout layout;
        layout.rect = CRect(0, 0, 300, 200);
        layout.bQuery = query;
        dock.OnSizeParent(0, &layout);
        EXPECT_EQ(dock.seenQuery, query);
        EXPECT_EQ(dock.seenRect, CRect(0, 0, 300, 200));
        EXPECT_EQ(layout.rect, CRect(0, 20, 300, 200));   // the strip went to the dock bar
        EXPECT_EQ(layout.sizeTotal, CSize(0, 20));
        EXPECT_EQ(dock.IsLayoutQuery(), 0);
        EXPECT_EQ(dock.GetLayoutRect(), CRect(0, 0, 0, 0));
    }
}

TEST_F(DockBarArrayTest, BarInfoListsSlotsAndLeavesTheDockBarAlone)
{
    CDockBar dock(1);
    dock.SetBarStyle(CBRS_ALIGN_BOTTOM);
    dock.DockControlBar(Bar('A'));
    dock.DockControlBar(Bar('B'));
    dock.RemoveControlBar(Bar('A'), -1, 1);
    CControlBarInfo info;
    dock.GetBarInfo(&info);
    EXPECT_TRUE(info.m_bDockBar);
    EXPECT_TRUE(info.m_bFloating);
    EXPECT_TRUE(info.m_bHorz);
    EXPECT_FALSE(info.m_bDocking);   // no docking context
    std::vector<std::uintptr_t> ids;
    for (int i = 0; i < info.m_arrBarID.GetSize(); ++i)
        ids.push_back(reinterpret_cast<std::uintptr_t>(info.m_arrBarID[i]));
    EXPECT_EQ(ids, (std::vector<std::uintptr_t>{0, 0x1000B, 0, 12, 0}));

    info.m_nMRUWidth = 77;
    dock.SetBarInfo(&info, nullptr);   // a dock bar takes nothing back
    EXPECT_EQ(dock.GetMRUWidth(), 32767);
}

// ---------------------------------------------------------------------------
// Dock bars and floating bars on a frame

class FloatingBarTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_frame = new TestFrame;
        m_frame->MakeStandalone("Floating", 0);
        m_container = m_frame->GetContainerWidget();
        // Listed with the frame, so that the frame lets go of it when it goes first.
        m_dock = new CDockBar(1);
        m_dock->SetDockSite(m_frame);
        m_frame->AddControlBar(m_dock);
    }

    void TearDown() override
    {
        // The dock bar goes first: its bars are then no longer floating, and
        // destroying them leaves the frame alone.
        delete m_dock;
        m_bars.clear();
        if (m_frameAlive)
            m_frame->DestroyWindow();
        FlushDeferredDeletes();
    }

    CControlBar* AddBar(int nID)
    {
        m_bars.push_back(std::make_unique<CControlBar>(new QWidget(m_container)));
        CControlBar* bar = m_bars.back().get();
        bar->SetDlgCtrlID(nID);
        bar->SetDockSite(m_frame);
        m_frame->AddControlBar(bar);
        bar->EnableDocking(CBRS_ALIGN_ANY);
        return bar;
    }

    TestFrame* m_frame = nullptr;
    QWidget* m_container = nullptr;
    CDockBar* m_dock = nullptr;
    bool m_frameAlive = true;
    std::vector<std::unique_ptr<CControlBar>> m_bars;
};

TEST_F(FloatingBarTest, FloatingFrameHidesWithItsLastVisibleBarAndGoesWithItsLastBar)
{
    CControlBar* first = AddBar(301);
    CControlBar* second = AddBar(302);
    m_frame->GetSafeHwnd()->show();
    m_dock->DockControlBar(first);
    m_dock->DockControlBar(second);

    first->GetSafeHwnd()->hide();
    EXPECT_FALSE(m_dock->RemoveControlBar(second, -1, 0));   // bars left, none visible
    EXPECT_TRUE(m_frame->GetSafeHwnd()->isHidden());

    const int framesBefore = TestFrame::liveCount;
    EXPECT_TRUE(m_dock->RemoveControlBar(first, -1, 0));     // none left: the frame goes
    m_frameAlive = false;
    EXPECT_EQ(TestFrame::liveCount, framesBefore - 1);
}

TEST_F(FloatingBarTest, DockedDockBarSchedulesTheFramesLayout)
{
    CDockBar docked;
    docked.SetDockSite(m_frame);
    CControlBar* bar = AddBar(303);
    m_frame->m_nIdleFlags = 0;
    docked.DockControlBar(bar);
    EXPECT_NE(m_frame->m_nIdleFlags & 0x8u, 0u);
    m_frame->m_nIdleFlags = 0;
    EXPECT_FALSE(docked.RemoveControlBar(bar, -1, 0));
    EXPECT_NE(m_frame->m_nIdleFlags & 0x8u, 0u);
}

TEST_F(FloatingBarTest, ShowAllDelaysThroughTheFrame)
{
    CControlBar* first = AddBar(304);
    CControlBar* second = AddBar(305);
    m_dock->DockControlBar(first);
    m_dock->DockControlBar(second);
    m_frame->m_nIdleFlags = 0;
    m_dock->ShowAll(0);
    EXPECT_FALSE(first->IsVisible());
    EXPECT_FALSE(second->IsVisible());
    EXPECT_TRUE(first->IsWindowShown());   // until the idle update
    EXPECT_EQ(m_frame->m_nIdleFlags & 0xCu, 0xCu);
}

TEST_F(FloatingBarTest, FloatingBarActivatesItsFrameAndDestroysIt)
{
    CControlBar* bar = AddBar(306);
    EXPECT_NE(bar->OnMouseActivate(nullptr, 1, WM_LBUTTONDOWN), CControlBar::kMouseNoActivate);
    m_dock->DockControlBar(bar);
    EXPECT_EQ(bar->OnMouseActivate(nullptr, 1, WM_LBUTTONDOWN), CControlBar::kMouseNoActivate);

    const int framesBefore = TestFrame::liveCount;
    bar->DestroyWindow();   // the floating frame goes instead of the bar
    m_frameAlive = false;
    EXPECT_EQ(TestFrame::liveCount, framesBefore - 1);
}

TEST_F(FloatingBarTest, DoubleClickFloatsADockedBar)
{
    CDockBar docked;
    docked.SetDockSite(m_frame);
    CControlBar* bar = AddBar(307);
    docked.DockControlBar(bar);
    bar->GetDockContext()->m_ptMRUFloatPos = CPoint(40, 50);
    bar->GetSafeHwnd()->resize(60, 20);
    bar->OnLButtonDblClk(0, CPoint(1, 1));
    EXPECT_EQ(Pos(*bar), QPoint(40, 50));
    EXPECT_EQ(bar->GetSafeHwnd()->size(), QSize(60, 20));   // it reports no size of its own

    // A floating bar that may dock nowhere stays where it is.
    m_dock->DockControlBar(bar);
    bar->EnableDocking(0);
    bar->GetSafeHwnd()->move(7, 8);
    bar->GetDockContext()->ToggleDocking();
    EXPECT_EQ(Pos(*bar), QPoint(7, 8));
    EXPECT_EQ(bar->GetDockBar(), m_dock);

    // Without a dock bar a double click is the window's.
    CControlBar* loose = AddBar(308);
    loose->GetSafeHwnd()->move(3, 4);
    loose->OnLButtonDblClk(0, CPoint(1, 1));
    EXPECT_EQ(Pos(*loose), QPoint(3, 4));
}

TEST_F(FloatingBarTest, DockingContextValuesGoThroughTheBarInfo)
{
    CControlBar* bar = AddBar(309);
    CDockContext* context = bar->GetDockContext();
    ASSERT_NE(context, nullptr);
    bar->EnableDocking(CBRS_ALIGN_TOP);
    EXPECT_EQ(bar->GetDockContext(), context);   // made once
    EXPECT_EQ(context->m_pBar, bar);
    EXPECT_EQ(context->m_pDockSite, m_frame);
    EXPECT_EQ(context->m_dwMRUFloatStyle, static_cast<unsigned int>(CBRS_ALIGN_LEFT));
    EXPECT_LT(context->m_ptMRUFloatPos.x, 0);   // never floated

    CControlBarInfo info;
    info.m_bDocking = 1;
    info.m_uMRUDockID = 0xE81B;
    info.m_rectMRUDockPos = CRect(1, 2, 3, 4);
    info.m_dwMRUFloatStyle = CBRS_ALIGN_TOP;
    info.m_ptMRUFloatPos = CPoint(5, 6);
    info.m_pointPos = CPoint(9, 10);
    info.m_bVisible = 1;
    bar->SetBarInfo(&info, m_frame);
    EXPECT_EQ(Pos(*bar), QPoint(9, 10));

    CControlBarInfo back;
    bar->GetBarInfo(&back);
    EXPECT_TRUE(back.m_bDocking);
    EXPECT_EQ(back.m_uMRUDockID, 0xE81Bu);
    EXPECT_EQ(back.m_rectMRUDockPos, CRect(1, 2, 3, 4));
    EXPECT_EQ(back.m_dwMRUFloatStyle, static_cast<int>(CBRS_ALIGN_TOP));
    EXPECT_EQ(back.m_ptMRUFloatPos, CPoint(5, 6));

    // A floating bar keeps the place of its floating frame.
    m_dock->DockControlBar(bar);
    info.m_pointPos = CPoint(70, 80);
    info.m_bVisible = 0;
    bar->SetBarInfo(&info, m_frame);
    EXPECT_NE(Pos(*bar), QPoint(70, 80));
    EXPECT_FALSE(bar->IsWindowShown());
}

TEST_F(FloatingBarTest, DragEndsFloatTheBarWhereTheDragLeftIt)
{
    CControlBar* bar = AddBar(310);
    CDockContext* context = bar->GetDockContext();
    EXPECT_EQ(context->CanDock(), 0);              // the frame offers no dock bar
    EXPECT_EQ(context->GetDockBar(CBRS_ALIGN_TOP), nullptr);
    EXPECT_EQ(context->Track(), 0);

    context->m_dwDockStyle = CBRS_ALIGN_ANY | CBRS_FLOAT_MULTI;
    context->m_dwStyle = CBRS_ALIGN_LEFT;
    context->m_rectFrameDragHorz = CRect(20, 30, 120, 60);
    context->m_rectFrameDragVert = CRect(11, 12, 41, 112);
    context->EndDrag();                            // vertical, not flipped
    EXPECT_EQ(context->m_dwMRUFloatStyle, static_cast<unsigned int>(CBRS_FLOAT_MULTI | CBRS_ALIGN_LEFT));
    EXPECT_EQ(Pos(*bar), QPoint(11, 12));
    context->m_bFlip = 1;
    context->EndDrag();                            // flipped: horizontal
    EXPECT_EQ(context->m_dwMRUFloatStyle, static_cast<unsigned int>(CBRS_FLOAT_MULTI | CBRS_ALIGN_TOP));
    EXPECT_EQ(Pos(*bar), QPoint(20, 30));

    int flag = 0;
    context->m_dwDockStyle = CBRS_ALIGN_TOP;       // one orientation only: no flip
    context->UpdateState(&flag, 1);
    EXPECT_EQ(flag, 1);
    EXPECT_EQ(context->m_bFlip, 0);
    EXPECT_EQ(context->m_dwOverDockStyle, 0u);
}

// ---------------------------------------------------------------------------
// Messages a bar passes on

class ForwardingBar : public CControlBar
{
public:
    explicit ForwardingBar(QWidget* widget)
        : CControlBar(widget)
    {
    }
    LRESULT DefWindowProc(unsigned int message, WPARAM, LPARAM) override
    {
        defaultCalls.push_back(message);
        return 0;
    }
    void OnOwnCommand() { ++ownCommands; }
    std::vector<unsigned int> defaultCalls;
    int ownCommands = 0;

    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(ForwardingBar, CControlBar)
    ON_COMMAND(4100, OnOwnCommand)
END_MESSAGE_MAP()

TEST(ControlBarMessages, ReceiverIsTheOwnerOrTheInPlaceOwnerForCommands)
{
    QWidget ownerWidget;
    CWnd owner(&ownerWidget);
    QWidget inPlaceWidget;
    CWnd inPlace(&inPlaceWidget);
    QWidget parentWidget;
    ForwardingBar bar(new QWidget(&parentWidget));

    EXPECT_EQ(bar.GetMessageReceiver(WM_COMMAND), bar.GetParent());   // no owner: the parent
    bar.SetOwner(&owner);
    bar.SetInPlaceOwner(&inPlace);
    struct Case
    {
        unsigned int message;
        CWnd* receiver;
    };
    const Case cases[] = {
        {WM_COMMAND, &inPlace},
        {WM_NOTIFY, &owner},
        {WM_DRAWITEM, &owner},
        {WM_COMPAREITEM, &owner},
    };
    for (const Case& c : cases)
        EXPECT_EQ(bar.GetMessageReceiver(c.message), c.receiver) << c.message;
    bar.SetInPlaceOwner(nullptr);
    EXPECT_EQ(bar.GetMessageReceiver(WM_COMMAND), &owner);
}

TEST(ControlBarMessages, OwnMapFirstThenTheOwnerThenTheBarForUnansweredToolTips)
{
    QWidget parentWidget;
    ForwardingBar bar(new QWidget(&parentWidget));

    EXPECT_EQ(bar.WindowProc(WM_COMMAND, 4100, 0), 1);   // the bar's own map
    EXPECT_EQ(bar.ownCommands, 1);

    char text[] = "Tip";
    char empty[] = "";
    wchar_t wideText[] = L"Tip";
    TOOLTIPTEXTA answered{};
    answered.hdr.code = static_cast<unsigned int>(TTN_NEEDTEXTA);
    answered.lpszText = text;
    TOOLTIPTEXTA unanswered{};
    unanswered.hdr.code = static_cast<unsigned int>(TTN_NEEDTEXTA);
    unanswered.lpszText = empty;
    TOOLTIPTEXTA noText{};
    noText.hdr.code = static_cast<unsigned int>(TTN_NEEDTEXTA);
    TOOLTIPTEXTW wideAnswered{};
    wideAnswered.hdr.code = static_cast<unsigned int>(TTN_NEEDTEXTW);
    wideAnswered.lpszText = wideText;
    TOOLTIPTEXTW wideUnanswered{};
    wideUnanswered.hdr.code = static_cast<unsigned int>(TTN_NEEDTEXTW);
    NMHDR other{};
    other.code = static_cast<unsigned int>(-12);

    auto address = [](const void* p) { return static_cast<LPARAM>(reinterpret_cast<std::intptr_t>(p)); };
    struct Case
    {
        const char* name;
        unsigned int message;
        WPARAM wParam;
        LPARAM lParam;
        bool reachesTheBar;   // the bar's own default handling runs
    };
    const Case cases[] = {
        {"command nobody handles goes to the owner", WM_COMMAND, 4200, 0, false},
        {"item key goes to the owner", WM_VKEYTOITEM, 0, 0, false},
        {"other notification goes to the owner", WM_NOTIFY, 0, address(&other), false},
        {"answered tool tip", WM_NOTIFY, 0, address(&answered), false},
        {"tool tip with empty text", WM_NOTIFY, 0, address(&unanswered), true},
        {"tool tip without text", WM_NOTIFY, 0, address(&noText), true},
        {"answered wide tool tip", WM_NOTIFY, 0, address(&wideAnswered), false},
        {"wide tool tip without text", WM_NOTIFY, 0, address(&wideUnanswered), true},
        {"other messages are the bar's", WM_SIZE, 0, 0, true},
    };
    for (const Case& c : cases) {
        bar.defaultCalls.clear();
        EXPECT_EQ(bar.WindowProc(c.message, c.wParam, c.lParam), 0) << c.name;
        EXPECT_EQ(bar.defaultCalls.size(), c.reachesTheBar ? 1u : 0u) << c.name;
    }
}

// A bar on the top edge that counts its command-state updates.
class UpdatingBar : public CControlBar
{
public:
    explicit UpdatingBar(QWidget* widget)
        : CControlBar(widget)
    {
        SetBarStyle(CBRS_ALIGN_TOP);
        SetDlgCtrlID(5);
    }
    unsigned int RecalcDelayShow(SizeParentLayout*) override { return kVisible | CBRS_ALIGN_TOP; }
    CSize CalcDynamicLayout(int, unsigned int) override { return CSize(50, 10); }
    void OnUpdateCmdUI(CFrameWnd*, int) override { ++updates; }
    int updates = 0;
};

TEST(ControlBarMessages, MapEntriesReachTheBarsHandlers)
{
    auto* frame = new TestFrame;
    frame->MakeStandalone("Map", 0);
    {
        UpdatingBar bar(new QWidget(frame->GetContainerWidget()));
        bar.SetOwner(frame);
        EXPECT_EQ(bar.WindowProc(WM_HELPHITTEST, 0, 0), 0x50005);

        SizeParentLayout layout;
        layout.rect = CRect(0, 0, 200, 100);
        bar.WindowProc(WM_SIZEPARENT, 0, static_cast<LPARAM>(reinterpret_cast<std::intptr_t>(&layout)));
        EXPECT_EQ(layout.rect, CRect(0, 10, 200, 100));

        bar.GetSafeHwnd()->hide();
        bar.DelayShow(1);
        bar.WindowProc(WM_IDLEUPDATECMDUI, 1, 0);   // shows the bar, then updates it
        EXPECT_TRUE(bar.IsWindowShown());
        EXPECT_EQ(bar.updates, 1);
        bar.WindowProc(WM_INITIALUPDATE, 0, 0);
        EXPECT_EQ(bar.updates, 2);

        // In a dock bar whose window is not shown the bar is not updated.
        CDockBar dock;
        dock.DockControlBar(&bar);
        bar.WindowProc(WM_IDLEUPDATECMDUI, 1, 0);
        EXPECT_EQ(bar.updates, 2);
    }
    frame->DestroyWindow();
    FlushDeferredDeletes();
}

// ---------------------------------------------------------------------------
// The bar's life

class CountedBar : public CControlBar
{
public:
    explicit CountedBar(int* deleted)
        : m_deleted(deleted)
    {
    }
    ~CountedBar() override { ++*m_deleted; }

private:
    int* m_deleted;
};

TEST(ControlBarLife, AutoDeleteAfterTheWindowIsGone)
{
    int deleted = 0;
    auto* keep = new CountedBar(&deleted);
    keep->OnNcDestroy();
    EXPECT_EQ(deleted, 0);
    delete keep;
    EXPECT_EQ(deleted, 1);

    auto* bar = new CountedBar(&deleted);
    bar->m_bAutoDelete = 1;
    bar->OnNcDestroy();
    EXPECT_EQ(deleted, 2);
}

TEST(ControlBarLife, ResetTimerReplacesTheBarsTimers)
{
    QWidget parent;
    CControlBar bar(new QWidget(&parent));
    bar.SetTimer(8, 10000);
    bar.SetTimer(9, 10000);
    bar.ResetTimer(5, 10000);
    EXPECT_FALSE(bar.KillTimer(8));
    EXPECT_FALSE(bar.KillTimer(9));
    EXPECT_TRUE(bar.KillTimer(5));
}

TEST(ControlBarLife, DestructionLeavesTheFrameAndTheDockBar)
{
    auto* frame = new TestFrame;
    frame->MakeStandalone("Life", 0);
    CDockBar dock;
    {
        CControlBar bar(new QWidget(frame->GetContainerWidget()));
        bar.SetDlgCtrlID(401);
        bar.SetDockSite(frame);
        frame->AddControlBar(&bar);
        dock.DockControlBar(&bar);
        ASSERT_EQ(frame->GetControlBarCount(), 1);
    }
    EXPECT_EQ(frame->GetControlBarCount(), 0);
    EXPECT_EQ(dock.GetDockedCount(), 0);
    EXPECT_EQ(dock.GetSlotCount(), 1);
    frame->DestroyWindow();
    FlushDeferredDeletes();
}

// ---------------------------------------------------------------------------
// Dialog bars

TEST(DialogBar, NeverCreatedAndSizedFromItsDefault)
{
    CDialogBar bar;
    EXPECT_FALSE(bar.Create(nullptr, "IDD_BAR", CBRS_TOP, 1));
    EXPECT_FALSE(bar.Create(nullptr, 130u, CBRS_TOP, 1));
    bar.m_sizeDefault = CSize(120, 30);
    struct Case
    {
        int stretch;
        int horizontal;
        CSize expected;
    };
    const Case cases[] = {
        {1, 1, CSize(32767, 30)},
        {1, 0, CSize(120, 32767)},
        {0, 1, CSize(120, 30)},
        {0, 0, CSize(120, 30)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(bar.CalcFixedLayout(c.stretch, c.horizontal), c.expected) << c.stretch << c.horizontal;
}

// ---------------------------------------------------------------------------
// The bar command through its command action, as a menu item triggers it

TEST(BarCommandAction, TogglesTheMainWindowsBarAndItsCheck)
{
    auto* frame = new TestFrame;
    frame->MakeStandalone("Bars", 0);
    CControlBar bar(new QWidget(frame->GetContainerWidget()));
    bar.SetDlgCtrlID(static_cast<int>(CFrameWnd::kBarCommand));
    bar.SetDockSite(frame);
    frame->AddControlBar(&bar);
    // The program's shared action of the command, as its menu item holds it.
    QNQtAction* action = QNQtActionManager::Get().GetAction(CFrameWnd::kBarCommand);
    ASSERT_NE(action, nullptr);
    {
        // The action's target is the main window AfxGetMainWnd answers.
        ScopedMainWnd mainWindow(frame);
        action->trigger();
        EXPECT_FALSE(bar.IsWindowShown());
        EXPECT_TRUE(action->isEnabled());
        EXPECT_FALSE(action->isChecked());
        action->trigger();
        EXPECT_TRUE(bar.IsWindowShown());
        EXPECT_TRUE(action->isChecked());
    }
    // Without a main window the command has no target: nothing changes and
    // the command shows disabled.
    ScopedMainWnd noMainWindow(nullptr);
    action->trigger();
    EXPECT_TRUE(bar.IsWindowShown());
    EXPECT_FALSE(action->isEnabled());
    // The frame lets go of its bars as it goes.
    frame->DestroyWindow();
    FlushDeferredDeletes();
}

} // namespace
} // namespace qn::test
