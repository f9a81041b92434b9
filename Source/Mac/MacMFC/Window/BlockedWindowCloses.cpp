#include "Mac/MacMFC/Window/BlockedWindowCloses.h"

#include <QtCore/QAbstractNativeEventFilter>
#include <QtCore/QCoreApplication>
#include <QtCore/QMetaObject>
#include <QtCore/QPointer>
#include <QtGui/QCloseEvent>
#include <QtGui/QGuiApplication>
#include <QtWidgets/QApplication>
#include <QtWidgets/QWidget>

#include <xcb/xcb.h>

// Last: Xlib's macros would clash with the names above.
#include <X11/Xlib.h>

#include <cstdint>

namespace qn {

namespace {

// The protocol atoms of a window manager's close; both 0 when they cannot
// be had (no X display).
struct CloseAtoms
{
    uint32_t protocols = 0;
    uint32_t deleteWindow = 0;
};

const CloseAtoms& Atoms()
{
    static const CloseAtoms atoms = [] {
        CloseAtoms found;
        // Atoms are the server's: a connection of our own names the same.
        Display* display = XOpenDisplay(nullptr);
        if (display == nullptr)
            return found;
        found.protocols = static_cast<uint32_t>(XInternAtom(display, "WM_PROTOCOLS", True));
        found.deleteWindow = static_cast<uint32_t>(XInternAtom(display, "WM_DELETE_WINDOW", True));
        XCloseDisplay(display);
        return found;
    }();
    return atoms;
}

// The shown top-level widget of the native window, or null.
QWidget* TopLevelOf(uint32_t window)
{
    for (QWidget* top : QApplication::topLevelWidgets())
        if (top->isVisible() && top->internalWinId() == static_cast<WId>(window))
            return top;
    return nullptr;
}

class CloseFilter : public QAbstractNativeEventFilter
{
public:
    bool nativeEventFilter(const QByteArray& eventType, void* message, long*) override
    {
        if (eventType != "xcb_generic_event_t" || message == nullptr)
            return false;
        const auto* event = static_cast<const xcb_generic_event_t*>(message);
        if ((event->response_type & 0x7F) != XCB_CLIENT_MESSAGE)
            return false;
        const auto* client = static_cast<const xcb_client_message_event_t*>(message);
        const CloseAtoms& atoms = Atoms();
        if (atoms.protocols == 0 || client->format != 32 || client->type != atoms.protocols ||
            client->data.data32[0] != atoms.deleteWindow)
            return false;
        QWidget* modal = QApplication::activeModalWidget();
        QWidget* window = TopLevelOf(client->window);
        // An unblocked window takes its close as always.
        if (modal == nullptr || window == nullptr || window == modal)
            return false;
        // After this event, as the window manager's own would come.
        const QPointer<QWidget> target = window;
        QMetaObject::invokeMethod(
            window,
            [target] {
                if (target.isNull())
                    return;
                QCloseEvent close;
                QCoreApplication::sendEvent(target.data(), &close);
            },
            Qt::QueuedConnection);
        return true;
    }
};

} // namespace

CBlockedWindowCloses::CBlockedWindowCloses()
{
    if (QCoreApplication::instance() == nullptr || QGuiApplication::platformName() != QLatin1String("xcb"))
        return;
    m_pFilter = new CloseFilter;
    QCoreApplication::instance()->installNativeEventFilter(m_pFilter);
}

CBlockedWindowCloses::~CBlockedWindowCloses()
{
    if (m_pFilter == nullptr)
        return;
    if (QCoreApplication::instance() != nullptr)
        QCoreApplication::instance()->removeNativeEventFilter(m_pFilter);
    delete m_pFilter;
}

} // namespace qn
