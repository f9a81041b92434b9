#include "Mac/MacMFC/Window/CommandHooks.h"

#include "Mac/MacMFC/Core/AfxGlobals.h"
#include "Mac/MacMFC/Window/QNQtAction.h"
#include "Mac/MacMFC/Window/QNQtEvent.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QEvent>
#include <QtCore/QObject>
#include <QtCore/QPointer>

#include <atomic>

namespace qn {

namespace {

InputRefreshHook g_inputRefreshHook = nullptr;
// Commands may be posted from any thread.
std::atomic<PostCommandHook> g_postCommandHook{nullptr};
CommandPromptHook g_commandPromptHook = nullptr;
// A refresh is posted and has not run yet.
std::atomic<bool> g_refreshPosted{false};
// A refresh after the paint is asked for and has not run yet (GUI thread).
bool g_refreshAfterPaint = false;

// The event that runs a refresh asked for after the paint.
QEvent::Type RefreshAfterPaintEvent()
{
    static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
    return type;
}

// Receives that event, posted at low priority as a window's update request
// is: it comes after the update requests posted before it, so the paint has
// been drawn and sent to the window system when the refresh runs.  Each
// request posts it again at the end of the queue, so that it follows the
// paint of the last change that asked for it.
class RefreshAfterPaint : public QObject
{
public:
    using QObject::QObject;

    bool event(QEvent* event) override
    {
        if (event->type() != RefreshAfterPaintEvent())
            return QObject::event(event);
        RunPendingCommandStatesRefresh();
        return true;
    }
};

QPointer<RefreshAfterPaint> g_refreshAfterPaintReceiver;

} // namespace

InputRefreshHook SetInputRefreshHook(InputRefreshHook hook)
{
    const InputRefreshHook former = g_inputRefreshHook;
    g_inputRefreshHook = hook;
    return former;
}

PostCommandHook SetPostCommandHook(PostCommandHook hook)
{
    return g_postCommandHook.exchange(hook);
}

CommandPromptHook SetCommandPromptHook(CommandPromptHook hook)
{
    const CommandPromptHook former = g_commandPromptHook;
    g_commandPromptHook = hook;
    return former;
}

void ShowCommandPrompt(unsigned int nID)
{
    if (g_commandPromptHook != nullptr)
        g_commandPromptHook(nID, LoadToolTips(nID).second);
}

void RefreshCommandStatesAfterInput()
{
    if (AfxGetMainWnd() == nullptr || g_inputRefreshHook == nullptr)
        return;
    g_inputRefreshHook();
}

void RefreshCommandStatesSoon()
{
    // Without a loop that serves posted tasks (a tool, a test without the
    // application) nothing is posted, so none stays pending for ever.
    if (!AreTasksServed() || g_refreshPosted.exchange(true))
        return;
    PostTask([] {
        g_refreshPosted = false;
        RefreshCommandStatesAfterPaint();
    });
}

void RefreshCommandStatesAfterPaint()
{
    if (!AreTasksServed()) {
        RefreshCommandStatesAfterInput();
        return;
    }
    g_refreshAfterPaint = true;
    if (g_refreshAfterPaintReceiver == nullptr)
        g_refreshAfterPaintReceiver = new RefreshAfterPaint(QCoreApplication::instance());
    QCoreApplication::removePostedEvents(g_refreshAfterPaintReceiver, RefreshAfterPaintEvent());
    QCoreApplication::postEvent(g_refreshAfterPaintReceiver, new QEvent(RefreshAfterPaintEvent()), Qt::LowEventPriority);
}

void RunPendingCommandStatesRefresh()
{
    if (!g_refreshAfterPaint)
        return;
    g_refreshAfterPaint = false;
    RefreshCommandStatesAfterInput();
}

bool IsCommandStatesRefreshPending()
{
    return g_refreshAfterPaint;
}

void PostCommand(unsigned int nID)
{
    if (const PostCommandHook hook = g_postCommandHook.load())
        hook(nID);
}

} // namespace qn
