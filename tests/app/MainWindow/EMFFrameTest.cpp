// The score editor frame's commands through the command registry (pane
// arrangement, view modes and their checks, the overlay commands), the
// splitter's message, and what the frame does on activation and closing.
#include "../score/Drawing/ScoreDCTestSupport.h"
#include "../score/Structure/StructureTestSupport.h"
#include "../ScoreViewTestSupport.h"

#include "Dialogs/MessageBoxes/CheckedMessageBox.h"
#include "App/MainWindow/EMFFrame.h"
#include "UI/Console/MidiConsole.h"
#include "Dialogs/MidiEvents/MidiPlayRangeDialog.h"
#include "Mac/MacMFC/Controls/QNQtSplitter.h"
#include "Mac/MacMFC/WinApi/WinApiWindows.h"
#include "Mac/MacMFC/Window/ModalSeam.h"
#include "Mac/MacMFC/Window/QNQtActionManager.h"
#include "App/MainWindow/QNMiniConsole.h"

#include <gtest/gtest.h>

#include <QtWidgets/QMdiSubWindow>
#include <QtWidgets/QSlider>

#include <algorithm>
#include <string>
#include <vector>

namespace qn {
namespace {

using test::App;

// A score of one staff in two systems.
std::vector<char> ScoreBytes()
{
    test::ChunkScore s(2);
    s.AddClef(s.measure(0), 0);
    s.score().RearrangePages(nullptr);
    return test::SaveBytes(s.score());
}

bool Contains(const std::vector<std::string>& calls, const std::string& call)
{
    return std::find(calls.begin(), calls.end(), call) != calls.end();
}

class EMFFrameTest : public test::ScoreWindowFixture
{
protected:
    void TearDown() override
    {
        CMidiPlayRangeDialog::m_pInstance = nullptr;
        delete CMidiConsole::m_pInstance;
        test::ScoreWindowFixture::TearDown();
    }

    // Opens a score and makes its frame the active one; the frame, or null.
    CEMFFrame* Open(const char* name = "score.enf")
    {
        CQuillatone4View* view = OpenBytes(ScoreBytes(), name);
        if (view == nullptr)
            return nullptr;
        test::ActivateFirstView(m_doc);
        return dynamic_cast<CEMFFrame*>(view->GetParentFrame());
    }

    static CEMFSplitter& Sized(CEMFFrame* frame, int width, int height)
    {
        return test::SizedSplitter(frame->GetSplitter(), width, height);
    }
    static void Run(unsigned int id) { test::RunCommand(id); }
    static bool Enabled(unsigned int id) { return test::CommandEnabled(id); }
    static bool Checked(unsigned int id) { return test::CommandChecked(id); }

    // The checks of score and scan, score only, scan only.
    static std::string ViewModeChecks()
    {
        std::string checks;
        for (unsigned int id : {CEMFFrame::kIdViewTiffAndEnf, CEMFFrame::kIdViewEnfOnly, CEMFFrame::kIdViewTiffOnly})
            checks += Checked(id) ? '1' : '0';
        return checks;
    }
};

TEST_F(EMFFrameTest, TheFrameCommandsAreTheActiveScoreFramesOnly)
{
    const unsigned int ids[] = {852, 853, 854, 865, 1216, 33218, 33219, 33220};
    for (unsigned int id : ids) {
        ASSERT_NE(QNQtActionManager::Get().GetAction(id), nullptr) << id;
        EXPECT_FALSE(Enabled(id)) << id << " without a score window";
    }
    ASSERT_NE(Open(), nullptr);
    for (unsigned int id : ids)
        EXPECT_TRUE(Enabled(id)) << id;
}

TEST_F(EMFFrameTest, ViewModesSetTheRatioAndTheirChecksFollowIt)
{
    CEMFFrame* frame = Open();
    ASSERT_NE(frame, nullptr);
    // A new frame of a score without page images shows the score alone.
    EXPECT_EQ(ViewModeChecks(), "010");
    const struct
    {
        int mode;
        int width;
        int height;
        unsigned int command;
        float ratio;
        const char* checks;  // score and scan, score only, scan only
    } cases[] = {
        {0, 300, 600, 33218, 0.5f, "100"},
        {1, 800, 300, 33218, 0.5f, "100"},
        {0, 300, 1000, 33220, 0.95f, "001"},  // at most 95 percent, not 0.96
        {0, 300, 600, 33220, 560.0f / 600.0f, "001"},
        {1, 1000, 300, 33220, 0.05f, "001"},  // side by side the scan pane is the right one
        {0, 300, 600, 33219, 0.0f, "010"},
        {1, 800, 300, 33219, 1.0f, "010"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.command) + " in mode " + std::to_string(c.mode));
        CEMFSplitter& splitter = Sized(frame, c.width, c.height);
        Run(c.mode == CEMFSplitter::kSplitColumns ? 853 : 852);
        ASSERT_EQ(splitter.GetSplitMode(), c.mode);
        Run(c.command);
        const int extent = c.mode == 1 ? c.width : c.height;
        EXPECT_NEAR(splitter.GetSplitPos(), c.ratio, 1.0f / static_cast<float>(extent));
        EXPECT_EQ(ViewModeChecks(), c.checks);
        EXPECT_EQ(splitter.GetRowCount() * splitter.GetColumnCount(), 2) << "the view modes change only the ratio";
    }
}

TEST_F(EMFFrameTest, TheViewModeChecksCountTheBoundsAsScoreAndScan)
{
    CEMFFrame* frame = Open();
    ASSERT_NE(frame, nullptr);
    const struct
    {
        int mode;
        float ratio;
        const char* checks;  // score and scan, score only, scan only
    } cases[] = {
        {0, 0.8f, "100"}, {0, 0.2f, "100"}, {0, 0.81f, "001"}, {0, 0.19f, "010"},
        {1, 0.8f, "100"}, {1, 0.2f, "100"}, {1, 0.81f, "010"}, {1, 0.19f, "001"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.ratio) + " in mode " + std::to_string(c.mode));
        CEMFSplitter& splitter = Sized(frame, 600, 600);
        Run(c.mode == CEMFSplitter::kSplitColumns ? 853 : 852);
        splitter.SetSplitPos(c.ratio);
        ASSERT_FLOAT_EQ(splitter.GetSplitPos(), c.ratio);
        EXPECT_EQ(ViewModeChecks(), c.checks);
    }
}

TEST_F(EMFFrameTest, SplitCommandsTurnThePanesAndCheckTheirMode)
{
    CEMFFrame* frame = Open();
    ASSERT_NE(frame, nullptr);
    CEMFSplitter& splitter = Sized(frame, 800, 600);
    CWnd* scan = splitter.GetPane(0, 0);
    EXPECT_TRUE(Checked(852));
    EXPECT_FALSE(Checked(853));
    Run(853);
    EXPECT_EQ(splitter.GetSplitMode(), CEMFSplitter::kSplitColumns);
    EXPECT_EQ(splitter.GetPane(0, 1), scan) << "the scan pane goes right";
    EXPECT_NEAR(splitter.GetSplitPos(), 0.5f, 1.0f / 800.0f);
    EXPECT_FALSE(Checked(852));
    EXPECT_TRUE(Checked(853));
    Run(853);
    EXPECT_EQ(splitter.GetPane(0, 1), scan) << "again: nothing changes";
    Run(852);
    EXPECT_EQ(splitter.GetSplitMode(), CEMFSplitter::kSplitRows);
    EXPECT_EQ(splitter.GetPane(0, 0), scan) << "the scan pane goes above";
    EXPECT_TRUE(Checked(852));
    EXPECT_FALSE(Checked(854));
}

// The overlay: the scan pane steps aside, the score pane takes the whole
// area and draws the page images over the score at the ratio's opacity; the
// view modes and the main window's slider set that opacity.  Leaving it by
// either split command shows score and scan at half the extent.
TEST_F(EMFFrameTest, TheOverlayDrawsTheImagesOverTheScoreAtTheSlidersOpacity)
{
    CEMFFrame* frame = Open();
    ASSERT_NE(frame, nullptr);
    CEMFSplitter& splitter = Sized(frame, 800, 600);
    auto* scan = dynamic_cast<CQuillatone4View*>(splitter.GetPane(0, 0));
    auto* score = dynamic_cast<CQuillatone4View*>(splitter.GetPane(1, 0));
    ASSERT_TRUE(scan != nullptr && score != nullptr);
    QSlider* slider = m_frame->GetOpacitySlider();
    ASSERT_NE(slider, nullptr);
    ASSERT_EQ(slider->minimum(), 0);
    ASSERT_EQ(slider->maximum(), 100);
    Run(853);  // from side by side: the panes are stacked first
    Run(854);
    ASSERT_EQ(splitter.GetSplitMode(), CEMFSplitter::kSplitOverlay);
    EXPECT_TRUE(Checked(854));
    EXPECT_FALSE(Checked(852));
    EXPECT_FALSE(Checked(853));
    EXPECT_EQ(splitter.GetPane(1, 0), score) << "the score pane below the hidden scan pane";
    EXPECT_TRUE(score->IsOverlay());
    EXPECT_FALSE(scan->IsOverlay());
    EXPECT_FALSE(scan->GetSafeHwnd()->isVisibleTo(splitter.GetSafeHwnd())) << "the scan pane steps aside";
    EXPECT_FLOAT_EQ(splitter.GetSplitPos(), 0.5f);
    EXPECT_EQ(ViewModeChecks(), "100");
    EXPECT_TRUE(slider->isVisibleTo(slider->parentWidget()));
    EXPECT_EQ(slider->value(), 50);

    // The images over the score, at the opacity; the score pane alone
    // outside the overlay.
    const auto drawn = [&] {
        test::RecordingCDC paint;
        score->OnDraw(&paint);
        const std::vector<std::string> opacities = paint.Only("opacity");
        std::string joined;
        for (const std::string& call : opacities)
            joined += (joined.empty() ? "" : ",") + call.substr(8);
        return joined;
    };
    EXPECT_EQ(drawn(), "50,100");

    const struct
    {
        unsigned int command;
        float ratio;
        const char* checks;
        const char* opacities;
    } modes[] = {
        {33220, 1.0f, "001", "100,100"},  // scan only: nothing of the score shows
        {33219, 0.0f, "010", ""},         // score only: no images drawn
        {33218, 0.5f, "100", "50,100"},
    };
    for (const auto& m : modes) {
        SCOPED_TRACE(m.command);
        Run(m.command);
        EXPECT_FLOAT_EQ(splitter.GetSplitPos(), m.ratio);
        EXPECT_EQ(ViewModeChecks(), m.checks);
        EXPECT_EQ(drawn(), m.opacities);
        EXPECT_EQ(splitter.GetSplitMode(), CEMFSplitter::kSplitOverlay);
    }
    // The slider gives the score's share: at 80 the images are at 0.2.
    slider->setValue(80);
    QCoreApplication::processEvents();
    EXPECT_FLOAT_EQ(splitter.GetSplitPos(), 0.2f);
    EXPECT_EQ(drawn(), "20,100");
    splitter.SetSplitPos(0.75f);
    QNQtActionManager::Get().UpdateCommandUI();
    EXPECT_EQ(slider->value(), 25) << "the update puts the slider where the ratio is";
    EXPECT_FLOAT_EQ(splitter.GetSplitPos(), 0.75f) << "without running the slider's command";

    // Out of the overlay by the stacked command: score and scan at half.
    Run(852);
    EXPECT_EQ(splitter.GetSplitMode(), CEMFSplitter::kSplitRows);
    EXPECT_FALSE(score->IsOverlay());
    EXPECT_TRUE(scan->GetSafeHwnd()->isVisibleTo(splitter.GetSafeHwnd()));
    EXPECT_NEAR(splitter.GetSplitPos(), 0.5f, 1.0f / 600.0f);
    EXPECT_EQ(drawn(), "");
    QNQtActionManager::Get().UpdateCommandUI();
    EXPECT_FALSE(slider->isVisibleTo(slider->parentWidget())) << "the slider shows with the overlay only";
    // Out of it side by side, the scan pane right at half the width; the
    // slider then moves the divider (x is the ratio side by side).
    Run(854);
    ASSERT_EQ(splitter.GetSplitMode(), CEMFSplitter::kSplitOverlay);
    Run(853);
    EXPECT_EQ(splitter.GetSplitMode(), CEMFSplitter::kSplitColumns);
    EXPECT_EQ(splitter.GetPane(0, 1), scan);
    EXPECT_NEAR(splitter.GetSplitPos(), 0.5f, 1.0f / 800.0f);
    slider->setValue(30);
    QCoreApplication::processEvents();
    EXPECT_NEAR(splitter.GetSplitPos(), 0.3f, 1.0f / 800.0f);
}

TEST_F(EMFFrameTest, ClosingTheOverlayAsksWhileAskedToAndStacksThePanes)
{
    CEMFFrame* frame = Open();
    ASSERT_NE(frame, nullptr);
    CEMFSplitter& splitter = Sized(frame, 800, 600);
    const struct
    {
        bool ask;
        int answer;
        bool check;
        bool overlayDefault;
        bool askAfter;
    } cases[] = {
        {true, IDYES, false, true, true},
        {true, IDNO, true, false, false},
        {false, IDYES, false, false, false},  // not asked: the preference stays
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.answer) + (c.ask ? " asked" : " not asked"));
        App()->SetHiddenPropertyValue_bool(CEMFFrame::kAskOnCloseOverlaySetting, c.ask);
        App()->SetPropertyValue_bool(CEMFFrame::kAlwaysOverlaySetting, false);
        Run(853);
        std::vector<ModalRequest> asked;
        {
            ScopedModalAnswerer answerer([&](const ModalRequest& request) {
                asked.push_back(request);
                return QVariant(QVariantList{c.answer, c.check});
            });
            Run(865);
        }
        ASSERT_EQ(asked.size(), c.ask ? 1u : 0u);
        if (c.ask) {
            EXPECT_EQ(asked[0].caption, "Overlay");
            EXPECT_EQ(asked[0].text, "Overlay view mode is the current view mode.\nYou can keep it as the default or "
                                     "turn it off in favor of the split-screen view mode.\nPlease choose:");
            EXPECT_EQ(asked[0].type & MB_TYPEMASK, static_cast<unsigned int>(MB_YESNO));
            EXPECT_EQ(asked[0].detail.toList(),
                      (QVariantList{"Don't show this window again", 0, "Keep Overlay", "Split screen "}));
        }
        EXPECT_EQ(App()->GetPropertyValue_bool(CEMFFrame::kAlwaysOverlaySetting), c.overlayDefault);
        EXPECT_EQ(App()->GetHiddenPropertyValue_bool(CEMFFrame::kAskOnCloseOverlaySetting), c.askAfter);
        EXPECT_EQ(splitter.GetSplitMode(), CEMFSplitter::kSplitRows) << "stacked in every case";
    }
    App()->SetHiddenPropertyValue_bool(CEMFFrame::kAskOnCloseOverlaySetting, true);
    App()->SetPropertyValue_bool(CEMFFrame::kAlwaysOverlaySetting, true);
}

TEST_F(EMFFrameTest, TheSplitPanesMessageReopensTheTopView)
{
    CEMFFrame* frame = Open();
    ASSERT_NE(frame, nullptr);
    CEMFSplitter& splitter = Sized(frame, 300, 600);
    EXPECT_EQ(splitter.WindowProc(CEMFSplitter::kSplitPanesMessage, 300, 0), 0);
    EXPECT_NEAR(splitter.GetSplitPos(), 0.5f, 1.0f / 600.0f);
    EXPECT_EQ(splitter.WindowProc(CEMFSplitter::kSplitPanesMessage, 900, 0), 0);
    EXPECT_NEAR(splitter.GetSplitPos(), 0.95f, 1.0f / 600.0f) << "at most 95 percent";
}

TEST_F(EMFFrameTest, ActivatingAnotherScoreHandsItsMidiToTheConsolesAndThePlayRange)
{
    CEMFFrame* first = Open("first.enf");
    ASSERT_NE(first, nullptr);
    CQuillatone4Doc* firstDoc = m_doc;
    CEMFFrame* second = Open("second.enf");
    ASSERT_NE(second, nullptr);
    CQuillatone4Doc* secondDoc = m_doc;
    ASSERT_NE(firstDoc, secondDoc);
    ASSERT_NE(firstDoc->GetMidi(), nullptr);
    ASSERT_NE(secondDoc->GetMidi(), nullptr);
    ASSERT_NE(firstDoc->GetMidi(), secondDoc->GetMidi());
    EXPECT_EQ(CQNMiniConsole::GetMidi(), secondDoc->GetMidi());

    // The MIDI console shows the second score, the play range is open.
    auto* console = new CMidiConsole(secondDoc->GetMidi(), nullptr);
    console->ShowWindow(1);
    CMidiPlayRangeDialog range(nullptr, nullptr);
    ASSERT_EQ(CMidiPlayRangeDialog::m_pInstance, &range);
    TakeStandInCalls();
    first->OnActivate(1, second, 0);
    EXPECT_EQ(CQNMiniConsole::GetMidi(), firstDoc->GetMidi());
    EXPECT_EQ(range.GetMidi(), firstDoc->GetMidi());
    ASSERT_NE(CMidiConsole::m_pInstance, nullptr);
    EXPECT_EQ(CMidiConsole::m_pInstance->GetMidi(), firstDoc->GetMidi());
    EXPECT_TRUE(CMidiConsole::m_pInstance->IsWindowVisible());
    std::vector<std::string> calls = TakeStandInCalls();
    EXPECT_TRUE(Contains(calls, "CMidiConsole::Close"));
    // A hidden console showing the active score's model is opened again.
    CMidiConsole::m_pInstance->ShowWindow(0);
    first->OnActivate(1, second, 0);
    EXPECT_TRUE(CMidiConsole::m_pInstance->IsWindowVisible());
    EXPECT_EQ(CMidiConsole::m_pInstance->GetMidi(), firstDoc->GetMidi());
    TakeStandInCalls();

    // Activating a frame of the same document hands nothing over.
    second->OnActivate(1, second, 0);
    calls = TakeStandInCalls();
    EXPECT_FALSE(Contains(calls, "CQNMiniConsole::SetMidi"));
    EXPECT_FALSE(Contains(calls, "CMidiPlayRangeDialog::UpdateMidi"));
    EXPECT_EQ(range.GetMidi(), firstDoc->GetMidi());
    EXPECT_EQ(CQNMiniConsole::GetMidi(), firstDoc->GetMidi());

    // A console that does not follow the active frame stays.
    CMidiConsole::m_pInstance->m_bFollowsActiveFrame = 0;
    second->OnActivate(1, first, 0);
    EXPECT_EQ(CQNMiniConsole::GetMidi(), secondDoc->GetMidi());
    EXPECT_EQ(CMidiConsole::m_pInstance->GetMidi(), firstDoc->GetMidi());
    EXPECT_EQ(range.GetMidi(), secondDoc->GetMidi());
    // Deactivation hands nothing over.
    TakeStandInCalls();
    first->OnActivate(0, second, 0);
    calls = TakeStandInCalls();
    EXPECT_FALSE(Contains(calls, "CQNMiniConsole::SetMidi"));
    EXPECT_FALSE(Contains(calls, "CMidiPlayRangeDialog::UpdateMidi"));
    EXPECT_EQ(range.GetMidi(), secondDoc->GetMidi());
    EXPECT_EQ(CQNMiniConsole::GetMidi(), secondDoc->GetMidi());
}

TEST_F(EMFFrameTest, ClosingAFrameClosesItsOwnDocumentOnceTheEventReturned)
{
    CEMFFrame* first = Open("first.enf");
    ASSERT_NE(first, nullptr);
    CQuillatone4Doc* firstDoc = m_doc;
    ASSERT_NE(Open("second.enf"), nullptr);
    CQuillatone4Doc* secondDoc = m_doc;
    const auto open = [] {
        std::vector<CDocument*> docs;
        POSITION pos = App()->GetScoreTemplate()->GetFirstDocPosition();
        while (pos != nullptr)
            docs.push_back(App()->GetScoreTemplate()->GetNextDoc(pos));
        return docs;
    };
    ASSERT_EQ(open().size(), 2u);
    // The second frame is active; the first one is closed.
    first->OnClose();
    EXPECT_EQ(open().size(), 2u) << "nothing closes inside the close event";
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
    const std::vector<CDocument*> left = open();
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(left[0], secondDoc);
    EXPECT_NE(left[0], firstDoc);
}

} // namespace
} // namespace qn
