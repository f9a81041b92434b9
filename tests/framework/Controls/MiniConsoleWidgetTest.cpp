// The mini console panel: the spring-back tempo slider, silent position
// updates, the measure box and hiding while the console floats.
#include "Mac/MacMFC/Controls/MiniConsoleWidget.h"
#include "Mac/MacMFC/Controls/QNToolBtn.h"

#include <gtest/gtest.h>

#include <QtTest/QSignalSpy>
#include <QtTest/QTest>
#include <QtWidgets/QSpinBox>

namespace qn {
namespace {

class MiniConsoleWidgetTest : public ::testing::Test
{
protected:
    CQNMiniConsoleWidget widget;
    QSignalSpy tempo{&widget, &CQNMiniConsoleWidget::tempoChanged};
    QSignalSpy time{&widget, &CQNMiniConsoleWidget::measureTimeChanged};
    QSignalSpy number{&widget, &CQNMiniConsoleWidget::measureNumberChanged};

    void ReleaseTempoSlider()
    {
        QTest::mouseRelease(widget.Form().sliderTempo, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    }
};

TEST_F(MiniConsoleWidgetTest, ControlsAreBoundAndSized)
{
    const Ui::CQNMiniConsoleWidget& form = widget.Form();
    EXPECT_EQ(widget.objectName(), "CQNMiniConsoleWidget");
    EXPECT_EQ(widget.size(), QSize(240, 45));
    EXPECT_EQ(form.btnRewind->GetCommandID(), 1171u);
    EXPECT_EQ(form.btnPlay->GetCommandID(), 1173u);
    EXPECT_EQ(form.btnStop->GetCommandID(), 1172u);
    EXPECT_EQ(form.btnPlay->size(), QSize(29, 27));
    EXPECT_EQ(form.btnPlay->toolTip(), "Play/Pause");
    EXPECT_EQ(form.sliderTempo->GetCommandID(), 1175u);
    EXPECT_EQ(form.sliderTempo->size(), QSize(120, 26));
    EXPECT_EQ(form.sliderTempo->toolTip(), "Tempo");
    EXPECT_EQ(form.sliderMeasure->GetCommandID(), 64712u);
    EXPECT_EQ(form.sliderMeasure->size(), QSize(180, 14));
    EXPECT_EQ(form.spinBox->size(), QSize(24, 18));
    EXPECT_EQ(form.spinBox->buttonSymbols(), QAbstractSpinBox::NoButtons);
}

TEST_F(MiniConsoleWidgetTest, TheTempoSliderSpringsBackToItsCentre)
{
    struct Case
    {
        int minimum, maximum, start;
        int centre;
        int emitted;
    };
    const Case cases[] = {
        {0, 100, 80, 50, 1},
        {0, 100, 50, 50, 0},   // already at the centre: nothing to report
        {0, 9, 9, 4, 1},       // the centre in integer division
        {-10, 30, 25, 10, 1},
    };
    CQNToolBoxSlider* slider = widget.Form().sliderTempo;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.maximum);
        widget.SetTempoRange(c.minimum, c.maximum);
        slider->ChangeValue(c.start, true);
        tempo.clear();
        ReleaseTempoSlider();
        EXPECT_EQ(slider->GetValue(), c.centre);
        ASSERT_EQ(tempo.count(), c.emitted);
        if (c.emitted > 0) {
            EXPECT_EQ(tempo.at(0).at(0).toInt(), c.centre);
        }
        EXPECT_FALSE(slider->IsChecked());
    }
}

TEST_F(MiniConsoleWidgetTest, RangesAreStoredAsGiven)
{
    widget.SetTempoRange(40, 20);
    EXPECT_EQ(widget.GetTempoMinimum(), 40);
    EXPECT_EQ(widget.GetTempoMaximum(), 20);
    widget.SetMeasureTimeRange(0, 10);
    EXPECT_EQ(widget.GetMeasureMinimum(), 0);
    EXPECT_EQ(widget.GetMeasureMaximum(), 10);
    EXPECT_EQ(widget.Form().sliderMeasure->GetValue(), 50);   // not brought into the range
    widget.SetMeasureNumberRange(1, 99);
    EXPECT_EQ(widget.Form().spinBox->maximum(), 99);
}

TEST_F(MiniConsoleWidgetTest, PlaybackPositionShowsWithoutSignals)
{
    widget.SetMeasureNumberRange(1, 200);
    number.clear();
    widget.OnMeasureUpdate(30, 7);
    EXPECT_EQ(widget.Form().sliderMeasure->GetValue(), 30);
    EXPECT_EQ(widget.Form().spinBox->value(), 7);
    EXPECT_EQ(time.count(), 0);
    EXPECT_EQ(number.count(), 0);

    widget.OnMeasureUpdate(500, 8);   // clamped to the measure slider's range
    EXPECT_EQ(widget.Form().sliderMeasure->GetValue(), 100);
}

TEST_F(MiniConsoleWidgetTest, UserChangesAreReported)
{
    widget.SetMeasureNumberRange(1, 200);
    number.clear();
    widget.Form().spinBox->setValue(12);
    ASSERT_EQ(number.count(), 1);
    EXPECT_EQ(number.at(0).at(0).toInt(), 12);
    widget.Form().sliderMeasure->ChangeValue(33, false);
    ASSERT_EQ(time.count(), 1);
    EXPECT_EQ(time.at(0).at(0).toInt(), 33);
}

TEST_F(MiniConsoleWidgetTest, FloatingHidesThePanel)
{
    widget.show();
    widget.OnMiniConsoleFloat(true);
    EXPECT_FALSE(widget.isVisible());
    widget.OnMiniConsoleFloat(false);
    EXPECT_TRUE(widget.isVisible());
}

} // namespace
} // namespace qn
