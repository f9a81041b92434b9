// The image facade: loading, saving, normalising, fitting and converting
// coordinates, its handle operations, and the image drawing context.
#include "ImagingTestSupport.h"

#include "Mac/MacMFC/Core/Exceptions.h"
#include "Mac/MacMFC/Window/Wnd.h"
#include "Mac/MacOthers/Imaging/Gear.h"
#include "Mac/MacOthers/Imaging/ImageDC.h"
#include "Mac/MacOthers/Imaging/ImgFiles.h"

#include <QtCore/QTemporaryDir>
#include <QtGui/QImage>
#include <QtGui/QPainter>
#include <QtWidgets/QWidget>

#include <gtest/gtest.h>

namespace qn {
namespace {

using namespace test;

class Facade : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(m_dir.isValid()); }
    std::string Path(const char* name) const { return m_dir.filePath(name).toStdString(); }

    // Writes the pages (ink in set bits) as a G4 file.
    void WritePages(const char* name, std::vector<ImgPtr> pages)
    {
        tagSETOFIMGSTRUCT* set = CreateMultipleImg();
        for (ImgPtr& page : pages) {
            IMGSTRUCT record = *page;
            page->dib = nullptr;
            ASSERT_EQ(AddImage(set, &record), 0);
        }
        ASSERT_EQ(SaveMultipleImg(Path(name).c_str(), set, 262184), 0);
        FreeMultipleImg(set);
    }

    QTemporaryDir m_dir;
};

TEST_F(Facade, LoadsAPageWithItsBackgroundInSetBits)
{
    std::vector<ImgPtr> pages;
    pages.push_back(MakeBits({"#.....", "......"}));
    pages.push_back(MakeBits({"######", "####.."}));   // more ink than paper
    WritePages("two.tif", std::move(pages));
    CGear gear;
    ASSERT_EQ(gear.LoadImage(Path("two.tif").c_str(), 1, 0), 0);
    // The paper (the majority) is in set bits; the palette says white first.
    EXPECT_EQ(RowsOf(gear.GetImage()), (std::vector<std::string>{".#####", "######"}));
    const auto* palette = reinterpret_cast<const unsigned char*>(gear.GetDIBPtr()) + 40;
    EXPECT_EQ(palette[0], 0xFF);
    EXPECT_EQ(palette[4], 0x00);
    // A page with more set than clear bits stays as read.
    ASSERT_EQ(gear.LoadImage(Path("two.tif").c_str(), 2, 0), 0);
    EXPECT_EQ(RowsOf(gear.GetImage()), (std::vector<std::string>{"######", "####.."}));

    for (int page : {0, 3}) {
        EXPECT_EQ(gear.LoadImage(Path("two.tif").c_str(), page, 0), -2006) << page;
        EXPECT_EQ(gear.GetImage(), nullptr);
        EXPECT_EQ(gear.GetStatus(), -2006);
    }
    WritePages("half.tif", [] {
        std::vector<ImgPtr> one;
        one.push_back(MakeBits({"########", "........"}));
        return one;
    }());
    ASSERT_EQ(gear.LoadImage(Path("half.tif").c_str(), 1, 0), 0);
    EXPECT_EQ(RowsOf(gear.GetImage())[0], "########");   // exactly half: not inverted

    ASSERT_TRUE(QFile(m_dir.filePath("text.tif")).open(QIODevice::WriteOnly));
    EXPECT_EQ(gear.LoadImage(Path("text.tif").c_str(), 1, 0), -2010);
    EXPECT_EQ(gear.LoadImage(nullptr, 1, 0), -1);
    // A file of the built-in resources is never read as a page.
    EXPECT_EQ(gear.LoadImage(":/imaging-tests/skew-page.tif", 1, 0), -1);
    bool thrown = false;
    try {
        gear.LoadImage(Path("missing.tif").c_str(), 1, 0);
    } catch (CFileException* error) {
        thrown = true;
        error->Delete();
    }
    EXPECT_TRUE(thrown);
    unsigned count = 9;
    EXPECT_EQ(gear.NumberOfPages(Path("two.tif").c_str(), &count), 0);
    EXPECT_EQ(count, 2u);
    EXPECT_EQ(gear.NumberOfPages(Path("text.tif").c_str(), &count), -1);
    EXPECT_EQ(count, 0u);
}

TEST_F(Facade, SavesInkAsInkAndAppendsPages)
{
    std::vector<ImgPtr> pages;
    pages.push_back(MakeBits({"#.......", "........", "...#...."}));
    WritePages("page.tif", std::move(pages));
    CGear gear;
    ASSERT_EQ(gear.LoadImage(Path("page.tif").c_str(), 1, 0), 0);
    const std::vector<std::string> held = RowsOf(gear.GetImage());
    ASSERT_EQ(gear.SaveImage(Path("new.tif").c_str(), 262184, 1), 0);   // a new file: one page
    EXPECT_EQ(RowsOf(gear.GetImage()), held);
    ASSERT_EQ(gear.SaveImage(Path("new.tif").c_str(), 262184, 1), 0);
    ASSERT_EQ(gear.SaveImage(Path("new.tif").c_str(), 5, 1), 0);
    EXPECT_EQ(RowsOf(gear.GetImage()), held);
    tagSETOFIMGSTRUCT* back = LoadSetofimgstruct(Path("new.tif").c_str());
    ASSERT_NE(back, nullptr);
    ASSERT_EQ(GetNbImages(back), 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(RowsOf(GetImage(back, i)), (std::vector<std::string>{"#.......", "........", "...#...."}));
    FreeMultipleImg(back);
    EXPECT_EQ(gear.SaveImage(nullptr, 262184, 0), -1);
}

TEST_F(Facade, FitsTheImageIntoAWidget)
{
    CGear gear;
    ASSERT_EQ(gear.CreateEmpty(2480, 3508, 1), 0);
    QWidget widget;
    widget.resize(600, 400);
    CWnd window;
    ASSERT_TRUE(window.Attach(&widget));
    tagAT_RECT fitted{};
    unsigned zoom = 0;
    ASSERT_EQ(gear.FitImageMethod(&widget, &fitted, &zoom, 0), 0);
    EXPECT_EQ(fitted.left, 158);
    EXPECT_EQ(fitted.top, 0);
    EXPECT_EQ(fitted.right, 440);
    EXPECT_EQ(fitted.bottom, 400);
    EXPECT_EQ(zoom, 11u);
    ASSERT_NE(gear.GetDisplayCopy(), nullptr);
    EXPECT_EQ(GetWidth(gear.GetDisplayCopy()), 282);
    window.Detach();
}

TEST_F(Facade, ConvertsPointsThroughTheZoom)
{
    CGear gear;
    ASSERT_EQ(gear.CreateEmpty(100, 100, 1), 0);
    tagAT_POINT point{37, 41};
    ASSERT_EQ(gear.IG10DsplImageToDevice(nullptr, &point), 0);
    ASSERT_EQ(gear.IG10DsplDeviceToImage(nullptr, &point), 0);
    EXPECT_EQ(point.x, 37);
    EXPECT_EQ(point.y, 41);
    ASSERT_EQ(gear.ZoomDisplay(nullptr, 33), 0);
    point = {10, 0};
    gear.IG10DsplDeviceToImage(nullptr, &point);
    EXPECT_EQ(point.x, 30);
    point = {30, 0};
    gear.IG10DsplImageToDevice(nullptr, &point);
    EXPECT_EQ(point.x, 9);
    // The same zoom with a display copy rebuilds nothing.
    const IMGSTRUCT* display = gear.GetDisplayCopy();
    ASSERT_NE(display, nullptr);
    EXPECT_EQ(gear.ZoomDisplay(nullptr, 33), 0);
    EXPECT_EQ(gear.GetDisplayCopy(), display);
    // A device rectangle under 1/100 of the image gives zoom 0: nothing maps.
    tagAT_RECT tiny{0, 0, 1, 1};
    ASSERT_EQ(gear.SetDeviceRect(&tiny, CPoint(0, 0)), 0);
    EXPECT_EQ(gear.GetZoom(), 1u);
    ASSERT_EQ(gear.CreateEmpty(1000, 10, 1), 0);
    ASSERT_EQ(gear.SetDeviceRect(&tiny, CPoint(0, 0)), 0);
    EXPECT_EQ(gear.GetZoom(), 0u);
    point = {5, 5};
    EXPECT_EQ(gear.IG10DsplDeviceToImage(nullptr, &point), -1);
    EXPECT_EQ(point.x, 5);
}

TEST_F(Facade, SwapsLineBandsAndRestoresThem)
{
    CGear gear;
    ImgPtr source = MakeBits({"#...", ".#..", "..#.", "...#", "##.."});
    IMGSTRUCT* cell = source.get();
    ASSERT_EQ(gear.Copy(&cell), 0);
    const std::vector<std::string> before = RowsOf(gear.GetImage());
    for (const auto& band : std::vector<std::pair<int, int>>{{1, 5}, {2, 2}, {4, 1}, {3, 5}}) {
        gear.Mac_SwapLines(band.first, band.second);
        gear.Mac_SwapLinesRestore();
        EXPECT_EQ(RowsOf(gear.GetImage()), before) << band.first << "-" << band.second;
    }
    gear.Mac_SwapLines(1, 5);
    // Upside down and inverted (the fill bits of each word too).
    EXPECT_EQ(RowsOf(gear.GetImage()), (std::vector<std::string>{"..##", "###.", "##.#", "#.##", ".###"}));
}

TEST_F(Facade, RotatesClockwiseAsSeen)
{
    CGear gear;
    // Background in set bits, as the facade keeps it.
    ImgPtr page = MakeBits({"..###", "#####"});
    IMGSTRUCT* cell = page.get();
    ASSERT_EQ(gear.Copy(&cell), 0);
    ASSERT_EQ(gear.RotateMultiple90(1), 0);
    EXPECT_EQ(RowsOf(gear.GetImage()), (std::vector<std::string>{"#.", "#.", "##", "##", "##"}));
    EXPECT_EQ(gear.RotateMultiple90(4), -1);
    ASSERT_EQ(gear.RotateMultiple90(0), 0);
    EXPECT_EQ(GetWidth(gear.GetImage()), 2);
    ASSERT_EQ(gear.RotateAnyAngle(90, 1), 0);
    EXPECT_EQ(RowsOf(gear.GetImage()), (std::vector<std::string>{"#####", "###.."}));
    // The shear rotation keeps the size and fills with background.
    ASSERT_EQ(gear.RotateAnyAngle(20, 0), 0);
    EXPECT_EQ(GetWidth(gear.GetImage()), 5);
    CGear empty;
    EXPECT_EQ(empty.RotateAnyAngle(10, 0), -1);
}

TEST(ImageHandles, NormaliseConvertCropAndResolution)
{
    ImgPtr bitonal = MakeBits({"#....", "....."});
    IMGSTRUCT* cell = bitonal.get();
    EXPECT_EQ(CGear::ReduceToBitonal(&cell, 128), 0);
    EXPECT_EQ(RowsOf(cell)[0], "#....");   // already bitonal: left alone
    EXPECT_EQ(CGear::CorrectImage(&cell, nullptr), 0);
    EXPECT_EQ(RowsOf(cell)[0], ".####");

    IMGSTRUCT* grey = MakeGrey(6, 2, [](int x, int) { return x < 2 ? 0 : 255; }).release();
    IMGSTRUCT** handle = &grey;
    EXPECT_EQ(CGear::ReduceToBitonal(handle, 128), 0);
    EXPECT_EQ(RowsOf(grey)[0], "..####");   // reduced, then normalised

    tagAT_RECT past{2, 1, 100, 100};
    EXPECT_EQ(CGear::Crop(handle, &past), 0);
    EXPECT_EQ(GetWidth(grey), 4);
    EXPECT_EQ(GetHeight(grey), 1);

    SetXres_DPM(grey, 11811);
    SetYres_DPM(grey, 11811);
    unsigned x = 0, xd = 0, y = 0, yd = 0, unit = 0;
    EXPECT_EQ(CGear::ImageResolutionGet(handle, &x, &xd, &y, &yd, &unit), 0);
    EXPECT_EQ(x, 300u);
    EXPECT_EQ(xd, 1u);
    EXPECT_EQ(unit, 3u);
    EXPECT_EQ(CGear::ImageResolutionSet(handle, 600, 2, 200, 1, 3), 0);
    EXPECT_EQ(grey->dib->bmiHeader.biXPelsPerMeter, 11811);
    EXPECT_EQ(grey->dib->bmiHeader.biYPelsPerMeter, 7874);
    EXPECT_EQ(CGear::ImageResolutionSet(handle, 600, 0, 200, 1, 3), -1);
    EXPECT_EQ(grey->dib->bmiHeader.biXPelsPerMeter, 11811);
    EXPECT_EQ(CGear::ConvertDPItoPPM(300), 11811);

    FreeImg(grey);

    // The top row from the caller's bytes, which end up inverted.
    IMGSTRUCT* wide = MakeBlank(16, 3).release();
    unsigned char row[4] = {0x0F, 0x00, 0xFF, 0x00};
    EXPECT_EQ(CGear::DIBRasterSet(&wide, 0, row), 0);
    EXPECT_EQ(row[0], 0xF0);
    EXPECT_EQ(row[1], 0xFF);
    EXPECT_EQ(RowsOf(wide)[0], "####....########");
    EXPECT_EQ(RowsOf(wide)[1], "................");
    FreeImg(wide);

    IMGSTRUCT** created = nullptr;
    ASSERT_EQ(CGear::ImageCreateDIB(3, 9, 0, nullptr, &created), 0);
    EXPECT_TRUE(CGear::ImageIsValid(created));
    EXPECT_EQ(CGear::ImageDelete(created), 0);
    EXPECT_EQ(created, nullptr);
    EXPECT_EQ(CGear::ImageDelete(created), -1);
}

TEST(ImageHandles, ScanRequestsAreOnlyKept)
{
    const int before = CGear::m_arrScanCap.GetSize();
    EXPECT_EQ(CGear::ScanCapSetInt(5, 300), 0);
    EXPECT_EQ(CGear::ScanCapSetInt(9, 1), 0);
    ASSERT_EQ(CGear::m_arrScanCap.GetSize(), before + 1);
    EXPECT_EQ(CGear::m_arrScanCap[before].capability, 0x1118);
    EXPECT_EQ(CGear::m_arrScanCap[before].value, 300);
    CGear::ScanSetScanRect(tagAT_DRECT{1, 2, 3, 4});
    EXPECT_EQ(CGear::m_atScanRect.right, 3);
    CGear facade;
    EXPECT_EQ(CGear::m_atScanRect.right, -1);
    EXPECT_TRUE((TW_FIX32{1, 0} > TW_FIX32{0, 65535}));
    EXPECT_FALSE((TW_FIX32{-1, 5} > TW_FIX32{0, 0}));
}

TEST(ImageDrawingContext, AnUnsetContextCopiesNothingAndDrawsDots)
{
    CGear gear;
    ASSERT_EQ(gear.CreateEmpty(9, 3, 1), 0);
    gear.GetDIBPtr()->bmiHeader.biClrUsed = 0;
    CImageDC context(&gear, nullptr);
    EXPECT_EQ(context.GetDIBSize(0), 3 * 4);
    EXPECT_EQ(context.GetDIBBits(0), reinterpret_cast<unsigned char*>(gear.GetDIBPtr()) + 48);
    EXPECT_EQ(gear.GetDIBPtr()->bmiHeader.biClrUsed, 2u);
    EXPECT_EQ(context.GetDIBBits(2), reinterpret_cast<unsigned char*>(gear.GetDIBPtr()) + 48);
    EXPECT_EQ(context.CreateImageDC(&gear, nullptr), 0);
    EXPECT_EQ(context.DeleteImageDC(), 1);
    EXPECT_EQ(context.GetGear(), nullptr);

    QImage canvas(10, 10, QImage::Format_RGB32);
    canvas.fill(Qt::white);
    {
        QPainter painter(&canvas);
        CImageDC drawing;
        drawing.Attach(&painter);
        const tagRECT dot{5, 5, 5, 5};
        EXPECT_EQ(drawing.Line(&dot, 3, 0x000000), 1);
        drawing.Detach();
    }
    EXPECT_EQ(canvas.pixel(4, 4), qRgb(0, 0, 0));
    EXPECT_EQ(canvas.pixel(6, 6), qRgb(0, 0, 0));
    EXPECT_EQ(canvas.pixel(7, 7), qRgb(255, 255, 255));
    EXPECT_EQ(canvas.pixel(3, 4), qRgb(255, 255, 255));
}

} // namespace
} // namespace qn
