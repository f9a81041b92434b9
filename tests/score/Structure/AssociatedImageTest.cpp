// A part's list of scans: its block in the part's record from hand-built
// bytes, the list's bookkeeping (dialog rows, merging lists, the cache of
// zoomed bitmaps) and the scale of a scan on its page.
#include "AssociatedImageTestSupport.h"

#include "Score/Structure/ImgList.h"
#include "Score/Records/ENFLoader.h"
#include "Score/Records/ENFSaver.h"
#include "Mac/MacMFC/GDI/Bitmap.h"
#include "Score/Structure/AssociatedImage.h"
#include "EnfBytes.h"
#include "EnfTestSupport.h"
#include "CaseTable.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace qn {
namespace {

using namespace test;

void LoadBlock(CAssociatedImage& images, const std::vector<char>& bytes, unsigned version)
{
    CENFLoader loader(bytes, nullptr);
    loader.m_version = static_cast<unsigned short>(version);
    images.Load(loader);
    EXPECT_TRUE(loader.IsAtEnd());
}

std::string PathOf(const CAssociatedImage& images, int index)
{
    CString path;
    int page = -1;
    return images.GetImageData(index, path, page) ? std::string(path.GetString()) : std::string("<none>");
}

int PageOf(const CAssociatedImage& images, int index)
{
    CString path;
    int page = -1;
    return images.GetImageData(index, path, page) ? page : -1;
}

// Entries 0 and 2 named, 1 empty: the list is three long and the middle
// entry is written as an empty path with page 0.
TEST(AssociatedImageBlock, EntriesZeroAndTwoWriteCountThreeWithAnEmptyMiddleEntry)
{
    CAssociatedImage images;
    EXPECT_FALSE(images.SetAssociation(0, "/gone/first.tif", 1, CString(), CString()));  // not there: not read
    EXPECT_FALSE(images.SetAssociation(2, "/gone/third.tif", 4, CString(), CString()));
    const std::vector<char> expected = Concat({
        U16(3),                                // entries, the empty one included
        Str("/gone/first.tif"), U16(1),        // entry 0: page 1 of the file
        Str(""), U16(0),                       // entry 1: no scan
        Str("/gone/third.tif"), U16(4),        // entry 2: page 4 of the file
    });
    EXPECT_EQ(SavedBlock(images), expected);

    CAssociatedImage loaded;
    LoadBlock(loaded, expected, 586);
    ASSERT_EQ(loaded.GetCount(), 3);
    EXPECT_EQ(PathOf(loaded, 0), "/gone/first.tif");
    EXPECT_EQ(PageOf(loaded, 0), 1);
    EXPECT_EQ(loaded.GetEntry(1), nullptr);
    EXPECT_EQ(PathOf(loaded, 1), "<none>");
    EXPECT_EQ(PathOf(loaded, 2), "/gone/third.tif");
    EXPECT_EQ(PageOf(loaded, 2), 4);
    EXPECT_EQ(SavedBlock(loaded), expected);
}

// A score file's scans are looked for beside it when their stored paths
// are gone.
TEST(AssociatedImageBlock, ReadingFindsMovedScansBesideTheScoreFile)
{
    ScanFolder folder;
    ASSERT_TRUE(folder.IsValid());
    ASSERT_TRUE(WriteScanTiff(folder.Path("scan.tif"), {ScanPage{16, 16}, ScanPage{24, 8}}));
    const std::vector<char> block = Concat({U16(2), Str("/gone/away/scan.tif"), U16(1), Str("/gone/other.tif"), U16(0)});
    CENFLoader loader(block, nullptr);
    loader.m_version = 586;
    loader.m_path = CString(folder.Path("piece.enf"));
    CAssociatedImage images;
    images.Load(loader);
    ASSERT_EQ(images.GetCount(), 2);
    EXPECT_EQ(PathOf(images, 0), folder.Path("scan.tif"));
    EXPECT_TRUE(images.GetEntry(0)->IsLoaded());
    EXPECT_EQ(images.GetEntry(0)->GetWidth(), 24u);
    EXPECT_EQ(images.GetEntry(0)->GetPageCount(), 2);
    EXPECT_EQ(PathOf(images, 1), "/gone/other.tif");
    EXPECT_FALSE(images.GetEntry(1)->IsLoaded());
    EXPECT_FALSE(images.ValidateImages());
    EXPECT_TRUE(images.HasAnyValidImage());
}

struct BlockCase
{
    const char* name;
    unsigned version;
    std::vector<char> bytes;
    int count;                  // entries after reading
    std::vector<std::string> paths;   // per entry, "<none>" for an empty one
};

class AssociatedImageBlockRead : public ::testing::TestWithParam<BlockCase>
{
};

TEST_P(AssociatedImageBlockRead, ReadsEntriesOfEveryVersion)
{
    const BlockCase& c = GetParam();
    CAssociatedImage images;
    LoadBlock(images, c.bytes, c.version);
    ASSERT_EQ(images.GetCount(), c.count);
    for (int i = 0; i < c.count; ++i)
        EXPECT_EQ(PathOf(images, i), c.paths[static_cast<std::size_t>(i)]) << "entry " << i;
    EXPECT_FALSE(images.HasAnyValidImage());
}

INSTANTIATE_TEST_SUITE_P(
    Versions, AssociatedImageBlockRead,
    ::testing::Values(
        BlockCase{"Empty", 586, Concat({U16(0)}), 0, {}},
        // Files before 583 keep strings without an encoding byte.
        BlockCase{"Old", 522, Concat({U16(3), OldStr("/a.tif"), U16(0), OldStr(""), U16(0), OldStr("/c.tif"), U16(2)}),
                  3, {"/a.tif", "<none>", "/c.tif"}},
        // Trailing empty entries do not lengthen the list.
        BlockCase{"TrailingEmpty", 586, Concat({U16(3), Str("/a.tif"), U16(0), Str(""), U16(0), Str(""), U16(0)}), 1,
                  {"/a.tif"}},
        BlockCase{"AllEmpty", 586, Concat({U16(2), Str(""), U16(0), Str(""), U16(0)}), 0, {}},
        BlockCase{"Utf8", 586, Concat({U16(1), Str("/scans/\xC3\xA9t\xC3\xA9.tif"), U16(7)}), 1,
                  {"/scans/\xC3\xA9t\xC3\xA9.tif"}}),
    qn::test::CaseName<BlockCase>);

TEST(AssociatedImageList, TheDialogGetsOneRowPerEntryWithEmptyRowsForEmptyEntries)
{
    CAssociatedImage images;
    images.SetAssociation(0, "/gone/a.tif", 2, CString(), CString());
    images.SetAssociation(2, "/gone/c.tif", 0, CString(), CString());
    CImgList list;
    images.EnumerateImageFiles(&list, 5);
    ASSERT_EQ(list.GetRows().size(), 3u);
    const struct
    {
        const char* path;
        int pageNumber, pageCount, partNumber, pageIndex;
    } expected[] = {
        {"/gone/a.tif", 3, -1, 5, 0},   // page counted from 1; the file was never read
        {"", 0, 0, 5, 1},
        {"/gone/c.tif", 1, -1, 5, 2},
    };
    for (std::size_t i = 0; i < 3; ++i) {
        const CImgList::Row& row = list.GetRows()[i];
        EXPECT_EQ(row.path, expected[i].path) << i;
        EXPECT_EQ(row.pageNumber, expected[i].pageNumber) << i;
        EXPECT_EQ(row.pageCount, expected[i].pageCount) << i;
        EXPECT_EQ(row.partNumber, expected[i].partNumber) << i;
        EXPECT_EQ(row.pageIndex, expected[i].pageIndex) << i;
    }
    images.EnumerateImageFiles(nullptr, 5);   // no list: nothing happens
}

TEST(AssociatedImageList, MergingMovesEveryEntryAndLeavesTheOtherListEmptySlots)
{
    CAssociatedImage mine;
    mine.SetAssociation(0, "/gone/a.tif", 0, CString(), CString());
    CAssociatedImage other;
    other.SetAssociation(1, "/gone/b.tif", 3, CString(), CString());
    other.SetAssociation(2, "/gone/c.tif", 1, CString(), CString());
    mine.AddDataFrom(&other);
    ASSERT_EQ(mine.GetCount(), 4);
    EXPECT_EQ(PathOf(mine, 0), "/gone/a.tif");
    EXPECT_EQ(PathOf(mine, 1), "<none>");
    EXPECT_EQ(PathOf(mine, 2), "/gone/b.tif");
    EXPECT_EQ(PageOf(mine, 2), 3);
    EXPECT_EQ(PathOf(mine, 3), "/gone/c.tif");
    ASSERT_EQ(other.GetCount(), 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(other.GetEntry(i), nullptr) << i;
    mine.AddDataFrom(&mine);   // itself: unchanged
    EXPECT_EQ(mine.GetCount(), 4);
}

TEST(AssociatedImageList, ValidityCountsOnlyNamedEntries)
{
    ScanFolder folder;
    ASSERT_TRUE(folder.IsValid());
    ASSERT_TRUE(WriteScanTiff(folder.Path("scan.tif"), {ScanPage{40, 30}}));
    CAssociatedImage images;
    EXPECT_TRUE(images.ValidateImages());      // an empty list is valid
    EXPECT_FALSE(images.HasAnyValidImage());
    EXPECT_TRUE(images.SetAssociation(1, folder.Path("scan.tif"), 0, CString(), CString()));
    EXPECT_TRUE(images.ValidateImages());      // entry 0 is empty
    EXPECT_TRUE(images.HasAnyValidImage());
    EXPECT_FALSE(images.SetAssociation(2, folder.Path("missing.tif"), 0, CString(), CString()));
    EXPECT_FALSE(images.ValidateImages());
    EXPECT_TRUE(images.HasAnyValidImage());
    EXPECT_TRUE(images.SetAssociation(2, "", 0, CString(), CString()));   // emptied again
    EXPECT_TRUE(images.ValidateImages());
    EXPECT_EQ(images.GetCount(), 3);
    EXPECT_FALSE(images.SetAssociation(-1, folder.Path("scan.tif"), 0, CString(), CString()));
    EXPECT_EQ(images.GetCount(), 3);
}

TEST(AssociatedImageList, TheZoomCacheTakesTheListsLengthAndDropsTheBitmapsOfNamedEntries)
{
    CAssociatedImage images;
    images.SetAssociation(0, "/gone/a.tif", 0, CString(), CString());
    images.SetAssociation(2, "/gone/c.tif", 0, CString(), CString());
    auto* kept = new CBitmap;
    std::vector<CBitmap*> cache{new CBitmap, kept, new CBitmap, new CBitmap, new CBitmap};
    images.CreateEmptyZoomed(cache);   // the two past the list are deleted
    ASSERT_EQ(cache.size(), 3u);
    EXPECT_EQ(cache[0], nullptr);
    EXPECT_EQ(cache[1], kept);         // an empty entry's slot is left alone
    EXPECT_EQ(cache[2], nullptr);
    delete kept;

    std::vector<CBitmap*> empty;
    images.CreateEmptyZoomed(empty);
    EXPECT_EQ(empty, std::vector<CBitmap*>(3, nullptr));
}

struct ScaleCase
{
    int imageWidth, imageHeight;
    int pageWidth, pageHeight;   // 1/360 mm
    double dpi;
    double scale;
};

class AssociatedImageScale : public ::testing::TestWithParam<ScaleCase>
{
};

TEST_P(AssociatedImageScale, UnitsPerScanPixel)
{
    const ScaleCase& c = GetParam();
    EXPECT_NEAR(CAssociatedImagePage::GetScale(CSize(c.imageWidth, c.imageHeight), CSize(c.pageWidth, c.pageHeight), c.dpi),
                c.scale, 1e-9);
}

INSTANTIATE_TEST_SUITE_P(
    Examples, AssociatedImageScale,
    ::testing::Values(
        // 300 dpi: 9144 / 300 whatever the page.
        ScaleCase{2480, 3508, 75600, 106920, 300.0, 30.48},
        ScaleCase{100, 100, 1000, 1000, 300.0, 30.48},
        ScaleCase{2480, 3508, 0, 0, 300.0, 30.48},
        ScaleCase{4960, 7016, 75600, 106920, 600.0, 15.24},
        ScaleCase{1000, 1000, 1, 1, 200.0, 45.72},   // 200 is not below 200: no fitting
        // Below 200 dpi the scan is fitted to the page: a 150 dpi scan of
        // 8.5 x 11 inches on an 8.5 x 11 inch page stays as it is ...
        ScaleCase{1275, 1650, 77724, 100584, 150.0, 60.96},
        // ... a square inch at 150 on a page 1 x 2 inches is enlarged by the
        // narrower side: min(1 / (1000/150), 2 / (1000/150)) = 0.15 ...
        ScaleCase{1000, 1000, 9144, 18288, 150.0, 60.96 * 0.15},
        // ... and a 2 x 2 inch scan at 100 dpi on a 4 x 6 inch page grows by 2.
        ScaleCase{200, 200, 36576, 54864, 100.0, 91.44 * 2.0},
        // A resolution of 0 or less (or none at all) reads as 300.
        ScaleCase{100, 100, 1000, 1000, 0.0, 30.48},
        ScaleCase{100, 100, 1000, 1000, -72.0, 30.48},
        ScaleCase{100, 100, 1000, 1000, std::numeric_limits<double>::quiet_NaN(), 30.48}));

} // namespace
} // namespace qn
