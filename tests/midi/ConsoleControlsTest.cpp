// The console's own controls as controls: repeats, clicks, hover, channel
// boxes, the bitmap cache and the scroll bar's ranges.
#include "UI/Console/Controls/ChanBox.h"
#include "UI/Console/Controls/LScroll.h"
#include "UI/Console/Controls/MCButton.h"
#include "UI/Console/Controls/MCCheckBox.h"
#include "UI/Console/Controls/MCComboButton.h"
#include "UI/Console/Controls/MCListBox.h"
#include "UI/Console/Controls/MCRepButton.h"
#include "UI/Console/Controls/MCRepetition.h"
#include "UI/Console/Controls/MCResManager.h"
#include "UI/Console/Controls/MCScrollBar.h"
#include "UI/Console/Controls/MCStatic.h"

#include "Mac/MacMFC/Controls/ScrollBar.h"
#include "Mac/MacMFC/Core/WinTypes.h"
#include "Mac/MacMFC/GDI/Colors.h"
#include "Mac/MacMFC/WinApi/WinApiWindows.h"

#include <gtest/gtest.h>

#include <QtTest/QSignalSpy>
#include <QtTest/QTest>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QSlider>
#include <QtWidgets/QToolButton>

#include <vector>

namespace qn {
namespace {

// A parent window that records what its controls tell it.
class RecordingParent : public CWnd
{
public:
    RecordingParent()
    {
        widget.resize(300, 200);
        Attach(&widget);
    }
    ~RecordingParent() override { Detach(); }

    int OnCommand(WPARAM wParam, LPARAM) override
    {
        commands.push_back(static_cast<int>(wParam & 0xFFFF));
        return 1;
    }
    int OnNotify(WPARAM wParam, LPARAM lParam, LRESULT*) override
    {
        const auto* header = reinterpret_cast<const NMHDR*>(lParam);
        notifications.push_back({static_cast<int>(wParam), header->idFrom, header->code});
        return 1;
    }
    void OnHScroll(unsigned int code, unsigned int pos, CScrollBar*) override { scrolls.push_back({code, pos}); }

    struct Notification
    {
        int wParam;
        unsigned int id;
        unsigned int code;
    };
    QWidget widget;
    std::vector<int> commands;
    std::vector<Notification> notifications;
    std::vector<std::pair<unsigned int, unsigned int>> scrolls;
};

// An engine whose owner is a 40 x 20 window; records the tick of each repeat.
class CountingRepetition : public CMCRepetition
{
public:
    explicit CountingRepetition(CWnd* owner) { m_pOwner = owner; }
    void RepFunction() override { repeatTicks.push_back(tick); }
    int tick = 0;
    std::vector<int> repeatTicks;
};

class RepetitionTest : public ::testing::Test
{
protected:
    RepetitionTest()
    {
        ownerWidget.resize(40, 20);
        owner.Attach(&ownerWidget);
    }
    ~RepetitionTest() override { owner.Detach(); }

    // Ticks of 50 ms, the cursor off the owner during [offFrom, offFrom + offTicks).
    std::vector<int> Hold(int ticks, int offFrom = -1, int offTicks = 0)
    {
        CountingRepetition engine(&owner);
        engine.OnLButtonDown(1, CPoint(5, 5));
        for (int t = 1; t <= ticks; ++t) {
            engine.tick = t;
            const bool off = offFrom >= 0 && t >= offFrom && t < offFrom + offTicks;
            engine.OnMouseMove(1, off ? CPoint(100, 5) : CPoint(5, 5));
            engine.OnTimer(engine.GetTimerId());
        }
        engine.OnLButtonUp(0, CPoint(5, 5));
        return engine.repeatTicks;
    }

    QWidget ownerWidget;
    CWnd owner;
};

TEST_F(RepetitionTest, RepeatScheduleOfAHeldButton)
{
    const struct
    {
        const char* name;
        int ticks;
        int offFrom;
        int offTicks;
        std::vector<int> expected;
    } cases[] = {
        {"held one second: 350, 500, 550 ... 1000 ms", 20, -1, 0, {7, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20}},
        {"released before 350 ms", 6, -1, 0, {}},
        {"off the button for 200 ms after the first repeat", 24, 8, 4,
         {7, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24}},
        {"off the button for 200 ms before the first repeat", 11, 3, 4, {11}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Hold(c.ticks, c.offFrom, c.offTicks), c.expected);
    }
}

TEST_F(RepetitionTest, PressStartsTheTimerAndTakesTheCapture)
{
    CountingRepetition engine(&owner);
    engine.StartRepetition();
    EXPECT_TRUE(engine.IsRunning());
    EXPECT_EQ(engine.GetTimerId(), CMCRepetition::kFirstTimerId);
    EXPECT_EQ(owner.GetTimerElapse(CMCRepetition::kFirstTimerId), 50u);
    EXPECT_EQ(CWnd::GetCapture(), &owner);
    engine.OnLButtonUp(0, CPoint(0, 0));
    EXPECT_FALSE(engine.IsRunning());
    EXPECT_EQ(owner.GetTimerElapse(CMCRepetition::kFirstTimerId), 0u);
    EXPECT_EQ(CWnd::GetCapture(), nullptr);
}

TEST_F(RepetitionTest, WhatStopsARunningRepetition)
{
    const struct
    {
        const char* name;
        void (*act)(CMCRepetition&);
        bool running;
    } cases[] = {
        {"disabling", [](CMCRepetition& r) { r.OnEnable(0); }, false},
        {"enabling", [](CMCRepetition& r) { r.OnEnable(1); }, false},
        {"deactivation", [](CMCRepetition& r) { r.OnActivate(0, nullptr, 0); }, false},
        {"activation", [](CMCRepetition& r) { r.OnActivate(1, nullptr, 0); }, true},
        {"click activation", [](CMCRepetition& r) { r.OnActivate(2, nullptr, 0); }, true},
        {"a move without the button", [](CMCRepetition& r) { r.OnMouseMove(0, CPoint(500, 500)); }, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CountingRepetition engine(&owner);
        engine.StartRepetition();
        c.act(engine);
        EXPECT_EQ(engine.IsRunning(), c.running);
        for (int i = 0; i < 7; ++i)
            engine.OnTimer(0);
        EXPECT_EQ(engine.repeatTicks.size(), c.running ? 1u : 0u);
        engine.StopRepetition();
    }
}

TEST_F(RepetitionTest, WithoutAnOwnerNoTimerStartsAndReleaseStops)
{
    CountingRepetition engine(nullptr);
    engine.StartRepetition();
    EXPECT_TRUE(engine.IsRunning());
    EXPECT_EQ(engine.GetTimerId(), CMCRepetition::kFirstTimerId);
    engine.OnLButtonUp(0, CPoint(0, 0));
    EXPECT_FALSE(engine.IsRunning());
}

// A form with the controls' widgets under their identifiers.
class ConsoleForm : public ::testing::Test
{
protected:
    ConsoleForm()
    {
        tool = new QToolButton(&parent.widget);
        push = new QPushButton(&parent.widget);
        check = new QCheckBox(&parent.widget);
        label = new QLabel(QStringLiteral("Piano"), &parent.widget);
        list = new QListWidget(&parent.widget);
        slider = new QSlider(Qt::Horizontal, &parent.widget);
        tool->setGeometry(0, 0, 30, 20);
        push->setGeometry(40, 0, 30, 20);
        check->setGeometry(80, 0, 20, 20);
        label->setGeometry(0, 30, 80, 20);
        list->setGeometry(0, 60, 120, 100);
        slider->setGeometry(130, 60, 110, 20);
        CWnd::SetControlID(tool, 1001, 0);
        CWnd::SetControlID(push, 1002, 0);
        CWnd::SetControlID(check, 1003, 0);
        CWnd::SetControlID(label, 1004, 0);
        CWnd::SetControlID(list, 1005, 0);
        CWnd::SetControlID(slider, 1201, 0);
        for (const char* row : {"one", "two", "three"})
            list->addItem(QString::fromLatin1(row));
        parent.widget.show();
    }

    RecordingParent parent;
    QToolButton* tool = nullptr;
    QPushButton* push = nullptr;
    QCheckBox* check = nullptr;
    QLabel* label = nullptr;
    QListWidget* list = nullptr;
    QSlider* slider = nullptr;
};

TEST_F(ConsoleForm, BitmapSetsShowThroughTheStyleSheet)
{
    CMCButton button;
    ASSERT_TRUE(button.SubclassDlgItem(1001, &parent));
    EXPECT_EQ(button.GetButtonStyle() & 0xF, BS_OWNERDRAW);
    button.SetBitmaps(64277, 64276, 64285, 64284, 0, 0);
    button.SetOverBitmaps(64279, 64287, 0);
    button.SetDisableBitmaps(64278, 64286, 0);
    const QString set0 = tool->styleSheet();
    EXPECT_TRUE(set0.contains(QStringLiteral("play_up.svg"))) << set0.toStdString();
    EXPECT_TRUE(set0.contains(QStringLiteral(":hover"))) << set0.toStdString();
    EXPECT_TRUE(set0.contains(QStringLiteral("play_grey.svg"))) << set0.toStdString();

    const struct
    {
        int set;
        int current;
        const char* image;
    } cases[] = {
        {3, 0, "play_up.svg"},   // outside 0 to 2
        {-1, 0, "play_up.svg"},  // outside 0 to 2
        {0, 0, "play_up.svg"},   // the current set
        {1, 1, "stop_up.svg"},
        {1, 1, "stop_up.svg"},
        {2, 2, "stop_up.svg"},   // no normal image: the sheet stays
        {0, 0, "play_up.svg"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.set);
        button.UseBitmap(c.set);
        EXPECT_EQ(button.GetBitmapSet(), c.current);
        EXPECT_TRUE(tool->styleSheet().contains(QString::fromLatin1(c.image))) << tool->styleSheet().toStdString();
    }
    button.Init();
    EXPECT_EQ(button.GetNormalId(1), 0u);
    EXPECT_EQ(button.GetMaxBitmapSize(), CSize(0, 0));
    EXPECT_TRUE(tool->styleSheet().contains(QStringLiteral("play_up.svg"))) << "Init leaves the sheet";
    button.Detach();
}

TEST_F(ConsoleForm, BindingToAMissingControlChangesNothing)
{
    CMCButton button;
    EXPECT_FALSE(button.SubclassDlgItem(4242, &parent));
    EXPECT_EQ(button.GetSafeHwnd(), nullptr);
}

TEST_F(ConsoleForm, HoverFollowsTheMouseAndADoubleClickIsASecondPress)
{
    CMCComboButton button;
    ASSERT_TRUE(button.SubclassDlgItem(1001, &parent));
    QTest::mouseMove(tool, QPoint(5, 5));
    QMouseEvent move(QEvent::MouseMove, QPointF(6, 6), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(tool, &move);
    EXPECT_TRUE(button.IsHovered());
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(tool, &leave);
    EXPECT_FALSE(button.IsHovered());

    QTest::mousePress(tool, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    QTest::mouseRelease(tool, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    EXPECT_EQ(parent.commands, std::vector<int>({1001}));
    QMouseEvent twice(QEvent::MouseButtonDblClick, QPointF(5, 5), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(tool, &twice);
    EXPECT_EQ(parent.commands, std::vector<int>({1001, 1001})) << "the double click is a second press";
    button.Detach();
}

TEST_F(ConsoleForm, APressOnACheckBoxInvertsItOnce)
{
    CMCCheckBox box;
    ASSERT_TRUE(box.SubclassDlgItem(1003, &parent));
    box.SetBitmaps(20815, 20814, 0, 0, 0, 0);
    box.SetOverBitmaps(64266, 0, 0);
    box.SetDisableBitmaps(64267, 0, 0);
    EXPECT_TRUE(check->styleSheet().contains(QStringLiteral("QCheckBox::indicator:checked")));
    EXPECT_TRUE(check->styleSheet().contains(QStringLiteral("option_on.svg")));
    QSignalSpy clicks(check, &QCheckBox::clicked);
    for (const int expected : {1, 0, 1}) {
        QTest::mouseClick(check, Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
        EXPECT_EQ(box.GetCheck(), expected);
    }
    EXPECT_EQ(clicks.count(), 3) << "each press is one click for the strip";
    box.Detach();
}

TEST_F(ConsoleForm, ARepeatButtonTellsItsParentOnTheSchedule)
{
    CMCRepButton button;
    ASSERT_TRUE(button.SubclassDlgItem(1001, &parent));
    EXPECT_EQ(button.GetRememberedParent(), &parent);
    QTest::mousePress(tool, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    ASSERT_TRUE(button.IsRunning());
    for (int i = 0; i < 10; ++i)
        button.OnTimer(button.GetTimerId());
    EXPECT_EQ(parent.commands, std::vector<int>({1001, 1001}));
    QTest::mouseRelease(tool, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    EXPECT_FALSE(button.IsRunning());

    // An enable change of the widget stops it as well.
    QTest::mousePress(tool, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    ASSERT_TRUE(button.IsRunning());
    tool->setEnabled(false);
    EXPECT_FALSE(button.IsRunning());
    tool->setEnabled(true);
    button.Detach();
}

TEST(ChanBoxTest, ChannelTexts)
{
    const struct
    {
        int channel;
        const char* text;
    } cases[] = {{0, " 1"}, {8, " 9"}, {9, "10"}, {15, "16"}, {-1, ""}};
    QPushButton widget;
    CChanBox box;
    box.Attach(&widget);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.channel);
        box.ChangeChannel(c.channel);
        EXPECT_EQ(widget.text().toStdString(), c.text);
        EXPECT_EQ(box.GetChannel(), c.channel);
    }
    box.Detach();
}

TEST(ChanBoxTest, TextColourOverTheChannelColour)
{
    const struct
    {
        const char* name;
        COLORREF colour;
        COLORREF text;
        const char* sheet;
    } cases[] = {
        {"red", RGB(255, 0, 0), 0xFFFFFF,
         "QPushButton { border: none; background: rgb(255, 0, 0);; color: rgb(255, 255, 255);; width: 30}\n"},
        {"yellow", RGB(255, 255, 0), 0,
         "QPushButton { border: none; background: rgb(255, 255, 0);; color: rgb(0, 0, 0);; width: 30}\n"},
        {"mid grey", RGB(128, 128, 128), 0,
         "QPushButton { border: none; background: rgb(128, 128, 128);; color: rgb(0, 0, 0);; width: 30}\n"},
        {"(0, 128, 128): 384", RGB(0, 128, 128), 0xFFFFFF,
         "QPushButton { border: none; background: rgb(0, 128, 128);; color: rgb(255, 255, 255);; width: 30}\n"},
    };
    QPushButton widget;
    CChanBox box;
    box.Attach(&widget);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        box.ChangeColor(c.colour);
        EXPECT_EQ(box.GetTextColor(), c.text);
        EXPECT_EQ(widget.styleSheet().toStdString(), c.sheet);
    }
    EXPECT_EQ(box.Create(4, RGB(0, 0, 0), CRect(0, 0, 10, 10), nullptr, 0), 0);
    EXPECT_EQ(widget.text().toStdString(), " 5");
    EXPECT_EQ(box.GetTextColor(), 0xFFFFFFu);
    box.Detach();
}

TEST_F(ConsoleForm, StaticClicksAndHitTestsThreePixelsHigher)
{
    CMCStatic field;
    ASSERT_TRUE(field.SubclassDlgItem(1004, &parent));
    QTest::mouseClick(label, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    EXPECT_EQ(parent.commands, std::vector<int>({1004}));
    const QPoint origin = label->mapToGlobal(QPoint(0, 0));
    EXPECT_EQ(field.OnNcHitTest(CPoint(origin.x() + 5, origin.y() + 2)), 0u) << "2 px in is 1 px above";
    EXPECT_EQ(field.OnNcHitTest(CPoint(origin.x() + 5, origin.y() + 3)), 1u);
    EXPECT_EQ(field.OnNcHitTest(CPoint(origin.x() + 5, origin.y() + label->height() + 2)), 1u);
    field.Detach();
}

TEST_F(ConsoleForm, ListSelectsUnderTheMouseAndReportsAPress)
{
    CMCListBox box;
    ASSERT_TRUE(box.SubclassDlgItem(1005, &parent));
    box.SetNotifyId(77);
    QWidget* rows = list->viewport();
    const QRect second = list->visualItemRect(list->item(1));
    QMouseEvent move(QEvent::MouseMove, QPointF(second.center()), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(rows, &move);
    EXPECT_EQ(box.GetCurSel(), 1);
    const QPoint below(5, list->visualItemRect(list->item(2)).bottom() + 10);
    QMouseEvent moveBelow(QEvent::MouseMove, QPointF(below), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(rows, &moveBelow);
    EXPECT_EQ(box.GetCurSel(), 1) << "below the last row nothing changes";
    QTest::mouseClick(rows, Qt::LeftButton, Qt::NoModifier, below);
    EXPECT_TRUE(parent.notifications.empty());
    QTest::mouseClick(rows, Qt::LeftButton, Qt::NoModifier, list->visualItemRect(list->item(2)).center());
    ASSERT_EQ(parent.notifications.size(), 1u);
    EXPECT_EQ(parent.notifications[0].wParam, 77);
    EXPECT_EQ(parent.notifications[0].id, 77u);
    EXPECT_EQ(parent.notifications[0].code, 1u);
    box.Detach();
}

TEST(ResManagerTest, CachesWhatLoadsAndNothingElse)
{
    CMCResManager cache;
    CSize size;
    CBitmap* first = cache.GetBitmap(20814, &size);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(size, CSize(16, 16));
    EXPECT_EQ(cache.GetBitmap(20814, nullptr), first);
    EXPECT_EQ(cache.GetBitmapCount(), 1);
    EXPECT_EQ(cache.GetBitmap(4000000000u, &size), nullptr);
    EXPECT_EQ(cache.GetBitmapCount(), 1) << "a failed load is not cached";
    cache.Clear();
    EXPECT_EQ(cache.GetBitmapCount(), 0);
    EXPECT_EQ(cache.GetCursor(4000000u), nullptr);
    EXPECT_EQ(cache.GetCursorCount(), 0);
}

TEST_F(ConsoleForm, ScrollBarPositionsAndCoordinates)
{
    CScrollBar inner;
    ASSERT_TRUE(inner.SubclassDlgItem(1201, &parent));
    CMCScrollBar bar;
    ASSERT_TRUE(bar.AttachToScroll(&inner));
    EXPECT_EQ(inner.GetDlgCtrlID(), 2402);
    EXPECT_TRUE(bar.IsHorizontal());
    EXPECT_EQ(bar.GetThumbRect().bottom, slider->height());

    const struct
    {
        const char* name;
        int min, max, trackEnd, thumb;
        int pos, coord;        // Pos2Coord at pos
        int atCoord, toPos;    // Coord2Pos
    } cases[] = {
        {"range 0-100, track 110, thumb 10: middle", 0, 100, 110, 10, 50, 50, 33, 33},
        {"the end", 0, 100, 110, 10, 100, 100, -5, 0},
        {"the start", 0, 100, 110, 10, 0, 0, 130, 100},
        {"range 0-127, track 64, no thumb: 1", 0, 127, 64, 0, 1, 1, 64, 127},
        {"63", 0, 127, 64, 0, 63, 32, 0, 0},
        {"empty range 7-7: middle, every coordinate 7", 7, 7, 110, 10, 7, 50, 80, 7},
        {"thumb as long as the track: the minimum", 3, 9, 20, 20, 6, 0, 15, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        bar.SetTrackRect(CRect(0, 0, c.trackEnd, 20));
        bar.SetThumbLength(c.thumb);
        bar.SetScrollRange(c.min, c.max);
        bar.SetScrollPos(c.pos);
        EXPECT_EQ(bar.Pos2Coord(), c.coord);
        EXPECT_EQ(bar.GetThumbRect().left, c.coord);
        EXPECT_EQ(bar.GetThumbRect().right, c.coord + c.thumb);
        EXPECT_EQ(bar.Coord2Pos(c.atCoord), c.toPos);
    }

    // A range change alone leaves the thumb; the next position moves it.
    bar.SetTrackRect(CRect(0, 0, 110, 20));
    bar.SetThumbLength(10);
    bar.SetScrollRange(0, 100);
    bar.SetScrollPos(50);
    bar.SetScrollRange(0, 200);
    EXPECT_EQ(bar.GetThumbRect().left, 50);
    bar.SetScrollPos(50);
    EXPECT_EQ(bar.GetThumbRect().left, 25);
    EXPECT_EQ(slider->value(), 50);
    bar.SetScrollPageSize(8);
    bar.SetScrollStepSize(3);
    EXPECT_EQ(slider->pageStep(), 8);
    EXPECT_EQ(slider->singleStep(), 3);
    inner.Detach();
}

TEST(ScrollBarTest, AnUnattachedBarAnswersZero)
{
    CMCScrollBar bar;
    EXPECT_EQ(bar.GetScrollPos(), 0);
    EXPECT_EQ(bar.SetScrollPos(5), 0);
    EXPECT_FALSE(bar.AttachToScroll(nullptr));
    CLScroll position;
    EXPECT_EQ(position.GetScrollPos(), 0);
}

TEST_F(ConsoleForm, SelfDrawnBarDragsAndSteps)
{
    CLScroll bar;
    ASSERT_TRUE(bar.Create(WS_VISIBLE, CRect(0, 170, 110, 190), &parent, 1300));
    EXPECT_EQ(bar.GetInnerBar()->GetDlgCtrlID(), 2600);
    bar.SetThumbLength(10);
    bar.SetScrollRange(0, 100);
    bar.SetScrollPos(50);
    ASSERT_EQ(bar.GetThumbRect().left, 50);

    bar.OnLButtonDown(1, CPoint(55, 5));
    EXPECT_TRUE(bar.IsDragging());
    bar.OnMouseMove(1, CPoint(75, 5));
    bar.OnMouseMove(1, CPoint(75, 5));
    bar.OnLButtonUp(0, CPoint(300, 5));
    EXPECT_FALSE(bar.IsDragging());
    const std::vector<std::pair<unsigned int, unsigned int>> drag = {{SB_THUMBTRACK, 70}, {SB_THUMBPOSITION, 100}};
    EXPECT_EQ(parent.scrolls, drag);
    EXPECT_EQ(bar.GetTrackingPos(), 70);

    parent.scrolls.clear();
    bar.SetScrollPos(50);
    bar.OnLButtonDown(1, CPoint(10, 5));
    EXPECT_TRUE(bar.IsRunning());
    bar.OnLButtonUp(0, CPoint(10, 5));
    bar.OnLButtonDown(1, CPoint(100, 5));
    bar.OnLButtonUp(0, CPoint(100, 5));
    const std::vector<std::pair<unsigned int, unsigned int>> steps = {{SB_LINEUP, 0}, {SB_LINEDOWN, 0}};
    EXPECT_EQ(parent.scrolls, steps);
}

} // namespace
} // namespace qn
