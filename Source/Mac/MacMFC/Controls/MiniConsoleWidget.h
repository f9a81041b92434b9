// The mini console: a small playback panel of three transport buttons, a
// spring-loaded tempo slider, a slider for the position in time and a box
// with the measure number.  The main window's mini console keeps several of
// these panels in step.
#pragma once

#include "Mac/MacMFC/Controls/QNQtDialog.h"
#include "Mac/MacMFC/Controls/QNToolBoxSlider.h"

class QHBoxLayout;
class QSpacerItem;
class QSpinBox;
class QVBoxLayout;

namespace Ui {
class CQNMiniConsoleWidget;
}

namespace qn {

class CQNToolBtn;

// The tempo slider: it springs back to the centre of its range whenever the
// user lets it go.
class CQNMiniConsoleSlider : public CQNToolBoxSlider
{
    Q_OBJECT
public:
    using CQNToolBoxSlider::CQNToolBoxSlider;

protected:
    void OnLButtonUp(unsigned int nFlags, CPoint point) override;
};

class CQNMiniConsoleWidget : public QNQtFormWidget
{
    Q_OBJECT
public:
    explicit CQNMiniConsoleWidget(QWidget* parent = nullptr);
    ~CQNMiniConsoleWidget() override;

    int GetTempoMinimum() const;
    int GetTempoMaximum() const;
    // Stores both ends unchecked; the value stays where it is.
    void SetTempoRange(int minimum, int maximum);
    int GetMeasureMinimum() const;
    int GetMeasureMaximum() const;
    void SetMeasureTimeRange(int minimum, int maximum);
    void SetMeasureNumberRange(int minimum, int maximum);

    // Hidden while the mini console floats in a window of its own.
    void OnMiniConsoleFloat(bool floating);
    // Shows the playback position; emits none of the panel's signals.
    void OnMeasureUpdate(int time, int measureNumber);

    // The form's controls.
    const Ui::CQNMiniConsoleWidget& Form() const;

signals:
    void tempoChanged(int value);
    void measureTimeChanged(int value);
    void measureNumberChanged(int value);
};

} // namespace qn

namespace Ui {

class CQNMiniConsoleWidget
{
public:
    QVBoxLayout* verticalLayout = nullptr;
    QHBoxLayout* layoutConsole = nullptr;
    QHBoxLayout* layoutButtons = nullptr;
    qn::CQNToolBtn* btnRewind = nullptr;
    qn::CQNToolBtn* btnPlay = nullptr;
    qn::CQNToolBtn* btnStop = nullptr;
    qn::CQNMiniConsoleSlider* sliderTempo = nullptr;
    QHBoxLayout* layoutMeasure = nullptr;
    qn::CQNToolBoxSlider* sliderMeasure = nullptr;
    QSpacerItem* horizontalSpacer = nullptr;
    QSpinBox* spinBox = nullptr;

    void setupUi(QWidget* widget);
};

} // namespace Ui
