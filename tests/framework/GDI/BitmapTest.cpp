#include "Mac/MacMFC/GDI/Bitmap.h"
#include "Mac/MacMFC/WinApi/WinApiBasics.h"
#include "UIResources/BitmapTable.h"
#include "../LogCapture.h"

#include <gtest/gtest.h>

#include <QtCore/QStringList>
#include <QtCore/QTemporaryDir>
#include <QtGui/QImage>
#include <QtGui/QPixmap>

#include <cstdint>
#include <cstring>
#include <vector>

namespace qn {
namespace {

using Pixels = std::vector<std::uint32_t>;
using Bytes = std::vector<unsigned char>;

Pixels PixelsOf(const CBitmap& bitmap)
{
    const std::uint32_t* pixels = bitmap.Mac_GetPixels();
    return Pixels(pixels, pixels + bitmap.Mac_GetPixelsWidth() * bitmap.Mac_GetPixelsHeight());
}

Pixels PixmapPixels(const CBitmap& bitmap)
{
    const QImage image = bitmap.GetPixmap()->toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
    Pixels pixels;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            pixels.push_back(image.pixel(x, y));
    return pixels;
}

using test::LogCapture;

tagBITMAPINFO Header(int width, int height, int bitCount)
{
    tagBITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(tagBITMAPINFOHEADER);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = static_cast<std::uint16_t>(bitCount);
    return info;
}

// --- DIB rows ------------------------------------------------------------------

TEST(BitmapDIB, RowSizes)
{
    struct Case
    {
        unsigned int width;
        unsigned int oneBit;
        unsigned int eightBit;
    };
    const Case cases[] = {{1, 4, 4}, {10, 4, 12}, {32, 4, 32}, {33, 8, 36}, {64, 8, 64}, {65, 12, 68}};
    for (const Case& c : cases) {
        EXPECT_EQ(CBitmap::Mac_GetBitmap1RowSize(c.width), c.oneBit) << c.width;
        EXPECT_EQ(CBitmap::Mac_GetBitmap8RowSize(c.width), c.eightBit) << c.width;
    }
}

// --- One-bit and grey conversion -------------------------------------------

TEST(BitmapConversion, OneBitPixelForPixel)
{
    // Two rows of 10 pixels, stored bottom-up with 4 bytes a row; bit 7 of
    // the first byte is the leftmost pixel.
    const unsigned char bits[8] = {0x80, 0x40, 0, 0,   // bottom row: pixels 0 and 9 set
                                   0x01, 0x00, 0, 0};  // top row: pixel 7 set
    struct Case
    {
        bool transparent;
        bool invert;
        std::uint32_t set;
        std::uint32_t clear;
    };
    const Case cases[] = {{false, false, 0xFF000000, 0xFFFFFFFF},
                          {true, false, 0xFF000000, 0x00000000},
                          {false, true, 0xFFFFFFFF, 0xFF000000},
                          {true, true, 0x00000000, 0xFF000000}};
    for (const Case& c : cases) {
        CBitmap bitmap;
        ASSERT_TRUE(bitmap.Mac_CreateBWBitmapNoScale(10, 2, bits, c.transparent, c.invert));
        EXPECT_EQ(bitmap.GetSafeHandle(), &bitmap);
        EXPECT_EQ(bitmap.Mac_IsTransparent(), c.transparent);
        Pixels expected(20, c.clear);
        expected[7] = c.set;
        expected[10] = c.set;
        expected[19] = c.set;
        EXPECT_EQ(PixelsOf(bitmap), expected) << c.transparent << c.invert;
        EXPECT_EQ(PixmapPixels(bitmap), expected) << c.transparent << c.invert;

        // Equal sizes take the same way.
        CBitmap same;
        ASSERT_TRUE(same.Mac_CreateBWBitmap(10, 2, 10, 2, bits, c.transparent, c.invert));
        EXPECT_EQ(PixelsOf(same), expected);
    }
}

TEST(BitmapConversion, OneBitScaledByAreaAveraging)
{
    // 4 x 1: set, clear, set, clear.
    const unsigned char bits[4] = {0xA0, 0, 0, 0};
    struct Case
    {
        bool transparent;
        bool invert;
        Pixels pixels;
    };
    // Boxes: columns 0-1 (one set of two) and 1-3 (one set of three).
    const Case cases[] = {{false, false, {0xFF7F7F7F, 0xFFAAAAAA}},
                          {true, false, {0x7F000000, 0x55000000}},
                          {false, true, {0xFF7F7F7F, 0xFF555555}},
                          {true, true, {0x7F000000, 0xAA000000}}};
    for (const Case& c : cases) {
        CBitmap bitmap;
        ASSERT_TRUE(bitmap.Mac_CreateBWBitmap(2, 1, 4, 1, bits, c.transparent, c.invert));
        EXPECT_EQ(PixelsOf(bitmap), c.pixels) << c.transparent << c.invert;
        EXPECT_EQ(bitmap.GetSize(), CSize(2, 1));
    }
}

TEST(BitmapConversion, OneBitScaledUp)
{
    // 1 x 2, top pixel set: the stored rows are bottom (clear) then top (set).
    const unsigned char bits[8] = {0x00, 0, 0, 0, 0x80, 0, 0, 0};
    CBitmap bitmap;
    ASSERT_TRUE(bitmap.Mac_CreateBWBitmap(2, 4, 1, 2, bits, false, false));
    // The box is one row more than (2 + 2) / 4 = 1 row high: rows 0 and 1
    // average both source pixels, rows 2 and 3 see the bottom one alone.
    EXPECT_EQ(PixelsOf(bitmap),
              (Pixels{0xFF7F7F7F, 0xFF7F7F7F, 0xFF7F7F7F, 0xFF7F7F7F, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF,
                      0xFFFFFFFF}));
}

TEST(BitmapConversion, GreyScaledByAreaAveraging)
{
    // 4 x 2; top row 0 100 200 40, bottom row 20 60 80 255, stored bottom-up.
    const unsigned char grey[8] = {20, 60, 80, 255, 0, 100, 200, 40};
    CBitmap opaque;
    ASSERT_TRUE(opaque.Mac_CreateGrayBitmap(2, 1, 4, 2, grey, false));
    // Boxes: columns 0-1 (mean 180 / 4 = 45) and 1-3 (735 / 6 = 122.5), both rows.
    EXPECT_EQ(PixelsOf(opaque), (Pixels{0xFF2D2D2D, 0xFF7A7A7A}));
    EXPECT_FALSE(opaque.Mac_IsTransparent());
    CBitmap transparent;
    ASSERT_TRUE(transparent.Mac_CreateGrayBitmap(2, 1, 4, 2, grey, true));
    EXPECT_EQ(PixelsOf(transparent), (Pixels{0xD2000000, 0x85000000}));
    EXPECT_TRUE(transparent.Mac_IsTransparent());
}

TEST(BitmapConversion, GreyIsAveragedEvenAtTheSameSize)
{
    // 2 x 2 with rows of 4 bytes; the box of each pixel reaches one pixel right and down.
    const unsigned char grey[8] = {40, 80, 0, 0, 0, 200, 0, 0};  // bottom row 40 80, top row 0 200
    CBitmap bitmap;
    ASSERT_TRUE(bitmap.Mac_CreateGrayBitmap(2, 2, 2, 2, grey, false));
    EXPECT_EQ(PixelsOf(bitmap), (Pixels{0xFF505050, 0xFF8C8C8C, 0xFF3C3C3C, 0xFF505050}));
}

TEST(BitmapConversion, GreyPixelForPixel)
{
    const unsigned char grey[3] = {0, 128, 255};
    CBitmap bitmap;
    ASSERT_TRUE(bitmap.Mac_CreateGrayBitmap(3, 1, grey));
    EXPECT_EQ(PixelsOf(bitmap), (Pixels{0xFF000000, 0xFF808080, 0xFFFFFFFF}));
    EXPECT_EQ(PixmapPixels(bitmap), PixelsOf(bitmap));
    EXPECT_EQ(bitmap.GetSafeHandle(), &bitmap);
}

TEST(BitmapConversion, SizesWithoutPixelsAreRefused)
{
    const unsigned char data[16] = {};
    struct Case
    {
        int width, height, sourceWidth, sourceHeight;
    };
    const Case cases[] = {{0, 1, 4, 1}, {2, 0, 4, 1}, {-2, 1, 4, 1}, {2, 1, 0, 1}, {2, 1, 4, 0}, {2, 1, -4, 1}};
    for (const Case& c : cases) {
        CBitmap bitmap;
        EXPECT_FALSE(bitmap.Mac_CreateBWBitmap(c.width, c.height, c.sourceWidth, c.sourceHeight, data, false, false));
        EXPECT_FALSE(bitmap.Mac_CreateGrayBitmap(c.width, c.height, c.sourceWidth, c.sourceHeight, data, false));
        EXPECT_FALSE(bitmap.IsValid());
        EXPECT_EQ(bitmap.GetSafeHandle(), nullptr);
    }
    CBitmap bitmap;
    EXPECT_FALSE(bitmap.Mac_CreateGrayBitmap(0, 3, data));
    EXPECT_FALSE(bitmap.Mac_CreateBWBitmapNoScale(4, 4, nullptr, false, false));
    EXPECT_FALSE(bitmap.IsValid());
}

TEST(BitmapConversion, GreyToTransparentAndBack)
{
    const unsigned char grey[2] = {200, 0};
    CBitmap bitmap;
    ASSERT_TRUE(bitmap.Mac_CreateGrayBitmap(2, 1, grey));
    bitmap.Mac_MakeGrayOpaque();  // already opaque: nothing
    EXPECT_EQ(PixelsOf(bitmap), (Pixels{0xFFC8C8C8, 0xFF000000}));
    bitmap.Mac_MakeGrayTransparent();
    EXPECT_TRUE(bitmap.Mac_IsTransparent());
    EXPECT_EQ(PixelsOf(bitmap), (Pixels{0x37000000, 0xFF000000}));
    EXPECT_EQ(PixmapPixels(bitmap), PixelsOf(bitmap));
    bitmap.Mac_MakeGrayTransparent();  // already transparent: nothing
    EXPECT_EQ(PixelsOf(bitmap), (Pixels{0x37000000, 0xFF000000}));
    bitmap.Mac_MakeGrayOpaque();
    EXPECT_EQ(PixelsOf(bitmap), (Pixels{0xFFC8C8C8, 0xFF000000}));
    EXPECT_EQ(PixmapPixels(bitmap), PixelsOf(bitmap));

    CBitmap empty;
    empty.Mac_MakeGrayTransparent();
    EXPECT_FALSE(empty.Mac_IsTransparent());
}

TEST(BitmapConversion, ThePixmapShowsTheBufferAsOfTheLastUpdate)
{
    const unsigned char grey[1] = {10};
    CBitmap bitmap;
    ASSERT_TRUE(bitmap.Mac_CreateGrayBitmap(1, 1, grey));
    bitmap.Mac_GetPixels()[0] = 0xFF0000FF;
    EXPECT_EQ(PixmapPixels(bitmap), Pixels{0xFF0A0A0A});
    bitmap.Mac_UpdateBitmap();
    EXPECT_EQ(PixmapPixels(bitmap), Pixels{0xFF0000FF});
}

TEST(BitmapConversion, TakingAPixmap)
{
    const unsigned char grey[1] = {10};
    CBitmap bitmap;
    ASSERT_TRUE(bitmap.Mac_CreateGrayBitmap(1, 1, grey));
    bitmap.DeleteObject();
    auto* pixmap = new QPixmap(3, 2);
    bitmap.Mac_CreateBitmap(pixmap);
    EXPECT_EQ(bitmap.GetPixmap(), pixmap);
    EXPECT_EQ(bitmap.Mac_GetPixels(), nullptr);
    EXPECT_EQ(bitmap.GetSafeHandle(), nullptr);
    EXPECT_EQ(bitmap.GetSize(), CSize(3, 2));
    tagBITMAP record{};
    EXPECT_EQ(bitmap.GetBitmap(&record), 1);
    EXPECT_EQ(record.bmWidth, 3);
    EXPECT_EQ(record.bmHeight, 2);
    EXPECT_EQ(record.bmPlanes, 1);
    EXPECT_EQ(record.bmBitsPixel, pixmap->depth());
    EXPECT_EQ(record.bmBits, nullptr);
    EXPECT_EQ(bitmap.GetBitmap(nullptr), 0);
    CBitmap none;
    EXPECT_EQ(none.GetBitmap(&record), 0);
    EXPECT_EQ(none.GetSize(), CSize(0, 0));
}

// --- Back to DIBs ------------------------------------------------------------------

TEST(BitmapDIB, OneBitRowsSplitAtHalfBrightness)
{
    const unsigned char grey[10] = {128, 127, 255, 0, 200, 0, 0, 0, 0, 255};  // 5 x 2
    CBitmap bitmap;
    ASSERT_TRUE(bitmap.Mac_CreateGrayBitmap(5, 2, grey));
    tagBITMAPINFO info = Header(5, 2, 1);
    Bytes bits(8, 0xEE);
    ASSERT_TRUE(bitmap.Mac_GetDIBits(&info, bits.data()));
    // Bottom row first: 0 0 0 0 1; then the top row: 1 0 1 0 1; padding cleared.
    EXPECT_EQ(bits, (Bytes{0x08, 0, 0, 0, 0xA8, 0, 0, 0}));
    Bytes direct(8, 0xEE);
    ASSERT_TRUE(bitmap.Mac_GetDIBits1(&info, direct.data()));
    EXPECT_EQ(direct, bits);
}

TEST(BitmapDIB, EightAndTwentyFourBitRows)
{
    CBitmap bitmap;
    const unsigned char grey[2] = {0, 0};
    ASSERT_TRUE(bitmap.Mac_CreateGrayBitmap(2, 1, grey));
    bitmap.Mac_GetPixels()[0] = 0xFF102030;  // red 0x10, green 0x20, blue 0x30
    bitmap.Mac_GetPixels()[1] = 0xFFFFFFFF;

    tagBITMAPINFO info8 = Header(2, 1, 8);
    Bytes eight(4, 0xEE);
    ASSERT_TRUE(bitmap.Mac_GetDIBits8(&info8, eight.data()));
    EXPECT_EQ(eight, (Bytes{0x20, 0xFF, 0, 0}));
    EXPECT_FALSE(bitmap.Mac_GetDIBits(&info8, eight.data()));

    tagBITMAPINFO info24 = Header(2, 1, 24);
    Bytes wide(8, 0xEE);
    ASSERT_TRUE(bitmap.Mac_GetDIBits(&info24, wide.data()));
    EXPECT_EQ(wide, (Bytes{0x30, 0x20, 0x10, 0xFF, 0xFF, 0xFF, 0, 0}));
    Bytes direct(8, 0xEE);
    ASSERT_TRUE(bitmap.Mac_GetDIBits24(&info24, direct.data()));
    EXPECT_EQ(direct, wide);
}

TEST(BitmapDIB, HeadersMustFitTheBuffer)
{
    const unsigned char grey[4] = {};
    CBitmap bitmap;
    ASSERT_TRUE(bitmap.Mac_CreateGrayBitmap(2, 2, grey));
    Bytes bits(1024, 0xEE);
    struct Case
    {
        int width;
        int height;
    };
    for (const Case& c : {Case{3, 2}, Case{2, 3}, Case{0, 2}, Case{2, -2}, Case{1000, 1000}}) {
        for (int bitCount : {1, 8, 24}) {
            tagBITMAPINFO info = Header(c.width, c.height, bitCount);
            EXPECT_FALSE(bitmap.Mac_GetDIBits1(&info, bits.data()));
            EXPECT_FALSE(bitmap.Mac_GetDIBits8(&info, bits.data()));
            EXPECT_FALSE(bitmap.Mac_GetDIBits24(&info, bits.data()));
            EXPECT_FALSE(bitmap.Mac_GetDIBits(&info, bits.data()));
        }
    }
    EXPECT_EQ(bits, Bytes(1024, 0xEE));

    // A smaller header takes the top-left part.
    tagBITMAPINFO info = Header(1, 1, 8);
    ASSERT_TRUE(bitmap.Mac_GetDIBits8(&info, bits.data()));

    CBitmap loaded;
    EXPECT_FALSE(loaded.Mac_GetDIBits(&info, bits.data()));
    EXPECT_FALSE(loaded.Mac_GetDIBits8(&info, bits.data()));
}

TEST(BitmapDIB, PackedDIBsOfThePixmap)
{
    const unsigned char grey[6] = {0, 255, 100, 255, 0, 200};  // 3 x 2
    CBitmap bitmap;
    ASSERT_TRUE(bitmap.Mac_CreateGrayBitmap(3, 2, grey));

    struct OneBitInfo
    {
        tagBITMAPINFOHEADER header;
        tagRGBQUAD palette[2];
    } oneBit{};
    oneBit.header = Header(99, 99, 1).bmiHeader;
    oneBit.palette[1] = {255, 255, 255, 0};
    HLOCAL block = bitmap.Mac_ConvertToDIB(*reinterpret_cast<const tagBITMAPINFO*>(&oneBit));
    ASSERT_NE(block, nullptr);
    ASSERT_EQ(QN_LocalSize(block), 40u + 8u + 8u);
    const auto* memory = static_cast<const unsigned char*>(QN_LocalLock(block));
    tagBITMAPINFOHEADER header{};
    std::memcpy(&header, memory, sizeof header);
    EXPECT_EQ(header.biWidth, 3);
    EXPECT_EQ(header.biHeight, 2);
    EXPECT_EQ(header.biSizeImage, 8u);
    EXPECT_EQ(header.biBitCount, 1);
    EXPECT_EQ(memory[44], 255);  // the second palette entry
    EXPECT_EQ(Bytes(memory + 48, memory + 56), (Bytes{0xA0, 0, 0, 0, 0x40, 0, 0, 0}));
    QN_LocalUnlock(block);
    QN_LocalFree(block);

    struct EightBitInfo
    {
        tagBITMAPINFOHEADER header;
        tagRGBQUAD palette[4];
    } eightBit{};
    eightBit.header = Header(1, 1, 8).bmiHeader;
    eightBit.header.biClrUsed = 4;
    block = bitmap.Mac_ConvertToDIB(*reinterpret_cast<const tagBITMAPINFO*>(&eightBit));
    ASSERT_NE(block, nullptr);
    ASSERT_EQ(QN_LocalSize(block), 40u + 16u + 8u);
    memory = static_cast<const unsigned char*>(QN_LocalLock(block));
    EXPECT_EQ(Bytes(memory + 56, memory + 64), (Bytes{255, 0, 200, 0, 0, 255, 100, 0}));
    QN_LocalUnlock(block);
    QN_LocalFree(block);

    // The pixel buffer is still there.
    EXPECT_NE(bitmap.Mac_GetPixels(), nullptr);
}

TEST(BitmapDIB, PackedDIBsRefuseOtherDepthsAndBadHeaders)
{
    const unsigned char grey[1] = {0};
    CBitmap bitmap;
    ASSERT_TRUE(bitmap.Mac_CreateGrayBitmap(1, 1, grey));
    EXPECT_EQ(bitmap.Mac_ConvertToDIB(Header(1, 1, 4)), nullptr);
    EXPECT_EQ(bitmap.Mac_ConvertToDIB(Header(1, 1, 24)), nullptr);
    tagBITMAPINFO small = Header(1, 1, 1);
    small.bmiHeader.biSize = 12;
    EXPECT_EQ(bitmap.Mac_ConvertToDIB(small), nullptr);
    tagBITMAPINFO tooManyColours = Header(1, 1, 1);
    tooManyColours.bmiHeader.biClrUsed = 3;
    EXPECT_EQ(bitmap.Mac_ConvertToDIB(tooManyColours), nullptr);
    CBitmap empty;
    EXPECT_EQ(empty.Mac_ConvertToDIB(Header(1, 1, 1)), nullptr);
}

// --- Loading by identifier -----------------------------------------------------

class BitmapLoading : public ::testing::Test
{
protected:
    static constexpr unsigned int kImageID = 61001;
    static constexpr unsigned int kMissingFileID = 61002;
    static constexpr unsigned int kUnknownID = 61003;

    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_imagePath = m_dir.filePath("image.png").toUtf8();
        QImage image(5, 3, QImage::Format_ARGB32);
        image.fill(Qt::red);
        ASSERT_TRUE(image.save(QString::fromUtf8(m_imagePath)));
        m_missingPath = m_dir.filePath("missing.png").toUtf8();
        g_BitmapList.SetBitmapPath(kImageID, m_imagePath.constData());
        g_BitmapList.SetBitmapPath(kMissingFileID, m_missingPath.constData());
        g_BitmapList.SetCursorPath(kImageID, m_imagePath.constData());
        LogCapture::Warnings().clear();
    }

    void TearDown() override
    {
        g_BitmapList.RemoveBitmapPath(kImageID);
        g_BitmapList.RemoveBitmapPath(kMissingFileID);
        g_BitmapList.RemoveCursorPath(kImageID);
    }

    QTemporaryDir m_dir;
    QByteArray m_imagePath;
    QByteArray m_missingPath;
};

TEST_F(BitmapLoading, ByIdentifierFromEitherTable)
{
    CBitmap bitmap(kImageID, CBitmap::kBitmapResource);
    ASSERT_TRUE(bitmap.IsValid());
    EXPECT_EQ(bitmap.GetSize(), CSize(5, 3));
    EXPECT_EQ(bitmap.GetSafeHandle(), &bitmap);
    EXPECT_EQ(bitmap.Mac_GetPixels(), nullptr);

    CBitmap cursorImage;
    EXPECT_EQ(cursorImage.LoadBitmapA(kImageID, CBitmap::kCursorResource), 1);
    EXPECT_EQ(cursorImage.GetSize(), CSize(5, 3));
}

TEST_F(BitmapLoading, AnUnknownIdentifierWarnsAndChangesNothing)
{
    LogCapture capture;
    CBitmap bitmap;
    EXPECT_EQ(bitmap.LoadBitmapA(kUnknownID), 0);
    EXPECT_FALSE(bitmap.IsValid());
    ASSERT_EQ(LogCapture::Warnings().size(), 1);
    EXPECT_EQ(LogCapture::Warnings().front(), "Bitmap resource 61003 doesn't exist");

    ASSERT_EQ(bitmap.LoadBitmapA(kImageID), 1);
    EXPECT_EQ(bitmap.LoadBitmapA(kImageID, static_cast<CBitmap::Type>(7)), 0);
    EXPECT_EQ(bitmap.LoadBitmapA(kMissingFileID, CBitmap::kCursorResource), 0);
    EXPECT_EQ(bitmap.GetSize(), CSize(5, 3));
    EXPECT_EQ(LogCapture::Warnings().size(), 3);
}

TEST_F(BitmapLoading, AnImageThatDoesNotLoadWarnsAndLeavesANullPixmap)
{
    LogCapture capture;
    CBitmap bitmap(kImageID, CBitmap::kBitmapResource);
    bitmap.DeleteObject();
    EXPECT_EQ(bitmap.LoadBitmapA(kMissingFileID), 0);
    ASSERT_EQ(LogCapture::Warnings().size(), 1);
    EXPECT_EQ(LogCapture::Warnings().front(), "Bitmap " + QString::fromUtf8(m_missingPath) + " was not loaded.");
    EXPECT_TRUE(bitmap.IsValid());
    EXPECT_TRUE(bitmap.GetPixmap()->isNull());
    EXPECT_EQ(bitmap.GetSafeHandle(), nullptr);
}

TEST_F(BitmapLoading, LoadingReplacesAConvertedImage)
{
    const unsigned char grey[1] = {0};
    CBitmap bitmap;
    ASSERT_TRUE(bitmap.Mac_CreateGrayBitmap(1, 1, grey));
    ASSERT_EQ(bitmap.LoadBitmapA(kImageID), 1);
    EXPECT_EQ(bitmap.Mac_GetPixels(), nullptr);
    EXPECT_EQ(bitmap.GetSize(), CSize(5, 3));
    bitmap.Mac_MakeGrayTransparent();
    bitmap.Mac_UpdateBitmap();
    EXPECT_EQ(bitmap.GetSize(), CSize(5, 3));
}

TEST_F(BitmapLoading, InertLoaders)
{
    CBitmap bitmap;
    EXPECT_EQ(bitmap.LoadBitmapA("name"), 0);
    EXPECT_EQ(bitmap.LoadOEMBitmap(1), 0);
    EXPECT_EQ(bitmap.LoadMappedBitmap(1), 0);
    EXPECT_EQ(bitmap.CreateBitmap(1, 1, 1, 1, nullptr), 0);
    EXPECT_EQ(bitmap.CreateCompatibleBitmap(nullptr, 1, 1), 0);
    EXPECT_EQ(bitmap.SetBitmapBits(0, nullptr), 0u);
    EXPECT_FALSE(bitmap.IsValid());
}

} // namespace
} // namespace qn
