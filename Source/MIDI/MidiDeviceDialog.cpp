#include "MIDI/MidiDeviceDialog.h"

#include "Mac/MacMFC/Core/StandInCalls.h"

namespace qn {

IMPLEMENT_DYNAMIC(CMidiDeviceDialog, CDialog)

CMidiDeviceDialog::CMidiDeviceDialog(CWnd* pParent) : CDialog(pParent) {}

int CMidiDeviceDialog::DoModal()
{
    RecordStandInCall("CMidiDeviceDialog::DoModal");
    return CDialog::DoModal();
}

} // namespace qn
