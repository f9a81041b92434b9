// A frame's menus, status messages, help requests, accelerator table and
// activation: the popup-menu update, the tracked menu item, the message bar,
// the lock-key indicators and the non-client state of the top-level frame.
#include "../DocTestSupport.h"
#include "../TestApp.h"
#include "TestSupport.h"
#include "../WndTestSupport.h"

#include "Mac/MacMFC/Controls/Static.h"
#include "Mac/MacMFC/Controls/StatusBarMac.h"
#include "Mac/MacMFC/Core/MessageMap.h"
#include "Mac/MacMFC/Window/CmdUI.h"
#include "Mac/MacMFC/Window/CommandHooks.h"
#include "Mac/MacMFC/Window/Menu.h"
#include "Mac/MacMFC/Window/QNQtActionManager.h"

#include <gtest/gtest.h>

#include <QtCore/QTemporaryDir>
#include <QtWidgets/QLabel>
#include <QtWidgets/QWidget>

#include <memory>
#include <string>
#include <vector>

namespace qn::test {
namespace {

constexpr unsigned int kHandled = 45401;    // has a command handler
constexpr unsigned int kDisabling = 45402;  // its update handler disables it
constexpr unsigned int kBare = 45403;       // no handler at all
constexpr unsigned int kSubFirst = 45404;   // first item of a sub-menu
constexpr unsigned int kRemoving = 45405;   // its update handler removes it
constexpr unsigned int kSysCommand = 0xF020;

// Records what an update handler sets.
class StateRecorder : public CCmdUI
{
public:
    void Enable(int bOn = 1) override { enabled = bOn; }
    int enabled = -1;
};

// A frame with command entries for the popup-menu walk, and recorders of
// the non-client activation, the frame menu and the message strings.
class MessageFrame : public CFrameWnd
{
public:
    // The frame's own sub-window, so that it has widgets; no parent.
    void MakeWidgets() { MacCreateSubWindow(); }
    // Created under a parent frame.
    void CreateUnder(CWnd* parent)
    {
        MacCreateSubWindow();
        Create(nullptr, "child", 0, CRect(0, 0, 100, 100), parent, nullptr, 0, nullptr);
    }

    void OnHandled() {}
    void OnUpdateDisabling(CCmdUI* ui) { ui->Enable(0); }
    void OnUpdateSubFirst(CCmdUI* ui)
    {
        subMenuUpdates.push_back(ui->m_pSubMenu != nullptr);
        ui->Enable(0);   // an item opening a sub-menu stays as it is
    }
    void OnUpdateRemoving(CCmdUI* ui)
    {
        ui->m_pMenu->removeAction(ui->m_pMenu->GetActionByCommand(kRemoving));
        ++removals;
    }

    LRESULT DefWindowProc(unsigned int message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_NCACTIVATE) {
            ncActivations.push_back(static_cast<int>(wParam));
            if (watched != nullptr)
                watchedKeepActive.push_back((watched->GetWindowFlags() & kKeepActiveFlag) != 0);
        }
        return CFrameWnd::DefWindowProc(message, wParam, lParam);
    }
    void OnUpdateFrameMenu(void* hMenuAlt) override { frameMenus.push_back(hMenuAlt); }
    void OnUpdateFrameTitle(int bAddToTitle) override
    {
        ++titleUpdates;
        CFrameWnd::OnUpdateFrameTitle(bAddToTitle);
    }
    void GetMessageString(unsigned int nID, CString& rMessage) const override
    {
        rMessage = CString(QString("message %1").arg(nID));
    }

    std::vector<bool> subMenuUpdates;
    int removals = 0;
    std::vector<int> ncActivations;
    // A frame whose keep-active mark is recorded with each non-client activation.
    const CFrameWnd* watched = nullptr;
    std::vector<bool> watchedKeepActive;
    std::vector<void*> frameMenus;
    int titleUpdates = 0;
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(MessageFrame, CFrameWnd)
    ON_COMMAND(kHandled, OnHandled)
    ON_COMMAND(kRemoving, OnHandled)
    ON_UPDATE_COMMAND_UI(kDisabling, OnUpdateDisabling)
    ON_UPDATE_COMMAND_UI(kSubFirst, OnUpdateSubFirst)
    ON_UPDATE_COMMAND_UI(kRemoving, OnUpdateRemoving)
END_MESSAGE_MAP()

// Frames delete themselves when destroyed.
struct FrameDeleter
{
    void operator()(CFrameWnd* frame) const { frame->DestroyWindow(); }
};
using FramePtr = std::unique_ptr<MessageFrame, FrameDeleter>;

FramePtr MakeFrame()
{
    return FramePtr(new MessageFrame);
}

QNQtAction* ActionOf(unsigned int nID)
{
    QNQtActionManager& registry = QNQtActionManager::Get();
    if (registry.GetAction(nID) == nullptr)
        registry.RegisterAction<CWinApp>(nID, [](CWinApp*) {});
    QNQtAction* action = registry.GetAction(nID);
    action->setEnabled(true);
    return action;
}

// --- Lock-key indicators -------------------------------------------------------

TEST(FrameKeyIndicators, LockIndicatorsAreOffWithoutAnXServerOthersRouteOn)
{
    // Here (offscreen) no lock key reads as locked; the X server case is a
    // test of the program's own.
    struct Case { unsigned int nID; int enabled; int continueRouting; };
    const Case cases[] = {
        {59137, 0, 0}, {59138, 0, 0}, {59139, 0, 0}, {59142, 0, 0}, {59140, -1, 1}, {57601, -1, 1}};
    FramePtr frame = MakeFrame();
    for (const Case& c : cases) {
        StateRecorder ui;
        ui.m_nID = c.nID;
        frame->OnUpdateKeyIndicator(&ui);
        EXPECT_EQ(ui.enabled, c.enabled) << c.nID;
        EXPECT_EQ(ui.m_bContinueRouting, c.continueRouting) << c.nID;
    }
}

// --- The popup-menu update ------------------------------------------------------

class PopupMenuTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        for (unsigned int nID : {kHandled, kDisabling, kBare, kSubFirst, kRemoving, kSysCommand})
            ActionOf(nID);
        using Node = CMenu::MenuNode;
        ASSERT_TRUE(menu.LoadMenu(Node::MakePopup(
            "Menu", {Node::MakeItem(kHandled, "Handled"), Node::MakeSeparator(), Node::MakeItem(kDisabling, "Disabling"),
                     Node::MakeItem(kBare, "Bare"), Node::MakeItem(kSysCommand, "System"),
                     Node::MakePopup("Sub", {Node::MakeItem(kSubFirst, "First")})})));
    }

    CMenu menu;
    FramePtr frame = MakeFrame();
};

TEST_F(PopupMenuTest, ItemsWithoutHandlersBelowTheSystemRangeAreDisabled)
{
    frame->OnInitMenuPopup(&menu, 0, 0);
    EXPECT_TRUE(QNQtActionManager::Get().GetAction(kHandled)->isEnabled());
    EXPECT_FALSE(QNQtActionManager::Get().GetAction(kDisabling)->isEnabled());
    EXPECT_FALSE(QNQtActionManager::Get().GetAction(kBare)->isEnabled());
    EXPECT_TRUE(QNQtActionManager::Get().GetAction(kSysCommand)->isEnabled());
    // The sub-menu's item is updated as its first item, through the
    // sub-menu, and keeps its state.
    ASSERT_EQ(frame->subMenuUpdates, std::vector<bool>{true});
    EXPECT_TRUE(menu.actions().last()->isEnabled());
    EXPECT_TRUE(QNQtActionManager::Get().GetAction(kSubFirst)->isEnabled());
}

TEST_F(PopupMenuTest, WithoutAutoDisableOnlyUpdateHandlersDecide)
{
    frame->m_bAutoMenuEnable = 0;
    frame->OnInitMenuPopup(&menu, 0, 0);
    EXPECT_TRUE(QNQtActionManager::Get().GetAction(kBare)->isEnabled());
    EXPECT_FALSE(QNQtActionManager::Get().GetAction(kDisabling)->isEnabled());
}

TEST_F(PopupMenuTest, TheSystemMenuIsLeftAlone)
{
    frame->OnInitMenuPopup(&menu, 0, 1);
    EXPECT_TRUE(QNQtActionManager::Get().GetAction(kBare)->isEnabled());
    EXPECT_TRUE(frame->subMenuUpdates.empty());
}

TEST_F(PopupMenuTest, AnItemThatRemovesItselfLeavesTheWalkOnTheNextItem)
{
    // [Handled, separator, Removing, Disabling, Bare, System, Sub]
    menu.InsertMenu(2, MF_BYPOSITION, kRemoving, "Removing");
    frame->OnInitMenuPopup(&menu, 0, 0);
    EXPECT_EQ(frame->removals, 1);
    EXPECT_EQ(menu.GetActionByCommand(kRemoving), nullptr);
    EXPECT_FALSE(QNQtActionManager::Get().GetAction(kDisabling)->isEnabled());
    EXPECT_FALSE(QNQtActionManager::Get().GetAction(kBare)->isEnabled());
    EXPECT_EQ(frame->subMenuUpdates.size(), 1u);
}

// --- The tracked menu item --------------------------------------------------------

TEST(FrameMenuSelect, TracksTheItemAndMarksTheTopLevelFrame)
{
    struct Case { unsigned int item; unsigned int flags; unsigned int tracking; };
    const Case cases[] = {
        {1234, 0, 1234},
        {0, 0, 0},
        {1234, MF_SEPARATOR, 0},
        {1234, MF_POPUP, 0},
        {0xF000, 0, 0xEF00},
        {0xF020, 0, 0xEF02},
        {0xF1E0, 0, 0xEF1E},
        {0xF1F0, 0, 0xF1F0},
        {0xFF00, 0, 0xEF1F},
        {0xFFFF, 0, 0xEF1F},
    };
    FramePtr frame = MakeFrame();
    frame->MakeWidgets();
    for (const Case& c : cases) {
        frame->OnMenuSelect(c.item, c.flags, nullptr);
        EXPECT_EQ(frame->m_nIDTracking, c.tracking) << c.item;
        EXPECT_TRUE(frame->GetWindowFlags() & CFrameWnd::kNoPopMessageFlag) << c.item;
        EXPECT_EQ(frame->IsTracking(), c.tracking != 0) << c.item;
    }
    frame->OnMenuSelect(0, 0xFFFF, nullptr);   // the menu closed
    EXPECT_EQ(frame->m_nIDTracking, CFrameWnd::kIdleMessage);
    EXPECT_FALSE(frame->IsTracking());
    EXPECT_FALSE(frame->GetWindowFlags() & CFrameWnd::kNoPopMessageFlag);
    frame->m_bHelpMode = 1;
    frame->OnMenuSelect(0, 0xFFFF, nullptr);
    EXPECT_EQ(frame->m_nIDTracking, CFrameWnd::kHelpModeMessage);
    EXPECT_FALSE(frame->IsTracking());
}

std::vector<unsigned int>& Posted()
{
    static std::vector<unsigned int> posted;
    return posted;
}

TEST(FrameMenuSelect, AFrameWithAParentPostsAnIdleKickWhenTheItemChanges)
{
    FramePtr parent = MakeFrame();
    parent->MakeWidgets();
    FramePtr child = MakeFrame();
    child->CreateUnder(parent.get());
    Posted().clear();
    const PostCommandHook former = SetPostCommandHook([](unsigned int nID) { Posted().push_back(nID); });

    child->OnMenuSelect(1234, 0, nullptr);
    // The no-pop mark goes to the top-level frame.
    EXPECT_TRUE(parent->GetWindowFlags() & CFrameWnd::kNoPopMessageFlag);
    EXPECT_FALSE(child->GetWindowFlags() & CFrameWnd::kNoPopMessageFlag);
    child->m_nIDLastMessage = 1234;
    child->OnMenuSelect(1234, 0, nullptr);   // the same item again
    parent->OnMenuSelect(1234, 0, nullptr);  // no parent

    SetPostCommandHook(former);
    // A posted message posts its first parameter (0) as a command.
    EXPECT_EQ(Posted(), std::vector<unsigned int>{0});
}

// --- Status messages ------------------------------------------------------------------

class StatusMessageTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        frame->MakeWidgets();
        ASSERT_TRUE(bar->Create("", 0x50000000, CRect(0, 0, 200, 20), frame.get(), CFrameWnd::kMessageBarID));
    }

    QString BarText() const
    {
        auto* label = qobject_cast<QLabel*>(bar->GetSafeHwnd());
        return label != nullptr ? label->text() : QString("?");
    }

    FramePtr frame = MakeFrame();
    // Goes before the frame.
    std::unique_ptr<CStatic> owned = std::make_unique<CStatic>();
    CStatic* bar = owned.get();
};

TEST_F(StatusMessageTest, TheMessageBarIsTheDescendantWithTheStatusBarIdentifier)
{
    EXPECT_EQ(frame->GetMessageBar(), bar);
    FramePtr bare = MakeFrame();
    bare->MakeWidgets();
    EXPECT_EQ(bare->GetMessageBar(), nullptr);
}

TEST_F(StatusMessageTest, ATextOrAnIdentifiersMessageGoesToTheBar)
{
    frame->m_nIDLastMessage = 77;
    EXPECT_EQ(frame->OnSetMessageString(0, reinterpret_cast<LPARAM>("Saving...")), 77);
    EXPECT_EQ(BarText(), "Saving...");
    EXPECT_EQ(frame->m_nIDLastMessage, 0u);
    EXPECT_EQ(frame->m_nIDTracking, 0u);

    EXPECT_EQ(frame->OnSetMessageString(57601, 0), 0);
    EXPECT_EQ(BarText(), "message 57601");
    EXPECT_EQ(frame->m_nIDLastMessage, 57601u);
    EXPECT_EQ(frame->m_nIDTracking, 57601u);

    // Closing print preview has a message of its own.
    frame->OnSetMessageString(61190, 0);
    EXPECT_EQ(BarText(), "message 61190");
    frame->m_lpfnCloseProc = [](CFrameWnd*) {};
    frame->OnSetMessageString(61190, 0);
    EXPECT_EQ(BarText(), "message 61445");
    EXPECT_EQ(frame->m_nIDLastMessage, 61445u);
    frame->m_lpfnCloseProc = nullptr;

    frame->OnSetMessageString(0, 0);
    EXPECT_EQ(BarText(), "");
}

TEST_F(StatusMessageTest, OnlyTheHandlerSetsTheMessageSendingDoesNothing)
{
    frame->OnSetMessageString(0, reinterpret_cast<LPARAM>("Ready"));
    frame->SetMessageText(57601);
    frame->SetMessageText("Elsewhere");
    EXPECT_EQ(frame->OnPopMessageString(57601, 0), 0);
    frame->OnEnterIdle(2, nullptr);
    EXPECT_EQ(BarText(), "Ready");
    EXPECT_EQ(frame->m_nIDLastMessage, 0u);
}

TEST(FrameStatusMessages, WithoutABarTheMessageIsStillTracked)
{
    FramePtr frame = MakeFrame();
    frame->OnMenuSelect(1234, 0, nullptr);
    ASSERT_TRUE(frame->GetWindowFlags() & CFrameWnd::kNoPopMessageFlag);
    EXPECT_EQ(frame->OnPopMessageString(57601, 0), 0);
    frame->m_nIDLastMessage = 5;
    EXPECT_EQ(frame->OnSetMessageString(57601, 0), 5);
    EXPECT_EQ(frame->m_nIDTracking, 57601u);
    EXPECT_EQ(frame->m_nIDLastMessage, 57601u);
    EXPECT_FALSE(frame->GetWindowFlags() & CFrameWnd::kNoPopMessageFlag);
}

// --- Help ------------------------------------------------------------------------------

TEST(FrameHelp, CommandHelpAsksForTheTrackedItemOrTheFramesResource)
{
    struct Case { unsigned int tracking; LPARAM lParam; unsigned long expected; };
    const Case cases[] = {
        {0, 0, 0x20000 + 128},
        {CFrameWnd::kIdleMessage, 0, 0x20000 + 128},
        {CFrameWnd::kHelpModeMessage, 0, 0x20000 + 128},
        {300, 0, 0x10000 + 300},
        {300, 77, 77},
    };
    FramePtr frame = MakeFrame();
    frame->m_nIDHelp = 128;
    for (const Case& c : cases) {
        App()->helpRequests.clear();
        frame->m_nIDTracking = c.tracking;
        EXPECT_EQ(frame->OnCommandHelp(0, c.lParam), 1);
        EXPECT_EQ(App()->helpRequests, std::vector<unsigned long>{c.expected}) << c.tracking;
    }
    App()->helpRequests.clear();
    EXPECT_EQ(frame->OnHelpHitTest(0, 0), 0x20000 + 128);
    frame->m_nIDHelp = 0;
    EXPECT_EQ(frame->OnHelpHitTest(0, 0), 0);
}

// --- Accelerators and the delayed menu update ------------------------------------------

TEST(FrameAccelerators, TheActiveDocumentsTableComesBeforeTheFramesOwn)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    WriteBytes(dir.path() + "/Song.enf", "x");
    auto* doc = static_cast<TestDoc*>(AppTemplate()->OpenDocumentFile(Utf8(dir.path() + "/Song.enf").c_str()));
    ASSERT_NE(doc, nullptr);
    POSITION pos = doc->GetFirstViewPosition();
    CFrameWnd* frame = doc->GetNextView(pos)->GetParentFrame();
    ASSERT_NE(frame, nullptr);
    int frameTable = 0;
    int documentTable = 0;

    EXPECT_EQ(frame->GetDefaultAccelerator(), nullptr);
    frame->m_hAccelTable = &frameTable;
    EXPECT_EQ(frame->GetDefaultAccelerator(), &frameTable);
    doc->accelerator = &documentTable;
    EXPECT_EQ(frame->GetDefaultAccelerator(), &documentTable);
    EXPECT_EQ(frame->LoadAccelTable("anything"), 0);
    CloseAll(AppTemplate());
    FlushDeferredDeletes();
}

TEST(FrameIdleUpdate, ADelayedMenuIsUpdatedOnceAtTheNextIdleUpdate)
{
    FramePtr frame = MakeFrame();
    int menu = 0;
    frame->DelayUpdateFrameMenu(&menu);
    EXPECT_EQ(frame->GetDelayedMenu(), &menu);
    EXPECT_TRUE(frame->m_nIdleFlags & 0x1);
    frame->OnIdleUpdateCmdUI();
    EXPECT_EQ(frame->frameMenus, std::vector<void*>{&menu});
    EXPECT_EQ(frame->titleUpdates, 0);   // the title waits for its own flag
    EXPECT_EQ(frame->m_nIdleFlags, 0u);
    frame->OnIdleUpdateCmdUI();
    EXPECT_EQ(frame->frameMenus.size(), 1u);

    frame->DelayUpdateFrameMenu(nullptr);
    frame->m_nIdleFlags |= 0x2;
    frame->OnIdleUpdateCmdUI();
    EXPECT_EQ(frame->frameMenus.size(), 2u);
    EXPECT_EQ(frame->titleUpdates, 1);
}

// --- Activation --------------------------------------------------------------------------

// A main window that records the status bars it is handed.
class RecordingMainFrame : public CFrameWnd
{
public:
    void SetStatusBar(CStatusBarMac* pStatusBar) override { statusBars.push_back(pStatusBar); }
    std::vector<CStatusBarMac*> statusBars;
};

std::vector<unsigned int>& MenuBars()
{
    static std::vector<unsigned int> menuBars;
    return menuBars;
}

TEST(FrameActivation, AnActivatedFrameBringsItsMenuBarAndStatusBarToTheMainWindow)
{
    auto* main = new RecordingMainFrame;
    ScopedMainWnd scopedMain(main);
    MenuBars().clear();
    const MenuBarHook former = SetMenuBarHook([](unsigned int nID) { MenuBars().push_back(nID); });
    FramePtr frame = MakeFrame();
    frame->MakeWidgets();
    frame->m_nIDHelp = 3000;
    CStatusBarMac* bar = frame->MacCreateStatusBar(CStatusBarMac::kPaneCount);
    FramePtr plain = MakeFrame();
    plain->MakeWidgets();
    plain->m_nIDHelp = 3001;

    frame->OnActivate(1, nullptr, 0);
    frame->OnActivate(2, nullptr, 0);
    frame->OnActivate(0, nullptr, 0);
    plain->OnActivate(1, nullptr, 0);

    SetMenuBarHook(former);
    EXPECT_EQ(MenuBars(), (std::vector<unsigned int>{3000, 3000, 3001}));
    EXPECT_EQ(main->statusBars, (std::vector<CStatusBarMac*>{bar, bar}));
    main->DestroyWindow();
}

TEST(FrameActivation, TheTopLevelFrameStaysActiveWhileItIsTheActivatedWindow)
{
    FramePtr frame = MakeFrame();
    frame->MakeWidgets();

    frame->OnActivate(1, nullptr, 0);
    EXPECT_TRUE(frame->GetWindowFlags() & CFrameWnd::kStayActiveFlag);
    frame->OnActivate(0, nullptr, 0);
    EXPECT_FALSE(frame->GetWindowFlags() & CFrameWnd::kStayActiveFlag);
    // Deactivated in favour of itself (another of its windows): still active.
    frame->OnActivate(0, frame.get(), 0);
    EXPECT_TRUE(frame->GetWindowFlags() & CFrameWnd::kStayActiveFlag);
    // The top-level frame is told of each change; it stays active in its
    // non-client part exactly while the flag is set.
    EXPECT_EQ(frame->ncActivations, (std::vector<int>{1, 0, 1}));

    frame->GetSafeHwnd()->setEnabled(false);
    frame->OnActivate(1, nullptr, 0);
    EXPECT_EQ(frame->ncActivations.back(), 0);   // a disabled window is never active
}

TEST(FrameActivation, AFrameUnderAnotherTellsItsTopLevelFrame)
{
    FramePtr top = MakeFrame();
    top->MakeWidgets();
    FramePtr inner = MakeFrame();
    inner->CreateUnder(top.get());
    ASSERT_EQ(inner->GetTopLevelFrame(), top.get());

    // Activating the inner frame does not make the top-level frame stay active.
    top->OnActivate(1, nullptr, 0);
    ASSERT_TRUE(top->GetWindowFlags() & CFrameWnd::kStayActiveFlag);
    inner->OnActivate(1, nullptr, 0);
    EXPECT_FALSE(top->GetWindowFlags() & CFrameWnd::kStayActiveFlag);
    EXPECT_EQ(top->ncActivations.back(), 0);
    EXPECT_TRUE(inner->ncActivations.empty());

    // An activating notice keeps the inner frame marked while the top-level
    // frame answers, and shows it active.
    top->ncActivations.clear();
    top->watched = inner.get();
    inner->NotifyFloatingWindows(CFrameWnd::kFloatActivate);
    inner->NotifyFloatingWindows(CFrameWnd::kFloatDeactivate);
    inner->NotifyFloatingWindows(0x1);   // neither: nothing
    EXPECT_EQ(top->ncActivations, (std::vector<int>{1, 0}));
    EXPECT_EQ(top->watchedKeepActive, (std::vector<bool>{true, false}));
    EXPECT_FALSE(inner->GetWindowFlags() & CFrameWnd::kKeepActiveFlag);
    top->GetSafeHwnd()->setEnabled(false);
    inner->NotifyFloatingWindows(CFrameWnd::kFloatActivate);
    EXPECT_EQ(top->ncActivations.back(), 0);
}

} // namespace
} // namespace qn::test
