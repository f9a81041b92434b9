// The dialog of the scanner's own settings over SANE's test scanner: its
// options edited from their descriptors, pages scanned in order into
// memory, no file.
#include "ScanningTestSupport.h"

#include "App/ImageEditor/Scanning/SaneScanDialog.h"
#include "App/ImageEditor/Scanning/ScannerDeviceManager.h"
#include "App/ImageEditor/Scanning/ScannerDeviceManagerPimplSane.h"
#include "Mac/MacMFC/Controls/ProgressInterface.h"
#include "Mac/MacMFC/Window/ModalSeam.h"
#include "Mac/MacOthers/Imaging/Img.h"

#include <gtest/gtest.h>

#include <QtWidgets/QComboBox>
#include <QtWidgets/QTableWidget>

namespace qn {
namespace {

int RowOf(QTableWidget* table, const QString& name)
{
    for (int row = 0; row < table->rowCount(); ++row)
        if (table->item(row, 0)->data(Qt::UserRole).toString() == name)
            return row;
    return -1;
}

class SaneScanDialogTest : public ::testing::Test
{
protected:
    SaneScanDialogTest()
    {
        test::SaneConfigDir();
        m_manager = std::make_unique<CScannerDeviceManager>(std::make_unique<CScannerDeviceManagerPimplSane>());
        CProgressInterface::sWorkSyncAndDontShowProgress = true;
        m_manager->RefreshDeviceList();
    }
    ~SaneScanDialogTest() override
    {
        m_clock->Stop();
        m_manager.reset();
        CProgressInterface::sWorkSyncAndDontShowProgress = false;
    }

    test::ScopedFakeClock m_clock;  // made before the manager's refresh
    std::unique_ptr<CScannerDeviceManager> m_manager;
};

TEST_F(SaneScanDialogTest, OptionsAreEditedAndPagesArriveInOrder)
{
    // The refresh waits for the clock.
    ASSERT_TRUE(test::ServeUntil([&] { return m_clock->Sleepers() == 1 || !m_manager->GetDevices().empty(); }));
    m_clock->Advance(CScannerDeviceManager::kRefreshDelay);
    ASSERT_TRUE(test::ServeUntil([&] { return !m_manager->GetDevices().empty(); }));
    CSaneScanDialog dialog(*m_manager, nullptr);
    dialog.OnInitDialog();
    QComboBox* devices = dialog.GetDeviceList();
    const int test = devices->findData(QStringLiteral("test:0"));
    ASSERT_GE(test, 0);
    dialog.SelectDevice(test);
    QTableWidget* options = dialog.GetOptionTable();
    const int resolution = RowOf(options, "resolution");
    ASSERT_GE(resolution, 0);
    const int picture = RowOf(options, "test-picture");
    ASSERT_GE(picture, 0);
    EXPECT_TRUE(options->item(picture, 0)->toolTip().contains("Grid"));
    EXPECT_TRUE(dialog.ApplyOption(resolution, "40"));
    EXPECT_EQ(options->item(RowOf(options, "resolution"), 1)->text(), "40");
    EXPECT_FALSE(dialog.ApplyOption(RowOf(options, "mode"), "Infrared")) << "a value the list does not offer";
    EXPECT_EQ(options->item(RowOf(options, "mode"), 1)->text(), "Gray") << "the scanner's value is shown again";
    // Two pages of different sizes, in the order scanned.
    ASSERT_TRUE(dialog.OnScan());
    ASSERT_TRUE(dialog.ApplyOption(RowOf(options, "resolution"), "20"));
    ASSERT_TRUE(dialog.OnScan());
    EXPECT_EQ(dialog.GetNumberOfPages(), 2);
    EXPECT_FALSE(dialog.IsFileBasedTransfer());
    EXPECT_TRUE(dialog.GetImageFilePath().IsEmpty());
    std::vector<IMGSTRUCT**> pages = dialog.TakeImagePages();
    ASSERT_EQ(pages.size(), 2u);
    EXPECT_EQ(GetXres(*pages[0]), 40);
    EXPECT_EQ(GetXres(*pages[1]), 20);
    EXPECT_NEAR(GetWidth(*pages[0]), 2 * GetWidth(*pages[1]), 2);
    for (IMGSTRUCT** page : pages) {
        FreeImg(*page);
        delete page;
    }
    EXPECT_EQ(dialog.GetNumberOfPages(), 0);
}

TEST_F(SaneScanDialogTest, TheSeamAnswersWithoutAWindow)
{
    ScopedModalAnswerer answerer([](const ModalRequest& request) {
        return request.text == "CSaneScanDialog" ? QVariant(2) : QVariant();
    });
    CSaneScanDialog dialog(*m_manager, nullptr);
    EXPECT_EQ(dialog.DoModal(), 2);
    EXPECT_EQ(dialog.GetNumberOfPages(), 0);
}

} // namespace
} // namespace qn
