#include "ScanningTestSupport.h"

#include "Mac/MacMFC/Window/QNQtEvent.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QElapsedTimer>
#include <QtWidgets/QApplication>

#include <gtest/gtest.h>

#include <thread>

namespace qn::test {

CScanClock::TimePoint FakeScanClock::Now() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_now;
}

void FakeScanClock::SleepFor(Duration duration)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    const TimePoint end = m_now + duration;
    ++m_sleepers;
    m_changed.notify_all();
    m_changed.wait(lock, [&] { return m_now >= end; });
    --m_sleepers;
}

void FakeScanClock::Advance(Duration duration)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_now += duration;
    m_changed.notify_all();
}

int FakeScanClock::Sleepers() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_sleepers;
}

ScopedFakeClock::ScopedFakeClock() : m_clock(std::make_shared<FakeScanClock>())
{
    CScanClock::Set(m_clock);
}

ScopedFakeClock::~ScopedFakeClock()
{
    CScanClock::Set(nullptr);
}

std::vector<CScannerDeviceProperties> FakeScannerBackend::GetDevices()
{
    ++getDevicesCalls;
    return devices;
}

bool FakeScannerBackend::SelectDevice(const CString& id)
{
    for (const CScannerDeviceProperties& device : devices) {
        if (device.m_id.Compare(id) == 0) {
            m_selected = id;
            return true;
        }
    }
    return false;
}

IMGSTRUCT* FakeScannerBackend::AcquireImage()
{
    failed = false;
    return scan ? scan(GetSignals()) : nullptr;
}

bool ServeUntil(const std::function<bool()>& done, int boundMs)
{
    QElapsedTimer elapsed;
    elapsed.start();
    while (!done() && elapsed.elapsed() < boundMs) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        std::this_thread::yield();
    }
    return done();
}

namespace {

// A widget application serving posted tasks, for the whole program.
class ScanningEnvironment : public ::testing::Environment
{
public:
    void SetUp() override
    {
        m_app = new QApplication(m_argc, m_argv);
        m_filter = new GlobalEventFilter;
        m_filter->Install(m_app);
    }
    void TearDown() override
    {
        m_filter->Remove(m_app);
        delete m_filter;
        delete m_app;
    }

private:
    int m_argc = 1;
    char m_name[20] = "qn_scanning_tests";
    char* m_argv[2] = {m_name, nullptr};
    QApplication* m_app = nullptr;
    GlobalEventFilter* m_filter = nullptr;
};

const auto* const g_environment = ::testing::AddGlobalTestEnvironment(new ScanningEnvironment);

} // namespace

} // namespace qn::test
