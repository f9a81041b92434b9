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
    // The output devices chosen, one bit a timer-core slot (slot 0 the
    // placeholder, then the internal devices).  No choice is stored yet:
    // the default devices (the synthesizers A and B) are.
    static unsigned int GetInternalOutputDeviceMaskFromSettings();
};

} // namespace qn
