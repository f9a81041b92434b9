// Scanning.  So far only what start-up and shut-down call: whether a scanner
// is present and the release of the scanner devices.  No scanner is looked
// for yet; the presence is what SetScannerPresent last said (none at start).
#pragma once

namespace qn {

class CScanDlg
{
public:
    static bool IsScannerPresent();
    static void SetScannerPresent(bool present);
};

class CScannerDeviceManager
{
public:
    static CScannerDeviceManager* Get();
    // Releases the scanner devices (records the call).
    void Release();

private:
    CScannerDeviceManager() = default;
};

} // namespace qn
