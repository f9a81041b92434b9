// The chain editor of the audio-plug-in device (a list of several units).
// So far the least of it: no form; its run is recorded and answered through
// the modal seam like every dialog.  The one open instance is known, so
// that a hidden editor window can let it refresh.
#pragma once

#include "Mac/MacMFC/Controls/Dialog.h"

namespace qn {

class CNativeSoundsDevice;

class CAudioUnitsPlaybackSetupDialog : public CDialog
{
    DECLARE_DYNAMIC(CAudioUnitsPlaybackSetupDialog)
public:
    CAudioUnitsPlaybackSetupDialog(CNativeSoundsDevice* device, CWnd* pParent);
    ~CAudioUnitsPlaybackSetupDialog() override;
    // Records "CAudioUnitsPlaybackSetupDialog::DoModal(<option>)", then runs.
    int DoModal() override;
    CNativeSoundsDevice* GetDevice() const { return m_pDevice; }
    // An editor window of the device was hidden: records the call.
    void OnPluginWindowHidden();

    // The open instance, or none.
    static CAudioUnitsPlaybackSetupDialog* GetInstance() { return sm_instance; }

    // The one option the owner sets before the run and reads after (1 on).
    int m_nOption = 0;

private:
    CNativeSoundsDevice* m_pDevice = nullptr;
    static CAudioUnitsPlaybackSetupDialog* sm_instance;
};

} // namespace qn
