#include "ImageEditor/Scanning/ScanDlg.h"

#include "Mac/MacMFC/Core/StandInCalls.h"

#include <atomic>

namespace qn {

namespace {

std::atomic<bool> g_scannerPresent{false};

} // namespace

bool CScanDlg::IsScannerPresent()
{
    RecordStandInCall("CScanDlg::IsScannerPresent");
    return g_scannerPresent;
}

void CScanDlg::SetScannerPresent(bool present)
{
    g_scannerPresent = present;
}

} // namespace qn
