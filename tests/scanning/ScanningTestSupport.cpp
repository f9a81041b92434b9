#include "ScanningTestSupport.h"

#include "Mac/MacMFC/Window/QNQtEvent.h"
#include "Mac/MacOthers/Imaging/Img.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QElapsedTimer>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtWidgets/QApplication>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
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
    m_changed.wait(lock, [&] { return m_stopped || m_now >= end; });
    --m_sleepers;
}

void FakeScanClock::Advance(Duration duration)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_now += duration;
    m_changed.notify_all();
}

void FakeScanClock::Stop()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_stopped = true;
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

CScannerDeviceProperties Device(const char* id, const char* name, const char* location)
{
    CScannerDeviceProperties device;
    device.m_id = id;
    device.m_name = name;
    device.m_location = location;
    return device;
}

Page WhitePage(int width, int height)
{
    Page page(NewImgBW(height, width));
    SetXres(page.get(), 300);
    SetYres(page.get(), 300);
    // Palette entry 0 white, 1 black.
    for (int y = 0; y < height; ++y)
        std::memset(GetLine(page.get(), y), 0, static_cast<std::size_t>(GetRowSize(page.get())));
    return page;
}

void Line(IMGSTRUCT* page, int y, int thickness, int rise, int x0, int x1)
{
    if (x1 < 0)
        x1 = GetWidth(page);
    for (int x = x0; x < x1; ++x) {
        const int top = y - static_cast<int>(std::lround(x * rise / 1000.0));
        for (int t = 0; t < thickness; ++t) {
            const int row = top + t;
            if (x >= 0 && row >= 0 && x < GetWidth(page) && row < GetHeight(page))
                GetLine(page, row)[x / 8] |= static_cast<unsigned char>(0x80 >> (x % 8));
        }
    }
}

Page StavesPage(int gap, int rise, int staves, int staffGap, int width, int height)
{
    Page page = WhitePage(width, height);
    for (int s = 0; s < staves; ++s)
        for (int l = 0; l < 5; ++l)
            Line(page.get(), 400 + s * staffGap + l * gap, 3, rise);
    return page;
}

QString SaneConfigDir()
{
    static QTemporaryDir* dir = [] {
        auto* made = new QTemporaryDir;
        QFile conf(made->filePath("dll.conf"));
        if (conf.open(QIODevice::WriteOnly))
            conf.write("test\npnm\n");
        setenv("SANE_CONFIG_DIR", made->path().toUtf8().constData(), 1);
        return made;
    }();
    return dir->path();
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
