// How the console's controls tell their parent window: the parent's own
// handlers are called at once (the framework's message sending is a no-op,
// and a global command would reach whatever window has the focus).
#pragma once

namespace qn {

class CWnd;

// WM_COMMAND (control identifier, BN_CLICKED, the control's widget) to the
// parent's OnCommand; nothing without a parent.
void SendClickToParent(CWnd* control, CWnd* parent);
// The same with a given control identifier.
void SendCommandToParent(CWnd* control, CWnd* parent, int controlId);
// WM_COMMAND (control identifier, notification code, the control's widget)
// to the parent's OnCommand.
void SendNotifyToParent(CWnd* control, CWnd* parent, int controlId, unsigned int code);

} // namespace qn
