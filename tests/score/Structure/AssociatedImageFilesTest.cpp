// Reading a part's scans from files made here (TIFF, BMP, PNG, PDF), the
// files that must not be read (devices, FIFOs, folders, files over the size
// or pixel caps, damaged files), finding moved scans beside the score and
// in a home folder, and the zoomed bitmaps the drawing code shows.
#include "AssociatedImageTestSupport.h"

#include "Mac/MacMFC/Controls/ProgressInterface.h"
#include "Mac/MacMFC/GDI/Bitmap.h"
#include "Mac/MacOthers/Imaging/Img.h"
#include "Mac/MacOthers/Imaging/ImgFiles.h"
#include "Score/Structure/AssociatedImage.h"
#include "CaseTable.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace qn {
namespace {

using namespace test;

// Whether the scan pixel is black in the page's stored rows.
bool BlackAt(const CAssociatedImagePage& page, int x, int y)
{
    const unsigned int rowSize = CBitmap::Mac_GetBitmap1RowSize(page.GetWidth());
    const unsigned char* row = page.GetBits().data() + static_cast<std::size_t>(page.GetHeight() - 1 - y) * rowSize;
    return (row[x >> 3] & (0x80u >> (x & 7))) != 0;
}

// Black exactly where the page has its ink (checked on a grid of points).
void ExpectInkOf(const CAssociatedImagePage& page, const ScanPage& drawn)
{
    ASSERT_EQ(page.GetWidth(), static_cast<unsigned>(drawn.width));
    ASSERT_EQ(page.GetHeight(), static_cast<unsigned>(drawn.height));
    for (int y = 0; y < drawn.height; y += 3)
        for (int x = 0; x < drawn.width; x += 3)
            ASSERT_EQ(BlackAt(page, x, y), drawn.IsInk(x, y)) << "at " << x << "," << y;
}

class AssociatedImageFiles : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(m_folder.IsValid()); }
    std::string Path(const std::string& relative) const { return m_folder.Path(relative); }

    ScanFolder m_folder;
};

TEST_F(AssociatedImageFiles, APageOfAMultiPageTiffIsReadWithItsResolutionAndInk)
{
    const ScanPage first{64, 40, 2, 2, 10, 10, 300.0f};
    const ScanPage second{90, 50, 20, 10, 30, 21, 600.0f};
    ASSERT_TRUE(WriteScanTiff(Path("scan.tif"), {first, second}));
    CAssociatedImagePage page(Path("scan.tif"), 1);
    ASSERT_TRUE(page.Load(CString(), CString()));
    EXPECT_TRUE(page.IsLoaded());
    EXPECT_EQ(page.GetPageCount(), 2);
    EXPECT_NEAR(page.GetResolution(), 600.0, 0.05);   // kept in whole pixels per metre
    ExpectInkOf(page, second);
}

struct FormatCase
{
    const char* name;
    const char* file;
    enum Kind { Tiff1, TiffGrey, Image, ColourImage } kind;
    float dpi;
    double resolution;   // as read
};

class AssociatedImageFormats : public AssociatedImageFiles, public ::testing::WithParamInterface<FormatCase>
{
};

// Grey and colour pages are reduced to two levels; the ink comes out black
// and the paper white whatever the depth.
TEST_P(AssociatedImageFormats, EveryDepthEndsAsBlackInkOnWhite)
{
    const FormatCase& c = GetParam();
    const ScanPage drawn{61, 45, 5, 7, 20, 12, c.dpi};
    const std::string path = Path(c.file);
    switch (c.kind) {
    case FormatCase::Tiff1: ASSERT_TRUE(WriteScanTiff(path, {drawn})); break;
    case FormatCase::TiffGrey: ASSERT_TRUE(WriteScanTiff(path, {drawn}, true)); break;
    case FormatCase::Image: ASSERT_TRUE(WriteScanImage(path, drawn)); break;
    case FormatCase::ColourImage: ASSERT_TRUE(WriteScanImage(path, drawn, true)); break;
    }
    CAssociatedImagePage page(path, 0);
    ASSERT_TRUE(page.Load(CString(), CString()));
    EXPECT_EQ(page.GetPageCount(), 1);
    EXPECT_NEAR(page.GetResolution(), c.resolution, 0.05);   // whole pixels per metre
    ExpectInkOf(page, drawn);
}

INSTANTIATE_TEST_SUITE_P(
    Depths, AssociatedImageFormats,
    ::testing::Values(FormatCase{"OneBitTiff", "a.tif", FormatCase::Tiff1, 300.0f, 300.0},
                      FormatCase{"GreyTiff", "b.tiff", FormatCase::TiffGrey, 200.0f, 200.0},
                      FormatCase{"TiffWithoutResolution", "c.tif", FormatCase::Tiff1, -1.0f, 200.0},
                      FormatCase{"Bmp", "d.bmp", FormatCase::Image, 150.0f, 150.0},
                      FormatCase{"ColourPng", "e.png", FormatCase::ColourImage, 400.0f, 400.0}),
    qn::test::CaseName<FormatCase>);

TEST_F(AssociatedImageFiles, APdfPageIsRenderedAt300DotsPerInch)
{
    ASSERT_TRUE(WriteScanPdf(Path("score.pdf")));
    CAssociatedImagePage page(Path("score.pdf"), 0);
    ASSERT_TRUE(page.Load(CString(), CString()));
    EXPECT_EQ(page.GetPageCount(), 1);
    EXPECT_NEAR(page.GetResolution(), 300.0, 0.01);
    EXPECT_NEAR(page.GetWidth(), 300u, 1u);
    EXPECT_TRUE(BlackAt(page, 40, 40));      // inside the black quarter
    EXPECT_FALSE(BlackAt(page, 250, 250));   // paper
}

TEST_F(AssociatedImageFiles, APageIndexAtOrPastThePageCountIsNotReadButCountsThePages)
{
    ASSERT_TRUE(WriteScanTiff(Path("two.tif"), {ScanPage{16, 16}, ScanPage{16, 16}}));
    for (int index : {2, 7, -1}) {
        CAssociatedImagePage page(Path("two.tif"), index);
        EXPECT_FALSE(page.Load(CString(), CString())) << index;
        EXPECT_FALSE(page.IsLoaded()) << index;
        EXPECT_EQ(page.GetPageCount(), 2) << index;
    }
}

// A path from a score file is not trusted: everything but a regular file
// within the caps is refused at once, and the entry stays named but unread.
TEST_F(AssociatedImageFiles, FilesThatMustNotBeReadAreRefusedPromptly)
{
    ASSERT_TRUE(WriteScanTiff(Path("real.tif"), {ScanPage{16, 16}}));
    ASSERT_EQ(mkfifo(Path("fifo.tif").c_str(), 0600), 0);
    ASSERT_TRUE(m_folder.MakeFolder("folder.tif"));
    ASSERT_EQ(symlink(Path("loop-b.tif").c_str(), Path("loop-a.tif").c_str()), 0);
    ASSERT_EQ(symlink(Path("loop-a.tif").c_str(), Path("loop-b.tif").c_str()), 0);
    ASSERT_EQ(symlink(Path("real.tif").c_str(), Path("link.tif").c_str()), 0);
    // Over the size cap, with a TIFF header: a sparse file takes no disk.
    ASSERT_TRUE(WriteBytes(Path("huge.tif"), std::string("II*\0\x08\0\0\0", 8)));
    ASSERT_EQ(truncate(Path("huge.tif").c_str(), kMaxImageFileBytes + 1), 0);
    ASSERT_TRUE(WriteBytes(Path("damaged.tif"), std::string("II*\0\xff\xff\x00\x10garbage", 15)));
    ASSERT_TRUE(WriteBytes(Path("empty.tif"), std::string()));
    ASSERT_TRUE(WriteBytes(Path("text.bmp"), std::string("not an image at all")));
    // Over the side cap and over the pixel cap: only the header would tell.
    ASSERT_TRUE(WriteScanTiff(Path("wide.tif"), {ScanPage{kMaxImageSide + 1, 1}}));
    ASSERT_TRUE(WriteScanTiff(Path("many.tif"), {ScanPage{11000, 11000}}));
    static_assert(11000LL * 11000 > kMaxImagePixels, "the page must be over the pixel cap");

    const struct
    {
        const char* name;
        std::string path;
        bool opens;   // as a file that may be read at all
        bool loads;
    } cases[] = {
        {"regular file", Path("real.tif"), true, true},
        {"link to a regular file", Path("link.tif"), true, true},
        {"FIFO", Path("fifo.tif"), false, false},
        {"folder", Path("folder.tif"), false, false},
        {"character device", "/dev/zero", false, false},
        {"link loop", Path("loop-a.tif"), false, false},
        {"over the size cap", Path("huge.tif"), false, false},
        {"damaged TIFF", Path("damaged.tif"), true, false},
        {"empty file", Path("empty.tif"), true, false},
        {"not an image", Path("text.bmp"), true, false},
        {"side over the cap", Path("wide.tif"), true, false},
        {"pixels over the cap", Path("many.tif"), true, false},
        {"missing", Path("missing.tif"), false, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CanOpenRegularFile(c.path.c_str(), kMaxImageFileBytes), c.opens) << c.name;
        // Over a cap, the file is opened but its page is refused.
        tagSETOFIMGSTRUCT* set = LoadMultipleImgComp(c.path.c_str(), nullptr);
        EXPECT_EQ(set != nullptr, c.loads) << c.name;
        FreeMultipleImg(set);
        const auto start = std::chrono::steady_clock::now();
        CAssociatedImage images;
        EXPECT_EQ(images.SetAssociation(0, c.path, 0, CString(), CString()), c.loads) << c.name;
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5)) << c.name;
        ASSERT_NE(images.GetEntry(0), nullptr) << c.name;
        EXPECT_EQ(images.GetEntry(0)->IsLoaded(), c.loads) << c.name;
        EXPECT_EQ(images.ValidateImages(), c.loads) << c.name;
        EXPECT_EQ(std::string(images.GetEntry(0)->GetPath()), c.path) << c.name;
    }
}

TEST(ImageReading, APageTakesOnlyTheRowsOfAOneBitImage)
{
    CAssociatedImagePage page("x.tif", 0);
    EXPECT_FALSE(page.UpdateBitmap(nullptr));
    IMGSTRUCT empty;
    EXPECT_FALSE(page.UpdateBitmap(&empty));   // no block
    IMGSTRUCT grey;
    ASSERT_EQ(AllocImgstruct(&grey, 4, 10, GRAY), 0);
    EXPECT_FALSE(page.UpdateBitmap(&grey));    // not one bit deep
    FreeImgstruct(&grey);
    IMGSTRUCT bits;
    ASSERT_EQ(AllocImgstruct(&bits, 2, 9, BINARY), 0);
    std::fill(bits.bits, bits.bits + GetImgBitmapSize(&bits), 0);
    GetLine(&bits, 1)[1] = 0x80;   // the last pixel of the bottom row
    ASSERT_TRUE(page.UpdateBitmap(&bits));
    EXPECT_EQ(page.GetWidth(), 9u);
    EXPECT_EQ(page.GetHeight(), 2u);
    EXPECT_TRUE(BlackAt(page, 8, 1));
    EXPECT_FALSE(BlackAt(page, 7, 1));
    FreeImgstruct(&bits);
}

// ---------------------------------------------------------------------------
// Moved scans beside the score file.

TEST_F(AssociatedImageFiles, AScanMovedBesideTheScoreIsFoundByItsName)
{
    ASSERT_TRUE(WriteScanTiff(Path("scan.tif"), {ScanPage{16, 16}}));
    CAssociatedImage images;
    EXPECT_TRUE(images.SetAssociation(0, "/gone/away/scan.tif", 0, CString(m_folder.Root() + "/"),
                                      CString(Path("score.enf"))));
    EXPECT_EQ(std::string(images.GetEntry(0)->GetPath()), Path("scan.tif"));
}

TEST_F(AssociatedImageFiles, AScanRenamedAsTheScoreIsFoundWithItsExtensionInAnyCase)
{
    ASSERT_TRUE(WriteBytes(Path("score.txt"), "not a scan"));
    ASSERT_TRUE(WriteScanTiff(Path("score.TIF"), {ScanPage{16, 16}}));
    CAssociatedImage images;
    EXPECT_TRUE(images.SetAssociation(0, "/gone/other.tif", 0, CString(m_folder.Root()), CString(Path("score.enf"))));
    EXPECT_EQ(std::string(images.GetEntry(0)->GetPath()), Path("score.TIF"));
}

TEST_F(AssociatedImageFiles, WithoutAFolderOrAMatchingFileNothingIsFound)
{
    ASSERT_TRUE(WriteScanImage(Path("score.png"), ScanPage{16, 16}));   // not a scan extension
    ASSERT_TRUE(m_folder.MakeFolder("sub"));
    ASSERT_TRUE(WriteScanTiff(Path("sub/score.tif"), {ScanPage{16, 16}}));   // not the folder's own
    ASSERT_EQ(mkfifo(Path("scan.tif").c_str(), 0600), 0);   // the name, but a FIFO
    CAssociatedImage images;
    EXPECT_FALSE(images.SetAssociation(0, "/gone/scan.tif", 0, CString(), CString(Path("score.enf"))));
    EXPECT_FALSE(images.SetAssociation(0, "/gone/scan.tif", 0, CString(m_folder.Root()), CString(Path("score.enf"))));
    EXPECT_EQ(std::string(images.GetEntry(0)->GetPath()), "/gone/scan.tif");
    EXPECT_EQ(images.GetEntry(0)->GetPageCount(), -1);
}

// ---------------------------------------------------------------------------
// The search in the home folder.

class AssociatedImageSearch : public AssociatedImageFiles
{
protected:
    CString Home() const { return CString(Path("home")); }
    void SetUp() override
    {
        AssociatedImageFiles::SetUp();
        ASSERT_TRUE(m_folder.MakeFolder("home"));
    }
    std::vector<std::string> Find(const std::string& name, const CImageSearchLimits& limits = CImageSearchLimits())
    {
        return CAssociatedImage::FindNamedFiles(Home(), name, nullptr, limits);
    }
};

TEST_F(AssociatedImageSearch, AScanMovedAnywhereUnderHomeIsFoundAndRead)
{
    ASSERT_TRUE(m_folder.MakeFolder("home/music/scans"));
    ASSERT_TRUE(WriteBytes(Path("home/music/scan.tif"), "damaged"));   // tried first, fails
    ASSERT_TRUE(WriteScanTiff(Path("home/music/scans/scan.tiff"), {ScanPage{16, 16}, ScanPage{20, 24}}));
    CAssociatedImage images;
    images.SetAssociation(0, "/gone/scan.tif", 1, CString(), CString());
    images.SetAssociation(1, "", 0, CString(), CString());
    EXPECT_TRUE(images.SearchAssociationIn(nullptr, Home()));
    EXPECT_EQ(std::string(images.GetEntry(0)->GetPath()), Path("home/music/scans/scan.tiff"));
    EXPECT_EQ(images.GetEntry(0)->GetPage(), 1);
    EXPECT_EQ(images.GetEntry(0)->GetWidth(), 20u);
    EXPECT_EQ(images.GetEntry(1), nullptr);
}

TEST_F(AssociatedImageSearch, AnEntryWhoseCandidatesAllFailKeepsTheLastOneTried)
{
    ASSERT_TRUE(WriteBytes(Path("home/scan.a"), "damaged"));
    ASSERT_TRUE(WriteBytes(Path("home/scan.b"), "damaged too"));
    CAssociatedImage images;
    images.SetAssociation(0, "/gone/scan.tif", 0, CString(), CString());
    EXPECT_FALSE(images.SearchAssociationIn(nullptr, Home()));
    EXPECT_EQ(std::string(images.GetEntry(0)->GetPath()), Path("home/scan.b"));
    EXPECT_FALSE(images.GetEntry(0)->IsLoaded());
}

// The faults of a home folder: each is met without harm.
TEST_F(AssociatedImageSearch, NamesAreComparedLiterallyAndNoLinkIsFollowed)
{
    ASSERT_TRUE(WriteBytes(Path("home/x.tif"), "a"));
    ASSERT_TRUE(WriteBytes(Path("home/*.tif"), "b"));
    ASSERT_TRUE(WriteBytes(Path("home/a?c.tif"), "c"));
    ASSERT_TRUE(WriteBytes(Path("home/abc.tif"), "d"));
    ASSERT_TRUE(WriteBytes(Path("home/scan.tif.bak"), "e"));
    ASSERT_TRUE(WriteBytes(Path("home/scanner.tif"), "f"));
    ASSERT_TRUE(m_folder.MakeFolder("elsewhere"));
    ASSERT_TRUE(WriteBytes(Path("elsewhere/scan.tif"), "g"));
    ASSERT_EQ(symlink(Path("elsewhere").c_str(), Path("home/linked").c_str()), 0);
    ASSERT_EQ(symlink(Path("elsewhere/scan.tif").c_str(), Path("home/scan.link").c_str()), 0);
    ASSERT_EQ(symlink(Path("home").c_str(), Path("home/loop").c_str()), 0);
    ASSERT_EQ(mkfifo(Path("home/scan.fifo").c_str(), 0600), 0);
    ASSERT_TRUE(m_folder.MakeFolder("home/scan.dir"));

    const struct
    {
        const char* name;
        std::vector<std::string> found;
    } cases[] = {
        {"*.tif", {Path("home/*.tif")}},
        {"a?c.tif", {Path("home/a?c.tif")}},
        {"scan.tif", {Path("home/scan.tif.bak")}},   // links, FIFO and folder are not files
        {"x.y.z", {Path("home/x.tif")}},              // the name up to its first "."
        {"", {}},
        {".tif", {}},                                 // no stem: no search
    };
    for (const auto& c : cases)
        EXPECT_EQ(Find(c.name), c.found) << c.name;
    EXPECT_TRUE(CAssociatedImage::FindNamedFiles(CString(), "scan.tif", nullptr).empty());
    EXPECT_TRUE(CAssociatedImage::FindNamedFiles(CString(Path("no-such-home")), "scan.tif", nullptr).empty());
}

TEST_F(AssociatedImageSearch, TheWalkIsBoundedInDepthAndInNames)
{
    std::string deep = "home";
    for (int level = 1; level <= 6; ++level) {
        deep += "/d";
        ASSERT_TRUE(m_folder.MakeFolder(deep));
        ASSERT_TRUE(WriteBytes(Path(deep + "/scan.tif"), "x"));
    }
    EXPECT_EQ(Find("scan.tif").size(), 6u);
    EXPECT_EQ(Find("scan.tif", CImageSearchLimits{3, 1000}).size(), 3u);   // levels 1 to 3
    EXPECT_EQ(Find("scan.tif", CImageSearchLimits{0, 1000}).size(), 0u);   // home itself has none
    // Home holds one name, each level two (its file and its folder): three
    // names end the walk after level 1, five after level 2.
    EXPECT_EQ(Find("scan.tif", CImageSearchLimits{32, 3}).size(), 1u);
    EXPECT_EQ(Find("scan.tif", CImageSearchLimits{32, 5}).size(), 2u);
    EXPECT_EQ(Find("scan.tif", CImageSearchLimits{32, 0}).size(), 0u);
}

TEST_F(AssociatedImageSearch, ACancelStopsTheSearchAndChangesNothing)
{
    ASSERT_TRUE(WriteScanTiff(Path("home/scan.tif"), {ScanPage{16, 16}}));
    CProgressInterface progress(CProgressInterface::WorkerFunction(), 0);
    progress.Cancel();
    EXPECT_TRUE(CAssociatedImage::FindNamedFiles(Home(), "scan.tif", &progress).empty());
    CAssociatedImage images;
    images.SetAssociation(0, "/gone/scan.tif", 0, CString(), CString());
    EXPECT_FALSE(images.SearchAssociationIn(&progress, Home()));
    EXPECT_EQ(std::string(images.GetEntry(0)->GetPath()), "/gone/scan.tif");

    CProgressInterface going(CProgressInterface::WorkerFunction(), 0);
    EXPECT_TRUE(images.SearchAssociationIn(&going, Home()));
    EXPECT_EQ(std::string(images.GetEntry(0)->GetPath()), Path("home/scan.tif"));
}

// The search runs on the progress worker: it reads files and makes no
// bitmap there; a bitmap asked for off the GUI thread is refused.
TEST_F(AssociatedImageSearch, TheSearchRunsOnAWorkerAndBitmapsStayOnTheGuiThread)
{
    ASSERT_TRUE(WriteScanTiff(Path("home/scan.tif"), {ScanPage{100, 50}}));
    CAssociatedImage images;
    images.SetAssociation(0, "/gone/scan.tif", 0, CString(), CString());
    bool found = false;
    CBitmap* offThread = nullptr;
    CString message;
    std::thread worker([&] {
        found = images.SearchAssociationIn(nullptr, Home());
        offThread = images.CreateZoomed(0, 10.0, 75600, 106920, message);
    });
    worker.join();
    EXPECT_TRUE(found);
    EXPECT_EQ(offThread, nullptr);
    EXPECT_FALSE(message.IsEmpty());
    std::unique_ptr<CBitmap> onThread(images.CreateZoomed(0, 10.0, 75600, 106920, message));
    EXPECT_NE(onThread, nullptr);
}

// ---------------------------------------------------------------------------
// Zoomed bitmaps.

TEST_F(AssociatedImageFiles, AZoomedBitmapCoversTheScanAtTheZoom)
{
    ASSERT_TRUE(WriteScanTiff(Path("scan.tif"), {ScanPage{20, 10, 0, 0, 10, 10, 300.0f}}));
    CAssociatedImage images;
    ASSERT_TRUE(images.SetAssociation(0, Path("scan.tif"), 0, CString(), CString()));
    // 11811 pixels per metre: 299.9994 dpi, 30.4801 units per pixel; device
    // pixels are whole (cut, not rounded).
    const struct
    {
        double zoom;
        int width, height;
    } cases[] = {{100.0, 609, 304}, {10.0, 60, 30}, {3.3, 20, 10}, {1.0, 6, 3}};
    for (const auto& c : cases) {
        CString message;
        std::unique_ptr<CBitmap> bitmap(images.CreateZoomed(0, c.zoom, 75600, 106920, message));
        ASSERT_NE(bitmap, nullptr) << c.zoom;
        EXPECT_EQ(bitmap->GetSize(), CSize(c.width, c.height)) << c.zoom;
        EXPECT_TRUE(message.IsEmpty());
    }
    CString message;
    std::unique_ptr<CBitmap> same(images.CreateZoomed(0, 3.3, 75600, 106920, message));
    ASSERT_NE(same, nullptr);
    const QImage pixels = same->GetPixmap()->toImage();
    EXPECT_EQ(qGray(pixels.pixel(2, 2)), 0);       // ink
    EXPECT_EQ(qGray(pixels.pixel(16, 2)), 255);    // paper
}

TEST_F(AssociatedImageFiles, NoZoomedBitmapForAnUnreadEntryATooLargeZoomOrNoEntry)
{
    ASSERT_TRUE(WriteScanTiff(Path("scan.tif"), {ScanPage{1000, 1000}}));
    CAssociatedImage images;
    images.SetAssociation(0, "/gone/scan.tif", 2, CString(), CString());
    ASSERT_TRUE(images.SetAssociation(1, Path("scan.tif"), 0, CString(), CString()));
    CString message;
    EXPECT_EQ(images.CreateZoomed(0, 100.0, 75600, 106920, message), nullptr);
    EXPECT_EQ(std::string(message.GetString()), "\n Image not found.\n\n File: /gone/scan.tif\n page: 3");
    for (double zoom : {1000.0, 1.0e300, 0.0, -100.0, std::nan("")}) {
        message = CString();
        EXPECT_EQ(images.CreateZoomed(1, zoom, 75600, 106920, message), nullptr) << zoom;
        EXPECT_FALSE(message.IsEmpty()) << zoom;
    }
    EXPECT_EQ(images.CreateZoomed(2, 100.0, 75600, 106920, message), nullptr);
    EXPECT_EQ(images.CreateZoomed(-1, 100.0, 75600, 106920, message), nullptr);
}

} // namespace
} // namespace qn
