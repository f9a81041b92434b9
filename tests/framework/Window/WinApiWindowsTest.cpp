// The Win32-named functions for windows and controls: handle tests, control
// lookup, window long values, hierarchy, and cursors.
#include "Mac/MacMFC/WinApi/WinApiWindows.h"
#include "Mac/MacMFC/Window/ControlID.h"
#include "Mac/MacMFC/Window/Wnd.h"

#include "../WndTestSupport.h"

#include <gtest/gtest.h>

#include <QtWidgets/QApplication>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtCore/QPointer>

#include <cstdint>
#include <cstdlib>
#include <string>

namespace qn {
namespace {

using test::FlushDeferredDeletes;

using test::Tag;

QWidget* Handle(std::intptr_t value)
{
    return reinterpret_cast<QWidget*>(value);
}

TEST(WinApiWindowsHandles, WindowsControlsAndViews)
{
    QWidget plain, withInt, control, view;
    withInt.setProperty("WPID", 12);
    Tag(&control, 1, kControlKindEdit);
    Tag(&view, 2, kControlKindView);
    struct Case
    {
        const char* what;
        QWidget* widget;
        int control;
        int window;
        int isWindow;
        int isControlWidget;
    };
    const Case cases[] = {
        {"plain widget", &plain, 0, 1, 1, 0},     {"plain integer", &withInt, 0, 1, 1, 0},
        {"control", &control, 1, 0, 1, 1},        {"view", &view, 1, 1, 1, 0},
        {"null", nullptr, 0, 0, 0, 0},            {"handle -2", Handle(-2), 0, 0, 0, 0},
        {"handle -1", Handle(-1), 0, 0, 0, 0},    {"handle 1", Handle(1), 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(IsValidControlHandle(c.widget), c.control) << c.what;
        EXPECT_EQ(IsValidWindowPtr(c.widget), c.window) << c.what;
        EXPECT_EQ(IsWindow(c.widget), c.isWindow) << c.what;
        EXPECT_EQ(IsControlWidget(c.widget), c.isControlWidget) << c.what;
    }
}

TEST(WinApiWindowsControls, LookupTriesTheKindsInOrderDepthFirst)
{
    QWidget dialog;
    auto* ok = new QPushButton(&dialog);
    auto* box = new QWidget(&dialog);
    auto* nested = new QLineEdit(box);
    auto* later = new QLineEdit(&dialog);
    Tag(ok, 1, kControlKindButton);
    Tag(nested, 2, kControlKindEdit);
    Tag(later, 2, kControlKindEdit);

    EXPECT_EQ(GetDlgItem(&dialog, 1), ok);
    Tag(later, 1, kControlKindEdit);
    EXPECT_EQ(GetDlgItem(&dialog, 1), later) << "an edit control wins over a button";

    Tag(later, 2, kControlKindEdit);
    const ControlID two{2, kControlKindEdit};
    QWidget* found = &dialog;
    EXPECT_EQ(GetControlByID(&dialog, &two, &found), 0);
    EXPECT_EQ(found, nested) << "a child's own children come before its later siblings";
    const ControlID missing{3, kControlKindEdit};
    EXPECT_NE(GetControlByID(&dialog, &missing, &found), 0);
    EXPECT_EQ(found, nullptr);

    EXPECT_EQ(GetDlgCtrlID(nested), 2);
    EXPECT_EQ(GetDlgCtrlID(box), 0);
}

TEST(WinApiWindowsControls, AFailedLookupWarnsUnlessSwitchedOff)
{
    QWidget dialog;
    auto* edit = new QLineEdit(&dialog);
    Tag(edit, 1, kControlKindEdit);
    const std::string saved = std::getenv("QN_NOT_IMPLEMENTED") != nullptr ? std::getenv("QN_NOT_IMPLEMENTED") : "";

    unsetenv("QN_NOT_IMPLEMENTED");
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(GetDlgItem(edit, 1), nullptr) << "a control handle is no window";
    EXPECT_EQ(GetDlgItem(&dialog, 5), nullptr);
    const std::string warned = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(warned.find("NOT_IMPLEMENTED_WARN: HiView API at "), 0u) << warned;
    EXPECT_NE(warned.find("NOT_IMPLEMENTED_WARN: HiView API at ", 10), std::string::npos) << warned;

    setenv("QN_NOT_IMPLEMENTED", "ignore", 1);
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(GetDlgItem(&dialog, 5), nullptr);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
    setenv("QN_NOT_IMPLEMENTED", saved.c_str(), 1);
}

TEST(WinApiWindowsControls, PropertiesCopyNoMoreThanIsStored)
{
    QWidget widget;
    const unsigned char stored[2] = {0xAB, 0xCD};
    EXPECT_EQ(SetControlProperty(&widget, nullptr, "ABCD", sizeof stored, stored), 0);
    unsigned char out[4] = {1, 2, 3, 4};
    EXPECT_EQ(GetControlProperty(&widget, nullptr, "ABCD", sizeof out, nullptr, out), 0);
    EXPECT_EQ(out[0], 0xAB);
    EXPECT_EQ(out[1], 0xCD);
    EXPECT_EQ(out[2], 3) << "bytes past the stored ones are left alone";
    EXPECT_EQ(GetControlProperty(&widget, nullptr, "none", sizeof out, nullptr, out), 1);
}

TEST(WinApiWindowsLong, ControlsStoreStylesAndIdentifiers)
{
    QWidget dialog;
    auto* edit = new QLineEdit(&dialog);
    Tag(edit, 4, kControlKindEdit);
    EXPECT_EQ(GetWindowLong(edit, GWL_STYLE), static_cast<int>(WS_CHILD)) << "before any style was stored";
    EXPECT_EQ(SetWindowLongA(edit, GWL_STYLE, 0x1234), static_cast<int>(WS_CHILD));
    EXPECT_EQ(GetWindowLong(edit, GWL_STYLE), 0x1234);
    EXPECT_EQ(SetWindowLongA(edit, GWL_EXSTYLE, 0x20), 0);
    EXPECT_EQ(GetWindowLong(edit, GWL_EXSTYLE), 0x20);

    EXPECT_EQ(SetWindowLongA(edit, GWL_ID, 7), 4);
    EXPECT_EQ(GetWindowLong(edit, GWL_ID), 7);
    EXPECT_EQ(GetDlgItem(&dialog, 7), edit) << "the kind is kept";

    EXPECT_EQ(SetWindowLongA(&dialog, GWL_ID, 9), 0) << "no control identity to change";
    EXPECT_EQ(GetWindowLong(&dialog, GWL_ID), 0);
    EXPECT_EQ(SetWindowLongA(&dialog, GWL_STYLE, 0x1234), GetWindowLong(&dialog, GWL_STYLE));
    EXPECT_FALSE(dialog.property("CPWS").isValid()) << "windows store no style";
    EXPECT_EQ(GetWindowLong(edit, 0), 0);
    EXPECT_EQ(SetWindowLongA(edit, 0, 5), 0);
    EXPECT_EQ(GetWindowLong(nullptr, GWL_STYLE), 0);
}

TEST(WinApiWindowsLong, AWindowsStyleIsItsWidgetsState)
{
    struct Case
    {
        Qt::WindowFlags flags;
        unsigned int frameBits;
    };
    const Case cases[] = {
        {Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint, WS_CAPTION | WS_THICKFRAME},
        {Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::FramelessWindowHint, WS_CAPTION},
        {Qt::Window | Qt::CustomizeWindowHint, WS_BORDER | WS_THICKFRAME},
        {Qt::Window | Qt::CustomizeWindowHint | Qt::FramelessWindowHint, 0},
        // Qt gives a window with buttons a title.
        {Qt::Window | Qt::CustomizeWindowHint | Qt::WindowMinimizeButtonHint,
         WS_MINIMIZEBOX | WS_CAPTION | WS_THICKFRAME},
        {Qt::Window | Qt::CustomizeWindowHint | Qt::WindowMaximizeButtonHint,
         WS_MAXIMIZEBOX | WS_CAPTION | WS_THICKFRAME},
    };
    for (const Case& c : cases) {
        QWidget widget(nullptr, c.flags);
        EXPECT_EQ(static_cast<unsigned int>(GetWindowLong(&widget, GWL_STYLE)), c.frameBits) << c.flags;
    }
    QWidget widget(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::FramelessWindowHint);
    widget.setEnabled(false);
    EXPECT_EQ(static_cast<unsigned int>(GetWindowLong(&widget, GWL_STYLE)), static_cast<unsigned int>(WS_DISABLED));
    widget.setEnabled(true);
    widget.show();
    EXPECT_EQ(static_cast<unsigned int>(GetWindowLong(&widget, GWL_STYLE)), static_cast<unsigned int>(WS_VISIBLE));
    widget.showMinimized();
    EXPECT_NE(GetWindowLong(&widget, GWL_STYLE) & static_cast<int>(WS_MINIMIZE), 0);
    widget.showMaximized();
    EXPECT_NE(GetWindowLong(&widget, GWL_STYLE) & static_cast<int>(WS_MAXIMIZE), 0);
    EXPECT_EQ(GetWindowLong(&widget, GWL_EXSTYLE), 0);
}

TEST(WinApiWindowsHierarchy, ParentsAndSiblings)
{
    QWidget mainWidget;
    CWnd mainWnd(&mainWidget);
    QWidget form;
    auto* first = new QWidget(&form);
    auto* control = new QLineEdit(&form);
    auto* last = new QWidget(&form);
    Tag(control, 1, kControlKindEdit);

    EXPECT_EQ(GetParent(control), &form) << "a control's Qt parent";
    EXPECT_EQ(GetParent(first), nullptr) << "a window without main window";
    {
        test::ScopedMainWnd main(&mainWnd);
        EXPECT_EQ(GetParent(first), &mainWidget) << "a window's parent is the main window";
        EXPECT_EQ(GetParent(&mainWidget), nullptr) << "the main window is no parent of its own";
    }
    EXPECT_TRUE(IsChild(&form, control));
    EXPECT_FALSE(IsChild(&mainWidget, control));

    EXPECT_EQ(GetWindow(first, GW_HWNDNEXT), control);
    EXPECT_EQ(GetNextWindow(last, GW_HWNDPREV), control);
    EXPECT_EQ(GetWindow(last, GW_HWNDNEXT), nullptr);
    EXPECT_EQ(GetWindow(first, GW_HWNDPREV), nullptr);
    EXPECT_EQ(GetWindow(&form, GW_CHILD), first);
    EXPECT_EQ(GetWindow(&form, GW_HWNDNEXT), nullptr) << "no parent";
    EXPECT_EQ(GetWindow(control, GW_HWNDNEXT), nullptr) << "only windows";
    EXPECT_EQ(GetWindow(&form, GW_OWNER), nullptr);
    EXPECT_EQ(GetTopWindow(control), nullptr);
    EXPECT_EQ(GetTopWindow(&form), first);
}

TEST(WinApiWindowsShowing, EnablingDestroyingAndFocus)
{
    auto* widget = new QWidget;
    QPointer<QWidget> watched = widget;
    EXPECT_EQ(EnableWindow(widget, 0), 0) << "it was enabled";
    EXPECT_FALSE(IsWindowEnabled(widget));
    EXPECT_EQ(EnableWindow(widget, 1), 1) << "it was disabled";
    EXPECT_EQ(DestroyWindow(Handle(1)), 0);
    EXPECT_EQ(DestroyWindow(nullptr), 0);
    EXPECT_EQ(DestroyWindow(widget), 1);
    FlushDeferredDeletes();
    EXPECT_EQ(watched, nullptr);

    QWidget form;
    auto* first = new QLineEdit(&form);
    auto* second = new QLineEdit(&form);
    Tag(first, 1, kControlKindEdit);
    Tag(second, 2, kControlKindEdit);
    form.show();
    QApplication::setActiveWindow(&form);
    first->setFocus();
    EXPECT_EQ(SetFocus(second), first) << "a control: the focus widget of its window";
    EXPECT_EQ(GetFocus(), second);
    EXPECT_EQ(SetFocus(&form), &form) << "a window: the active window";
    EXPECT_EQ(GetActiveWindow(), &form);
    EXPECT_EQ(GetLastActivePopup(&form), &form);
    EXPECT_EQ(GetLastActivePopup(first), nullptr);
    EXPECT_EQ(SetFocus(nullptr), nullptr);
}

TEST(WinApiWindowsMessages, NothingIsSentOrQueued)
{
    QWidget widget;
    tagMSG msg;
    EXPECT_EQ(SendMessage(&widget, WM_PAINT, 1, 2), 0);
    EXPECT_EQ(PeekMessage(&msg, &widget, 0, 0, 1), 0);
    EXPECT_EQ(IsDialogMessageA(&widget, &msg), 0);
}

TEST(WinApiWindowsCursors, LoadedByIdentifierAndApplied)
{
    QWidget widget;
    void* arrow = LoadCursorA(nullptr, reinterpret_cast<const char*>(std::uintptr_t{32512}));
    ASSERT_NE(arrow, nullptr);
    EXPECT_EQ(LoadCursorA(nullptr, reinterpret_cast<const char*>(std::uintptr_t{32512} | 0x10000)), arrow)
        << "the identifier is the low 16 bits; a cached cursor is found again";
    widget.setCursor(Qt::IBeamCursor);
    EXPECT_EQ(SetCursor(arrow, &widget), nullptr);
    EXPECT_EQ(widget.cursor().shape(), Qt::ArrowCursor);
    EXPECT_EQ(SetCursor(nullptr, &widget), nullptr);
    EXPECT_EQ(widget.cursor().shape(), Qt::ArrowCursor);
}

TEST(WinApiWindowsCursors, TheBottomBorderGetsTheVerticalResizePointer)
{
    QWidget parentWidget, childWidget;
    struct ParentSetsCursor : CWnd
    {
        using CWnd::CWnd;
        int answer = 0;
        int OnSetCursor(CWnd*, unsigned int, unsigned int) override { return answer; }
    } parent(&parentWidget);
    struct Child : CWnd
    {
        Child(QWidget* widget, CWnd* parent) : CWnd(widget) { m_pParentWnd = parent; }
    } child(&childWidget, &parent);

    EXPECT_FALSE(child.OnSetCursor(&child, 1, 0)) << "the client area sets nothing";
    EXPECT_TRUE(child.OnSetCursor(&child, 15, 0));
    EXPECT_EQ(childWidget.cursor().shape(), Qt::SizeVerCursor);

    parent.answer = 1;
    childWidget.setCursor(Qt::ArrowCursor);
    EXPECT_TRUE(child.OnSetCursor(&child, 15, 0)) << "the parent set the pointer";
    EXPECT_EQ(childWidget.cursor().shape(), Qt::ArrowCursor);
}

} // namespace
} // namespace qn
