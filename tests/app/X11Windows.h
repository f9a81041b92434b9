// Finding and closing the program's windows on an X display, the way a
// window manager would.
#pragma once

#include <QtCore/QElapsedTimer>
#include <QtCore/QProcess>
#include <QtCore/QString>
#include <QtCore/QThread>

#include <X11/Xlib.h>

#include <cstring>

namespace qn::test {

inline QString WindowTitle(Display* display, Window window)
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
inline Window FindWindow(Display* display, Window root, const QString& title)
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

inline bool IsMapped(Display* display, Window window)
{
    XWindowAttributes attributes;
    return XGetWindowAttributes(display, window, &attributes) && attributes.map_state == IsViewable;
}

inline void RequestClose(Display* display, Window window)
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

// The program's main window once the X server shows it; 0 when the program
// ends or the time runs out first.
inline Window WaitForMappedWindow(Display* display, const QProcess& program, const QString& title,
                                  int timeoutMs = 30000)
{
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < timeoutMs && program.state() == QProcess::Running) {
        const Window found = FindWindow(display, DefaultRootWindow(display), title);
        if (found != 0 && IsMapped(display, found))
            return found;
        QThread::msleep(100);
    }
    return 0;
}

} // namespace qn::test
