#include "UI/Dialogs/QNColorDlg.h"

namespace qn {

CQNColorDlg::CQNColorDlg(COLORREF initial, unsigned int, CWnd* pParent) : CColorDialog(initial & 0x00FFFFFFu, 0, pParent)
{
}

} // namespace qn
