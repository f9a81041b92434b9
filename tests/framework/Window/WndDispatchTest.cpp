// The window dispatch: commands and their update test, notifications,
// reflection to the control, the messages treated before the maps, messages to
// descendants, posting, and the event filters a window keeps.
#include "Mac/MacMFC/Controls/ListBox.h"
#include "Mac/MacMFC/Controls/ScrollBar.h"
#include "Mac/MacMFC/Core/MessageMap.h"
#include "Mac/MacMFC/GDI/DC.h"
#include "Mac/MacMFC/WinApi/WinApiWindows.h"
#include "Mac/MacMFC/Window/CmdUI.h"
#include "Mac/MacMFC/Window/CommandHooks.h"
#include "Mac/MacMFC/Window/ControlID.h"
#include "Mac/MacMFC/Window/Qt2MfcEventFilter.h"
#include "Mac/MacMFC/Window/Wnd.h"

#include "../WndTestSupport.h"

#include <gtest/gtest.h>

#include <QtCore/QPointer>
#include <QtGui/QImage>
#include <QtGui/QPainter>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListWidget>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace qn {
namespace {

using test::FlushDeferredDeletes;

constexpr unsigned int kDisabledCmd = 100;
constexpr unsigned int kEnabledCmd = 101;
constexpr unsigned int kPlainCmd = 102;
constexpr unsigned int kControlId = 5;
constexpr int kClickCode = 0;
constexpr int kChangeCode = 1;
constexpr int kNotifyCode = -2;
constexpr int kSelfNotifyCode = -3;

std::vector<std::string> g_calls;

LPARAM AsLParam(const void* p)
{
    return static_cast<LPARAM>(reinterpret_cast<std::intptr_t>(p));
}

WPARAM MakeWParam(unsigned int low, unsigned int high)
{
    return (static_cast<WPARAM>(high & 0xFFFF) << 16) | (low & 0xFFFF);
}

// A parent window with command, control and notification entries.
class ParentWnd : public CWnd
{
public:
    using CWnd::CWnd;
    void OnDisabledCmd() { g_calls.push_back("disabled"); }
    void OnEnabledCmd() { g_calls.push_back("enabled"); }
    void OnPlainCmd() { g_calls.push_back("plain"); }
    void OnUpdateDisabled(CCmdUI* ui) { ui->Enable(0); }
    void OnUpdateEnabled(CCmdUI* ui) { ui->Enable(1); }
    void OnControlClicked() { g_calls.push_back("parent:clicked"); }
    void OnControlChanged() { g_calls.push_back("parent:changed"); }
    void OnControlNotify(NMHDR* header, LRESULT* result)
    {
        g_calls.push_back("parent:notify " + std::to_string(header->idFrom));
        *result = 33;
    }
    void OnActivate(unsigned int state, CWnd* other, int minimized) override
    {
        g_calls.push_back("activate " + std::to_string(state) + (other == activateOther ? " other" : " ?") + " "
                          + std::to_string(minimized));
    }
    int OnSetCursor(CWnd* wnd, unsigned int hit, unsigned int message) override
    {
        // Commands refresh the pointer too; only the test of the cursor
        // message listens.
        if (!logCursor)
            return 0;
        g_calls.push_back("setcursor " + std::to_string(hit) + " " + std::to_string(message)
                          + (wnd == this ? " self" : " ?"));
        return 1;
    }
    LRESULT OnIdleUpdate(WPARAM, LPARAM)
    {
        g_calls.push_back(name);
        if (onIdle)
            onIdle();
        return 0;
    }
    void SetModal() { m_nFlags |= kModalLoopFlag; }

    std::string name;
    bool logCursor = false;
    CWnd* activateOther = nullptr;
    std::function<void()> onIdle;
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(ParentWnd, CWnd)
    ON_COMMAND(kDisabledCmd, OnDisabledCmd)
    ON_UPDATE_COMMAND_UI(kDisabledCmd, OnUpdateDisabled)
    ON_COMMAND(kEnabledCmd, OnEnabledCmd)
    ON_UPDATE_COMMAND_UI(kEnabledCmd, OnUpdateEnabled)
    ON_COMMAND(kPlainCmd, OnPlainCmd)
    ON_CONTROL(kClickCode, kControlId, OnControlClicked)
    ON_CONTROL(kChangeCode, kControlId, OnControlChanged)
    ON_NOTIFY(kNotifyCode, kControlId, OnControlNotify)
    ON_WM_ACTIVATE()
    ON_WM_SETCURSOR()
    ON_MESSAGE(WM_IDLEUPDATECMDUI, OnIdleUpdate)
END_MESSAGE_MAP()

// A control that handles notifications about itself.
class ReflectingControl : public CWnd
{
public:
    using CWnd::CWnd;
    void OnReflectedClick() { g_calls.push_back("control:clicked"); }
    void OnSelfNotify(NMHDR*, LRESULT* result)
    {
        g_calls.push_back("control:notify");
        *result = 44;
    }
    LRESULT CtlColor(CDC* dc, unsigned int type)
    {
        g_calls.push_back("control:colour " + std::to_string(type) + (dc->GetSafeHdc() == painter ? " dc" : " ?"));
        return brush;
    }
    void OnReflectedDrawItem(int id, void* record)
    {
        g_calls.push_back("control:draw " + std::to_string(id) + (record == drawRecord ? " record" : " ?"));
    }

    LRESULT brush = 0;
    void* painter = nullptr;
    void* drawRecord = nullptr;
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(ReflectingControl, CWnd)
    ON_CONTROL_REFLECT(kClickCode, OnReflectedClick)
    ON_NOTIFY_REFLECT(kSelfNotifyCode, OnSelfNotify)
    ON_WM_CTLCOLOR_REFLECT()
    ON_SIGNATURE(AfxSig_OWNERDRAW, WM_REFLECT_BASE + WM_DRAWITEM, 0, 0, 0, OnReflectedDrawItem)
END_MESSAGE_MAP()

class WndDispatch : public ::testing::Test
{
protected:
    void SetUp() override
    {
        g_calls.clear();
        AfxResetMsgCache();
        m_edit = new QLineEdit(&m_form);
        const ControlID id{static_cast<int>(kControlId), kControlKindEdit};
        SetControlID(m_edit, &id);
        m_parent = std::make_unique<ParentWnd>(&m_form);
        m_control = std::make_unique<ReflectingControl>(m_edit);
    }
    void TearDown() override
    {
        m_control.reset();
        m_parent.reset();
        FlushDeferredDeletes();
    }

    QWidget m_form;
    QLineEdit* m_edit = nullptr;
    std::unique_ptr<ParentWnd> m_parent;
    std::unique_ptr<ReflectingControl> m_control;
};

// ---------------------------------------------------------------------------
// Commands

TEST_F(WndDispatch, MenuCommandsRunOnlyWhenTheirUpdateTestLeavesThemEnabled)
{
    LRESULT result = -1;
    EXPECT_TRUE(m_parent->OnWndMsg(WM_COMMAND, kDisabledCmd, 0, &result)) << "a disabled command is swallowed";
    EXPECT_EQ(result, 1);
    EXPECT_TRUE(g_calls.empty());

    EXPECT_EQ(m_parent->WindowProc(WM_COMMAND, kEnabledCmd, 0), 1);
    EXPECT_EQ(m_parent->WindowProc(WM_COMMAND, MakeWParam(kPlainCmd, 1), 0), 1) << "no update handler: enabled";
    EXPECT_EQ(g_calls, (std::vector<std::string>{"enabled", "plain"}));

    EXPECT_FALSE(m_parent->OnWndMsg(WM_COMMAND, 0, 0, nullptr)) << "identifier 0";
    EXPECT_FALSE(m_parent->OnWndMsg(WM_COMMAND, 4321, 0, nullptr)) << "no handler";
}

TEST_F(WndDispatch, ControlCommandsAreReflectedToTheControlFirst)
{
    LRESULT result = 0;
    EXPECT_TRUE(m_parent->OnWndMsg(WM_COMMAND, MakeWParam(kControlId, kClickCode), AsLParam(m_edit), &result));
    EXPECT_EQ(result, 1);
    EXPECT_EQ(g_calls, std::vector<std::string>{"control:clicked"}) << "the parent's handler is not called";

    g_calls.clear();
    EXPECT_TRUE(m_parent->OnWndMsg(WM_COMMAND, MakeWParam(kControlId, kChangeCode), AsLParam(m_edit), nullptr));
    EXPECT_EQ(g_calls, std::vector<std::string>{"parent:changed"}) << "not reflected: the parent handles it";

    QLineEdit bare;
    EXPECT_FALSE(m_parent->OnWndMsg(WM_COMMAND, MakeWParam(kControlId, kChangeCode), AsLParam(&bare), nullptr))
        << "a sender without window object";
    EXPECT_FALSE(m_parent->OnWndMsg(WM_COMMAND, MakeWParam(0, kChangeCode), AsLParam(m_edit), nullptr))
        << "a control command without identifier";
}

// ---------------------------------------------------------------------------
// Notifications

TEST_F(WndDispatch, NotificationsReachTheParentsEntryForTheSendersIdentifier)
{
    NMHDR header;
    header.hwndFrom = m_edit;
    header.idFrom = 999;   // the identifier is read from the sender
    header.code = static_cast<unsigned int>(kNotifyCode);
    LRESULT result = 0;
    EXPECT_TRUE(m_parent->OnWndMsg(WM_NOTIFY, kControlId, AsLParam(&header), &result));
    EXPECT_EQ(result, 33);
    EXPECT_EQ(g_calls, std::vector<std::string>{"parent:notify 999"});

    header.hwndFrom = nullptr;
    EXPECT_FALSE(m_parent->OnWndMsg(WM_NOTIFY, kControlId, AsLParam(&header), &result)) << "no sender";
    EXPECT_FALSE(m_parent->OnWndMsg(WM_NOTIFY, kControlId, 0, &result)) << "no header at all";
}

TEST_F(WndDispatch, AWindowHandlesNotificationsAboutItselfBeforeItsCommandEntries)
{
    NMHDR header;
    header.hwndFrom = m_edit;
    header.code = static_cast<unsigned int>(kSelfNotifyCode);
    LRESULT result = 0;
    EXPECT_TRUE(m_control->OnWndMsg(WM_NOTIFY, 0, AsLParam(&header), &result));
    EXPECT_EQ(result, 44);
    EXPECT_EQ(g_calls, std::vector<std::string>{"control:notify"});
}

// ---------------------------------------------------------------------------
// Reflection

TEST_F(WndDispatch, ReflectionOfItemAndColourMessages)
{
    int record = 0;
    m_control->drawRecord = &record;
    LRESULT result = 0;
    EXPECT_TRUE(m_control->ReflectChildNotify(WM_DRAWITEM, 7, AsLParam(&record), &result));
    EXPECT_EQ(result, 1);
    EXPECT_EQ(g_calls, std::vector<std::string>{"control:draw 7 record"});
    EXPECT_FALSE(m_control->ReflectChildNotify(WM_MEASUREITEM, 7, AsLParam(&record), &result)) << "no entry";

    QImage image(4, 4, QImage::Format_ARGB32);
    QPainter painter(&image);
    m_control->painter = &painter;
    const auto dc = static_cast<WPARAM>(reinterpret_cast<std::uintptr_t>(&painter));
    g_calls.clear();
    m_control->brush = 0x77;
    result = 0;
    EXPECT_TRUE(m_control->ReflectChildNotify(WM_CTLCOLOREDIT, dc, AsLParam(m_edit), &result));
    EXPECT_EQ(result, 0x77);
    EXPECT_EQ(g_calls, std::vector<std::string>{"control:colour 1 dc"}) << "the type is the message less 0x132";
    EXPECT_FALSE(m_control->ReflectChildNotify(WM_CTLCOLOREDIT, dc, AsLParam(m_edit), nullptr))
        << "a missing result slot counts as zero";
    m_control->brush = 0;
    EXPECT_FALSE(m_control->ReflectChildNotify(WM_CTLCOLORSTATIC, dc, AsLParam(m_edit), &result))
        << "a zero brush";

    EXPECT_TRUE(m_control->ReflectChildNotify(WM_COMMAND, MakeWParam(kControlId, kClickCode), 0, &result));
    EXPECT_FALSE(m_control->ReflectChildNotify(WM_COMMAND, MakeWParam(kControlId, kChangeCode), 0, &result));
    EXPECT_FALSE(m_control->ReflectChildNotify(WM_PAINT, 0, 0, &result)) << "not a notification";
}

// ---------------------------------------------------------------------------
// Messages before the maps

TEST_F(WndDispatch, ActivationAndCursorMessagesGoOnToTheMaps)
{
    QWidget otherWidget;
    CWnd other(&otherWidget);
    m_parent->activateOther = &other;
    m_parent->logCursor = true;
    LRESULT result = 0;
    EXPECT_TRUE(m_parent->OnWndMsg(WM_ACTIVATE, MakeWParam(2, 1), AsLParam(&otherWidget), &result));
    const auto self = static_cast<WPARAM>(reinterpret_cast<std::uintptr_t>(&m_form));
    EXPECT_TRUE(m_parent->OnWndMsg(WM_SETCURSOR, self, static_cast<LPARAM>(MakeWParam(1, WM_MOUSEMOVE)), &result));
    EXPECT_EQ(result, 1);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"activate 2 other 1", "setcursor 1 512 self"}));

    EXPECT_FALSE(m_parent->OnWndMsg(0xC123, 0, 0, nullptr)) << "registered messages have no entries";
}

// ---------------------------------------------------------------------------
// Messages to descendants

TEST_F(WndDispatch, DescendantsInIdentifierOrderDepthFirst)
{
    QWidget a, b, c, d;
    ParentWnd one(&a), two(&b), three(&c), ten(&d);
    one.name = "1";
    two.name = "2";
    three.name = "3";
    ten.name = "10";
    m_parent->MacSetChild(3, &three);
    m_parent->MacSetChild(1, &one);
    m_parent->MacSetChild(2, &two);
    one.MacSetChild(10, &ten);

    m_parent->SendMessageToDescendants(WM_IDLEUPDATECMDUI, 1, 0, 1, 1);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"1", "10", "2", "3"}));
    g_calls.clear();
    m_parent->SendMessageToDescendants(WM_IDLEUPDATECMDUI, 1, 0, 0, 1);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"1", "2", "3"}));
}

TEST_F(WndDispatch, AChildGoneDuringTheRoundIsNotCalled)
{
    QWidget a, b, c;
    ParentWnd one(&a);
    auto two = std::make_unique<ParentWnd>(&b);
    ParentWnd three(&c);
    one.name = "1";
    two->name = "2";
    three.name = "3";
    m_parent->MacSetChild(1, &one);
    m_parent->MacSetChild(2, two.get());
    m_parent->MacSetChild(3, &three);
    one.onIdle = [&] {
        two.reset();   // its destructor takes it out of the parent's map
        m_parent->MacRemoveChild(&three);
    };
    m_parent->SendMessageToDescendants(WM_IDLEUPDATECMDUI, 1, 0, 1, 1);
    EXPECT_EQ(g_calls, std::vector<std::string>{"1"});
}

TEST_F(WndDispatch, TheStaticFormReachesOnlyWindowObjectsOfChildWidgets)
{
    QWidget root;
    auto* first = new QWidget(&root);
    auto* inner = new QWidget(first);
    auto* bare = new QWidget(&root);
    ParentWnd firstWnd(first), innerWnd(inner);
    firstWnd.name = "first";
    innerWnd.name = "inner";
    (void)bare;

    CWnd::SendMessageToDescendants(&root, WM_IDLEUPDATECMDUI, 0, 0, 1, 1);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"first", "inner"}));
    g_calls.clear();
    CWnd::SendMessageToDescendants(&root, WM_IDLEUPDATECMDUI, 0, 0, 0, 1);
    EXPECT_EQ(g_calls, std::vector<std::string>{"first"});
    g_calls.clear();
    CWnd::SendMessageToDescendants(&root, WM_IDLEUPDATECMDUI, 0, 0, 1, 0);
    EXPECT_TRUE(g_calls.empty()) << "without only-permanent the message is sent, which does nothing";
}

// ---------------------------------------------------------------------------
// Sending and posting

std::vector<unsigned int> g_posted;

TEST_F(WndDispatch, PostingPostsTheFirstParameterAsACommandSendingDoesNothing)
{
    g_posted.clear();
    const PostCommandHook former = SetPostCommandHook([](unsigned int id) { g_posted.push_back(id); });
    EXPECT_TRUE(m_parent->PostMessageA(0x1234, 57601, 99));
    EXPECT_TRUE(PostMessageA(nullptr, WM_USER, (WPARAM{1} << 32) | 7, 0)) << "the low 32 bits";
    m_parent->SetModal();
    m_parent->EndModalLoop(5);
    EXPECT_FALSE(m_parent->ContinueModal());
    m_parent->EndModalLoop(6);
    EXPECT_EQ(g_posted, (std::vector<unsigned int>{57601, 7, 0})) << "ending a running modal loop posts command 0";
    SetPostCommandHook(former);

    EXPECT_EQ(m_parent->SendMessage(WM_COMMAND, kEnabledCmd, 0), 0);
    EXPECT_EQ(SendMessage(&m_form, WM_COMMAND, kEnabledCmd, 0), 0);
    EXPECT_TRUE(g_calls.empty());
}

// ---------------------------------------------------------------------------
// Scroll and item-key messages

// A window that records its scroll and item-key handlers.
class ScrollingWnd : public CWnd
{
public:
    using CWnd::CWnd;
    void OnHScroll(unsigned int code, unsigned int pos, CScrollBar* bar) override { Record("h", code, pos, bar); }
    void OnVScroll(unsigned int code, unsigned int pos, CScrollBar* bar) override { Record("v", code, pos, bar); }
    int OnCharToItem(unsigned int key, CListBox* box, unsigned int index) override
    {
        Record("char", key, index, box);
        return -2;
    }
    int OnVKeyToItem(unsigned int key, CListBox* box, unsigned int index) override
    {
        Record("vkey", key, index, box);
        return 5;
    }

    void Record(const char* what, unsigned int first, unsigned int second, const CWnd* control)
    {
        g_calls.push_back(std::string(what) + " " + std::to_string(first) + " " + std::to_string(second)
                          + (control == expected ? " control" : control == nullptr ? " none" : " ?"));
    }

    const CWnd* expected = nullptr;
};

TEST(WndDispatchMessages, ScrollAndItemKeyMessagesReachTheHandlersWithTheirControls)
{
    g_calls.clear();
    AfxResetMsgCache();
    QWidget host;
    ScrollingWnd wnd(&host);
    CScrollBar bar;
    ASSERT_TRUE(bar.Create(SBS_VERT, CRect(0, 0, 15, 100), &wnd, 40));
    auto* list = new QListWidget(&host);
    CWnd::SetControlID(list, 41, 0);
    auto* box = dynamic_cast<CListBox*>(wnd.GetDlgItem(41));
    ASSERT_NE(box, nullptr);

    wnd.expected = &bar;
    EXPECT_EQ(wnd.WindowProc(WM_HSCROLL, MakeWParam(SB_THUMBTRACK, 300), AsLParam(bar.GetSafeHwnd())), 0);
    // Code and position come as signed 16-bit halves.
    EXPECT_EQ(wnd.WindowProc(WM_VSCROLL, MakeWParam(SB_LINEDOWN, 0xFFFF), AsLParam(bar.GetSafeHwnd())), 0);
    wnd.WindowProc(WM_VSCROLL, MakeWParam(SB_LINEUP, 7), 0);
    wnd.expected = box;
    EXPECT_EQ(wnd.WindowProc(WM_CHARTOITEM, MakeWParam('a', 3), AsLParam(list)), -2);
    EXPECT_EQ(wnd.WindowProc(WM_VKEYTOITEM, MakeWParam(0x28, 4), AsLParam(list)), 5);
    // A control of another class is no list box.
    EXPECT_EQ(wnd.WindowProc(WM_VKEYTOITEM, MakeWParam(0x28, 0), AsLParam(bar.GetSafeHwnd())), 5);

    EXPECT_EQ(g_calls, (std::vector<std::string>{"h 5 300 control", "v 1 4294967295 control", "v 0 7 none",
                                                 "char 97 3 control", "vkey 40 4 control", "vkey 40 0 none"}));
    bar.DestroyWindow();
}

// ---------------------------------------------------------------------------
// Event filters

TEST_F(WndDispatch, OneFilterPerWidgetAndHandlerResultsReachEveryFilter)
{
    m_parent->RegisterForQtEvents({QEvent::MouseButtonPress});
    Qt2MfcEventFilter* own = m_parent->GetEventFilter();
    ASSERT_NE(own, nullptr);
    m_parent->RegisterForQtEvents({QEvent::KeyPress}, &m_form);
    EXPECT_EQ(m_parent->GetEventFilter(&m_form), own) << "registering again adds types";
    EXPECT_TRUE(own->IsRegistered(QEvent::MouseButtonPress));
    EXPECT_TRUE(own->IsRegistered(QEvent::KeyPress));
    m_parent->RegisterForQtEvents({QEvent::Close}, m_edit);
    Qt2MfcEventFilter* onEdit = m_parent->GetEventFilter(m_edit);
    ASSERT_NE(onEdit, nullptr);
    EXPECT_NE(onEdit, own);
    EXPECT_EQ(onEdit->GetTarget(), m_parent.get());

    m_parent->SetHandlerResult(false);
    EXPECT_FALSE(own->IsHandled());
    EXPECT_FALSE(onEdit->IsHandled());
    own->SetHandled(true);
    m_parent->Default();
    EXPECT_FALSE(own->IsHandled()) << "Default marks the event not handled";

    QPointer<Qt2MfcEventFilter> gone = onEdit;
    m_parent->UnregisterFromQtEvents(m_edit);
    EXPECT_EQ(m_parent->GetEventFilter(m_edit), nullptr);
    EXPECT_EQ(gone->GetTarget(), nullptr);
    FlushDeferredDeletes();
    EXPECT_EQ(gone, nullptr);
    EXPECT_TRUE(m_edit->close()) << "the edit's close events reach Qt again";
}

} // namespace
} // namespace qn
