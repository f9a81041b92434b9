#include "../GdiTestSupport.h"

#include "Mac/MacMFC/GDI/Bitmap.h"
#include "Mac/MacMFC/GDI/Brush.h"
#include "Mac/MacMFC/GDI/Colors.h"
#include "Mac/MacMFC/GDI/Font.h"
#include "Mac/MacMFC/GDI/MusicFontText.h"
#include "Mac/MacMFC/GDI/Pen.h"
#include "Mac/MacMFC/GDI/Rgn.h"

#include <gtest/gtest.h>

#include <QtGui/QFont>

#include <array>
#include <cstring>
#include <string>

namespace qn {
namespace {

using test::kBlue;
using test::kGreen;
using test::kRed;
using test::RecordingPaintDevice;
using Quad = std::array<int, 4>;

Quad RectQuad(const tagRECT& r)
{
    return {r.left, r.top, r.right, r.bottom};
}

// --- Colours and the music font's characters ---------------------------------

TEST(GdiColors, ConvertBetweenWindowsAndQtValues)
{
    EXPECT_EQ(ToQColor(0x00FF0000), QColor(0, 0, 255, 255));
    EXPECT_EQ(ToQColor(0xFF000000), QColor(0, 0, 0, 0));
    EXPECT_EQ(ToQColor(0x80102030), QColor(0x30, 0x20, 0x10, 127));
    EXPECT_EQ(FromQColor(QColor(1, 2, 3)), 0x00030201u);
    EXPECT_EQ(FromQColor(QColor(1, 2, 3, 0)), 0xFF030201u);
    for (COLORREF colour : {0x00000000u, 0x00123456u, 0x7FABCDEFu, 0xFFFFFFFFu})
        EXPECT_EQ(FromQColor(ToQColor(colour)), colour) << std::hex << colour;
}

TEST(GdiMusicFontText, MapsGlyphCodesToPrivateUseCharacters)
{
    EXPECT_EQ(OrlaneCodeToQString(0x41), QString(QChar(0xF041)));
    EXPECT_EQ(OrlaneCodeToQString(0x00), QString(QChar(0xF000)));
    EXPECT_EQ(OrlaneCodeToQString(0xFF), QString(QChar(0xF0FF)));
    const char codes[] = {'\x41', '\x00', '\xE9'};
    EXPECT_EQ(OrlaneTextToQString(codes, 3), QString::fromUtf16(u"\uF041\uF000\uF0E9"));
    EXPECT_TRUE(OrlaneTextToQString(codes, -1).isEmpty());
    EXPECT_TRUE(OrlaneTextToQString(nullptr, 3).isEmpty());
}

// --- The common base -----------------------------------------------------------

TEST(GdiObject, HandleIsTheObjectOnceCreated)
{
    CPen pen;
    EXPECT_EQ(pen.GetSafeHandle(), nullptr);
    EXPECT_EQ(static_cast<CPen*>(pen), nullptr);
    pen.CreatePen(PS_SOLID, 1, 0);
    EXPECT_EQ(pen.GetSafeHandle(), &pen);
    EXPECT_EQ(static_cast<CPen*>(pen), &pen);
    EXPECT_EQ(CPen::FromHandle(&pen), &pen);
    EXPECT_EQ(CGdiObject::FromHandle(&pen), &pen);

    EXPECT_EQ(pen.DeleteObject(), 1);
    EXPECT_EQ(pen.GetSafeHandle(), nullptr);
    EXPECT_EQ(pen.DeleteObject(), 0);
    // The Qt pen outlives the handle.
    EXPECT_EQ(pen.GetQPen().color(), QColor(Qt::black));
}

TEST(GdiObject, AttachDetachAndCompareHandles)
{
    CBrush a(kRed);
    CBrush b;
    EXPECT_EQ(b.Attach(nullptr), 0);
    EXPECT_FALSE(a == b);
    EXPECT_EQ(b.Attach(&a), 1);
    EXPECT_TRUE(a == b);
    EXPECT_FALSE(a != b);
    EXPECT_EQ(b.Detach(), &a);
    EXPECT_EQ(b.GetSafeHandle(), nullptr);
    EXPECT_EQ(b.GetObject(0, nullptr), 0);
    EXPECT_EQ(b.CreateStockObject(WHITE_BRUSH), 0);
    EXPECT_EQ(b.GetObjectType(), 0);
    EXPECT_EQ(b.UnrealizeObject(), 1);
    EXPECT_EQ(afxMapHGDIOBJ(1), nullptr);
}

TEST(GdiObject, RunTimeClasses)
{
    struct Case
    {
        CRuntimeClass* type;
        const char* name;
        CRuntimeClass* base;
    };
    const Case cases[] = {
        {RUNTIME_CLASS(CGdiObject), "CGdiObject", RUNTIME_CLASS(CObject)},
        {RUNTIME_CLASS(CPen), "CPen", RUNTIME_CLASS(CGdiObject)},
        {RUNTIME_CLASS(CBrush), "CBrush", RUNTIME_CLASS(CGdiObject)},
        {RUNTIME_CLASS(CFont), "CFont", RUNTIME_CLASS(CGdiObject)},
        {RUNTIME_CLASS(CRgn), "CRgn", RUNTIME_CLASS(CGdiObject)},
        {RUNTIME_CLASS(CPalette), "CPalette", RUNTIME_CLASS(CGdiObject)},
        {RUNTIME_CLASS(CBitmap), "CBitmap", RUNTIME_CLASS(CGdiObject)},
        {RUNTIME_CLASS(CDC), "CDC", RUNTIME_CLASS(CObject)},
    };
    for (const Case& c : cases) {
        EXPECT_STREQ(c.type->m_lpszClassName, c.name);
        EXPECT_EQ(c.type->m_pBaseClass, c.base) << c.name;
        EXPECT_EQ(c.type->m_pfnCreateObject, nullptr) << c.name;
    }
    CFont font;
    EXPECT_TRUE(font.IsKindOf(RUNTIME_CLASS(CGdiObject)));
    EXPECT_FALSE(font.IsKindOf(RUNTIME_CLASS(CPen)));
}

// --- Pens ------------------------------------------------------------------------

TEST(GdiPen, ThinPensAreNineTenthsOfAPixelAndReadBackAsZero)
{
    CPen pen(PS_SOLID, 0, 255);
    EXPECT_EQ(pen.GetSafeHandle(), &pen);
    EXPECT_FLOAT_EQ(pen.GetWidth(), 0.9f);
    EXPECT_DOUBLE_EQ(pen.GetQPen().widthF(), static_cast<double>(0.9f));
    EXPECT_EQ(pen.GetQPen().color(), QColor(255, 0, 0));
    tagLOGPEN record{};
    EXPECT_EQ(pen.GetLogPen(&record), 1);
    EXPECT_EQ(record.lopnStyle, 0u);
    EXPECT_EQ(record.lopnWidth.x, 0);
    EXPECT_EQ(record.lopnWidth.y, 0);
    EXPECT_EQ(record.lopnColor, 255u);
}

TEST(GdiPen, StyleIsKeptButTheQtPenIsAlwaysSolid)
{
    CPen pen;
    EXPECT_EQ(pen.CreatePen(PS_DASH, 3, kBlue), 1);
    EXPECT_EQ(pen.GetStyle(), PS_DASH);
    EXPECT_EQ(pen.GetQPen().style(), Qt::SolidLine);
    EXPECT_DOUBLE_EQ(pen.GetQPen().widthF(), 3.0);
    tagLOGPEN record{};
    pen.GetLogPen(&record);
    EXPECT_EQ(record.lopnStyle, static_cast<unsigned int>(PS_DASH));
    EXPECT_EQ(record.lopnWidth.x, 3);
}

TEST(GdiPen, ColoursReadBackExactly)
{
    for (COLORREF colour : {0x000000u, 0xFFFFFFu, 0x123456u, 0x0180FFu, 0x7F7F7Fu}) {
        CPen pen(PS_SOLID, 1, colour);
        tagLOGPEN record{};
        pen.GetLogPen(&record);
        EXPECT_EQ(record.lopnColor, colour) << std::hex << colour;
        CBrush brush(colour);
        tagLOGBRUSH logBrush{};
        brush.GetLogBrush(&logBrush);
        EXPECT_EQ(logBrush.lbColor, colour) << std::hex << colour;
    }
    // The top byte (transparency) is not read back.
    CPen translucent(PS_SOLID, 1, 0x80102030);
    tagLOGPEN record{};
    translucent.GetLogPen(&record);
    EXPECT_EQ(record.lopnColor, 0x102030u);
    EXPECT_EQ(translucent.GetQPen().color().alpha(), 127);
}

TEST(GdiPen, IndirectAndUnsupportedCreation)
{
    CPen pen;
    tagLOGPEN record{PS_DOT, {4, 9}, kGreen};
    EXPECT_EQ(pen.CreatePenIndirect(&record), 1);
    EXPECT_EQ(pen.GetSafeHandle(), nullptr);
    EXPECT_EQ(pen.GetStyle(), PS_DOT);
    EXPECT_FLOAT_EQ(pen.GetWidth(), 4.0f);
    EXPECT_EQ(pen.GetQPen().color(), QColor(0, 255, 0));

    CPen other;
    tagLOGBRUSH brush{BS_SOLID, kRed, 0};
    EXPECT_EQ(other.CreatePen(PS_SOLID, 2, &brush, 0, nullptr), 0);
    EXPECT_EQ(other.GetExtLogPen(nullptr), 0);
    EXPECT_EQ(other.GetSafeHandle(), nullptr);
}

TEST(GdiPen, NullPenIsTheOnlyStockPen)
{
    CPen pen(PS_SOLID, 2, kRed);
    pen.DeleteObject();
    EXPECT_EQ(pen.CreateStockObject(BLACK_PEN), 0);
    EXPECT_EQ(pen.GetSafeHandle(), nullptr);
    EXPECT_EQ(pen.CreateStockObject(NULL_PEN), 1);
    EXPECT_EQ(pen.GetSafeHandle(), &pen);
    EXPECT_EQ(pen.GetStyle(), PS_NULL);
    // Its Qt pen stays as it was.
    EXPECT_EQ(pen.GetQPen().color(), QColor(255, 0, 0));
    EXPECT_DOUBLE_EQ(pen.GetQPen().widthF(), 2.0);
}

// --- Brushes ------------------------------------------------------------------------

TEST(GdiBrush, SolidBrushesOnly)
{
    CBrush empty;
    EXPECT_EQ(empty.GetQBrush().style(), Qt::NoBrush);
    EXPECT_EQ(empty.GetSafeHandle(), nullptr);

    CBrush hatched(5, kBlue);
    EXPECT_EQ(hatched.GetQBrush().style(), Qt::SolidPattern);
    EXPECT_EQ(hatched.GetQBrush().color(), QColor(0, 0, 255));
    EXPECT_EQ(hatched.GetSafeHandle(), &hatched);

    CBrush brush;
    EXPECT_EQ(brush.CreateSolidBrush(kGreen), 1);
    EXPECT_EQ(brush.GetQBrush().style(), Qt::SolidPattern);
    EXPECT_EQ(brush.GetSafeHandle(), &brush);

    const tagLOGBRUSH description{BS_SOLID, kRed, 0};
    EXPECT_EQ(brush.CreateHatchBrush(1, kRed), 0);
    EXPECT_EQ(brush.CreateBrushIndirect(&description), 0);
    EXPECT_EQ(brush.CreatePatternBrush(nullptr), 0);
    EXPECT_EQ(brush.CreateDIBPatternBrush(static_cast<void*>(nullptr), 0), 0);
    EXPECT_EQ(brush.CreateDIBPatternBrush(static_cast<const void*>(nullptr), 0), 0);
    EXPECT_EQ(brush.CreateSysColorBrush(5), 0);
    EXPECT_EQ(brush.GetQBrush().color(), QColor(0, 255, 0));

    EXPECT_EQ(brush.GetLogBrush(nullptr), 16);
    tagLOGBRUSH record{7, 7, 7};
    EXPECT_EQ(brush.GetLogBrush(&record), 16);
    EXPECT_EQ(record.lbStyle, BS_SOLID);
    EXPECT_EQ(record.lbColor, kGreen);
    EXPECT_EQ(record.lbHatch, 0u);
}

// --- Fonts --------------------------------------------------------------------------

TEST(GdiFont, CreateFontToQtFontAt72Dpi)
{
    RecordingPaintDevice device;
    CFont font;
    EXPECT_EQ(font.GetSafeHandle(), nullptr);
    EXPECT_EQ(font.CreateFont(-12, 0, 0, 0, 700, 1, 0, 0, 0, 0, 0, 0, 0, "Times"), 1);
    EXPECT_EQ(font.GetSafeHandle(), &font);
    const QFont qfont = font.ToQFont(&device);
    EXPECT_EQ(qfont.family(), "Times");
    EXPECT_DOUBLE_EQ(qfont.pointSizeF(), 12.0);
    EXPECT_EQ(qfont.weight(), 75);
    EXPECT_TRUE(qfont.italic());
    EXPECT_FALSE(qfont.underline());
    EXPECT_FALSE(qfont.strikeOut());

    CFont decorated;
    decorated.CreateFont(24, 5, 0, 0, 0, 0, 1, 1, 0, 0, 0, 0, 0, "Courier");
    const QFont decoratedQt = decorated.ToQFont(&device);
    EXPECT_DOUBLE_EQ(decoratedQt.pointSizeF(), 24.0);
    EXPECT_EQ(decoratedQt.weight(), QFont().weight());  // weight 0 keeps Qt's default
    EXPECT_FALSE(decoratedQt.italic());
    EXPECT_TRUE(decoratedQt.underline());
    EXPECT_TRUE(decoratedQt.strikeOut());
}

TEST(GdiFont, WeightsBetweenLogFontAndQt)
{
    RecordingPaintDevice device;
    struct Case
    {
        int logFontWeight;
        int qtWeight;
        int roundTrip;
    };
    const Case cases[] = {{1, 0, 100},    {100, 0, 100},  {101, 12, 200}, {200, 12, 200}, {300, 25, 300},
                          {400, 50, 400}, {450, 57, 500}, {500, 57, 500}, {600, 63, 600}, {700, 75, 700},
                          {800, 81, 800}, {900, 87, 900}, {901, 90, 910}, {950, 94, 950}};
    for (const Case& c : cases) {
        CFont font;
        font.CreateFont(-10, 0, 0, 0, c.logFontWeight, 0, 0, 0, 0, 0, 0, 0, 0, "Arial");
        const QFont qfont = font.ToQFont(&device);
        EXPECT_EQ(qfont.weight(), c.qtWeight) << c.logFontWeight;
        CFont back;
        back.CreateFontIndirect(qfont, &device);
        EXPECT_EQ(back.GetLogFontRecord().lfWeight, c.roundTrip) << c.logFontWeight;
    }
}

TEST(GdiFont, FromQtFont)
{
    RecordingPaintDevice device;
    CFont font;
    QFont normal("Helvetica");
    normal.setPointSizeF(12.0);
    EXPECT_EQ(font.CreateFontIndirect(normal, nullptr), 0);
    EXPECT_EQ(font.GetSafeHandle(), nullptr);
    EXPECT_EQ(font.CreateFontIndirect(normal, &device), 1);
    EXPECT_EQ(font.GetSafeHandle(), &font);
    const tagLOGFONTA& record = font.GetLogFontRecord();
    EXPECT_EQ(record.lfHeight, -12);
    EXPECT_EQ(record.lfWeight, 400);
    EXPECT_STREQ(record.lfFaceName, "Helvetica");
    EXPECT_EQ(record.lfItalic, 0);

    QFont styled("Helvetica");
    styled.setPointSizeF(9.5);
    styled.setStyle(QFont::StyleOblique);
    styled.setUnderline(true);
    styled.setWeight(QFont::Bold);
    font.CreateFontIndirect(styled, &device);
    EXPECT_EQ(font.GetLogFontRecord().lfHeight, -9);
    EXPECT_EQ(font.GetLogFontRecord().lfItalic, 1);
    EXPECT_EQ(font.GetLogFontRecord().lfUnderline, 1);
    EXPECT_EQ(font.GetLogFontRecord().lfWeight, 700);
}

TEST(GdiFont, RecordsInAndOut)
{
    CFont font;
    EXPECT_EQ(font.CreateFontIndirect(static_cast<const tagLOGFONTA*>(nullptr)), 0);
    tagLOGFONTA in{};
    in.lfHeight = -14;
    in.lfCharSet = SYMBOL_CHARSET;
    std::strcpy(in.lfFaceName, "Orlane");
    EXPECT_EQ(font.CreateFontIndirect(&in), 1);
    EXPECT_TRUE(font.IsMusicFont());

    EXPECT_EQ(font.GetObject(0, nullptr), 284);
    tagLOGFONTA out{};
    EXPECT_EQ(font.GetObject(100, &out), 0);
    EXPECT_EQ(font.GetObject(sizeof out, &out), 1);
    EXPECT_EQ(std::memcmp(&in, &out, sizeof in), 0);
    tagLOGFONTA viaLogFont{};
    EXPECT_EQ(font.GetLogFont(&viaLogFont), 1);
    EXPECT_EQ(std::memcmp(&in, &viaLogFont, sizeof in), 0);
    // Through a const object, the base's GetObject answers.
    const CFont& constFont = font;
    EXPECT_EQ(constFont.GetObject(sizeof out, &out), 0);
}

TEST(GdiFont, FaceNamesAreCutTo255Bytes)
{
    const std::string longName(300, 'x');
    CFont font;
    font.CreateFont(-10, 0, 0, 0, 400, 0, 0, 0, 0, 0, 0, 0, 0, longName.c_str());
    EXPECT_EQ(std::strlen(font.GetLogFontRecord().lfFaceName), 255u);
    font.CreateFont(-10, 0, 0, 0, 400, 0, 0, 0, 0, 0, 0, 0, 0, nullptr);
    EXPECT_STREQ(font.GetLogFontRecord().lfFaceName, "");
}

TEST(GdiFont, StockFonts)
{
    for (int index : {ANSI_VAR_FONT, DEFAULT_GUI_FONT}) {
        CFont font;
        font.CreateFont(30, 1, 2, 3, 700, 1, 1, 1, 2, 1, 1, 1, 1, "Other");
        EXPECT_EQ(font.CreateStockObject(index), 1);
        tagLOGFONTA expected{};
        expected.lfHeight = -10;
        std::strcpy(expected.lfFaceName, "Arial");
        EXPECT_EQ(std::memcmp(&font.GetLogFontRecord(), &expected, sizeof expected), 0) << index;
    }
    CFont none;
    EXPECT_EQ(none.CreateStockObject(SYSTEM_FONT), 0);
    EXPECT_EQ(none.GetSafeHandle(), nullptr);
}

TEST(GdiFont, PointFontsUseTheContextsResolution)
{
    QImage image = test::WhiteImage(10, 10);
    CDC dc(nullptr, new QPainter(&image), nullptr);
    CFont font;
    EXPECT_EQ(font.CreatePointFont(12, "Arial", nullptr), 0);
    EXPECT_EQ(font.CreatePointFont(12, "Arial", &dc), 1);
    EXPECT_EQ(font.GetLogFontRecord().lfHeight, 12);
    EXPECT_EQ(font.GetLogFontRecord().lfCharSet, DEFAULT_CHARSET);
    EXPECT_STREQ(font.GetLogFontRecord().lfFaceName, "Arial");

    QImage image100 = test::WhiteImage(10, 10);
    image100.setDotsPerMeterY(3937);  // 100 dpi
    CDC hundred(nullptr, new QPainter(&image100), nullptr);
    tagLOGFONTA record{};
    record.lfHeight = 9;
    record.lfWeight = 700;
    EXPECT_EQ(font.CreatePointFontIndirect(&record, &hundred), 1);
    EXPECT_EQ(font.GetLogFontRecord().lfHeight, 12);  // trunc(100 * 9 / 72)
    EXPECT_EQ(font.GetLogFontRecord().lfWeight, 700);
}

TEST(GdiFont, MeasuringText)
{
    RecordingPaintDevice device;
    QPainter painter(&device);
    CFont font;
    font.CreateFont(-12, 0, 0, 0, 400, 0, 0, 0, 0, 0, 0, 0, 0, "DejaVu Sans");
    const QFontMetrics metrics(font.ToQFont(&device), &device);

    EXPECT_EQ(font.MeasureText(&painter, "Hello", -1), metrics.horizontalAdvance("Hello"));
    EXPECT_EQ(font.MeasureText(&painter, "Hello", 3), metrics.horizontalAdvance("Hel"));
    EXPECT_EQ(font.MeasureText(&painter, "Gr\xC3\xBC\xC3\x9F" "e", -1), metrics.horizontalAdvance(QString::fromUtf8("Grüße")));
    // A count past the end stops at the terminating zero.
    EXPECT_EQ(font.MeasureText(&painter, "Hi", 50), metrics.horizontalAdvance("Hi"));

    CFont music;
    music.CreateFont(-12, 0, 0, 0, 400, 0, 0, 0, SYMBOL_CHARSET, 0, 0, 0, 0, "DejaVu Sans");
    const QFontMetrics musicMetrics(music.ToQFont(&device), &device);
    EXPECT_EQ(music.MeasureText(&painter, "AB", 2), musicMetrics.horizontalAdvance(QString::fromUtf16(u"\uF041\uF042")));
    EXPECT_EQ(music.MeasureText(&painter, "AB", -1), 0);
}

TEST(GdiFont, LettersInWidth)
{
    RecordingPaintDevice device;
    QPainter painter(&device);
    CFont font;
    font.CreateFont(-12, 0, 0, 0, 400, 0, 0, 0, 0, 0, 0, 0, 0, "DejaVu Sans Mono");
    const int one = font.MeasureText(&painter, "W", 1);
    const int three = font.MeasureText(&painter, "WWW", 3);
    const int four = font.MeasureText(&painter, "WWWW", 4);
    ASSERT_GT(one, 0);
    ASSERT_LT(three, four);
    EXPECT_EQ(font.CalculateNumLettersInWidth(&painter, "WWWWWW", -1, three), 3);
    EXPECT_EQ(font.CalculateNumLettersInWidth(&painter, "WWWWWW", -1, four - 1), 3);
    EXPECT_EQ(font.CalculateNumLettersInWidth(&painter, "WWWWWW", 2, four), 2);
    EXPECT_EQ(font.CalculateNumLettersInWidth(&painter, "WWWWWW", -1, one - 1), 0);
    // A prefix never ends inside a character of two bytes.
    const char* accented = "\xC3\xA9\xC3\xA9\xC3\xA9";
    for (int width = 0; width < 4 * one; ++width)
        EXPECT_EQ(font.CalculateNumLettersInWidth(&painter, accented, -1, width) % 2, 0) << width;
}

TEST(GdiFont, GeneratedFontNames)
{
    struct Case
    {
        bool italic;
        bool bold;
        const char* name;
    };
    const Case cases[] = {{true, true, "Arial Bold Italic"},
                          {true, false, "Arial Italic"},
                          {false, true, "Arial Bold"},
                          {false, false, "Arial"}};
    for (const Case& c : cases)
        EXPECT_STREQ(GenerateFontName("Arial", c.italic, c.bold), c.name);
    EXPECT_STREQ(GenerateFontName("", false, false), "");
}

// --- Regions ----------------------------------------------------------------------

TEST(GdiRgn, RectangularRegionsAreNormalised)
{
    CRgn region;
    EXPECT_EQ(region.GetSafeHandle(), nullptr);
    EXPECT_EQ(region.CreateRectRgn(20, 30, 10, 5), 1);
    EXPECT_EQ(region.GetSafeHandle(), &region);
    tagRECT box{};
    EXPECT_EQ(region.GetRgnBox(&box), SIMPLEREGION);
    EXPECT_EQ(RectQuad(box), (Quad{10, 5, 20, 30}));

    const tagRECT rect{4, 3, 2, 1};
    EXPECT_EQ(region.SetRectRgn(&rect), 1);
    region.GetRgnBox(&box);
    EXPECT_EQ(RectQuad(box), (Quad{2, 1, 4, 3}));
    EXPECT_EQ(region.CreateRectRgnIndirect(nullptr), 0);
    region.GetRgnBox(&box);
    EXPECT_EQ(RectQuad(box), (Quad{2, 1, 4, 3}));
}

TEST(GdiRgn, OnlyUnionCombines)
{
    CRgn a;
    a.CreateRectRgn(0, 0, 10, 10);
    CRgn b;
    b.CreateRectRgn(20, 5, 30, 15);
    CRgn combined;
    combined.CreateRectRgn(0, 0, 0, 0);
    for (int mode : {RGN_AND, RGN_XOR, RGN_DIFF, RGN_COPY}) {
        EXPECT_EQ(combined.CombineRgn(&a, &b, mode), 0);
        EXPECT_TRUE(combined.GetRects().empty()) << mode;
    }
    EXPECT_EQ(combined.CombineRgn(&a, &b, RGN_OR), 0);
    ASSERT_EQ(combined.GetRects().size(), 2u);
    EXPECT_EQ(RectQuad(combined.GetRects()[0]), (Quad{0, 0, 10, 10}));
    EXPECT_EQ(RectQuad(combined.GetRects()[1]), (Quad{20, 5, 30, 15}));
    tagRECT box{};
    EXPECT_EQ(combined.GetRgnBox(&box), COMPLEXREGION);
    EXPECT_EQ(RectQuad(box), (Quad{0, 0, 30, 15}));

    // A region may be combined with itself.
    combined.CombineRgn(&combined, &a, RGN_OR);
    EXPECT_EQ(combined.GetRects().size(), 3u);
    EXPECT_EQ(combined.CombineRgn(nullptr, &a, RGN_OR), 0);
    EXPECT_EQ(combined.GetRects().size(), 3u);
}

TEST(GdiRgn, CopyingFromNullTurnsClippingOff)
{
    CRgn region;
    region.CreateRectRgn(1, 2, 3, 4);
    EXPECT_EQ(region.CopyRgn(nullptr), 1);
    EXPECT_TRUE(region.IsClippingOff());
    tagRECT box{};
    EXPECT_EQ(region.GetRgnBox(&box), NULLREGION);
    EXPECT_EQ(RectQuad(box), (Quad{1, 2, 3, 4}));

    CRgn simple;
    simple.CreateRectRgn(5, 6, 7, 8);
    EXPECT_EQ(region.CopyRgn(&simple), SIMPLEREGION);
    EXPECT_TRUE(region.IsClippingOff());  // the marker is not copied
    CRgn complex;
    complex.CreateRectRgn(0, 0, 0, 0);
    complex.CombineRgn(&simple, &simple, RGN_OR);
    EXPECT_EQ(region.CopyRgn(&complex), COMPLEXREGION);
    EXPECT_EQ(region.GetRects().size(), 2u);

    const tagRECT limit{6, 0, 100, 100};
    region.MacIntersectWithRect(&limit);
    EXPECT_FALSE(region.IsClippingOff());
    EXPECT_EQ(RectQuad(region.GetRects()[0]), (Quad{6, 6, 7, 8}));
    EXPECT_EQ(region.GetRgnBox(&box), COMPLEXREGION);
}

TEST(GdiRgn, IntersectAndOffset)
{
    CRgn region;
    region.CreateRectRgn(0, 0, 10, 10);
    const tagRECT inside{5, 5, 20, 20};
    region.MacIntersectWithRect(&inside);
    tagRECT box{};
    region.GetRgnBox(&box);
    EXPECT_EQ(RectQuad(box), (Quad{5, 5, 10, 10}));
    const tagRECT apart{50, 50, 60, 60};
    region.MacIntersectWithRect(&apart);
    region.GetRgnBox(&box);
    EXPECT_EQ(RectQuad(box), (Quad{0, 0, 0, 0}));

    CRgn moved;
    moved.CreateRectRgn(0, 0, 10, 10);
    EXPECT_EQ(moved.OffsetRgn(3, -2), 1);
    EXPECT_EQ(moved.OffsetRgn(tagPOINT{1, 1}), 1);
    moved.GetRgnBox(&box);
    EXPECT_EQ(RectQuad(box), (Quad{4, -1, 14, 9}));

    EXPECT_EQ(moved.EqualRgn(&moved), 0);
    EXPECT_EQ(moved.PtInRegion(5, 5), 0);
    EXPECT_EQ(moved.RectInRegion(&apart), 0);
}

} // namespace
} // namespace qn
