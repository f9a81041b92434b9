// The plug-in chain set-up of the audio-plug-in sound device.  So far the
// least of it: no form; its run is recorded and answered through the modal
// seam like every dialog.
#pragma once

#include "Mac/MacMFC/Controls/Dialog.h"

namespace qn {

class CNativeSoundsDevice;

// The audio-plug-in sound device (device 4); none exists on this platform,
// tests put one in place.
using CAudioUnitsDevice = CNativeSoundsDevice;

class CAudioUnitsPlaybackSetupDialog : public CDialog
{
    DECLARE_DYNAMIC(CAudioUnitsPlaybackSetupDialog)
public:
    CAudioUnitsPlaybackSetupDialog(CAudioUnitsDevice* device, CWnd* pParent);
    // Records "CAudioUnitsPlaybackSetupDialog::DoModal(<option>)", then runs.
    int DoModal() override;
    CAudioUnitsDevice* GetDevice() const { return m_pDevice; }

    // The one option the owner sets before the run and reads after (1 on).
    int m_nOption = 0;

private:
    CAudioUnitsDevice* m_pDevice = nullptr;
};

} // namespace qn
