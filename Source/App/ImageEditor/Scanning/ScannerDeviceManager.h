// The one way to the scanners of the process: the list of scanners present,
// the default scanner kept in the settings, the selection of one scanner, the
// scan settings, and the acquisition of one page under a progress dialog.
// Platform work is the back end's (`ScannerDeviceManagerPimpl.h`).
//
// Everything is called on the GUI thread.  Without a back end (after
// Release) every member is inert: false, empty, null.
#pragma once

#include "ScannerDevice.h"
#include "Mac/MacOthers/Imaging/Image.h"

#include <atomic>
#include <chrono>
#include <functional>
#include <future>
#include <memory>
#include <vector>

class QObject;

namespace qn {

class CProgressInterface;
class CScannerDeviceManagerPimpl;
struct IMGSTRUCT;

// qn::CScannerDeviceManager (App/ImageEditor/Scanning/ScannerDeviceManager.h) is the one object of the
// process through which everything reaches them: the cached device list, the default scanner (hidden
// settings 8344, 8389, 8390), the selection, the scan settings (qn::CScannerDeviceCapabilities,
// App/ImageEditor/Scanning/ScannerDevice.h) and the acquisition of one page behind the progress
// dialog, whose Cancel reaches the back end through the progress signal of qn::CScannerSignals
// (App/ImageEditor/Scanning/ScannerSignals.h). The back end is behind qn::CScannerDeviceManagerPimpl
// (App/ImageEditor/Scanning/ScannerDeviceManagerPimpl.h):
class CScannerDeviceManager
{
public:
    using BackendFactory = std::function<std::unique_ptr<CScannerDeviceManagerPimpl>()>;

    // The refresh waits this long before it asks for the devices; a list
    // older than the age is refreshed when a dialog opens.
    static constexpr std::chrono::milliseconds kRefreshDelay{500};
    static constexpr std::chrono::seconds kListAge{120};

    // The process-wide manager, made on the first call with the back end of
    // the factory (SANE unless SetBackendFactory chose another).
    static CScannerDeviceManager& Get();
    // The back end a manager made by Get or Create gets; null puts SANE back.
    static void SetBackendFactory(BackendFactory factory);

    // A manager over this back end (tests; the program uses Get).
    explicit CScannerDeviceManager(std::unique_ptr<CScannerDeviceManagerPimpl> pimpl);
    // Waits for a started refresh, then lets the back end go.
    ~CScannerDeviceManager();
    CScannerDeviceManager(const CScannerDeviceManager&) = delete;
    CScannerDeviceManager& operator=(const CScannerDeviceManager&) = delete;

    // A new back end from the factory in place of the old one, which goes
    // after a started refresh has ended.  The list and settings stay.
    void Create();
    // Waits for a started refresh, then lets the back end go for good.
    void Release();

    // The default scanner (hidden settings 8344, 8389, 8390).
    static CScannerDeviceProperties GetDefaultDevice();
    static void SetDefaultDevice(const CScannerDeviceProperties& device);

    // The list of the last refresh (empty before the first).
    std::vector<CScannerDeviceProperties> GetDevices() const { return m_devices; }
    // Starts a refresh and returns at once: after the delay the back end is
    // asked on a thread of its own, and the list replaces this one on the
    // GUI thread, which emits deviceListRefreshed.  A refresh while one is
    // under way is refused (logged).
    void RefreshDeviceList();
    // True when the list is empty or its refresh started more than the list
    // age ago.
    bool ShouldRefreshDeviceList() const;

    // The back end's selection; deviceChanged(id) when it succeeds.
    bool SelectDevice(const CString& id);
    void CloseSelectedDevice();
    CString GetSelectedDevice() const;
    bool IsAvailable() const;
    bool IsTransferReady() const;
    bool IsDeviceSelected() const;
    // The user cancelled the last acquisition, or the back end says it
    // failed or was cancelled.
    bool WasTransferCancelled() const;
    // The back end's signals object, null without a back end.
    QObject* GetSignals() const;

    const CScannerDeviceCapabilities& GetCapabilities() const { return m_capabilities; }
    // Keeps the settings; nothing goes to the scanner until Apply.
    void SetCapabilities(const CScannerDeviceCapabilities& caps) { m_capabilities = caps; }
    void ApplyCapabilities();

    // The selected scanner's own settings, for an option editor.
    std::vector<CScannerOption> GetOptions() const;
    bool SetOption(const QString& name, const QString& value);

    // One page scanned behind the modal progress dialog, whose Cancel stops
    // the scan; empty when none came.
    CImage AcquireImage();
    // True while an acquisition runs (its progress dialog turns the event
    // loop, so posted work may ask for another one, which gets nothing).
    bool IsAcquiring() const { return m_acquiring; }
    // The same page in a new image handle (free it with
    // CGear::ImageDelete), or null.  The argument is not used.
    IMGSTRUCT** AcquireImage(int unused);
    // For a worker already inside a progress operation: scans in a sub-range
    // of 100 steps and leaves the page in `out` (the caller owns it); true
    // when a page came.
    bool AcquireImage(CProgressInterface* progress, IMGSTRUCT*& out);

private:
    // The list a refresh of this back end's generation found.
    void TakeDeviceList(unsigned generation, std::vector<CScannerDeviceProperties> devices);
    void WaitForRefresh();

    std::unique_ptr<CScannerDeviceManagerPimpl> m_pimpl;
    CScannerDeviceCapabilities m_capabilities;
    bool m_transferCancelled = false;
    std::atomic<bool> m_acquiring{false};
    std::chrono::steady_clock::time_point m_lastRefresh{};
    std::future<void> m_refreshFuture;
    std::vector<CScannerDeviceProperties> m_devices;
    // Bumped whenever the back end is replaced or let go, so that a list
    // posted for an old one is dropped.
    unsigned m_generation = 0;
    // Posted tasks reach the manager only while it lives.
    std::shared_ptr<CScannerDeviceManager*> m_self;
};

} // namespace qn
