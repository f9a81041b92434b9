#include "Mac/MacMFC/Controls/DialogBar.h"

#include "Mac/MacMFC/Document/FrameWnd.h"

namespace qn {

IMPLEMENT_DYNAMIC(CDialogBar, CControlBar)

namespace {

constexpr int kHugeLength = 32767;

} // namespace

int CDialogBar::Create(CWnd*, const char*, unsigned int, unsigned int)
{
    return 0;
}

int CDialogBar::Create(CWnd*, unsigned int, unsigned int, unsigned int)
{
    return 0;
}

CSize CDialogBar::CalcFixedLayout(int bStretch, int bHorz)
{
    if (!bStretch)
        return m_sizeDefault;
    return bHorz ? CSize(kHugeLength, m_sizeDefault.cy) : CSize(m_sizeDefault.cx, kHugeLength);
}

void CDialogBar::OnUpdateCmdUI(CFrameWnd* pTarget, int bDisableIfNoHndler)
{
    UpdateDialogControls(pTarget, bDisableIfNoHndler);
}

} // namespace qn
