#include "Dialogs/Instruments/InstrumentTemplatesDialog.h"

namespace qn {

IMPLEMENT_DYNAMIC(CInstrumentTemplatesDialog, CDialog)

} // namespace qn
