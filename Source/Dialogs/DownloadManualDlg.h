// The offer to download the user manual.  So far the least of it: no form;
// its run is recorded and answered through the modal seam.
#pragma once

#include "Mac/MacMFC/Controls/Dialog.h"

namespace qn {

class CDownloadManualDlg : public CDialog
{
    DECLARE_DYNAMIC(CDownloadManualDlg)
public:
    explicit CDownloadManualDlg(CWnd* pParent = nullptr);
    // Records "CDownloadManualDlg::DoModal", then runs.
    int DoModal() override;
};

} // namespace qn
