// The caps-lock state as the X server reports it.

#include "Mac/MacOthers/System/MacPlatformGlue.h"
#include "VirtualDisplay.h"

#include <gtest/gtest.h>

#include <X11/XKBlib.h>
#include <X11/Xlib.h>

namespace {

using qn::test::VirtualDisplay;

TEST(CapsLock, FollowsTheLockedModifiersOfTheXServer)
{
    VirtualDisplay server;
    ASSERT_FALSE(server.Name().isEmpty()) << "Xvfb did not start";
    const QByteArray name = server.Name().toLatin1();
    Display* display = XOpenDisplay(name.constData());
    ASSERT_NE(display, nullptr);

    EXPECT_EQ(qn::CapsLockOnDisplay(name.constData()), 0u);
    XkbLockModifiers(display, XkbUseCoreKbd, LockMask, LockMask);
    XSync(display, False);
    EXPECT_EQ(qn::CapsLockOnDisplay(name.constData()), 0x400u);
    XkbLockModifiers(display, XkbUseCoreKbd, LockMask, 0);
    XSync(display, False);
    EXPECT_EQ(qn::CapsLockOnDisplay(name.constData()), 0u);
    XCloseDisplay(display);

    EXPECT_EQ(qn::CapsLockOnDisplay(":987654"), 0u);  // no such display
}

} // namespace
