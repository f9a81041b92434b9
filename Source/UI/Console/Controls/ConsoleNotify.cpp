#include "UI/Console/Controls/ConsoleNotify.h"

#include "Mac/MacMFC/Window/Wnd.h"

#include <cstdint>

namespace qn {

void SendClickToParent(CWnd* control, CWnd* parent)
{
    if (control != nullptr)
        SendCommandToParent(control, parent, control->GetDlgCtrlID());
}

void SendCommandToParent(CWnd* control, CWnd* parent, int controlId)
{
    constexpr unsigned int kClicked = 0;  // BN_CLICKED
    SendNotifyToParent(control, parent, controlId, kClicked);
}

void SendNotifyToParent(CWnd* control, CWnd* parent, int controlId, unsigned int code)
{
    if (control == nullptr || parent == nullptr)
        return;
    const WPARAM wParam = (static_cast<WPARAM>(code & 0xFFFFu) << 16) | (static_cast<unsigned int>(controlId) & 0xFFFFu);
    parent->OnCommand(wParam, static_cast<LPARAM>(reinterpret_cast<std::intptr_t>(control->GetSafeHwnd())));
}

} // namespace qn
