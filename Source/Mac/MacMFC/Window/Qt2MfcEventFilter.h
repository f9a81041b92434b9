// The bridge from Qt events to a window object's handlers: one filter per
// pair of window object and widget, installed on the widget, turning the Qt
// events of the types the window registered into calls of its handlers with
// Windows-style arguments (virtual-key codes, MK_ flag words, integer points).
//
// The handled flag decides whether Qt's own processing of an event goes on:
// it is set before each translated event; a handler that does its work leaves
// it set and the event is consumed, a window's default handler clears it and
// the event goes on to Qt.  After most input events the command states are
// refreshed (see RefreshCommandStatesAfterInput).
#pragma once

#include <QtCore/QObject>
#include <QtCore/QPoint>

#include <initializer_list>
#include <set>

class QCloseEvent;
class QContextMenuEvent;
class QKeyEvent;
class QMouseEvent;
class QWheelEvent;
class QWidget;

namespace qn {

class CWnd;
class QNQtCharEvent;
class QNQtSetCursorEvent;

// Flags of the mouse and wheel handlers.
enum : unsigned int
{
    MK_LBUTTON = 0x0001,
    MK_RBUTTON = 0x0002,
    MK_SHIFT = 0x0004,
    MK_CONTROL = 0x0008,
    MK_MBUTTON = 0x0010,
    MK_META = 0x4000
};

class Qt2MfcEventFilter : public QObject
{
    Q_OBJECT
public:
    // Created without a Qt parent; the window object owns it.
    explicit Qt2MfcEventFilter(CWnd* pWnd);
    ~Qt2MfcEventFilter() override;

    // Adds event types (duplicates are ignored).
    void RegisterEvents(std::initializer_list<int> types);
    bool IsRegistered(int type) const;
    void SetTarget(CWnd* pWnd);
    CWnd* GetTarget() const { return m_target; }
    void SetHandled(bool bHandled) { m_handled = bHandled; }
    bool IsHandled() const { return m_handled; }

    // Tells the target window when the widget goes, so that it drops this
    // filter instead of keeping it under a dangling widget.
    void WatchWidget(QWidget* widget);

    bool eventFilter(QObject* watched, QEvent* event) override;

    // The flags word of a mouse or wheel event.
    static unsigned int FlagsOf(Qt::KeyboardModifiers modifiers, Qt::MouseButtons buttons);

    // One operation per translated event type.
    void OnMouseButtonPress(QMouseEvent* event);
    void OnMouseButtonRelease(QMouseEvent* event);
    void OnMouseButtonDblClick(QMouseEvent* event);
    void OnMouseMove(QObject* watched, QMouseEvent* event);
    void OnMouseActivate();
    void OnKeyPress(QObject* watched, QKeyEvent* event);
    void OnKeyRelease(QKeyEvent* event);
    void OnLeave();
    void OnMove(const QPoint& position);
    void OnResize(int width, int height);
    void OnShow();
    void OnHide();
    void OnClose(QCloseEvent* event);
    void OnWheel(QWheelEvent* event);
    void OnContextMenu(QContextMenuEvent* event);
    void OnSetCursor();
    void OnChar(QNQtCharEvent* event);

private:
    // Translates one registered event; false when the type has no translation.
    bool Translate(QObject* watched, QEvent* event);

    std::set<int> m_types;
    bool m_handled = true;
    CWnd* m_target = nullptr;
};

} // namespace qn
