#include "Mac/MacMFC/Core/CmdTarget.h"

namespace qn {

IMPLEMENT_DYNAMIC(CCmdTarget, CObject)

CWnd* CCmdTarget::m_pMac_MouseLocker = nullptr;

int CCmdTarget::OnCmdMsg(unsigned int, int, void*, void*)
{
    return 0;
}

} // namespace qn
