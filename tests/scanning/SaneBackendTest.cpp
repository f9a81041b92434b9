// The SANE back end against SANE's own test and pnm scanners, listed in a
// dll.conf of the tests' own: the list, selection and its signals, the
// resolution rule, a grey page compared with what scanimage reads from the
// same scanner with the same options, failed and cancelled scans.
#include "ScanningTestSupport.h"

#include "App/ImageEditor/Scanning/ScannerDeviceManager.h"
#include "App/ImageEditor/Scanning/ScannerDeviceManagerPimplSane.h"
#include "Mac/MacMFC/Controls/ProgressInterface.h"
#include "Mac/MacOthers/Imaging/Img.h"

#include <gtest/gtest.h>

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QProcess>
#include <QtCore/QStandardPaths>
#include <QtCore/QTemporaryDir>
#include <QtGui/QImage>
#include <QtTest/QSignalSpy>

#include "Mac/MacMFC/Window/ModalSeam.h"

#include <atomic>
#include <thread>

#include <cstdlib>
#include <memory>

namespace qn {
namespace {

using test::ScopedFakeClock;

std::vector<QString> Texts(const QSignalSpy& spy)
{
    std::vector<QString> texts;
    for (const QList<QVariant>& arguments : spy)
        texts.push_back(QString(arguments[0].value<CString>().GetString()));
    return texts;
}

class SaneBackendTest : public ::testing::Test
{
protected:
    SaneBackendTest()
    {
        test::SaneConfigDir();
        m_backend = std::make_unique<CScannerDeviceManagerPimplSane>();
    }

    // The test scanner with a grey grid over its whole bed (50 dpi unless
    // told).
    void SelectGreyGrid(float resolution = 50.0f)
    {
        ASSERT_TRUE(m_backend->SelectDevice("test:0"));
        CScannerDeviceCapabilities caps;
        caps.m_pixelDataType = CScannerDeviceCapabilities::kGrey;
        caps.m_bitDepth = 8;
        caps.m_resolutionX = resolution;
        m_backend->ApplyCapabilities(caps);
        ASSERT_TRUE(m_backend->SetOption("test-picture", "Grid"));
    }

    std::unique_ptr<CScannerDeviceManagerPimplSane> m_backend;
};

TEST_F(SaneBackendTest, ListsTheTestAndPnmScanners)
{
    ASSERT_TRUE(m_backend->IsAvailable());
    std::vector<QString> ids;
    for (const CScannerDeviceProperties& device : m_backend->GetDevices()) {
        ids.push_back(QString(device.m_id.GetString()));
        if (ids.back() == "test:0") {
            EXPECT_STREQ(device.m_name, "Noname frontend-tester");
            EXPECT_STREQ(device.m_location, "virtual device");
        }
    }
    EXPECT_EQ(ids, (std::vector<QString>{"pnm:0", "pnm:1", "test:0", "test:1"}));
}

TEST_F(SaneBackendTest, SelectionIsUnreadyThenReady)
{
    QSignalSpy unready(m_backend->GetSignals(), SIGNAL(unready()));
    QSignalSpy ready(m_backend->GetSignals(), SIGNAL(ready()));
    QSignalSpy status(m_backend->GetSignals(), SIGNAL(status(qn::CString)));
    QSignalSpy answered(m_backend->GetSignals(), SIGNAL(deviceAnswered(qn::CScannerSignals::Request)));
    bool readyAfterUnready = false;
    QObject::connect(m_backend->GetSignals(), &CScannerSignals::ready,
                     [&] { readyAfterUnready = unready.count() == 1; });
    EXPECT_FALSE(m_backend->IsTransferReady());
    ASSERT_TRUE(m_backend->SelectDevice("test:0"));
    EXPECT_TRUE(readyAfterUnready);
    EXPECT_EQ(ready.count(), 1);
    EXPECT_EQ(answered.count(), 1);
    EXPECT_EQ(Texts(status), (std::vector<QString>{"Openning session. Waiting for device answer.",
                                                   "Session was opened", "Device is ready"}));
    EXPECT_TRUE(m_backend->IsTransferReady());
    EXPECT_TRUE(m_backend->IsDeviceSelected());
    EXPECT_STREQ(m_backend->GetSelectedDevice(), "test:0");
    // The same id again: not ready, then ready, nothing opened again.
    ASSERT_TRUE(m_backend->SelectDevice("test:0"));
    EXPECT_EQ(unready.count(), 2);
    EXPECT_EQ(ready.count(), 2);
    EXPECT_EQ(answered.count(), 1);
}

TEST_F(SaneBackendTest, AnUnknownIdIsNotFoundAndLetsTheSelectedScannerGo)
{
    ASSERT_TRUE(m_backend->SelectDevice("test:0"));
    QSignalSpy status(m_backend->GetSignals(), SIGNAL(status(qn::CString)));
    for (const char* id : {"nosuch:0", ""}) {
        SCOPED_TRACE(id);
        EXPECT_FALSE(m_backend->SelectDevice(id));
        ASSERT_FALSE(status.isEmpty());
        EXPECT_EQ(Texts(status).back(), "Device not found");
        EXPECT_TRUE(m_backend->GetSelectedDevice().IsEmpty());
        EXPECT_FALSE(m_backend->IsTransferReady());
        EXPECT_EQ(m_backend->AcquireImage(), nullptr);
    }
}

TEST_F(SaneBackendTest, TheResolutionIsTheNearestOffered)
{
    const struct { const char* name; int requested; std::vector<int> offered; int used; } lists[] = {
        {"offered", 300, {150, 300, 600}, 300},
        {"a tie goes to the higher", 250, {200, 300}, 300},
        {"above the highest", 1000, {150, 300, 600}, 600},
        {"below the lowest", 50, {150, 300}, 150},
        {"nearer below", 320, {300, 400}, 300},
        {"nothing offered", 300, {}, 0},
    };
    for (const auto& c : lists) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(CScannerDeviceManagerPimplSane::NearestResolution(c.requested, c.offered), c.used);
    }
    const struct { int requested, min, max, quant, used; } ranges[] = {
        {300, 1, 1200, 1, 300}, {250, 100, 1200, 100, 300}, {1000, 50, 600, 50, 600},
        {20, 50, 600, 0, 50},   {240, 100, 1200, 100, 200}, {333, 75, 600, 0, 333},
    };
    for (const auto& c : ranges) {
        SCOPED_TRACE(c.requested);
        EXPECT_EQ(CScannerDeviceManagerPimplSane::NearestResolutionInRange(c.requested, c.min, c.max, c.quant),
                  c.used);
    }
    // On the scanners: the test scanner's range, the pnm reader's list
    // (75, 90, ..., 300).
    const struct { const char* id; int requested; const char* used; } scanners[] = {
        {"test:0", 250, "250"}, {"pnm:0", 1000, "300"}, {"pnm:0", 80, "75"}, {"pnm:0", 300, "300"},
    };
    for (const auto& c : scanners) {
        SCOPED_TRACE(c.id);
        ASSERT_TRUE(m_backend->SelectDevice(c.id));
        CScannerDeviceCapabilities caps;
        caps.m_resolutionX = static_cast<float>(c.requested);
        m_backend->ApplyCapabilities(caps);
        EXPECT_EQ(m_backend->GetOption("resolution").value_or(""), c.used);
    }
}

TEST_F(SaneBackendTest, AGreyPageIsWhatScanimageReads)
{
    const QString scanimage = QStandardPaths::findExecutable("scanimage");
    if (scanimage.isEmpty())
        GTEST_SKIP() << "scanimage (sane-utils) is not installed";
    SelectGreyGrid();
    QSignalSpy progress(m_backend->GetSignals(), SIGNAL(progress(bool, float, bool&)));
    IMGSTRUCT* page = m_backend->AcquireImage();
    ASSERT_NE(page, nullptr);
    std::unique_ptr<IMGSTRUCT, void (*)(IMGSTRUCT*)> owned(page, FreeImg);
    EXPECT_FALSE(m_backend->WasTransferCancelled());
    EXPECT_EQ(GetBitCount(page), 8);
    EXPECT_EQ(GetXres(page), 50);
    ASSERT_FALSE(progress.isEmpty());
    EXPECT_TRUE(progress.last()[0].toBool()) << "the last report says done";
    EXPECT_FLOAT_EQ(progress.last()[1].toFloat(), 100.0f);

    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("SANE_CONFIG_DIR", test::SaneConfigDir());
    process.setProcessEnvironment(environment);
    // The whole bed of the test scanner (0..200 mm both ways).
    process.start(scanimage, {"-d", "test:0", "--mode", "Gray", "--depth", "8", "--resolution", "50",
                              "--test-picture", "Grid", "-l", "0", "-t", "0", "-x", "200", "-y", "200",
                              "--format=pnm"});
    ASSERT_TRUE(process.waitForFinished(60000));
    ASSERT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
    QImage expected;
    ASSERT_TRUE(expected.loadFromData(process.readAllStandardOutput(), "PGM"));
    expected = expected.convertToFormat(QImage::Format_Grayscale8);
    ASSERT_EQ(GetWidth(page), expected.width());
    ASSERT_EQ(GetHeight(page), expected.height());
    EXPECT_GT(expected.width(), 300);
    int differing = 0;
    for (int y = 0; y < expected.height(); ++y)
        differing += std::memcmp(GetLine(page, y), expected.constScanLine(y), static_cast<std::size_t>(expected.width())) != 0;
    EXPECT_EQ(differing, 0) << "rows that differ";
}

// The scan dialog's preview: grey at 100 dpi over the whole bed, read to
// the end of its frame.
TEST_F(SaneBackendTest, AWholeBedGreyPreviewIsWholeLines)
{
    ASSERT_TRUE(m_backend->SelectDevice("test:0"));
    CScannerDeviceCapabilities caps;
    caps.m_pixelDataType = CScannerDeviceCapabilities::kGrey;
    caps.m_bitDepth = 8;
    caps.m_resolutionX = caps.m_resolutionY = 100.0f;
    m_backend->ApplyCapabilities(caps);
    ASSERT_TRUE(m_backend->SetOption("test-picture", "Grid"));
    IMGSTRUCT* page = m_backend->AcquireImage();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(GetXres(page), 100);
    EXPECT_FALSE(m_backend->WasTransferCancelled());
    FreeImg(page);
    // The same through the manager, on the progress worker.
    ScopedModalAnswerer answerer([](const ModalRequest&) { return QVariant(1); });
    CScannerDeviceManager manager(std::move(m_backend));
    ASSERT_TRUE(manager.SelectDevice("test:0"));
    manager.SetCapabilities(caps);
    manager.ApplyCapabilities();
    CImage viaWorker = manager.AcquireImage();
    EXPECT_NE(viaWorker.Get(), nullptr);
}

TEST_F(SaneBackendTest, BlackAndWhiteIsOneBitWithInkSet)
{
    ASSERT_TRUE(m_backend->SelectDevice("test:0"));
    CScannerDeviceCapabilities caps;
    caps.m_pixelDataType = CScannerDeviceCapabilities::kBlackAndWhite;
    caps.m_resolutionX = 30.0f;
    m_backend->ApplyCapabilities(caps);
    ASSERT_TRUE(m_backend->SetOption("test-picture", "Solid black"));
    IMGSTRUCT* page = m_backend->AcquireImage();
    ASSERT_NE(page, nullptr);
    std::unique_ptr<IMGSTRUCT, void (*)(IMGSTRUCT*)> owned(page, FreeImg);
    EXPECT_EQ(GetBitCount(page), 1);
    const int width = GetWidth(page);
    for (int y : {0, GetHeight(page) / 2, GetHeight(page) - 1})
        for (int x : {0, width / 2, width - 1})
            EXPECT_TRUE(GetLine(page, y)[x / 8] & (0x80 >> (x % 8))) << x << "," << y;
}

TEST_F(SaneBackendTest, AFailedReadGivesNoPageAndSaysWhy)
{
    // A grey page of about 25 KB, which the test scanner's reader thread
    // sends whole into its pipe (64 KiB) and ends: when every read fails
    // nothing can be read out of the pipe, and a reader still blocked in its
    // write would be woken by the pipe's close in sane_cancel just as it is
    // cancelled.
    SelectGreyGrid(20.0f);
    ASSERT_TRUE(m_backend->SetOption("read-return-value", "SANE_STATUS_JAMMED"));
    QSignalSpy status(m_backend->GetSignals(), SIGNAL(status(qn::CString)));
    EXPECT_EQ(m_backend->AcquireImage(), nullptr);
    EXPECT_TRUE(m_backend->WasTransferCancelled());
    ASSERT_FALSE(status.isEmpty());
    EXPECT_TRUE(Texts(status).back().startsWith("Scanning failed. Error: ")) << Texts(status).back().toStdString();
    // The failure does not reach the next acquisition.
    ASSERT_TRUE(m_backend->SetOption("read-return-value", "Default"));
    IMGSTRUCT* page = m_backend->AcquireImage();
    ASSERT_NE(page, nullptr);
    EXPECT_LT(static_cast<long long>(GetRowSize(page)) * GetHeight(page), 64 * 1024);
    FreeImg(page);
    EXPECT_FALSE(m_backend->WasTransferCancelled());
}

TEST_F(SaneBackendTest, CancelMidScanThroughTheManagerGivesNothing)
{
    ScopedFakeClock clock;
    auto owned = std::make_unique<CScannerDeviceManagerPimplSane>();
    CScannerDeviceManagerPimplSane* backend = owned.get();
    CScannerDeviceManager manager(std::move(owned));
    ASSERT_TRUE(manager.SelectDevice("test:0"));
    CScannerDeviceCapabilities caps;
    caps.m_resolutionX = 100.0f;
    manager.SetCapabilities(caps);
    manager.ApplyCapabilities();
    // Small reads, so that the scan is stopped well before its end.
    ASSERT_TRUE(backend->SetOption("read-limit", "yes"));
    ASSERT_TRUE(backend->SetOption("read-limit-size", "4096"));
    float lastPercent = -1.0f;
    const QMetaObject::Connection canceller =
        QObject::connect(backend->GetSignals(), &CScannerSignals::progress, [&](bool, float percent, bool&) {
        lastPercent = percent;
        if (percent > 10.0f)
            CProgressInterface::CancelAllRunning();
    });
    CProgressInterface::sWorkSyncAndDontShowProgress = true;
    CImage page = manager.AcquireImage();
    EXPECT_EQ(page.Get(), nullptr);
    EXPECT_TRUE(manager.WasTransferCancelled());
    EXPECT_GT(lastPercent, 10.0f);
    EXPECT_LT(lastPercent, 50.0f) << "the scan went on after the cancel";
    // The next scan reads a whole page.
    QObject::disconnect(canceller);
    CImage next = manager.AcquireImage();
    CProgressInterface::sWorkSyncAndDontShowProgress = false;
    EXPECT_NE(next.Get(), nullptr);
    EXPECT_FALSE(manager.WasTransferCancelled());
}

TEST_F(SaneBackendTest, AScanRunsOnTheProgressWorkerWhileTheGuiThreadWaits)
{
    // The progress dialog answered at once: the GUI thread waits for the
    // worker, which reads the scanner and reports from its own thread.
    ScopedModalAnswerer answerer([](const ModalRequest&) { return QVariant(1); });
    auto owned = std::make_unique<CScannerDeviceManagerPimplSane>();
    CScannerDeviceManagerPimplSane* backend = owned.get();
    CScannerDeviceManager manager(std::move(owned));
    ASSERT_TRUE(manager.SelectDevice("test:0"));
    CScannerDeviceCapabilities caps;
    caps.m_resolutionX = 60.0f;
    manager.SetCapabilities(caps);
    manager.ApplyCapabilities();
    ASSERT_TRUE(backend->SetOption("read-limit", "yes"));
    ASSERT_TRUE(backend->SetOption("read-limit-size", "2048"));
    const std::thread::id gui = std::this_thread::get_id();
    std::atomic<int> fromWorker{0};
    QObject::connect(backend->GetSignals(), &CScannerSignals::progress, [&](bool, float, bool&) {
        if (std::this_thread::get_id() != gui)
            ++fromWorker;
    });
    QSignalSpy status(backend->GetSignals(), SIGNAL(status(qn::CString)));
    CImage page = manager.AcquireImage();
    ASSERT_NE(page.Get(), nullptr);
    EXPECT_EQ(GetXres(page.Get()), 60);
    EXPECT_GT(fromWorker.load(), 1);
    EXPECT_FALSE(manager.WasTransferCancelled());
    test::ServeUntil([&] { return status.count() >= 2; });
    EXPECT_EQ(Texts(status), (std::vector<QString>{"Scanning...", "Scanning completed"}));
}

} // namespace
} // namespace qn
