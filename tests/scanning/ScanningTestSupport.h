// What the scanning tests share: a clock whose time moves only when a test
// says, a back end that makes pages in memory, and a bounded wait that
// serves the GUI thread's tasks.
#pragma once

#include "App/ImageEditor/Document/PageRaster.h"
#include "App/ImageEditor/Scanning/ScanClock.h"
#include "App/ImageEditor/Scanning/ScannerDeviceManagerPimpl.h"

#include <QtCore/QString>

#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>

namespace qn::test {

class FakeScanClock : public CScanClock
{
public:
    TimePoint Now() const override;
    // Blocks until the test has advanced the clock past the end.
    void SleepFor(Duration duration) override;
    void Advance(Duration duration);
    // Sleepers waiting now.
    int Sleepers() const;
    // Every sleep, now and later, ends at once (a test's end: a refresh
    // that has not begun its sleep yet does not wait for a time that never
    // comes).
    void Stop();

private:
    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    TimePoint m_now{std::chrono::hours(1)};
    int m_sleepers = 0;
    bool m_stopped = false;
};

// Installs a fake clock for the scope.
class ScopedFakeClock
{
public:
    ScopedFakeClock();
    ~ScopedFakeClock();
    FakeScanClock& operator*() { return *m_clock; }
    FakeScanClock* operator->() { return m_clock.get(); }

private:
    std::shared_ptr<FakeScanClock> m_clock;
};

// A back end whose scanners are a list and whose pages are made by a
// function of the test.
class FakeScannerBackend : public CScannerDeviceManagerPimpl
{
public:
    std::vector<CScannerDeviceProperties> devices;
    // Makes the next page (null: none); called on the acquisition's thread.
    std::function<IMGSTRUCT*(CScannerSignals*)> scan;
    std::atomic<int> getDevicesCalls{0};
    std::atomic<int> initMultithreadCalls{0};
    CScannerDeviceCapabilities applied;
    bool failed = false;

    std::vector<CScannerDeviceProperties> GetDevices() override;
    bool SelectDevice(const CString& id) override;
    void CloseSelectedDevice() override { m_selected = CString(); }
    CString GetSelectedDevice() override { return m_selected; }
    IMGSTRUCT* AcquireImage() override;
    bool IsAvailable() const override { return true; }
    bool IsTransferReady() const override { return !m_selected.IsEmpty(); }
    bool IsDeviceSelected() const override { return !m_selected.IsEmpty(); }
    bool WasTransferCancelled() const override { return failed; }
    void InitMultithread() override { ++initMultithreadCalls; }
    void ApplyCapabilities(const CScannerDeviceCapabilities& caps) override { applied = caps; }

private:
    CString m_selected;
};

using Page = ImgPtr;

// A scanner of the tests.
CScannerDeviceProperties Device(const char* id, const char* name = "Flatbed", const char* location = "local");

// A white bitonal page (a set bit is ink) at 300 dpi.
Page WhitePage(int width, int height);
// A horizontal line from x0 to x1 (-1: the page's width) whose top row is y
// at x = 0, rising by `rise` pixels per 1000 to the right, `thickness` rows
// thick.
void Line(IMGSTRUCT* page, int y, int thickness, int rise = 0, int x0 = 0, int x1 = -1);
// Staves of five lines `gap` apart rising by `rise` per 1000, their first
// lines `staffGap` apart, from row 400 on.
Page StavesPage(int gap, int rise, int staves = 4, int staffGap = 300, int width = 1600, int height = 2000);

// A private SANE configuration folder whose dll.conf lists SANE's test and
// pnm scanners, set as SANE_CONFIG_DIR before the first back end is made
// (SANE reads it when it is initialised); its path.
QString SaneConfigDir();

// Serves the GUI thread's events until done() or a bound of real time (a
// guard against a hang, not a timing of the behaviour); done()'s last value.
bool ServeUntil(const std::function<bool()>& done, int boundMs = 10000);

} // namespace qn::test
