#include "VireoTestSupport.h"

#include "vireo/Image.h"
#include "vireo/TiffRW.h"

#include <QtCore/QFile>

#include <tiffio.h>

using namespace vireo;
using namespace vireo_test;

namespace {

std::string TempPath(QTemporaryDir& dir, const char* name)
{
    return dir.filePath(name).toStdString();
}

// A TIFF written directly with libtiff, for the layouts the writer never
// makes.
void WriteRaw(const std::string& path, uint32_t w, uint32_t h, uint16_t spp, uint16_t bits, uint16_t photometric,
              uint16_t planar, uint16_t orientation, const std::vector<unsigned char>& data)
{
    TIFF* t = TIFFOpen(path.c_str(), "w");
    ASSERT_NE(t, nullptr);
    TIFFSetField(t, TIFFTAG_IMAGEWIDTH, w);
    TIFFSetField(t, TIFFTAG_IMAGELENGTH, h);
    TIFFSetField(t, TIFFTAG_SAMPLESPERPIXEL, spp);
    TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, bits);
    TIFFSetField(t, TIFFTAG_PHOTOMETRIC, photometric);
    TIFFSetField(t, TIFFTAG_PLANARCONFIG, planar);
    TIFFSetField(t, TIFFTAG_ORIENTATION, orientation);
    TIFFSetField(t, TIFFTAG_ROWSPERSTRIP, h);
    const tmsize_t line = TIFFScanlineSize(t);
    const int planes = planar == PLANARCONFIG_SEPARATE ? spp : 1;
    for (int p = 0; p < planes; ++p)
        for (uint32_t y = 0; y < h; ++y)
            TIFFWriteScanline(t, const_cast<unsigned char*>(data.data()) + (p * h + y) * line, y, p);
    TIFFWriteDirectory(t);
    TIFFClose(t);
}

// Little-endian fields of a file's bytes, at any alignment.
uint32_t Get32(const char* p)
{
    uint32_t v;
    std::memcpy(&v, p, 4);
    return v;
}

uint16_t Get16(const char* p)
{
    uint16_t v;
    std::memcpy(&v, p, 2);
    return v;
}

void Put32(char* p, uint32_t v)
{
    std::memcpy(p, &v, 4);
}

void Put16(char* p, uint16_t v)
{
    std::memcpy(p, &v, 2);
}

} // namespace

TEST(VireoTiff, WritesAndReadsPages)
{
    QTemporaryDir dir;
    const std::string path = TempPath(dir, "pages.tif");
    std::vector<unsigned char> grey(6 * 4);
    for (size_t i = 0; i < grey.size(); ++i)
        grey[i] = static_cast<unsigned char>(i * 10);
    std::vector<unsigned char> rgb(3 * 5 * 2);
    for (size_t i = 0; i < rgb.size(); ++i)
        rgb[i] = static_cast<unsigned char>(255 - i);
    const unsigned char bits[4] = {0xA0, 0x40, 0xFF, 0xC0}; // 10 x 2, rows of 2 bytes
    {
        TiffRW writer(path.c_str(), TiffRW::Write);
        ASSERT_TRUE(writer.IsOpen());
        EXPECT_EQ(writer.GetNImages(), -1);
        EXPECT_TRUE(writer.WriteImage(grey.data(), 6, 4, TiffRW::Gray8MinIsBlack, COMPRESSION_LZW, 300, 300));
        EXPECT_TRUE(writer.WriteImage(rgb.data(), 5, 2, TiffRW::Rgb24, COMPRESSION_NONE, -1, -1));
        EXPECT_TRUE(writer.WriteImage(bits, 10, 2, TiffRW::Bilevel1MinIsWhite, COMPRESSION_CCITTFAX4, 0, 200));
        EXPECT_FALSE(writer.GetImageInfo(0, *std::make_unique<TiffRW::Info>()));
    }
    TiffRW reader(path.c_str(), TiffRW::Read);
    ASSERT_EQ(reader.GetNImages(), 3);
    TiffRW::Info info;
    ASSERT_TRUE(reader.GetImageInfo(0, info));
    EXPECT_EQ(info.width, 6);
    EXPECT_EQ(info.format, TiffRW::Gray8MinIsBlack);
    EXPECT_EQ(info.compression, COMPRESSION_LZW);
    EXPECT_FLOAT_EQ(info.xResolution, 300);
    ASSERT_TRUE(reader.GetImageInfo(1, info));
    EXPECT_EQ(info.format, TiffRW::Rgb24);
    EXPECT_EQ(info.xResolution, -1); // left out
    ASSERT_TRUE(reader.GetImageInfo(2, info));
    EXPECT_EQ(info.format, TiffRW::Bilevel1MinIsWhite);
    EXPECT_EQ(info.xResolution, 0); // 0 is written
    EXPECT_FALSE(reader.GetImageInfo(3, info));
    EXPECT_FALSE(reader.GetImageInfo(-1, info));

    const std::shared_ptr<Image> page0 = reader.ReadImage(0);
    ASSERT_NE(page0, nullptr);
    EXPECT_EQ(std::memcmp(page0->bits(), grey.data(), grey.size()), 0);
    const std::shared_ptr<Image> page1 = reader.ReadImage(1);
    ASSERT_NE(page1, nullptr);
    EXPECT_EQ(page1->pixel(1, 0), 0xFF000000u | (252u << 16) | (251u << 8) | 250u);
    EXPECT_EQ(reader.ReadImage(2), nullptr); // bilevel pages are read raw only

    std::vector<unsigned char> raw(reader.GetImageByteCount(2));
    ASSERT_EQ(raw.size(), 4u);
    ASSERT_TRUE(reader.ReadImage(2, raw.data(), raw.size()));
    EXPECT_EQ(std::memcmp(raw.data(), bits, 4), 0);
    // A buffer that the page does not fit is refused.
    EXPECT_FALSE(reader.ReadImage(0, raw.data(), raw.size()));
    EXPECT_FALSE(reader.ReadImage(0, nullptr, 1000));
}

TEST(VireoTiff, RefusesLayoutsItDoesNotRead)
{
    QTemporaryDir dir;
    const std::string planar = TempPath(dir, "planar.tif");
    WriteRaw(planar, 4, 2, 3, 8, PHOTOMETRIC_RGB, PLANARCONFIG_SEPARATE, ORIENTATION_TOPLEFT,
             std::vector<unsigned char>(24, 7));
    TiffRW::Info info;
    EXPECT_FALSE(TiffRW(planar.c_str(), TiffRW::Read).GetImageInfo(0, info));

    const std::string white = TempPath(dir, "white.tif");
    WriteRaw(white, 4, 2, 1, 8, PHOTOMETRIC_MINISWHITE, PLANARCONFIG_CONTIG, ORIENTATION_TOPLEFT,
             std::vector<unsigned char>(8, 3));
    TiffRW whiteReader(white.c_str(), TiffRW::Read);
    ASSERT_TRUE(whiteReader.GetImageInfo(0, info));
    EXPECT_EQ(info.format, TiffRW::Gray8MinIsWhite);
    EXPECT_EQ(whiteReader.ReadImage(0), nullptr);

    const std::string turned = TempPath(dir, "turned.tif");
    WriteRaw(turned, 4, 2, 1, 8, PHOTOMETRIC_MINISBLACK, PLANARCONFIG_CONTIG, ORIENTATION_BOTRIGHT,
             std::vector<unsigned char>(8, 3));
    std::vector<unsigned char> buffer(8);
    EXPECT_FALSE(TiffRW(turned.c_str(), TiffRW::Read).ReadImage(0, buffer.data(), buffer.size()));
    EXPECT_EQ(TiffRW(turned.c_str(), TiffRW::Read).ReadImage(0), nullptr);
    EXPECT_EQ(TiffRW().GetNImages(), -1);
}

TEST(VireoTiff, ExpandsOneBitPictures)
{
    const unsigned char bits[4] = {0x80, 0x40, 0x01, 0x00}; // width 10: rows of 2 bytes
    unsigned char grey[20];
    TiffRW::miniToGrayscale(bits, 10, 2, TiffRW::Bilevel1MinIsWhite, grey);
    EXPECT_EQ(grey[0], 0);
    EXPECT_EQ(grey[1], 255);
    EXPECT_EQ(grey[9], 0);   // bit 6 of the second byte
    EXPECT_EQ(grey[10 + 7], 0); // row 1 starts at byte 2: its pixel 7 is bit 0 there
    EXPECT_EQ(grey[10], 255);
    TiffRW::miniToGrayscale(bits, 10, 2, TiffRW::Bilevel1MinIsBlack, grey);
    EXPECT_EQ(grey[0], 255);
    EXPECT_EQ(grey[17], 255);
    EXPECT_EQ(grey[10], 0);
    // Expanding in place into RGBA.
    unsigned char buffer[80] = {0x80, 0x40, 0x01, 0x00};
    TiffRW::convert(buffer, 10, 2, TiffRW::Bilevel1MinIsWhite, buffer, TiffRW::Rgba32);
    EXPECT_EQ(buffer[0], 0);
    EXPECT_EQ(buffer[3], 255);
    EXPECT_EQ(buffer[4], 255);
    EXPECT_EQ(buffer[4 * 9 + 2], 0);
    EXPECT_EQ(buffer[4 * 17], 0);
    unsigned char rgb[60];
    TiffRW::convert(bits, 10, 2, TiffRW::Bilevel1MinIsWhite, rgb, TiffRW::Rgb24);
    EXPECT_EQ(rgb[3 * 9 + 1], 0);
}

// Crafted files: a header that claims a huge page, a truncated file, and a
// file that ends inside its pixel data.
TEST(VireoTiff, RefusesCraftedFiles)
{
    QTemporaryDir dir;
    const std::string huge = TempPath(dir, "huge.tif");
    WriteRaw(huge, 4, 2, 1, 8, PHOTOMETRIC_MINISBLACK, PLANARCONFIG_CONTIG, ORIENTATION_TOPLEFT,
             std::vector<unsigned char>(8, 1));
    {
        // Patch the width (the first entry of the directory) to 2^30.
        QFile f(QString::fromStdString(huge));
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        QByteArray bytes = f.readAll();
        const uint32_t ifd = Get32(bytes.constData() + 4);
        const int entries = Get16(bytes.constData() + ifd);
        for (int i = 0; i < entries; ++i) {
            char* e = bytes.data() + ifd + 2 + 12 * i;
            if (Get16(e) == TIFFTAG_IMAGEWIDTH) {
                Put16(e + 2, TIFF_LONG);
                Put32(e + 8, 1u << 30);
            }
        }
        f.seek(0);
        f.write(bytes);
    }
    TiffRW hugeReader(huge.c_str(), TiffRW::Read);
    TiffRW::Info info;
    EXPECT_FALSE(hugeReader.GetImageInfo(0, info));
    EXPECT_EQ(hugeReader.ReadImage(0), nullptr);
    EXPECT_EQ(hugeReader.GetImageByteCount(0), 0u);
    EXPECT_THROW(Image(huge.c_str()), std::exception);

    // Truncated in the middle of its pixel data.
    const std::string shortFile = TempPath(dir, "short.tif");
    std::vector<unsigned char> pixels(200 * 100);
    for (size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = static_cast<unsigned char>(i * 31);
    {
        TiffRW writer(shortFile.c_str(), TiffRW::Write);
        ASSERT_TRUE(writer.WriteImage(pixels.data(), 200, 100, TiffRW::Gray8MinIsBlack, COMPRESSION_NONE, -1, -1));
    }
    {
        QFile f(QString::fromStdString(shortFile));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QByteArray bytes = f.readAll();
        // The directory follows the pixels: a file cut in half ends inside
        // them and has no directory.
        const uint32_t ifd = Get32(bytes.constData() + 4);
        ASSERT_GT(ifd, 10000u);
        QFile out(QString::fromStdString(shortFile + ".cut.tif"));
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(bytes.left(static_cast<int>(ifd) / 2)); // ends in the pixel data, no directory
    }
    TiffRW cutReader((shortFile + ".cut.tif").c_str(), TiffRW::Read);
    EXPECT_FALSE(cutReader.IsOpen() && cutReader.GetNImages() > 0 && cutReader.ReadImage(0) != nullptr);
    EXPECT_THROW(Image((shortFile + ".cut.tif").c_str()), std::exception);

    // A directory at the end, pixel strips beyond the end of the file.
    {
        TIFF* t = TIFFOpen((shortFile + ".strips.tif").c_str(), "w");
        ASSERT_NE(t, nullptr);
        TIFFSetField(t, TIFFTAG_IMAGEWIDTH, 200u);
        TIFFSetField(t, TIFFTAG_IMAGELENGTH, 100u);
        TIFFSetField(t, TIFFTAG_SAMPLESPERPIXEL, 1);
        TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, 8);
        TIFFSetField(t, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_MINISBLACK);
        TIFFSetField(t, TIFFTAG_ROWSPERSTRIP, 100u);
        for (uint32_t y = 0; y < 100; ++y)
            TIFFWriteScanline(t, pixels.data() + 200 * y, y, 0);
        TIFFWriteDirectory(t);
        TIFFClose(t);
        QFile f(QString::fromStdString(shortFile + ".strips.tif"));
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        QByteArray bytes = f.readAll();
        const uint32_t ifd = Get32(bytes.constData() + 4);
        // Move the directory right behind the header and drop the pixels.
        QByteArray moved = bytes.left(8) + bytes.mid(static_cast<int>(ifd));
        Put32(moved.data() + 4, 8);
        // Offsets inside the directory to its own values shift too; only
        // the strip offsets and counts matter here and those stay, pointing
        // past the end of the file now.
        const int entries = Get16(moved.constData() + 8);
        for (int i = 0; i < entries; ++i) {
            char* e = moved.data() + 8 + 2 + 12 * i;
            const uint32_t count = Get32(e + 4);
            const uint16_t type = Get16(e + 2);
            const int size = type == TIFF_SHORT ? 2 : (type == TIFF_ASCII || type == TIFF_BYTE ? 1 : type == TIFF_RATIONAL ? 8 : 4);
            if (count * size > 4)
                Put32(e + 8, Get32(e + 8) - (ifd - 8));
        }
        f.resize(0);
        f.seek(0);
        f.write(moved);
    }
    TiffRW stripsReader((shortFile + ".strips.tif").c_str(), TiffRW::Read);
    ASSERT_EQ(stripsReader.GetNImages(), 1);
    std::vector<unsigned char> buffer(200 * 100);
    EXPECT_FALSE(stripsReader.ReadImage(0, buffer.data(), buffer.size()));
    EXPECT_EQ(stripsReader.ReadImage(0), nullptr);
    EXPECT_THROW(Image((shortFile + ".strips.tif").c_str()), std::exception);
}

// The files this library writes, as libtiff's own tools see them.
TEST(VireoTiffOutside, TagsOfWrittenFiles)
{
    if (!HasTool("tiffinfo") || !HasTool("tiffdump"))
        GTEST_SKIP() << "tiffinfo and tiffdump (libtiff-tools) are not installed";
    QTemporaryDir dir;
    const std::string grey = TempPath(dir, "grey.tif");
    const std::string colour = TempPath(dir, "colour.tif");
    const std::string contig = TempPath(dir, "contig.tif");
    const std::string argb = TempPath(dir, "argb.tif");
    const std::string pages = TempPath(dir, "pages.tif");
    auto image = BlankImage(7, 5, 90);
    ASSERT_TRUE(image->saveAsTiff(grey));
    Image rgb(6, 4, Image::Rgb24);
    rgb.fill(0xFF336699);
    ASSERT_TRUE(rgb.saveAsTiff(colour));
    std::vector<unsigned char> samples(4 * 8 * 3, 77);
    ASSERT_TRUE(Image::saveContigRgbAsTiff(contig, samples.data(), 8, 3, 150, 0, COMPRESSION_LZW));
    ASSERT_TRUE(Image::saveContigArgbAsTiff(argb, samples.data(), 8, 3, 0, 0, COMPRESSION_NONE));
    {
        TiffRW writer(pages.c_str(), TiffRW::Write);
        for (int i = 0; i < 3; ++i)
            ASSERT_TRUE(writer.WriteImage(samples.data(), 8, 3, TiffRW::Gray8MinIsBlack, COMPRESSION_LZW, 300, 300));
    }

    const QString greyInfo = RunTool("tiffinfo", {QString::fromStdString(grey)});
    EXPECT_TRUE(greyInfo.contains("Image Width: 7 Image Length: 5"));
    EXPECT_TRUE(greyInfo.contains("Compression Scheme: LZW"));
    EXPECT_TRUE(greyInfo.contains("Photometric Interpretation: min-is-black"));
    EXPECT_TRUE(greyInfo.contains("Planar Configuration: single image plane"));
    EXPECT_TRUE(greyInfo.contains("Software: Quillatone"));
    const QString colourInfo = RunTool("tiffinfo", {QString::fromStdString(colour)});
    EXPECT_TRUE(colourInfo.contains("Planar Configuration: separate image planes"));
    EXPECT_TRUE(colourInfo.contains("Photometric Interpretation: RGB color"));
    EXPECT_TRUE(colourInfo.contains("Samples/Pixel: 3"));
    const QString contigInfo = RunTool("tiffinfo", {QString::fromStdString(contig)});
    EXPECT_TRUE(contigInfo.contains("Resolution: 150, 0") || contigInfo.contains("Resolution: 150"));
    EXPECT_TRUE(contigInfo.contains("single image plane"));
    const QString argbDump = RunTool("tiffdump", {QString::fromStdString(argb)});
    EXPECT_TRUE(argbDump.contains("SamplesPerPixel (277) SHORT (3) 1<4>"));
    EXPECT_FALSE(argbDump.contains("XResolution"));
    const QString pagesDump = RunTool("tiffdump", {QString::fromStdString(pages)});
    EXPECT_EQ(pagesDump.count("Directory "), 3);
    EXPECT_TRUE(pagesDump.contains("Compression (259) SHORT (3) 1<5>"));
    EXPECT_TRUE(pagesDump.contains("XResolution (282) RATIONAL (5) 1<300>"));
    EXPECT_TRUE(pagesDump.contains("Software (305) ASCII (2) 11<Quillatone\\0>"));
}

// Multi-page files made by tiffcp read back equal, pixel for pixel.
TEST(VireoTiffOutside, PagesMadeByTiffcp)
{
    if (!HasTool("tiffcp"))
        GTEST_SKIP() << "tiffcp (libtiff-tools) is not installed";
    QTemporaryDir dir;
    std::mt19937 rng(3);
    std::vector<unsigned char> grey(31 * 17);
    for (auto& v : grey)
        v = static_cast<unsigned char>(rng());
    std::vector<unsigned char> rgb(3 * 13 * 11);
    for (auto& v : rgb)
        v = static_cast<unsigned char>(rng());
    std::vector<unsigned char> bits(4 * 19); // 27 x 19
    for (auto& v : bits)
        v = static_cast<unsigned char>(rng());
    for (size_t row = 0; row < 19; ++row)
        bits[row * 4 + 3] &= 0xE0; // padding bits stay clear
    const std::string a = TempPath(dir, "a.tif");
    const std::string b = TempPath(dir, "b.tif");
    const std::string c = TempPath(dir, "c.tif");
    ASSERT_TRUE(TiffRW(a.c_str(), TiffRW::Write).WriteImage(grey.data(), 31, 17, TiffRW::Gray8MinIsBlack, 1, 300, 300));
    ASSERT_TRUE(TiffRW(b.c_str(), TiffRW::Write).WriteImage(rgb.data(), 13, 11, TiffRW::Rgb24, 1, 300, 300));
    ASSERT_TRUE(TiffRW(c.c_str(), TiffRW::Write).WriteImage(bits.data(), 27, 19, TiffRW::Bilevel1MinIsWhite, 1, 300, 300));
    const std::string all = TempPath(dir, "all.tif");
    RunTool("tiffcp", {"-c", "lzw", QString::fromStdString(a), QString::fromStdString(b), QString::fromStdString(all)});
    const std::string g4 = TempPath(dir, "g4.tif");
    RunTool("tiffcp", {"-c", "g4", QString::fromStdString(c), QString::fromStdString(g4)});
    const std::string packbits = TempPath(dir, "packbits.tif");
    RunTool("tiffcp", {"-c", "packbits", QString::fromStdString(all), QString::fromStdString(g4),
                   QString::fromStdString(packbits)});

    for (const std::string& path : {all, packbits}) {
        TiffRW reader(path.c_str(), TiffRW::Read);
        ASSERT_EQ(reader.GetNImages(), path == all ? 2 : 3);
        const auto page0 = reader.ReadImage(0);
        ASSERT_NE(page0, nullptr);
        EXPECT_EQ(std::memcmp(page0->bits(), grey.data(), grey.size()), 0);
        std::vector<unsigned char> raw(reader.GetImageByteCount(1));
        ASSERT_EQ(raw.size(), rgb.size());
        ASSERT_TRUE(reader.ReadImage(1, raw.data(), raw.size()));
        EXPECT_EQ(raw, rgb);
        const auto page1 = reader.ReadImage(1);
        ASSERT_NE(page1, nullptr);
        for (int y = 0; y < 11; ++y)
            for (int x = 0; x < 13; ++x) {
                const unsigned char* p = rgb.data() + 3 * (y * 13 + x);
                ASSERT_EQ(page1->pixel(x, y), 0xFF000000u | p[0] << 16 | p[1] << 8 | p[2]);
            }
    }
    for (const std::string& path : {g4, packbits}) {
        TiffRW reader(path.c_str(), TiffRW::Read);
        const int page = path == g4 ? 0 : 2;
        TiffRW::Info info;
        ASSERT_TRUE(reader.GetImageInfo(page, info));
        EXPECT_EQ(info.format, TiffRW::Bilevel1MinIsWhite);
        std::vector<unsigned char> raw(reader.GetImageByteCount(page));
        ASSERT_TRUE(reader.ReadImage(page, raw.data(), raw.size()));
        EXPECT_EQ(raw, bits);
    }
    // The recognizer image loads the pages of one size as slices.
    const std::string twoGrey = TempPath(dir, "twogrey.tif");
    RunTool("tiffcp", {QString::fromStdString(a), QString::fromStdString(a), QString::fromStdString(twoGrey)});
    const Image slices(twoGrey.c_str());
    ASSERT_EQ(slices.getDepth(), 2);
    EXPECT_EQ(std::memcmp(slices.bits() + grey.size(), grey.data(), grey.size()), 0);
}
