#include "Mac/MacMFC/Window/Qt2MfcEventFilter.h"

#include "Mac/MacMFC/Core/Converter.h"
#include "Mac/MacMFC/Window/CommandHooks.h"
#include "Mac/MacMFC/Window/QNQtEvent.h"
#include "Mac/MacMFC/Window/Wnd.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QPointer>
#include <QtGui/QCloseEvent>
#include <QtGui/QContextMenuEvent>
#include <QtGui/QKeyEvent>
#include <QtGui/QMouseEvent>
#include <QtGui/QMoveEvent>
#include <QtGui/QResizeEvent>
#include <QtGui/QWheelEvent>
#include <QtWidgets/QWidget>

namespace qn {

namespace {

constexpr int kSetCursorEvent = QNQtEvent::SetCursor;
constexpr int kCharEvent = QNQtEvent::Char;
// The hit-test code of the client area.
constexpr unsigned int kHitClient = 1;

// A byte of UTF-8 text as the character handlers get it: taken as a signed
// 8-bit value and widened, so 0x80 to 0xFF arrive as 0xFFFFFF80 to 0xFFFFFFFF.
unsigned int CharCodeOf(char byte)
{
    return static_cast<unsigned int>(static_cast<int>(static_cast<signed char>(byte)));
}

CPoint PointOf(const QPoint& point)
{
    return CPoint(point.x(), point.y());
}

} // namespace

Qt2MfcEventFilter::Qt2MfcEventFilter(CWnd* pWnd) : m_target(pWnd)
{
}

Qt2MfcEventFilter::~Qt2MfcEventFilter() = default;

void Qt2MfcEventFilter::RegisterEvents(std::initializer_list<int> types)
{
    m_types.insert(types.begin(), types.end());
}

bool Qt2MfcEventFilter::IsRegistered(int type) const
{
    return m_types.count(type) != 0;
}

void Qt2MfcEventFilter::SetTarget(CWnd* pWnd)
{
    m_target = pWnd;
}

void Qt2MfcEventFilter::WatchWidget(QWidget* widget)
{
    connect(widget, &QObject::destroyed, this, [this] {
        if (m_target != nullptr)
            m_target->OnEventFilterWidgetDestroyed(this);
    });
}

unsigned int Qt2MfcEventFilter::FlagsOf(Qt::KeyboardModifiers modifiers, Qt::MouseButtons buttons)
{
    const auto mods = static_cast<unsigned int>(modifiers);
    const auto held = static_cast<unsigned int>(buttons);
    return ((mods >> 23) & 0xC) | ((mods >> 14) & 0x4000) | (held & 1) | (held & 2) | ((held & 4) << 2);
}

bool Qt2MfcEventFilter::eventFilter(QObject* watched, QEvent* event)
{
    if (m_target == nullptr || !IsRegistered(static_cast<int>(event->type())))
        return QObject::eventFilter(watched, event);
    m_handled = true;
    if (!Translate(watched, event))
        return QObject::eventFilter(watched, event);
    return m_handled;
}

bool Qt2MfcEventFilter::Translate(QObject* watched, QEvent* event)
{
    switch (static_cast<int>(event->type())) {
    case QEvent::MouseButtonPress:
        OnMouseButtonPress(static_cast<QMouseEvent*>(event));
        event->setAccepted(m_handled);
        break;
    case QEvent::MouseButtonRelease:
        OnMouseButtonRelease(static_cast<QMouseEvent*>(event));
        event->setAccepted(m_handled);
        break;
    case QEvent::MouseButtonDblClick:
        OnMouseButtonDblClick(static_cast<QMouseEvent*>(event));
        break;
    case QEvent::MouseMove:
        OnMouseMove(watched, static_cast<QMouseEvent*>(event));
        return true;
    case QEvent::KeyPress:
        OnKeyPress(watched, static_cast<QKeyEvent*>(event));
        event->setAccepted(m_handled);
        break;
    case QEvent::KeyRelease:
        OnKeyRelease(static_cast<QKeyEvent*>(event));
        event->setAccepted(m_handled);
        break;
    case QEvent::Leave:
        OnLeave();
        return true;
    case QEvent::Move:
        OnMove(static_cast<QMoveEvent*>(event)->pos());
        return true;
    case QEvent::Resize: {
        const QSize size = static_cast<QResizeEvent*>(event)->size();
        OnResize(size.width(), size.height());
        return true;
    }
    case QEvent::Show:
        OnShow();
        break;
    case QEvent::Hide:
        OnHide();
        break;
    case QEvent::Close:
        OnClose(static_cast<QCloseEvent*>(event));
        event->setAccepted(!m_handled);
        break;
    case QEvent::Wheel:
        OnWheel(static_cast<QWheelEvent*>(event));
        break;
    case QEvent::ContextMenu:
        OnContextMenu(static_cast<QContextMenuEvent*>(event));
        break;
    case kSetCursorEvent:
        OnSetCursor();
        return true;
    case kCharEvent:
        OnChar(static_cast<QNQtCharEvent*>(event));
        break;
    default:
        return false;
    }
    // Every translated event but the frequent ones (moves, leave, geometry,
    // set-cursor) refreshes the command states: after the paint it asked
    // for, so that what the event changed shows first (the next input event
    // or posted task finds the states refreshed).
    RefreshCommandStatesAfterPaint();
    return true;
}

void Qt2MfcEventFilter::OnMouseActivate()
{
    if (m_target != nullptr)
        m_target->OnMouseActivate(m_target->GetParentFrame(), 0, 0);
}

void Qt2MfcEventFilter::OnMouseButtonPress(QMouseEvent* event)
{
    OnMouseActivate();
    // A handler may destroy the window: the window then clears the target.
    CWnd* wnd = m_target;
    if (wnd == nullptr)
        return;
    const unsigned int flags = FlagsOf(event->modifiers(), event->buttons());
    const CPoint point = PointOf(event->pos());
    switch (event->button()) {
    case Qt::LeftButton:
        wnd->OnLButtonDown(flags, point);
        break;
    case Qt::RightButton:
        if (!(event->modifiers() & Qt::MetaModifier)) {
            wnd->OnRButtonDown(flags, point);
            break;
        }
        // A control-click acts as a left click whose release follows through
        // the event loop.
        wnd->OnLButtonDown(flags, point);
        PostTask([filter = QPointer<Qt2MfcEventFilter>(this), wnd, flags, point] {
            if (filter != nullptr && filter->GetTarget() == wnd)
                wnd->OnLButtonUp(flags, point);
        });
        break;
    case Qt::MiddleButton:
        wnd->OnMButtonDown(flags, point);
        break;
    default:
        break;
    }
}

void Qt2MfcEventFilter::OnMouseButtonRelease(QMouseEvent* event)
{
    const unsigned int flags = FlagsOf(event->modifiers(), event->buttons());
    const CPoint point = PointOf(event->pos());
    switch (event->button()) {
    case Qt::LeftButton:
        m_target->OnLButtonUp(flags, point);
        break;
    case Qt::RightButton:
        m_target->OnRButtonUp(flags, point);
        break;
    case Qt::MiddleButton:
        m_target->OnMButtonUp(flags, point);
        break;
    default:
        break;
    }
}

void Qt2MfcEventFilter::OnMouseButtonDblClick(QMouseEvent* event)
{
    const unsigned int flags = FlagsOf(event->modifiers(), event->buttons());
    const CPoint point = PointOf(event->pos());
    switch (event->button()) {
    case Qt::LeftButton:
        m_target->OnLButtonDblClk(flags, point);
        break;
    case Qt::RightButton:
        m_target->OnRButtonDblClk(flags, point);
        break;
    case Qt::MiddleButton:
        m_target->OnMButtonDblClk(flags, point);
        break;
    default:
        break;
    }
}

void Qt2MfcEventFilter::OnMouseMove(QObject* watched, QMouseEvent* event)
{
    m_target->OnMouseMove(FlagsOf(event->modifiers(), event->buttons()), PointOf(event->pos()));
    QCoreApplication::postEvent(watched, new QNQtSetCursorEvent(event->globalPos()));
}

void Qt2MfcEventFilter::OnKeyPress(QObject* watched, QKeyEvent* event)
{
    const unsigned int vk = CConverter::QtKeyToVirtualKey(event->key());
    m_target->OnKeyDown(vk, static_cast<unsigned int>(event->count()), 0);
    QCoreApplication::postEvent(watched, new QNQtCharEvent(event->text()));
}

void Qt2MfcEventFilter::OnKeyRelease(QKeyEvent* event)
{
    const unsigned int vk = CConverter::QtKeyToVirtualKey(event->key());
    m_target->OnKeyUp(vk, static_cast<unsigned int>(event->count()), 0);
}

void Qt2MfcEventFilter::OnLeave()
{
    m_target->OnMouseLeave();
}

void Qt2MfcEventFilter::OnMove(const QPoint& position)
{
    m_target->OnMove(position.x(), position.y());
}

void Qt2MfcEventFilter::OnResize(int width, int height)
{
    m_target->OnSize(0, width, height);
}

void Qt2MfcEventFilter::OnShow()
{
    m_target->OnShowWindow(1, 0);
}

void Qt2MfcEventFilter::OnHide()
{
    m_target->OnShowWindow(0, 0);
}

void Qt2MfcEventFilter::OnClose(QCloseEvent*)
{
    m_target->OnClose();
}

void Qt2MfcEventFilter::OnWheel(QWheelEvent* event)
{
    unsigned int flags = FlagsOf(event->modifiers(), event->buttons());
    const QPoint angle = event->angleDelta();
    // A sideways turn arrives as a turn with Shift held, the key that turns
    // the wheel sideways: a positive delta is up or left.
    short delta = static_cast<short>(angle.y());
    if (angle.y() == 0 && angle.x() != 0) {
        flags |= MK_SHIFT;
        delta = static_cast<short>(angle.x());
    }
    m_target->OnMouseWheel(flags, delta, PointOf(event->globalPosition().toPoint()));
}

void Qt2MfcEventFilter::OnContextMenu(QContextMenuEvent* event)
{
    m_target->OnContextMenu(m_target, PointOf(event->globalPos()));
}

void Qt2MfcEventFilter::OnSetCursor()
{
    m_target->OnSetCursor(m_target, kHitClient, 0);
}

void Qt2MfcEventFilter::OnChar(QNQtCharEvent* event)
{
    const QByteArray bytes = event->GetText().toUtf8();
    for (char byte : bytes) {
        // A handler may destroy the window between two characters.
        if (m_target == nullptr)
            return;
        m_target->OnChar(CharCodeOf(byte), 0, 0);
    }
}

} // namespace qn
