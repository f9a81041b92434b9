#include "MIDI/AudioUnitsPlaybackSetupDialog.h"

#include "Mac/MacMFC/Core/StandInCalls.h"

#include <string>

namespace qn {

IMPLEMENT_DYNAMIC(CAudioUnitsPlaybackSetupDialog, CDialog)

CAudioUnitsPlaybackSetupDialog* CAudioUnitsPlaybackSetupDialog::sm_instance = nullptr;

CAudioUnitsPlaybackSetupDialog::CAudioUnitsPlaybackSetupDialog(CNativeSoundsDevice* device, CWnd* pParent)
    : CDialog(pParent), m_pDevice(device)
{
    sm_instance = this;
}

CAudioUnitsPlaybackSetupDialog::~CAudioUnitsPlaybackSetupDialog()
{
    if (sm_instance == this)
        sm_instance = nullptr;
}

int CAudioUnitsPlaybackSetupDialog::DoModal()
{
    RecordStandInCall("CAudioUnitsPlaybackSetupDialog::DoModal(" + std::to_string(m_nOption) + ")");
    return CDialog::DoModal();
}

void CAudioUnitsPlaybackSetupDialog::OnPluginWindowHidden()
{
    RecordStandInCall("CAudioUnitsPlaybackSetupDialog::OnPluginWindowHidden");
}

} // namespace qn
