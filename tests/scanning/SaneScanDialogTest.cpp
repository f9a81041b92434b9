// The dialog of the scanner's own settings over SANE's test scanner: its
// options edited from their descriptors, the page sizes setting the scan
// area, pages scanned in order into memory, no file, and the advice on the
// settings at its opening.
#include "ScanningTestSupport.h"

#include "App/ImageEditor/Scanning/SaneScanDialog.h"
#include "App/ImageEditor/Scanning/ScannerDeviceManager.h"
#include "App/ImageEditor/Scanning/ScannerDeviceManagerPimplSane.h"
#include "Mac/MacMFC/Controls/ProgressInterface.h"
#include "Mac/MacMFC/Properties/GProperties.h"
#include "Mac/MacMFC/Properties/PropertiesOwner.h"
#include "Mac/MacMFC/WinApi/WinApiWindows.h"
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

// A settings owner with the advice setting declared (on), in place of the
// program's while it lives.
class AdviceSettings : public IPropertiesOwner
{
public:
    AdviceSettings()
    {
        InitializeHiddenProperties(false);
        CreateItem_bool(CSaneScanDialog::kAdviceSetting, false, true);
        m_saved = CGProperties::getInstance();
        CGProperties::getInstance() = this;
    }
    ~AdviceSettings() override { CGProperties::getInstance() = m_saved; }
    AdviceSettings(const AdviceSettings&) = delete;
    AdviceSettings& operator=(const AdviceSettings&) = delete;

private:
    IPropertiesOwner* m_saved = nullptr;
};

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

// Each page size sets the scan area from the bed's corner; the test
// scanner's bed (200 by 200 mm) is smaller than every page, so the area
// ends at the bed's edges and the page scanned is the whole bed.
TEST_F(SaneScanDialogTest, APageSizeSetsTheScanAreaFromTheCorner)
{
    ASSERT_TRUE(test::ServeUntil([&] { return m_clock->Sleepers() == 1 || !m_manager->GetDevices().empty(); }));
    m_clock->Advance(CScannerDeviceManager::kRefreshDelay);
    ASSERT_TRUE(test::ServeUntil([&] { return !m_manager->GetDevices().empty(); }));
    const std::vector<CSaneScanDialog::PageSize> sizes = CSaneScanDialog::LoadPageSizes();
    ASSERT_EQ(sizes.size(), 3u);
    EXPECT_EQ(sizes[0].name, " Letter (8.5x11 in)");
    EXPECT_EQ(sizes[1].name, " A4 (210x297 mm)");
    EXPECT_EQ(sizes[2].name, " Legal (8.5x14 in)");
    EXPECT_DOUBLE_EQ(sizes[1].width, 8.284);
    EXPECT_DOUBLE_EQ(sizes[2].height, 14.0);

    CSaneScanDialog dialog(*m_manager, nullptr);
    dialog.OnInitDialog();
    dialog.SelectDevice(dialog.GetDeviceList()->findData(QStringLiteral("test:0")));
    QTableWidget* options = dialog.GetOptionTable();
    ASSERT_EQ(dialog.GetPageSizeList()->count(), 3);
    EXPECT_EQ(dialog.GetPageSizeList()->itemText(1), "A4 (210x297 mm)");
    ASSERT_TRUE(dialog.ApplyOption(RowOf(options, "resolution"), "25"));
    ASSERT_TRUE(dialog.ApplyOption(RowOf(options, "tl-x"), "50"));
    ASSERT_TRUE(dialog.ApplyOption(RowOf(options, "br-y"), "60"));
    EXPECT_EQ(dialog.GetPageSizeList()->currentIndex(), -1) << "an area of no page size";
    ASSERT_TRUE(dialog.SelectPageSize(1));
    const auto value = [&](const char* name) { return options->item(RowOf(options, name), 1)->text().toDouble(); };
    EXPECT_DOUBLE_EQ(value("tl-x"), 0);
    EXPECT_DOUBLE_EQ(value("tl-y"), 0);
    EXPECT_NEAR(value("br-x"), 200, 0.01);
    EXPECT_NEAR(value("br-y"), 200, 0.01);
    ASSERT_TRUE(dialog.OnScan());
    std::vector<IMGSTRUCT**> pages = dialog.TakeImagePages();
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_NEAR(GetWidth(*pages[0]), 200 / 25.4 * 25, 2);
    EXPECT_NEAR(GetHeight(*pages[0]), 200 / 25.4 * 25, 2);
    for (IMGSTRUCT** page : pages) {
        FreeImg(*page);
        delete page;
    }
    EXPECT_FALSE(dialog.SelectPageSize(3));
}

// The advice is shown at every opening until its check box is ticked.
TEST_F(SaneScanDialogTest, TheAdviceIsShownUntilItsCheckBoxIsTicked)
{
    AdviceSettings settings;
    std::vector<ModalRequest> asked;
    bool tick = false;
    ScopedModalAnswerer answerer([&](const ModalRequest& request) {
        asked.push_back(request);
        return QVariant(QVariantList{tick ? IDCANCEL : IDOK, tick ? 1 : 0});
    });
    for (int opening = 0; opening < 4; ++opening) {
        SCOPED_TRACE(opening);
        tick = opening == 1;
        asked.clear();
        CSaneScanDialog dialog(*m_manager, nullptr);
        dialog.OnInitDialog();
        ASSERT_EQ(asked.size(), opening <= 1 ? 1u : 0u);
        if (!asked.empty()) {
            EXPECT_EQ(asked[0].kind, ModalRequest::Kind::MessageBox);
            EXPECT_EQ(asked[0].caption, "Scanner Settings");
            EXPECT_TRUE(asked[0].text.contains("Resolution: 300 dpi"));
            EXPECT_EQ(asked[0].type, static_cast<unsigned int>(MB_OKCANCEL | MB_ICONINFORMATION));
            EXPECT_EQ(asked[0].detail.toList().value(0).toString(), "Do not show this window again.");
            EXPECT_EQ(asked[0].detail.toList().value(1).toInt(), 0) << "the check box starts clear";
        }
        EXPECT_EQ(settings.GetHiddenPropertyValue_bool(CSaneScanDialog::kAdviceSetting), opening == 0);
    }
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
