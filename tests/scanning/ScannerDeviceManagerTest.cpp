// The device manager over a back end of the tests' own, with the clock of
// the tests: the refresh's delay and age, selection, the acquisition and its
// cancellation, and what is left after Release.
#include "ScanningTestSupport.h"

#include "App/ImageEditor/Scanning/ScannerDeviceManager.h"
#include "Mac/MacMFC/Controls/ProgressInterface.h"
#include "Mac/MacOthers/Imaging/Gear.h"
#include "Mac/MacOthers/Imaging/Img.h"

#include <gtest/gtest.h>

#include <QtTest/QSignalSpy>

#include <thread>

namespace qn {
namespace {

using test::Device;
using test::FakeScannerBackend;
using test::ScopedFakeClock;
using test::ServeUntil;

class ScannerDeviceManagerTest : public ::testing::Test
{
protected:
    ScannerDeviceManagerTest()
    {
        auto backend = std::make_unique<FakeScannerBackend>();
        m_backend = backend.get();
        m_backend->devices = {Device("a", "Scanner A"), Device("b", "Scanner B")};
        m_manager = std::make_unique<CScannerDeviceManager>(std::move(backend));
        CProgressInterface::sWorkSyncAndDontShowProgress = true;
    }
    ~ScannerDeviceManagerTest() override
    {
        // Let a refresh still sleeping on the clock end, so that the manager
        // can go.
        m_clock->Stop();
        m_manager.reset();
        CProgressInterface::sWorkSyncAndDontShowProgress = false;
    }

    // Starts a refresh and lets it end: the delay passes on the clock and
    // the posted list is taken on this thread.
    void RefreshAndWait(QSignalSpy& refreshed)
    {
        const int before = refreshed.count();
        m_manager->RefreshDeviceList();
        ASSERT_TRUE(ServeUntil([&] { return m_clock->Sleepers() == 1; }));
        m_clock->Advance(CScannerDeviceManager::kRefreshDelay);
        ASSERT_TRUE(ServeUntil([&] { return refreshed.count() > before; }));
    }

    ScopedFakeClock m_clock;
    FakeScannerBackend* m_backend = nullptr;
    std::unique_ptr<CScannerDeviceManager> m_manager;
};

TEST_F(ScannerDeviceManagerTest, ANewManagerHasNoListAndAsksForOne)
{
    EXPECT_TRUE(m_manager->GetDevices().empty());
    EXPECT_TRUE(m_manager->ShouldRefreshDeviceList());
    EXPECT_TRUE(m_manager->GetSelectedDevice().IsEmpty());
    EXPECT_FALSE(m_manager->WasTransferCancelled());
    EXPECT_EQ(m_backend->getDevicesCalls, 0) << "nothing is asked before a refresh";
}

TEST_F(ScannerDeviceManagerTest, TwoRefreshesWithinTheDelayGiveOneList)
{
    QSignalSpy refreshed(m_manager->GetSignals(), SIGNAL(deviceListRefreshed()));
    m_manager->RefreshDeviceList();
    ASSERT_TRUE(ServeUntil([&] { return m_clock->Sleepers() == 1; }));
    m_clock->Advance(std::chrono::milliseconds(499));
    m_manager->RefreshDeviceList();  // still sleeping: refused
    EXPECT_EQ(m_clock->Sleepers(), 1);
    EXPECT_EQ(m_backend->getDevicesCalls, 0) << "the back end is asked only after the delay";
    m_clock->Advance(std::chrono::milliseconds(1));
    ASSERT_TRUE(ServeUntil([&] { return refreshed.count() == 1; }));
    // Nothing more comes.
    ServeUntil([] { return false; }, 100);
    EXPECT_EQ(refreshed.count(), 1);
    EXPECT_EQ(m_backend->getDevicesCalls, 1);
    ASSERT_EQ(m_manager->GetDevices().size(), 2u);
    EXPECT_STREQ(m_manager->GetDevices()[1].m_name, "Scanner B");
}

TEST_F(ScannerDeviceManagerTest, AListIsStaleOnlyPastItsAge)
{
    QSignalSpy refreshed(m_manager->GetSignals(), SIGNAL(deviceListRefreshed()));
    RefreshAndWait(refreshed);
    // The age counts from the start of the refresh, the delay included.
    m_clock->Advance(CScannerDeviceManager::kListAge - CScannerDeviceManager::kRefreshDelay);
    EXPECT_FALSE(m_manager->ShouldRefreshDeviceList()) << "exactly 120 s is not yet stale";
    m_clock->Advance(std::chrono::milliseconds(1));
    EXPECT_TRUE(m_manager->ShouldRefreshDeviceList());
    // An empty list always asks for another.
    m_backend->devices.clear();
    RefreshAndWait(refreshed);
    EXPECT_TRUE(m_manager->ShouldRefreshDeviceList());
}

TEST_F(ScannerDeviceManagerTest, SelectionOfAnUnknownIdChangesNothing)
{
    QSignalSpy changed(m_manager->GetSignals(), SIGNAL(deviceChanged(qn::CString)));
    EXPECT_FALSE(m_manager->SelectDevice("c"));
    EXPECT_EQ(changed.count(), 0);
    EXPECT_TRUE(m_manager->SelectDevice("b"));
    ASSERT_EQ(changed.count(), 1);
    EXPECT_STREQ(changed[0][0].value<CString>(), "b");
    EXPECT_STREQ(m_manager->GetSelectedDevice(), "b");
    EXPECT_TRUE(m_manager->IsDeviceSelected());
}

TEST_F(ScannerDeviceManagerTest, CapabilitiesAreKeptWholeAndSentOnlyWhenApplied)
{
    CScannerDeviceCapabilities caps;
    caps.m_pixelDataType = CScannerDeviceCapabilities::kBlackAndWhite;
    caps.m_reserved3 = 7;
    caps.m_brightness = -25.0f;
    caps.m_resolutionY = 300.0f;
    caps.m_brightnessMax = 100.0f;
    m_manager->SetCapabilities(caps);
    EXPECT_EQ(m_backend->applied.m_reserved3, 0) << "nothing sent before Apply";
    const CScannerDeviceCapabilities& kept = m_manager->GetCapabilities();
    EXPECT_EQ(kept.m_reserved3, 7);
    EXPECT_EQ(kept.m_brightness, -25.0f);
    EXPECT_EQ(kept.m_resolutionY, 300.0f);
    EXPECT_EQ(kept.m_brightnessMax, 100.0f);
    m_manager->ApplyCapabilities();
    EXPECT_EQ(m_backend->applied.m_pixelDataType, CScannerDeviceCapabilities::kBlackAndWhite);
    EXPECT_EQ(m_backend->applied.m_reserved3, 7);
}

TEST_F(ScannerDeviceManagerTest, AcquisitionGivesThePageOrNull)
{
    ASSERT_TRUE(m_manager->SelectDevice("a"));
    m_backend->scan = [](CScannerSignals*) { return static_cast<IMGSTRUCT*>(nullptr); };
    EXPECT_EQ(m_manager->AcquireImage(0), nullptr);
    EXPECT_FALSE(m_manager->WasTransferCancelled());

    m_backend->scan = [](CScannerSignals* reporter) {
        bool cancel = false;
        emit reporter->progress(false, 50.0f, cancel);
        return NewImgBW(40, 30);
    };
    IMGSTRUCT** handle = m_manager->AcquireImage(0);
    ASSERT_NE(handle, nullptr);
    ASSERT_NE(*handle, nullptr);
    EXPECT_EQ(GetWidth(*handle), 30);
    EXPECT_EQ(GetHeight(*handle), 40);
    EXPECT_EQ(m_backend->initMultithreadCalls, 2);
    EXPECT_EQ(CGear::ImageDelete(handle), 0);
    EXPECT_FALSE(m_manager->WasTransferCancelled());
}

// An acquisition asked for while another runs (its progress dialog turns
// the event loop, where the scan dialog's ready signal may ask for a
// preview) gets nothing and leaves the running one whole.
TEST_F(ScannerDeviceManagerTest, ASecondAcquisitionDuringOneGetsNothing)
{
    ASSERT_TRUE(m_manager->SelectDevice("a"));
    bool nestedGotNothing = false;
    bool acquiringInside = false;
    m_backend->scan = [&](CScannerSignals*) {
        acquiringInside = m_manager->IsAcquiring();
        nestedGotNothing = m_manager->AcquireImage().Get() == nullptr;
        return NewImgBW(40, 30);
    };
    CImage page = m_manager->AcquireImage();
    EXPECT_NE(page.Get(), nullptr);
    EXPECT_TRUE(acquiringInside);
    EXPECT_TRUE(nestedGotNothing);
    EXPECT_FALSE(m_manager->IsAcquiring());
    EXPECT_FALSE(m_manager->WasTransferCancelled());
}

TEST_F(ScannerDeviceManagerTest, CancelReachesTheBackEndAndMarksTheTransfer)
{
    ASSERT_TRUE(m_manager->SelectDevice("a"));
    bool askedToStop = false;
    m_backend->scan = [&askedToStop](CScannerSignals* reporter) -> IMGSTRUCT* {
        // The user presses Cancel while the scanner still scans.
        CProgressInterface::CancelAllRunning();
        bool cancel = false;
        emit reporter->progress(false, 30.0f, cancel);
        askedToStop = cancel;
        return cancel ? nullptr : NewImgBW(10, 10);
    };
    CImage page = m_manager->AcquireImage();
    EXPECT_EQ(page.Get(), nullptr);
    EXPECT_TRUE(askedToStop);
    EXPECT_TRUE(m_manager->WasTransferCancelled());
    // The next acquisition starts afresh.
    m_backend->scan = [](CScannerSignals*) { return NewImgBW(10, 10); };
    CImage next = m_manager->AcquireImage();
    EXPECT_NE(next.Get(), nullptr);
    EXPECT_FALSE(m_manager->WasTransferCancelled());
}

TEST_F(ScannerDeviceManagerTest, ReleaseWaitsForASleepingRefreshAndLeavesTheManagerInert)
{
    QSignalSpy refreshed(m_manager->GetSignals(), SIGNAL(deviceListRefreshed()));
    m_manager->RefreshDeviceList();
    ASSERT_TRUE(ServeUntil([&] { return m_clock->Sleepers() == 1; }));
    std::atomic<bool> advanced{false};
    std::thread waker([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        advanced = true;
        m_clock->Advance(CScannerDeviceManager::kRefreshDelay);
    });
    m_manager->Release();
    EXPECT_TRUE(advanced) << "Release returned while the refresh was sleeping";
    waker.join();
    // The list the refresh posted finds no back end.
    ServeUntil([] { return false; }, 100);
    EXPECT_TRUE(m_manager->GetDevices().empty());
    EXPECT_EQ(m_manager->GetSignals(), nullptr);
    EXPECT_FALSE(m_manager->IsAvailable());
    EXPECT_FALSE(m_manager->SelectDevice("a"));
    EXPECT_EQ(m_manager->AcquireImage().Get(), nullptr);
    EXPECT_EQ(m_manager->AcquireImage(0), nullptr);
    m_manager->RefreshDeviceList();
    EXPECT_EQ(m_clock->Sleepers(), 0) << "no refresh starts without a back end";
}

} // namespace
} // namespace qn
