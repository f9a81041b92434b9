// The scanner back end over SANE.  A device's id is its SANE name, its name
// the vendor and model, its location the SANE device type.  Opening the
// device is the session: the answer and, when it opened, ready follow at
// once.  Pages are read with sane_start and sane_read on the acquisition's
// worker thread, progress being the bytes read over the bytes expected; they
// arrive in memory (no file, no temporary folder).  SANE is entered by one
// thread at a time: every call holds the back end's lock, and the options
// are not touched while a scan runs.
#pragma once

#include "ScannerDeviceManagerPimpl.h"

#include <atomic>
#include <chrono>
#include <mutex>
#include <optional>
#include <vector>

class QImage;

namespace qn {

// The program's is qn::CScannerDeviceManagerPimplSane
// (App/ImageEditor/Scanning/ScannerDeviceManagerPimplSane.h), tests put their own in with
// SetBackendFactory or the manager's constructor. Every wait of scanning (the refresh's 500 ms delay,
// the list's age of 120 s, the drain of a cancelled scan) reads qn::CScanClock
// (App/ImageEditor/Scanning/ScanClock.h), which tests replace by a clock that moves only when they
// say.
class CScannerDeviceManagerPimplSane : public CScannerDeviceManagerPimpl
{
public:
    // A scan ended early is drained this long at most.
    static constexpr int kDrainSeconds = 10;
    // The back end's reader thread is given this long to send a frame's
    // last byte and end before that byte is read, and to reach a wait
    // before a scan whose read failed is cancelled (real time).
    static constexpr std::chrono::milliseconds kReaderPause{50};
    // A page of more bytes than this is refused before it is read.
    static constexpr long long kMaxPageBytes = 1LL << 30;

    CScannerDeviceManagerPimplSane();
    ~CScannerDeviceManagerPimplSane() override;

    std::vector<CScannerDeviceProperties> GetDevices() override;
    bool SelectDevice(const CString& id) override;
    void CloseSelectedDevice() override;
    CString GetSelectedDevice() override;
    IMGSTRUCT* AcquireImage() override;
    bool IsAvailable() const override { return m_available; }
    bool IsTransferReady() const override { return m_transferReady; }
    bool IsDeviceSelected() const override;
    bool WasTransferCancelled() const override { return m_transferFailed; }
    void InitMultithread() override {}
    void ApplyCapabilities(const CScannerDeviceCapabilities& caps) override;

    // One option of the selected scanner, by its SANE name, as the option
    // editor shows and sets it: a number (fixed-point options in their unit),
    // a word of its list, or yes/no.  False when there is no such active,
    // settable option or the scanner refuses the value.
    bool SetOption(const char* name, const QString& value);
    bool SetOption(const QString& name, const QString& value) override;
    std::optional<QString> GetOption(const char* name);
    // Every active option with a name, in the scanner's order.
    std::vector<CScannerOption> GetOptions() override;

    // The resolution used for a requested one: the requested one when
    // offered, else the nearer of the nearest offered below and above (the
    // higher on a tie); 0 when nothing is offered.
    static int NearestResolution(int requested, const std::vector<int>& offered);
    // The same over a range of min..max in steps of quant (0: any value).
    static int NearestResolutionInRange(int requested, int min, int max, int quant);
    // The page of SANE's bytes: lines of bytesPerLine, grey or RGB, 1, 8 or
    // 16 bits a sample (1 bit: set is black); null when the bytes do not
    // make whole lines of the given format.
    static QImage MakePage(const QByteArray& data, int format, int depth, int pixelsPerLine, int bytesPerLine,
                           int lines);

private:
    void CloseLocked();
    void Status(const char* text, const QString& detail = QString());

    mutable std::recursive_mutex m_mutex;
    void* m_handle = nullptr;  // SANE_Handle
    CString m_selected;
    bool m_available = false;
    std::atomic<bool> m_transferReady{false};
    std::atomic<bool> m_transferFailed{false};
    std::atomic<bool> m_scanning{false};
};

} // namespace qn
