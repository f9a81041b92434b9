// Scroll bars, sliders, spin buttons and progress bars: scroll-info round
// trips, slider actions as scroll codes, silent changes, the spin buddy and
// reversed ranges.
#include "Mac/MacMFC/Controls/Edit.h"
#include "Mac/MacMFC/Controls/ProgressCtrl.h"
#include "Mac/MacMFC/Controls/ScrollBar.h"
#include "Mac/MacMFC/Controls/SliderCtrl.h"
#include "Mac/MacMFC/Controls/SpinButtonCtrl.h"
#include "Mac/MacMFC/Core/String.h"
#include "Mac/MacMFC/Window/ControlID.h"
#include "Mac/MacMFC/Window/QNQtScrollArea.h"
#include "Mac/MacMFC/Window/QNQtSpinBox.h"

#include <gtest/gtest.h>

#include <climits>

#include <QtTest/QSignalSpy>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QProgressBar>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QSlider>
#include <QtWidgets/QSpinBox>

namespace qn {
namespace {

class ValueControlsTest : public ::testing::Test
{
protected:
    QWidget host;
    CWnd parent{&host};
};

TEST(ScrollCodes, SliderActionsMapToWindowsCodes)
{
    struct Case
    {
        int action;
        unsigned int scrollBar, slider;
    };
    const Case cases[] = {{1, 1, 1}, {2, 0, 0}, {3, 3, 3}, {4, 2, 2}, {5, 6, 6},
                          {6, 7, 7}, {7, 5, 5}, {8, 4, 8}, {0, 8, 8}, {42, 8, 8}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.action);
        EXPECT_EQ(ScrollCodeOfSliderAction(c.action, true), c.scrollBar);
        EXPECT_EQ(ScrollCodeOfSliderAction(c.action, false), c.slider);
    }
}

TEST_F(ValueControlsTest, ScrollBarCreatedInCodeIsShapedByItsStyle)
{
    struct Case
    {
        unsigned int style;
        CRect rect;
        QSize size;
        Qt::Orientation orientation;
    };
    const Case cases[] = {
        {SBS_VERT, CRect(0, 0, 100, 10), QSize(15, 30), Qt::Vertical},
        {SBS_VERT, CRect(0, 0, 100, 80), QSize(15, 80), Qt::Vertical},
        {SBS_HORZ, CRect(0, 0, 10, 100), QSize(30, 15), Qt::Horizontal},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.style);
        CScrollBar bar;
        ASSERT_TRUE(bar.Create(c.style, c.rect, &parent, 40));
        auto* widget = qobject_cast<QScrollBar*>(bar.GetSafeHwnd());
        ASSERT_NE(widget, nullptr);
        EXPECT_EQ(widget->size(), c.size);
        EXPECT_EQ(widget->orientation(), c.orientation);
        EXPECT_EQ(bar.GetPageSize(), 100);
        bar.DestroyWindow();
    }
}

TEST_F(ValueControlsTest, ScrollInfoRoundTrips)
{
    auto* widget = new QScrollBar(Qt::Vertical, &host);
    CWnd::SetControlID(widget, 41, 0);
    auto* bar = dynamic_cast<CScrollBar*>(parent.GetDlgItem(41));
    ASSERT_NE(bar, nullptr);

    SCROLLINFO info;
    info.fMask = SIF_RANGE | SIF_PAGE;
    info.nMin = 0;
    info.nMax = 99;
    info.nPage = 10;
    EXPECT_TRUE(bar->SetScrollInfo(&info));
    EXPECT_EQ(widget->minimum(), 0);
    EXPECT_EQ(widget->maximum(), 89);
    EXPECT_EQ(widget->pageStep(), 10);

    SCROLLINFO back;
    EXPECT_TRUE(bar->GetScrollInfo(&back, SIF_RANGE | SIF_PAGE));
    EXPECT_EQ(back.fMask, SIF_RANGE | SIF_PAGE);
    EXPECT_EQ(back.nMin, 0);
    EXPECT_EQ(back.nMax, 99);
    EXPECT_EQ(back.nPage, 10u);

    info.fMask = SIF_RANGE;   // the page stored before still counts
    info.nMin = 5;
    info.nMax = 55;
    bar->SetScrollInfo(&info);
    EXPECT_EQ(widget->maximum(), 45);

    QSignalSpy moved(widget, &QAbstractSlider::valueChanged);
    info.fMask = SIF_POS | SIF_LINESTEP;
    info.nPos = 30;
    info.nLineStep = 4;
    bar->SetScrollInfo(&info);
    EXPECT_EQ(moved.count(), 0);
    EXPECT_TRUE(bar->GetScrollInfo(&back, SIF_ALL | SIF_LINESTEP));
    EXPECT_EQ(back.nPos, 30);
    EXPECT_EQ(back.nTrackPos, 30);
    EXPECT_EQ(back.nLineStep, 4);
    EXPECT_EQ(back.nMax, 55);

    EXPECT_EQ(bar->SetScrollPos(12), 1);
    EXPECT_EQ(bar->GetScrollPos(), 12);
    EXPECT_EQ(moved.count(), 0);
    bar->SetScrollRange(-3, 7);
    int low = 0;
    int high = 0;
    bar->GetScrollRange(&low, &high);
    EXPECT_EQ(low, -3);
    EXPECT_EQ(high, 7);
    EXPECT_EQ(bar->GetScrollLimit(), 7);
    bar->GetScrollRange(nullptr, nullptr);
    EXPECT_FALSE(bar->GetScrollInfo(nullptr));
    CScrollBar unbound;
    EXPECT_FALSE(unbound.SetScrollInfo(&info));
}

TEST_F(ValueControlsTest, ScrollActionsCarryScrollCodesOnce)
{
    auto* widget = new QScrollBar(Qt::Horizontal, &host);
    widget->setRange(0, 100);
    CWnd::SetControlID(widget, 42, 0);
    auto* bar = dynamic_cast<CScrollBar*>(parent.GetDlgItem(42));
    ASSERT_NE(bar, nullptr);
    bar->SetControlAction();   // binding again must not double the connections
    QSignalSpy spy(bar, &CScrollBar::scrollActionTriggered);

    widget->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    widget->triggerAction(QAbstractSlider::SliderPageStepSub);
    ASSERT_EQ(spy.count(), 2);
    EXPECT_EQ(spy.at(0).at(0).toUInt(), SB_LINEDOWN);
    EXPECT_EQ(spy.at(1).at(0).toUInt(), SB_PAGEUP);
    EXPECT_EQ(spy.at(0).at(1).toUInt(), 0u);
    EXPECT_EQ(bar->GetScrollPos(), 0);   // steps only ask; the owner's handler moves the bar

    widget->setSliderDown(true);
    widget->setSliderPosition(40);   // a drag: SliderMove
    EXPECT_EQ(spy.last().at(0).toUInt(), SB_THUMBTRACK);
    EXPECT_EQ(bar->GetScrollPos(), 40);   // the value follows the handle while tracking
    widget->setSliderDown(false);         // the release
    EXPECT_EQ(spy.last().at(0).toUInt(), SB_THUMBPOSITION);
    EXPECT_EQ(spy.last().at(1).toUInt(), 40u);
}

TEST_F(ValueControlsTest, RangeChangesLayTheScrollAreaOutAgain)
{
    QScrollArea area;
    area.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    CScrollBar bar;
    bar.AttachScrollBar(area.verticalScrollBar());
    bar.SetScrollRange(0, 500);
    EXPECT_EQ(area.verticalScrollBar()->maximum(), 500);
    EXPECT_EQ(area.verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    bar.Detach();
}

TEST_F(ValueControlsTest, SliderControl)
{
    CSliderCtrl created;
    ASSERT_TRUE(created.Create(0, CRect(0, 0, 200, 20), &parent, 50));
    auto* widget = qobject_cast<QSlider*>(created.GetSafeHwnd());
    ASSERT_NE(widget, nullptr);
    EXPECT_EQ(widget->orientation(), Qt::Vertical);
    EXPECT_EQ(created.GetPos(), 50);
    EXPECT_EQ(created.GetRangeMin(), 0);
    EXPECT_EQ(created.GetRangeMax(), 100);

    QSignalSpy moved(widget, &QAbstractSlider::valueChanged);
    QSignalSpy actions(&created, &CSliderCtrl::sliderActionTriggered);
    created.SetPos(70);
    created.SetRange(10, 80);
    created.SetRangeMax(90);
    EXPECT_EQ(created.SetPageSize(10), 1);
    EXPECT_EQ(created.GetPageSize(), 1);
    EXPECT_EQ(widget->pageStep(), 10);
    EXPECT_EQ(moved.count(), 0);
    int low = 0;
    int high = 0;
    created.GetRange(low, high);
    EXPECT_EQ(low, 10);
    EXPECT_EQ(high, 90);

    widget->triggerAction(QAbstractSlider::SliderToMaximum);
    ASSERT_EQ(actions.count(), 1);
    EXPECT_EQ(actions.at(0).at(0).toUInt(), SB_BOTTOM);
    EXPECT_EQ(actions.at(0).at(1).toUInt(), 90u);

    int selectionLow = 5;
    int selectionHigh = 5;
    created.GetSelection(selectionLow, selectionHigh);
    EXPECT_EQ(selectionLow + selectionHigh, 0);
    EXPECT_EQ(created.GetNumTics(), 0u);
    EXPECT_EQ(created.GetBuddy(), nullptr);
    CSliderCtrl unbound;
    unbound.SetRange(1, 2);   // nothing to change
    EXPECT_EQ(unbound.GetPos(), 0);
}

TEST_F(ValueControlsTest, SpinWithABuddyShowsAndReadsItsText)
{
    CSpinButtonCtrl spin;
    ASSERT_TRUE(spin.Create(0, CRect(0, 0, 40, 20), &parent, 60));
    auto* widget = qobject_cast<QSpinBox*>(spin.GetSafeHwnd());
    ASSERT_NE(widget, nullptr);
    EXPECT_EQ(widget->maximum(), 100);
    CEdit buddy;
    ASSERT_TRUE(buddy.Create(0, CRect(0, 0, 40, 20), &parent, 61));
    auto* line = qobject_cast<QLineEdit*>(buddy.GetSafeHwnd());
    EXPECT_EQ(spin.SetBuddy(&buddy), nullptr);
    EXPECT_EQ(spin.GetBuddy(), &buddy);

    QSignalSpy edited(line, &QLineEdit::textChanged);
    QSignalSpy stepped(widget, qOverload<int>(&QSpinBox::valueChanged));
    line->blockSignals(true);
    line->setText("12");
    line->blockSignals(false);
    EXPECT_EQ(spin.GetPos(), 12);
    EXPECT_EQ(widget->value(), 12);
    EXPECT_EQ(spin.SetPos(12), 12);   // nothing to change
    EXPECT_EQ(spin.SetPos(13), 12);
    EXPECT_EQ(line->text(), "13");
    EXPECT_EQ(widget->value(), 13);

    line->setText("  -7 apples");
    EXPECT_EQ(spin.GetPos(), -7);      // the text's number, which the spin box clamps
    EXPECT_EQ(widget->value(), 0);
    line->setText("seven");
    EXPECT_EQ(spin.GetPos(), 0);
    line->setText("99999999999999999999");   // beyond int: held at the largest int
    EXPECT_EQ(spin.GetPos(), INT_MAX);
    EXPECT_EQ(widget->value(), 100);
    EXPECT_EQ(stepped.count(), 0);

    spin.SetBuddy(nullptr);
    widget->setValue(33);
    EXPECT_EQ(spin.GetPos(), 33);
    EXPECT_EQ(spin.SetPos(40), 33);
    EXPECT_EQ(widget->value(), 40);
    spin.OnUp();
    EXPECT_EQ(widget->value(), 41);
    spin.OnDown();
    spin.OnDown();
    EXPECT_EQ(widget->value(), 39);
}

TEST_F(ValueControlsTest, SpinRangesMayRunDownwards)
{
    auto* widget = new QNQtSpinBox(&host);
    CWnd::SetControlID(widget, 62, 0);
    auto* spin = dynamic_cast<CSpinButtonCtrl*>(parent.GetDlgItem(62));
    ASSERT_NE(spin, nullptr);

    struct Case
    {
        int lower, upper;
        int minimum, maximum;
        unsigned int packed;
    };
    const Case cases[] = {
        {10, 0, 0, 10, 0x000A0000u},
        {0, 20, 0, 20, 0x00140000u},
        {-5, 5, -5, 5, 0x0005FFFBu},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lower);
        spin->SetRange32(c.lower, c.upper);
        int low = 99;
        int high = 99;
        spin->GetRange(low, high);
        EXPECT_EQ(low, c.minimum);
        EXPECT_EQ(high, c.maximum);
        EXPECT_EQ(spin->GetRange(), c.packed);
    }

    spin->SetRange(static_cast<short>(10), static_cast<short>(0));
    spin->SetPos(5);
    widget->stepUp();   // reversed: up moves towards the first value given
    EXPECT_EQ(widget->value(), 4);

    int untouchedLow = 77;
    int untouchedHigh = 78;
    spin->GetRange32(untouchedLow, untouchedHigh);
    EXPECT_EQ(untouchedLow, 77);
    EXPECT_EQ(untouchedHigh, 78);
}

TEST_F(ValueControlsTest, ProgressBar)
{
    CProgressCtrl created;
    EXPECT_FALSE(created.Create(0, CRect(0, 0, 10, 10), &parent, 70));
    EXPECT_FALSE(created.CreateEx(0, 0, CRect(0, 0, 10, 10), &parent, 70));

    auto* widget = new QProgressBar(&host);
    CProgressCtrl bar;
    bar.Attach(widget);
    bar.SetRange32(5, 50);
    EXPECT_EQ(widget->minimum(), 5);
    EXPECT_EQ(widget->maximum(), 50);
    EXPECT_EQ(bar.SetPos(20), 1);
    EXPECT_EQ(bar.GetPos(), 20);
    EXPECT_EQ(bar.StepIt(), 0);
    EXPECT_EQ(bar.OffsetPos(3), 0);
    EXPECT_EQ(bar.GetPos(), 20);
    bar.Detach();
}

} // namespace
} // namespace qn

namespace qn {
namespace {

// A window with its own pair of scroll-bar controls that records its
// scroll handlers' calls.
class ScrollingWindow : public CWnd
{
public:
    CScrollBar* GetScrollBarCtrl(int nBar) const override
    {
        return nBar == SB_HORZ ? &horizontal : &vertical;
    }
    void OnHScroll(unsigned int code, unsigned int, CScrollBar* bar) override { calls.push_back({'h', code, bar}); }
    void OnVScroll(unsigned int code, unsigned int, CScrollBar* bar) override { calls.push_back({'v', code, bar}); }

    struct Call
    {
        char bar;
        unsigned int code;
        CScrollBar* control;
    };
    std::vector<Call> calls;
    mutable CScrollBar horizontal;
    mutable CScrollBar vertical;
};

TEST(ScrollAreaBars, ScrollActionsReachTheWindowsHandlers)
{
    ScrollingWindow window;
    QNQtScrollArea area(nullptr, &window);
    area.verticalScrollBar()->setRange(0, 100);
    area.horizontalScrollBar()->setRange(0, 100);
    area.SetupScrollBars(nullptr);
    EXPECT_EQ(window.vertical.GetSafeHwnd(), area.verticalScrollBar());
    area.verticalScrollBar()->triggerAction(QAbstractSlider::SliderPageStepAdd);
    area.horizontalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepSub);
    ASSERT_EQ(window.calls.size(), 2u);
    EXPECT_EQ(window.calls[0].bar, 'v');
    EXPECT_EQ(window.calls[0].code, SB_PAGEDOWN);
    EXPECT_EQ(window.calls[0].control, &window.vertical);
    EXPECT_EQ(window.calls[1].bar, 'h');
    EXPECT_EQ(window.calls[1].code, SB_LINEUP);
    window.vertical.Detach();
    window.horizontal.Detach();
}

} // namespace
} // namespace qn
