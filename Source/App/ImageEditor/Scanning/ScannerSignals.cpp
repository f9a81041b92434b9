#include "ScannerSignals.h"

namespace qn {

CScannerSignals::CScannerSignals()
{
    // Receivers on other threads than the emitting one get queued copies.
    qRegisterMetaType<qn::CString>("qn::CString");
    qRegisterMetaType<qn::CScannerSignals::Request>("qn::CScannerSignals::Request");
}

} // namespace qn
