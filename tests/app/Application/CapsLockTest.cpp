// The caps-lock state as the X server reports it, and the frame's lock-key
// indicators that follow it.

#include "Mac/MacMFC/Document/FrameWnd.h"
#include "Mac/MacMFC/Window/CmdUI.h"
#include "Mac/MacOthers/System/MacPlatformGlue.h"
#include "../VirtualDisplay.h"

#include <gtest/gtest.h>

#include <QtCore/QCoreApplication>
#include <QtCore/QFile>
#include <QtCore/QProcess>
#include <QtCore/QTemporaryDir>
#include <QtGui/QGuiApplication>
#include <QtWidgets/QAction>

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

// Set in the environment of the test program run again on an X server: the
// file it creates once its checks passed.
constexpr const char* kOnXServer = "QN_TEST_ON_X_SERVER";

// Whether the frame enables the indicator.
bool IndicatorOn(qn::CFrameWnd& frame, unsigned int nID)
{
    QAction item;
    qn::CCmdUI state;
    state.m_nID = nID;
    state.m_pAction = &item;
    item.setEnabled(false);
    frame.OnUpdateKeyIndicator(&state);
    return item.isEnabled();
}

void LockCaps(Display* display, bool locked)
{
    XkbLockModifiers(display, XkbUseCoreKbd, LockMask, locked ? LockMask : 0);
    XSync(display, False);
}

TEST(CapsLock, LightsTheFramesLockIndicators)
{
    if (!qEnvironmentVariableIsSet(kOnXServer)) {
        // Qt's platform is chosen once per process: run this test again in
        // a program of its own on a virtual X server.
        VirtualDisplay server;
        ASSERT_FALSE(server.Name().isEmpty()) << "Xvfb did not start";
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        const QString marker = dir.filePath("checked");
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("DISPLAY", server.Name());
        env.insert("QT_QPA_PLATFORM", "xcb");
        env.insert(kOnXServer, marker);
        // The one test runs whatever shard this process is.
        for (const char* name : {"GTEST_TOTAL_SHARDS", "GTEST_SHARD_INDEX", "GTEST_SHARD_STATUS_FILE"})
            env.remove(name);
        QProcess program;
        program.setProcessEnvironment(env);
        program.setProcessChannelMode(QProcess::ForwardedChannels);
        program.start(QCoreApplication::applicationFilePath(),
                      {"--gtest_brief=1", "--gtest_filter=CapsLock.LightsTheFramesLockIndicators"});
        ASSERT_TRUE(program.waitForFinished(60000));
        EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(program.exitCode(), 0);
        EXPECT_TRUE(QFile::exists(marker)) << "the checks did not run";
        return;
    }

    ASSERT_EQ(QGuiApplication::platformName(), "xcb");
    Display* display = XOpenDisplay(nullptr);
    ASSERT_NE(display, nullptr);
    qn::CFrameWnd frame;
    struct Case { unsigned int nID; bool whileLocked; };
    // Caps Lock shows in 59137, 59139 and 59142; Num Lock (59138) is never
    // reported as locked.
    const Case cases[] = {{59137, true}, {59138, false}, {59139, true}, {59142, true}};
    for (const Case& c : cases)
        EXPECT_FALSE(IndicatorOn(frame, c.nID)) << c.nID;
    LockCaps(display, true);
    for (const Case& c : cases)
        EXPECT_EQ(IndicatorOn(frame, c.nID), c.whileLocked) << c.nID;
    LockCaps(display, false);
    for (const Case& c : cases)
        EXPECT_FALSE(IndicatorOn(frame, c.nID)) << c.nID;
    XCloseDisplay(display);
    if (!HasFailure()) {
        QFile marker(qEnvironmentVariable(kOnXServer));
        EXPECT_TRUE(marker.open(QIODevice::WriteOnly));
    }
}

} // namespace
