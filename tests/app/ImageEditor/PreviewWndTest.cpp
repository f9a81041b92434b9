// The page preview: its reduction factor, its grey picture and the content
// area it finds.
#include "Mac/MacOthers/Imaging/PreviewWnd.h"

#include "Mac/MacMFC/Core/Exceptions.h"
#include "Mac/MacOthers/Imaging/Gear.h"
#include "Mac/MacOthers/Imaging/Img.h"
#include "Mac/MacOthers/Imaging/ImgFiles.h"

#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtGui/QPainter>
#include <QtWidgets/QLabel>

#include <gtest/gtest.h>

#include <cstring>

namespace qn {
namespace {

// A white bitonal page with an ink block (right and bottom exclusive).
IMGSTRUCT* PageWithBlock(int width, int height, const CRect& block)
{
    IMGSTRUCT* page = CreateImg();
    EXPECT_EQ(AllocImgstruct(page, height, width, BINARY), 0);
    for (int y = 0; y < height; ++y) {
        unsigned char* row = GetLine(page, y);
        std::memset(row, 0, static_cast<std::size_t>(GetRowSize(page)));
        if (y < block.top || y >= block.bottom)
            continue;
        for (int x = block.left; x < block.right; ++x)
            row[x >> 3] |= static_cast<unsigned char>(0x80 >> (x & 7));
    }
    return page;
}

TEST(PreviewWndTest, ReductionFactors)
{
    struct Row
    {
        int cw, ch, w, h, factor, dw, dh;
    };
    const Row rows[] = {
        {300, 400, 2480, 3508, 9, 275, 389},  // an A4 page at 300 dpi
        {300, 400, 200, 100, 1, 200, 100},    // smaller than the control: as it is
        {300, 400, 3000, 400, 10, 300, 40},
    };
    for (const Row& row : rows) {
        const int factor = CPreviewWnd::ReductionFactor(row.cw, row.ch, row.w, row.h);
        EXPECT_EQ(factor, row.factor) << row.w << "x" << row.h;
        EXPECT_EQ(row.w / factor, row.dw);
        EXPECT_EQ(row.h / factor, row.dh);
    }
    // An empty client area: no factor, never a division by zero.
    EXPECT_EQ(CPreviewWnd::ReductionFactor(0, 400, 2480, 3508), 0);
    EXPECT_EQ(CPreviewWnd::ReductionFactor(300, 0, 2480, 3508), 0);
    CPreviewWnd preview;
    preview.SetClientSize(0, 0);
    IMGSTRUCT* page = PageWithBlock(64, 64, CRect(8, 8, 16, 16));
    EXPECT_FALSE(preview.SetPreviewImage(page));
    FreeImg(page);
}

TEST(PreviewWndTest, ABlankPageIsWhiteAndInkIsDark)
{
    CPreviewWnd preview;
    preview.SetClientSize(300, 400);
    IMGSTRUCT* blank = PageWithBlock(2480, 3508, CRect());
    ASSERT_TRUE(preview.SetPreviewImage(blank));
    EXPECT_EQ(preview.GetDisplayBitmap().size(), QSize(275, 389));
    for (int y = 0; y < 389; y += 37)
        for (int x = 0; x < 275; x += 23)
            EXPECT_EQ(preview.GetDisplayBitmap().constScanLine(y)[x], 255);
    CRect content;
    EXPECT_FALSE(preview.GetImageRect(content));
    EXPECT_TRUE(content.IsRectEmpty());
    FreeImg(blank);

    IMGSTRUCT* page = PageWithBlock(2480, 3508, CRect(900, 900, 1800, 2000));
    ASSERT_TRUE(preview.SetPreviewImage(page));
    EXPECT_EQ(qGray(preview.GetDisplayBitmap().pixel(150, 150)), 0) << "all ink";
    EXPECT_EQ(qGray(preview.GetDisplayBitmap().pixel(10, 10)), 255);
    FreeImg(page);
    EXPECT_FALSE(preview.SetPreviewImage(nullptr));
    EXPECT_TRUE(preview.GetDisplayBitmap().isNull());
}

TEST(PreviewWndTest, TheContentAreaStartsAtTheSeventhRowOfARun)
{
    // Text-like content: every other row of the block holds ink in every
    // other column, so rows and strips are partly inked.
    IMGSTRUCT* page = PageWithBlock(640, 800, CRect());
    for (int y = 200; y < 500; ++y) {
        unsigned char* row = GetLine(page, y);
        for (int x = 160; x < 480; x += 2)
            row[x >> 3] |= static_cast<unsigned char>(0x80 >> (x & 7));
    }
    // The first pass finds rows 206 (the seventh of the run from 200) to
    // 493 and strips 160 to 472 (the start of the last one); having
    // narrowed the page, it runs once more inside that rectangle.
    CRect content;
    ASSERT_TRUE(CPreviewWnd::ContentRect(page, content));
    EXPECT_EQ(content, CRect(160, 212, 464, 486));
    CPreviewWnd preview;
    preview.SetClientSize(320, 400);
    ASSERT_TRUE(preview.SetPreviewImage(page));
    ASSERT_EQ(preview.GetFactor(), 2);
    CRect shown;
    ASSERT_TRUE(preview.GetImageRect(shown));
    // A margin of 1/32 of the page (20 pixels), in picture pixels.
    EXPECT_EQ(shown, CRect((160 - 20) / 2, (212 - 20) / 2, (464 + 20) / 2, (486 + 20) / 2));
    FreeImg(page);
}

TEST(PreviewWndTest, AFilesPageShowsAsTheSamePictureOnItsLabel)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    IMGSTRUCT* pages[2] = {PageWithBlock(640, 800, CRect()), PageWithBlock(640, 800, CRect(100, 200, 300, 500))};
    const QString path = dir.filePath("two.tif");
    ASSERT_EQ(SaveMultipleImgArray(path.toUtf8().constData(), pages, 2, 32773), 0);

    // The control over a label takes the label's size and shows the
    // picture as its pixmap.
    QLabel label;
    label.resize(160, 200);
    CPreviewWnd preview;
    ASSERT_TRUE(preview.Attach(&label));
    ASSERT_TRUE(preview.SetPreviewImage(path.toUtf8().constData(), 2));
    EXPECT_EQ(preview.GetFactor(), 4);
    ASSERT_NE(label.pixmap(), nullptr);
    EXPECT_EQ(label.pixmap()->size(), label.contentsRect().size());

    // The same picture as the page in memory gives (ink dark, white white).
    CPreviewWnd direct;
    direct.SetClientSize(160, 200);
    ASSERT_TRUE(direct.SetPreviewImage(pages[1]));
    EXPECT_EQ(preview.GetDisplayBitmap(), direct.GetDisplayBitmap());
    EXPECT_EQ(qGray(preview.GetDisplayBitmap().pixel(50, 80)), 0);
    EXPECT_EQ(qGray(preview.GetDisplayBitmap().pixel(120, 20)), 255);

    // No path: an empty picture and an empty label.
    EXPECT_FALSE(preview.SetPreviewImage(static_cast<const char*>(nullptr), 0));
    EXPECT_TRUE(preview.GetDisplayBitmap().isNull());
    EXPECT_TRUE(label.pixmap() == nullptr || label.pixmap()->isNull());

    // A file that went away raises the file exception to the caller.
    ASSERT_TRUE(QFile::remove(path));
    bool raised = false;
    try {
        preview.SetPreviewImage(path.toUtf8().constData(), 1);
    } catch (CException* error) {
        raised = error->IsKindOf(RUNTIME_CLASS(CFileException)) != 0;
        error->Delete();
    }
    EXPECT_TRUE(raised);
    preview.Detach();
    for (IMGSTRUCT* page : pages)
        FreeImg(page);
}

TEST(PreviewWndTest, AFacadesPageIsShownAndItsContentFoundOnlyOnAKeptCopy)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    IMGSTRUCT* page = PageWithBlock(640, 800, CRect());
    for (int y = 200; y < 500; ++y) {
        unsigned char* row = GetLine(page, y);
        for (int x = 160; x < 480; x += 2)
            row[x >> 3] |= static_cast<unsigned char>(0x80 >> (x & 7));
    }
    const QString path = dir.filePath("text.tif");
    ASSERT_EQ(SaveMultipleImgArray(path.toUtf8().constData(), &page, 1, 32773), 0);

    CPreviewWnd fromFile;
    fromFile.SetClientSize(320, 400);
    ASSERT_TRUE(fromFile.SetPreviewImage(path.toUtf8().constData(), 1));
    CRect none;
    EXPECT_FALSE(fromFile.GetImageRect(none)) << "the file's page is not kept";

    CGear gear;
    ASSERT_EQ(gear.LoadImage(path.toUtf8().constData(), 1, 0), 0);
    CPreviewWnd preview;
    preview.SetClientSize(320, 400);
    ASSERT_TRUE(preview.SetPreviewImage(gear, false));
    EXPECT_EQ(preview.GetDisplayBitmap(), fromFile.GetDisplayBitmap());
    EXPECT_FALSE(preview.GetImageRect(none));

    // A kept copy outlives the facade's page and gives the same content as
    // the page in memory.
    ASSERT_TRUE(preview.SetPreviewImage(gear, true));
    gear.DeleteImage();
    CPreviewWnd direct;
    direct.SetClientSize(320, 400);
    ASSERT_TRUE(direct.SetPreviewImage(page));
    CRect kept;
    CRect expected;
    ASSERT_TRUE(preview.GetImageRect(kept));
    ASSERT_TRUE(direct.GetImageRect(expected));
    EXPECT_EQ(kept, expected);
    EXPECT_EQ(preview.GetDisplayBitmap(), direct.GetDisplayBitmap());

    // An empty facade shows nothing.
    EXPECT_FALSE(preview.SetPreviewImage(gear, true));
    EXPECT_TRUE(preview.GetDisplayBitmap().isNull());
    FreeImg(page);
}

TEST(PreviewWndTest, AFacadesHandleIsBorrowedOrCopiedAndThePictureInvertsWhenAsked)
{
    // A facade's page keeps its background in set bits.
    IMGSTRUCT* page = PageWithBlock(640, 800, CRect(100, 200, 300, 500));
    IMGSTRUCT* facadePage = PageWithBlock(640, 800, CRect());
    for (int y = 0; y < 800; ++y) {
        const unsigned char* ink = GetLine(page, y);
        unsigned char* row = GetLine(facadePage, y);
        for (int b = 0; b < GetRowSize(page); ++b)
            row[b] = static_cast<unsigned char>(~ink[b]);
    }
    CPreviewWnd direct;
    direct.SetClientSize(160, 200);
    ASSERT_TRUE(direct.SetPreviewImage(page));

    CPreviewWnd borrowed;
    borrowed.SetClientSize(160, 200);
    ASSERT_TRUE(borrowed.SetPreviewImage(&facadePage, false));
    EXPECT_EQ(borrowed.GetDisplayBitmap(), direct.GetDisplayBitmap());
    CRect none;
    EXPECT_FALSE(borrowed.GetImageRect(none)) << "a borrowed page is not kept";

    // A kept copy outlives the handle's page.
    CPreviewWnd kept;
    kept.SetClientSize(160, 200);
    IMGSTRUCT* handle = facadePage;
    ASSERT_TRUE(kept.SetPreviewImage(&handle, true));
    FreeImg(facadePage);
    handle = nullptr;
    CRect content;
    CRect expected;
    ASSERT_TRUE(kept.GetImageRect(content));
    ASSERT_TRUE(direct.GetImageRect(expected));
    EXPECT_EQ(content, expected);
    EXPECT_FALSE(kept.SetPreviewImage(&handle, true));
    EXPECT_FALSE(kept.SetPreviewImage(static_cast<IMGSTRUCT**>(nullptr), false));
    EXPECT_TRUE(kept.GetDisplayBitmap().isNull());

    // Painting inverted turns the ink white and the white black.
    QImage plain(160, 200, QImage::Format_RGB32);
    QImage inverted(160, 200, QImage::Format_RGB32);
    {
        QPainter painter(&plain);
        direct.Paint(painter, plain.rect());
    }
    direct.SetInverted(true);
    {
        QPainter painter(&inverted);
        direct.Paint(painter, inverted.rect());
    }
    const QSize shown = direct.GetDisplayBitmap().size();
    const int x0 = (160 - shown.width()) / 2;
    const int y0 = (200 - shown.height()) / 2;
    EXPECT_EQ(qGray(plain.pixel(x0 + 50, y0 + 80)), 0);
    EXPECT_EQ(qGray(inverted.pixel(x0 + 50, y0 + 80)), 255);
    EXPECT_EQ(qGray(plain.pixel(x0 + 120, y0 + 20)), 255);
    EXPECT_EQ(qGray(inverted.pixel(x0 + 120, y0 + 20)), 0);
    FreeImg(page);
}

} // namespace
} // namespace qn
