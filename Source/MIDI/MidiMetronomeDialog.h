// The metronome settings dialog.  So far the least of it: no form; its run
// is recorded and answered through the modal seam.
#pragma once

#include "Mac/MacMFC/Controls/Dialog.h"

namespace qn {

class CMidiMetronomeDialog : public CDialog
{
    DECLARE_DYNAMIC(CMidiMetronomeDialog)
public:
    explicit CMidiMetronomeDialog(CWnd* pParent = nullptr);
    // Records "CMidiMetronomeDialog::DoModal", then runs.
    int DoModal() override;
};

} // namespace qn
