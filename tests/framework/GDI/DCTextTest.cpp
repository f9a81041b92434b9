#include "../GdiTestSupport.h"

#include "Mac/MacMFC/GDI/DC.h"
#include "Mac/MacMFC/GDI/Font.h"
#include "Mac/MacMFC/GDI/Rgn.h"

#include <gtest/gtest.h>

#include <QtGui/QFontMetrics>
#include <QtGui/QImage>
#include <QtGui/QPainter>

#include <cmath>
#include <memory>
#include <string>

namespace qn {
namespace {

using test::kBlack;
using test::kRed;
using test::RecordedText;
using test::RecordingPaintDevice;

constexpr int kFontHeight = 12;

// A context over a recording device with a 12-pixel DejaVu Sans selected.
class DCText : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_font.CreateFont(-kFontHeight, 0, 0, 0, 400, 0, 0, 0, 0, 0, 0, 0, 0, "DejaVu Sans");
        m_dc = std::make_unique<CDC>(nullptr, new QPainter(&m_device), nullptr);
        m_dc->SelectObject(&m_font);
    }

    CDC& DC() { return *m_dc; }
    const std::vector<RecordedText>& Texts() const { return m_device.Texts(); }
    const RecordedText& Last() const { return m_device.Texts().back(); }
    int Width(const char* text) { return DC().GetTextExtent(text, -1).cx; }

    RecordingPaintDevice m_device;
    CFont m_font;
    std::unique_ptr<CDC> m_dc;
};

// --- TextOut -------------------------------------------------------------------------

TEST_F(DCText, TextOutPlacesTheBaselineByTheAlignment)
{
    const int width = Width("Hello");
    ASSERT_GT(width, 0);
    struct Case
    {
        unsigned int align;
        CPoint origin;
        double x;
        double y;
    };
    const Case cases[] = {
        {TA_TOP | TA_LEFT, {0, 0}, 100, 50 + kFontHeight},
        {TA_BASELINE, {0, 0}, 100, 50},
        {TA_BOTTOM, {0, 0}, 100, 50 - kFontHeight / 4},
        {TA_CENTER | TA_BASELINE, {0, 0}, std::trunc(100 - width * 0.5), 50},
        {TA_RIGHT | TA_BASELINE, {0, 0}, 100.0 - width, 50},
        {TA_BASELINE, {10, 20}, 110, 70},
    };
    for (const Case& c : cases) {
        DC().SetTextAlign(c.align);
        DC().SetViewportOrg(c.origin);
        EXPECT_EQ(DC().TextOut(100, 50, "Hello", 5), 1);
        ASSERT_FALSE(Texts().empty());
        EXPECT_EQ(Last().text, "Hello");
        EXPECT_DOUBLE_EQ(Last().position.x(), c.x) << c.align;
        EXPECT_DOUBLE_EQ(Last().position.y(), c.y) << c.align;
        EXPECT_TRUE(Last().transform.isIdentity());
    }
}

TEST_F(DCText, TextOutDrawsUtf8InTheTextColour)
{
    DC().SetTextAlign(TA_BASELINE);
    DC().SetTextColor(kRed);
    DC().TextOut(0, 20, "Gr\xC3\xBC\xC3\x9F" "e", -1);
    EXPECT_EQ(Last().text, QString::fromUtf8("Grüße"));
    EXPECT_EQ(Last().pen.color(), QColor(255, 0, 0));
    EXPECT_EQ(Last().font.family(), "DejaVu Sans");
    EXPECT_DOUBLE_EQ(Last().font.pointSizeF(), 12.0);

    // The count limits the text drawn, not only the text measured.
    DC().TextOut(0, 20, "abcdef", 3);
    EXPECT_EQ(Last().text, "abc");
    DC().TextOut(0, 20, CString("xyz"));
    EXPECT_EQ(Last().text, "xyz");
}

TEST_F(DCText, TheMusicFontDrawsItsGlyphCodes)
{
    CFont music;
    music.CreateFont(-20, 0, 0, 0, 400, 0, 0, 0, SYMBOL_CHARSET, 0, 0, 0, 0, "DejaVu Sans");
    DC().SelectObject(&music);
    DC().SetTextAlign(TA_BASELINE);
    DC().SetTextColor(kRed);
    const char codes[] = {65, 66};
    EXPECT_EQ(DC().TextOut(10, 30, codes, 2), 1);
    EXPECT_EQ(m_device.AllText(), QString::fromUtf16(u"\uF041\uF042"));
    EXPECT_DOUBLE_EQ(Texts().front().position.x(), 10);
    EXPECT_DOUBLE_EQ(Texts().front().position.y(), 30);
    EXPECT_EQ(Texts().front().pen.color(), QColor(255, 0, 0));
    // The music font stays on the painter.
    EXPECT_EQ(DC().GetPainter()->font().family(), "DejaVu Sans");
    EXPECT_DOUBLE_EQ(DC().GetPainter()->font().pointSizeF(), 20.0);
}

TEST_F(DCText, VerticalTextRunsUpwardFromItsOrigin)
{
    CFont vertical;
    vertical.CreateFont(-kFontHeight, 0, 0, 900, 400, 0, 0, 0, 0, 0, 0, 0, 0, "DejaVu Sans");
    DC().SelectObject(&vertical);
    DC().SetTextAlign(TA_BASELINE);
    DC().TextOut(100, 50, "Up", 2);
    ASSERT_EQ(Texts().size(), 1u);
    const QTransform& transform = Last().transform;
    EXPECT_EQ(transform.map(Last().position), QPointF(100, 50));
    const QPointF along = transform.map(Last().position + QPointF(10, 0));
    EXPECT_NEAR(along.x(), 100, 1e-9);
    EXPECT_NEAR(along.y(), 40, 1e-9);

    // Top alignment moves it right by the height.
    DC().SetTextAlign(TA_TOP);
    DC().TextOut(100, 50, "Up", 2);
    EXPECT_EQ(Last().transform.map(Last().position), QPointF(100 + kFontHeight, 50));
}

TEST_F(DCText, OtherOrientationsDrawNothing)
{
    CFont slanted;
    slanted.CreateFont(-kFontHeight, 0, 0, 450, 400, 0, 0, 0, 0, 0, 0, 0, 0, "DejaVu Sans");
    DC().SelectObject(&slanted);
    EXPECT_EQ(DC().TextOut(10, 10, "No", 2), 1);
    EXPECT_TRUE(Texts().empty());

    DC().SelectObject(static_cast<CFont*>(nullptr));
    EXPECT_EQ(DC().TextOut(10, 10, "No", 2), 0);
    EXPECT_TRUE(Texts().empty());
}

TEST_F(DCText, AFontWidthStretchesTheText)
{
    const int width = Width("Hello");
    CFont wide;
    wide.CreateFont(-kFontHeight, 10, 0, 0, 400, 0, 0, 0, 0, 0, 0, 0, 0, "DejaVu Sans");
    DC().SelectObject(&wide);
    DC().SetTextAlign(TA_BASELINE);
    DC().TextOut(100, 50, "Hello", 5);
    const double scale = 10.0 / (width / 5.0);
    EXPECT_NEAR(Last().transform.m11(), scale, 1e-9);
    EXPECT_DOUBLE_EQ(Last().transform.m22(), 1.0);
    EXPECT_DOUBLE_EQ(Last().position.x(), std::trunc(100 / scale));
    EXPECT_DOUBLE_EQ(Last().position.y(), 50);
}

// --- DrawText and ExtTextOut -------------------------------------------------------

TEST_F(DCText, DrawTextPlacesOneLineInTheRectangle)
{
    const int width = Width("Hi");
    struct Case
    {
        unsigned int format;
        int x;
        int y;
    };
    const Case cases[] = {
        {DT_LEFT | DT_TOP, 10, 20 + 3 * kFontHeight / 4},
        {DT_CENTER, (10 - width + 110) / 2, 20 + 3 * kFontHeight / 4},
        {DT_RIGHT | DT_SINGLELINE, 110 - width, 20 + 3 * kFontHeight / 4},
        {DT_VCENTER, 10, (20 + 60 + kFontHeight) / 2},
        {DT_BOTTOM | DT_CALCRECT, 10, 60 - kFontHeight / 2},
    };
    for (const Case& c : cases) {
        CRect rect(10, 20, 110, 60);
        EXPECT_EQ(DC().DrawText("Hi", -1, &rect, c.format), 0);
        EXPECT_EQ(rect, CRect(10, 20, 110, 60));
        ASSERT_FALSE(Texts().empty());
        EXPECT_EQ(Last().text, "Hi");
        EXPECT_DOUBLE_EQ(Last().position.x(), c.x) << c.format;
        EXPECT_DOUBLE_EQ(Last().position.y(), c.y) << c.format;
    }
    DC().SetViewportOrg(5, 5);
    CRect rect(10, 20, 110, 60);
    DC().DrawText(CString("Hi"), &rect, DT_LEFT);
    EXPECT_DOUBLE_EQ(Last().position.x(), 15);
}

TEST_F(DCText, DrawTextEndsWithAnEllipsisWhenTooWide)
{
    const char* text = "A rather long line of text";
    CRect rect(0, 0, Width(text) / 2, 20);
    EXPECT_EQ(DC().DrawText(text, -1, &rect, DT_END_ELLIPSIS), 0);
    const QString drawn = Last().text;
    ASSERT_TRUE(drawn.endsWith("...")) << drawn.toStdString();
    EXPECT_TRUE(QString(text).startsWith(drawn.chopped(3)));
    EXPECT_LE(Width(drawn.toUtf8().constData()), rect.Width());

    CRect wide(0, 0, 1000, 20);
    DC().DrawText(text, -1, &wide, DT_END_ELLIPSIS);
    EXPECT_EQ(Last().text, text);
}

TEST_F(DCText, DrawTextNeedsATextAndAFont)
{
    CRect rect(0, 0, 50, 20);
    EXPECT_EQ(DC().DrawText(nullptr, -1, &rect, 0), 0);
    EXPECT_EQ(DC().DrawText("x", -1, nullptr, 0), 0);
    DC().SelectObject(static_cast<CFont*>(nullptr));
    EXPECT_EQ(DC().DrawText("x", -1, &rect, 0), 0);
    EXPECT_TRUE(Texts().empty());
}

TEST_F(DCText, ExtTextOutIgnoresYAndTheOriginForX)
{
    DC().SetViewportOrg(5, 7);
    const CRect rect(0, 10, 100, 40);
    EXPECT_EQ(DC().ExtTextOut(30, 0, 0, &rect, CString("one"), nullptr), 0);
    EXPECT_EQ(DC().ExtTextOut(30, 999, ETO_CLIPPED, &rect, CString("two"), nullptr), 0);
    ASSERT_EQ(Texts().size(), 2u);
    for (const RecordedText& text : Texts()) {
        EXPECT_DOUBLE_EQ(text.position.x(), 30);
        EXPECT_DOUBLE_EQ(text.position.y(), 10 + 7 + kFontHeight);
    }
    EXPECT_EQ(DC().ExtTextOut(30, 0, 0, nullptr, CString("none"), nullptr), 0);
    EXPECT_EQ(DC().ExtTextOut(0, 0, 0, &rect, "raw", 3, nullptr), 0);
    EXPECT_EQ(Texts().size(), 2u);
}

// --- Measuring ---------------------------------------------------------------------

TEST_F(DCText, TextExtents)
{
    const QFontMetrics metrics(m_font.ToQFont(&m_device), &m_device);
    EXPECT_EQ(DC().GetTextExtent("Hello", 5), CSize(metrics.horizontalAdvance("Hello"), 12));
    EXPECT_EQ(DC().GetTextExtent("Hello", 2), CSize(metrics.horizontalAdvance("He"), 12));
    EXPECT_EQ(DC().GetTextExtent(CString("Hello")), CSize(metrics.horizontalAdvance("Hello"), -12));
    EXPECT_EQ(DC().GetOutputTextExtent("Hello", 5), CSize(metrics.horizontalAdvance("Hello"), -12));
    DC().SelectObject(static_cast<CFont*>(nullptr));
    EXPECT_EQ(DC().GetTextExtent(CString("Hello")), CSize(0, 0));
    EXPECT_EQ(DC().GetTextExtent("Hello", 5), CSize(0, 0));
}

// A font keeps its Qt font and its texts' widths: a font made again with
// another size, or used on a device of another resolution, measures as a
// font made afresh there does, and so does the music font's glyph code
// after a text font's text of the same bytes.
TEST(DCTextKept, AFontMeasuresAsAFreshFontAfterItChangesAndOnEachResolution)
{
    const auto widthOf = [](CFont& font, QPaintDevice& device, const char* text, int count) {
        QPainter painter(&device);
        return font.MeasureText(&painter, text, count);
    };
    QImage screen(40, 40, QImage::Format_ARGB32_Premultiplied);
    QImage printer(40, 40, QImage::Format_ARGB32_Premultiplied);
    printer.setDotsPerMeterX(23622);   // 600 dots an inch
    printer.setDotsPerMeterY(23622);
    ASSERT_NE(screen.logicalDpiY(), printer.logicalDpiY());

    CFont font;
    font.CreateFont(-12, 0, 0, 0, 400, 0, 0, 0, 0, 0, 0, 0, 0, "DejaVu Sans");
    const int small = widthOf(font, screen, "Hello", 5);
    // Asked again: the same.
    EXPECT_EQ(widthOf(font, screen, "Hello", 5), small);
    // On the finer device: as a fresh font there.
    CFont freshAtPrinter;
    freshAtPrinter.CreateFont(-12, 0, 0, 0, 400, 0, 0, 0, 0, 0, 0, 0, 0, "DejaVu Sans");
    const int fine = widthOf(freshAtPrinter, printer, "Hello", 5);
    EXPECT_EQ(widthOf(font, printer, "Hello", 5), fine);
    EXPECT_EQ(widthOf(font, screen, "Hello", 5), small);

    // Made again twice the size: measures and paints at the new size.
    font.CreateFont(-24, 0, 0, 0, 400, 0, 0, 0, 0, 0, 0, 0, 0, "DejaVu Sans");
    CFont freshLarge;
    freshLarge.CreateFont(-24, 0, 0, 0, 400, 0, 0, 0, 0, 0, 0, 0, 0, "DejaVu Sans");
    EXPECT_EQ(widthOf(font, screen, "Hello", 5), widthOf(freshLarge, screen, "Hello", 5));
    EXPECT_GT(widthOf(font, screen, "Hello", 5), small);
    EXPECT_DOUBLE_EQ(font.ToQFont(&screen).pointSizeF(), freshLarge.ToQFont(&screen).pointSizeF());

    // The same font made the music font: its bytes are glyph codes now.
    const char codes[] = {65, 66};
    const int asText = widthOf(font, screen, codes, 2);
    font.CreateFont(-24, 0, 0, 0, 400, 0, 0, 0, SYMBOL_CHARSET, 0, 0, 0, 0, "DejaVu Sans");
    CFont freshMusic;
    freshMusic.CreateFont(-24, 0, 0, 0, 400, 0, 0, 0, SYMBOL_CHARSET, 0, 0, 0, 0, "DejaVu Sans");
    QPainter painter(&screen);
    const QFontMetrics metrics(freshMusic.ToQFont(&screen), &screen);
    EXPECT_EQ(font.MeasureText(&painter, codes, 2), metrics.horizontalAdvance(QString::fromUtf16(u"\uF041\uF042")));
    EXPECT_EQ(asText, QFontMetrics(freshLarge.ToQFont(&screen), &screen).horizontalAdvance("AB"));
}

TEST_F(DCText, TextMetrics)
{
    tagTEXTMETRICA metrics{};
    EXPECT_EQ(DC().GetTextMetrics(nullptr), 0);
    ASSERT_EQ(DC().GetTextMetrics(&metrics), 1);
    const QFontMetrics qt(m_font.ToQFont(&m_device), &m_device);
    EXPECT_EQ(metrics.tmHeight, -12);
    EXPECT_EQ(metrics.tmAscent, qt.ascent());
    EXPECT_EQ(metrics.tmDescent, qt.descent());
    EXPECT_EQ(metrics.tmInternalLeading, qt.ascent() + qt.descent() + 12);
    EXPECT_EQ(metrics.tmAveCharWidth, qt.averageCharWidth());
    EXPECT_EQ(metrics.tmMaxCharWidth, qt.maxWidth());
    EXPECT_EQ(metrics.tmWeight, 400);
    EXPECT_EQ(metrics.tmCharSet, 0);

    CFont faceless;
    faceless.CreateFont(-12, 0, 0, 0, 400, 0, 0, 0, 0, 0, 0, 0, 0, "");
    DC().SelectObject(&faceless);
    EXPECT_EQ(DC().GetTextMetrics(&metrics), 0);
    CFont bold;
    bold.CreateFont(20, 0, 0, 0, 700, 0, 0, 0, 0, 0, 0, 0, 0, "");
    DC().SelectObject(&bold);
    EXPECT_EQ(DC().GetTextMetrics(&metrics), 1);
    EXPECT_EQ(metrics.tmHeight, 20);
    EXPECT_EQ(metrics.tmWeight, 700);
}

TEST_F(DCText, CharacterWidths)
{
    _ABC widths[3] = {};
    ASSERT_EQ(DC().GetCharABCWidths('A', 'C', widths), 1);
    for (int i = 0; i < 3; ++i) {
        const char letter[2] = {static_cast<char>('A' + i), 0};
        EXPECT_EQ(widths[i].abcA, 0);
        EXPECT_EQ(widths[i].abcB, static_cast<unsigned int>(Width(letter)));
        EXPECT_EQ(widths[i].abcC, 0);
    }
    EXPECT_EQ(DC().GetCharABCWidths('C', 'A', widths), 1);
    DC().SelectObject(static_cast<CFont*>(nullptr));
    EXPECT_EQ(DC().GetCharABCWidths('A', 'C', widths), 0);
}

// --- Text pixels under clipping ------------------------------------------------------

struct InkBounds
{
    int left = INT_MAX;
    int top = INT_MAX;
    int right = INT_MIN;  // exclusive
    int bottom = INT_MIN; // exclusive
    bool any() const { return left != INT_MAX; }
};

InkBounds Ink(const QImage& image)
{
    InkBounds ink;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) != 0xFFFFFFFFu) {
                ink.left = std::min(ink.left, x);
                ink.top = std::min(ink.top, y);
                ink.right = std::max(ink.right, x + 1);
                ink.bottom = std::max(ink.bottom, y + 1);
            }
    return ink;
}

// A text drawn on an image from the glyphs its font kept is pixel for
// pixel what QPainter::drawText draws at the same point, the first time
// and again; a text whose glyphs the font lacks (drawn from another font,
// or as a box) is drawn as text, the same as well.
TEST(DCTextPixels, KeptGlyphsDrawWhatDrawTextDraws)
{
    const auto expected = [](const QFont& font, const QPointF& at, const QString& text) {
        QImage image = test::Render(120, 80, [](CDC&) {});
        QPainter painter(&image);
        painter.setFont(font);
        painter.setPen(QColor(255, 0, 0));
        painter.drawText(at, text);
        return image;
    };
    CFont text;
    text.CreateFont(-19, 0, 0, 0, 400, 0, 0, 0, 0, 0, 0, 0, 0, "DejaVu Sans");
    for (int round = 0; round < 2; ++round) {
        QFont drawnIn;
        const QImage kept = test::Render(120, 80, [&](CDC& dc) {
            QPainter* painter = dc.GetPainter();
            text.Apply(painter);
            painter->setPen(QColor(255, 0, 0));
            text.DrawTextAt(painter, 20.0, 40.0, "Hag", 3);
            drawnIn = painter->font();
        });
        EXPECT_EQ(kept, expected(drawnIn, QPointF(20.0, 40.0), QStringLiteral("Hag"))) << "round " << round;
    }

    CFont music;
    music.CreateFont(-22, 0, 0, 0, 400, 0, 0, 0, SYMBOL_CHARSET, 0, 0, 0, 0, "DejaVu Sans");
    const char codes[] = {65, 66};
    for (int round = 0; round < 2; ++round) {
        QFont drawnIn;
        const QImage kept = test::Render(120, 80, [&](CDC& dc) {
            dc.SelectObject(&music);
            dc.SetTextAlign(TA_BASELINE | TA_LEFT);
            dc.SetTextColor(kRed);
            EXPECT_EQ(dc.TextOut(40, 45, codes, 2), 1);
            drawnIn = dc.GetPainter()->font();
        });
        EXPECT_EQ(kept, expected(drawnIn, QPointF(40.0, 45.0), QString::fromUtf16(u"\uF041\uF042")))
            << "round " << round;
    }
}

TEST(DCTextPixels, DrawTextClipsToItsRectangleUnlessToldNotTo)
{
    CFont font;
    font.CreateFont(-16, 0, 0, 0, 400, 0, 0, 0, 0, 0, 0, 0, 0, "DejaVu Sans");
    const auto draw = [&](unsigned int format) {
        return Ink(test::Render(80, 40, [&](CDC& dc) {
            dc.SelectObject(&font);
            CRect rect(10, 10, 40, 30);
            dc.DrawText("WWWWWWWWWW", -1, &rect, format);
        }));
    };
    const InkBounds clipped = draw(0);
    ASSERT_TRUE(clipped.any());
    EXPECT_GE(clipped.left, 10);
    EXPECT_GE(clipped.top, 10);
    EXPECT_LE(clipped.right, 40);
    EXPECT_LE(clipped.bottom, 30);
    EXPECT_EQ(clipped.right, 40);  // the text is wider than the rectangle

    const InkBounds unclipped = draw(DT_NOCLIP);
    EXPECT_GT(unclipped.right, 40);
}

TEST(DCTextPixels, DrawTextStaysInsideTheClipRegionAndRestoresIt)
{
    CFont font;
    font.CreateFont(-16, 0, 0, 0, 400, 0, 0, 0, 0, 0, 0, 0, 0, "DejaVu Sans");
    const QImage text = test::Render(80, 40, [&](CDC& dc) {
        dc.SelectObject(&font);
        dc.IntersectClipRect(0, 0, 25, 40);
        CRect rect(10, 10, 40, 30);
        dc.DrawText("WWWWWWWWWW", -1, &rect, 0);
    });
    const InkBounds ink = Ink(text);
    ASSERT_TRUE(ink.any());
    EXPECT_GE(ink.left, 10);
    EXPECT_LE(ink.right, 25);

    // Afterwards the context's own clip is in force again.
    const QImage after = test::Render(80, 40, [&](CDC& dc) {
        dc.SelectObject(&font);
        dc.IntersectClipRect(0, 0, 25, 40);
        CRect rect(10, 10, 40, 30);
        dc.DrawText("W", -1, &rect, 0);
        dc.FillSolidRect(0, 0, 80, 40, kBlack);
    });
    const InkBounds filled = Ink(after);
    EXPECT_EQ(filled.left, 0);
    EXPECT_EQ(filled.top, 0);
    EXPECT_EQ(filled.right, 25);
    EXPECT_EQ(filled.bottom, 40);
}

TEST(DCTextPixels, ExtTextOutClipsToTheRectangleWithinTheClipRegion)
{
    CFont font;
    font.CreateFont(-16, 0, 0, 0, 400, 0, 0, 0, 0, 0, 0, 0, 0, "DejaVu Sans");
    const QImage image = test::Render(80, 40, [&](CDC& dc) {
        dc.SelectObject(&font);
        dc.IntersectClipRect(0, 0, 30, 40);
        const CRect rect(10, 5, 60, 35);
        dc.ExtTextOut(0, 0, ETO_CLIPPED, &rect, CString("WWWWWWWWWW"), nullptr);
    });
    const InkBounds ink = Ink(image);
    ASSERT_TRUE(ink.any());
    EXPECT_GE(ink.left, 10);
    EXPECT_LE(ink.right, 30);
}

} // namespace
} // namespace qn
