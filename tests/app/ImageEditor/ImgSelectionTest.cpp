// The image view's rubber band: which handle a press takes, and what a
// drag by each handle does to the rectangle.
#include "App/ImageEditor/Document/ImgSelection.h"

#include "Mac/MacMFC/GDI/DC.h"
#include "Mac/MacMFC/GDI/GdiTypes.h"
#include "Mac/MacMFC/GDI/Pen.h"

#include <QtGui/QImage>
#include <QtGui/QPainter>

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace qn {
namespace {

TEST(ImgSelectionTest, HandlesOfThe4PixelBands)
{
    const CImgSelection band(CRect(100, 100, 200, 160));
    struct Row
    {
        CPoint point;
        int handle;
    };
    const Row rows[] = {
        {CPoint(96, 130), CImgSelection::kLeft},        // 4 pixels left of the left edge
        {CPoint(95, 130), CImgSelection::kNone},        // 5 pixels left
        {CPoint(104, 104), CImgSelection::kMove},       // the inner top-left corner
        {CPoint(103, 104), CImgSelection::kLeft},       // one pixel left of it
        {CPoint(150, 130), CImgSelection::kMove},
        {CPoint(204, 130), CImgSelection::kRight},
        {CPoint(205, 130), CImgSelection::kNone},
        {CPoint(150, 97), CImgSelection::kTop},
        {CPoint(150, 163), CImgSelection::kBottom},
        {CPoint(98, 98), CImgSelection::kTopLeft},
        {CPoint(202, 162), CImgSelection::kBottomRight},
        {CPoint(202, 98), CImgSelection::kTopRight},
        {CPoint(98, 162), CImgSelection::kBottomLeft},
        {CPoint(150, 170), CImgSelection::kNone},
    };
    for (const Row& row : rows)
        EXPECT_EQ(band.DetermineMode(row.point), row.handle) << row.point.x << "," << row.point.y;
    EXPECT_EQ(CImgSelection().DetermineMode(CPoint(0, 0)), CImgSelection::kNone);
}

TEST(ImgSelectionTest, DragsByEachHandle)
{
    struct Row
    {
        int handle;
        CRect after;
    };
    // From (100,100)-(200,160), the mouse pressed at (150, 130) and moved to (170, 120).
    const Row rows[] = {
        {CImgSelection::kMove, CRect(120, 90, 220, 150)},
        {CImgSelection::kLeft, CRect(170, 100, 200, 160)},
        {CImgSelection::kRight, CRect(100, 100, 170, 160)},
        {CImgSelection::kTop, CRect(100, 120, 200, 160)},
        {CImgSelection::kBottom, CRect(100, 100, 200, 120)},
        {CImgSelection::kTopLeft, CRect(170, 120, 200, 160)},
        {CImgSelection::kBottomRight, CRect(100, 100, 170, 120)},
        {CImgSelection::kTopRight, CRect(100, 120, 170, 160)},
        {CImgSelection::kBottomLeft, CRect(170, 100, 200, 120)},
        {CImgSelection::kSegment, CRect(150, 130, 170, 120)},
    };
    for (const Row& row : rows) {
        CImgSelection band(CRect(100, 100, 200, 160));
        EXPECT_EQ(band.Begin(CPoint(150, 130), nullptr, row.handle, 0), row.handle);
        band.Update(CPoint(170, 120));
        EXPECT_EQ(band.m_rect, row.after) << row.handle;
        EXPECT_EQ(band.End(0), 1);
    }
}

TEST(ImgSelectionTest, ANewBandGrowsFromThePressAndIsOrderedAtTheEnd)
{
    CImgSelection band(CRect(1, 1, 5, 5));
    EXPECT_EQ(band.Begin(CPoint(50, 40), nullptr, CImgSelection::kNone, 0), CImgSelection::kBottomRight);
    band.Update(CPoint(20, 10));
    EXPECT_LT(band.m_rect.right, band.m_rect.left);
    EXPECT_EQ(band.End(1), 1);
    EXPECT_EQ(band.m_rect, CRect(20, 10, 50, 40));

    // An empty band collapses onto its top-left corner.
    band.Begin(CPoint(30, 30), nullptr, CImgSelection::kNone, 0);
    band.Update(CPoint(30, 60));
    EXPECT_EQ(band.End(1), 0);
    EXPECT_EQ(band.m_rect, CRect(30, 30, 30, 30));

    // Idle: an update changes nothing.
    CImgSelection idle(CRect(0, 0, 10, 10));
    idle.Update(CPoint(5, 5));
    EXPECT_EQ(idle.m_rect, CRect(0, 0, 10, 10));
}

// The page under the outline as text rows: '#' black, '.' white.
std::vector<std::string> Rows(const QImage& image)
{
    std::vector<std::string> rows;
    for (int y = 0; y < image.height(); ++y) {
        std::string row;
        for (int x = 0; x < image.width(); ++x)
            row += qGray(image.pixel(x, y)) < 128 ? '#' : '.';
        rows.push_back(row);
    }
    return rows;
}

// Draws the outline of the rectangle once with a black pen.
void Outline(QImage& image, const CRect& rect, const tagRECT* clip = nullptr)
{
    CDC dc(nullptr, new QPainter(&image), nullptr);
    CPen black;
    black.CreatePen(PS_SOLID, 1, RGB(0, 0, 0));
    CPen* old = dc.SelectObject(&black);
    CImgSelection(rect).DrawBox(&dc, 1, clip);
    dc.SelectObject(old);
    EXPECT_EQ(dc.GetROP2(), R2_COPYPEN) << "the mode comes back";
}

QImage Page()
{
    QImage image(10, 7, QImage::Format_RGB32);
    image.fill(Qt::white);
    // A black column under part of the outline.
    for (int y = 0; y < 7; ++y)
        image.setPixel(5, y, qRgb(0, 0, 0));
    return image;
}

TEST(ImgSelectionTest, TheOutlineTurnsThePixelsAndASecondDrawingTurnsThemBack)
{
    QImage image = Page();
    const QImage before = image.copy();
    Outline(image, CRect(1, 1, 8, 5));
    EXPECT_EQ(Rows(image), (std::vector<std::string>{
                               ".....#....",
                               ".####.###.",
                               ".#...#..#.",
                               ".#...#..#.",
                               ".#...#..#.",
                               ".####.###.",
                               ".....#....",
                           }));
    Outline(image, CRect(1, 1, 8, 5));
    EXPECT_EQ(image, before);
    // Nothing for a rectangle without width or height.
    Outline(image, CRect(1, 1, 1, 5));
    Outline(image, CRect(1, 3, 8, 3));
    EXPECT_EQ(image, before);
}

TEST(ImgSelectionTest, AClippedOutlineDrawsOnlyTheEdgesOfThePart)
{
    // The clip covers the left end of the rectangle: its top, left and
    // bottom edges up to one pixel past the clip grown by a pixel.
    QImage image(10, 7, QImage::Format_RGB32);
    image.fill(Qt::white);
    const tagRECT clip = {0, 0, 3, 7};
    Outline(image, CRect(1, 1, 8, 5), &clip);
    EXPECT_EQ(Rows(image), (std::vector<std::string>{
                               "..........",
                               ".####.....",
                               ".#........",
                               ".#........",
                               ".#........",
                               ".####.....",
                               "..........",
                           }));
}

// Fills the rectangle with a solid block of the colour.
void Block(QImage& image, const CRect& rect, COLORREF colour, int invert, const tagRECT* clip = nullptr)
{
    CDC dc(nullptr, new QPainter(&image), nullptr);
    CImgSelection(rect).DrawBlock(&dc, colour, invert, clip);
}

TEST(ImgSelectionTest, ABlockCoversOrInvertsTheSelectionAndASecondInversionUndoesIt)
{
    QImage image = Page();
    const QImage before = image.copy();
    // Inverting with white turns white black and the black column white.
    Block(image, CRect(2, 1, 8, 4), RGB(255, 255, 255), 1);
    EXPECT_EQ(Rows(image), (std::vector<std::string>{
                               ".....#....",
                               "..###.##..",
                               "..###.##..",
                               "..###.##..",
                               ".....#....",
                               ".....#....",
                               ".....#....",
                           }));
    Block(image, CRect(2, 1, 8, 4), RGB(255, 255, 255), 1);
    EXPECT_EQ(image, before);
    // Covering with black, a rectangle given backwards, within the clip
    // grown by a pixel.
    const tagRECT clip = {0, 0, 2, 7};
    Block(image, CRect(8, 4, 1, 1), RGB(0, 0, 0), 0, &clip);
    EXPECT_EQ(Rows(image), (std::vector<std::string>{
                               ".....#....",
                               ".##..#....",
                               ".##..#....",
                               ".##..#....",
                               ".....#....",
                               ".....#....",
                               ".....#....",
                           }));
    // Nothing for a rectangle without width or height, or outside the clip.
    const QImage covered = image.copy();
    Block(image, CRect(3, 3, 3, 6), RGB(0, 0, 0), 0);
    const tagRECT far = {20, 20, 30, 30};
    Block(image, CRect(2, 1, 8, 4), RGB(0, 0, 0), 0, &far);
    EXPECT_EQ(image, covered);
}

} // namespace
} // namespace qn
