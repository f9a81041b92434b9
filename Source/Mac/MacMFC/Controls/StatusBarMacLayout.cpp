// The status bar's page-layout buttons show the score's layout kind.
#include "Mac/MacMFC/Controls/StatusBarMac.h"

#include "Mac/MacMFC/Controls/QNToolBtn.h"

#include <iterator>

namespace qn {

static_assert(std::size(CStatusBarMac::kLayoutCommands) == 1 + CStatusBarMac::kLayoutKinds,
              "the add-pages button, then one button per layout kind");

void CStatusBarMac::SetLayoutKind(int kind)
{
    m_nLayoutKind = kind;
    // Buttons 1 to 4 (panes 5 to 8) are the kinds 0 to 3 in order.
    for (int each = 0; each < kLayoutKinds; ++each) {
        if (CQNToolBtn* button = GetPane(1 + each)) {
            button->setCheckable(true);
            button->setChecked(each == kind);
        }
    }
}

} // namespace qn
