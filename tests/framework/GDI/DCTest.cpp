#include "../GdiTestSupport.h"

#include "Mac/MacMFC/GDI/Bitmap.h"
#include "Mac/MacMFC/GDI/Brush.h"
#include "Mac/MacMFC/GDI/DC.h"
#include "Mac/MacMFC/GDI/Pen.h"
#include "Mac/MacMFC/GDI/Rgn.h"
#include "Mac/MacMFC/Window/Wnd.h"

#include <gtest/gtest.h>

#include <QtWidgets/QWidget>

#include <array>
#include <cstdlib>
#include <functional>
#include <memory>
#include <initializer_list>
#include <string>
#include <vector>

namespace qn {
namespace {

using test::kBlack;
using test::kBlue;
using test::kGreen;
using test::kRed;
using test::Picture;
using test::Render;
using Quad = std::array<int, 4>;
using Rows = std::vector<std::string>;

Quad V(const tagRECT& r)
{
    return {r.left, r.top, r.right, r.bottom};
}

// A white picture with the given rectangles (right/bottom exclusive) in one letter.
Rows Expected(int width, int height, std::initializer_list<CRect> filled, char letter = 'r')
{
    Rows rows(static_cast<size_t>(height), std::string(static_cast<size_t>(width), '.'));
    for (const CRect& rect : filled) {
        for (int y = std::max(rect.top, 0); y < std::min(rect.bottom, height); ++y)
            for (int x = std::max(rect.left, 0); x < std::min(rect.right, width); ++x)
                rows[static_cast<size_t>(y)][static_cast<size_t>(x)] = letter;
    }
    return rows;
}

// --- Live contexts and the painter ----------------------------------------------

TEST(DCContexts, TheListLivesAsLongAsAContext)
{
    ASSERT_EQ(CDC::sm_contextsList, nullptr);
    {
        CDC first;
        ASSERT_NE(CDC::sm_contextsList, nullptr);
        CDC second;
        EXPECT_EQ(CDC::sm_contextsList->size(), 2u);
        EXPECT_EQ(CDC::sm_contextsList->front(), &first);
    }
    EXPECT_EQ(CDC::sm_contextsList, nullptr);
    CDC again;
    EXPECT_NE(CDC::sm_contextsList, nullptr);
}

TEST(DCContexts, FromHandleFindsTheOldestContextOnAPainter)
{
    QImage image = test::WhiteImage(4, 4);
    auto* painter = new QPainter(&image);
    CDC older(nullptr, painter, nullptr);
    CDC newer;
    EXPECT_EQ(newer.Attach(painter), 1);
    EXPECT_EQ(CDC::FromHandle(painter), &older);
    EXPECT_EQ(CDC::FromHandle(nullptr), nullptr);
    int other = 0;
    EXPECT_EQ(CDC::FromHandle(&other), nullptr);
    EXPECT_EQ(newer.Detach(), painter);
    EXPECT_EQ(newer.GetSafeHdc(), nullptr);
    EXPECT_EQ(CDC::afxMapHDC(1), nullptr);
}

TEST(DCContexts, TheContextOwnsItsPainterUnlessDetached)
{
    QImage image = test::WhiteImage(4, 4);
    {
        CDC dc(nullptr, new QPainter(&image), nullptr);
        EXPECT_TRUE(image.paintingActive());
        EXPECT_EQ(dc.GetPainter(), dc.GetSafeHdc());
        EXPECT_FALSE(dc.QNQt_IsWidgetDC());
        EXPECT_EQ(dc.GetWindow(), nullptr);
    }
    EXPECT_FALSE(image.paintingActive());

    CDC dc(nullptr, new QPainter(&image), nullptr);
    EXPECT_EQ(dc.DeleteDC(), 1);
    EXPECT_FALSE(image.paintingActive());
    EXPECT_EQ(dc.DeleteDC(), 0);
    EXPECT_EQ(dc.Attach(nullptr), 0);

    auto* kept = new QPainter(&image);
    {
        CDC borrowing;
        borrowing.Attach(kept);
        EXPECT_EQ(borrowing.Detach(), kept);
    }
    EXPECT_TRUE(kept->isActive());
    delete kept;
}

TEST(DCContexts, DetachHandsThePainterBackWithoutTheClip)
{
    QImage image = test::WhiteImage(10, 10);
    auto* painter = new QPainter(&image);
    {
        CDC dc(nullptr, painter, nullptr);
        CRgn region;
        region.CreateRectRgn(0, 0, 5, 5);
        dc.SelectClipRgn(&region);
        EXPECT_TRUE(painter->hasClipping());
        dc.Detach();
        EXPECT_FALSE(painter->hasClipping());
    }
    EXPECT_TRUE(painter->isActive());
    delete painter;
}

TEST(DCContexts, AContextWithoutPainterDrawsNothing)
{
    CDC dc;
    CBrush brush(kRed);
    const CRect rect(0, 0, 5, 5);
    dc.MoveTo(1, 1);
    EXPECT_EQ(dc.LineTo(4, 4), 1);
    EXPECT_EQ(dc.Rectangle(&rect), 1);
    dc.FillRect(&rect, &brush);
    dc.FillSolidRect(&rect, kRed);
    dc.Draw3dRect(&rect, kRed, kBlue);
    dc.FrameRect(&rect, &brush);
    EXPECT_EQ(dc.TextOut(0, 0, "text", 4), 1);
    CRect textRect(0, 0, 50, 20);
    EXPECT_EQ(dc.DrawText("text", -1, &textRect, 0), 0);
    EXPECT_EQ(dc.GetDeviceCaps(LOGPIXELSY), 0);
    EXPECT_EQ(dc.SelectClipRgn(nullptr), 1);
    EXPECT_EQ(dc.CreateCompatibleDC(nullptr), 0);
    EXPECT_EQ(dc.GetSafeHdc(), nullptr);
}

TEST(DCContexts, OffscreenContextsPaintIntoTheirOwnBuffer)
{
    CDC dc;
    EXPECT_FALSE(dc.Mac_CreateOffscreenDC(0, 5));
    ASSERT_TRUE(dc.Mac_CreateOffscreenDC(4, 3));
    ASSERT_NE(dc.Mac_GetOffscreenPixels(), nullptr);
    dc.FillSolidRect(0, 0, 4, 3, kRed);
    dc.FillSolidRect(1, 1, 1, 1, kBlue);
    const auto* pixels = reinterpret_cast<const std::uint32_t*>(dc.Mac_GetOffscreenPixels());
    EXPECT_EQ(pixels[0], 0xFFFF0000u);
    EXPECT_EQ(pixels[5], 0xFF0000FFu);
    EXPECT_EQ(pixels[11], 0xFFFF0000u);
    // A second buffer replaces the first and its painter.
    ASSERT_TRUE(dc.Mac_CreateOffscreenDC(2, 2));
    dc.FillSolidRect(0, 0, 2, 2, kGreen);
    EXPECT_EQ(reinterpret_cast<const std::uint32_t*>(dc.Mac_GetOffscreenPixels())[3], 0xFF00FF00u);
}

TEST(DCContexts, BitmapContextsDrawIntoConvertedBitmapsOnly)
{
    CBitmap loaded;
    CDC dc;
    EXPECT_FALSE(dc.Mac_CreateBitmapDC(&loaded));
    EXPECT_FALSE(dc.Mac_CreateBitmapDC(nullptr));
    EXPECT_FALSE(dc.Mac_DrawsIntoBitmap());
    EXPECT_EQ(dc.GetSafeHdc(), nullptr);

    const unsigned char grey[4] = {255, 255, 255, 255};
    CBitmap bitmap;
    ASSERT_TRUE(bitmap.Mac_CreateGrayBitmap(2, 2, grey));
    ASSERT_TRUE(dc.Mac_CreateBitmapDC(&bitmap));
    EXPECT_TRUE(dc.Mac_DrawsIntoBitmap());
    dc.FillSolidRect(1, 0, 1, 1, kBlue);
    EXPECT_EQ(bitmap.Mac_GetPixels()[1], 0xFF0000FFu);
    EXPECT_EQ(bitmap.GetPixmap()->toImage().pixel(1, 0), 0xFFFFFFFFu);
    bitmap.Mac_UpdateBitmap();
    EXPECT_EQ(bitmap.GetPixmap()->toImage().pixel(1, 0), 0xFF0000FFu);
    dc.DeleteDC();
}

// --- Selection and attributes ---------------------------------------------------

TEST(DCSelection, EachKindReturnsThePreviousObject)
{
    CDC dc;
    CPen pen(PS_SOLID, 1, kRed);
    CBrush brush(kRed);
    CFont font;
    font.CreateStockObject(DEFAULT_GUI_FONT);
    EXPECT_EQ(dc.GetCurrentFont(), &g_DefaultFont);
    EXPECT_EQ(dc.SelectObject(&pen), nullptr);
    EXPECT_EQ(dc.SelectObject(static_cast<CPen*>(nullptr)), &pen);
    EXPECT_EQ(dc.SelectObject(&brush), nullptr);
    EXPECT_EQ(dc.GetCurrentBrush(), &brush);
    EXPECT_EQ(dc.SelectObject(&font), &g_DefaultFont);
    EXPECT_EQ(dc.SelectObject(static_cast<CBitmap*>(nullptr)), nullptr);
    EXPECT_EQ(dc.SelectObject(static_cast<CRgn*>(nullptr)), 0);
    EXPECT_EQ(dc.SelectStockObject(NULL_PEN), nullptr);
    EXPECT_EQ(dc.SelectPalette(nullptr, 0), nullptr);
    EXPECT_EQ(dc.GetCurrentPalette(), nullptr);
    EXPECT_EQ(dc.GetCurrentBitmap(), nullptr);

    // Default font: Geneva, cell height 10.
    EXPECT_STREQ(g_DefaultFont.GetLogFontRecord().lfFaceName, "Geneva");
    EXPECT_EQ(g_DefaultFont.GetLogFontRecord().lfHeight, 10);
}

TEST(DCSelection, GenericSelectionGoesByKindToTheContextOfThePainter)
{
    QImage image = test::WhiteImage(4, 4);
    CDC dc(nullptr, new QPainter(&image), nullptr);
    CPen pen(PS_SOLID, 1, kRed);
    CBrush brush(kBlue);
    CFont font;
    CBitmap bitmap;
    CRgn region;
    CPalette palette;
    EXPECT_EQ(dc.SelectObject(static_cast<CGdiObject*>(&pen)), nullptr);
    EXPECT_EQ(dc.GetCurrentPen(), &pen);
    EXPECT_EQ(dc.SelectObject(static_cast<CGdiObject*>(&brush)), nullptr);
    EXPECT_EQ(dc.GetCurrentBrush(), &brush);
    EXPECT_EQ(dc.SelectObject(static_cast<CGdiObject*>(&font)), &g_DefaultFont);
    EXPECT_EQ(dc.GetCurrentFont(), &font);
    for (CGdiObject* unselectable : std::initializer_list<CGdiObject*>{&bitmap, &region, &palette, nullptr})
        EXPECT_EQ(dc.SelectObject(unselectable), nullptr);
    EXPECT_EQ(CDC::SelectGdiObject(dc.GetSafeHdc(), &pen), &pen);

    // Without a painter there is no context to select into.
    CDC bare;
    EXPECT_EQ(bare.SelectObject(static_cast<CGdiObject*>(&pen)), nullptr);
    EXPECT_EQ(bare.GetCurrentPen(), nullptr);
}

TEST(DCAttributes, StoredValues)
{
    QImage image = test::WhiteImage(4, 4);
    CDC dc(nullptr, new QPainter(&image), nullptr);
    EXPECT_EQ(dc.GetTextColor(), kBlack);
    EXPECT_EQ(dc.GetBkColor(), test::kWhite);
    EXPECT_EQ(dc.SetTextColor(kRed), kBlack);
    EXPECT_EQ(dc.GetTextColor(), kRed);
    EXPECT_EQ(dc.SetBkColor(kBlue), test::kWhite);
    EXPECT_EQ(dc.SetBkMode(TRANSPARENT), OPAQUE);
    EXPECT_EQ(dc.GetBkMode(), TRANSPARENT);
    EXPECT_EQ(dc.SetTextAlign(24), 0u);
    EXPECT_EQ(dc.SetTextAlign(TA_CENTER), 24u);
    EXPECT_EQ(dc.GetTextAlign(), 0u);
    EXPECT_EQ(dc.GetNearestColor(0x123456), 0x123456u);
    EXPECT_EQ(dc.SetMapMode(8), 0);
    EXPECT_EQ(dc.GetMapMode(), 0);
    EXPECT_EQ(dc.SaveDC(), 0);
    EXPECT_EQ(dc.RestoreDC(-1), 0);
}

TEST(DCAttributes, RasterModesInvertNotXorAndCopy)
{
    QImage image = test::WhiteImage(4, 4);
    CDC dc(nullptr, new QPainter(&image), nullptr);
    struct Row
    {
        int mode;
        int before;
        QPainter::CompositionMode painter;
    };
    // Each mode reports the one before it; copy after copy changes nothing.
    const Row rows[] = {
        {R2_COPYPEN, R2_COPYPEN, QPainter::CompositionMode_SourceOver},
        {R2_NOT, R2_COPYPEN, QPainter::RasterOp_NotSource},
        {R2_NOTXORPEN, R2_NOT, QPainter::RasterOp_NotSourceXorDestination},
        {R2_COPYPEN, R2_NOTXORPEN, QPainter::CompositionMode_SourceOver},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.mode);
        EXPECT_EQ(dc.SetROP2(row.mode), row.before);
        EXPECT_EQ(dc.GetROP2(), row.mode);
        EXPECT_EQ(dc.GetPainter()->compositionMode(), row.painter);
    }
    // XOR is not available: told, and nothing changes.
    const std::string keep = std::getenv("QN_NOT_IMPLEMENTED") != nullptr ? std::getenv("QN_NOT_IMPLEMENTED") : "";
    unsetenv("QN_NOT_IMPLEMENTED");
    testing::internal::CaptureStderr();
    EXPECT_EQ(dc.SetROP2(R2_XORPEN), R2_COPYPEN);
    const std::string warning = testing::internal::GetCapturedStderr();
    setenv("QN_NOT_IMPLEMENTED", keep.c_str(), 1);
    EXPECT_NE(warning.find("SetROP2::Mode"), std::string::npos) << warning;
    EXPECT_EQ(dc.GetPainter()->compositionMode(), QPainter::CompositionMode_SourceOver);
    EXPECT_EQ(dc.GetROP2(), R2_COPYPEN);
}

TEST(DCAttributes, ANotXorLineDrawnTwiceLeavesThePixelsAsTheyWere)
{
    QImage image = test::WhiteImage(8, 8);
    for (int x = 4; x < 8; ++x)
        image.setPixel(x, 3, qRgb(0, 0, 0));
    const QImage before = image.copy();
    const auto line = [&image] {
        CDC dc(nullptr, new QPainter(&image), nullptr);
        CPen black;
        black.CreatePen(PS_SOLID, 1, RGB(0, 0, 0));
        CPen* old = dc.SelectObject(&black);
        dc.SetROP2(R2_NOTXORPEN);
        dc.MoveTo(0, 3);
        dc.LineTo(7, 3);
        dc.SelectObject(old);
    };
    line();
    // The black pen inverts: white turns black, black turns white.
    EXPECT_EQ(qGray(image.pixel(1, 3)), 0);
    EXPECT_EQ(qGray(image.pixel(5, 3)), 255);
    EXPECT_EQ(qGray(image.pixel(1, 2)), 255);
    line();
    EXPECT_EQ(image, before);
}

TEST(DCAttributes, DeviceResolution)
{
    QImage image = test::WhiteImage(4, 4);
    CDC dc(nullptr, new QPainter(&image), nullptr);
    EXPECT_EQ(dc.GetDeviceCaps(LOGPIXELSX), 72);
    EXPECT_EQ(dc.GetDeviceCaps(LOGPIXELSY), 72);
    EXPECT_EQ(dc.GetDpiY(), 72);
    EXPECT_EQ(dc.GetDeviceCaps(8), 0);
}

TEST(DCCoordinates, ViewportOrigin)
{
    CDC dc;
    EXPECT_EQ(dc.SetViewportOrg(10, 20), CPoint(0, 0));
    EXPECT_EQ(dc.OffsetViewportOrg(5, -5), CPoint(10, 20));
    EXPECT_EQ(dc.GetViewportOrg(), CPoint(15, 15));
    EXPECT_EQ(dc.SetViewportOrg(tagPOINT{1, 2}), CPoint(15, 15));
    EXPECT_EQ(dc.GetWindowOrg(), CPoint(0, 0));
    tagPOINT point{3, 4};
    dc.LPtoDP(&point);
    dc.DPtoLP(&point);
    EXPECT_EQ(CPoint(point), CPoint(3, 4));
    tagSIZE size{7, 8};
    dc.LPtoDP(&size);
    dc.HIMETRICtoLP(&size);
    EXPECT_EQ(CSize(size), CSize(7, 8));
}

// --- Clipping ----------------------------------------------------------------------

struct ClipCase
{
    const char* name;
    std::function<void(CDC&)> clip;
    std::vector<CRect> visible;
};

TEST(DCClipping, WhatAFullFillLeavesVisible)
{
    const auto region = [](int l, int t, int r, int b) {
        auto rgn = std::make_shared<CRgn>();
        rgn->CreateRectRgn(l, t, r, b);
        return rgn;
    };
    const std::vector<ClipCase> cases = {
        {"no clip", [](CDC&) {}, {CRect(0, 0, 10, 10)}},
        {"select", [&](CDC& dc) { dc.SelectClipRgn(region(1, 1, 4, 4).get()); }, {CRect(1, 1, 4, 4)}},
        {"replace",
         [&](CDC& dc) {
             dc.SelectClipRgn(region(1, 1, 4, 4).get());
             dc.SelectClipRgn(region(5, 5, 8, 8).get());
         },
         {CRect(5, 5, 8, 8)}},
        {"intersect",
         [&](CDC& dc) {
             dc.SelectClipRgn(region(1, 1, 6, 6).get());
             dc.IntersectClipRect(3, 3, 8, 8);
         },
         {CRect(3, 3, 6, 6)}},
        {"intersect disjoint",
         [](CDC& dc) {
             dc.IntersectClipRect(0, 0, 3, 3);
             dc.IntersectClipRect(5, 5, 8, 8);
         },
         {}},
        {"intersect an unclipped context", [](CDC& dc) { dc.IntersectClipRect(2, 3, 7, 9); }, {CRect(2, 3, 7, 9)}},
        {"union of two",
         [&](CDC& dc) {
             CRgn both;
             both.CreateRectRgn(0, 0, 0, 0);
             both.CombineRgn(region(0, 0, 3, 3).get(), region(6, 6, 9, 9).get(), RGN_OR);
             dc.SelectClipRgn(&both);
         },
         {CRect(0, 0, 3, 3), CRect(6, 6, 9, 9)}},
        {"offset",
         [&](CDC& dc) {
             dc.SelectClipRgn(region(0, 0, 3, 3).get());
             dc.OffsetClipRgn(tagSIZE{4, 5});
         },
         {CRect(4, 5, 7, 8)}},
        {"off again",
         [&](CDC& dc) {
             dc.SelectClipRgn(region(0, 0, 3, 3).get());
             dc.SelectClipRgn(nullptr);
         },
         {CRect(0, 0, 10, 10)}},
        {"regions ignore the viewport origin",
         [&](CDC& dc) {
             dc.SetViewportOrg(2, 2);
             dc.SelectClipRgn(region(0, 0, 4, 4).get());
         },
         {CRect(2, 2, 4, 4)}},
    };
    for (const ClipCase& c : cases) {
        const QImage image = Render(10, 10, [&](CDC& dc) {
            c.clip(dc);
            dc.FillSolidRect(0, 0, 10, 10, kRed);
        });
        Rows expected(10, std::string(10, '.'));
        for (const CRect& rect : c.visible) {
            const Rows part = Expected(10, 10, {rect});
            for (size_t y = 0; y < part.size(); ++y)
                for (size_t x = 0; x < part[y].size(); ++x)
                    if (part[y][x] == 'r')
                        expected[y][x] = 'r';
        }
        EXPECT_EQ(Picture(image), expected) << c.name;
    }
}

TEST(DCClipping, ClipBoxAndKind)
{
    CDC dc;
    CRgn region;
    region.CreateRectRgn(1, 2, 3, 4);
    tagRECT box{};
    EXPECT_EQ(dc.SelectClipRgn(&region), 1);
    EXPECT_EQ(dc.GetClipBox(&box), SIMPLEREGION);
    EXPECT_EQ(V(box), (Quad{1, 2, 3, 4}));
    EXPECT_EQ(dc.SelectClipRgn(nullptr), 1);
    EXPECT_EQ(dc.GetClipBox(&box), NULLREGION);
    EXPECT_EQ(dc.ExcludeClipRect(0, 0, 1, 1), 0);
    EXPECT_EQ(dc.PtVisible(1, 1), 0);
    EXPECT_EQ(dc.RectVisible(&box), 0);
}

TEST(DCClipping, AWindowContextStartsUnclippedOverItsClientArea)
{
    QWidget widget;
    widget.resize(30, 20);
    CWnd window(&widget);
    QImage image = test::WhiteImage(40, 25);
    {
        CDC dc(&window, new QPainter(&image), nullptr);
        EXPECT_EQ(dc.GetWindow(), &window);
        tagRECT box{};
        EXPECT_EQ(dc.GetClipBox(&box), NULLREGION);
        EXPECT_EQ(V(box), (Quad{0, 0, 30, 20}));
        dc.FillSolidRect(0, 0, 40, 25, kRed);
    }
    EXPECT_EQ(Picture(image), Expected(40, 25, {CRect(0, 0, 40, 25)}));
    window.Detach();
}

// --- Lines and shapes --------------------------------------------------------------

TEST(DCDrawing, LinesRunThroughPixelCentres)
{
    test::RecordingPaintDevice device;
    CPen pen(PS_SOLID, 0, kBlack);
    {
        CDC dc(nullptr, new QPainter(&device), nullptr);
        dc.SelectObject(&pen);
        dc.SetViewportOrg(5, 5);
        dc.MoveTo(0, 0);
        EXPECT_EQ(dc.LineTo(10, 0), 1);
        EXPECT_EQ(dc.MoveTo(0, 0), CPoint(15, 5));
    }
    ASSERT_EQ(device.Engine().lines.size(), 1u);
    EXPECT_EQ(device.Engine().lines[0], QLineF(5.5, 5.5, 15.5, 5.5));

    // Both ends are drawn; a 0.9-pixel pen covers 90% of each pixel.
    CPen onePixel(PS_SOLID, 1, kBlack);
    for (CPen* drawing : {&pen, &onePixel}) {
        const QImage image = Render(20, 8, [&](CDC& dc) {
            dc.SelectObject(drawing);
            dc.SetViewportOrg(5, 5);
            dc.MoveTo(0, 0);
            dc.LineTo(10, 0);
        });
        EXPECT_EQ(Picture(image), Expected(20, 8, {CRect(5, 5, 16, 6)}, drawing == &pen ? '+' : '#'));
    }
    const QImage vertical = Render(6, 8, [&](CDC& dc) {
        dc.SelectObject(&onePixel);
        dc.MoveTo(2, 1);
        dc.LineTo(2, 6);
    });
    EXPECT_EQ(Picture(vertical), Expected(6, 8, {CRect(2, 1, 3, 7)}, '#'));
}

TEST(DCDrawing, DashedPensDrawSolidLines)
{
    CPen dashed(PS_DASH, 3, kBlue);
    const QImage image = Render(14, 8, [&](CDC& dc) {
        dc.SelectObject(&dashed);
        dc.MoveTo(2, 4);
        dc.LineTo(10, 4);
    });
    const Rows picture = Picture(image);
    for (int y = 3; y <= 5; ++y)
        EXPECT_EQ(picture[static_cast<size_t>(y)].substr(2, 9), std::string(9, 'b')) << y;
}

TEST(DCDrawing, RectangleFillsInsideAndOutlinesThroughPixelCentres)
{
    CPen pen(PS_SOLID, 1, kBlack);
    CBrush brush(kRed);
    const QImage image = Render(10, 9, [&](CDC& dc) {
        dc.SelectObject(&pen);
        dc.SelectObject(&brush);
        EXPECT_EQ(dc.Rectangle(8, 7, 2, 2), 1);
    });
    EXPECT_EQ(Picture(image), (Rows{"..........", "..........", "..######..", "..#rrrr#..", "..#rrrr#..",
                                   "..#rrrr#..", "..######..", "..........", ".........."}));

    test::RecordingPaintDevice device;
    {
        CDC dc(nullptr, new QPainter(&device), nullptr);
        dc.SetViewportOrg(1, 1);
        dc.Rectangle(9, 9, 19, 19);
    }
    ASSERT_EQ(device.Engine().rects.size(), 2u);
    EXPECT_EQ(device.Engine().rects[0], QRectF(10, 10, 9, 9));      // the inside
    EXPECT_EQ(device.Engine().rects[1], QRectF(10.5, 10.5, 9, 9));  // the outline
}

TEST(DCDrawing, RectangleWithANullPenFillsOnlyTheInside)
{
    CPen nullPen;
    nullPen.CreateStockObject(NULL_PEN);
    CBrush brush(kRed);
    const QImage image = Render(10, 8, [&](CDC& dc) {
        dc.SelectObject(&nullPen);
        dc.SelectObject(&brush);
        dc.Rectangle(2, 2, 8, 7);
    });
    EXPECT_EQ(Picture(image), Expected(10, 8, {CRect(2, 2, 7, 6)}));
}

TEST(DCDrawing, RectangleWithoutPenOrBrushOutlinesInBlackOverATransparentFill)
{
    const QImage image = Render(8, 8, [](CDC& dc) { dc.Rectangle(1, 1, 6, 6); });
    EXPECT_EQ(Picture(image), (Rows{"........", ".+++++..", ".+...+..", ".+...+..", ".+...+..", ".+++++..",
                                   "........", "........"}));

    // Opaque again, the painter's brush (black) fills.
    CPen nullPen;
    nullPen.CreateStockObject(NULL_PEN);
    const QImage opaque = Render(8, 8, [&](CDC& dc) {
        dc.Mac_MakeOpaque();
        dc.SelectObject(&nullPen);
        dc.Rectangle(1, 1, 6, 6);
    });
    EXPECT_EQ(Picture(opaque), Expected(8, 8, {CRect(1, 1, 5, 5)}, '#'));
}

TEST(DCDrawing, EllipsePolygonAndBezierPassTheirGeometry)
{
    test::RecordingPaintDevice device;
    const tagPOINT square[] = {{0, 0}, {4, 0}, {4, 4}, {0, 4}};
    const tagPOINT curve[] = {{0, 0}, {1, 2}, {3, 2}, {4, 0}};
    {
        CDC dc(nullptr, new QPainter(&device), nullptr);
        dc.SetViewportOrg(-3, 2);
        EXPECT_EQ(dc.Ellipse(0, 0, 10, 6), 1);
        EXPECT_EQ(dc.Polygon(square, 4), 1);
        EXPECT_EQ(dc.Polygon(square, 0), 1);
        EXPECT_EQ(dc.PolyBezier(curve, 4), 1);
        EXPECT_EQ(dc.PolyBezier(curve, 3), 0);
        EXPECT_EQ(dc.PolyBezier(nullptr, 4), 0);
    }
    const auto& engine = device.Engine();
    ASSERT_EQ(engine.polygons.size(), 1u);
    EXPECT_EQ(engine.polygons[0], QPolygonF(QVector<QPointF>{{-3, 2}, {1, 2}, {1, 6}, {-3, 6}}));
    ASSERT_EQ(engine.ellipses.size(), 1u);
    EXPECT_EQ(engine.ellipses[0], QRectF(-2.5, 2.5, 9, 5));
    ASSERT_EQ(engine.paths.size(), 1u);
    const QPainterPath& path = engine.paths[0];
    ASSERT_EQ(path.elementCount(), 4);
    EXPECT_EQ(QPointF(path.elementAt(0)), QPointF(-2.5, 2.5));
    EXPECT_EQ(QPointF(path.elementAt(1)), QPointF(-2, 4));
    EXPECT_EQ(QPointF(path.elementAt(2)), QPointF(0, 4));
    EXPECT_EQ(QPointF(path.elementAt(3)), QPointF(1, 2));
}

// --- Filled rectangles ---------------------------------------------------------------

TEST(DCFilling, FillRectCoversTheRectangleAtAnyOrigin)
{
    struct Case
    {
        CPoint origin;
        tagRECT rect;
        CRect filled;
    };
    const Case cases[] = {
        {{0, 0}, {0, 0, 10, 5}, CRect(0, 0, 10, 5)},
        {{2, 1}, {0, 0, 10, 5}, CRect(2, 1, 12, 6)},
        {{-3, 0}, {0, 0, 10, 5}, CRect(-3, 0, 7, 5)},
        {{0, -2}, {1, 0, 4, 5}, CRect(1, -2, 4, 3)},
        {{0, 0}, {8, 2, 3, 4}, CRect(0, 0, 0, 0)},  // inverted: nothing
    };
    CBrush brush(kRed);
    for (const Case& c : cases) {
        const QImage image = Render(14, 8, [&](CDC& dc) {
            dc.SetViewportOrg(c.origin);
            dc.FillRect(&c.rect, &brush);
        });
        EXPECT_EQ(Picture(image), Expected(14, 8, {c.filled})) << c.origin.x << "," << c.origin.y;
    }
}

TEST(DCFilling, PatBltAndFillRectUseThePaintersBrushWithoutOne)
{
    CBrush brush(kBlue);
    const QImage image = Render(8, 4, [&](CDC& dc) {
        dc.SelectObject(&brush);
        EXPECT_EQ(dc.PatBlt(1, 1, 3, 2, PATCOPY), 1);
        const tagRECT rect{5, 0, 7, 4};
        dc.FillRect(&rect, nullptr);  // the brush PatBlt left on the painter
    });
    EXPECT_EQ(Picture(image), (Rows{".....bb.", ".bbb.bb.", ".bbb.bb.", ".....bb."}));
}

TEST(DCFilling, SolidRectanglesExtendAgainstNegativeSizes)
{
    const QImage image = Render(10, 6, [](CDC& dc) {
        dc.SetViewportOrg(1, 0);
        dc.FillSolidRect(0, 0, 3, 2, kRed);
        dc.FillSolidRect(8, 5, -2, -3, kBlue);
        const tagRECT rect{3, 4, 5, 6};
        dc.FillSolidRect(&rect, kGreen);
    });
    EXPECT_EQ(Picture(image), (Rows{".rrr......", ".rrr......", ".......bb.", ".......bb.", "....gg.bb.",
                                   "....gg...."}));
}

TEST(DCFilling, Draw3dRect)
{
    const QImage image = Render(12, 12, [](CDC& dc) { dc.Draw3dRect(0, 0, 10, 10, kRed, kBlue); });
    EXPECT_EQ(Picture(image), (Rows{"rrrrrrrrrb..", "r........b..", "r........b..", "r........b..",
                                   "r........b..", "r........b..", "r........b..", "r........b..",
                                   "r........b..", "bbbbbbbbbb..", "............", "............"}));
    const QImage fromRect = Render(12, 12, [](CDC& dc) {
        dc.SetViewportOrg(1, 1);
        const tagRECT rect{0, 0, 10, 10};
        dc.Draw3dRect(&rect, kRed, kBlue);
    });
    EXPECT_EQ(Picture(fromRect)[1], ".rrrrrrrrrb.");
    EXPECT_EQ(Picture(fromRect)[10], ".bbbbbbbbbb.");
}

TEST(DCFilling, FrameRectOutlinesTheOutermostPixels)
{
    CBrush brush(kBlue);
    const QImage image = Render(10, 8, [&](CDC& dc) {
        const tagRECT rect{8, 6, 2, 2};
        dc.FrameRect(&rect, &brush);
        dc.FrameRect(&rect, nullptr);
    });
    EXPECT_EQ(Picture(image), (Rows{"..........", "..........", "..bbbbbb..", "..b....b..", "..b....b..",
                                   "..bbbbbb..", "..........", ".........."}));
}

TEST(DCFilling, DragRectangles)
{
    const QImage image = Render(12, 12, [](CDC& dc) {
        const CRect rect(2, 2, 10, 10);
        dc.Mac_DragRect(&rect);
    });
    const QColor inside = image.pixelColor(5, 5);
    EXPECT_LT(inside.red(), 255);
    EXPECT_EQ(inside.blue(), 255);
    EXPECT_EQ(image.pixel(0, 0), 0xFFFFFFFFu);
    EXPECT_EQ(image.pixel(11, 11), 0xFFFFFFFFu);

    // The feedback rectangle of the old interface draws nothing and leaves
    // clipping off and the brush selection as it was.
    CBrush selected(kRed);
    CBrush other(kBlue);
    const QImage untouched = Render(12, 12, [&](CDC& dc) {
        dc.SelectObject(&selected);
        const CRect rect(1, 1, 8, 8);
        const CRect last(2, 2, 9, 9);
        dc.DrawDragRect(&rect, tagSIZE{2, 2}, &last, tagSIZE{2, 2}, &other, &other);
        EXPECT_EQ(dc.GetCurrentBrush(), &selected);
        tagRECT box{};
        EXPECT_EQ(dc.GetClipBox(&box), NULLREGION);
    });
    EXPECT_EQ(Picture(untouched), Expected(12, 12, {}));
}

// --- Bitmaps -----------------------------------------------------------------------

TEST(DCBitmaps, DrawBitmapScalesIntoPainterCoordinates)
{
    const unsigned char grey[4] = {0, 0, 0, 0};
    CBitmap black;
    ASSERT_TRUE(black.Mac_CreateGrayBitmap(2, 2, grey));
    const QImage image = Render(12, 12, [&](CDC& dc) {
        dc.SetViewportOrg(10, 10);
        dc.DrawBitmap(CRect(2, 3, 6, 9), black, CRect(0, 0, 0, 0));
    });
    EXPECT_EQ(Picture(image), Expected(12, 12, {CRect(2, 3, 6, 9)}, '#'));

    const unsigned char halves[4] = {0, 255, 0, 255};
    CBitmap striped;
    ASSERT_TRUE(striped.Mac_CreateGrayBitmap(2, 2, halves));
    const QImage part = Render(6, 6, [&](CDC& dc) { dc.DrawBitmap(CRect(1, 1, 5, 5), striped, CRect(0, 0, 1, 2)); });
    EXPECT_EQ(Picture(part), Expected(6, 6, {CRect(1, 1, 5, 5)}, '#'));
}

} // namespace
} // namespace qn
