// What a scanner back end offers the device manager.  The program's back end
// works over SANE (`ScannerDeviceManagerPimplSane.h`); tests use back ends
// that make pages in memory.
#pragma once

#include "ScannerDevice.h"
#include "ScannerSignals.h"

#include <memory>
#include <vector>

namespace qn {

struct IMGSTRUCT;

class CScannerDeviceManagerPimpl
{
public:
    CScannerDeviceManagerPimpl();
    virtual ~CScannerDeviceManagerPimpl();
    CScannerDeviceManagerPimpl(const CScannerDeviceManagerPimpl&) = delete;
    CScannerDeviceManagerPimpl& operator=(const CScannerDeviceManagerPimpl&) = delete;

    // The object on which the back end reports; lives as long as the back end.
    CScannerSignals* GetSignals() const { return m_signals.get(); }

    // The scanners present now, in the back end's order.  May block for a
    // while (the device-list refresh calls it on a thread of its own).
    virtual std::vector<CScannerDeviceProperties> GetDevices() = 0;
    // Makes the scanner of this id the selected one and opens its session;
    // false when no scanner has the id.
    virtual bool SelectDevice(const CString& id) = 0;
    // Closes the selected scanner's session and forgets it.
    virtual void CloseSelectedDevice() = 0;
    // The selected scanner's id, empty when none.
    virtual CString GetSelectedDevice() = 0;
    // Scans one page on the selected scanner, blocking; the page (the caller
    // owns it) or null.  Emits progress while it runs.
    virtual IMGSTRUCT* AcquireImage() = 0;
    virtual bool IsAvailable() const = 0;
    virtual bool IsTransferReady() const = 0;
    virtual bool IsDeviceSelected() const = 0;
    // The last acquisition failed or was cancelled.
    virtual bool WasTransferCancelled() const = 0;
    // Called just before an acquisition runs on a worker thread.
    virtual void InitMultithread() = 0;
    // Sends the settings to the selected scanner; nothing when none is.
    virtual void ApplyCapabilities(const CScannerDeviceCapabilities& caps) = 0;
    // The selected scanner's own settings, for an option editor; none by
    // default.  SetOption is false when the setting or value is refused.
    virtual std::vector<CScannerOption> GetOptions() { return {}; }
    virtual bool SetOption(const QString& name, const QString& value);

protected:
    std::unique_ptr<CScannerSignals> m_signals;
};

} // namespace qn
