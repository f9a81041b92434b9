// The command button and the tool-box slider: binding to the command's
// action, clamping, silent changes and the guard against re-entry.
#include "Mac/MacMFC/Controls/QNToolBoxSlider.h"
#include "Mac/MacMFC/Controls/QNToolBtn.h"

#include "Mac/MacMFC/Threads/WinApp.h"
#include "Mac/MacMFC/Window/QNQtActionManager.h"

#include <gtest/gtest.h>

#include <QtTest/QSignalSpy>
#include <QtWidgets/QMenu>

namespace qn {
namespace {

// Commands of these tests only, registered once with the program's registry.
constexpr unsigned int kButtonCommand = 59871;
constexpr unsigned int kSliderCommand = 59872;

int g_buttonRuns = 0;
int g_sliderRuns = 0;
CQNToolBoxSlider* g_reenteringSlider = nullptr;

void RegisterTestCommands()
{
    static bool registered = false;
    if (registered)
        return;
    registered = true;
    QNQtActionManager& registry = QNQtActionManager::Get();
    registry.RegisterAction<CWinApp>(kButtonCommand, [](CWinApp*) { ++g_buttonRuns; });
    registry.RegisterAction<CWinApp>(kSliderCommand, [](CWinApp*) {
        ++g_sliderRuns;
        if (g_reenteringSlider != nullptr)
            g_reenteringSlider->ChangeValue(0, false);
    });
}

TEST(QNToolBtn, ClickRunsTheCommandAndTheActionStateShows)
{
    RegisterTestCommands();
    g_buttonRuns = 0;
    CQNToolBtn button(CSize(30, 28), kButtonCommand, nullptr, 0, true);
    EXPECT_EQ(button.GetCommandID(), kButtonCommand);
    EXPECT_EQ(button.size(), QSize(30, 28));
    button.click();
    EXPECT_EQ(g_buttonRuns, 1);

    QAction* action = QNQtActionManager::Get().GetAction(kButtonCommand);
    action->setEnabled(false);
    EXPECT_FALSE(button.isEnabled());
    action->setEnabled(true);
    EXPECT_TRUE(button.isEnabled());
}

TEST(QNToolBtn, ACommandWithoutActionMakesAQuietButton)
{
    RegisterTestCommands();
    CQNToolBtn button;
    EXPECT_EQ(button.GetCommandID(), 0u);
    EXPECT_EQ(button.GetMenu(), nullptr);
    EXPECT_TRUE(button.Create(59873, CSize(20, 20), false));
    EXPECT_EQ(button.GetCommandID(), 59873u);
    EXPECT_EQ(button.defaultAction(), nullptr);
    button.click();   // nothing to run, nothing breaks
    button.SetMenuButtons({kButtonCommand});
    ASSERT_NE(button.GetMenu(), nullptr);
    EXPECT_EQ(button.GetMenu()->GetButtons().size(), 1u);
    button.SetMenuButtons({});
    ASSERT_NE(button.GetMenu(), nullptr);
    EXPECT_TRUE(button.GetMenu()->GetButtons().empty());
}

TEST(QNToolBoxSlider, ChangesAreClampedReportedAndRunTheCommand)
{
    RegisterTestCommands();
    CQNToolBoxSlider slider;
    EXPECT_EQ(slider.GetMinimum(), 0);
    EXPECT_EQ(slider.GetMaximum(), 100);
    EXPECT_EQ(slider.GetValue(), 50);
    slider.Create(kSliderCommand, CSize(14, 14), CSize(180, 14));
    EXPECT_EQ(slider.size(), QSize(180, 14));
    EXPECT_EQ(slider.GetCommandID(), kSliderCommand);
    QSignalSpy spy(&slider, &CQNToolBoxSlider::ValueChanged);

    struct Case
    {
        int asked;
        bool silent;
        int value;       // afterwards
        int emitted;     // signals emitted by this call
        int runs;        // command runs caused by this call
    };
    const Case cases[] = {
        {70, false, 70, 1, 1},
        {70, false, 70, 0, 0},    // no change
        {500, false, 100, 1, 1},  // clamped to the maximum
        {-3, true, 0, 0, 1},      // silent: the command still runs
        {-3, false, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.asked);
        const int signalsBefore = spy.count();
        g_sliderRuns = 0;
        slider.ChangeValue(c.asked, c.silent);
        EXPECT_EQ(slider.GetValue(), c.value);
        EXPECT_EQ(spy.count() - signalsBefore, c.emitted);
        EXPECT_EQ(g_sliderRuns, c.runs);
    }
    ASSERT_GE(spy.count(), 1);
    EXPECT_EQ(spy.at(0).at(0).toInt(), 50);
    EXPECT_EQ(spy.at(0).at(1).toInt(), 70);
}

TEST(QNToolBoxSlider, AChangeMadeWhileChangingIsIgnored)
{
    RegisterTestCommands();
    CQNToolBoxSlider slider;
    slider.Create(kSliderCommand, CSize(14, 14), CSize(180, 14));
    g_reenteringSlider = &slider;
    g_sliderRuns = 0;
    slider.ChangeValue(80, false);
    g_reenteringSlider = nullptr;
    EXPECT_EQ(slider.GetValue(), 80);
    EXPECT_EQ(g_sliderRuns, 1);
}

TEST(QNToolBoxSlider, RangesAreStoredUncheckedAndTheValueStays)
{
    CQNToolBoxSlider slider;
    slider.SetRange(60, 10);
    EXPECT_EQ(slider.GetMinimum(), 60);
    EXPECT_EQ(slider.GetMaximum(), 10);
    EXPECT_EQ(slider.GetValue(), 50);
}

} // namespace
} // namespace qn
