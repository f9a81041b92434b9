// The two places where the window layer hands work to the command-action
// registry: refreshing the command states (after an input event, or soon
// after a change elsewhere), and posting a command to run later on the GUI
// thread.  The registry installs both hooks;
// until it does, refreshing does nothing and posted commands are dropped.
#pragma once

class QString;

namespace qn {

// Refreshes the enabled and checked state of every command.
using InputRefreshHook = void (*)();
// Runs the command of this identifier later on the GUI thread.
using PostCommandHook = void (*)(unsigned int nID);

// Shows a command's prompt text in the status bar of the active frame.
using CommandPromptHook = void (*)(unsigned int nID, const QString& prompt);

// Install (or, with null, remove) a hook; each returns the former one.
InputRefreshHook SetInputRefreshHook(InputRefreshHook hook);
PostCommandHook SetPostCommandHook(PostCommandHook hook);
// The main frame installs the prompt hook; until it does, hovering a
// command shows nothing.
CommandPromptHook SetCommandPromptHook(CommandPromptHook hook);

// After a translated input event: refreshes the command states when a main
// window exists and a refresh hook is installed.
void RefreshCommandStatesAfterInput();

// After an input event or a refresh of the views: the command states are
// refreshed once the paint the change asked for is done (the window's update
// request runs first), or earlier, at once, when an input event or a posted
// task comes before that, so that each of these still finds the states
// refreshed.  Without a loop that serves posted tasks the refresh runs at
// once.  However often this is called meanwhile, one refresh runs.  On the
// GUI thread (RefreshCommandStatesSoon from any other).
void RefreshCommandStatesAfterPaint();

// Runs the refresh RefreshCommandStatesAfterPaint asked for, if it has not run yet.
void RunPendingCommandStatesRefresh();

// Whether a refresh RefreshCommandStatesAfterPaint asked for has not run yet.
bool IsCommandStatesRefreshPending();

// Something the command states follow changed outside an input event (a
// document's history, say): one refresh runs on the GUI thread after the
// events already queued and the paints they ask for, however often this is
// called meanwhile (as RefreshCommandStatesAfterPaint).  Callable from any
// thread; nothing without a refresh hook.
void RefreshCommandStatesSoon();

// Posts the command through the hook; nothing without one.
void PostCommand(unsigned int nID);

// A command's menu item or tool button is hovered: hands the command and its
// prompt (the string-table text before the line break) to the prompt hook.
void ShowCommandPrompt(unsigned int nID);

} // namespace qn
