// The bridge from Qt events to window handlers: flag words, points, keys and
// typed characters, whether Qt's own processing goes on, and when the command
// states are refreshed.
#include "Mac/MacMFC/Window/CommandHooks.h"
#include "Mac/MacMFC/Window/QNQtEvent.h"
#include "Mac/MacMFC/Window/Qt2MfcEventFilter.h"
#include "Mac/MacMFC/Window/Wnd.h"

#include "../WndTestSupport.h"

#include <gtest/gtest.h>

#include <QtGui/QCloseEvent>
#include <QtGui/QContextMenuEvent>
#include <QtGui/QKeyEvent>
#include <QtGui/QMouseEvent>
#include <QtGui/QMoveEvent>
#include <QtGui/QResizeEvent>
#include <QtGui/QWheelEvent>
#include <QtTest/QTest>

#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace qn {
namespace {

using test::FlushDeferredDeletes;

std::string Hex(unsigned int value)
{
    char text[16];
    std::snprintf(text, sizeof text, "%X", value);
    return text;
}

std::string Pt(CPoint point)
{
    return "(" + std::to_string(point.x) + "," + std::to_string(point.y) + ")";
}

// Counts the events of one type a widget receives, ahead of the filters
// installed before it.
class EventCounter : public QObject
{
public:
    explicit EventCounter(int type) : m_type(type) {}
    int count = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (static_cast<int>(event->type()) == m_type)
            ++count;
        return false;
    }

private:
    int m_type;
};

// A widget that records which events Qt's own processing reached.
class ProbeWidget : public QWidget
{
public:
    int presses = 0;
    int keys = 0;

protected:
    void mousePressEvent(QMouseEvent* event) override
    {
        ++presses;
        QWidget::mousePressEvent(event);
    }
    void keyPressEvent(QKeyEvent* event) override
    {
        ++keys;
        QWidget::keyPressEvent(event);
    }
};

// A window that records its handler calls.  A handler that "handles" leaves
// the handled flag as the filter set it; one that does not calls the base,
// which clears it.
class InputWnd : public CWnd
{
public:
    explicit InputWnd(QWidget* widget) : CWnd(widget) {}

    std::vector<std::string> log;
    bool handles = true;
    bool activateHandles = true;
    std::function<void()> onLButtonDown;

    void Log(const std::string& entry) { log.push_back(entry); }
    template <class Base>
    void Done(Base base)
    {
        if (!handles)
            base();
    }

    int OnMouseActivate(CWnd* frame, unsigned int hit, unsigned int message) override
    {
        Log("activate " + std::to_string(hit) + " " + std::to_string(message) + (frame == nullptr ? " noframe" : ""));
        return activateHandles ? 0 : CWnd::OnMouseActivate(frame, hit, message);
    }
    void OnLButtonDown(unsigned int flags, CPoint point) override
    {
        Log("LDown " + Hex(flags) + " " + Pt(point));
        if (onLButtonDown) {
            // A copy: the callback may delete this window.
            const std::function<void()> callback = onLButtonDown;
            callback();
            return;
        }
        Done([&] { CWnd::OnLButtonDown(flags, point); });
    }
    void OnLButtonUp(unsigned int flags, CPoint point) override
    {
        Log("LUp " + Hex(flags) + " " + Pt(point));
        Done([&] { CWnd::OnLButtonUp(flags, point); });
    }
    void OnLButtonDblClk(unsigned int flags, CPoint point) override { Log("LDbl " + Hex(flags) + " " + Pt(point)); }
    void OnRButtonDown(unsigned int flags, CPoint point) override { Log("RDown " + Hex(flags) + " " + Pt(point)); }
    void OnRButtonUp(unsigned int flags, CPoint point) override { Log("RUp " + Hex(flags) + " " + Pt(point)); }
    void OnRButtonDblClk(unsigned int flags, CPoint point) override { Log("RDbl " + Hex(flags) + " " + Pt(point)); }
    void OnMButtonDown(unsigned int flags, CPoint point) override { Log("MDown " + Hex(flags) + " " + Pt(point)); }
    void OnMButtonUp(unsigned int flags, CPoint point) override { Log("MUp " + Hex(flags) + " " + Pt(point)); }
    void OnMButtonDblClk(unsigned int flags, CPoint point) override { Log("MDbl " + Hex(flags) + " " + Pt(point)); }
    void OnMouseMove(unsigned int flags, CPoint point) override { Log("Move " + Hex(flags) + " " + Pt(point)); }
    void OnMouseLeave() override { Log("Leave"); }
    void OnKeyDown(unsigned int vk, unsigned int count, unsigned int flags) override
    {
        Log("KeyDown " + Hex(vk) + " " + std::to_string(count) + " " + std::to_string(flags));
        Done([&] { CWnd::OnKeyDown(vk, count, flags); });
    }
    void OnKeyUp(unsigned int vk, unsigned int count, unsigned int flags) override
    {
        Log("KeyUp " + Hex(vk) + " " + std::to_string(count) + " " + std::to_string(flags));
    }
    void OnChar(unsigned int ch, unsigned int count, unsigned int flags) override
    {
        Log("Char " + Hex(ch) + " " + std::to_string(count) + " " + std::to_string(flags));
    }
    void OnMove(int x, int y) override { Log("OnMove " + std::to_string(x) + "," + std::to_string(y)); }
    void OnSize(unsigned int type, int cx, int cy) override
    {
        Log("OnSize " + std::to_string(type) + " " + std::to_string(cx) + "x" + std::to_string(cy));
    }
    void OnShowWindow(int show, unsigned int status) override
    {
        Log("Show " + std::to_string(show) + " " + std::to_string(status));
    }
    void OnClose() override
    {
        Log("Close");
        if (!handles)
            SetHandlerResult(false);
    }
    int OnMouseWheel(unsigned int flags, short delta, CPoint point) override
    {
        Log("Wheel " + Hex(flags) + " " + std::to_string(delta) + " " + Pt(point));
        return 1;
    }
    void OnContextMenu(CWnd* wnd, CPoint point) override
    {
        Log(std::string("Context") + (wnd == this ? " self " : " ? ") + Pt(point));
    }
    int OnSetCursor(CWnd* wnd, unsigned int hit, unsigned int message) override
    {
        Log(std::string("SetCursor") + (wnd == this ? " self " : " ? ") + std::to_string(hit) + " "
            + std::to_string(message));
        return 1;
    }
};

const std::initializer_list<int> kAllTypes = {
    QEvent::MouseButtonPress, QEvent::MouseButtonRelease, QEvent::MouseButtonDblClick, QEvent::MouseMove,
    QEvent::KeyPress,         QEvent::KeyRelease,         QEvent::Leave,               QEvent::Move,
    QEvent::Resize,           QEvent::Show,               QEvent::Hide,                QEvent::Close,
    QEvent::Wheel,            QEvent::ContextMenu,        QNQtEvent::SetCursor,        QNQtEvent::Char};

class EventBridge : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_widget = std::make_unique<ProbeWidget>();
        m_widget->setGeometry(100, 100, 200, 150);
        // Without tracking, Qt drops moves without buttons before any filter.
        m_widget->setMouseTracking(true);
        m_wnd = std::make_unique<InputWnd>(m_widget.get());
        m_wnd->RegisterForQtEvents(kAllTypes);
    }
    void TearDown() override
    {
        m_wnd.reset();
        m_widget.reset();
        FlushDeferredDeletes();
    }

    // Delivers what the filter posted to the widget (character and
    // set-cursor events) and the posted tasks.
    void DeliverPosted()
    {
        QCoreApplication::sendPostedEvents(m_widget.get());
        QCoreApplication::sendPostedEvents(QCoreApplication::instance(), QNQtEvent::Task);
    }

    bool Send(QEvent* event) { return QCoreApplication::sendEvent(m_widget.get(), event); }

    std::unique_ptr<ProbeWidget> m_widget;
    std::unique_ptr<InputWnd> m_wnd;
};

// ---------------------------------------------------------------------------
// Mouse

struct ClickCase
{
    Qt::MouseButton button;
    Qt::KeyboardModifiers modifiers;
    const char* press;
    const char* release;
};

TEST_F(EventBridge, MouseFlagWordsFollowButtonsAndModifiers)
{
    const ClickCase cases[] = {
        {Qt::LeftButton, Qt::ShiftModifier, "LDown 5 (3,4)", "LUp 4 (3,4)"},
        {Qt::LeftButton, Qt::NoModifier, "LDown 1 (3,4)", "LUp 0 (3,4)"},
        {Qt::RightButton, Qt::ControlModifier, "RDown A (3,4)", "RUp 8 (3,4)"},
        {Qt::MiddleButton, Qt::NoModifier, "MDown 10 (3,4)", "MUp 0 (3,4)"},
        {Qt::LeftButton, Qt::AltModifier | Qt::KeypadModifier, "LDown 1 (3,4)", "LUp 0 (3,4)"},
        {Qt::LeftButton, Qt::MetaModifier | Qt::ControlModifier, "LDown 4009 (3,4)", "LUp 4008 (3,4)"},
    };
    for (const ClickCase& c : cases) {
        m_wnd->log.clear();
        QTest::mousePress(m_widget.get(), c.button, c.modifiers, QPoint(3, 4));
        QTest::mouseRelease(m_widget.get(), c.button, c.modifiers, QPoint(3, 4));
        EXPECT_EQ(m_wnd->log, (std::vector<std::string>{"activate 0 0 noframe", c.press, c.release}));
    }
    m_wnd->log.clear();
    QTest::mousePress(m_widget.get(), Qt::BackButton, Qt::NoModifier, QPoint(3, 4));
    EXPECT_EQ(m_wnd->log, std::vector<std::string>{"activate 0 0 noframe"}) << "other buttons call nothing";
}

TEST_F(EventBridge, DoubleClicksMovesAndPoints)
{
    QMouseEvent dbl(QEvent::MouseButtonDblClick, QPointF(10.5, 7.4), QPointF(110.5, 107.4), Qt::RightButton,
                    Qt::RightButton, Qt::ShiftModifier);
    Send(&dbl);
    QMouseEvent move(QEvent::MouseMove, QPointF(-2.5, 3.5), QPointF(97.5, 103.5), Qt::NoButton,
                     Qt::LeftButton | Qt::MiddleButton, Qt::NoModifier);
    Send(&move);
    EXPECT_EQ(m_wnd->log, (std::vector<std::string>{"RDbl 6 (11,7)", "Move 11 (-2,4)"}))
        << "local points rounded halves upwards";
}

TEST_F(EventBridge, AMouseMovePostsOneSetCursorEvent)
{
    EventCounter counter(QNQtEvent::SetCursor);
    m_widget->installEventFilter(&counter);
    QMouseEvent move(QEvent::MouseMove, QPointF(5, 6), QPointF(105, 106), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    Send(&move);
    DeliverPosted();
    EXPECT_EQ(counter.count, 1);
    EXPECT_EQ(m_wnd->log, (std::vector<std::string>{"Move 0 (5,6)", "SetCursor self 1 0"}));
}

TEST_F(EventBridge, AControlClickActsAsALeftClickWhoseReleaseFollowsFromTheEventLoop)
{
    QTest::mousePress(m_widget.get(), Qt::RightButton, Qt::MetaModifier, QPoint(8, 9));
    EXPECT_EQ(m_wnd->log, (std::vector<std::string>{"activate 0 0 noframe", "LDown 4002 (8,9)"}));
    DeliverPosted();
    EXPECT_EQ(m_wnd->log.back(), "LUp 4002 (8,9)") << "the same flags and point";
    QTest::mouseRelease(m_widget.get(), Qt::RightButton, Qt::MetaModifier, QPoint(8, 9));
    EXPECT_EQ(m_wnd->log.back(), "RUp 4000 (8,9)") << "the real release";

    // The window may be gone before the release task runs.
    QTest::mousePress(m_widget.get(), Qt::RightButton, Qt::MetaModifier, QPoint(8, 9));
    m_wnd.reset();
    DeliverPosted();
}

TEST_F(EventBridge, APressIsConsumedOnlyWhenNoDefaultHandlerRan)
{
    m_wnd->activateHandles = false;
    QTest::mousePress(m_widget.get(), Qt::LeftButton, Qt::NoModifier, QPoint(1, 1));
    EXPECT_EQ(m_widget->presses, 1) << "the default OnMouseActivate let Qt go on, though LDown handled it";

    m_wnd->activateHandles = true;
    QTest::mousePress(m_widget.get(), Qt::LeftButton, Qt::NoModifier, QPoint(1, 1));
    EXPECT_EQ(m_widget->presses, 1) << "consumed";

    m_wnd->handles = false;
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(1, 1), QPointF(101, 101), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    Send(&press);
    EXPECT_EQ(m_widget->presses, 2) << "a default button handler lets Qt go on";
}

TEST_F(EventBridge, AHandlerThatDestroysItsWindowEndsTheDispatch)
{
    m_wnd->onLButtonDown = [this] { m_wnd.reset(); };
    QTest::mousePress(m_widget.get(), Qt::LeftButton, Qt::NoModifier, QPoint(1, 1));
    EXPECT_EQ(m_wnd, nullptr);
    const int presses = m_widget->presses;
    QTest::mousePress(m_widget.get(), Qt::LeftButton, Qt::NoModifier, QPoint(1, 1));
    EXPECT_EQ(m_widget->presses, presses + 1) << "later events pass through to Qt";
}

TEST_F(EventBridge, WheelContextMenuAndLeave)
{
    QWheelEvent wheel(QPointF(5, 5), QPointF(105.5, 106.2), QPoint(), QPoint(0, -120), Qt::LeftButton,
                      Qt::ControlModifier, Qt::NoScrollPhase, false);
    Send(&wheel);
    QContextMenuEvent context(QContextMenuEvent::Mouse, QPoint(3, 3), QPoint(103, 104));
    Send(&context);
    QEvent leave(QEvent::Leave);
    Send(&leave);
    EXPECT_EQ(m_wnd->log, (std::vector<std::string>{"Wheel 9 -120 (106,106)", "Context self (103,104)", "Leave"}))
        << "a notch backwards is negative; wheel and context points are global";
}

// ---------------------------------------------------------------------------
// Keys and characters

TEST_F(EventBridge, KeysGiveVirtualKeysAndTheirTextArrivesAsCharacters)
{
    QTest::keyClick(m_widget.get(), Qt::Key_A);
    DeliverPosted();
    EXPECT_EQ(m_wnd->log, (std::vector<std::string>{"KeyDown 41 1 0", "KeyUp 41 1 0", "Char 61 0 0"}));

    m_wnd->log.clear();
    QKeyEvent eacute(QEvent::KeyPress, Qt::Key_Eacute, Qt::NoModifier, QString::fromUtf8("é"), false, 3);
    Send(&eacute);
    DeliverPosted();
    EXPECT_EQ(m_wnd->log, (std::vector<std::string>{"KeyDown 0 3 0", "Char FFFFFFC3 0 0", "Char FFFFFFA9 0 0"}))
        << "each UTF-8 byte, sign-extended";

    m_wnd->log.clear();
    QKeyEvent media(QEvent::KeyPress, Qt::Key_MediaPlay, Qt::NoModifier, "x");
    Send(&media);
    DeliverPosted();
    EXPECT_EQ(m_wnd->log, (std::vector<std::string>{"KeyDown 0 1 0", "Char 78 0 0"}))
        << "a key without virtual key still posts its text";
}

TEST_F(EventBridge, AKeyIsAcceptedExactlyWhenHandled)
{
    QKeyEvent handled(QEvent::KeyPress, Qt::Key_B, Qt::NoModifier, "b");
    EXPECT_TRUE(Send(&handled));
    EXPECT_TRUE(handled.isAccepted());
    EXPECT_EQ(m_widget->keys, 0);

    m_wnd->handles = false;
    QKeyEvent passed(QEvent::KeyPress, Qt::Key_B, Qt::NoModifier, "b");
    Send(&passed);
    EXPECT_EQ(m_widget->keys, 1) << "Qt's own processing went on";
    QCoreApplication::removePostedEvents(m_widget.get());
}

// ---------------------------------------------------------------------------
// Window events

TEST_F(EventBridge, ShowHideMoveAndResize)
{
    m_widget->show();
    m_widget->hide();
    QMoveEvent move(QPoint(40, 50), QPoint(10, 10));
    Send(&move);
    QResizeEvent resize(QSize(320, 240), QSize(200, 150));
    Send(&resize);
    const std::vector<std::string> expected = {"Show 1 0", "Show 0 0", "OnMove 40,50", "OnSize 0 320x240"};
    std::vector<std::string> seen;
    for (const std::string& entry : m_wnd->log) {
        if (entry.rfind("Show", 0) == 0 || entry == "OnMove 40,50" || entry == "OnSize 0 320x240")
            seen.push_back(entry);
    }
    EXPECT_EQ(seen, expected);
}

TEST_F(EventBridge, ACloseLeftHandledIsIgnoredAndOneMarkedUnhandledCloses)
{
    m_widget->show();
    EXPECT_FALSE(m_widget->close()) << "consumed and ignored: Qt does not close the widget";
    EXPECT_TRUE(m_widget->isVisible());
    EXPECT_EQ(m_wnd->log.back(), "Close");

    m_wnd->handles = false;
    QCloseEvent close;
    Send(&close);
    EXPECT_TRUE(close.isAccepted());
    EXPECT_TRUE(m_widget->close());
    EXPECT_FALSE(m_widget->isVisible());
}

// ---------------------------------------------------------------------------
// What passes through

TEST_F(EventBridge, UnregisteredTypesAndFiltersWithoutTargetPassThrough)
{
    QWidget other;
    InputWnd wnd(&other);
    wnd.RegisterForQtEvents({QEvent::MouseButtonRelease});
    QKeyEvent key(QEvent::KeyPress, Qt::Key_C, Qt::NoModifier, "c");
    QCoreApplication::sendEvent(&other, &key);
    EXPECT_TRUE(wnd.log.empty());

    Qt2MfcEventFilter* filter = m_wnd->GetEventFilter();
    ASSERT_NE(filter, nullptr);
    filter->SetTarget(nullptr);
    QTest::mousePress(m_widget.get(), Qt::LeftButton, Qt::NoModifier, QPoint(1, 1));
    EXPECT_EQ(m_widget->presses, 1);
    EXPECT_TRUE(m_wnd->log.empty());
    filter->SetTarget(m_wnd.get());
}

// ---------------------------------------------------------------------------
// Command-state refresh

int g_refreshes = 0;

struct RefreshCase
{
    const char* what;
    std::function<void(QWidget*)> send;
    bool refreshes;
};

void SendTo(QWidget* widget, QEvent&& event)
{
    QCoreApplication::sendEvent(widget, &event);
}

const RefreshCase kRefreshCases[] = {
    {"press", [](QWidget* w) { QTest::mousePress(w, Qt::LeftButton, Qt::NoModifier, QPoint(1, 1)); }, true},
    {"release", [](QWidget* w) { QTest::mouseRelease(w, Qt::LeftButton, Qt::NoModifier, QPoint(1, 1)); }, true},
    {"double click",
     [](QWidget* w) {
         SendTo(w, QMouseEvent(QEvent::MouseButtonDblClick, QPointF(1, 1), QPointF(1, 1), Qt::LeftButton,
                               Qt::LeftButton, Qt::NoModifier));
     },
     true},
    {"mouse move",
     [](QWidget* w) {
         SendTo(w, QMouseEvent(QEvent::MouseMove, QPointF(1, 1), QPointF(1, 1), Qt::NoButton, Qt::NoButton,
                               Qt::NoModifier));
     },
     false},
    {"key press", [](QWidget* w) { SendTo(w, QKeyEvent(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, "a")); }, true},
    {"key release", [](QWidget* w) { SendTo(w, QKeyEvent(QEvent::KeyRelease, Qt::Key_A, Qt::NoModifier)); }, true},
    {"leave", [](QWidget* w) { SendTo(w, QEvent(QEvent::Leave)); }, false},
    {"move", [](QWidget* w) { SendTo(w, QMoveEvent(QPoint(1, 1), QPoint(0, 0))); }, false},
    {"resize", [](QWidget* w) { SendTo(w, QResizeEvent(QSize(5, 5), QSize(4, 4))); }, false},
    {"show", [](QWidget* w) { SendTo(w, QShowEvent()); }, true},
    {"hide", [](QWidget* w) { SendTo(w, QHideEvent()); }, true},
    {"close", [](QWidget* w) { SendTo(w, QCloseEvent()); }, true},
    {"wheel",
     [](QWidget* w) {
         SendTo(w, QWheelEvent(QPointF(1, 1), QPointF(1, 1), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                               Qt::NoScrollPhase, false));
     },
     true},
    {"context menu", [](QWidget* w) { SendTo(w, QContextMenuEvent(QContextMenuEvent::Mouse, QPoint(1, 1))); }, true},
    {"set cursor", [](QWidget* w) { SendTo(w, QNQtSetCursorEvent(QPoint(1, 1))); }, false},
    {"character", [](QWidget* w) { SendTo(w, QNQtCharEvent("a")); }, true},
};

// The event loop turned until a refresh asked for after the paint has run;
// what the event posted to the widget (a key's character, a move's cursor)
// is dropped first, not handled as an input of its own.
void FinishRefresh(QWidget* widget)
{
    QCoreApplication::removePostedEvents(widget);
    for (int turn = 0; turn < 10 && IsCommandStatesRefreshPending(); ++turn)
        QCoreApplication::processEvents();
}

TEST_F(EventBridge, CommandStatesRefreshAfterInputButNotAfterTheFrequentEvents)
{
    // A refresh an earlier test left waiting is not this test's.
    RunPendingCommandStatesRefresh();
    g_refreshes = 0;
    const InputRefreshHook former = SetInputRefreshHook([] { ++g_refreshes; });
    {
        test::ScopedMainWnd main(m_wnd.get());
        for (const RefreshCase& c : kRefreshCases) {
            g_refreshes = 0;
            c.send(m_widget.get());
            FinishRefresh(m_widget.get());
            EXPECT_FALSE(IsCommandStatesRefreshPending()) << c.what;
            EXPECT_EQ(g_refreshes, c.refreshes ? 1 : 0) << c.what;
        }
    }
    for (const RefreshCase& c : kRefreshCases) {
        g_refreshes = 0;
        c.send(m_widget.get());
        FinishRefresh(m_widget.get());
        EXPECT_EQ(g_refreshes, 0) << "without main window: " << c.what;
    }
    SetInputRefreshHook(former);
    QCoreApplication::removePostedEvents(m_widget.get());
}

// A widget that notes its paints in the log the refresh hook writes to.
std::vector<std::string>* g_order = nullptr;

class PaintProbe : public QWidget
{
protected:
    void paintEvent(QPaintEvent*) override
    {
        if (g_order != nullptr)
            g_order->push_back("paint");
    }
};

// Where the event loop serves posted tasks (the program's): the refresh an
// input event asks for runs after the paint the event asked for, once the
// event loop has turned; an input event or a posted task that comes first
// finds it done before it is handled; a burst of input asks for one more.
TEST_F(EventBridge, CommandStatesRefreshAfterThePaintAnInputAskedForAndBeforeTheNextInput)
{
    RunPendingCommandStatesRefresh();
    std::vector<std::string> order;
    g_order = &order;
    GlobalEventFilter served;
    served.Install(QCoreApplication::instance());
    ASSERT_TRUE(AreTasksServed());
    const InputRefreshHook former = SetInputRefreshHook([] { g_order->push_back("refresh"); });
    PaintProbe shown;
    shown.setGeometry(40, 40, 60, 60);
    shown.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&shown));
    QTest::qWait(20);
    {
        test::ScopedMainWnd main(m_wnd.get());
        // The press changes what shows; its refresh waits.
        order.clear();
        shown.update();
        QTest::mousePress(m_widget.get(), Qt::LeftButton, Qt::NoModifier, QPoint(1, 1));
        EXPECT_TRUE(order.empty()) << "nothing before the paint";
        EXPECT_TRUE(IsCommandStatesRefreshPending());
        // The release finds the press's refresh done before its handler.
        m_wnd->log.clear();
        QTest::mouseRelease(m_widget.get(), Qt::LeftButton, Qt::NoModifier, QPoint(1, 1));
        ASSERT_EQ(order, std::vector<std::string>{"refresh"});
        EXPECT_TRUE(IsCommandStatesRefreshPending());
        for (int turn = 0; turn < 20 && IsCommandStatesRefreshPending(); ++turn)
            QTest::qWait(5);
        EXPECT_FALSE(IsCommandStatesRefreshPending());
        EXPECT_EQ(order, (std::vector<std::string>{"refresh", "paint", "refresh"}))
            << "the release's refresh after the paint, once";

        // A key after an input whose refresh waits: refreshed before the key's handler.
        QTest::mousePress(m_widget.get(), Qt::LeftButton, Qt::NoModifier, QPoint(1, 1));
        order.clear();
        m_wnd->log.clear();
        SendTo(m_widget.get(), QKeyEvent(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, "a"));
        ASSERT_FALSE(order.empty());
        EXPECT_EQ(order.front(), "refresh");
        EXPECT_FALSE(m_wnd->log.empty()) << "the key reached its handler";

        // A posted task after an input whose refresh waits: refreshed first.
        DeliverPosted();
        order.clear();
        QTest::mouseRelease(m_widget.get(), Qt::LeftButton, Qt::NoModifier, QPoint(1, 1));
        order.clear();
        PostTask([] { g_order->push_back("task"); });
        QCoreApplication::sendPostedEvents(QCoreApplication::instance(), QNQtEvent::Task);
        EXPECT_EQ(order, (std::vector<std::string>{"refresh", "task"}));
        EXPECT_FALSE(IsCommandStatesRefreshPending());
    }
    for (int turn = 0; turn < 5; ++turn)
        QTest::qWait(2);
    served.Remove(QCoreApplication::instance());
    SetInputRefreshHook(former);
    g_order = nullptr;
    QCoreApplication::removePostedEvents(m_widget.get());
}

} // namespace
} // namespace qn
