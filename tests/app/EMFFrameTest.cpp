// The score editor frame's commands through the command registry (pane
// arrangement, view modes and their checks, the overlay commands), the
// splitter's message, and what the frame does on activation and closing.
#include "../score/Structure/StructureTestSupport.h"
#include "ScoreViewTestSupport.h"

#include "Dialogs/MessageBoxes/CheckedMessageBox.h"
#include "App/MainWindow/EMFFrame.h"
#include "MIDI/MidiConsole.h"
#include "MIDI/MidiPlayRangeDialog.h"
#include "Mac/MacMFC/Controls/QNQtSplitter.h"
#include "Mac/MacMFC/WinApi/WinApiWindows.h"
#include "Mac/MacMFC/Window/ModalSeam.h"
#include "Mac/MacMFC/Window/QNQtActionManager.h"
#include "App/MainWindow/QNMiniConsole.h"

#include <gtest/gtest.h>

#include <QtWidgets/QMdiSubWindow>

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

TEST_F(EMFFrameTest, OverlayCommandsNeverEnterTheOverlayAndTheProgramGoesOn)
{
    CEMFFrame* frame = Open();
    ASSERT_NE(frame, nullptr);
    CEMFSplitter& splitter = Sized(frame, 800, 600);
    Run(853);
    Run(854);
    EXPECT_EQ(splitter.GetSplitMode(), CEMFSplitter::kSplitColumns) << "the panes stay as they were";
    EXPECT_FALSE(Checked(854));
    // The opacity slider has no slider to follow: enabled, and nothing moves.
    const float ratio = splitter.GetSplitPos();
    Run(1216);
    EXPECT_FLOAT_EQ(splitter.GetSplitPos(), ratio);
    EXPECT_TRUE(Enabled(1216));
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
    CMidiPlayRangeDialog range;
    CMidiPlayRangeDialog::m_pInstance = &range;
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
