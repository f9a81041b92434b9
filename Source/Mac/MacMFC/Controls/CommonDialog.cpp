#include "Mac/MacMFC/Controls/CommonDialog.h"

namespace qn {

IMPLEMENT_DYNAMIC(CCommonDialog, CDialog)

BEGIN_MESSAGE_MAP(CCommonDialog, CDialog)
END_MESSAGE_MAP()

void CCommonDialog::OnOK()
{
    if (!UpdateData(1))
        return;
    Default();
}

void CCommonDialog::OnCancel()
{
    Default();
}

void CCommonDialog::OnPaint()
{
    Default();
}

} // namespace qn
