// The program's own Qt events: tasks run on the GUI thread (1000), set-cursor
// (1001) and character (1002) events, and the filter that runs the tasks.
#pragma once

#include <QtCore/QEvent>
#include <QtCore/QObject>
#include <QtCore/QPoint>
#include <QtCore/QString>

#include <any>
#include <functional>

namespace qn {

class QNQtEvent : public QEvent
{
public:
    enum Type { Task = 1000, SetCursor = 1001, Char = 1002 };

    explicit QNQtEvent(Type type) : QEvent(static_cast<QEvent::Type>(type)) {}
};

class QNQtTaskEvent : public QNQtEvent
{
public:
    QNQtTaskEvent() : QNQtEvent(Task) {}
    // Runs the carried callable; a callable without result yields the integer 0.
    virtual std::any Run() = 0;
};

template <typename Result>
class QNQtTaskEventTmpl : public QNQtTaskEvent
{
public:
    explicit QNQtTaskEventTmpl(std::function<Result()> fn) : m_fn(std::move(fn)) {}
    std::any Run() override { return std::any(m_fn()); }

private:
    std::function<Result()> m_fn;
};

template <>
class QNQtTaskEventTmpl<void> : public QNQtTaskEvent
{
public:
    explicit QNQtTaskEventTmpl(std::function<void()> fn) : m_fn(std::move(fn)) {}
    std::any Run() override
    {
        m_fn();
        return std::any(0);
    }

private:
    std::function<void()> m_fn;
};

class QNQtSetCursorEvent : public QNQtEvent
{
public:
    explicit QNQtSetCursorEvent(const QPoint& globalPos) : QNQtEvent(SetCursor), m_globalPos(globalPos) {}
    QPoint GlobalPos() const { return m_globalPos; }

private:
    QPoint m_globalPos;
};

class QNQtCharEvent : public QNQtEvent
{
public:
    explicit QNQtCharEvent(const QString& text) : QNQtEvent(Char), m_text(text) {}
    QString GetText() const { return m_text; }

private:
    QString m_text;
};

// Installed on the application object: runs task events and consumes them;
// every other event passes on.  Before a task and before an input event (a
// mouse button, a key, a shortcut, the wheel, a context menu, a window
// shown, hidden or closed) it runs a command-state refresh still pending
// after a paint (RunPendingCommandStatesRefresh), so that each of these
// finds the states as an input event's handler left them.
class GlobalEventFilter : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;
    ~GlobalEventFilter() override;

    // Installs the filter on the application object; from then until Remove
    // (or the end of the event loop) posted tasks are served.
    void Install(QObject* application);
    void Remove(QObject* application);

    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool m_installed = false;
};

// Posts a task to the application object; it runs on the GUI thread after the
// events already queued.  Callable from any thread; without an application
// object the task is dropped.
void PostTask(std::function<void()> task);

// True while a task filter is installed and the event loop has not ended.
bool AreTasksServed();

// Runs fn on the GUI thread and returns when it has run; on the GUI thread it
// runs at once.  Returns false, without running fn, when tasks are no longer
// served (the loop has ended or the filter is gone) before fn could start.
bool RunInMainThreadAndWait(const std::function<void()>& fn);

// On the GUI thread: runs posted tasks until done() is true.  Used where the
// GUI thread waits for a worker that may itself wait for the GUI thread.
void ServeTasksUntil(const std::function<bool()>& done);

} // namespace qn
