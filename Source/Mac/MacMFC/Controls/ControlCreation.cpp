#include "Mac/MacMFC/Controls/ControlCreation.h"

#include "Mac/MacMFC/Window/Wnd.h"

namespace qn {

int CreateWithExStyle(CWnd* control, unsigned int dwExStyle, int created)
{
    if (created == 0)
        return 0;
    control->ModifyStyleEx(0, dwExStyle);
    return created;
}

} // namespace qn
