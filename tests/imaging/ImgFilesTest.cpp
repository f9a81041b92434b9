// TIFF and BMP pages read and written by the image library, checked against
// themselves, against byte-exact fixtures and against other programs
// (libtiff's tools, netpbm, ImageMagick) when those are installed.
#include "ImagingTestSupport.h"

#include "Mac/MacMFC/WinApi/WinApiBasics.h"
#include "Mac/MacMFC/Core/Geometry.h"
#include "Mac/MacOthers/Imaging/BmpMgr.h"
#include "Mac/MacOthers/Imaging/Image.h"
#include "Mac/MacOthers/Imaging/ImgConvert.h"
#include "Mac/MacOthers/Imaging/ImgFiles.h"
#include "Mac/MacOthers/Imaging/QImageToImg.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QProcess>
#include <QtCore/QStandardPaths>
#include <QtCore/QTemporaryDir>
#include <QtGui/QImage>
#include <QtGui/QPainter>

#include <gtest/gtest.h>
#include <tiffio.h>

#include <fstream>
#include <sstream>

namespace qn {
namespace {

using namespace test;

std::tm FifthOfMarch()
{
    std::tm when{};
    when.tm_year = 2026 - 1900;
    when.tm_mon = 2;
    when.tm_mday = 5;
    when.tm_hour = 9;
    when.tm_min = 8;
    when.tm_sec = 7;
    return when;
}

// Runs the program; its standard output, or nothing when it is missing or fails.
bool RunTool(const QString& program, const QStringList& arguments, QByteArray* output = nullptr)
{
    if (QStandardPaths::findExecutable(program).isEmpty())
        return false;
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(30000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return false;
    if (output != nullptr)
        *output = process.readAllStandardOutput();
    return true;
}

std::string ReadAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

void WriteAll(const std::string& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary);
    out << bytes;
}

class ImageFiles : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_clock = SetTIFFClock(&FifthOfMarch);
    }
    void TearDown() override { SetTIFFClock(m_clock); }
    std::string Path(const char* name) const { return m_dir.filePath(name).toStdString(); }

    // Writes one page with libtiff directly; `extra` sets further tags.
    template <class F>
    void WriteRawTiff(const std::string& path, uint32_t width, uint32_t height, uint16_t bits, uint16_t samples,
                      uint16_t photometric, const std::vector<unsigned char>& rows, F extra)
    {
        TIFF* tif = TIFFOpen(path.c_str(), "w");
        ASSERT_NE(tif, nullptr);
        TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, width);
        TIFFSetField(tif, TIFFTAG_IMAGELENGTH, height);
        TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, bits);
        TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, samples);
        TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, photometric);
        TIFFSetField(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
        TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, height);
        extra(tif);
        const tmsize_t line = TIFFScanlineSize(tif);
        for (uint32_t y = 0; y < height && !rows.empty(); ++y)
            TIFFWriteScanline(tif, const_cast<unsigned char*>(rows.data()) + y * line, y, 0);
        TIFFClose(tif);
    }

    QTemporaryDir m_dir;
    TiffClock m_clock = nullptr;
};

tagSETOFIMGSTRUCT* SetOf(std::vector<ImgPtr>& pages)
{
    tagSETOFIMGSTRUCT* set = CreateMultipleImg();
    for (ImgPtr& page : pages) {
        IMGSTRUCT copy;
        EXPECT_EQ(CopyImgstruct(&copy, page.get()), 0);
        EXPECT_EQ(AddImage(set, &copy), 0);
    }
    return set;
}

TEST_F(ImageFiles, EveryCompressionGivesThePixelsBackExactly)
{
    std::vector<ImgPtr> pages;
    pages.push_back(MakeMusicPage(333, 217));
    pages.push_back(MakeBits({"#..#.....##", "...........", ".#########."}));
    pages.push_back(MakeGrey(37, 11, [](int x, int y) { return (x * 7 + y * 13) % 256; }));
    SetXres(pages[0].get(), 300);
    SetYres(pages[0].get(), 150);
    const struct
    {
        unsigned code;
        uint16_t compression;
        bool grey;   // whether grey pages can be written this way
    } cases[] = {{40, COMPRESSION_NONE, true},
                 {262184, COMPRESSION_CCITTFAX4, false},
                 {524328, COMPRESSION_LZW, true},
                 {65576, COMPRESSION_PACKBITS, true}};
    for (const auto& c : cases) {
        std::vector<ImgPtr> chosen;
        for (ImgPtr& page : pages)
            if (c.grey || GetType(page.get()) == BINARY) {
                chosen.emplace_back(CreateImg());
                ASSERT_EQ(CopyImgstruct(chosen.back().get(), page.get()), 0);
            }
        tagSETOFIMGSTRUCT* set = SetOf(chosen);
        const std::string path = Path("round.tif");
        ASSERT_EQ(SaveMultipleImg(path.c_str(), set, c.code), 0) << c.code;
        unsigned short compression = 0;
        tagSETOFIMGSTRUCT* back = LoadMultipleImgComp(path.c_str(), &compression);
        ASSERT_NE(back, nullptr) << c.code;
        EXPECT_EQ(compression, c.compression);
        ASSERT_EQ(GetNbImages(back), GetNbImages(set));
        for (int i = 0; i < GetNbImages(set); ++i)
            EXPECT_TRUE(SamePixels(GetImage(back, i), GetImage(set, i))) << c.code << " page " << i;
        EXPECT_EQ(GetXres(GetImage(back, 0)), 300);
        EXPECT_EQ(GetYres(GetImage(back, 0)), 150);

        // The same in memory.
        std::int64_t size = 0;
        unsigned char* block = c.compression == COMPRESSION_CCITTFAX4 ? WriteSetofimgstructG4(set, &size)
                               : c.compression == COMPRESSION_LZW     ? WriteSetofimgstructLZW(set, &size)
                               : c.compression == COMPRESSION_NONE    ? WriteSetofimgstructNONE(set, &size)
                                                                      : WriteSetofimgstructPACKBITS(set, &size);
        ASSERT_NE(block, nullptr);
        tagSETOFIMGSTRUCT* fromMemory = ReadSetofimgstruct(block, size);
        ASSERT_NE(fromMemory, nullptr);
        ASSERT_EQ(GetNbImages(fromMemory), GetNbImages(set));
        for (int i = 0; i < GetNbImages(set); ++i)
            EXPECT_TRUE(SamePixels(GetImage(fromMemory, i), GetImage(set, i))) << c.code << " page " << i;
        FreeTIFFBuffer(block);
        FreeMultipleImg(fromMemory);
        FreeMultipleImg(back);
        FreeMultipleImg(set);
    }
}

TEST_F(ImageFiles, SaveCodesAndAPageThatCannotBeWritten)
{
    std::vector<ImgPtr> pages;
    pages.push_back(MakeBits({"#.#", ".#."}));
    tagSETOFIMGSTRUCT* set = SetOf(pages);
    const std::string path = Path("codes.tif");
    EXPECT_EQ(SaveMultipleImg(path.c_str(), set, 2), -4);
    ASSERT_EQ(SaveMultipleImg(path.c_str(), set, 1), 0);
    tagTIFFHANDLER* handler = OpenTIFFFileRead(path.c_str());
    unsigned short compression = 0;
    TIFFGetCompression(handler, &compression);
    EXPECT_EQ(compression, COMPRESSION_NONE);
    CloseTIFF(handler);
    ASSERT_EQ(SaveImg(path.c_str(), GetImage(set, 0), 1), 0);   // one page: G4
    handler = OpenTIFFFileRead(path.c_str());
    TIFFGetCompression(handler, &compression);
    EXPECT_EQ(compression, COMPRESSION_CCITTFAX4);
    CloseTIFF(handler);

    // A colour page fails the whole save and the file stays as it was.
    const std::string before = ReadAll(path);
    IMGSTRUCT colour;
    ASSERT_EQ(AllocImgstruct(&colour, 4, 4, COLOR24), 0);
    ASSERT_EQ(AddImage(set, &colour), 0);
    EXPECT_EQ(SaveMultipleImg(path.c_str(), set, 262184), -4);
    EXPECT_EQ(ReadAll(path), before);
    EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 1);
    FreeMultipleImg(set);
}

TEST_F(ImageFiles, AWrittenPageIsByteExactAndItsTagsReadBack)
{
    ImgPtr page = MakeBits({"#...............#...", ".#.............#....", "..######..######....", "...................."});
    SetXres(page.get(), 300);
    SetYres(page.get(), 300);
    const std::string path = Path("page.tif");
    ASSERT_EQ(SaveImg(path.c_str(), page.get(), 40), 0);
    const std::string bytes = ReadAll(path);
    // Header, 4 rows of 3 bytes, the directory with its values.
    static const unsigned char expected[] = {
#include "UncompressedPage.inc"
    };
    EXPECT_EQ(bytes, std::string(reinterpret_cast<const char*>(expected), sizeof expected));

    QByteArray info;
    if (!RunTool("tiffinfo", {QString::fromStdString(path)}, &info))
        GTEST_SKIP() << "tiffinfo is not installed";
    const std::string text = info.toStdString();
    EXPECT_NE(text.find("Photometric Interpretation: min-is-white"), std::string::npos) << text;
    EXPECT_NE(text.find("Rows/Strip: 4"), std::string::npos) << text;
    EXPECT_NE(text.find("Software: HALVO"), std::string::npos) << text;
    EXPECT_NE(text.find("DateTime: 2026:03:05 09:08:07"), std::string::npos) << text;
    EXPECT_NE(text.find("Resolution: 300, 300"), std::string::npos) << text;
    QByteArray dump;
    ASSERT_TRUE(RunTool("tiffdump", {QString::fromStdString(path)}, &dump));
    EXPECT_EQ(dump.toStdString().find("ResolutionUnit"), std::string::npos) << dump.toStdString();
}

TEST_F(ImageFiles, TheLoadedPageFollowsPhotometryOrientationAndResolution)
{
    // Rows of a 10 x 3 page: the first row has its left pixel set.
    const std::vector<unsigned char> rows = {0x80, 0x00, 0x00, 0x00, 0x40, 0x00};
    const struct
    {
        const char* name;
        uint16_t photometric;
        uint16_t orientation;
        int unit;        // 0: no resolution tags
        float resolution;
        const char* firstRow;
        int dpi;
    } cases[] = {
        {"min-is-white", PHOTOMETRIC_MINISWHITE, 1, RESUNIT_INCH, 300.f, "#.........", 300},
        {"min-is-black", PHOTOMETRIC_MINISBLACK, 1, RESUNIT_INCH, 300.f, ".#########", 300},
        {"80 dots per cm", PHOTOMETRIC_MINISWHITE, 1, RESUNIT_CENTIMETER, 80.f, "#.........", 203},
        {"no resolution", PHOTOMETRIC_MINISWHITE, 1, 0, 0.f, "#.........", 200},
        {"bottom up", PHOTOMETRIC_MINISWHITE, 4, RESUNIT_INCH, 300.f, ".#........", 300},
        {"turned half round", PHOTOMETRIC_MINISWHITE, 3, RESUNIT_INCH, 300.f, "#.........", 300},
    };
    for (const auto& c : cases) {
        const std::string path = Path("in.tif");
        WriteRawTiff(path, 10, 3, 1, 1, c.photometric, {0x80, 0, 0, 0, 0x40, 0}, [&](TIFF* tif) {
            TIFFSetField(tif, TIFFTAG_ORIENTATION, c.orientation);
            if (c.unit != 0) {
                TIFFSetField(tif, TIFFTAG_RESOLUTIONUNIT, static_cast<uint16_t>(c.unit));
                TIFFSetField(tif, TIFFTAG_XRESOLUTION, c.resolution);
                TIFFSetField(tif, TIFFTAG_YRESOLUTION, c.resolution);
            }
        });
        IMGSTRUCT img;
        ASSERT_EQ(LoadTIFFG4(path.c_str(), &img), 0) << c.name;
        EXPECT_EQ(RowsOf(&img)[0], c.firstRow) << c.name;
        EXPECT_EQ(GetXres(&img), c.dpi) << c.name;
        EXPECT_EQ(GetYres(&img), c.dpi) << c.name;
        // Written back, black stays black.
        ASSERT_EQ(SaveImg(Path("out.tif").c_str(), &img, 40), 0);
        IMGSTRUCT again;
        ASSERT_EQ(LoadTIFFG4(Path("out.tif").c_str(), &again), 0);
        EXPECT_TRUE(SamePixels(&again, &img)) << c.name;
        FreeImgstruct(&again);
        FreeImgstruct(&img);
    }
    (void)rows;
}

TEST_F(ImageFiles, TheWrapperLoadsOnePageOfAFile)
{
    std::vector<ImgPtr> pages;
    pages.push_back(MakeBits({"#.", ".."}));
    pages.push_back(MakeBits({"...", ".##"}));
    tagSETOFIMGSTRUCT* set = SetOf(pages);
    ASSERT_EQ(SaveMultipleImg(Path("two.tif").c_str(), set, 4), 0);
    FreeMultipleImg(set);
    CImage image;
    image.Load(Path("two.tif"), 1);
    ASSERT_NE(image.Get(), nullptr);
    EXPECT_EQ(RowsOf(image.Get()), (std::vector<std::string>{"...", ".##"}));
    image.Load(Path("two.tif"), 3);
    EXPECT_EQ(image.Get(), nullptr);
    image.Load(Path("two.tif"));
    EXPECT_EQ(RowsOf(image.Get()), (std::vector<std::string>{"#.", ".."}));
    EXPECT_TRUE(image.SaveArea(Path("area.tif"), CRect(0, 0, 1, 1)));
    CImage area;
    area.Load(Path("area.tif"));
    EXPECT_EQ(RowsOf(area.Get()), std::vector<std::string>{"#"});
}

// One page of a many-page file is read without decoding the others: the
// same pixels as that page of the whole file, the file's count of pages, no
// page past the last; a page before a damaged one still reads, the damaged
// one is refused and told.
TEST_F(ImageFiles, OnePageOfAManyPageFileReadsAloneAsInTheWholeFile)
{
    std::vector<ImgPtr> pages;
    for (int i = 0; i < 4; ++i)
        pages.push_back(MakeMusicPage(333 + 20 * i, 217));
    tagSETOFIMGSTRUCT* set = SetOf(pages);
    ASSERT_EQ(SaveMultipleImg(Path("four.tif").c_str(), set, 4), 0);
    FreeMultipleImg(set);
    tagSETOFIMGSTRUCT* whole = LoadMultipleImgCompBW(Path("four.tif").c_str(), 0, nullptr);
    ASSERT_NE(whole, nullptr);
    ASSERT_EQ(GetNbImages(whole), 4);
    for (int page = 1; page <= 4; ++page) {
        SCOPED_TRACE(page);
        int count = -1;
        unsigned short code = 0;
        ImgPtr one(LoadOneImgCompBW(Path("four.tif").c_str(), page, 0, &code, &count));
        ASSERT_NE(one, nullptr);
        EXPECT_EQ(count, 4);
        EXPECT_EQ(code, 4);
        EXPECT_TRUE(SamePixels(one.get(), GetImage(whole, page - 1)));
    }
    int count = -1;
    EXPECT_EQ(LoadOneImgCompBW(Path("four.tif").c_str(), 5, 0, nullptr, &count), nullptr);
    EXPECT_EQ(count, 4);
    EXPECT_EQ(LoadOneImgCompBW(Path("four.tif").c_str(), 0, 0, nullptr, &count), nullptr);
    EXPECT_EQ(LoadOneImgCompBW(Path("none.tif").c_str(), 1, 0, nullptr, &count), nullptr);
    EXPECT_EQ(count, 0);

    // The last page cut off in the middle of its pixels.
    const std::string bytes = ReadAll(Path("four.tif"));
    WriteAll(Path("cut.tif"), bytes.substr(0, bytes.size() * 9 / 10));
    ImgPtr first(LoadOneImgCompBW(Path("cut.tif").c_str(), 1, 0, nullptr, &count));
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(SamePixels(first.get(), GetImage(whole, 0)));
    bool refused = false;
    for (int page = 2; page <= 4; ++page) {
        ImgPtr later(LoadOneImgCompBW(Path("cut.tif").c_str(), page, 0, nullptr, &count));
        if (later == nullptr) {
            refused = true;
            EXPECT_TRUE(LastDamagedPage() == page || LastLoadProblem().page == page) << page;
        } else {
            EXPECT_TRUE(SamePixels(later.get(), GetImage(whole, page - 1))) << page;
        }
    }
    EXPECT_TRUE(refused);
    FreeMultipleImg(whole);
}

TEST_F(ImageFiles, UnsafeOrUnsupportedPagesAreRefused)
{
    const std::string path = Path("bad.tif");
    IMGSTRUCT img;
    // 16 bits per sample; 5 samples; one bit with two samples or two planes.
    WriteRawTiff(path, 4, 2, 16, 1, PHOTOMETRIC_MINISBLACK, std::vector<unsigned char>(16), [](TIFF*) {});
    EXPECT_EQ(LoadTIFFG4(path.c_str(), &img), -4);
    WriteRawTiff(path, 4, 2, 8, 5, PHOTOMETRIC_MINISBLACK, std::vector<unsigned char>(40), [](TIFF* tif) {
        const uint16_t extra[] = {EXTRASAMPLE_UNSPECIFIED, EXTRASAMPLE_UNSPECIFIED, EXTRASAMPLE_UNSPECIFIED,
                                  EXTRASAMPLE_UNSPECIFIED};
        TIFFSetField(tif, TIFFTAG_EXTRASAMPLES, 4, extra);
    });
    EXPECT_EQ(LoadTIFFG4(path.c_str(), &img), -4);
    WriteRawTiff(path, 12, 2, 1, 2, PHOTOMETRIC_MINISWHITE, std::vector<unsigned char>(8), [](TIFF* tif) {
        const uint16_t extra[] = {EXTRASAMPLE_UNSPECIFIED};
        TIFFSetField(tif, TIFFTAG_EXTRASAMPLES, 1, extra);
    });
    EXPECT_EQ(LoadTIFFG4(path.c_str(), &img), -4);
    // A small G4 file (white rows) of a page over the pixel cap.
    static_assert(11000LL * 11000 > kMaxImagePixels, "over the cap");
    WriteRawTiff(path, 11000, 11000, 1, 1, PHOTOMETRIC_MINISWHITE, std::vector<unsigned char>(1375 * 11000), [](TIFF* tif) {
        TIFFSetField(tif, TIFFTAG_COMPRESSION, COMPRESSION_CCITTFAX4);
    });
    EXPECT_EQ(LoadTIFFG4(path.c_str(), &img), -4);
    EXPECT_EQ(img.dib, nullptr);
    EXPECT_EQ(LoadSetofimgstruct(path.c_str()), nullptr);
    EXPECT_EQ(LoadTIFFG4(Path("missing.tif").c_str(), &img), -5);
}

TEST_F(ImageFiles, APalettePageTakesTheGreyOfItsColours)
{
    // Index 0 is white and index 1 black: a palette page is what it shows.
    std::vector<uint16_t> red(256, 0);
    std::vector<uint16_t> green(256, 0);
    std::vector<uint16_t> blue(256, 0);
    red[0] = green[0] = blue[0] = 65535;
    red[2] = 65535;   // pure red: a third of white
    const std::string path = Path("palette.tif");
    WriteRawTiff(path, 3, 1, 8, 1, PHOTOMETRIC_PALETTE, {0, 1, 2}, [&](TIFF* tif) {
        TIFFSetField(tif, TIFFTAG_COLORMAP, red.data(), green.data(), blue.data());
    });
    IMGSTRUCT img;
    ASSERT_EQ(LoadTIFFG4(path.c_str(), &img), 0);
    EXPECT_EQ(GetType(&img), GRAY);
    EXPECT_EQ(std::vector<int>(GetLine(&img, 0), GetLine(&img, 0) + 3), (std::vector<int>{255, 0, 85}));
    FreeImgstruct(&img);

    // Grey levels counted from white read as levels from black.
    WriteRawTiff(path, 3, 1, 8, 1, PHOTOMETRIC_MINISWHITE, {0, 55, 255}, [](TIFF*) {});
    ASSERT_EQ(LoadTIFFG4(path.c_str(), &img), 0);
    EXPECT_EQ(std::vector<int>(GetLine(&img, 0), GetLine(&img, 0) + 3), (std::vector<int>{255, 200, 0}));
    FreeImgstruct(&img);

    // A two-colour palette whose first colour is black: index 0 is ink.
    std::vector<uint16_t> r2 = {0, 65535};
    WriteRawTiff(path, 8, 1, 1, 1, PHOTOMETRIC_PALETTE, {0x0F}, [&](TIFF* tif) {
        TIFFSetField(tif, TIFFTAG_COLORMAP, r2.data(), r2.data(), r2.data());
    });
    ASSERT_EQ(LoadTIFFG4(path.c_str(), &img), 0);
    EXPECT_EQ(RowsOf(&img)[0], "####....");
    FreeImgstruct(&img);
}

TEST_F(ImageFiles, MemoryStreamsGrowSeekAndClamp)
{
    // An uncompressed page three times the first block.
    ImgPtr page = MakeGrey(512, 384, [](int x, int y) { return (x ^ y) & 0xFF; });
    std::int64_t size = 0;
    unsigned char* block = WriteTIFFNONE(&size, page.get());
    ASSERT_NE(block, nullptr);
    EXPECT_GT(size, 3 * 65536 - 1);
    IMGSTRUCT back;
    ASSERT_EQ(ReadTIFF(block, size, &back), 0);
    EXPECT_TRUE(SamePixels(&back, page.get()));
    FreeImgstruct(&back);
    // Cut short, the page is refused rather than read past the data.
    EXPECT_NE(ReadTIFF(block, size / 2, &back), 0);
    FreeTIFFBuffer(block);

    tagMEMORYBUFFER* buffer = AllocBuffer(16);
    ASSERT_NE(buffer, nullptr);
    buffer->mode = "r";
    TIFF* none = TIFFMemOpen(buffer, "r");
    EXPECT_EQ(none, nullptr);   // 16 zero bytes are no TIFF file
    FreeTIFFBuffer(buffer->start);
    delete buffer;

    tagTIFFHANDLER* writer = OpenTIFFBufferWrite();
    ASSERT_NE(writer, nullptr);
    EXPECT_EQ(NextTIFFImage(writer), -4);
    ASSERT_EQ(SendTIFFG4(writer, MakeBits({"#.", ".#"}).get()), 0);
    CloseTIFF(writer);
    std::int64_t length = 0;
    unsigned char* written = GetTIFFBuffer(writer, &length);
    ASSERT_NE(written, nullptr);
    tagTIFFHANDLER* reader = OpenTIFFBufferRead(written, length);
    ASSERT_NE(reader, nullptr);
    EXPECT_EQ(GetTIFFBuffer(reader, &length), nullptr);
    CloseTIFF(reader);
    FreeTIFFBuffer(written);
}

TEST_F(ImageFiles, GreyPagesLoadedBitonalAskOnlyWhenTold)
{
    static int asked = 0;
    asked = 0;
    const AskThresholdHook previous = SetAskThresholdHook([](int proposed) {
        ++asked;
        return proposed;
    });
    std::vector<ImgPtr> pages;
    pages.push_back(MakeGrey(20, 6, [](int x, int) { return x < 7 ? 10 : 240; }));
    tagSETOFIMGSTRUCT* set = SetOf(pages);
    const std::string path = Path("grey.tif");
    ASSERT_EQ(SaveMultipleImg(path.c_str(), set, 5), 0);
    tagSETOFIMGSTRUCT* bitonal = LoadSetofimgstructBW(path.c_str(), 0);
    ASSERT_NE(bitonal, nullptr);
    EXPECT_EQ(asked, 0);
    EXPECT_EQ(RowsOf(GetImage(bitonal, 0))[3], "#######.............");
    FreeMultipleImg(bitonal);
    bitonal = LoadSetofimgstructBW(path.c_str(), 1);
    EXPECT_EQ(asked, 1);
    FreeMultipleImg(bitonal);
    ImgPtr single(LoadImg(path.c_str()));
    ASSERT_NE(single, nullptr);
    EXPECT_EQ(GetType(single.get()), BINARY);
    SetAskThresholdHook(previous);
    FreeMultipleImg(set);
}

// --- BMP ---------------------------------------------------------------------------------

std::string BmpBytes(int width, int height, int bits, const std::vector<unsigned char>& palette,
                     const std::vector<unsigned char>& pixels, unsigned compression = 0)
{
    std::string out;
    auto put = [&out](std::uint32_t value, int bytes) {
        for (int k = 0; k < bytes; ++k)
            out += static_cast<char>(value >> (8 * k));
    };
    const std::uint32_t offset = static_cast<std::uint32_t>(54 + palette.size());
    out += "BM";
    put(static_cast<std::uint32_t>(offset + pixels.size()), 4);
    put(0, 4);
    put(offset, 4);
    put(40, 4);
    put(static_cast<std::uint32_t>(width), 4);
    put(static_cast<std::uint32_t>(height), 4);
    put(1, 2);
    put(static_cast<std::uint32_t>(bits), 2);
    put(compression, 4);
    put(static_cast<std::uint32_t>(pixels.size()), 4);
    put(11811, 4);
    put(11811, 4);
    put(static_cast<std::uint32_t>(palette.size() / 4), 4);
    put(0, 4);
    out.append(palette.begin(), palette.end());
    out.append(pixels.begin(), pixels.end());
    return out;
}

TEST_F(ImageFiles, BmpPalettesDecideTheInk)
{
    const std::vector<unsigned char> blackFirst = {0, 0, 0, 0, 255, 255, 255, 0};
    const std::vector<unsigned char> whiteFirst = {255, 255, 255, 0, 0, 0, 0, 0};
    // Stored bottom row first: the top row is 0xC0 (two left pixels index 1).
    const std::vector<unsigned char> pixels = {0x00, 0, 0, 0, 0xC0, 0, 0, 0};
    const struct
    {
        const char* name;
        std::vector<unsigned char> palette;
        const char* topRow;
    } cases[] = {{"black first", blackFirst, "..######"}, {"white first", whiteFirst, "##......"}};
    for (const auto& c : cases) {
        WriteAll(Path("p.bmp"), BmpBytes(8, 2, 1, c.palette, pixels));
        unsigned short report = 0;
        ImgPtr img(LoadBmpSingleImage(Path("p.bmp").c_str(), &report));
        ASSERT_NE(img, nullptr) << c.name;
        EXPECT_EQ(report, 1024);
        EXPECT_EQ(RowsOf(img.get())[0], c.topRow) << c.name;
        EXPECT_EQ(GetXres(img.get()), 300);
    }
    // 8-bit grey, ascending and descending palettes.
    std::vector<unsigned char> ramp;
    std::vector<unsigned char> descending;
    for (int i = 0; i < 256; ++i) {
        ramp.insert(ramp.end(), {static_cast<unsigned char>(i), static_cast<unsigned char>(i),
                                 static_cast<unsigned char>(i), 0});
        const auto d = static_cast<unsigned char>(255 - i);
        descending.insert(descending.end(), {d, d, d, 0});
    }
    WriteAll(Path("g.bmp"), BmpBytes(4, 1, 8, ramp, {10, 20, 200, 255}));
    ImgPtr grey(LoadBmpSingleImage(Path("g.bmp").c_str(), nullptr));
    ASSERT_NE(grey, nullptr);
    EXPECT_EQ(std::vector<int>(GetLine(grey.get(), 0), GetLine(grey.get(), 0) + 4),
              (std::vector<int>{10, 20, 200, 255}));
    WriteAll(Path("g.bmp"), BmpBytes(4, 1, 8, descending, {10, 20, 200, 255}));
    grey.reset(LoadBmpSingleImage(Path("g.bmp").c_str(), nullptr));
    EXPECT_EQ(std::vector<int>(GetLine(grey.get(), 0), GetLine(grey.get(), 0) + 4),
              (std::vector<int>{245, 235, 55, 0}));
    // 24 bits: a colour image, refused as bitonal.
    WriteAll(Path("c.bmp"), BmpBytes(1, 1, 24, {}, {1, 2, 3, 0}));
    grey.reset(LoadBmpSingleImage(Path("c.bmp").c_str(), nullptr));
    EXPECT_EQ(GetType(grey.get()), COLOR24);
    EXPECT_EQ(LoadBmpImageBW(Path("c.bmp").c_str(), nullptr), nullptr);
}

TEST_F(ImageFiles, DamagedOrCompressedBmpFilesAreRefused)
{
    const std::vector<unsigned char> palette = {255, 255, 255, 0, 0, 0, 0, 0};
    const std::string good = BmpBytes(8, 2, 1, palette, std::vector<unsigned char>(8));
    std::string shortFile = good.substr(0, 50);
    std::string zeroWidth = BmpBytes(0, 2, 1, palette, std::vector<unsigned char>(8));
    std::string negative = BmpBytes(8, -2, 1, palette, std::vector<unsigned char>(8));
    std::string huge = BmpBytes(40000, 40000, 1, palette, std::vector<unsigned char>(8));
    std::string shortPixels = BmpBytes(8, 3, 1, palette, std::vector<unsigned char>(8));
    std::string badOffset = good;
    badOffset[10] = static_cast<char>(0xFF);
    badOffset[11] = static_cast<char>(0xFF);
    std::string fileSize = good;
    fileSize[2] = static_cast<char>(0xFF);
    const struct
    {
        const char* name;
        std::string bytes;
        unsigned short report;
    } cases[] = {
        {"under 54 bytes", shortFile, 1024}, {"zero width", zeroWidth, 1027},
        {"top-down", negative, 1024},        {"over the caps", huge, 1028},
        {"pixels short", shortPixels, 1026}, {"offset past the end", badOffset, 1026},
        {"stated size too big", fileSize, 1026},
        {"RLE", BmpBytes(8, 2, 8, palette, std::vector<unsigned char>(16), 1), 1025},
    };
    for (const auto& c : cases) {
        WriteAll(Path("bad.bmp"), c.bytes);
        unsigned short report = 0;
        EXPECT_EQ(LoadBmpImage(Path("bad.bmp").c_str(), &report), nullptr) << c.name;
        EXPECT_EQ(report, c.report) << c.name;
    }
    // A TIFF file is no BMP: 1024 so that the caller reads it as TIFF.
    ASSERT_EQ(SaveImg(Path("t.tif").c_str(), MakeBits({"#."}).get(), 40), 0);
    unsigned short report = 0;
    EXPECT_EQ(LoadBmpImage(Path("t.tif").c_str(), &report), nullptr);
    EXPECT_EQ(report, 1024);
    ImgPtr page = MakeBits({"#."});
    WriteAll(Path("rle.bmp"), BmpBytes(8, 2, 8, palette, std::vector<unsigned char>(16), 1));
    unsigned short code = 0;
    EXPECT_EQ(LoadMultipleImgCompBW(Path("rle.bmp").c_str(), 0, &code), nullptr);
    EXPECT_EQ(code, 1025);
}

TEST_F(ImageFiles, AWrittenBmpIsExactAndOthersReadIt)
{
    ImgPtr page = MakeBits({"#.........", ".#........", "..#......#"});
    SetXres(page.get(), 300);
    SetYres(page.get(), 300);
    std::vector<ImgPtr> pages;
    pages.push_back(MakeBits({"#.........", ".#........", "..#......#"}));
    SetXres(pages[0].get(), 300);
    SetYres(pages[0].get(), 300);
    pages.push_back(MakeBits({"##"}));
    tagSETOFIMGSTRUCT* set = SetOf(pages);
    ASSERT_EQ(SaveMultipleImg(Path("out.bmp").c_str(), set, 1024), 0);
    FreeMultipleImg(set);
    const std::string bytes = ReadAll(Path("out.bmp"));
    // Only the first page: 62 + 4 x 3 bytes.
    std::vector<unsigned char> rows = {0x20, 0x40, 0, 0, 0x40, 0, 0, 0, 0x80, 0, 0, 0};
    const std::string expected =
        BmpBytes(10, 3, 1, {255, 255, 255, 0, 0, 0, 0, 0}, rows).replace(34, 4, std::string("\x0c\0\0\0", 4))
            .replace(50, 4, std::string("\x02\0\0\0", 4));
    EXPECT_EQ(bytes.size(), 62u + 12u);
    EXPECT_EQ(bytes, expected);
    ImgPtr back(LoadBmpSingleImage(Path("out.bmp").c_str(), nullptr));
    ASSERT_NE(back, nullptr);
    EXPECT_TRUE(SamePixels(back.get(), page.get()));

    QByteArray pnm;
    if (!RunTool("bmptopnm", {QString::fromStdString(Path("out.bmp"))}, &pnm))
        GTEST_SKIP() << "netpbm is not installed";
    // A plain bitmap: 1 is black.
    QByteArray plain;
    QFile pbm(m_dir.filePath("out.pbm"));
    ASSERT_TRUE(pbm.open(QIODevice::WriteOnly));
    pbm.write(pnm);
    pbm.close();
    ASSERT_TRUE(RunTool("pnmtoplainpnm", {m_dir.filePath("out.pbm")}, &plain));
    EXPECT_EQ(plain.simplified().toStdString(), "P1 10 3 1000000000 0100000000 0010000001");
}

// --- other programs' files ------------------------------------------------------------

TEST_F(ImageFiles, FilesMadeByImageMagickReadAsTheyShow)
{
    // A page with ink at its top-left corner and on its right edge.
    QImage picture(40, 24, QImage::Format_Mono);
    picture.setColor(0, qRgb(255, 255, 255));
    picture.setColor(1, qRgb(0, 0, 0));
    picture.fill(0);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 6; ++x)
            picture.setPixel(x, y, 1);
    for (int y = 0; y < 24; ++y)
        picture.setPixel(39, y, 1);
    const QString source = m_dir.filePath("source.pbm");
    ASSERT_TRUE(picture.save(source, "PBM"));
    const struct
    {
        const char* name;
        QStringList arguments;
        const char* file;
        bool reads;
        int dpi;
        bool flipped;   // rows reversed
    } cases[] = {
        {"min-is-black G4", {"-define", "tiff:photometric=min-is-black", "-compress", "None"}, "a.tif", true, 200, false},
        {"80 dots per cm", {"-units", "PixelsPerCentimeter", "-density", "80", "-compress", "Group4"}, "b.tif", true, 203, false},
        {"bottom-left", {"-orient", "bottom-left", "-compress", "LZW"}, "c.tif", true, 200, true},
        {"bottom-right", {"-orient", "bottom-right"}, "d.tif", true, 200, false},
        {"16 bits", {"-depth", "16", "-type", "Grayscale"}, "e.tif", false, 0, false},
        {"5 samples", {"-colorspace", "CMYK", "-alpha", "on"}, "f.tif", false, 0, false},
        {"RLE BMP", {"-type", "Palette", "-compress", "RLE"}, "BMP3:g.bmp", false, 0, false},
        {"1-bit BMP", {"-type", "Bilevel"}, "BMP3:h.bmp", true, 0, false},
    };
    for (const auto& c : cases) {
        QString target = c.file;
        QString prefix;
        if (target.contains(':')) {
            prefix = target.section(':', 0, 0) + ":";
            target = target.section(':', 1);
        }
        QStringList arguments{source};
        arguments << c.arguments << prefix + m_dir.filePath(target);
        if (!RunTool("convert", arguments))
            GTEST_SKIP() << "ImageMagick is not installed";
        const std::string path = m_dir.filePath(target).toStdString();
        tagSETOFIMGSTRUCT* set = LoadMultipleImgCompBW(path.c_str(), 0, nullptr);
        EXPECT_EQ(set != nullptr, c.reads) << c.name;
        if (set == nullptr)
            continue;
        const IMGSTRUCT* page = GetImage(set, 0);
        ASSERT_EQ(GetWidth(page), 40) << c.name;
        const int top = c.flipped ? 23 : 0;
        EXPECT_TRUE(BitAt(page, 0, top)) << c.name;
        EXPECT_TRUE(BitAt(page, 5, top)) << c.name;
        EXPECT_FALSE(BitAt(page, 20, 12)) << c.name;
        EXPECT_TRUE(BitAt(page, 39, 12)) << c.name;
        if (c.dpi != 0) {
            EXPECT_EQ(GetXres(page), c.dpi) << c.name;
        }
        FreeMultipleImg(set);
    }
}

TEST_F(ImageFiles, PicturesAndPdfPagesStillRead)
{
    QImage colour(30, 20, QImage::Format_RGB32);
    colour.fill(Qt::white);
    QPainter painter(&colour);
    painter.fillRect(0, 0, 10, 10, Qt::darkBlue);
    painter.end();
    colour.setDotsPerMeterX(11811);
    colour.setDotsPerMeterY(11811);
    ASSERT_TRUE(colour.save(m_dir.filePath("c.png")));
    tagSETOFIMGSTRUCT* set = LoadMultipleImgCompBW(Path("c.png").c_str(), 0, nullptr);
    ASSERT_NE(set, nullptr);
    EXPECT_TRUE(BitAt(GetImage(set, 0), 2, 2));
    EXPECT_FALSE(BitAt(GetImage(set, 0), 20, 15));
    EXPECT_EQ(GetXres(GetImage(set, 0)), 300);
    FreeMultipleImg(set);
    set = LoadMultipleImgComp(Path("c.png").c_str(), nullptr);
    ASSERT_NE(set, nullptr);
    EXPECT_EQ(GetType(GetImage(set, 0)), COLOR32);
    FreeMultipleImg(set);
}

TEST(DibHandles, ADibBecomesAnImageWithItsInkSet)
{
    // A 1-bit DIB whose palette lists black first: its 0 bits are the ink.
    const std::size_t size = 40 + 8 + 4 * 2;
    HLOCAL handle = QN_LocalAlloc(0x40, size);
    auto* block = static_cast<unsigned char*>(QN_LocalLock(handle));
    tagBITMAPINFOHEADER header{};
    header.biSize = 40;
    header.biWidth = 8;
    header.biHeight = 2;
    header.biPlanes = 1;
    header.biBitCount = 1;
    header.biXPelsPerMeter = 11811;
    header.biYPelsPerMeter = 5906;
    std::memcpy(block, &header, 40);
    const unsigned char palette[8] = {0, 0, 0, 0, 255, 255, 255, 0};
    std::memcpy(block + 40, palette, 8);
    block[48] = 0xFF;   // bottom row: all index 1 (white)
    block[52] = 0x0F;   // top row: four black pixels on the left
    QN_LocalUnlock(handle);
    ImgPtr img(DIBToIMG(handle));
    QN_LocalFree(handle);
    ASSERT_NE(img, nullptr);
    EXPECT_EQ(RowsOf(img.get()), (std::vector<std::string>{"####....", "........"}));
    EXPECT_EQ(GetXres(img.get()), 300);
    EXPECT_EQ(GetYres(img.get()), 150);
}

TEST(QtPictures, BecomeImagesWithTheirBitSense)
{
    QImage mono(9, 2, QImage::Format_Mono);
    mono.fill(0);
    mono.setPixel(0, 0, 1);
    const struct
    {
        const char* name;
        QRgb first;
        QRgb second;
        const char* topRow;
    } cases[] = {{"black first", qRgb(0, 0, 0), qRgb(255, 255, 255), ".########"},
                 {"white first", qRgb(255, 255, 255), qRgb(0, 0, 0), "#........"}};
    for (const auto& c : cases) {
        QImage picture = mono.copy();
        picture.setColorTable({c.first, c.second});
        picture.setDotsPerMeterX(11811);
        ImgPtr img(QImageToIMG(picture));
        ASSERT_NE(img, nullptr);
        EXPECT_EQ(GetType(img.get()), BINARY);
        EXPECT_EQ(RowsOf(img.get())[0], c.topRow) << c.name;
        EXPECT_EQ(GetXres(img.get()), 300);
        EXPECT_EQ(picture.pixelIndex(0, 1), 1) << "the caller's picture is upside down";
    }
    QImage indexed(3, 1, QImage::Format_Indexed8);
    indexed.setColorTable({qRgb(255, 0, 0), qRgb(0, 255, 0), qRgb(0, 0, 255)});
    indexed.setPixel(0, 0, 0);
    indexed.setPixel(1, 0, 1);
    indexed.setPixel(2, 0, 2);
    ImgPtr levels(QImageToIMG(indexed));
    ASSERT_NE(levels, nullptr);
    EXPECT_EQ(GetType(levels.get()), GRAY);
    EXPECT_EQ(std::vector<int>(GetLine(levels.get(), 0), GetLine(levels.get(), 0) + 3), (std::vector<int>{0, 1, 2}));
    QImage argb(1, 1, QImage::Format_ARGB32);
    argb.setPixel(0, 0, qRgba(10, 20, 30, 40));
    ImgPtr colour(QImageToIMG(argb));
    ASSERT_NE(colour, nullptr);
    EXPECT_EQ(GetType(colour.get()), COLOR32);
    EXPECT_EQ(std::vector<int>(colour->bits, colour->bits + 4), (std::vector<int>{30, 20, 10, 40}));
    QImage wide(1, 1, QImage::Format_RGBA64);
    EXPECT_EQ(QImageToIMG(wide), nullptr);
}

// A file cut short gives no pages, and the page it could not read whole is
// told: the second page of a two-page TIFF file of each compression, the
// page of a BMP file (no other reader fills it in).
TEST_F(ImageFiles, AFileCutShortGivesNoPagesAndTellsTheDamagedPage)
{
    std::vector<ImgPtr> pages;
    pages.push_back(MakeMusicPage(333, 217));
    pages.push_back(MakeMusicPage(333, 217));
    for (const unsigned code : {40u, 262184u, 524328u, 65576u}) {
        SCOPED_TRACE(code);
        tagSETOFIMGSTRUCT* set = SetOf(pages);
        ASSERT_EQ(SaveMultipleImg(Path("whole.tif").c_str(), set, code), 0);
        FreeMultipleImg(set);
        const std::string whole = ReadAll(Path("whole.tif"));
        tagSETOFIMGSTRUCT* back = LoadMultipleImgComp(Path("whole.tif").c_str(), nullptr);
        ASSERT_NE(back, nullptr);
        EXPECT_EQ(GetNbImages(back), 2);
        EXPECT_EQ(LastDamagedPage(), 0);
        FreeMultipleImg(back);
        for (const std::size_t cut : {whole.size() * 3 / 10, whole.size() * 6 / 10, whole.size() * 8 / 10,
                                      whole.size() * 9 / 10, whole.size() * 95 / 100}) {
            SCOPED_TRACE("cut to " + std::to_string(cut) + " of " + std::to_string(whole.size()));
            WriteAll(Path("cut.tif"), whole.substr(0, cut));
            // Either no pages, or (where the cut took only tag values after
            // the pixels) every page as it was written: never a part of one.
            tagSETOFIMGSTRUCT* read = LoadMultipleImgComp(Path("cut.tif").c_str(), nullptr);
            if (read != nullptr) {
                EXPECT_GT(cut, whole.size() * 8 / 10);
                ASSERT_EQ(GetNbImages(read), 2);
                for (int i = 0; i < 2; ++i)
                    EXPECT_TRUE(SamePixels(GetImage(read, i), pages[static_cast<std::size_t>(i)].get())) << i;
                FreeMultipleImg(read);
                continue;
            }
            if (cut >= whole.size() * 6 / 10)
                EXPECT_EQ(LastDamagedPage(), 2);
            EXPECT_EQ(LoadMultipleImgCompBW(Path("cut.tif").c_str(), 0, nullptr), nullptr);
        }
    }
    tagSETOFIMGSTRUCT* one = CreateMultipleImg();
    IMGSTRUCT copy;
    ASSERT_EQ(CopyImgstruct(&copy, pages[0].get()), 0);
    ASSERT_EQ(AddImage(one, &copy), 0);
    ASSERT_EQ(SaveBmpImage(Path("whole.bmp").c_str(), one), 0);
    FreeMultipleImg(one);
    const std::string bmp = ReadAll(Path("whole.bmp"));
    for (const std::size_t cut : {bmp.size() / 2, bmp.size() - 1}) {
        SCOPED_TRACE("bmp cut to " + std::to_string(cut));
        WriteAll(Path("cut.bmp"), bmp.substr(0, cut));
        unsigned short report = 0;
        EXPECT_EQ(LoadMultipleImgComp(Path("cut.bmp").c_str(), &report), nullptr);
        EXPECT_EQ(LastDamagedPage(), 1);
        EXPECT_EQ(report, CBmpMgr::kTruncatedReport);
        EXPECT_EQ(LoadMultipleImgCompBW(Path("cut.bmp").c_str(), 0, nullptr), nullptr);
        EXPECT_EQ(LastDamagedPage(), 1);
    }
}

} // namespace
} // namespace qn
