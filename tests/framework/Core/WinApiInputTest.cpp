// Win32-named functions for messages, window text, scroll bars, capture, the
// cursor, the keyboard and the display, and the framework helpers over them.
#include "../TestApp.h"
#include "../WndTestSupport.h"

#include "Mac/MacMFC/Core/AfxGlobals.h"
#include "Mac/MacMFC/Core/MessageMap.h"
#include "Mac/MacMFC/WinApi/WinApiWindows.h"
#include "Mac/MacMFC/Window/ControlID.h"
#include "Mac/MacMFC/Window/Wnd.h"

#include "Mac/MacOthers/System/MacPlatformGlue.h"

#include <gtest/gtest.h>

#include <QtGui/QCursor>
#include <QtGui/QGuiApplication>
#include <QtGui/QScreen>
#include <QtTest/QTest>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QWidget>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace qn {
namespace {

// --- Fixed results -------------------------------------------------------------

struct FixedCase
{
    const char* name;
    std::function<long long()> call;
    long long expected;
};

TEST(WinApiFixedResults, StubsAnswerTheirFixedValues)
{
    QWidget widget;
    tagMSG msg;
    tagRECT rect{1, 2, 3, 4};
    int menu = 0;
    const FixedCase cases[] = {
        {"PostMessageW", [&] { return PostMessageW(&widget, WM_COMMAND, 57601, 0); }, 0},
        {"PostThreadMessageA", [] { return PostThreadMessageA(1, WM_COMMAND, 57601, 0); }, 0},
        {"TranslateMessage", [&] { return TranslateMessage(&msg); }, 0},
        {"TranslateAcceleratorA", [&] { return TranslateAcceleratorA(&widget, nullptr, &msg); }, 0},
        {"TranslateMDISysAccel", [&] { return TranslateMDISysAccel(&widget, &msg); }, 0},
        {"DefFrameProcA", [&] { return DefFrameProcA(&widget, nullptr, WM_COMMAND, 1, 2); }, 0},
        {"MessageBoxW", [&] { return MessageBoxW(&widget, L"text", L"caption", MB_YESNO); }, 0},
        {"GetWindowTextLengthA", [&] { return GetWindowTextLengthA(&widget); }, 0},
        {"GetWindowTextLengthW", [&] { return GetWindowTextLengthW(&widget); }, 0},
        {"MapDialogRect", [&] { return MapDialogRect(&widget, &rect); }, 1},
        {"SetScrollRange", [&] { return SetScrollRange(&widget, 0, 0, 100, 1); }, 0},
        {"EnableScrollBar", [&] { return EnableScrollBar(&widget, 0, 0); }, 0},
        {"ScrollWindowEx", [&] { return ScrollWindowEx(&widget, 1, 1, nullptr, nullptr, nullptr, nullptr, 0); }, 0},
        {"ShowScrollBar showing", [&] { return ShowScrollBar(&widget, 0, 1); }, 0},
        {"ShowScrollBar hiding", [&] { return ShowScrollBar(&widget, 0, 0); }, 1},
        {"GetCapture", [] { return GetCapture() != nullptr; }, 0},
        {"SetCapture", [&] { return SetCapture(&widget) != nullptr; }, 0},
        {"SetCursorPos", [] { return SetCursorPos(10, 10); }, 0},
        {"LoadCursorW", [] { return LoadCursorW(nullptr, L"x") != nullptr; }, 0},
        {"TrackMouseEvent", [] { return TrackMouseEvent(nullptr); }, 0},
        {"GetSystemMetrics", [] { return GetSystemMetrics(0); }, 0},
        {"VkKeyScanW", [] { return VkKeyScanW(L'a'); }, 0},
        {"IsMenu of null", [] { return IsMenu(nullptr); }, 0},
        {"IsMenu of anything", [&] { return IsMenu(&menu); }, 1},
        {"CopyRect with null", [&] { return CopyRect(nullptr, &rect); }, 0},
        {"SetForegroundWindow of null", [] { return SetForegroundWindow(nullptr); }, 0},
    };
    for (const FixedCase& c : cases)
        EXPECT_EQ(c.call(), c.expected) << c.name;
    EXPECT_EQ(rect.left, 1);  // MapDialogRect: dialog units are pixels
    EXPECT_EQ(rect.bottom, 4);
}

TEST(WinApiText, NoTextIsHandedOutAndNothingWrittenPastTheBuffer)
{
    QWidget widget;
    widget.setWindowTitle("Title");
    struct Case
    {
        const char* name;
        std::function<int(char*, int)> call;
    };
    const Case cases[] = {
        {"GetWindowTextA", [&](char* b, int n) { return GetWindowTextA(&widget, b, n); }},
        {"GetClassNameA", [&](char* b, int n) { return GetClassNameA(&widget, b, n); }},
        {"GetClassName", [&](char* b, int n) { return GetClassName(&widget, b, n); }},
    };
    for (const Case& c : cases) {
        for (int size : {0, 1, 4}) {
            char buffer[8];
            std::memset(buffer, 'x', sizeof buffer);
            EXPECT_EQ(c.call(buffer, size), 0) << c.name;
            EXPECT_EQ(buffer[0], size > 0 ? '\0' : 'x') << c.name << " " << size;
            EXPECT_EQ(std::count(buffer + 1, buffer + sizeof buffer, 'x'), 7) << c.name << " " << size;
        }
        EXPECT_EQ(c.call(nullptr, 4), 0) << c.name;
    }
    wchar_t wide[4] = {L'x', L'x', L'x', L'x'};
    EXPECT_EQ(GetWindowTextW(&widget, wide, 1), 0);
    EXPECT_EQ(wide[0], L'\0');
    EXPECT_EQ(wide[1], L'x');
}

TEST(WinApiControlData, TagsNameThePropertyLowestByteFirst)
{
    struct Case
    {
        unsigned int tag;
        const char* property;
    };
    const Case cases[] = {
        {0x74786554u, "Text"},  // 'txeT' read as four characters
        {0x00006261u, "ab"},    // ends at the first zero byte
        {0x41004242u, "BB"},
    };
    for (const Case& c : cases) {
        QWidget widget;
        const char value[4] = {'v', 'a', 'l', '\0'};
        EXPECT_EQ(SetControlData(&widget, 0, c.tag, sizeof value, value), 0);
        EXPECT_EQ(widget.property(c.property).toByteArray(), QByteArray(value, 4)) << c.property;
        char out[4] = {};
        EXPECT_EQ(GetControlData(&widget, 0, c.tag, sizeof out, out, nullptr), 0);
        EXPECT_STREQ(out, "val");
        EXPECT_EQ(GetControlData(&widget, 0, c.tag + 1, sizeof out, out, nullptr), 1);
    }
}

// --- Display and keyboard tables ---------------------------------------------------

TEST(WinApiDisplay, SystemColours)
{
    const std::vector<std::pair<int, unsigned int>> cases = {
        {-1, 0},       {4, 0},         {5, 0xFFFFFF},  {6, 0},         {11, 0},       {12, 0xEBEBEB},
        {13, 0x96C6FB}, {14, 0},        {15, 0xEFEFEF}, {16, 0xDCDCDC}, {17, 0xC0C0C0}, {18, 0x00FF7F},
        {19, 0},       {21, 0},        {22, 0xE1E1E1}, {23, 0},
    };
    for (const auto& [index, colour] : cases)
        EXPECT_EQ(GetSysColor(index), colour) << index;
}

TEST(WinApiKeyboard, KeyScanCodes)
{
    const std::vector<std::pair<char, short>> cases = {
        {'a', 0x41}, {'z', 0x5A}, {'q', 0x51}, {'A', 0x41}, {'Z', 0x5A}, {'0', 0x30}, {'9', 0x39},
        {',', 0x2C}, {'.', 0},    {' ', 0},    {'\0', 0},   {'@', 0},    {'[', 0},    {'{', 0},
    };
    for (const auto& [ch, code] : cases)
        EXPECT_EQ(VkKeyScanA(ch), code) << ch;
}

TEST(WinApiKeyboard, ShiftAndControlReadDownWhileHeld)
{
    QLineEdit target;
    struct Case
    {
        Qt::KeyboardModifiers held;
        int vk;
        int expected;
    };
    const Case cases[] = {
        {Qt::ControlModifier, VK_CONTROL, -32768},
        {Qt::NoModifier, VK_CONTROL, 0},
        {Qt::ShiftModifier, VK_SHIFT, -32768},
        {Qt::ShiftModifier, VK_CONTROL, 0},
        {Qt::ControlModifier | Qt::ShiftModifier, VK_SHIFT, -32768},
        {Qt::ControlModifier, 65, 0},  // letters always read 0
        {Qt::NoModifier, VK_CAPITAL, 0},
        {Qt::ShiftModifier, 223, 0},  // beyond the table
        {Qt::ShiftModifier, -5, 0},
    };
    for (const Case& c : cases) {
        QTest::keyPress(&target, Qt::Key_A, c.held);
        EXPECT_EQ(GetKeyState(c.vk), c.expected) << c.vk << " " << c.held;
        QTest::keyRelease(&target, Qt::Key_A, Qt::NoModifier);
    }
    EXPECT_EQ(GetKeyState(VK_CONTROL), 0);
}

TEST(WinApiKeyboard, CapsLockReadsThePlatformsToggleState)
{
    // The low (toggle) bit follows the platform's Caps Lock state; the key is
    // never reported as held.
    EXPECT_EQ(GetKeyState(VK_CAPITAL), IsCapslockOn() != 0 ? 1 : 0);
    // Without an X display the state reads off rather than failing.
    EXPECT_EQ(CapsLockOnDisplay(":qn-no-such-display"), 0u);
}

// --- Scroll bars, cursor, geometry -------------------------------------------------

TEST(WinApiScrollBars, PositionIsTheSlidersValue)
{
    QScrollBar bar(Qt::Horizontal);
    bar.setRange(0, 100);
    EXPECT_TRUE(SetScrollPos(&bar, 0, 42, 1));
    EXPECT_EQ(bar.value(), 42);
    EXPECT_EQ(GetScrollPos(&bar, 1), 42);
    QWidget notABar;
    EXPECT_EQ(GetScrollPos(&notABar, 0), 0);

    qputenv("QN_NOT_IMPLEMENTED", "ignore");
    int low = 5;
    int high = 5;
    EXPECT_EQ(GetScrollRange(&bar, 0, &low, &high), 0);
    EXPECT_EQ(low, 0);
    EXPECT_EQ(high, 0);
    qunsetenv("QN_NOT_IMPLEMENTED");
}

TEST(WinApiGeometry, CursorRectanglesAndWorkArea)
{
    tagPOINT point{-1, -1};
    EXPECT_TRUE(GetCursorPos(&point));
    EXPECT_EQ(point.x, QCursor::pos().x());
    EXPECT_EQ(point.y, QCursor::pos().y());
    EXPECT_FALSE(GetCursorPos(nullptr));

    tagRECT copy{0, 0, 0, 0};
    const tagRECT source{1, 2, 30, 40};
    EXPECT_TRUE(CopyRect(&copy, &source));
    EXPECT_EQ(copy.right, 30);
    EXPECT_EQ(copy.bottom, 40);

    tagRECT area{-1, -1, -1, -1};
    ASSERT_TRUE(SystemParametersInfoA(SPI_GETWORKAREA, 0, &area, 0));
    const QRect expected = QGuiApplication::screens().first()->availableGeometry();
    EXPECT_EQ(area.left, expected.left());
    EXPECT_EQ(area.right - area.left, expected.width());
    EXPECT_EQ(area.bottom - area.top, expected.height());
    EXPECT_FALSE(SystemParametersInfoA(SPI_GETWORKAREA, 0, &area, 1));
    EXPECT_FALSE(SystemParametersInfoA(SPI_GETWORKAREA, 0, nullptr, 0));
    EXPECT_FALSE(SystemParametersInfoA(47, 0, &area, 0));
}

// --- Dispatching a message record --------------------------------------------------

constexpr unsigned int kHandledCmd = 45301;
constexpr unsigned int kPrivateMsg = 0x0500;
std::vector<std::string> g_dispatched;

class DispatchWnd : public CWnd
{
public:
    using CWnd::CWnd;
    void OnHandled() { g_dispatched.push_back(name + ":command"); }
    LRESULT OnPrivate(WPARAM wParam, LPARAM)
    {
        g_dispatched.push_back(name + ":private");
        return static_cast<LRESULT>(wParam);
    }
    std::string name;
    DECLARE_MESSAGE_MAP()
};

constexpr unsigned int kPreviewClose = 0xE300;

BEGIN_MESSAGE_MAP(DispatchWnd, CWnd)
    ON_COMMAND(kHandledCmd, OnHandled)
    ON_COMMAND(kPreviewClose, OnHandled)
    ON_MESSAGE(kPrivateMsg, OnPrivate)
END_MESSAGE_MAP()

struct DispatchCase
{
    const char* what;
    bool toWindow;  // addressed to the window object's widget, else to a bare widget
    bool withMain;
    unsigned int message;
    WPARAM wParam;
    bool handled;
    std::vector<std::string> calls;
};

TEST(WinApiDispatch, WindowFirstThenTheCommandRoute)
{
    const DispatchCase cases[] = {
        {"message to its window", true, false, kPrivateMsg, 9, true, {"window:private"}},
        {"message nobody maps", false, true, kPrivateMsg, 9, false, {}},
        {"command to its window", true, true, WM_COMMAND, kHandledCmd, true, {"window:command"}},
        {"command reaches the main window", false, true, WM_COMMAND, kHandledCmd, true, {"main:command"}},
        {"command nobody handles", false, true, WM_COMMAND, kHandledCmd + 1, false, {}},
        {"command without a main window", false, false, WM_COMMAND, kHandledCmd, false, {}},
    };
    for (const DispatchCase& c : cases) {
        QWidget windowWidget;
        QWidget mainWidget;
        QWidget bare;
        DispatchWnd window(&windowWidget);
        window.name = "window";
        DispatchWnd mainWnd(&mainWidget);
        mainWnd.name = "main";
        test::ScopedMainWnd main(c.withMain ? &mainWnd : nullptr);
        g_dispatched.clear();

        tagMSG msg;
        msg.hwnd = c.toWindow ? &windowWidget : &bare;
        msg.message = c.message;
        msg.wParam = c.wParam;
        EXPECT_EQ(DispatchMessage(&msg) != 0, c.handled) << c.what;
        EXPECT_EQ(g_dispatched, c.calls) << c.what;
    }
    EXPECT_EQ(DispatchMessage(nullptr), 0);
}

// --- Framework helpers ---------------------------------------------------------------

TEST(AfxHelpers, ClassNamesCompareAgainstTheEmptyName)
{
    QWidget widget;
    EXPECT_TRUE(_AfxCompareClassName(&widget, ""));
    EXPECT_FALSE(_AfxCompareClassName(&widget, "QWidget"));
    EXPECT_FALSE(_AfxCompareClassName(&widget, nullptr));
}

TEST(AfxHelpers, CancelModesLeaveEverythingAsItWas)
{
    QWidget window;
    auto* combo = new QComboBox(&window);
    combo->addItems({"a", "b"});
    combo->setCurrentIndex(1);
    window.show();
    combo->setFocus();
    AfxCancelModes(&window);
    AfxCancelModes(nullptr);
    EXPECT_EQ(combo->currentIndex(), 1);
}

} // namespace
} // namespace qn
