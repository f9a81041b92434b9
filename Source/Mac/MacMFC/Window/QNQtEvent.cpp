#include "Mac/MacMFC/Window/QNQtEvent.h"

#include "Mac/MacMFC/Threads/ThreadIdentity.h"
#include "Mac/MacMFC/Window/CommandHooks.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QThread>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>

namespace qn {

namespace {

std::atomic<int> g_installedFilters{0};
std::atomic<bool> g_loopEnded{false};

// What a waiting caller and its posted task share.  The task may outlive the
// caller when the caller gave up, so it never touches the caller's stack then.
struct WaitState
{
    std::mutex mutex;
    std::condition_variable changed;
    bool started = false;
    bool finished = false;
    bool abandoned = false;
};

constexpr auto kShutdownPoll = std::chrono::milliseconds(50);

// A posted task that hands what its poster wrote to the GUI thread through
// a release and an acquire of its own, besides the queue's lock inside Qt:
// race detectors that do not see Qt's locks see this edge.
class PostedTaskEvent : public QNQtTaskEventTmpl<void>
{
public:
    using QNQtTaskEventTmpl<void>::QNQtTaskEventTmpl;
    void Publish() { m_published.store(true, std::memory_order_release); }
    std::any Run() override
    {
        (void)m_published.load(std::memory_order_acquire);
        return QNQtTaskEventTmpl<void>::Run();
    }

private:
    std::atomic<bool> m_published{false};
};

// The thread the application object lives on, which runs the event loop.
bool OnGuiThread()
{
    if (IsMainThread())
        return true;
    QCoreApplication* app = QCoreApplication::instance();
    return app != nullptr && QThread::currentThread() == app->thread();
}

} // namespace

GlobalEventFilter::~GlobalEventFilter()
{
    if (QCoreApplication* app = QCoreApplication::instance())
        Remove(app);
}

void GlobalEventFilter::Install(QObject* application)
{
    application->installEventFilter(this);
    if (m_installed)
        return;
    m_installed = true;
    ++g_installedFilters;
    g_loopEnded = false;
    if (auto* app = qobject_cast<QCoreApplication*>(application))
        connect(app, &QCoreApplication::aboutToQuit, this, [] { g_loopEnded = true; });
}

void GlobalEventFilter::Remove(QObject* application)
{
    application->removeEventFilter(this);
    if (!m_installed)
        return;
    m_installed = false;
    --g_installedFilters;
}

bool GlobalEventFilter::eventFilter(QObject* watched, QEvent* event)
{
    switch (static_cast<int>(event->type())) {
    case QNQtEvent::Task:
        RunPendingCommandStatesRefresh();
        static_cast<QNQtTaskEvent*>(event)->Run();
        return true;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::Wheel:
    case QEvent::ContextMenu:
    case QEvent::Show:
    case QEvent::Hide:
    case QEvent::Close:
    case QNQtEvent::Char:
        RunPendingCommandStatesRefresh();
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

void PostTask(std::function<void()> task)
{
    QCoreApplication* app = QCoreApplication::instance();
    if (app == nullptr)
        return;
    auto* event = new PostedTaskEvent(std::move(task));
    event->Publish();
    QCoreApplication::postEvent(app, event, Qt::NormalEventPriority);
}

bool AreTasksServed()
{
    return QCoreApplication::instance() != nullptr && g_installedFilters > 0 && !g_loopEnded;
}

bool RunInMainThreadAndWait(const std::function<void()>& fn)
{
    if (OnGuiThread()) {
        fn();
        return true;
    }
    if (!AreTasksServed())
        return false;

    auto state = std::make_shared<WaitState>();
    PostTask([state, &fn] {
        {
            std::lock_guard<std::mutex> lock(state->mutex);
            if (state->abandoned)
                return;
            state->started = true;
        }
        fn();
        std::lock_guard<std::mutex> lock(state->mutex);
        state->finished = true;
        state->changed.notify_all();
    });

    std::unique_lock<std::mutex> lock(state->mutex);
    while (!state->finished) {
        state->changed.wait_for(lock, kShutdownPoll);
        if (!state->started && !state->finished && !AreTasksServed()) {
            state->abandoned = true;
            return false;
        }
    }
    return true;
}

void ServeTasksUntil(const std::function<bool()>& done)
{
    QCoreApplication* app = QCoreApplication::instance();
    while (!done()) {
        if (app != nullptr)
            QCoreApplication::sendPostedEvents(app, QNQtEvent::Task);
        QThread::msleep(1);
    }
}

} // namespace qn
