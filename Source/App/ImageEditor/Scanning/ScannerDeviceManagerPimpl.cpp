#include "ScannerDeviceManagerPimpl.h"

namespace qn {

CScannerDeviceManagerPimpl::CScannerDeviceManagerPimpl() : m_signals(std::make_unique<CScannerSignals>()) {}

CScannerDeviceManagerPimpl::~CScannerDeviceManagerPimpl() = default;

bool CScannerDeviceManagerPimpl::SetOption(const QString&, const QString&)
{
    return false;
}

} // namespace qn
