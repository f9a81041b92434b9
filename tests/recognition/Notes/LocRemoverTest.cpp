// The page image remover on small bitmaps: the bits a line erase touches,
// clamping, the staff-line segments it builds and spares, slanted bands,
// redrawing, copying and cloning; the page's erasing of what it recognized
// and the stored unerased page.
#include "Mac/MacMFC/GDI/GdiTypes.h"
#include "Recognition/Notes/LocStem.h"
#include "Recognition/Page/LocPage.h"
#include "Recognition/Page/LocRemover.h"
#include "Recognition/Page/LocStave.h"
#include "Recognition/Raster/PageDescr.h"
#include "Recognition/Run/RecognizedPageInfo.h"

#include "../NoteFixtures.h"
#include "../PageBitmap.h"
#include "vireo/Image.h"

#include <gtest/gtest.h>

#include <cstring>
#include <stdexcept>
#include <memory>
#include <random>
#include <algorithm>
#include <vector>

namespace qn {
namespace {

// A 1-bit bitmap, rows bottom up, all black or all white (the header's
// image size 0, as plain bitmaps leave it).
struct Bitmap : test::PageBitmap
{
    Bitmap(int w, int h, bool white)
        : test::PageBitmap(MakeTiffStruct(w, h, true),
                           std::vector<char>(static_cast<size_t>((w + 31) / 32 * 4) * static_cast<size_t>(h),
                                             static_cast<char>(white ? 0xFF : 0x00)))
    {
    }
};

struct Remover
{
    Remover(int w, int h, bool white) : bitmap(w, h, white), remover(nullptr)
    {
        std::memset(&info, 0, sizeof info);
        info.bitonalDib = bitmap.dib();
        page = std::make_unique<PageDescr>();
        std::memset(page.get(), 0, sizeof(PageDescr));
    }
    // One stave of five lines 4 apart from row `top`, cut at the given
    // columns, the lines 1 pixel thick each (summed thickness 10).
    void AddStave(int top, std::initializer_list<int> cutsX, int lines = 5)
    {
        StaveDescr& d = page->staves[page->staveCount++];
        d.lineThickness = 10;
        d.cutCount = static_cast<int>(cutsX.size());
        int k = 0;
        for (int x : cutsX) {
            d.cuts[k].x = x;
            d.cuts[k].lineCount = lines;
            for (int j = 0; j < lines; ++j)
                d.cuts[k].lineY[j] = top + 4 * j;
            ++k;
        }
    }
    void Init() { remover.Init(&info, page.get(), 3); }
    Bitmap bitmap;
    RECOGNIZED_PAGE_INFO info;
    std::unique_ptr<PageDescr> page;
    CLocRemover remover;
};

TEST(LocRemover, ALineErasesExactlyItsPixels)
{
    Remover r(64, 8, false);
    r.Init();
    r.remover.RemoveLine(2, 5, 13);
    EXPECT_EQ(r.bitmap.row(2)[0], 0x07);
    EXPECT_EQ(r.bitmap.row(2)[1], 0xF8);
    EXPECT_EQ(r.bitmap.row(2)[2], 0x00);
    EXPECT_EQ(r.bitmap.row(1)[0], 0x00) << "other rows stay";

    struct Row
    {
        int y, xa, xb;
        uint8_t byte0;
    };
    // Clamped to the bitmap; nothing outside it.
    for (const Row& c : {Row{3, -10, 3, 0xE0}, Row{3, 64, 80, 0x00}, Row{-1, 0, 8, 0x00}, Row{8, 0, 8, 0x00},
                         Row{3, 4, 4, 0x00}, Row{3, 0, -1, 0x00}}) {
        Remover q(64, 8, false);
        q.Init();
        q.remover.RemoveLine(c.y, c.xa, c.xb);
        for (int y = 0; y < 8; ++y)
            EXPECT_EQ(q.bitmap.row(y)[0], y == c.y ? c.byte0 : 0x00) << c.y << " " << c.xa << " " << c.xb;
    }
    // A whole row, whole bytes between the ends; before Init nothing.
    r.remover.RemoveLine(4, 0, 64);
    for (int b = 0; b < 8; ++b)
        EXPECT_EQ(r.bitmap.row(4)[b], 0xFF) << b;
    Remover idle(64, 8, false);
    idle.remover.RemoveRect(CRect(0, 0, 64, 8));
    EXPECT_EQ(idle.bitmap.row(0)[0], 0x00);
}

TEST(LocRemover, RandomCoordinatesTouchOnlyTheirPixelsInsideTheBitmap)
{
    // A width that leaves padding bits in every row; the pixels kept in a
    // model beside the bitmap.  Coordinates run well outside the bitmap on
    // every side.
    constexpr int kW = 37, kH = 23;
    Remover r(kW, kH, false);
    r.Init();
    Bitmap source(kW, kH, false);
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x)
            if ((x + 2 * y) % 3 == 0)
                source.row(y)[x >> 3] |= static_cast<uint8_t>(0x80 >> (x & 7));
    std::vector<std::vector<bool>> white(kH, std::vector<bool>(kW, false));
    std::vector<uint8_t> padding;
    for (int y = 0; y < kH; ++y)
        padding.push_back(static_cast<uint8_t>(r.bitmap.row(y)[kW >> 3] & (0xFF >> (kW & 7))));
    std::mt19937 random(76);
    std::uniform_int_distribution<int> coordinate(-60, 100);
    const auto paint = [&](int y, int xa, int xb, bool on) {
        if (y < 0 || y >= kH)
            return;
        for (int x = std::max(xa, 0); x < std::min(xb, kW); ++x)
            white[static_cast<size_t>(y)][static_cast<size_t>(x)] = on;
    };
    for (int step = 0; step < 3000; ++step) {
        const int a = coordinate(random), b = coordinate(random), c = coordinate(random), d = coordinate(random);
        switch (step % 6) {
        case 0:
            r.remover.RemoveLine(a, b, c);
            paint(a, b, c, true);
            break;
        case 1:
            r.remover.RemoveRect(CRect(a, b, c, d));
            for (int y = b; y < d; ++y)
                paint(y, a, c, true);
            break;
        case 2:
            // Only a line lying wholly inside the bitmap is erased or drawn.
            r.remover.RemoveLineFinal(a, b, c);
            if (b >= 0 && c <= kW)
                paint(a, b, c, true);
            break;
        case 3:
            r.remover.DrawLineFinal(a, b, c);
            if (b >= 0 && c <= kW)
                paint(a, b, c, false);
            break;
        case 4:
            r.remover.CopyRect(CRect(a, b, c, d), source.dib());
            for (int y = std::max(b, 0); y < std::min(d, kH); ++y)
                for (int x = std::max(a, 0); x < std::min(c, kW); ++x)
                    white[static_cast<size_t>(y)][static_cast<size_t>(x)] = !source.black(x, y);
            break;
        default: {
            // A slanted band: whatever it erases lies within its columns
            // and rows.
            const int xL = std::min(a, b), xR = std::max(a, b);
            const int t1 = coordinate(random), t2 = coordinate(random);
            r.remover.RemoveSkew(xL, c, d, xR, t1, t2);
            const int top = std::min({c, d, t1, t2}), bottom = std::max({c, d, t1, t2});
            for (int y = 0; y < kH; ++y)
                for (int x = 0; x < kW; ++x)
                    if (!r.bitmap.black(x, y) && !white[static_cast<size_t>(y)][static_cast<size_t>(x)]) {
                        ASSERT_TRUE(x >= xL && x <= xR && y >= top && y <= bottom)
                            << "step " << step << ": (" << x << ", " << y << ") outside the band";
                        white[static_cast<size_t>(y)][static_cast<size_t>(x)] = true;
                    }
            break;
        }
        }
        for (int y = 0; y < kH; ++y) {
            for (int x = 0; x < kW; ++x)
                ASSERT_EQ(!r.bitmap.black(x, y), white[static_cast<size_t>(y)][static_cast<size_t>(x)])
                    << "step " << step << " (" << step % 6 << "): pixel (" << x << ", " << y << ")";
            ASSERT_EQ(r.bitmap.row(y)[kW >> 3] & (0xFF >> (kW & 7)), padding[static_cast<size_t>(y)])
                << "step " << step << ": the padding of row " << y;
        }
    }
}

TEST(LocRemover, StaffLineSegmentsAreBuiltAndSpared)
{
    Remover r(128, 40, false);
    r.AddStave(10, {0, 64, 120});
    r.Init();
    EXPECT_EQ(r.remover.GetSegmentCount(), 80) << "5 lines x 2 cut pairs x 8";
    std::vector<vireo::Rect> rects;
    r.remover.GetLinesRects(rects);
    ASSERT_EQ(rects.size(), 80u);
    EXPECT_EQ(rects[0].x, 0);
    EXPECT_EQ(rects[0].width, 9) << "0..8";
    EXPECT_EQ(rects[0].y, 9) << "a tenth of the summed thickness each side";
    EXPECT_EQ(rects[0].height, 3);
    // A rectangle over the stave leaves the lines (rows 9..11, 13..15, ...).
    r.remover.RemoveRect(CRect(20, 8, 40, 30));
    EXPECT_TRUE(r.bitmap.black(30, 10));
    EXPECT_TRUE(r.bitmap.black(30, 9));
    EXPECT_FALSE(r.bitmap.black(30, 12));
    EXPECT_FALSE(r.bitmap.black(30, 8));
    EXPECT_TRUE(r.bitmap.black(19, 12)) << "left of the rectangle";
    // Told to, it erases them too.
    r.remover.RemoveStaves(true);
    r.remover.RemoveRect(CRect(20, 8, 40, 30));
    EXPECT_FALSE(r.bitmap.black(30, 10));
    // Redrawn, the lines are black again over the segments' columns.
    r.remover.RedrawLines();
    EXPECT_TRUE(r.bitmap.black(30, 10));
    EXPECT_TRUE(r.bitmap.black(30, 11));
    EXPECT_FALSE(r.bitmap.black(30, 12));

    // Taken from the page as it was, a segment band wider than its line
    // thickens nothing: only the line's own row comes back.
    Remover thin(128, 40, true);
    thin.AddStave(10, {0, 64, 120});
    for (int x = 0; x < 128; ++x)
        thin.bitmap.row(10)[x >> 3] &= static_cast<uint8_t>(~(0x80 >> (x & 7)));
    const std::vector<uint8_t> before = thin.bitmap.bytes;
    thin.Init();
    thin.remover.RemoveStaves(true);
    thin.remover.RemoveRect(CRect(20, 8, 40, 30));
    EXPECT_FALSE(thin.bitmap.black(30, 10));
    thin.remover.RedrawLines(reinterpret_cast<const tagBITMAPINFO*>(before.data()));
    EXPECT_TRUE(thin.bitmap.black(30, 10));
    EXPECT_FALSE(thin.bitmap.black(30, 9));
    EXPECT_FALSE(thin.bitmap.black(30, 11));
    EXPECT_FALSE(thin.bitmap.black(70, 11)) << "nor away from what was erased";

    // A cut holding three lines gives segments for those three only.
    Remover few(128, 40, false);
    few.AddStave(10, {0, 64}, 3);
    few.Init();
    EXPECT_EQ(few.remover.GetSegmentCount(), 24);
}

TEST(LocRemover, SlantedAndLevelBands)
{
    // A level band (a flat beam) erases its rectangle.
    Remover flat(64, 20, false);
    flat.Init();
    flat.remover.RemoveSkew(8, 5, 9, 40, 5, 9);
    EXPECT_FALSE(flat.bitmap.black(8, 5));
    EXPECT_FALSE(flat.bitmap.black(39, 8));
    EXPECT_TRUE(flat.bitmap.black(40, 6)) << "right end excluded";
    EXPECT_TRUE(flat.bitmap.black(20, 9)) << "bottom row excluded";
    EXPECT_TRUE(flat.bitmap.black(20, 4));

    // A band falling by 8 rows over 32 columns, 4 rows thick.
    Remover slant(64, 20, false);
    slant.Init();
    slant.remover.RemoveSkew(0, 2, 6, 32, 10, 14);
    EXPECT_FALSE(slant.bitmap.black(1, 3)) << "near the left end, inside";
    EXPECT_TRUE(slant.bitmap.black(30, 3)) << "right end, above the band";
    EXPECT_FALSE(slant.bitmap.black(30, 11)) << "right end, inside";
    EXPECT_TRUE(slant.bitmap.black(1, 11)) << "left end, below the band";
    ASSERT_EQ(slant.remover.GetSkews().size(), 1u);
}

TEST(LocRemover, CopiesAndClones)
{
    Remover r(40, 10, true);
    r.Init();
    r.bitmap.row(3)[1] = 0x00;   // pixels 8..15 of row 3 black
    std::unique_ptr<uint8_t[]> clone = r.remover.CloneBitmap();
    ASSERT_NE(clone, nullptr);
    EXPECT_EQ(std::memcmp(clone.get(), r.bitmap.bytes.data(), r.bitmap.bytes.size()), 0)
        << "all rows, though the header's image size is 0";
    r.remover.RemoveRect(CRect(0, 0, 40, 10));
    EXPECT_FALSE(r.bitmap.black(9, 3));
    r.remover.CopyRect(CRect(8, 3, 12, 4), reinterpret_cast<tagBITMAPINFO*>(clone.get()));
    EXPECT_TRUE(r.bitmap.black(9, 3));
    EXPECT_TRUE(r.bitmap.black(11, 3));
    EXPECT_FALSE(r.bitmap.black(12, 3));

    // The page's bitmap exchanged: erasing follows the new one.
    Bitmap other(40, 10, false);
    EXPECT_EQ(r.remover.SetDIBInPageInfo(other.dib()), r.bitmap.dib());
    EXPECT_EQ(r.info.bitonalDib, other.dib());
    r.remover.RemoveLine(0, 0, 8);
    EXPECT_EQ(other.row(0)[0], 0xFF);
}

} // namespace
} // namespace qn

// --- The page's erasing ---------------------------------------------------------

namespace qn {
namespace {

// A one-stave page (lines at rows 100 to 180, two rows thick) holding a
// stem with its head, a clef and a blob nothing explains, in the page
// record's bitmap and the run-length image.
struct ErasingPage
{
    ErasingPage()
        : page(test::NotePage::Options{},
               [](test::NoteDrawing& d) {
                   d.page.Fill(300, 60, 303, 150);    // stem
                   d.page.Fill(280, 140, 303, 160);   // its head
                   d.page.Fill(40, 80, 70, 200);      // clef
                   d.page.Fill(500, 130, 510, 136);   // unexplained
               }),
          bitmap(page.ctx->context.pageHeader, page.ctx->pixels), original(bitmap.bytes)
    {
        CLocStem stem(&page.loc(), true);
        stem.InsertWholeNoteHead(129, CRect(280, 140, 303, 160));
        stem.m_bIsWholeNoteStem = 0;
        stem.m_rcVertStick = CRect(300, 60, 303, 160);
        stem.m_rcFull = CRect(280, 60, 303, 160);
        page.stave()->InsertStem(0, stem);
        page.loc().m_mgrClef.AddSymbol(0, CRect(38, 78, 72, 202));
    }
    ~ErasingPage() { page.loc().Clear(); }
    bool InRunLengths(int y, int left, int right)
    {
        const CRLE& rle = page.rle();
        return rle.GetRowColProjection(static_cast<short>(left), static_cast<short>(right),
                                       rle.GetRowPointer(static_cast<short>(y), rle.rowRuns)) > 0;
    }
    void Erase(std::unique_ptr<vireo::Image>* cleaned = nullptr)
    {
        page.loc().RemoveFromImage(&bitmap.info, &page.ctx->page(), cleaned);
    }
    bool Unchanged() const { return bitmap.bytes == original; }

    test::NotePage page;
    test::PageBitmap bitmap;
    std::vector<uint8_t> original;
};

TEST(PageErasing, OnlyWhatIsUnexplainedIsLeftWithTheStaffLinesRedrawn)
{
    ErasingPage p;
    std::unique_ptr<vireo::Image> cleaned;
    p.Erase(&cleaned);
    CLocPage& page = p.page.loc();
    ASSERT_NE(page.GetStoredBmp(), nullptr);
    EXPECT_EQ(std::memcmp(page.GetStoredBmp(), p.original.data(), p.original.size()), 0)
        << "the stored copy is the page before erasing";
    EXPECT_EQ(p.bitmap.info.bitonalDib, p.bitmap.dib()) << "the record keeps its own bitmap";
    struct Pixel
    {
        int x, y;
        bool black;
        const char* what;
    };
    for (const Pixel& c : {Pixel{301, 80, false, "stem above the stave"}, Pixel{290, 150, false, "head"},
                           Pixel{50, 90, false, "clef"}, Pixel{301, 100, true, "staff line under the stem"},
                           Pixel{50, 160, true, "staff line under the clef"}, Pixel{505, 133, true, "blob"}}) {
        EXPECT_EQ(p.bitmap.black(c.x, c.y), c.black) << c.what;
        EXPECT_EQ(p.InRunLengths(c.y, c.x, c.x + 1), c.black) << c.what << " in the run-length image";
    }
    ASSERT_NE(cleaned, nullptr);
    EXPECT_EQ(cleaned->pixel(301, 100) & 0xFF, 255u) << "the neural image holds no staff lines";
    EXPECT_EQ(cleaned->pixel(505, 133) & 0xFF, 0u) << "but the blob";
    EXPECT_EQ(cleaned->pixel(301, 80) & 0xFF, 255u);

    page.ClearStoredBmp();
    EXPECT_EQ(page.GetStoredBmp(), nullptr);
    EXPECT_TRUE(p.Unchanged()) << "the page record's bitmap has its pixels back";
}

TEST(PageErasing, TheUnerasedPageComesBackForAWhileOnEveryWayOut)
{
    ErasingPage p;
    p.Erase();
    CLocPage& page = p.page.loc();
    const tagBITMAPINFO* stored = page.GetStoredBmp();
    {
        CLocPage::CUnerasedImage unerased(page, true);
        EXPECT_EQ(p.bitmap.info.bitonalDib, stored);
        EXPECT_TRUE(p.InRunLengths(80, 300, 303)) << "the stem is back for the time";
    }
    EXPECT_EQ(p.bitmap.info.bitonalDib, p.bitmap.dib());
    EXPECT_EQ(page.GetStoredBmp(), stored);
    EXPECT_FALSE(p.InRunLengths(80, 300, 303)) << "rebuilt from the erased page";
    // Kept as the arch search leaves it: the erased bitmap back, the
    // run-length image still the unerased page.
    try {
        CLocPage::CUnerasedImage unerased(page, false);
        throw std::runtime_error("a pass failed");
    } catch (const std::runtime_error&) {
    }
    EXPECT_EQ(p.bitmap.info.bitonalDib, p.bitmap.dib());
    EXPECT_TRUE(p.InRunLengths(80, 300, 303));
}

TEST(PageErasing, APassEndingWhileSwappedGivesThePageItsOwnBitmapBack)
{
    ErasingPage p;
    p.Erase();
    CLocPage& page = p.page.loc();
    // Erasing again while the stored page is in place starts from the page
    // as it was.
    page.SwapDIBWithStoredAndUpdateLocRemover();
    p.Erase();
    EXPECT_EQ(p.bitmap.info.bitonalDib, p.bitmap.dib());
    EXPECT_EQ(std::memcmp(page.GetStoredBmp(), p.original.data(), p.original.size()), 0);
    EXPECT_FALSE(p.bitmap.black(301, 80));

    page.SwapDIBWithStoredAndUpdateLocRemover();
    ASSERT_NE(p.bitmap.info.bitonalDib, p.bitmap.dib());
    page.Clear();
    EXPECT_EQ(p.bitmap.info.bitonalDib, p.bitmap.dib());
    EXPECT_EQ(page.GetStoredBmp(), nullptr);
    EXPECT_TRUE(p.Unchanged());
}

TEST(PageErasing, NothingStoredNothingSwapped)
{
    ErasingPage p;
    CLocPage& page = p.page.loc();
    page.SwapDIBWithStoredAndUpdateLocRemover();
    {
        CLocPage::CUnerasedImage unerased(page, true);
    }
    page.ClearStoredBmp();
    EXPECT_TRUE(p.Unchanged());
    EXPECT_TRUE(p.InRunLengths(80, 300, 303));
}

} // namespace
} // namespace qn
