// Starts the real program on a private X display, finds its main window the
// way a window manager would, asks it to close, and checks a clean exit.

#include "../VirtualDisplay.h"

#include <gtest/gtest.h>

#include <QtCore/QByteArray>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QProcess>

#include "../X11Windows.h"

#include <X11/Xlib.h>

namespace {

using qn::test::RequestClose;
using qn::test::VirtualDisplay;
using qn::test::WaitForMappedWindow;

TEST(Smoke, ProgramOpensItsMainWindowAndExitsCleanlyWhenClosed)
{
    VirtualDisplay server;
    ASSERT_FALSE(server.Name().isEmpty()) << "Xvfb did not start";

    Display* display = XOpenDisplay(server.Name().toLatin1().constData());
    ASSERT_NE(display, nullptr);

    QProcess program;
    ASSERT_TRUE(qn::test::StartProgramOn(program, server.Name(), QString::fromUtf8(QN_EXECUTABLE)));

    const Window window = WaitForMappedWindow(display, program, "Quillatone Tarvel Edition");
    ASSERT_NE(window, 0u) << "main window never appeared";

    RequestClose(display, window);
    const bool finished = program.waitForFinished(30000);
    XCloseDisplay(display);
    if (!finished)
        program.kill();
    ASSERT_TRUE(finished) << "program did not exit after its main window closed";
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 0);
}

// Every window paints through the raster engine: the start loads no OpenGL
// driver (libGLX itself comes with Qt's libraries; a software driver and
// its compiler were half of the start's processor time).
TEST(Smoke, TheMainWindowComesWithoutLoadingOpenGl)
{
    VirtualDisplay server;
    ASSERT_FALSE(server.Name().isEmpty()) << "Xvfb did not start";
    Display* display = XOpenDisplay(server.Name().toLatin1().constData());
    ASSERT_NE(display, nullptr);
    QProcess program;
    ASSERT_TRUE(qn::test::StartProgramOn(program, server.Name(), QString::fromUtf8(QN_EXECUTABLE)));
    const Window window = WaitForMappedWindow(display, program, "Quillatone Tarvel Edition");
    ASSERT_NE(window, 0u) << "main window never appeared";

    QFile maps(QStringLiteral("/proc/%1/maps").arg(program.processId()));
    ASSERT_TRUE(maps.open(QIODevice::ReadOnly));
    QByteArray loaded;
    for (const QByteArray& line : maps.readAll().split('\n'))
        if (line.contains("libGLX_") || line.contains("_dri.so") || line.contains("libLLVM"))
            loaded += line + '\n';
    EXPECT_TRUE(loaded.isEmpty()) << loaded.constData();

    RequestClose(display, window);
    const bool finished = program.waitForFinished(30000);
    XCloseDisplay(display);
    if (!finished)
        program.kill();
    EXPECT_TRUE(finished);
}

} // namespace
