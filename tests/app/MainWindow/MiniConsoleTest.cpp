// The mini console: the tempo message, the measure controls (which move the
// play position only while playback is stopped), playback reports, the
// model going with its document, floating and docking with settings 8361
// and 8362.
#include "../AppTestSupport.h"
#include "App/MainWindow/MainFrm.h"
#include "App/MainWindow/QNMiniConsole.h"
#include "App/Application/Quillatone4App.h"
#include "App/Document/Quillatone4Doc.h"

#include "MIDI/Model/MidiModel.h"
#include "MIDI/Playback/MidiState.h"
#include "MIDI/Model/MidiNote.h"
#include "MIDI/Timer/MidiTimerDll.h"
#include "Mac/MacMFC/Controls/BlueTabBar.h"
#include "Mac/MacMFC/Controls/MiniConsoleWidget.h"
#include "Mac/MacMFC/Core/StandInCalls.h"
#include "Mac/MacMFC/Window/QNQtAction.h"
#include "Mac/MacMFC/Window/QNQtActionManager.h"

#include <gtest/gtest.h>

#include <QtCore/QCoreApplication>
#include <QtWidgets/QSpinBox>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>

namespace qn {
namespace {

using test::App;

// Ten 4/4 measures of 1920 ticks.
constexpr long kMeasure = 1920;

std::unique_ptr<CMidi> TenMeasures()
{
    auto midi = std::make_unique<CMidi>();
    midi->SetDivision(480);
    CMidiPart* part = midi->AddPart(1);
    for (uint32_t i = 0; i < 10; ++i)
        part->AddSystem(100 + i, {});
    return midi;
}

// The tempo factor the timer core plays with.
std::pair<int, int> CoreTempoFactor()
{
    CTimerCoreLock lock;
    return {static_cast<int>(TimerCore().dwTempoMul), static_cast<int>(TimerCore().dwTempoDiv)};
}

bool Called(const std::vector<std::string>& calls, const std::string& call)
{
    return std::find(calls.begin(), calls.end(), call) != calls.end();
}

class MiniConsoleTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        App()->InitializeHiddenProperties();
        ASSERT_TRUE(m_frame->LoadFrame());
        m_console = m_frame->GetMiniConsole();
        ASSERT_NE(m_console, nullptr);
        ASSERT_NE(m_console->GetFloatingWidget(), nullptr);
        ASSERT_EQ(m_console->GetDockedWidgets().size(), 4u);
        TakeStandInCalls();
    }

    void TearDown() override
    {
        delete m_frame;
        App()->SetHiddenPropertyValue_binary(CQNMiniConsole::kIdGeometry, {});
        App()->SetHiddenPropertyValue_bool(CQNMiniConsole::kIdFloating, false);
    }

    CQNMiniConsoleWidget* Docked() const { return m_console->GetDockedWidgets().front(); }
    int BoxValue(CQNMiniConsoleWidget* widget) const { return widget->Form().spinBox->value(); }
    int TimeValue(CQNMiniConsoleWidget* widget) const { return widget->Form().sliderMeasure->GetValue(); }

    CMainFrame* m_frame = new CMainFrame;
    CQNMiniConsole* m_console = nullptr;
};

TEST(MiniConsoleTempo, TheSliderScalesTheTempoFromAThirdToThreeTimes)
{
    struct Case
    {
        int minimum, maximum, value;
        int multiplier, divisor;
    };
    const Case cases[] = {
        {0, 100, 25, 100, 200},
        {0, 100, 0, 100, 300},
        {0, 100, 100, 300, 100},
        {0, 100, 50, 100, 100},
        {0, 100, 75, 200, 100},
        // A range that does not start at 0 still runs from 1/3 to 3.
        {10, 110, 10, 100, 300},
        {10, 110, 59, 100, 104},
        {10, 110, 110, 300, 100},
        // Empty or reversed ranges: the written tempo, no division by zero.
        {5, 5, 5, 100, 100},
        {5, 5, 9, 100, 100},
        {100, 0, 20, 100, 100},
        // Outside the range: as at its ends.
        {0, 100, 400, 300, 100},
        {0, 100, -9, 100, 300},
        {0, 1, 0, 100, 100},
        {0, 1, 1, 300, 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.minimum << " .. " << c.maximum << " at " << c.value);
        const std::pair<int, int> scale = CQNMiniConsole::TempoScale(c.minimum, c.maximum, c.value);
        EXPECT_EQ(scale.first, c.multiplier);
        EXPECT_EQ(scale.second, c.divisor);
    }
}

TEST(MiniConsoleTempo, TheMessageCarriesBothValuesInTwelveBitsEach)
{
    const std::uint32_t message = CMidiTimerDll::TempoScaleMessage(300, 100);
    EXPECT_EQ(message >> 24, 0x9Du);
    EXPECT_EQ(CMidiTimerDll::TempoMultiplierOf(message), 300);
    EXPECT_EQ(CMidiTimerDll::TempoDivisorOf(message), 100);
    EXPECT_EQ(CMidiTimerDll::TempoMultiplierOf(CMidiTimerDll::TempoScaleMessage(0x1005, 7)), 5);
}

TEST_F(MiniConsoleTest, MovingTheTempoSliderSendsTheScaleToEveryDevice)
{
    if (CMidiTimerDll::sm_section == nullptr)
        ASSERT_TRUE(CMidiTimerDll::LoadDLL(nullptr, nullptr));
    CQNToolBoxSlider* slider = Docked()->Form().sliderTempo;
    struct Case
    {
        int value, multiplier, divisor;
    };
    for (const Case& c : {Case{25, 100, 200}, Case{0, 100, 300}, Case{100, 300, 100}, Case{50, 100, 100}}) {
        SCOPED_TRACE(c.value);
        CMidiTimerDll::MidiMessage(CMidiTimerDll::TempoScaleMessage(7, 9), 0xFFFFFFFF);
        slider->ChangeValue(c.value, false);
        EXPECT_EQ(CoreTempoFactor(), std::make_pair(c.multiplier, c.divisor));
    }
    // The range is the floating copy's; an empty one sends the written tempo.
    m_console->GetFloatingWidget()->SetTempoRange(40, 40);
    Docked()->SetTempoRange(0, 100);
    CMidiTimerDll::MidiMessage(CMidiTimerDll::TempoScaleMessage(7, 9), 0xFFFFFFFF);
    slider->ChangeValue(10, false);
    EXPECT_EQ(CoreTempoFactor(), std::make_pair(100, 100));
}

TEST_F(MiniConsoleTest, BindingAModelSetsTheRangesOfEveryCopy)
{
    std::unique_ptr<CMidi> midi = TenMeasures();
    // Measures 3 to 6 (0-based 2 to 5).
    midi->m_bWholePiece = false;
    midi->m_nPlayRangeFirst = 2;
    midi->m_nPlayRangeLast = 5;
    m_console->BindMidi(midi.get());
    std::vector<CQNMiniConsoleWidget*> widgets = m_console->GetDockedWidgets();
    widgets.push_back(m_console->GetFloatingWidget());
    for (CQNMiniConsoleWidget* widget : widgets) {
        EXPECT_EQ(widget->GetMeasureMinimum(), 2 * kMeasure);
        EXPECT_EQ(widget->GetMeasureMaximum(), 6 * kMeasure);
        EXPECT_EQ(widget->Form().spinBox->minimum(), 3);
        EXPECT_EQ(widget->Form().spinBox->maximum(), 7);
    }
    m_console->BindMidi(nullptr);
    EXPECT_EQ(m_console->GetBoundMidi(), nullptr);
    EXPECT_EQ(Docked()->GetMeasureMaximum(), 6 * kMeasure);   // a null model only unbinds
}

TEST_F(MiniConsoleTest, TheMeasureControlsJumpOnlyWhileStopped)
{
    std::unique_ptr<CMidi> midi = TenMeasures();
    m_console->BindMidi(midi.get());
    CMidiState* state = midi->CreateState(false);
    CQNToolBoxSlider* slider = Docked()->Form().sliderMeasure;
    QSpinBox* box = Docked()->Form().spinBox;
    box->setValue(1);
    TakeStandInCalls();

    // While playing the slider moves, but playback does not.
    state->SetPlaying(true);
    slider->ChangeValue(4 * kMeasure + 100, false);
    box->setValue(8);
    EXPECT_TRUE(TakeStandInCalls().empty());
    EXPECT_EQ(state->GetCurrentScoreTime(), 0);

    // Stopped: a time inside measure 5 shows 5 and jumps to its start.
    state->SetPlaying(false);
    slider->ChangeValue(4 * kMeasure + 500, false);
    EXPECT_EQ(m_console->GetCurrentMeasure(), 4);
    EXPECT_EQ(state->GetCurrentScoreTime(), 4 * kMeasure);
    EXPECT_EQ(BoxValue(Docked()), 5);
    EXPECT_EQ(BoxValue(m_console->GetFloatingWidget()), 5);
    EXPECT_EQ(TimeValue(m_console->GetFloatingWidget()), 4 * kMeasure + 500);

    // Typing 1 jumps to the start of the first measure.
    box->setValue(1);
    EXPECT_EQ(state->GetCurrentScoreTime(), 0);
    EXPECT_EQ(m_console->GetCurrentMeasure(), 0);
    EXPECT_EQ(TimeValue(Docked()), 0);

    // Paused counts as playing.
    state->SetPlaying(true);
    state->SetPaused(true);
    box->setValue(3);
    EXPECT_TRUE(TakeStandInCalls().empty());
    EXPECT_EQ(m_console->GetCurrentMeasure(), 0);
}

TEST_F(MiniConsoleTest, PlaybackReportsArriveOnTheGuiThreadForTheBoundModelOnly)
{
    std::unique_ptr<CMidi> midi = TenMeasures();
    std::unique_ptr<CMidi> other = TenMeasures();
    m_console->BindMidi(midi.get());
    CQNMiniConsole::PostPeriod(midi.get());   // no state yet: nothing to show
    QCoreApplication::processEvents();
    EXPECT_EQ(BoxValue(Docked()), 1);

    midi->CreateState(false)->SetCurrentScoreTime(3 * kMeasure + 5);
    other->CreateState(false)->SetCurrentScoreTime(8 * kMeasure);
    CQNMiniConsole::PostPeriod(other.get());
    CQNMiniConsole::PostPeriod(midi.get());
    EXPECT_EQ(BoxValue(Docked()), 1);   // not before the event loop runs them
    QCoreApplication::processEvents();
    EXPECT_EQ(BoxValue(Docked()), 4);
    EXPECT_EQ(BoxValue(m_console->GetFloatingWidget()), 4);
    EXPECT_EQ(m_console->GetCurrentMeasure(), 3);

    midi->GetState()->SetCurrentScoreTime(-50);   // before the start: shown at 0
    m_console->OnPeriod(midi.get());
    EXPECT_EQ(TimeValue(Docked()), 0);
    EXPECT_EQ(BoxValue(Docked()), 1);
}

TEST_F(MiniConsoleTest, ThePlayCommandIsCheckedWhilePlayingUnpaused)
{
    CQuillatone4App::RegisterActions();
    CQuillatone4Doc document;
    std::unique_ptr<CMidi> owned = TenMeasures();
    CMidi* midi = owned.release();
    midi->CreateMidi(&document);
    document.SetMidi(midi);
    m_console->BindMidi(midi);
    QAction* play = QNQtActionManager::Get().GetAction(CQNMiniConsole::kIdPlay);
    ASSERT_NE(play, nullptr);
    struct Case
    {
        bool playing, paused, checked;
    };
    for (const Case& c : {Case{true, false, true}, Case{true, true, false}, Case{false, false, false}}) {
        midi->CreateState(false)->SetPlaying(c.playing);
        midi->GetState()->SetPaused(c.paused);
        m_console->OnUpdateData(&document, CQNMiniConsole::kHintPlayback, nullptr);
        EXPECT_TRUE(play->isCheckable());
        EXPECT_EQ(play->isChecked(), c.checked);
    }
    // The document's commands report through the event loop.
    const bool loaded = CMidiTimerDll::sm_section != nullptr;
    if (!loaded)
        ASSERT_TRUE(CMidiTimerDll::LoadDLL(nullptr, nullptr));
    midi->GetState()->SetPlaying(false);
    // A long note, so that playback lasts.
    CMidiPart* part = midi->GetNumParts() > 0 ? midi->GetPart(0) : midi->InsertNewPart(0);
    if (part->GetNumSystems() == 0)
        part->AppendNewSystem(true);
    CMidiMeasure* first = part->GetTrack(0)->GetMeasure(0);
    ASSERT_NE(first, nullptr);
    auto* note = new CMidiNote(midi->GenID());
    note->SetTimes(0, 0);
    first->InsertEvent(note);
    note->SetDuration(480 * 40);
    document.OnPlayOnOff();
    EXPECT_TRUE(midi->IsPlaying());
    EXPECT_FALSE(midi->IsPaused());
    EXPECT_FALSE(play->isChecked());
    QCoreApplication::processEvents();
    EXPECT_TRUE(play->isChecked());
    document.OnPlayOnOff();   // pauses
    QCoreApplication::processEvents();
    EXPECT_FALSE(play->isChecked());
    document.OnStop();
    QCoreApplication::processEvents();
    EXPECT_FALSE(midi->IsPlaying());
    EXPECT_TRUE(midi->GetState()->IsAtStart());
    if (!loaded)
        CMidiTimerDll::UnloadDLL(nullptr);
}

TEST_F(MiniConsoleTest, TheModelIsLetGoWhenItsDocumentGoes)
{
    auto* document = new CQuillatone4Doc;
    std::unique_ptr<CMidi> owned = TenMeasures();
    CMidi* midi = owned.release();
    midi->CreateMidi(document);
    document->SetMidi(midi);
    CQNMiniConsole::SetMidi(midi);
    ASSERT_EQ(CQNMiniConsole::GetMidi(), midi);
    midi->CreateState(false)->SetCurrentScoreTime(kMeasure);
    CQNMiniConsole::PostPeriod(midi);
    CQNMiniConsole::PostUpdateData(document, CQNMiniConsole::kHintPlayback);
    delete document;
    EXPECT_EQ(CQNMiniConsole::GetMidi(), nullptr);
    EXPECT_EQ(m_console->GetBoundMidi(), nullptr);

    // Every control acted on afterwards touches nothing that went.
    QCoreApplication::processEvents();
    Docked()->Form().sliderMeasure->ChangeValue(3 * kMeasure, false);
    Docked()->Form().spinBox->setValue(4);
    Docked()->Form().sliderTempo->ChangeValue(10, false);
    m_console->OnPeriod(nullptr);
    m_console->OnBtnPlay();
    EXPECT_EQ(m_console->GetCurrentMeasure(), 0);

    // A model replaced in its document is let go too.
    CQuillatone4Doc second;
    second.SetMidi(TenMeasures().release());
    m_console->BindMidi(second.GetMidi());
    second.SetMidi(TenMeasures().release());
    EXPECT_EQ(m_console->GetBoundMidi(), nullptr);
}

TEST_F(MiniConsoleTest, FloatingHidesTheDockedCopiesAndTheCloseBoxDocksAgain)
{
    QWidget* window = m_console->GetSafeHwnd();
    ASSERT_NE(window, nullptr);
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(window->windowTitle(), "Mini Console");
    EXPECT_TRUE(window->windowFlags() & Qt::Tool);
    EXPECT_EQ(m_console->GetFloatingWidget()->objectName(), "widget");

    m_console->SetFloating(true);
    EXPECT_TRUE(m_console->IsFloating());
    EXPECT_TRUE(window->isVisible());
    for (CQNMiniConsoleWidget* widget : m_console->GetDockedWidgets())
        EXPECT_TRUE(widget->isHidden());
    EXPECT_FALSE(m_console->GetFloatingWidget()->isHidden());

    window->move(120, 130);
    const QByteArray geometry = window->saveGeometry();
    window->close();
    EXPECT_FALSE(window->isVisible());
    EXPECT_FALSE(m_console->IsFloating());
    for (CQNMiniConsoleWidget* widget : m_console->GetDockedWidgets())
        EXPECT_FALSE(widget->isHidden());
    EXPECT_EQ(App()->GetHiddenPropertyValue_binary(CQNMiniConsole::kIdGeometry),
              std::vector<unsigned char>(geometry.begin(), geometry.end()));

    // Shown again where it was.
    window->move(300, 310);
    m_console->SetFloating(true);
    EXPECT_EQ(window->saveGeometry(), geometry);
    m_console->SetFloating(false);
    EXPECT_FALSE(window->isVisible());
    EXPECT_FALSE(Docked()->isHidden());
}

// The floating window, its docked copies on the pages and the tick of
// "Floating Mini-Console" tell one state, whichever road showed or hid the
// window.
TEST_F(MiniConsoleTest, TheDockedTransportAndTheMenuTickFollowTheFloatingWindow)
{
    CQuillatone4App::RegisterActions();
    // The command states are the main window's to refresh.
    App()->m_pMainWnd = m_frame;
    m_frame->GetSafeHwnd()->show();
    QWidget* window = m_console->GetSafeHwnd();
    ASSERT_NE(window, nullptr);
    QNQtAction* tick = QNQtActionManager::Get().GetAction(CMainFrame::kIdToggleMiniConsole);
    ASSERT_NE(tick, nullptr);
    const struct
    {
        const char* road;
        std::function<void()> step;
        bool floats;
    } roads[] = {
        {"the menu command shows it", [&] { m_frame->OnViewMiniConsole(); }, true},
        {"the menu command hides it", [&] { m_frame->OnViewMiniConsole(); }, false},
        {"shown again", [&] { m_frame->OnViewMiniConsole(); }, true},
        {"its close box", [&] { window->close(); }, false},
        {"shown again", [&] { m_frame->OnViewMiniConsole(); }, true},
        {"hidden by the window system (the main window minimised)", [&] { window->hide(); }, false},
        {"shown by the window system (the main window restored)", [&] { window->show(); }, true},
        {"a docked copy made while it floats", [&] { m_console->CreateWidget(m_frame->GetBlueTabBar()); }, true},
        {"the menu command hides it", [&] { m_frame->OnViewMiniConsole(); }, false},
    };
    for (const auto& road : roads) {
        SCOPED_TRACE(road.road);
        road.step();
        QCoreApplication::processEvents();
        EXPECT_EQ(window->isVisible(), road.floats);
        EXPECT_EQ(m_console->IsFloating(), road.floats);
        EXPECT_EQ(tick->isChecked(), road.floats) << "the menu tick";
        for (CQNMiniConsoleWidget* docked : m_console->GetDockedWidgets())
            EXPECT_EQ(docked->isVisibleTo(docked->parentWidget()), !road.floats) << "a docked transport";
    }
    App()->m_pMainWnd = nullptr;
}

TEST_F(MiniConsoleTest, DisabledControlsDisableEveryCopyAndTheCommands)
{
    m_console->EnableControls(false);
    for (CQNMiniConsoleWidget* widget : m_console->GetDockedWidgets())
        EXPECT_FALSE(widget->isEnabled());
    EXPECT_FALSE(m_console->GetFloatingWidget()->isEnabled());
    m_console->EnableControls(true);
    EXPECT_TRUE(Docked()->isEnabled());
    // Without an active score document the transport does nothing.
    TakeStandInCalls();
    m_console->OnBtnPrev();
    m_console->OnBtnStop();
    m_console->OnBtnPlay();
    EXPECT_TRUE(TakeStandInCalls().empty());
}

TEST_F(MiniConsoleTest, TheMainWindowFloatsTheConsoleAsItWasAndStoresItOnClosing)
{
    App()->SetHiddenPropertyValue_bool(CQNMiniConsole::kIdFloating, true);
    m_frame->OnShowWindow(1, 0);
    EXPECT_TRUE(m_console->IsFloating());
    EXPECT_TRUE(m_console->GetSafeHwnd()->isVisible());
    m_console->SetFloating(false);
    m_frame->OnShowWindow(1, 0);   // only the first show restores
    EXPECT_FALSE(m_console->IsFloating());
}

} // namespace
} // namespace qn
