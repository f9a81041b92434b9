// The scanned pages saved as one TIFF file: every page in it, grey pages
// thresholded, the name made .tif, and a failed save that keeps the pages.
#include "ScanningTestSupport.h"
#include "TestSupport.h"

#include "App/ImageEditor/Scanning/ScannedPages.h"
#include "Mac/MacOthers/Imaging/Img.h"
#include "Mac/MacOthers/Imaging/ImgConvert.h"
#include "Mac/MacOthers/Imaging/ImgFiles.h"

#include <gtest/gtest.h>

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>

namespace qn {
namespace {

// Three pages: a bitonal one and two grey ones of other sizes.
std::vector<IMGSTRUCT**> ThreePages()
{
    std::vector<IMGSTRUCT**> pages;
    pages.push_back(new IMGSTRUCT*(test::StavesPage(23, 0, 2, 300, 800, 1200).release()));
    for (int width : {700, 600}) {
        IMGSTRUCT* grey = test::StavesPage(23, 10, 2, 300, width, 1100).release();
        ConvertImageToGray(grey);
        pages.push_back(new IMGSTRUCT*(grey));
    }
    return pages;
}

TEST(ScannedPagesTest, TiffNames)
{
    const struct { const char* chosen; const char* tiff; } cases[] = {
        {"/music/scan.png", "/music/scan.tif"},
        {"/music/scan.tif", "/music/scan.tif"},
        {"/music/scan", "/music/scan.tif"},
        {"/music/v1.2/scan", "/music/v1.2/scan.tif"},
        {"/music/scan.page.jpeg", "/music/scan.page.tif"},
        {"/music/scan.png.tif", "/music/scan.tif"},
        {"/music/scan.tiff", "/music/scan.tif"},
        {"/music/v1.2.tif", "/music/v1.2.tif"},
    };
    for (const auto& c : cases)
        EXPECT_STREQ(TiffNameFor(c.chosen), c.tiff);
}

TEST(ScannedPagesTest, ThreePagesMakeOneTiffFile)
{
    QTemporaryDir dir;
    const CString path(dir.filePath("scan.tif"));
    test::WriteBytes(dir.filePath("scan.tif"), "an older file");
    std::vector<IMGSTRUCT**> pages = ThreePages();
    int count = 3;
    ASSERT_TRUE(SaveScannedPages(pages.data(), count, path, kSaveTiffG4, true));
    EXPECT_EQ(count, 0);
    for (IMGSTRUCT** page : pages)
        EXPECT_EQ(page, nullptr);
    tagSETOFIMGSTRUCT* set = LoadMultipleImg(path, 0);
    ASSERT_NE(set, nullptr);
    ASSERT_EQ(GetNbImages(set), 3);
    const int widths[] = {800, 700, 600};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(GetWidth(GetImage(set, i)), widths[i]);
        EXPECT_EQ(GetBitCount(GetImage(set, i)), 1) << "grey pages are thresholded";
    }
    FreeMultipleImg(set);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"scan.tif"}) << "nothing left beside";
}

TEST(ScannedPagesTest, AFailedSaveKeepsThePages)
{
    QTemporaryDir dir;
    std::vector<IMGSTRUCT**> pages = ThreePages();
    IMGSTRUCT* first = *pages[0];
    int count = 3;
    EXPECT_FALSE(SaveScannedPages(pages.data(), count, CString(dir.filePath("missing/scan.tif")), kSaveTiffG4, true));
    EXPECT_EQ(count, 3);
    EXPECT_EQ(*pages[0], first);
    EXPECT_EQ(GetBitCount(*pages[1]), 8) << "the pages themselves are not thresholded";
    DeleteScannedPages(pages.data(), count);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(pages[2], nullptr);
}

} // namespace
} // namespace qn
