// The image editor's document: pages, the undo of every page operation by
// whole saves, opening and saving rules, the dialogs' values.
#include "App/ImageEditor/Document/ImageDoc.h"
#include "App/ImageEditor/Dialogs/ImageInfoDlg.h"
#include "App/ImageEditor/Document/ImageView.h"
#include "App/ImageEditor/Dialogs/ThresholdDlg.h"

#include "../AppTestSupport.h"

#include "Mac/MacMFC/GDI/Bitmap.h"
#include "Mac/MacMFC/WinApi/WinApiWindows.h"
#include "Mac/MacMFC/Window/ModalSeam.h"
#include "Mac/MacMFC/Window/QNQtFileDialog.h"
#include "Mac/MacOthers/Imaging/BmpMgr.h"
#include "Mac/MacOthers/Imaging/Gear.h"
#include "Mac/MacOthers/Imaging/Img.h"
#include "Mac/MacOthers/Imaging/ImgConvert.h"
#include "Mac/MacOthers/Imaging/ImgFiles.h"

#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtGui/QClipboard>
#include <QtGui/QGuiApplication>

#include <gtest/gtest.h>

#include <tiffio.h>

#include <cstring>
#include <ctime>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace qn {
namespace {

std::tm FixedClock()
{
    std::tm time{};
    time.tm_year = 126;
    time.tm_mon = 11;
    time.tm_mday = 17;
    time.tm_hour = 9;
    return time;
}

// Saves compare byte for byte: the TIFF's date comes from a fixed clock.
class FixedTiffClock
{
public:
    FixedTiffClock() : m_previous(SetTIFFClock(&FixedClock)) {}
    ~FixedTiffClock() { SetTIFFClock(m_previous); }

private:
    TiffClock m_previous;
};

// An asymmetric page: a frame on the left and top edges, a block near the
// top-right corner and a diagonal, on white.
IMGSTRUCT* MakePage(bool bitonal, int width = 61, int height = 43)
{
    IMGSTRUCT* page = CreateImg();
    EXPECT_EQ(AllocImgstruct(page, height, width, bitonal ? BINARY : GRAY), 0);
    for (int y = 0; y < height; ++y) {
        unsigned char* row = GetLine(page, y);
        std::memset(row, bitonal ? 0 : 255, static_cast<std::size_t>(GetRowSize(page)));
        for (int x = 0; x < width; ++x) {
            const bool ink = x == 0 || y == 0 || (x > width - 12 && x < width - 4 && y > 3 && y < 9) ||
                             (x == y + 5 && x < width);
            const unsigned char level = static_cast<unsigned char>(ink ? 0 : 120 + (x * 7 + y * 3) % 120);
            if (bitonal) {
                if (ink)
                    row[x >> 3] |= static_cast<unsigned char>(0x80 >> (x & 7));
            } else {
                row[x] = level;
            }
        }
    }
    SetXres(page, 300);
    SetYres(page, 300);
    return page;
}

bool InkAt(const IMGSTRUCT* page, int x, int y)
{
    const unsigned char* row = GetLine(page, y);
    if (GetBitCount(page) == 1)
        return ((row[x >> 3] >> (7 - (x & 7))) & 1) != 0;
    return row[x] < 60;
}

class ImageDocTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_doc = std::make_unique<CImageDoc>();
    }

    void AddPages(std::initializer_list<bool> kinds)
    {
        for (bool bitonal : kinds) {
            IMGSTRUCT* page = MakePage(bitonal);
            ASSERT_EQ(m_doc->AddPage(&page), 1);
        }
    }

    QByteArray Save(const char* name = "save.tif")
    {
        const QString path = m_dir.filePath(name);
        const int format = m_doc->GetSaveFormat();
        if (format == CImageDoc::kFormatNone)
            m_doc->SetSaveFormat(CImageDoc::kFormatTiffPackBits);
        EXPECT_EQ(m_doc->OnSaveDocument(path.toUtf8().constData()), 1);
        m_doc->SetSaveFormat(format);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        return file.readAll();
    }

    QString Path(const char* name) const { return m_dir.filePath(name); }

    // A new document of one page of the kind; its save.
    QByteArray FreshDocument(bool bitonal)
    {
        m_doc = std::make_unique<CImageDoc>();
        AddPages({bitonal});
        return Save();
    }

    FixedTiffClock m_clock;
    QTemporaryDir m_dir;
    std::unique_ptr<CImageDoc> m_doc;
};

// --- do, undo, redo of every page operation ----------------------------------------

struct Operation
{
    const char* name;
    bool bitonal;
    std::function<bool(CImageDoc&)> run;
};

std::vector<Operation> Operations()
{
    const CRect box(10, 5, 40, 30);
    return {
        {"crop", true, [box](CImageDoc& d) { return d.Crop(box, 1) == 1; }},
        {"crop grey", false, [box](CImageDoc& d) { return d.Crop(box, 1) == 1; }},
        {"rotate left", true, [](CImageDoc& d) { d.OnRangeRotate(CImageDoc::kIdRotateLeft); return true; }},
        {"rotate right grey", false, [](CImageDoc& d) { d.OnRangeRotate(CImageDoc::kIdRotateRight); return true; }},
        {"rotate 30 clip grey", false, [](CImageDoc& d) { return d.Rotate(30.0, 0, 1) == 1; }},
        {"rotate 30 expand", true, [](CImageDoc& d) { return d.Rotate(30.0, 1, 1) == 1; }},
        {"deskew", true, [](CImageDoc& d) { return d.Deskew(CPoint(2, 10), CPoint(50, 14)) == 1; }},
        {"invert", true, [](CImageDoc& d) { d.OnInvert(); return true; }},
        {"invert grey", false, [](CImageDoc& d) { d.OnInvert(); return true; }},
        {"convert to b/w", false, [](CImageDoc& d) { return d.ConvertToBW(150, false) == 1; }},
        {"line", true, [](CImageDoc& d) { return d.DrawStroke({CPoint(3, 40), CPoint(58, 20)}) == 1; }},
        {"brush grey", false,
         [](CImageDoc& d) { return d.DrawStroke({CPoint(3, 3), CPoint(20, 30), CPoint(50, 12)}) == 1; }},
        {"move", true,
         [box](CImageDoc& d) {
             return d.CreateClip(box) == 1 && d.EraseRect(box, 0) == 1 && d.DropClip(CPoint(20, 12), 0) == 1;
         }},
        {"copy-drag", true,
         [box](CImageDoc& d) { return d.CreateClip(box) == 1 && d.DropClip(CPoint(25, 2), 0) == 1; }},
        {"drop transparent", true,
         [box](CImageDoc& d) {
             d.OnTransparent();
             return d.CreateClip(box) == 1 && d.DropClip(CPoint(5, 8), 0) == 1;
         }},
        {"cut", true, [box](CImageDoc& d) { return d.CopyClip(box) == 1 && d.EraseRect(box, 1) == 1; }},
        {"erase grey", false, [box](CImageDoc& d) { return d.EraseRect(box, 1) == 1; }},
        {"paste", true,
         [](CImageDoc& d) {
             QImage picture(9, 7, QImage::Format_RGB32);
             picture.fill(Qt::black);
             QGuiApplication::clipboard()->setImage(picture);
             return d.PasteClip() == 1 && d.DropClip(CPoint(30, 20)) == 1;
         }},
    };
}

TEST_F(ImageDocTest, EveryPageOperationUndoesAndRedoesToTheSameFile)
{
    for (const Operation& operation : Operations()) {
        SCOPED_TRACE(operation.name);
        m_doc = std::make_unique<CImageDoc>();
        AddPages({operation.bitonal});
        m_doc->OnOpaque();
        const QByteArray before = Save();
        ASSERT_TRUE(operation.run(*m_doc));
        ASSERT_TRUE(m_doc->CanUndo());
        const QByteArray after = Save();
        EXPECT_NE(before, after);
        m_doc->OnEditUndo();
        EXPECT_EQ(Save(), before);
        EXPECT_TRUE(m_doc->CanRedo());
        m_doc->OnEditRedo();
        EXPECT_EQ(Save(), after);
    }
}

TEST_F(ImageDocTest, RotatingLeftTurnsCounterClockwiseAndRightGivesThePageBack)
{
    for (bool bitonal : {true, false}) {
        SCOPED_TRACE(bitonal ? "bitonal" : "grey");
        const QByteArray before = FreshDocument(bitonal);
        const IMGSTRUCT* page = m_doc->GetCurrPage();
        const int width = GetWidth(page);
        const int height = GetHeight(page);
        // The block near the top-right corner goes to the top-left after a
        // counter-clockwise quarter turn.
        ASSERT_TRUE(InkAt(page, width - 8, 6));
        m_doc->OnRangeRotate(CImageDoc::kIdRotateLeft);
        page = m_doc->GetCurrPage();
        ASSERT_EQ(GetWidth(page), height);
        ASSERT_EQ(GetHeight(page), width);
        EXPECT_TRUE(InkAt(page, 6, 7));
        EXPECT_FALSE(InkAt(page, height - 7, width - 8));
        m_doc->OnRangeRotate(CImageDoc::kIdRotateRight);
        EXPECT_EQ(Save(), before);
    }
}

TEST_F(ImageDocTest, ASmallAngleTurnsBothKindsTheSameWay)
{
    // A mark right of the centre rises under a counter-clockwise turn.
    for (bool bitonal : {true, false}) {
        SCOPED_TRACE(bitonal ? "bitonal" : "grey");
        m_doc = std::make_unique<CImageDoc>();
        IMGSTRUCT* page = MakePage(bitonal, 101, 101);
        for (int y = 0; y < 101; ++y) {
            unsigned char* row = GetLine(page, y);
            std::memset(row, bitonal ? 0 : 255, static_cast<std::size_t>(GetRowSize(page)));
        }
        unsigned char* row = GetLine(page, 50);
        if (bitonal)
            row[90 >> 3] |= static_cast<unsigned char>(0x80 >> (90 & 7));
        else
            row[90] = 0;
        ASSERT_EQ(m_doc->AddPage(&page), 1);
        ASSERT_EQ(m_doc->Rotate(20.0, 0, 1), 1);
        int inkRow = -1;
        for (int y = 0; y < 101 && inkRow < 0; ++y) {
            for (int x = 0; x < 101; ++x) {
                if (InkAt(m_doc->GetCurrPage(), x, y)) {
                    inkRow = y;
                    break;
                }
            }
        }
        ASSERT_GE(inkRow, 0);
        EXPECT_LT(inkRow, 40);
        EXPECT_EQ(GetWidth(m_doc->GetCurrPage()), 101);
    }
}

TEST_F(ImageDocTest, APageRebuiltFromItsRasterIsThePageAgain)
{
    for (bool bitonal : {true, false}) {
        SCOPED_TRACE(bitonal ? "bitonal" : "grey");
        const QByteArray before = FreshDocument(bitonal);
        const IMGSTRUCT* page = m_doc->GetCurrPage();
        const CRect whole(0, 0, GetWidth(page), GetHeight(page));
        CBitmap raster;
        ASSERT_EQ(CImageView::UpdateBitmap(raster, page, whole, whole), 1);
        ASSERT_EQ(m_doc->CorrectBitCount(0, raster, DpiToPelsPerMeter(300), DpiToPelsPerMeter(300)), 1);
        EXPECT_EQ(Save(), before);
        // A raster without a picture keeps the page.
        const IMGSTRUCT* kept = m_doc->GetCurrPage();
        EXPECT_EQ(m_doc->CorrectBitCount(0, CBitmap(), 11811, 11811), 0);
        EXPECT_EQ(m_doc->GetCurrPage(), kept);
        EXPECT_EQ(Save(), before);
    }
}

TEST_F(ImageDocTest, SelectAllAndCropLeavesThePageAsItWas)
{
    AddPages({true});
    const QByteArray before = Save();
    const IMGSTRUCT* page = m_doc->GetCurrPage();
    ASSERT_EQ(m_doc->Crop(CRect(0, 0, GetWidth(page), GetHeight(page)), 1), 1);
    EXPECT_EQ(Save(), before);
}

TEST_F(ImageDocTest, ATransparentDropKeepsThePagesInk)
{
    AddPages({true});
    QImage white(10, 10, QImage::Format_RGB32);
    white.fill(Qt::white);
    // A white clip laid over the frame's corner leaves the frame.
    m_doc->OnTransparent();
    ASSERT_EQ(m_doc->SetClipFromPicture(white), 1);
    ASSERT_EQ(m_doc->DropClip(CPoint(0, 0)), 1);
    EXPECT_TRUE(InkAt(m_doc->GetCurrPage(), 0, 5));
    EXPECT_TRUE(InkAt(m_doc->GetCurrPage(), 5, 0));
    // Laid opaque, it covers it.
    m_doc->OnOpaque();
    ASSERT_EQ(m_doc->SetClipFromPicture(white), 1);
    ASSERT_EQ(m_doc->DropClip(CPoint(0, 0)), 1);
    EXPECT_FALSE(InkAt(m_doc->GetCurrPage(), 0, 5));
}

TEST_F(ImageDocTest, AGreyClipCarriedToABitonalPageIsLaidAsInk)
{
    AddPages({false, true});
    // The grey page's top-right block (dark) lifted and carried over.
    ASSERT_EQ(m_doc->CreateClip(CRect(48, 2, 60, 12)), 1);
    m_doc->OnNextPage();
    ASSERT_NE(m_doc->GetClip(), nullptr);
    EXPECT_EQ(GetBitCount(m_doc->ClipAsPageKind().get()), 1);
    ASSERT_EQ(m_doc->DropClip(CPoint(20, 20)), 1);
    EXPECT_TRUE(m_doc->IsPageBW());
    EXPECT_TRUE(InkAt(m_doc->GetCurrPage(), 20 + 5, 20 + 4)) << "the block";
    EXPECT_FALSE(InkAt(m_doc->GetCurrPage(), 20 + 1, 20 + 1)) << "its light surroundings";
}

TEST_F(ImageDocTest, CopyInOneDocumentAndPasteInAnotherKeepsBlackBlack)
{
    AddPages({true});
    ASSERT_EQ(m_doc->CopyClip(CRect(50, 4, 57, 9)), 1);  // inside the block: all ink
    CImageDoc other;
    IMGSTRUCT* page = MakePage(true);
    ASSERT_EQ(other.AddPage(&page), 1);
    ASSERT_EQ(other.PasteClip(), 1);
    ASSERT_NE(other.GetClip(), nullptr);
    EXPECT_EQ(GetWidth(other.GetClip()), 7);
    EXPECT_TRUE(InkAt(other.GetClip(), 3, 2));
    ASSERT_EQ(other.DropClip(CPoint(20, 30)), 1);
    EXPECT_TRUE(InkAt(other.GetCurrPage(), 23, 32));
    // A grey page takes a grey clip.
    CImageDoc grey;
    page = MakePage(false);
    ASSERT_EQ(grey.AddPage(&page), 1);
    ASSERT_EQ(grey.PasteClip(), 1);
    EXPECT_EQ(GetBitCount(grey.GetClip()), 8);
    EXPECT_EQ(GetLine(grey.GetClip(), 2)[3], 0);
}

// --- pages -----------------------------------------------------------------------

TEST_F(ImageDocTest, PageSlotsAndNavigation)
{
    AddPages({true, false, true});
    EXPECT_EQ(m_doc->SetPageNum(-1), 0);
    EXPECT_EQ(m_doc->SetPageNum(3), 0);
    EXPECT_EQ(m_doc->GetPageNum(), 0);
    m_doc->OnInvert();
    ASSERT_TRUE(m_doc->CanUndo());
    m_doc->OnNextPage();
    EXPECT_EQ(m_doc->GetPageNum(), 1);
    EXPECT_FALSE(m_doc->CanUndo());
    // A grey page takes the opaque paste mode.
    EXPECT_EQ(m_doc->GetROP(), CImageDoc::kPasteOpaque);
    m_doc->OnPrevPage();
    EXPECT_FALSE(m_doc->CanUndo());
    EXPECT_FALSE(m_doc->CanRedo());
    EXPECT_EQ(m_doc->SetPageCopy(4, m_doc->GetPage(0)), 0);
    EXPECT_EQ(m_doc->SetPageCopy(-1, m_doc->GetPage(0)), 0);
    EXPECT_EQ(m_doc->SetPageCopy(3, m_doc->GetPage(0)), 1);
    EXPECT_EQ(m_doc->GetNumPages(), 4);
}

TEST_F(ImageDocTest, DeletingAPageDropsTheUndoOfThePageThatWent)
{
    AddPages({true, true, false});
    m_doc->SetPageNum(2);
    m_doc->OnInvert();
    ASSERT_TRUE(m_doc->CanUndo());
    const IMGSTRUCT* first = m_doc->GetPage(0);
    m_doc->OnDeletePage();
    EXPECT_EQ(m_doc->GetNumPages(), 2);
    EXPECT_EQ(m_doc->GetPageNum(), 0);
    EXPECT_FALSE(m_doc->CanUndo());
    m_doc->OnEditUndo();
    EXPECT_EQ(m_doc->GetCurrPage(), first);
    m_doc->OnDeletePage();
    EXPECT_EQ(m_doc->GetNumPages(), 1);
    m_doc->OnDeletePage();
    EXPECT_EQ(m_doc->GetNumPages(), 1);
}

TEST_F(ImageDocTest, The129thPageIsRefusedAndStaysWithTheCaller)
{
    for (int i = 0; i < CImageDoc::kMaxPages; ++i) {
        IMGSTRUCT* page = MakePage(true, 16, 4);
        ASSERT_EQ(m_doc->AddPage(&page), 1);
        EXPECT_EQ(page, nullptr);
    }
    IMGSTRUCT* extra = MakePage(true, 16, 4);
    EXPECT_EQ(m_doc->AddPage(&extra), 0);
    ASSERT_NE(extra, nullptr);
    FreeImg(extra);
    IMGSTRUCT* none = nullptr;
    EXPECT_EQ(m_doc->AddPage(&none), 0);
    EXPECT_EQ(m_doc->GetNumPages(), CImageDoc::kMaxPages);
}

TEST_F(ImageDocTest, AFileOf130PagesOpensItsFirst128AndSaveNeverDropsTheRest)
{
    const QString path = Path("many.tif");
    // 130 pages written straight through the library.
    std::vector<IMGSTRUCT*> pages;
    for (int i = 0; i < 130; ++i)
        pages.push_back(MakePage(true, 16 + i % 3, 4));
    ASSERT_EQ(SaveMultipleImgArray(path.toUtf8().constData(), pages.data(), 130, CImageDoc::kFormatTiffG4), 0);
    for (IMGSTRUCT* page : pages)
        FreeImg(page);
    const QByteArray original = [&] {
        QFile file(path);
        file.open(QIODevice::ReadOnly);
        return file.readAll();
    }();

    test::RecordingAnswerer warned(IDOK);
    ASSERT_EQ(m_doc->OnOpenDocument(path.toUtf8().constData()), 1);
    EXPECT_EQ(m_doc->GetNumPages(), 128);
    EXPECT_TRUE(m_doc->IsTruncated());
    ASSERT_EQ(warned.calls.size(), 1u);
    m_doc->SetPathName(path.toUtf8().constData(), 0);

    // Save asks for another file; the same file again is refused.
    int asked = 0;
    const QString other = Path("first128.tif");
    test::RecordingAnswerer answers(IDOK, [&](const ModalRequest& request) -> QVariant {
        if (request.kind != ModalRequest::Kind::FileDialog)
            return {};
        ++asked;
        const QString chosen = asked == 1 ? path : other;
        return QStringList{chosen, QNQtFileDialog::FilterString(QNQtFileDialog::FilterTiffG4)};
    });
    ASSERT_EQ(m_doc->DoSave(path.toUtf8().constData(), 1), 1);
    EXPECT_EQ(asked, 2);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), original);
    unsigned short code = 0;
    tagSETOFIMGSTRUCT* saved = LoadMultipleImgComp(other.toUtf8().constData(), &code);
    ASSERT_NE(saved, nullptr);
    EXPECT_EQ(GetNbImages(saved), 128);
    FreeMultipleImg(saved);
    EXPECT_FALSE(m_doc->IsTruncated());
}

// A page written by libtiff itself: `samples` samples of `bits` bits per
// pixel, white with a dark navy block at columns 8 to 19, rows 4 to 11.
bool WriteTiffPage(const QString& path, int samples, int bits, bool palette = false)
{
    const int width = 32;
    const int height = 16;
    TIFF* tif = TIFFOpen(path.toUtf8().constData(), "w");
    if (tif == nullptr)
        return false;
    TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, width);
    TIFFSetField(tif, TIFFTAG_IMAGELENGTH, height);
    TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, samples);
    TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, bits);
    TIFFSetField(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, palette ? PHOTOMETRIC_PALETTE : PHOTOMETRIC_RGB);
    if (samples == 4) {
        const uint16_t extra[] = {EXTRASAMPLE_UNASSALPHA};
        TIFFSetField(tif, TIFFTAG_EXTRASAMPLES, 1, extra);
    }
    std::vector<uint16_t> red(256, 0xffff), green(256, 0xffff), blue(256, 0xffff);
    if (palette) {
        red[1] = green[1] = 0;
        blue[1] = 0x8000;
        TIFFSetField(tif, TIFFTAG_COLORMAP, red.data(), green.data(), blue.data());
    }
    TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, height);
    const int bytes = bits / 8;
    bool ok = true;
    for (int y = 0; y < height && ok; ++y) {
        std::vector<unsigned char> row(static_cast<std::size_t>(width * samples * bytes), 0xff);
        for (int x = 8; x < 20 && y >= 4 && y < 12; ++x) {
            unsigned char* pixel = row.data() + static_cast<std::size_t>(x * samples * bytes);
            if (palette) {
                pixel[0] = 1;
                continue;
            }
            // Navy: no red, no green, half blue; alpha stays opaque.
            std::memset(pixel, 0, static_cast<std::size_t>(2 * bytes));
            pixel[2 * bytes] = 0x80;
        }
        ok = TIFFWriteScanline(tif, row.data(), static_cast<uint32_t>(y), 0) >= 0;
    }
    TIFFClose(tif);
    return ok;
}

// Colour pages open as grey pages keeping their ink; bytes that are no image
// and a depth the editor cannot take each say what they are.
TEST_F(ImageDocTest, OpeningColourPagesAndFilesThatAreNoImage)
{
    const struct
    {
        const char* name;
        std::function<bool(const QString&)> write;
        bool opens;
        const char* said;
    } cases[] = {
        {"rgb.tif", [](const QString& p) { return WriteTiffPage(p, 3, 8); }, true, nullptr},
        {"rgba.tif", [](const QString& p) { return WriteTiffPage(p, 4, 8); }, true, nullptr},
        {"palette.tif", [](const QString& p) { return WriteTiffPage(p, 1, 8, true); }, true, nullptr},
        {"rgb16.tif", [](const QString& p) { return WriteTiffPage(p, 3, 16); }, false,
         "only black & white or greyscale"},
        {"text.tif",
         [](const QString& p) {
             QFile file(p);
             return file.open(QIODevice::WriteOnly) && file.write("no image here") > 0;
         },
         false, "text.tif is not an image file"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = Path(c.name);
        ASSERT_TRUE(c.write(path));
        m_doc = std::make_unique<CImageDoc>();
        test::RecordingAnswerer answers(IDOK);
        EXPECT_EQ(m_doc->OnOpenDocument(path.toUtf8().constData()), c.opens ? 1 : 0);
        if (!c.opens) {
            EXPECT_EQ(m_doc->GetNumPages(), 0);
            ASSERT_EQ(answers.calls.size(), 1u);
            EXPECT_NE(answers.calls[0].find(c.said), std::string::npos) << answers.calls[0];
            continue;
        }
        EXPECT_TRUE(answers.calls.empty());
        ASSERT_EQ(m_doc->GetNumPages(), 1);
        const IMGSTRUCT* page = m_doc->GetCurrPage();
        ASSERT_EQ(GetBitCount(page), 8);
        EXPECT_FALSE(m_doc->IsPageBW());
        for (const CPoint at : {CPoint(8, 4), CPoint(19, 11), CPoint(12, 8)})
            EXPECT_TRUE(InkAt(page, at.x, at.y)) << at.x << "," << at.y;
        for (const CPoint at : {CPoint(7, 4), CPoint(20, 8), CPoint(12, 3), CPoint(12, 12), CPoint(0, 0)})
            EXPECT_FALSE(InkAt(page, at.x, at.y)) << at.x << "," << at.y;
    }
}

// A little-endian TIFF file of one page written byte by byte, so that its
// fields can say what no writer would: one strip of `pixels`.
QByteArray HandMadeTiff(unsigned width, unsigned height, unsigned compression, const QByteArray& pixels,
                        unsigned directoryAt = 8)
{
    QByteArray bytes("II*\0", 4);
    const auto put16 = [&bytes](unsigned v) { bytes.append(char(v & 0xFF)).append(char((v >> 8) & 0xFF)); };
    const auto put32 = [&put16](unsigned v) {
        put16(v & 0xFFFF);
        put16(v >> 16);
    };
    put32(directoryAt);
    const unsigned entries = 9;
    const unsigned stripAt = 8 + 2 + entries * 12 + 4;
    put16(entries);
    const auto entry = [&](unsigned tag, unsigned type, unsigned value) {
        put16(tag);
        put16(type);
        put32(1);
        if (type == 3) {
            put16(value);
            put16(0);
        } else {
            put32(value);
        }
    };
    entry(256, 4, width);
    entry(257, 4, height);
    entry(258, 3, 1);
    entry(259, 3, compression);
    entry(262, 3, 0);
    entry(273, 4, stripAt);
    entry(277, 3, 1);
    entry(278, 4, height);
    entry(279, 4, static_cast<unsigned>(pixels.size()));
    put32(0);
    bytes.append(pixels);
    return bytes;
}

// A BMP file of one page of 8-bit grey, its header's fields as given.
QByteArray HandMadeBmp(int width, int height, unsigned pixelOffset, unsigned bitCount = 8)
{
    QByteArray bytes;
    const auto put16 = [&bytes](unsigned v) { bytes.append(char(v & 0xFF)).append(char((v >> 8) & 0xFF)); };
    const auto put32 = [&put16](unsigned v) {
        put16(v & 0xFFFF);
        put16(v >> 16);
    };
    const unsigned pixels = 64;
    bytes.append("BM");
    put32(14 + 40 + 1024 + pixels);
    put32(0);
    put32(pixelOffset);
    put32(40);
    put32(static_cast<unsigned>(width));
    put32(static_cast<unsigned>(height));
    put16(1);
    put16(bitCount);
    for (int i = 0; i < 6; ++i)
        put32(0);
    for (unsigned i = 0; i < 256; ++i)
        put32(i * 0x010101);
    bytes.append(QByteArray(int(pixels), '\x40'));
    return bytes;
}

// Damaged files and pages the library cannot take: nothing opens and the
// message names the file, the page and what is wrong with it, not a depth
// the file does not have.
TEST_F(ImageDocTest, AFileThatCannotBeReadSaysWhatIsWrongWithIt)
{
    const QByteArray strip(16, '\xA5');
    const struct
    {
        const char* name;
        QByteArray bytes;
        const char* said;
    } cases[] = {
        {"directory.tif", HandMadeTiff(8, 8, 1, QByteArray(8, '\0'), 0x7FFFFF00),
         "directory.tif is damaged: its header or the directory of its first page cannot be read"},
        {"lzw.tif", HandMadeTiff(64, 64, 5, strip), "Page 1 of lzw.tif is damaged: its pixels do not decode"},
        {"jpeg2000.tif", HandMadeTiff(8, 8, 34712, strip),
         "Page 1 of jpeg2000.tif is compressed by a method (TIFF compression 34712) that cannot be decoded here"},
        {"huge.tif", HandMadeTiff(200000, 200000, 4, strip),
         "Page 1 of huge.tif is 200000 x 200000 pixels, larger than the image editor opens"},
        {"offset.bmp", HandMadeBmp(8, 8, 20), "Page 1 of offset.bmp is damaged: its size or layout"},
        {"nowidth.bmp", HandMadeBmp(0, 8, 14 + 40 + 1024), "Page 1 of nowidth.bmp is damaged: its size or layout"},
        {"huge.bmp", HandMadeBmp(200000, 200000, 14 + 40 + 1024),
         "Page 1 of huge.bmp is 200000 x 200000 pixels, larger than the image editor opens"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = Path(c.name);
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(c.bytes);
        file.close();
        m_doc = std::make_unique<CImageDoc>();
        test::RecordingAnswerer answers(IDOK);
        EXPECT_EQ(m_doc->OnOpenDocument(path.toUtf8().constData()), 0);
        EXPECT_EQ(m_doc->GetNumPages(), 0);
        ASSERT_EQ(answers.calls.size(), 1u);
        EXPECT_NE(answers.calls[0].find(c.said), std::string::npos) << answers.calls[0];
        EXPECT_NE(answers.calls[0].find("Nothing of the file was opened."), std::string::npos) << answers.calls[0];
    }
}

// A file cut short in its second page (TIFF) or in its only page (BMP)
// opens no page and says which page is damaged.
TEST_F(ImageDocTest, AFileCutShortOpensNoPageAndNamesTheDamagedPage)
{
    std::vector<IMGSTRUCT*> pages = {MakePage(true, 64, 48), MakePage(true, 64, 48)};
    const QString tiff = Path("two.tif");
    ASSERT_EQ(SaveMultipleImgArray(tiff.toUtf8().constData(), pages.data(), 2, CImageDoc::kFormatTiffUncompressed), 0);
    tagSETOFIMGSTRUCT* one = CreateMultipleImg();
    IMGSTRUCT copy;
    ASSERT_EQ(CopyImgstruct(&copy, pages[0]), 0);
    ASSERT_EQ(AddImage(one, &copy), 0);
    const QString bmp = Path("one.bmp");
    ASSERT_EQ(SaveBmpImage(bmp.toUtf8().constData(), one), 0);
    FreeMultipleImg(one);
    for (IMGSTRUCT* page : pages)
        FreeImg(page);

    const struct
    {
        QString path;
        double kept;
        const char* said;
    } cases[] = {{tiff, 0.75, "Page 2 of two.tif.cut.tif is damaged"}, {bmp, 0.5, "Page 1 of one.bmp.cut.bmp is damaged"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.said);
        QFile file(c.path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray whole = file.readAll();
        file.close();
        const QString cut = c.path + ".cut" + c.path.mid(c.path.lastIndexOf('.'));
        QFile out(cut);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(whole.left(static_cast<int>(whole.size() * c.kept)));
        out.close();
        test::RecordingAnswerer answers(IDOK);
        EXPECT_EQ(m_doc->OnOpenDocument(cut.toUtf8().constData()), 0);
        EXPECT_EQ(m_doc->GetNumPages(), 0);
        ASSERT_EQ(answers.calls.size(), 1u);
        EXPECT_NE(answers.calls[0].find(c.said), std::string::npos) << answers.calls[0];
    }
}

// --- saving rules ----------------------------------------------------------------

TEST_F(ImageDocTest, SaveFormatMatrix)
{
    struct Row
    {
        std::initializer_list<bool> pages;
        int format;
        int accepted;
        const char* message;  // a part of the message shown, or null
        int formatAfter;
    };
    const Row rows[] = {
        {{true}, CImageDoc::kFormatTiffUncompressed, 1, nullptr, CImageDoc::kFormatTiffUncompressed},
        {{false, true}, CImageDoc::kFormatTiffPackBits, 1, nullptr, CImageDoc::kFormatTiffPackBits},
        {{true, true}, CImageDoc::kFormatTiffG4, 1, nullptr, CImageDoc::kFormatTiffG4},
        {{true, false}, CImageDoc::kFormatTiffG4, 0, "grey image as a TIFF CCITT G4", CImageDoc::kFormatTiffG4},
        {{false}, CImageDoc::kFormatBitmap, 1, nullptr, CImageDoc::kFormatBitmap},
        {{true, true}, CImageDoc::kFormatBitmap, 0, "multi-page image as a bitmap", CImageDoc::kFormatBitmap},
        {{true}, 5, 0, nullptr, CImageDoc::kFormatTiffG4},  // LZW from a file: chosen anew
        {{false}, CImageDoc::kFormatNone, 0, nullptr, CImageDoc::kFormatTiffPackBits},
    };
    for (const Row& row : rows) {
        m_doc = std::make_unique<CImageDoc>();
        AddPages(row.pages);
        m_doc->SetSaveFormat(row.format);
        test::RecordingAnswerer answers(IDOK);
        EXPECT_EQ(m_doc->ValidateSaveFormat(0, 1), row.accepted) << row.format;
        EXPECT_EQ(m_doc->GetSaveFormat(), row.formatAfter) << row.format;
        if (row.message == nullptr) {
            EXPECT_TRUE(answers.calls.empty()) << row.format;
        } else {
            ASSERT_EQ(answers.calls.size(), 1u) << row.format;
            EXPECT_NE(answers.calls[0].find(row.message), std::string::npos) << answers.calls[0];
        }
    }
}

TEST_F(ImageDocTest, SaveNamesFollowTheChosenType)
{
    struct Row
    {
        const char* chosen;
        int format;
        const char* saved;
    };
    const Row rows[] = {
        {"/tmp/x/scan.TIFF", CImageDoc::kFormatTiffPackBits, "/tmp/x/scan.TIFF"},
        {"/tmp/x/scan.png", CImageDoc::kFormatTiffG4, "/tmp/x/scan.tif"},
        {"/tmp/x/scan.tif", CImageDoc::kFormatBitmap, "/tmp/x/scan.bmp"},
        {"/tmp/x/a.b.tif", CImageDoc::kFormatTiffUncompressed, "/tmp/x/a.tif"},
        {"/tmp/x/page.bmp", CImageDoc::kFormatBitmap, "/tmp/x/page.bmp"},
    };
    for (const Row& row : rows)
        EXPECT_STREQ(CImageDoc::FitSaveName(CString(row.chosen), row.format).GetString(), row.saved) << row.chosen;
}

TEST_F(ImageDocTest, AGreyPageRefusedAsG4AsksAgainWithG4StillChosen)
{
    AddPages({false});
    m_doc->SetSaveFormat(CImageDoc::kFormatTiffG4);
    std::vector<QString> preselected;
    int asked = 0;
    test::RecordingAnswerer answers(IDOK, [&](const ModalRequest& request) -> QVariant {
        if (request.kind != ModalRequest::Kind::FileDialog)
            return {};
        ++asked;
        const auto filter = asked == 1 ? QNQtFileDialog::FilterTiffG4 : QNQtFileDialog::FilterTiffPackbits;
        return QStringList{Path("grey.png"), QNQtFileDialog::FilterString(filter)};
    });
    ASSERT_EQ(m_doc->DoSave("", 1), 1);
    EXPECT_EQ(asked, 2);
    EXPECT_TRUE(QFile::exists(Path("grey.tif")));
    EXPECT_EQ(m_doc->GetSaveFormat(), CImageDoc::kFormatTiffPackBits);
    EXPECT_FALSE(m_doc->IsModified());
}

// --- conversion to black and white -------------------------------------------------

TEST_F(ImageDocTest, PreviewThenCancelLeavesTheGreyPage)
{
    AddPages({false, true, false});
    const QByteArray before = Save();
    int shown = 0;
    test::RecordingAnswerer answers(IDOK, [&](const ModalRequest& request) -> QVariant {
        if (request.text != QLatin1String("CThresholdDlg"))
            return {};
        ++shown;
        return shown == 1 ? QVariantList{CThresholdDlg::kPreview, 140, true} : QVariantList{IDCANCEL, 140, true};
    });
    m_doc->OnConvertToBW();
    EXPECT_EQ(shown, 2);
    EXPECT_EQ(Save(), before);
    EXPECT_FALSE(m_doc->IsModified());
    EXPECT_FALSE(m_doc->CanUndo());
}

TEST_F(ImageDocTest, ApplyToAllPagesConvertsTheGreyPagesAndUndoesTheCurrentOne)
{
    AddPages({false, true, false});
    const QByteArray bitonalPage = [&] {
        std::int64_t size = 0;
        unsigned char* bytes = WriteTiff(&size, m_doc->GetPage(1), CImageDoc::kFormatTiffG4);
        QByteArray result(reinterpret_cast<const char*>(bytes), static_cast<int>(size));
        FreeTIFFBuffer(bytes);
        return result;
    }();
    test::RecordingAnswerer answers(IDOK, [](const ModalRequest& request) -> QVariant {
        return request.text == QLatin1String("CThresholdDlg") ? QVariantList{IDOK, 150, true} : QVariant();
    });
    m_doc->OnConvertToBW();
    EXPECT_TRUE(m_doc->AreAllPagesBW());
    std::int64_t size = 0;
    unsigned char* bytes = WriteTiff(&size, m_doc->GetPage(1), CImageDoc::kFormatTiffG4);
    EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(bytes), static_cast<int>(size)), bitonalPage);
    FreeTIFFBuffer(bytes);
    m_doc->OnEditUndo();
    EXPECT_FALSE(m_doc->IsPageBW());
    EXPECT_TRUE(IsBitonal(m_doc->GetPage(2)));
}

TEST_F(ImageDocTest, AskThresholdKeepsTheProposalUnlessTheUserSetsOne)
{
    const AskThresholdHook previous = SetAskThresholdHook(nullptr);
    EXPECT_EQ(AskThreshold(150), 150);
    SetAskThresholdHook(&AskThresholdDialog);
    {
        test::RecordingAnswerer answers(IDOK, [](const ModalRequest&) -> QVariant {
            return QVariantList{IDOK, 90};
        });
        EXPECT_EQ(AskThreshold(150), 90);
    }
    {
        test::RecordingAnswerer answers(IDOK, [](const ModalRequest&) -> QVariant {
            return QVariantList{IDCANCEL, 90};
        });
        EXPECT_EQ(AskThreshold(150), 150);
    }
    SetAskThresholdHook(previous);
}

TEST_F(ImageDocTest, RotateByAnyAngleStartsAt45ExpandedAndIgnoresZeroAndUnknownModes)
{
    AddPages({true});
    const int width = GetWidth(m_doc->GetCurrPage());
    const int height = GetHeight(m_doc->GetCurrPage());
    struct Row
    {
        QVariant answer;
        bool turned;
        bool grown;
    };
    const Row rows[] = {
        {IDCANCEL, false, false},
        {QVariantList{IDOK, 0.4, 1}, false, false},  // truncated to 0
        {QVariantList{IDOK, 30.0, 2}, false, false},
        {QVariantList{IDOK, 30.7, 0}, true, false},  // clipped: the page keeps its size
        {IDOK, true, true},                          // the defaults: 45 degrees, expanded
    };
    for (const Row& row : rows) {
        const QByteArray before = Save();
        test::RecordingAnswerer answers(IDOK, [&](const ModalRequest& request) -> QVariant {
            return request.text == QLatin1String("CRotateDlg") ? row.answer : QVariant();
        });
        m_doc->OnRangeRotate(CImageDoc::kIdRotateAny);
        EXPECT_EQ(Save() != before, row.turned) << row.answer.toString().toStdString();
        const bool grown = GetWidth(m_doc->GetCurrPage()) > width && GetHeight(m_doc->GetCurrPage()) > height;
        EXPECT_EQ(grown, row.grown);
        if (row.turned)
            m_doc->OnEditUndo();
    }
}

// --- tool settings and enabling --------------------------------------------------

TEST_F(ImageDocTest, TemporaryModesAndPenSettings)
{
    AddPages({true});
    struct Row
    {
        CImageDoc::EditMode before;
        std::function<void(CImageDoc&)> command;
        CImageDoc::EditMode after;
    };
    const Row rows[] = {
        {CImageDoc::kModeDeskew, [](CImageDoc& d) { d.OnPenBlack(); }, CImageDoc::kModeSelect},
        {CImageDoc::kModeZoom, [](CImageDoc& d) { d.OnPenWhite(); }, CImageDoc::kModeBrush},
        {CImageDoc::kModeZoom, [](CImageDoc& d) { d.OnRangeLineWidth(955); }, CImageDoc::kModeBrush},
        {CImageDoc::kModeZoom, [](CImageDoc& d) { d.OnTransparent(); }, CImageDoc::kModeZoom},
        {CImageDoc::kModeDeskew, [](CImageDoc& d) { d.OnInvert(); }, CImageDoc::kModeSelect},
        {CImageDoc::kModeLine, [](CImageDoc& d) { d.OnPenColorSwitch(); }, CImageDoc::kModeLine},
    };
    for (const Row& row : rows) {
        m_doc->SetEditMode(row.before);
        row.command(*m_doc);
        EXPECT_EQ(m_doc->GetEditMode(), row.after);
    }
    m_doc->OnRangeLineWidth(960);
    EXPECT_EQ(m_doc->GetPenWidth(), 50);
    m_doc->OnRangeLineWidth(961);
    EXPECT_EQ(m_doc->GetPenWidth(), 50);
    m_doc->OnPenBlack();
    m_doc->OnPenColorSwitch();
    EXPECT_EQ(m_doc->GetPenColor(), CImageDoc::kPenWhite);
}

// --- the information dialog's values ----------------------------------------------

TEST(ImageInfoValuesTest, UnitsOfAnA4PageAt300Dpi)
{
    struct Row
    {
        int unit;
        const char* width;
        const char* height;
        const char* resolution;
        const char* lengthUnit;
        const char* resolutionUnit;
    };
    const Row rows[] = {
        {CImageInfoDlg::kPixels, "2480", "3508", "300", "pixels", "dpi"},
        {CImageInfoDlg::kInches, "8.3", "11.7", "300", "inches", "dpi"},
        {CImageInfoDlg::kMillimetres, "210", "297", "12", "mm", "dpmm"},
    };
    for (const Row& row : rows) {
        const CImageInfoDlg::Values values = CImageInfoDlg::ComputeValues(row.unit, 2480, 3508, 11811, 11811);
        EXPECT_EQ(values.width, row.width);
        EXPECT_EQ(values.height, row.height);
        EXPECT_EQ(values.xResolution, row.resolution);
        EXPECT_EQ(values.yResolution, row.resolution);
        EXPECT_EQ(values.lengthUnit, row.lengthUnit);
        EXPECT_EQ(values.resolutionUnit, row.resolutionUnit);
    }
    // No resolution: the lengths cannot be given.
    for (int unit : {CImageInfoDlg::kInches, CImageInfoDlg::kMillimetres}) {
        const CImageInfoDlg::Values values = CImageInfoDlg::ComputeValues(unit, 2480, 3508, 0, 0);
        EXPECT_EQ(values.width, "-");
        EXPECT_EQ(values.height, "-");
    }
}

TEST(ImageInfoValuesTest, TitleTypeAndFolderFromThePath)
{
    CImageInfoDlg dialog;
    dialog.SetInfo("score.tif", 3);
    EXPECT_STREQ(dialog.GetTitle().GetString(), "score");
    EXPECT_STREQ(dialog.GetType().GetString(), "TIF");
    EXPECT_STREQ(dialog.GetFolder().GetString(), "");
    EXPECT_EQ(dialog.GetPage(), 3);
    dialog.SetInfo("/home/u/scans/a.b.tiff", 1);
    EXPECT_STREQ(dialog.GetTitle().GetString(), "a.b");
    EXPECT_STREQ(dialog.GetType().GetString(), "TIFF");
    EXPECT_STREQ(dialog.GetFolder().GetString(), "/home/u/scans");
}

// The image facade asks the program's dialog, which the program sets at
// start-up, for the image it holds; without an image, or without the
// program's dialog, nothing is shown.
TEST_F(ImageDocTest, TheImageFacadesInformationOpensTheDialogOnTheImageItHolds)
{
    const ImageInfoHook previous = SetImageInfoHook(&CImageInfoDlg::ShowHeldImage);
    std::vector<QStringList> shown;
    test::RecordingAnswerer answers(IDOK, [&](const ModalRequest& request) -> QVariant {
        if (request.text == QLatin1String("CImageInfoDlg"))
            shown.push_back(request.detail.toStringList());
        return {};
    });
    CGear empty;
    EXPECT_EQ(empty.ImageInfo("/scans/page.tif", 2), 0);
    EXPECT_TRUE(shown.empty());

    CGear gear;
    ASSERT_EQ(gear.CreateEmpty(120, 80, 1), 0);
    EXPECT_EQ(gear.ImageInfo("/scans/page.tif", 2), 1);
    EXPECT_EQ(gear.ImageInfo("page.tif", 5), 1);
    ASSERT_EQ(shown.size(), 2u);
    ASSERT_GE(shown[0].size(), 6);
    EXPECT_EQ(shown[0].mid(0, 4), (QStringList{"page", "2", "TIF", "/scans"}));
    EXPECT_EQ(shown[0][4], "1");
    EXPECT_EQ(shown[0][5], "120") << "the width in pixels";
    EXPECT_EQ(shown[1].mid(0, 4), (QStringList{"Current", "5", "", "Current"})) << "no folder in the path";

    SetImageInfoHook(nullptr);
    EXPECT_EQ(gear.ImageInfo("/scans/page.tif", 2), 0);
    EXPECT_EQ(shown.size(), 2u);
    SetImageInfoHook(previous);
}

TEST_F(ImageDocTest, ImageInfoOfAFilePageShowsTheFilesDepthAndNothingForAVanishedFile)
{
    AddPages({true, false});
    m_doc->SetSaveFormat(CImageDoc::kFormatTiffPackBits);
    const QByteArray saved = Save("pages.tif");
    ASSERT_FALSE(saved.isEmpty());
    QStringList shown;
    test::RecordingAnswerer answers(IDOK, [&](const ModalRequest& request) -> QVariant {
        if (request.text == QLatin1String("CImageInfoDlg"))
            shown = request.detail.toStringList();
        return {};
    });
    const CString path(Path("pages.tif").toUtf8().constData());
    EXPECT_EQ(CImageInfoDlg::ShowImageInfo(path, 1), IDOK);
    ASSERT_GE(shown.size(), 5);
    EXPECT_EQ(shown[0], "pages");
    EXPECT_EQ(shown[1], "2");
    EXPECT_EQ(shown[2], "TIF");
    EXPECT_EQ(shown[4], "8") << "the file's depth, though the preview is bitonal";
    shown.clear();
    EXPECT_EQ(CImageInfoDlg::ShowImageInfo(path, 2), 0);
    EXPECT_EQ(CImageInfoDlg::ShowImageInfo(CString(""), 0), 0);
    ASSERT_TRUE(QFile::remove(Path("pages.tif")));
    EXPECT_EQ(CImageInfoDlg::ShowImageInfo(path, 0), 0);
    EXPECT_TRUE(shown.isEmpty());
}

// --- the view's coordinates ----------------------------------------------------------

TEST(ImageViewZoomTest, CoordinatesAndZoomSteps)
{
    CImageView view;
    EXPECT_EQ(view.GetZoom(), 33);
    EXPECT_EQ(view.ImageToDevice(CPoint(100, 100)).x, 33);
    EXPECT_EQ(view.DeviceToImage(CPoint(10, 10)).x, 30);
    for (int i = 0; i < 20; ++i)
        view.ZoomIn();
    EXPECT_EQ(view.GetZoom(), 400);
    for (int i = 0; i < 20; ++i)
        view.ZoomOut();
    EXPECT_EQ(view.GetZoom(), 8);
    view.OnRangeZoom(CImageView::kIdZoomFirst + 12);
    EXPECT_EQ(view.GetZoom(), 8);
    view.OnRangeZoom(CImageView::kIdZoomFirst + 9);
    EXPECT_EQ(view.GetZoom(), 100);
}

} // namespace
} // namespace qn
