// Starts the real program on a private X display, finds its main window the
// way a window manager would, asks it to close, and checks a clean exit.

#include "VirtualDisplay.h"

#include <gtest/gtest.h>

#include <QtCore/QDir>
#include <QtCore/QElapsedTimer>
#include <QtCore/QProcess>
#include <QtCore/QThread>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <unistd.h>

#include <cstring>

namespace {

using qn::test::VirtualDisplay;

QString WindowTitle(Display* display, Window window)
{
    const Atom netName = XInternAtom(display, "_NET_WM_NAME", False);
    const Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
    Atom type = 0;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    QString title;
    if (XGetWindowProperty(display, window, netName, 0, 1024, False, utf8, &type, &format, &count, &after, &data) == Success && data != nullptr) {
        title = QString::fromUtf8(reinterpret_cast<char*>(data), static_cast<int>(count));
        XFree(data);
    }
    return title;
}

// Depth-first search for a window with the given title.
Window FindWindow(Display* display, Window root, const QString& title)
{
    if (WindowTitle(display, root) == title)
        return root;
    Window rootReturn = 0;
    Window parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    if (!XQueryTree(display, root, &rootReturn, &parent, &children, &count))
        return 0;
    Window found = 0;
    for (unsigned int i = 0; i < count && found == 0; ++i)
        found = FindWindow(display, children[i], title);
    if (children != nullptr)
        XFree(children);
    return found;
}

bool IsMapped(Display* display, Window window)
{
    XWindowAttributes attributes;
    return XGetWindowAttributes(display, window, &attributes) && attributes.map_state == IsViewable;
}

void RequestClose(Display* display, Window window)
{
    XEvent event;
    std::memset(&event, 0, sizeof event);
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(display, window, False, NoEventMask, &event);
    XFlush(display);
}

TEST(Smoke, ProgramOpensItsMainWindowAndExitsCleanlyWhenClosed)
{
    VirtualDisplay server;
    ASSERT_FALSE(server.Name().isEmpty()) << "Xvfb did not start";

    Display* display = XOpenDisplay(server.Name().toLatin1().constData());
    ASSERT_NE(display, nullptr);

    QProcess program;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("DISPLAY", server.Name());
    env.insert("QT_QPA_PLATFORM", "xcb");
    program.setProcessEnvironment(env);
    program.setProcessChannelMode(QProcess::ForwardedChannels);
    program.start(QString::fromUtf8(QN_EXECUTABLE), QStringList());
    ASSERT_TRUE(program.waitForStarted(10000));

    Window window = 0;
    QElapsedTimer clock;
    clock.start();
    while (window == 0 && clock.elapsed() < 30000 && program.state() == QProcess::Running) {
        const Window found = FindWindow(display, DefaultRootWindow(display), "Quillatone Tarvel Edition");
        if (found != 0 && IsMapped(display, found))
            window = found;
        else
            QThread::msleep(100);
    }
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

} // namespace
