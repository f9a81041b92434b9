#include "MIDI/MidiMetronomeDialog.h"

#include "Mac/MacMFC/Core/StandInCalls.h"

namespace qn {

IMPLEMENT_DYNAMIC(CMidiMetronomeDialog, CDialog)

CMidiMetronomeDialog::CMidiMetronomeDialog(CWnd* pParent) : CDialog(pParent) {}

int CMidiMetronomeDialog::DoModal()
{
    RecordStandInCall("CMidiMetronomeDialog::DoModal");
    return CDialog::DoModal();
}

} // namespace qn
