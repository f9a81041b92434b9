#include "MIDI/AudioUnitsPlaybackSetupDialog.h"

#include "Mac/MacMFC/Core/StandInCalls.h"

#include <string>

namespace qn {

IMPLEMENT_DYNAMIC(CAudioUnitsPlaybackSetupDialog, CDialog)

CAudioUnitsPlaybackSetupDialog::CAudioUnitsPlaybackSetupDialog(CAudioUnitsDevice* device, CWnd* pParent)
    : CDialog(pParent), m_pDevice(device)
{
}

int CAudioUnitsPlaybackSetupDialog::DoModal()
{
    RecordStandInCall("CAudioUnitsPlaybackSetupDialog::DoModal(" + std::to_string(m_nOption) + ")");
    return CDialog::DoModal();
}

} // namespace qn
