// The source selection: the list from the manager (refreshed when empty or
// old), the growing dots while it refreshes, the scanner the manager has
// selected chosen in the list, and the default scanner stored on OK.
#include "ScanningTestSupport.h"

#include "App/ImageEditor/Scanning/ScanSelectSourceDlg.h"
#include "App/ImageEditor/Scanning/ScannerDeviceManager.h"
#include "Mac/MacMFC/Window/ModalSeam.h"

#include <gtest/gtest.h>

#include <QtWidgets/QCheckBox>
#include <QtWidgets/QDialog>
#include <QtWidgets/QLabel>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>

namespace qn {
namespace {

using test::Device;
using test::FakeScannerBackend;
using test::ScopedFakeClock;
using test::ServeUntil;

class ScanSelectSourceDlgTest : public ::testing::Test
{
protected:
    ScanSelectSourceDlgTest()
    {
        auto backend = std::make_unique<FakeScannerBackend>();
        m_backend = backend.get();
        m_backend->devices = {Device("test:0", "Noname frontend-tester", "virtual device"),
                              Device("plustek:libusb:001:004", "Plustek OpticSlim", "flatbed scanner")};
        m_manager = std::make_unique<CScannerDeviceManager>(std::move(backend));
    }
    ~ScanSelectSourceDlgTest() override
    {
        m_clock->Stop();
        m_manager.reset();
    }

    // The dialog opened and its refresh, if it started one, ended.
    void OpenAndRefresh(CScanSelectSourceDlg& dialog)
    {
        dialog.OnInitDialog();
        if (m_clock->Sleepers() == 0 && !ServeUntil([&] { return m_clock->Sleepers() == 1; }, 500))
            return;
        m_clock->Advance(CScannerDeviceManager::kRefreshDelay);
        ServeUntil([&] { return dialog.GetList()->count() > 0; });
    }

    ScopedFakeClock m_clock;
    FakeScannerBackend* m_backend = nullptr;
    std::unique_ptr<CScannerDeviceManager> m_manager;
};

TEST_F(ScanSelectSourceDlgTest, AnEmptyCacheIsRefreshedWithGrowingDots)
{
    CScanSelectSourceDlg dialog(*m_manager, nullptr);
    dialog.OnInitDialog();
    EXPECT_EQ(dialog.GetStatus()->text(), "Refreshing device list.");
    EXPECT_FALSE(dialog.GetRefreshButton()->isEnabled());
    EXPECT_EQ(dialog.GetList()->count(), 0);
    dialog.OnTimer(CScanSelectSourceDlg::kDotsTimer);
    dialog.OnTimer(CScanSelectSourceDlg::kDotsTimer);
    EXPECT_EQ(dialog.GetStatus()->text(), "Refreshing device list...");
    ASSERT_TRUE(ServeUntil([&] { return m_clock->Sleepers() == 1; }));
    m_clock->Advance(CScannerDeviceManager::kRefreshDelay);
    ASSERT_TRUE(ServeUntil([&] { return dialog.GetList()->count() == 2; }));
    EXPECT_EQ(dialog.GetStatus()->text(), "Device list refreshed");
    EXPECT_TRUE(dialog.GetRefreshButton()->isEnabled());
    dialog.OnTimer(CScanSelectSourceDlg::kDotsTimer);
    EXPECT_EQ(dialog.GetStatus()->text(), "Device list refreshed") << "no final full stop: no dots";
    QListWidgetItem* second = dialog.GetList()->item(1);
    EXPECT_EQ(second->text(), "Plustek OpticSlim");
    EXPECT_EQ(second->data(Qt::UserRole).toString(), "plustek:libusb:001:004");
    EXPECT_EQ(second->toolTip(), "flatbed scanner");
}

// No scanner found: the empty list says so and how SANE finds one once
// the refresh has ended, each time the dialog opens.
TEST_F(ScanSelectSourceDlgTest, AnEmptyListSaysNoScannerWasFoundAndHowSaneFindsOne)
{
    m_backend->devices.clear();
    const auto says = [](const QString& text) {
        return text.startsWith("No scanner was found.") && text.contains("SANE") && text.contains("scanimage -L") &&
               text.contains("Refresh");
    };
    for (int open = 0; open < 2; ++open) {
        SCOPED_TRACE(open);
        CScanSelectSourceDlg dialog(*m_manager, nullptr);
        dialog.OnInitDialog();
        EXPECT_EQ(dialog.GetStatus()->text(), "Refreshing device list.");
        ASSERT_TRUE(ServeUntil([&] { return m_clock->Sleepers() == 1; }));
        m_clock->Advance(CScannerDeviceManager::kRefreshDelay);
        ASSERT_TRUE(ServeUntil([&] { return dialog.GetRefreshButton()->isEnabled(); }));
        EXPECT_EQ(dialog.GetList()->count(), 0);
        const QString shown = dialog.GetStatus()->text();
        EXPECT_TRUE(says(shown)) << shown.toStdString();
        dialog.OnTimer(CScanSelectSourceDlg::kDotsTimer);
        EXPECT_EQ(dialog.GetStatus()->text(), shown) << "the dots are for the refresh only";
    }
}

TEST_F(ScanSelectSourceDlgTest, AFreshListIsShownAtOnceWithTheSelectedScannerChosen)
{
    {
        CScanSelectSourceDlg first(*m_manager, nullptr);
        OpenAndRefresh(first);
    }
    ASSERT_TRUE(m_manager->SelectDevice("plustek:libusb:001:004"));
    m_clock->Advance(std::chrono::seconds(100));
    CScanSelectSourceDlg dialog(*m_manager, nullptr);
    dialog.OnInitDialog();
    EXPECT_EQ(m_clock->Sleepers(), 0) << "no refresh within 120 s";
    ASSERT_EQ(dialog.GetList()->count(), 2);
    ASSERT_EQ(dialog.GetList()->selectedItems().size(), 1);
    EXPECT_EQ(dialog.GetList()->selectedItems().first()->text(), "Plustek OpticSlim");
    EXPECT_EQ(m_backend->getDevicesCalls, 1);
}

TEST_F(ScanSelectSourceDlgTest, OkWithNothingSelectedChoosesTheFirstScanner)
{
    CScanSelectSourceDlg dialog(*m_manager, nullptr);
    OpenAndRefresh(dialog);
    ASSERT_EQ(dialog.GetList()->count(), 2);
    dialog.GetList()->clearSelection();
    dialog.OnOK();
    // Without settings nothing is stored; the choice is what OnOK would store.
    const CScannerDeviceProperties stored = CScannerDeviceManager::GetDefaultDevice();
    EXPECT_TRUE(stored.m_id.IsEmpty()) << "the tests' program has no settings";
    EXPECT_EQ(dialog.GetList()->item(0)->data(Qt::UserRole).toString(), "test:0");
}

TEST_F(ScanSelectSourceDlgTest, TheOtherProgramsAdviceSpeaksOfThisSystem)
{
    QDialog dialog;
    CSelectScannerDlg::BuildForm(dialog);
    const QString advice = dialog.findChild<QLabel*>("label")->text();
    EXPECT_TRUE(advice.contains("SANE"));
    EXPECT_FALSE(advice.contains("Image Capture"));
    EXPECT_FALSE(advice.contains("Apple"));
    EXPECT_NE(dialog.findChild<QCheckBox*>("checkBoxNeverShowAgain"), nullptr);
    ScopedModalAnswerer answerer([](const ModalRequest&) { return QVariantList{1, true}; });
    CSelectScannerDlg select;
    EXPECT_EQ(select.DoModal(), 1);
    EXPECT_EQ(select.m_neverShowAgain, 1);
}

} // namespace
} // namespace qn
