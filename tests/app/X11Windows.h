// Finding and closing the program's windows on an X display, the way a
// window manager would, and driving them with real keyboard and mouse
// events (the XTest extension), the way a user would.
#pragma once

#include <QtCore/QElapsedTimer>
#include <QtCore/QProcess>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QThread>

#include <X11/Xatom.h>
#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <cstdio>
#include <cstring>
#include <vector>

#include <QtCore/QPoint>
#include <QtGui/QImage>

#include <X11/Xutil.h>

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

// The process that made the window (_NET_WM_PID), or 0.
inline long WindowProcess(Display* display, Window window)
{
    Atom type = 0;
    int format = 0;
    unsigned long items = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    long pid = 0;
    if (XGetWindowProperty(display, window, XInternAtom(display, "_NET_WM_PID", False), 0, 1, False, XA_CARDINAL,
                           &type, &format, &items, &after, &data) == Success &&
        data != nullptr && items == 1 && format == 32)
        pid = *reinterpret_cast<long*>(data);
    if (data != nullptr)
        XFree(data);
    return pid;
}

// Depth-first search for a window with the given title; with a process,
// only a window of that process (two running programs show the same
// title).
inline Window FindWindow(Display* display, Window root, const QString& title, long pid = 0)
{
    if (WindowTitle(display, root) == title && (pid == 0 || WindowProcess(display, root) == pid))
        return root;
    Window rootReturn = 0;
    Window parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    if (!XQueryTree(display, root, &rootReturn, &parent, &children, &count))
        return 0;
    Window found = 0;
    for (unsigned int i = 0; i < count && found == 0; ++i)
        found = FindWindow(display, children[i], title, pid);
    if (children != nullptr)
        XFree(children);
    return found;
}

inline bool IsMapped(Display* display, Window window)
{
    XWindowAttributes attributes;
    return XGetWindowAttributes(display, window, &attributes) && attributes.map_state == IsViewable;
}

// Ignores the errors of requests about a window that has gone meanwhile
// (the program may close it at any time); Xlib's own handler would end the
// test program.
inline int IgnoreXError(Display*, XErrorEvent*)
{
    return 0;
}

// Reports an error of the test's own requests and goes on, where Xlib's
// handler would end the test program and leave the started programs
// running.
inline int ReportXError(Display* display, XErrorEvent* error)
{
    char text[256] = {};
    XGetErrorText(display, error->error_code, text, sizeof text - 1);
    std::fprintf(stderr, "X error in the test: %s (request %d.%d, resource 0x%lx)\n", text,
                 static_cast<int>(error->request_code), static_cast<int>(error->minor_code), error->resourceid);
    return 0;
}

// Sends the close a window manager sends; nothing when the window has gone.
inline void RequestClose(Display* display, Window window)
{
    XSync(display, False);
    const auto previous = XSetErrorHandler(&IgnoreXError);
    XEvent event;
    std::memset(&event, 0, sizeof event);
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(display, window, False, NoEventMask, &event);
    XSync(display, False);
    XSetErrorHandler(previous);
}

// The program's main window once the X server shows it; 0 when the program
// ends or the time runs out first.
inline Window WaitForMappedWindow(Display* display, const QProcess& program, const QString& title,
                                  int timeoutMs = 30000)
{
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < timeoutMs && program.state() == QProcess::Running) {
        // The program's own window: Qt's 1 x 1 group leader, never mapped,
        // carries the application's name too but no process.
        const Window found =
            FindWindow(display, DefaultRootWindow(display), title, static_cast<long>(program.processId()));
        if (found != 0 && IsMapped(display, found))
            return found;
        QThread::msleep(100);
    }
    return 0;
}

// Gives the window the keyboard focus and puts the pointer on it, as a
// click on its title would.
inline void FocusWindow(Display* display, Window window)
{
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(display, window, &attributes))
        return;
    int x = 0;
    int y = 0;
    Window child = 0;
    XTranslateCoordinates(display, window, DefaultRootWindow(display), attributes.width / 2, attributes.height / 2, &x,
                          &y, &child);
    XTestFakeMotionEvent(display, -1, x, y, CurrentTime);
    // Through the root first: a window that holds the X focus already gets
    // no new focus event, and the program would not learn that it is the
    // active window again.
    XSetInputFocus(display, PointerRoot, RevertToPointerRoot, CurrentTime);
    XSync(display, False);
    QThread::msleep(50);
    XSetInputFocus(display, window, RevertToParent, CurrentTime);
    XFlush(display);
    QThread::msleep(100);
}

// Presses and releases a key with its modifiers, written as Qt writes key
// sequences: "Ctrl+S", "Escape", "Return", "Shift+Next".  False for a name
// the server has no key for.
inline bool PressKeys(Display* display, const QString& keys)
{
    QStringList names = keys.split('+');
    const QString keyName = names.takeLast();
    std::vector<KeyCode> codes;
    for (const QString& modifier : names) {
        const KeySym sym = modifier == "Ctrl"    ? XK_Control_L
                           : modifier == "Shift" ? XK_Shift_L
                           : modifier == "Alt"   ? XK_Alt_L
                                                 : NoSymbol;
        codes.push_back(XKeysymToKeycode(display, sym));
    }
    const QByteArray symName = keyName.length() == 1 ? keyName.toLower().toLatin1() : keyName.toLatin1();
    codes.push_back(XKeysymToKeycode(display, XStringToKeysym(symName.constData())));
    for (KeyCode code : codes) {
        if (code == 0)
            return false;
    }
    for (KeyCode code : codes)
        XTestFakeKeyEvent(display, code, True, CurrentTime);
    for (auto it = codes.rbegin(); it != codes.rend(); ++it)
        XTestFakeKeyEvent(display, *it, False, CurrentTime);
    XFlush(display);
    return true;
}

// Presses and releases the key of a key symbol.  When the keyboard has no
// key for it (a letter outside the layout, say "eacute"), a keycode without
// symbols is mapped to it for the press and given back after, as X tools
// type such characters.  False when no keycode is free.
inline bool TypeKeysym(Display* display, KeySym sym)
{
    if (const KeyCode code = XKeysymToKeycode(display, sym); code != 0) {
        XTestFakeKeyEvent(display, code, True, CurrentTime);
        XTestFakeKeyEvent(display, code, False, CurrentTime);
        XFlush(display);
        return true;
    }
    int first = 0;
    int last = 0;
    XDisplayKeycodes(display, &first, &last);
    int perCode = 0;
    KeySym* map = XGetKeyboardMapping(display, static_cast<KeyCode>(first), last - first + 1, &perCode);
    if (map == nullptr)
        return false;
    int spare = 0;
    for (int code = last; code >= first && spare == 0; --code) {
        bool empty = true;
        for (int k = 0; k < perCode; ++k)
            empty = empty && map[(code - first) * perCode + k] == NoSymbol;
        if (empty)
            spare = code;
    }
    XFree(map);
    if (spare == 0)
        return false;
    KeySym symbols[2] = {sym, sym};
    XChangeKeyboardMapping(display, spare, 2, symbols, 1);
    XSync(display, False);
    // The program reads the new mapping before the key arrives.
    QThread::msleep(200);
    XTestFakeKeyEvent(display, static_cast<KeyCode>(spare), True, CurrentTime);
    XTestFakeKeyEvent(display, static_cast<KeyCode>(spare), False, CurrentTime);
    XSync(display, False);
    QThread::msleep(200);
    KeySym none[2] = {NoSymbol, NoSymbol};
    XChangeKeyboardMapping(display, spare, 2, none, 1);
    XSync(display, False);
    QThread::msleep(100);
    return true;
}

// Types text key by key, with Shift for the characters on a key's second
// level; a character outside ASCII goes through its key symbol
// (TypeKeysym).  False at a character the server has no key for.
inline bool TypeText(Display* display, const QString& text)
{
    const KeyCode shift = XKeysymToKeycode(display, XK_Shift_L);
    for (const QChar c : text) {
        if (c.unicode() >= 0x80) {
            // Latin-1 letters are their own key symbols; the others are
            // 0x1000000 plus their code.
            const KeySym wide = c.unicode() < 0x100 ? static_cast<KeySym>(c.unicode())
                                                    : static_cast<KeySym>(0x1000000 | c.unicode());
            if (!TypeKeysym(display, wide))
                return false;
            continue;
        }
        const KeySym sym = static_cast<KeySym>(c.unicode());
        const KeyCode code = XKeysymToKeycode(display, sym);
        if (code == 0)
            return false;
        const bool shifted = XkbKeycodeToKeysym(display, code, 0, 0) != sym;
        if (shifted)
            XTestFakeKeyEvent(display, shift, True, CurrentTime);
        XTestFakeKeyEvent(display, code, True, CurrentTime);
        XTestFakeKeyEvent(display, code, False, CurrentTime);
        if (shifted)
            XTestFakeKeyEvent(display, shift, False, CurrentTime);
        XFlush(display);
        QThread::msleep(5);
    }
    return true;
}

// Moves the pointer to a point of the screen and clicks a button there:
// 1 left, 3 right; 4 and 5 turn the wheel up and down, 6 and 7 left and
// right; with Shift held when `shift` is true.
inline void ClickAt(Display* display, int x, int y, unsigned int button = 1, bool shift = false)
{
    const KeyCode shiftKey = XKeysymToKeycode(display, XK_Shift_L);
    XTestFakeMotionEvent(display, -1, x, y, CurrentTime);
    XFlush(display);
    QThread::msleep(50);
    if (shift)
        XTestFakeKeyEvent(display, shiftKey, True, CurrentTime);
    XTestFakeButtonEvent(display, button, True, CurrentTime);
    XTestFakeButtonEvent(display, button, False, CurrentTime);
    if (shift)
        XTestFakeKeyEvent(display, shiftKey, False, CurrentTime);
    XFlush(display);
}

// The centre of a window on the screen.
inline QPoint WindowCentre(Display* display, Window window)
{
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(display, window, &attributes))
        return {};
    int x = 0;
    int y = 0;
    Window child = 0;
    XTranslateCoordinates(display, window, DefaultRootWindow(display), attributes.width / 2, attributes.height / 2, &x,
                          &y, &child);
    return {x, y};
}

// A picture of a window as the X server shows it (null when it cannot be read).
inline QImage GrabWindow(Display* display, Window window)
{
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(display, window, &attributes) || attributes.width <= 0 || attributes.height <= 0)
        return {};
    XImage* image = XGetImage(display, window, 0, 0, static_cast<unsigned>(attributes.width),
                              static_cast<unsigned>(attributes.height), AllPlanes, ZPixmap);
    if (image == nullptr)
        return {};
    QImage picture(attributes.width, attributes.height, QImage::Format_RGB32);
    for (int y = 0; y < attributes.height; ++y)
        for (int x = 0; x < attributes.width; ++x) {
            const unsigned long pixel = XGetPixel(image, x, y);
            picture.setPixel(x, y, qRgb(static_cast<int>((pixel & image->red_mask) >> 16),
                                        static_cast<int>((pixel & image->green_mask) >> 8),
                                        static_cast<int>(pixel & image->blue_mask)));
        }
    XDestroyImage(image);
    return picture;
}

} // namespace qn::test
