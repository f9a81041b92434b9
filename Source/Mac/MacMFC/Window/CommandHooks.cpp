#include "Mac/MacMFC/Window/CommandHooks.h"

#include "Mac/MacMFC/Core/AfxGlobals.h"
#include "Mac/MacMFC/Window/QNQtAction.h"
#include "Mac/MacMFC/Window/QNQtEvent.h"

#include <atomic>

namespace qn {

namespace {

InputRefreshHook g_inputRefreshHook = nullptr;
// Commands may be posted from any thread.
std::atomic<PostCommandHook> g_postCommandHook{nullptr};
CommandPromptHook g_commandPromptHook = nullptr;
// A refresh is posted and has not run yet.
std::atomic<bool> g_refreshPosted{false};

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
        RefreshCommandStatesAfterInput();
    });
}

void PostCommand(unsigned int nID)
{
    if (const PostCommandHook hook = g_postCommandHook.load())
        hook(nID);
}

} // namespace qn
