// The main window's tool pages and layouts, its command table and commands,
// and the two questions asked after start-up.
#include "../AppTestSupport.h"
#include "../score/Chunks/ChunkTestSupport.h"
#include "App/MainWindow/MainFrm.h"
#include "App/MidiViews/MidiViews.h"
#include "App/MainWindow/QNMiniConsole.h"
#include "App/Document/Quillatone4Doc.h"

#include "Dialogs/Base/DialogUndoRedo.h"
#include "../midi/FakeAudioUnitService.h"
#include "MIDI/Audio/AudioRendering.h"
#include "MIDI/AudioUnits/AudioUnitView.h"
#include "MIDI/AudioUnits/AudioUnitWnd.h"
#include "MIDI/AudioUnits/AudioUnitsDevice.h"
#include "MIDI/AudioUnits/AudioUnitsPluginsModel.h"
#include "MIDI/Audio/FluidSynthManagers.h"
#include "MIDI/NativeSounds/NativeSoundsPlayer.h"
#include "Mac/MacMFC/Controls/QNQtDialog.h"
#include "MIDI/Playback/Jukebox.h"
#include "Dialogs/MidiEvents/JukeboxDialogs.h"
#include "UI/Console/MidiConsole.h"
#include "MIDI/Playback/MidiPlayback.h"
#include "MIDI/Recording/MidiRecState.h"
#include "MIDI/Timer/MidiTimerDll.h"
#include "Mac/MacMFC/Controls/BlueTabBar.h"
#include "Mac/MacMFC/Controls/ListBox.h"
#include "Mac/MacMFC/Controls/MiniConsoleWidget.h"
#include "Mac/MacMFC/Controls/QNQtMdiArea.h"
#include "Mac/MacMFC/Controls/QNToolBtn.h"
#include "Mac/MacMFC/Controls/StatusBarMac.h"
#include "Mac/MacMFC/Core/StandInCalls.h"
#include "Mac/MacMFC/Window/QNQtAction.h"
#include "Mac/MacMFC/Window/QNQtActionManager.h"
#include "UIResources/MenuNode.h"
#include "UIResources/MenuTable.h"
#include "Undo/Operation.h"

#include "App/Settings/InstallLayout.h"

#include <gtest/gtest.h>

#include <QtCore/QTemporaryDir>

#include <QtCore/QCoreApplication>
#include <QtCore/QTimer>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QDialogButtonBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMessageBox>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QShortcut>
#include <QtWidgets/QSpacerItem>
#include <QtTest/QTest>

#include <algorithm>
#include <set>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace qn::test {
namespace {

constexpr unsigned int kAllPages[] = {1, 2, 4, 8, 16, 32};

// ---------------------------------------------------------------------------
// Pages and layouts, on a main window of its own

class MainFrameToolPagesTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(m_frame->LoadFrame()); }
    void TearDown() override { delete m_frame; }

    CBlueTabBar* Bar() const { return m_frame->GetBlueTabBar(); }
    // The pages that can be chosen now: enabled and with a tab.
    unsigned int Choosable() const
    {
        unsigned int pages = 0;
        for (unsigned int page : kAllPages) {
            const int index = Bar()->GetTabs()->indexOf(Bar()->GetTabWidget(page));
            if (index >= 0 && Bar()->GetTabs()->isTabEnabled(index) && Bar()->GetTabWidget(page)->isEnabled())
                pages |= page;
        }
        return pages;
    }
    bool PrintPreviewShown() const { return Bar()->GetTabs()->indexOf(Bar()->GetTabWidget(32)) >= 0; }
    bool ConsoleEnabled() const { return m_frame->GetMiniConsole()->AreControlsEnabled(); }

    CMainFrame* m_frame = new CMainFrame;
};

// What a page shows, read back from its strip: a command per button, "|"
// per separator, "console", "spacer", and "(a b)" for a row of buttons.
std::vector<std::string> Strip(CBlueTabBar* bar, unsigned int page)
{
    std::vector<std::string> items;
    QHBoxLayout* layout = bar->GetTabLayout(page);
    for (int i = 0; i < layout->count(); ++i) {
        QLayoutItem* item = layout->itemAt(i);
        if (item->spacerItem() != nullptr) {
            items.push_back("spacer");
        } else if (QLayout* row = item->layout()) {
            std::string text = "(";
            for (int j = 0; j < row->count(); ++j) {
                auto* button = qobject_cast<CQNToolBtn*>(row->itemAt(j)->widget());
                text += (j > 0 ? " " : "") + (button != nullptr ? std::to_string(button->GetCommandID()) + "/" +
                                                                      std::to_string(button->width()) + "x" +
                                                                      std::to_string(button->height())
                                                                : std::string("?"));
            }
            items.push_back(text + ")");
        } else if (auto* button = qobject_cast<CQNToolBtn*>(item->widget())) {
            items.push_back(button->size() == QSize(44, 44) ? std::to_string(button->GetCommandID())
                                                            : std::to_string(button->GetCommandID()) + "/odd size");
        } else if (qobject_cast<CQNMiniConsoleWidget*>(item->widget()) != nullptr) {
            items.push_back("console");
        } else {
            items.push_back("|");
        }
    }
    return items;
}

using Items = std::vector<std::string>;

TEST_F(MainFrameToolPagesTest, EachPageHoldsItsToolsInOrder)
{
    const Items undo = {"(57643/33x45 34110/15x45)"};
    const Items redo = {"(57644/33x45 34111/15x45)"};
    auto join = [](std::initializer_list<Items> parts) {
        Items all;
        for (const Items& part : parts)
            all.insert(all.end(), part.begin(), part.end());
        return all;
    };
    const std::pair<unsigned int, Items> pages[] = {
        {1, {"57601", "57603", "32867", "32863", "|", "57600", "32807", "32808", "|", "32925", "64719", "|",
             "console", "|", "spacer"}},
        {2, join({{"57601", "57603", "|", "33186", "32855", "32872", "32935", "32834", "32836", "33189", "32839", "|"},
                  undo, redo, {"375", "33207", "32807", "32808", "|", "console", "|", "spacer"}})},
        {4, join({{"57601", "57603", "|", "33186", "32855", "32872", "32935", "33189", "32839", "32853", "63505",
                   "63506"},
                  undo, redo, {"375", "32807", "32808", "|", "console", "|", "spacer"}})},
        {8, join({{"57601", "57603", "|", "33186", "32855", "32872", "32935", "22464", "33174", "|", "33131", "33133",
                   "33132", "375"},
                  undo, redo, {"32807", "32808", "32810", "|", "console", "|", "spacer"}})},
        {16, join({{"57601", "57603", "32867", "32863", "|", "375", "32807", "32808", "142", "143", "|", "371",
                    "32805", "374", "32771", "365", "373", "372", "33194", "33173", "34107"},
                   undo, redo, {"|", "spacer"}})},
        {32, {"375", "spacer"}},
    };
    for (const auto& [page, expected] : pages) {
        SCOPED_TRACE(page);
        EXPECT_EQ(Strip(Bar(), page), expected);
    }
    // One console on each of the four pages that have one; the line-width
    // button is the Image Editor page's.
    EXPECT_EQ(m_frame->GetMiniConsoles().size(), 4u);
    ASSERT_NE(m_frame->GetLineWidthButton(), nullptr);
    EXPECT_EQ(m_frame->GetLineWidthButton(), Bar()->GetButton(16, 33194));
}

TEST_F(MainFrameToolPagesTest, EachKindOfViewGetsItsPagesAndTheConsoleFollows)
{
    // The window starts with the layout of no document.
    EXPECT_EQ(m_frame->GetToolbarsLayoutType(), CMainFrame::kLayoutNoDocument);
    EXPECT_EQ(Bar()->GetCurrentTab(), CBlueTabBar::kInputOutput);
    EXPECT_EQ(Choosable(), 1u);
    EXPECT_FALSE(PrintPreviewShown());
    EXPECT_FALSE(ConsoleEnabled());
    const struct
    {
        const char* name;
        int kind;
        bool flag;
        int layout;
        unsigned int current;
        unsigned int choosable;
        bool console;
    } cases[] = {
        {"score view", 1, false, 1, 2, 1 | 2 | 4 | 8, true},
        {"MIDI view", 30, false, 2, 8, 1 | 8, true},
        {"image view", 32, false, 3, 16, 1 | 16, false},
        {"score view in the overlay split", 1, true, 5, 2, 1 | 2 | 4 | 8, true},
        // A score view left: the pages stay, the console stops.
        {"score view left", 0, false, 5, 2, 1 | 2 | 4 | 8, false},
        {"MIDI view after the score view", 30, false, 2, 8, 1 | 8, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        m_frame->ViewActivated(c.kind, c.flag);
        EXPECT_EQ(m_frame->GetToolbarsLayoutType(), c.layout);
        EXPECT_EQ(Bar()->GetCurrentTab(), c.current);
        EXPECT_EQ(Choosable(), c.choosable);
        EXPECT_FALSE(PrintPreviewShown());
        EXPECT_EQ(ConsoleEnabled(), c.console);
    }
    // The last document window gone.
    m_frame->MDIDestroyed();
    EXPECT_EQ(m_frame->GetToolbarsLayoutType(), CMainFrame::kLayoutNoDocument);
    EXPECT_EQ(Bar()->GetCurrentTab(), CBlueTabBar::kInputOutput);
    EXPECT_EQ(Choosable(), 1u);
}

TEST_F(MainFrameToolPagesTest, PrintPreviewStaysForAScoreViewUnlessForced)
{
    m_frame->MakeToolbarsLayout(CMainFrame::kLayoutPrintPreview, 1);
    EXPECT_TRUE(PrintPreviewShown());
    EXPECT_EQ(Bar()->GetCurrentTab(), CBlueTabBar::kPrintPreview);
    EXPECT_EQ(Choosable(), 1u | 32u);
    // A score view activated (force 0), in either split: nothing changes.
    for (bool overlay : {false, true}) {
        m_frame->ViewActivated(CMainFrame::kViewKindScore, overlay);
        EXPECT_EQ(m_frame->GetToolbarsLayoutType(), CMainFrame::kLayoutPrintPreview);
        EXPECT_EQ(Bar()->GetCurrentTab(), CBlueTabBar::kPrintPreview);
        EXPECT_TRUE(PrintPreviewShown());
    }
    // Forced, the score layout comes and the preview page goes.
    m_frame->MakeToolbarsLayout(CMainFrame::kLayoutScore, 1);
    EXPECT_EQ(m_frame->GetToolbarsLayoutType(), CMainFrame::kLayoutScore);
    EXPECT_EQ(Bar()->GetCurrentTab(), CBlueTabBar::kNoteEditor);
    EXPECT_FALSE(PrintPreviewShown());
    // A MIDI or image view replaces the preview without force.
    for (int kind : {CMainFrame::kViewKindMidi, CMainFrame::kViewKindImage}) {
        m_frame->MakeToolbarsLayout(CMainFrame::kLayoutPrintPreview, 1);
        m_frame->ViewActivated(kind, false);
        EXPECT_NE(m_frame->GetToolbarsLayoutType(), CMainFrame::kLayoutPrintPreview) << kind;
        EXPECT_FALSE(PrintPreviewShown()) << kind;
    }
}

TEST_F(MainFrameToolPagesTest, AnUnknownLayoutEnablesEveryPageAndKeepsTheRest)
{
    m_frame->ViewActivated(CMainFrame::kViewKindMidi, false);
    m_frame->MakeToolbarsLayout(7, 1);
    EXPECT_EQ(m_frame->GetToolbarsLayoutType(), CMainFrame::kLayoutMidi);
    EXPECT_EQ(Bar()->GetCurrentTab(), CBlueTabBar::kPlayback);
    EXPECT_FALSE(PrintPreviewShown());
    EXPECT_EQ(Choosable(), 1u | 2u | 4u | 8u | 16u);
    for (unsigned int page : kAllPages)
        EXPECT_TRUE(Bar()->GetTabWidget(page)->isEnabled()) << page;
}

TEST_F(MainFrameToolPagesTest, VoiceButtonsOnEveryPageThatHasThem)
{
    // (voice, shown) -> the visibility icon and the colour icon of pages 2 and 4.
    const struct
    {
        int voice;
        bool shown;
        unsigned int visibility;
        unsigned int colour;
    } cases[] = {
        {2, true, 33189, 647906}, {3, false, 647958, 647907}, {1, true, 33189, 32839},
        {4, false, 647958, 647908},
        // No icon of their own: the colour stays, the visibility follows.
        {0, true, 33189, 647908},   {5, false, 647958, 647908},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.voice);
        m_frame->SetVoiceMode(c.voice, c.shown);
        for (unsigned int page : {2u, 4u}) {
            ASSERT_NE(Bar()->GetButton(page, 33189), nullptr) << page;
            EXPECT_EQ(Bar()->GetButton(page, 33189)->GetBitmapsID(), c.visibility) << page;
            EXPECT_EQ(Bar()->GetButton(page, 32839)->GetBitmapsID(), c.colour) << page;
        }
    }
    for (unsigned int page : {1u, 8u, 16u, 32u})
        EXPECT_EQ(Bar()->GetButton(page, 32839), nullptr) << page;
}

TEST_F(MainFrameToolPagesTest, TheVoiceColourRectangleIsTheCurrentPagesButton)
{
    m_frame->GetSafeHwnd()->resize(1600, 600);
    m_frame->ShowWindow();
    QCoreApplication::processEvents();
    Bar()->SetCurrentTab(CBlueTabBar::kInputOutput);
    EXPECT_EQ(m_frame->GetVoiceColorButtonRect(), CRect(0, 0, 0, 0));
    m_frame->ViewActivated(CMainFrame::kViewKindScore, false);
    QCoreApplication::processEvents();
    const CQNToolBtn* button = Bar()->GetButton(CBlueTabBar::kNoteEditor, 32839);
    ASSERT_NE(button, nullptr);
    const QPoint corner = button->mapToGlobal(QPoint(0, 0));
    EXPECT_EQ(m_frame->GetVoiceColorButtonRect(),
              CRect(corner.x(), corner.y(), corner.x() + button->width(), corner.y() + button->height()));
    EXPECT_EQ(button->width(), 44);
}

// An undoable step that changes nothing.
class Step : public COperation
{
public:
    Step() : COperation(42000u) {}
    COperation* CreateInverted() override { return new Step; }
    bool Execute() override { return true; }
};

TEST_F(MainFrameToolPagesTest, TheHistoryDropsDownUnderTheCurrentPagesButton)
{
    m_frame->ShowWindow();
    CQuillatone4Doc doc;
    doc.m_bAutoDelete = 0;
    CMidiPianoRoll view;
    doc.AddView(&view);
    CDialogUndoRedo* dropDown = m_frame->GetUndoRedoDropDown();
    ASSERT_NE(dropDown, nullptr);
    const int row = dropDown->GetItemHeight();
    // (undo steps, redo steps, command) -> rows shown and listed.
    const struct
    {
        int done;
        int undone;
        unsigned int command;
        int rows;
    } cases[] = {
        {40, 0, 57643, 31},
        {3, 0, 57643, 4},
        {5, 3, 57644, 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rows);
        CUndoManager& history = doc.GetUndoManager();
        while (history.CanUndo())
            history.Undo();
        history.RemoveRedoOperations();
        for (int i = 0; i < c.done + c.undone; ++i)
            history.AddOperation(new Step);
        for (int i = 0; i < c.undone; ++i)
            history.Undo();
        // Under the Image Editor page's Undo or Redo button.
        m_frame->ViewActivated(CMainFrame::kViewKindImage, false);
        QCoreApplication::processEvents();
        m_frame->OnToolbarDropDown(static_cast<int>(c.command), &view);
        const CQNToolBtn* button = Bar()->GetButton(CBlueTabBar::kImageEditor, c.command);
        ASSERT_NE(button, nullptr);
        const QPoint corner = button->mapToGlobal(QPoint(0, button->height()));
        EXPECT_EQ(dropDown->m_nID, c.command);
        EXPECT_EQ(dropDown->GetPlacement(),
                  CRect(corner.x(), corner.y(), corner.x() + 200, corner.y() + c.rows * row + 19));
        EXPECT_TRUE(dropDown->GetSafeHwnd()->isVisible());
        EXPECT_EQ(dropDown->GetListBox()->GetCount(), c.command == 57643 ? c.done : c.undone);
        dropDown->ShowWindow(SW_HIDE);
    }
    // The Input/Output page has no Undo button: the list is filled, not shown.
    Bar()->SetCurrentTab(CBlueTabBar::kInputOutput);
    m_frame->OnToolbarDropDown(57643, &view);
    EXPECT_FALSE(dropDown->GetSafeHwnd()->isVisible());
    // Another command, or a view without a document, does nothing.
    m_frame->OnToolbarDropDown(57600, &view);
    CMidiPianoRoll alone;
    m_frame->OnToolbarDropDown(57643, &alone);
    EXPECT_FALSE(dropDown->GetSafeHwnd()->isVisible());
    doc.RemoveView(&view);
}

// ---------------------------------------------------------------------------
// The command table

TEST(MainFrameCommandTable, TheCommandsInTheirOrderWithTheirUpdateHandlers)
{
    const std::vector<std::pair<unsigned int, bool>> expected = {
        {64309, true}, {32935, true}, {22452, true}, {22433, false}, {32799, true},  {59392, true},
        {32899, false}, {32885, false}, {32838, true}, {32929, true},  {1173, true},   {1172, true},
        {1171, true},  {32810, true}, {22444, false}, {22445, false}, {64780, false}, {22475, false},
    };
    const auto& table = CMainFrame::CommandTable();
    ASSERT_EQ(table.size(), expected.size());
    for (std::size_t i = 0; i < table.size(); ++i) {
        SCOPED_TRACE(expected[i].first);
        EXPECT_EQ(table[i].id, expected[i].first);
        EXPECT_NE(table[i].handler, nullptr);
        EXPECT_EQ(table[i].update != nullptr, expected[i].second);
    }
    // Registered into a registry, each command has its action.
    QWidget owner;
    QNQtActionManager registry(&owner);
    CMainFrame::RegisterActions(registry);
    for (const auto& [id, update] : expected)
        EXPECT_NE(registry.GetAction(id), nullptr) << id;
}

// ---------------------------------------------------------------------------
// The commands, through the program's registry, with the application's main
// window

// A plug-in device whose editor 0 is a plain widget.
class EditorDevice : public CNativeSoundsDevice
{
public:
    EditorDevice() : CNativeSoundsDevice(kAudioUnits) {}
    ~EditorDevice() override { ClearEditors(); }
    bool Initialize() override { return true; }
    bool Finalize() override { return true; }
    bool Reset() override { return true; }
    std::pair<bool, std::uint32_t> GetVolume() const override { return {false, 0}; }
    bool SetVolume(std::uint32_t) override { return false; }
    bool OnMidiMessage(std::uint32_t) override { return true; }
    std::unique_ptr<CWnd> CreateEditor(std::uint32_t id) override
    {
        if (id != 0)
            return nullptr;
        ++made;
        auto window = std::make_unique<CWnd>();
        m_widget = std::make_unique<QWidget>();
        window->Attach(m_widget.get());
        return window;
    }

    int made = 0;

private:
    std::unique_ptr<QWidget> m_widget;
};

class MainFrameCommandsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        WriteQuietStartSettings();
        InstallMainWindow(m_frame);
        m_frame->GetSafeHwnd()->show();
        QApplication::setActiveWindow(m_frame->GetSafeHwnd());
        TakeStandInCalls();
    }

    void TearDown() override
    {
        CNativeSoundsPlayer::GetInstance()->SetDevice(CNativeSoundsPlayer::kAudioPluginDevice, nullptr);
        CJukeboxFloating::DeleteInstance();
        CMidiRecState::SetEcho(false);
        App()->SetHiddenPropertyValue_bool(QNQtMdiArea::kTabbedViewProperty, false);
        App()->CloseAllDocuments(1);
        DeleteMainWindow();
        TakeStandInCalls();
    }

    static QNQtAction* Action(unsigned int id) { return QNQtActionManager::Get().GetAction(id); }
    static void Run(unsigned int id)
    {
        ASSERT_NE(Action(id), nullptr) << id;
        Action(id)->activate(QAction::Trigger);
    }
    static bool Checked(unsigned int id)
    {
        QNQtActionManager::Get().UpdateCommandUI();
        return Action(id)->isChecked();
    }
    static bool Enabled(unsigned int id)
    {
        QNQtActionManager::Get().UpdateCommandUI();
        return Action(id)->isEnabled();
    }
    static int Count(const std::vector<std::string>& calls, const std::string& call)
    {
        return static_cast<int>(std::count(calls.begin(), calls.end(), call));
    }

    CMainFrame* m_frame = new CMainFrame;
    // The settings the commands read and write are the application's.
    ScopedGlobalOwner m_global{App()};
};

TEST_F(MainFrameCommandsTest, TabbedViewTwiceReturnsToSubWindowsAndAStoredChoiceTakesEffect)
{
    QNQtMdiArea* area = m_frame->GetQNMdiArea();
    ASSERT_FALSE(area->IsTabbedView());
    for (bool tabbed : {true, false}) {
        Run(CMainFrame::kIdTabbedView);
        EXPECT_EQ(App()->GetHiddenPropertyValue_bool(QNQtMdiArea::kTabbedViewProperty), tabbed);
        EXPECT_EQ(area->IsTabbedView(), tabbed);
        EXPECT_EQ(Checked(CMainFrame::kIdTabbedView), tabbed);
    }
    // A choice stored before (a previous run) comes at the next refresh.
    App()->SetHiddenPropertyValue_bool(QNQtMdiArea::kTabbedViewProperty, true);
    EXPECT_FALSE(area->IsTabbedView());
    QNQtActionManager::Get().UpdateCommandUI();
    EXPECT_TRUE(area->IsTabbedView());
}

TEST_F(MainFrameCommandsTest, TheMiniConsoleCommandFloatsAndDocksItWithItsCheckMark)
{
    CQNMiniConsole* console = m_frame->GetMiniConsole();
    ASSERT_NE(console, nullptr);
    console->SetFloating(false);
    for (bool floating : {true, false}) {
        Run(CMainFrame::kIdToggleMiniConsole);
        EXPECT_EQ(console->IsFloating(), floating);
        EXPECT_EQ(Checked(CMainFrame::kIdToggleMiniConsole), floating);
    }
}

TEST_F(MainFrameCommandsTest, EchoTogglesItsSettingAndTheEchoOfThePlaybackObject)
{
    CMidiPlayback::DeleteInstance();
    CMidiRecState::SetEcho(false);
    for (bool echo : {true, false, true}) {
        Run(CMainFrame::kIdMidiEcho);
        ASSERT_NE(CMidiPlayback::m_pInstance, nullptr) << "made when it is needed";
        EXPECT_EQ(App()->GetHiddenPropertyValue_bool(CMidiRecState::kEchoSetting), echo);
        EXPECT_EQ(CMidiPlayback::m_pInstance->IsEchoing(), echo);
        EXPECT_EQ(Checked(CMainFrame::kIdMidiEcho), echo);
    }
}

TEST_F(MainFrameCommandsTest, PanicWithNothingPlayingStillSilencesEveryNote)
{
    CMidiPlayback::DeleteInstance();
    if (CMidiTimerDll::sm_section == nullptr)
        ASSERT_TRUE(CMidiTimerDll::LoadDLL(nullptr, nullptr));
    // A key sounding on the placeholder output, which opens without a device.
    CMidiTimerDll::EnableSound(0b1);
    {
        CTimerCoreLock lock;
        TimerCore().ChanNotesOn[0][1] = 1u << 28; // key 60
        TimerCore().ChanNumOn[0] = 1;
    }
    TakeStandInCalls();
    test::RecordingAnswerer answers(IDOK);
    Run(CMainFrame::kIdMidiPanic);
    // Without a document window no status bar shows it: a box says it.
    ASSERT_EQ(answers.calls.size(), 1u);
    EXPECT_NE(answers.calls[0].find("MIDI Panic: playback stopped"), std::string::npos) << answers.calls[0];
    ASSERT_NE(CMidiPlayback::m_pInstance, nullptr);
    EXPECT_FALSE(CMidiPlayback::m_pInstance->IsPlaying());
    CTimerCoreLock lock;
    EXPECT_EQ(TimerCore().ChanNumOn[0], 0) << "the timer core silenced it";
    EXPECT_EQ(TimerCore().ChanNotesOn[0][1], 0u);
}

TEST_F(MainFrameCommandsTest, PlaybackSetupEndsOnThePlaybackPageWhateverTheAnswer)
{
    EditorDevice device;
    for (int answer : {IDCANCEL, IDOK}) {
        SCOPED_TRACE(answer);
        CNativeSoundsPlayer::GetInstance()->SetDevice(CNativeSoundsPlayer::kAudioPluginDevice,
                                                      answer == IDOK ? &device : nullptr);
        CMidiPlayback::GetInstance()->SetPlaying(true);
        m_frame->GetBlueTabBar()->SetCurrentTab(CBlueTabBar::kInputOutput);
        RecordingAnswerer answers(answer);
        CMidiConsole console(nullptr, nullptr);
        TakeStandInCalls();
        Run(CMainFrame::kIdPlaybackSetup);
        EXPECT_EQ(answers.calls, std::vector<std::string>{"dialog:CMidiDeviceDialog"});
        EXPECT_FALSE(CMidiPlayback::GetInstance()->IsPlaying()) << "stopped first";
        EXPECT_EQ(m_frame->GetBlueTabBar()->GetCurrentTab(), CBlueTabBar::kPlayback);
        EXPECT_EQ(Count(TakeStandInCalls(), "CMidiConsole::UpdateData(18)"), 1);
    }
    EXPECT_EQ(device.made, 1) << "the plug-in's editor, when there is the device";
    EXPECT_TRUE(device.IsEditorOpen(0));
}

TEST_F(MainFrameCommandsTest, JukeboxRaisesTheOpenWindowOrAsksItsDialog)
{
    CJukeboxFloating::DeleteInstance();
    {
        RecordingAnswerer cancel(IDCANCEL);
        Run(CMainFrame::kIdJukebox);
        EXPECT_EQ(cancel.calls, std::vector<std::string>{"dialog:CJukeboxDialog"});
        EXPECT_EQ(CJukeboxFloating::GetInstance(false, nullptr), nullptr);
    }
    {
        RecordingAnswerer ok(IDOK);
        Run(CMainFrame::kIdJukebox);
        CJukeboxFloating* floating = CJukeboxFloating::GetInstance(false, nullptr);
        ASSERT_NE(floating, nullptr);
        EXPECT_TRUE(floating->IsWindowVisible());
        EXPECT_EQ(floating->GetParent(), m_frame);
    }
    CJukeboxFloating* open = CJukeboxFloating::GetInstance(false, nullptr);
    RecordingAnswerer none(IDOK);
    Run(CMainFrame::kIdJukebox);
    EXPECT_TRUE(none.calls.empty()) << "the open window is raised, no dialog asked";
    EXPECT_EQ(CJukeboxFloating::GetInstance(false, nullptr), open);
}

TEST_F(MainFrameCommandsTest, ThePluginEditorNeedsTheDeviceAndTogglesItsEditor)
{
    EXPECT_FALSE(Enabled(CMainFrame::kIdPluginEditor));
    m_frame->OnNativePluginEditor();
    EXPECT_TRUE(TakeStandInCalls().empty());
    EditorDevice device;
    CNativeSoundsPlayer::GetInstance()->SetDevice(CNativeSoundsPlayer::kAudioPluginDevice, &device);
    EXPECT_TRUE(Enabled(CMainFrame::kIdPluginEditor));
    for (bool open : {true, false, true}) {
        Run(CMainFrame::kIdPluginEditor);
        EXPECT_EQ(device.IsEditorOpen(0), open);
        EXPECT_EQ(Checked(CMainFrame::kIdPluginEditor), open);
    }
}

TEST_F(MainFrameCommandsTest, ThePluginEditorCommandShowsThePluginsOwnEditorWhichKeepsItsSize)
{
    // A plug-in whose editor size the application declares, over a fake
    // service; its editor class is registered as this platform's bundles are.
    test::ScopedFakeAudioUnitService fake;
    test::FakeAudioUnitService::Component plugin(
        test::FakeAudioUnitService::Description(kAudioUnitType_MusicDevice, FourCC("sine"), FourCC("TEST")),
        "Garritan: ARIA Player");
    plugin.viewBundle = "/plugins/Test.bundle";
    plugin.viewClass = "TestView";
    fake->components = {plugin, {test::FakeAudioUnitService::Description(kAudioUnitType_Output, FourCC("def "),
                                                                          FourCC("appl")),
                                 "Apple: DefaultOutput"}};
    RegisterAudioUnitViewClass("/plugins/Test.bundle", "TestView",
                               [](AudioComponentInstance, const QSize&) { return new QLabel("editor"); });
    const CString sizes = App()->GetHiddenPropertyValue_string(CAudioUnitsViewSizesManager::kSetting);
    const CString chain = App()->GetHiddenPropertyValue_string(CAudioUnitsPluginsModel::kChain);
    App()->SetHiddenPropertyValue_string(CAudioUnitsPluginsModel::kChain,
                                         CString("Garritan: ARIA Player|3|1635085685|1936289381|1413829460"));
    {
        CAudioUnitsDevice device;
        ASSERT_TRUE(device.Initialize());
        CNativeSoundsPlayer::GetInstance()->SetDevice(CNativeSoundsPlayer::kAudioPluginDevice, &device);
        Run(CMainFrame::kIdPluginEditor);
        ASSERT_TRUE(device.IsEditorOpen(0));
        EXPECT_TRUE(Checked(CMainFrame::kIdPluginEditor));
        CAudioUnitWnd* window = nullptr;
        for (QWidget* widget : QApplication::allWidgets())
            if (device.FindEditor(widget) == 0)
                window = dynamic_cast<CAudioUnitWnd*>(static_cast<QNQtDialog*>(widget)->GetOwnerDialog());
        ASSERT_NE(window, nullptr);
        EXPECT_EQ(window->GetSafeHwnd()->windowTitle(), QStringLiteral("Garritan: ARIA Player"));
        EXPECT_EQ(window->GetView()->sizeHint(), QSize(870, 585)) << "the declared default size";
        window->GetView()->resize(640, 480);
        window->OnClose();
        EXPECT_FALSE(device.IsEditorOpen(0));
        EXPECT_FALSE(Checked(CMainFrame::kIdPluginEditor));
        CAudioUnitsViewSizesManager stored;
        stored.Load();
        EXPECT_EQ(stored.GetSize("Garritan: ARIA Player"), CSize(640, 480));
        Run(CMainFrame::kIdPluginEditor);
        EXPECT_TRUE(device.IsEditorOpen(0)) << "the same window again";
        CNativeSoundsPlayer::GetInstance()->SetDevice(CNativeSoundsPlayer::kAudioPluginDevice, nullptr);
        EXPECT_TRUE(device.Finalize());
    }
    RegisterAudioUnitViewClass("/plugins/Test.bundle", "TestView", nullptr);
    App()->SetHiddenPropertyValue_string(CAudioUnitsViewSizesManager::kSetting, sizes);
    App()->SetHiddenPropertyValue_string(CAudioUnitsPluginsModel::kChain, chain);
}

TEST_F(MainFrameCommandsTest, PluginPlaybackSetupKeepsItsOptionOrSaysTheDeviceIsMissing)
{
    {
        RecordingAnswerer answers(IDOK);
        m_frame->OnAudioUnitsPlaybackSetup();
        ASSERT_EQ(answers.calls.size(), 1u);
        EXPECT_EQ(answers.calls[0].rfind("box:Audio Units device is not selected.", 0), 0u);
    }
    EditorDevice device;
    CNativeSoundsPlayer::GetInstance()->SetDevice(CNativeSoundsPlayer::kAudioPluginDevice, &device);
    App()->SetHiddenPropertyValue_bool(CMainFrame::kIdPluginVelocityOption, false);
    {
        RecordingAnswerer cancelled(IDCANCEL);
        m_frame->OnAudioUnitsPlaybackSetup();
        EXPECT_EQ(cancelled.calls, std::vector<std::string>{"dialog:CAudioUnitsPlaybackSetupDialog"});
        EXPECT_FALSE(App()->GetHiddenPropertyValue_bool(CMainFrame::kIdPluginVelocityOption));
    }
    // The box ticked and OK: the option is stored.
    RecordingAnswerer ticked(0, [](const ModalRequest& request) -> QVariant {
        if (request.text != "CAudioUnitsPlaybackSetupDialog")
            return QVariant();
        return QVariant::fromValue(DialogModalAction([](CDialog* running) {
            running->GetSafeHwnd()->findChild<QCheckBox*>(QStringLiteral("checkBox"))->setChecked(true);
            running->GetSafeHwnd()
                ->findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"))
                ->button(QDialogButtonBox::Ok)
                ->click();
        }));
    });
    m_frame->OnAudioUnitsPlaybackSetup();
    EXPECT_TRUE(App()->GetHiddenPropertyValue_bool(CMainFrame::kIdPluginVelocityOption));
    App()->SetHiddenPropertyValue_bool(CMainFrame::kIdPluginVelocityOption, false);
    CNativeSoundsPlayer::GetInstance()->SetDevice(CNativeSoundsPlayer::kAudioPluginDevice, nullptr);
}

namespace {

bool PlaybackMenuHolds(const std::vector<MenuNode>& nodes, unsigned id)
{
    for (const MenuNode& node : nodes) {
        const unsigned* command = std::get_if<unsigned>(&node.action);
        if ((command != nullptr && *command == id && node.children.empty()) || PlaybackMenuHolds(node.children, id))
            return true;
    }
    return false;
}

} // namespace

TEST_F(MainFrameCommandsTest, TheAudioUnitsChainCommandIsInThePlaybackMenusAndOpensTheChainEditor)
{
    // Beside Playback Setup in the score window's bar and in the short playback menu of the others.
    EXPECT_TRUE(PlaybackMenuHolds(MenuBars().at(129), CMainFrame::kIdAudioUnitsChain));
    EXPECT_TRUE(PlaybackMenuHolds(MenuBars().at(128), CMainFrame::kIdAudioUnitsChain));
    {
        RecordingAnswerer answers(IDOK);
        Run(CMainFrame::kIdAudioUnitsChain);
        ASSERT_EQ(answers.calls.size(), 1u) << "without the device the command says so";
        EXPECT_EQ(answers.calls[0].rfind("box:Audio Units device is not selected.", 0), 0u);
    }
    EditorDevice device;
    CNativeSoundsPlayer::GetInstance()->SetDevice(CNativeSoundsPlayer::kAudioPluginDevice, &device);
    {
        RecordingAnswerer cancelled(IDCANCEL);
        Run(CMainFrame::kIdAudioUnitsChain);
        EXPECT_EQ(cancelled.calls, std::vector<std::string>{"dialog:CAudioUnitsPlaybackSetupDialog"});
    }
    CNativeSoundsPlayer::GetInstance()->SetDevice(CNativeSoundsPlayer::kAudioPluginDevice, nullptr);
}

TEST_F(MainFrameCommandsTest, CtrlFPutsTheKeyboardIntoTheShownStatusBarsSearch)
{
    // The command is the application-wide key's.
    const auto& keys = QNQtActionManager::ShortcutTable();
    const auto key = std::find_if(keys.begin(), keys.end(),
                                  [](const QNShortcutEntry& entry) { return entry.nID == CMainFrame::kIdToolSearch; });
    ASSERT_NE(key, keys.end());
    EXPECT_STREQ(key->key, "Ctrl+F");
    EXPECT_EQ(key->scope, QNShortcutEntry::ApplicationWide);
    // No status bar yet: nothing happens.
    QWidget* before = QApplication::focusWidget();
    Run(CMainFrame::kIdToolSearch);
    EXPECT_EQ(QApplication::focusWidget(), before);
    CMDIChildWnd* child = AddChildFrame(m_frame, new CMDIChildWnd, "child");
    ASSERT_NE(child, nullptr);
    m_frame->GetMDIArea()->setActiveSubWindow(child->GetSubWindow());
    CStatusBarMac* bar = m_frame->GetShownStatusBar();
    ASSERT_NE(bar, nullptr);
    bar->GetSearchField()->setText("slur");
    QCoreApplication::processEvents();
    Run(CMainFrame::kIdToolSearch);
    QCoreApplication::processEvents();
    EXPECT_EQ(QApplication::focusWidget(), bar->GetSearchField());
    EXPECT_EQ(bar->GetSearchField()->selectedText(), QStringLiteral("slur"));
    child->DestroyWindow();
}

TEST_F(MainFrameCommandsTest, TheApplicationWideKeysLiveOnTheMainWindowOnceEach)
{
    // The table was applied before this main window was made: the window
    // takes the keys when it asks for them, and asking again adds none.
    QNQtActionManager::Get().InstallGlobalShortcuts();
    QNQtActionManager::Get().InstallGlobalShortcuts();
    const auto count = [this](const QKeySequence& key) {
        int found = 0;
        for (const QShortcut* shortcut : m_frame->GetSafeHwnd()->findChildren<QShortcut*>())
            found += shortcut->key() == key && shortcut->context() == Qt::ApplicationShortcut ? 1 : 0;
        return found;
    };
    EXPECT_EQ(count(QKeySequence(QStringLiteral("Ctrl+F"))), 1);
    // The key runs the command: the search field of the shown status bar
    // takes the keyboard.
    CMDIChildWnd* child = AddChildFrame(m_frame, new CMDIChildWnd, "child");
    ASSERT_NE(child, nullptr);
    m_frame->GetMDIArea()->setActiveSubWindow(child->GetSubWindow());
    CStatusBarMac* bar = m_frame->GetShownStatusBar();
    ASSERT_NE(bar, nullptr);
    QApplication::setActiveWindow(m_frame->GetSafeHwnd());
    m_frame->GetMDIArea()->setFocus();
    QCoreApplication::processEvents();
    QTest::keyClick(QApplication::focusWidget() != nullptr ? QApplication::focusWidget() : m_frame->GetSafeHwnd(),
                    Qt::Key_F, Qt::ControlModifier);
    QCoreApplication::processEvents();
    EXPECT_EQ(QApplication::focusWidget(), bar->GetSearchField());
    // Control let go: the application's modifiers are none again for the
    // tests after this one.
    QTest::keyRelease(bar->GetSearchField(), Qt::Key_Control, Qt::NoModifier);
    QCoreApplication::processEvents();
    EXPECT_EQ(QGuiApplication::keyboardModifiers(), Qt::NoModifier);
    child->DestroyWindow();
}

// ---------------------------------------------------------------------------
// The questions after start-up

struct Question
{
    const char* name;
    unsigned int setting;
    // The box's text, and the start of what its Yes opens (a manual that is
    // not there says so).
    std::string box;
    std::string opened;
};

const Question kQuestions[] = {
    {"user guide", CMainFrame::kIdAskQuickRefGuide,
     "box:Would you like to open the Quillatone User Guide now?\r\nYou can always access it from the HELP menu later.",
     "box:Manual not found"},
    {"quick-keys map", CMainFrame::kIdAskQuickKeysMap,
     "box:Do you want to open keyboard shortcuts for Quillatone (Quick-keys Map)?", "box:Quick-keys Map PDF not found"},
};

void Ask(CMainFrame* frame, const Question& question)
{
    if (question.setting == CMainFrame::kIdAskQuickRefGuide)
        frame->OnAskForShowingQuickRefGuide();
    else
        frame->OnAskForShowingQuickKeysMap();
}

TEST_F(MainFrameCommandsTest, EachQuestionAsksUntilItsCheckBoxSilencesIt)
{
    // (setting before, answer, ticked) -> asked, opened, setting after.
    const struct
    {
        const char* name;
        bool before;
        int answer;
        bool ticked;
        bool asked;
        bool opened;
        bool after;
    } cases[] = {
        {"silenced", false, IDYES, false, false, false, false},
        {"No with the box ticked", true, IDNO, true, true, false, false},
        {"Yes, not ticked", true, IDYES, false, true, true, true},
        {"Yes, ticked", true, IDYES, true, true, true, false},
    };
    // No manuals installed: opening one shows its not-found message, which
    // the test sees (the build tree's own manuals would open silently).
    QTemporaryDir noManuals;
    ASSERT_TRUE(noManuals.isValid());
    RedirectInstalledData(noManuals.path());
    struct Restore
    {
        ~Restore() { RedirectInstalledData(QString()); }
    } restore;
    for (const Question& question : kQuestions) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(question.name) + ": " + c.name);
            App()->SetHiddenPropertyValue_bool(question.setting, c.before);
            std::vector<int> listed;
            std::vector<ModalRequest> boxes;
            RecordingAnswerer answers(IDOK, [&](const ModalRequest& request) -> QVariant {
                if ("box:" + request.text.toStdString() != question.box)
                    return {};
                boxes.push_back(request);
                listed.push_back(static_cast<int>(m_frame->GetShownQuestions().size()));
                return QVariantList{c.answer, c.ticked};
            });
            Ask(m_frame, question);
            ASSERT_EQ(boxes.size(), c.asked ? 1u : 0u);
            if (c.asked) {
                EXPECT_EQ(boxes[0].type, 0x24u) << "Yes, No and the question icon";
                EXPECT_EQ(boxes[0].detail.toList().value(0).toString(),
                          QStringLiteral("Don't show this window again"));
                EXPECT_EQ(listed, std::vector<int>{1}) << "on the list while asked";
                ASSERT_EQ(answers.calls.size(), c.opened ? 2u : 1u);
                if (c.opened) {
                    EXPECT_EQ(answers.calls[1].rfind(question.opened, 0), 0u) << answers.calls[1];
                }
            }
            EXPECT_TRUE(m_frame->GetShownQuestions().empty());
            EXPECT_EQ(App()->GetHiddenPropertyValue_bool(question.setting), c.after);
        }
    }
}

TEST_F(MainFrameCommandsTest, AnOpenClosesAShownQuestionAsCancelled)
{
    for (const Question& question : kQuestions) {
        SCOPED_TRACE(question.name);
        App()->SetHiddenPropertyValue_bool(question.setting, true);
        RecordingAnswerer answers(IDOK, [&](const ModalRequest& request) -> QVariant {
            if ("box:" + request.text.toStdString() != question.box)
                return {};
            // A document handed over while the box is up: the user meant
            // Yes, but the open ends the box first.
            App()->OpenDocumentFile("/nowhere/.startscanning");
            return QVariantList{IDYES, true};
        });
        Ask(m_frame, question);
        EXPECT_EQ(answers.calls, std::vector<std::string>{question.box}) << "nothing opened";
        EXPECT_FALSE(App()->GetHiddenPropertyValue_bool(question.setting)) << "the tick still counts";
        EXPECT_TRUE(m_frame->GetShownQuestions().empty());
        // A forced close with no question up ends nothing.
        m_frame->ForceCloseShownQuickRefGuideInquiry();
        QCoreApplication::processEvents();
    }
}

TEST_F(MainFrameCommandsTest, AForcedCloseEndsTheBoxOnScreen)
{
    App()->SetHiddenPropertyValue_bool(CMainFrame::kIdAskQuickRefGuide, true);
    // The real box: a forced close from the event loop ends it; a guard
    // closes any box still open after five seconds.
    QTimer::singleShot(0, m_frame->GetSafeHwnd(), [this] {
        ASSERT_EQ(m_frame->GetShownQuestions().size(), 1u);
        m_frame->ForceCloseShownQuickRefGuideInquiry();
    });
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, [] {
        if (QWidget* modal = QApplication::activeModalWidget())
            modal->close();
    });
    guard.start(5000);
    TakeStandInCalls();
    m_frame->OnAskForShowingQuickRefGuide();
    EXPECT_TRUE(guard.isActive()) << "ended by the forced close";
    guard.stop();
    EXPECT_TRUE(m_frame->GetShownQuestions().empty());
    EXPECT_TRUE(App()->GetHiddenPropertyValue_bool(CMainFrame::kIdAskQuickRefGuide));
    // Nothing was opened: no manual was looked for.
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

} // namespace
} // namespace qn::test
