#include "MIDI/MidiDeviceDialog.h"

#include "MIDI/NativeSounds/NativeSoundsPlayer.h"

#include "Mac/MacMFC/Core/StandInCalls.h"

#include <cstring>

namespace qn {

IMPLEMENT_DYNAMIC(CMidiDeviceDialog, CDialog)

CMidiDeviceDialog::CMidiDeviceDialog(CWnd* pParent) : CDialog(pParent) {}

int CMidiDeviceDialog::DoModal()
{
    RecordStandInCall("CMidiDeviceDialog::DoModal");
    return CDialog::DoModal();
}

unsigned int CMidiDeviceDialog::GetInternalOutputDeviceMaskFromSettings()
{
    unsigned int mask = 0;
    for (const CString& name : CNativeSoundsPlayer::GetDefaultDevicesNames())
        for (int type = 0; type < CNativeSoundsDevice::kDeviceCount; ++type)
            if (std::strcmp(static_cast<const char*>(name), CNativeSoundsDevice::CapabilityName(type)) == 0)
                mask |= 1u << (type + 1);
    return mask;
}

} // namespace qn
