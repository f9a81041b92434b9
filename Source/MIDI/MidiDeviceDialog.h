// The MIDI device selection.  So far the least of it: no form and no device
// list; its run is recorded and answered through the modal seam.
#pragma once

#include "Mac/MacMFC/Controls/Dialog.h"

namespace qn {

class CMidiDeviceDialog : public CDialog
{
    DECLARE_DYNAMIC(CMidiDeviceDialog)
public:
    explicit CMidiDeviceDialog(CWnd* pParent = nullptr);
    // Records "CMidiDeviceDialog::DoModal", then runs.
    int DoModal() override;
};

} // namespace qn
