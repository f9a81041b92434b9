// The music font as the program uses it: registered from the resources,
// every code drawn, the staff-space scale and the anchors of the glyphs.
#include "OrlaneTestSupport.h"

#include "Score/Drawing/OrlaneCodes.h"
#include "Score/Drawing/OrlaneFontRegistration.h"

#include <QtCore/QFile>
#include <QtGui/QFontDatabase>
#include <QtGui/QFontInfo>
#include <QtGui/QFontMetricsF>
#include <QtGui/QPainterPath>
#include <QtGui/QRawFont>

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace {

using namespace qn;
using namespace qn::test;

// Pixel size of the font for a staff space of s pixels.
int PixelSizeFor(int s)
{
    return s * kOrlaneEmPerStaffSpaceNum / kOrlaneEmPerStaffSpaceDen;
}

class OrlaneFont : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(RegisterMusicFont()); }
};

TEST_F(OrlaneFont, IsRegisteredAsFamilyOrlane12)
{
    EXPECT_TRUE(QFontDatabase().families().contains(QStringLiteral("Orlane12")));
    EXPECT_EQ(QFontInfo(MusicFont(40)).family(), QStringLiteral("Orlane12"));
    // A second registration changes nothing and still succeeds.
    EXPECT_TRUE(RegisterMusicFont());
    EXPECT_EQ(QFontDatabase().families().count(QStringLiteral("Orlane12")), 1);
}

TEST_F(OrlaneFont, ResourceFileIsAtItsPath)
{
    QFile file(QString::fromLatin1(kOrlaneFontResource));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray head = file.read(4);
    // A TrueType outline font.
    EXPECT_EQ(head, QByteArray("\x00\x01\x00\x00", 4));
}

TEST_F(OrlaneFont, CodeTableHasEveryCodeOnceAndTheZeroAfterIt)
{
    for (std::size_t i = 0; i < kOrlaneGlyphCount; ++i)
        EXPECT_EQ(static_cast<unsigned char>(aszOrlane[i]), kOrlaneGlyphs[i].code) << "index " << i;
    EXPECT_EQ(aszOrlane[kOrlaneGlyphCount], '\0');
    for (std::size_t i = 0; i < kOrlaneCodeCount; ++i) {
        EXPECT_GE(OrlaneGlyphAt(i).code, 0x20) << OrlaneGlyphAt(i).name;
        for (std::size_t j = i + 1; j < kOrlaneCodeCount; ++j) {
            EXPECT_NE(OrlaneGlyphAt(i).code, OrlaneGlyphAt(j).code) << i << " and " << j;
            EXPECT_STRNE(OrlaneGlyphAt(i).name, OrlaneGlyphAt(j).name);
        }
    }
    // Digits are where time signatures find them: code of '0' plus the digit.
    for (int d = 0; d < 10; ++d)
        EXPECT_EQ(kOrlaneGlyphs[d].code, 0x30 + d);
}

TEST_F(OrlaneFont, DrawsAGlyphAtEveryCodeTheProgramUses)
{
    const QFont font = MusicFont(PixelSizeFor(15));
    const QSize size(400, 400);
    const QPoint origin(150, 250);
    // 0xFF is no glyph of the font: what Qt draws for a code it cannot find.
    const QImage missing = RenderText(font, OrlaneChar(0xFF), size, origin);
    for (std::size_t i = 0; i < kOrlaneCodeCount; ++i) {
        const SOrlaneGlyph glyph = OrlaneGlyphAt(i);
        SCOPED_TRACE(testing::Message() << glyph.name << " (code 0x" << std::hex << int(glyph.code) << ")");
        const QImage image = RenderText(font, OrlaneChar(glyph.code), size, origin);
        const QRect ink = InkBounds(image);
        EXPECT_FALSE(ink.isNull());
        EXPECT_NE(image, missing);
        // Wholly inside the picture, so nothing of it went unseen.
        EXPECT_TRUE(QRect(QPoint(1, 1), size - QSize(2, 2)).contains(ink));
    }
}

TEST_F(OrlaneFont, HasNoGlyphOutsideTheTable)
{
    QFile file(QString::fromLatin1(kOrlaneFontResource));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QRawFont raw(file.readAll(), 100);
    ASSERT_TRUE(raw.isValid());
    bool used[256] = {};
    for (std::size_t i = 0; i < kOrlaneCodeCount; ++i)
        used[OrlaneGlyphAt(i).code] = true;
    for (int code = 0x21; code < 0x100; ++code)
        EXPECT_EQ(raw.supportsCharacter(QChar(0xF000 + code)), used[code]) << "code 0x" << std::hex << code;
}

// A black notehead is one staff space tall, 9/8 of a space wide, starts at
// the origin and is centred half a space above the baseline.
class NoteheadScale : public OrlaneFont, public ::testing::WithParamInterface<int>
{
};

TEST_P(NoteheadScale, BlackNoteheadIsAboutOneStaffSpace)
{
    const int s = GetParam();
    const QPoint origin(100, 300);
    const QImage image = RenderText(MusicFont(PixelSizeFor(s)), OrlaneChar(OrlaneCode("blackHead")),
                                    QSize(400, 400), origin);
    const QRect ink = InkBounds(image);
    ASSERT_FALSE(ink.isNull());
    const double tolerance = std::max(1.5, s * 0.08);
    EXPECT_NEAR(ink.height(), s, tolerance);
    EXPECT_NEAR(ink.width(), s * 9.0 / 8.0, tolerance);
    EXPECT_NEAR(ink.left(), origin.x(), 1.5);
    EXPECT_NEAR((ink.top() + ink.bottom() + 1) / 2.0, origin.y() - s / 2.0, tolerance);
}

INSTANTIATE_TEST_SUITE_P(StaffSpaces, NoteheadScale, ::testing::Values(12, 20, 75));

TEST_F(OrlaneFont, LineHeightIsTheEm)
{
    // Ascent and descent add up to the em, so a font sized by its line
    // height and one sized by its em have the same glyphs.
    const QFontMetricsF metrics(MusicFont(880));
    EXPECT_NEAR(metrics.ascent() + metrics.descent(), 880.0, 2.0);
}

// Anchors, measured on the outlines in staff spaces (y upward from the
// baseline, x from the origin).
enum class Measure { Left, Right, Bottom, Top, CentreY, Height, Width, Advance, RightBearing, CentreInAdvance };

struct AnchorCase
{
    const char* glyph;
    Measure measure;
    double expected;
    double tolerance = 0.03;
};

std::ostream& operator<<(std::ostream& out, const AnchorCase& c)
{
    static const char* const names[] = {"left",   "right", "bottom",  "top",           "centre y",
                                        "height", "width", "advance", "right bearing", "centre in advance"};
    return out << c.glyph << " " << names[static_cast<int>(c.measure)];
}

constexpr int kSpace = 150; // pixels in a staff space for the measurements

class GlyphAnchor : public OrlaneFont, public ::testing::WithParamInterface<AnchorCase>
{
protected:
    static QRawFont Raw()
    {
        QFile file(QString::fromLatin1(kOrlaneFontResource));
        file.open(QIODevice::ReadOnly);
        return QRawFont(file.readAll(), PixelSizeFor(kSpace));
    }
};

double Measured(const QRawFont& raw, unsigned char code, Measure measure)
{
    const QVector<quint32> indexes = raw.glyphIndexesForString(OrlaneChar(code));
    const QRectF box = raw.pathForGlyph(indexes.value(0)).boundingRect();
    const double advance = raw.advancesForGlyphIndexes(indexes).value(0).x() / kSpace;
    const double left = box.left() / kSpace, right = box.right() / kSpace;
    const double bottom = -box.bottom() / kSpace, top = -box.top() / kSpace;
    switch (measure) {
    case Measure::Left: return left;
    case Measure::Right: return right;
    case Measure::Bottom: return bottom;
    case Measure::Top: return top;
    case Measure::CentreY: return (top + bottom) / 2;
    case Measure::Height: return top - bottom;
    case Measure::Width: return right - left;
    case Measure::Advance: return advance;
    case Measure::RightBearing: return advance - right;
    case Measure::CentreInAdvance: return (left + right) / 2 - advance / 2;
    }
    return 0;
}

TEST_P(GlyphAnchor, HoldsForTheDrawingRules)
{
    const AnchorCase& c = GetParam();
    const unsigned char code = OrlaneCode(c.glyph);
    ASSERT_NE(code, 0) << c.glyph;
    const QRawFont raw = Raw();
    ASSERT_TRUE(raw.isValid());
    EXPECT_NEAR(Measured(raw, code, c.measure), c.expected, c.tolerance);
}

const AnchorCase kAnchorCases[] = {
    // Heads: no side bearings, 9/8 of a space wide, centred half a space up
    // (the breve three quarters); whole notes a quarter space wider each side.
    {"blackHead", Measure::Left, 0.0},
    {"blackHead", Measure::Width, 1.125},
    {"blackHead", Measure::RightBearing, 0.0},
    {"blackHead", Measure::CentreY, 0.5},
    {"halfHead", Measure::Left, 0.0},
    {"halfHead", Measure::Width, 1.125},
    {"halfHead", Measure::RightBearing, 0.0},
    {"halfHead", Measure::CentreY, 0.5},
    {"headTriangle", Measure::Width, 1.125},
    {"headTriangleHollow", Measure::Width, 1.125},
    {"headDiamond", Measure::CentreY, 0.5},
    {"headDiamondHollow", Measure::CentreY, 0.5},
    {"headCross", Measure::CentreY, 0.5},
    {"headCross", Measure::RightBearing, 0.0},
    {"wholeNote", Measure::Width, 1.625},
    {"wholeNote", Measure::CentreY, 0.5},
    {"wholeNote", Measure::Left, 0.0},
    {"breve", Measure::CentreY, 0.75},
    {"breve", Measure::RightBearing, 0.0},
    {"graceHead", Measure::CentreY, 0.25},
    {"graceHead", Measure::Height, 0.68, 0.05},
    // Flags start at the stem's left edge and reach the stem's end: three
    // spaces above the baseline going up, half a space going down.
    {"flagUp1", Measure::Top, 3.0},
    {"flagUp1", Measure::Left, 0.0},
    {"flagUp5", Measure::Top, 3.0},
    {"flagDown1", Measure::Bottom, 0.5},
    {"flagDown5", Measure::Bottom, 0.5},
    {"flagDown5", Measure::Left, 0.0},
    {"graceFlagUp1", Measure::Top, 0.0},
    {"graceFlagDown3", Measure::Bottom, 0.0},
    {"graceSlashFlagUp2", Measure::Top, 0.0},
    {"graceSlashFlagDown1", Measure::Bottom, 0.0},
    // Time signatures: digits two spaces tall on the baseline, symbols
    // centred one space up.
    {"digit0", Measure::Bottom, 0.0},
    {"digit0", Measure::Top, 2.0},
    {"digit7", Measure::Top, 2.0},
    {"commonTime", Measure::CentreY, 1.0},
    {"cutTime", Measure::CentreY, 1.0},
    {"smallDigit8", Measure::Bottom, 0.0},
    // Rests hang from or stand on the baseline where the drawing rules put
    // a staff line.
    {"restWhole", Measure::Top, 0.0},
    {"restHalf", Measure::Bottom, 0.0},
    {"restBreve", Measure::Bottom, 0.0},
    {"restBreve", Measure::Top, 1.0},
    // The dot is centred a third of a space up, in the middle of its advance
    // (the gap after the note of a tempo mark).
    {"dot", Measure::CentreY, 1.0 / 3.0},
    {"dot", Measure::CentreInAdvance, 0.0},
    {"dot", Measure::Advance, 0.6},
    // Accidentals are centred on the note's pitch, drawn at the baseline,
    // and have no side bearings (they are right-aligned or centred).
    {"sharp", Measure::CentreY, 0.0},
    {"sharp", Measure::Left, 0.0},
    {"sharp", Measure::RightBearing, 0.0},
    {"natural", Measure::CentreY, 0.0},
    {"doubleSharp", Measure::CentreY, 0.0},
    {"sharpParen", Measure::CentreY, 0.0},
    {"graceFlatParen", Measure::RightBearing, 0.0},
    {"tenuto", Measure::CentreY, 1.0 / 3.0},
    {"accent", Measure::CentreY, 1.0 / 3.0},
    {"upperMordent", Measure::CentreY, 0.0},
    {"fermataBelow", Measure::Top, 1.0},
    // Tremolo strokes are centred on the stem; the first stroke 0.45 up.
    {"tremolo1", Measure::CentreY, 0.45},
    {"tremolo4", Measure::CentreInAdvance, 0.0},
    // Segments that repeat: the arpeggio every 2.35 spaces upward with an
    // advance of the arrow's width, the trill wave every space.
    {"arpeggio", Measure::Advance, 0.73},
    {"trillWave", Measure::Advance, 1.0},
    // Tempo-mark notes: the advance ends at the stem's left edge, the stem
    // reaches four spaces up, where the flag drawn one space higher begins.
    {"metronomeQuarter", Measure::Top, 4.0},
    {"metronomeQuarter", Measure::Advance, 1.005},
    {"metronomeHalf", Measure::Right, 1.125},
    {"multiMeasureRest", Measure::CentreY, 0.75},
    {"repeatMeasure", Measure::CentreY, 0.0},
    {"pedalPress", Measure::CentreY, 1.0, 0.05},
    {"pedalRelease", Measure::CentreY, 1.0, 0.05},
    {"rehearsalBox5", Measure::CentreY, 1.0},
    {"rehearsalCircle0", Measure::CentreY, 1.0},
    {"programChangeAbove", Measure::CentreY, 0.0},
    {"programChangeBelow", Measure::CentreY, 3.5},
    {"trebleClef", Measure::Left, 0.0},
    {"percussionClef", Measure::Left, 0.0},
    {"bracketTop", Measure::Left, 0.0},
    {"bracketTop", Measure::Advance, 0.3},
};

INSTANTIATE_TEST_SUITE_P(Glyphs, GlyphAnchor, ::testing::ValuesIn(kAnchorCases));

// Tremolo strokes drawn with the program's offsets (top-centred a few
// spaces above a stem-up end, bottom-centred below a stem-down end, the
// cell's top |height| above the baseline and its bottom a quarter of it
// below) leave the same distance from the stem's end to the nearest stroke
// both ways, for every count.
TEST_F(OrlaneFont, TremoloStrokesSitAlikeOnUpAndDownStems)
{
    QFile file(QString::fromLatin1(kOrlaneFontResource));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const int s = kSpace;
    const int height = PixelSizeFor(s);
    const QRawFont raw(file.readAll(), height);
    const int end = 1000; // y of the stem's end, downward
    for (int n = 1; n <= 5; ++n) {
        SCOPED_TRACE(n);
        const QVector<quint32> index = raw.glyphIndexesForString(OrlaneChar(kOrlaneGlyphs[73 + n].code));
        const QRectF box = raw.pathForGlyph(index.value(0)).boundingRect();
        // Stem up: drawn top-centred at the end plus one space.
        const int upBaseline = (end + s) - 3 * s - (s / 2) * (5 - n) + height;
        const double upGap = (upBaseline + box.top()) - end;
        // Stem down: drawn bottom-centred at the end minus one space.
        const int downBaseline = (end - s) + s + s / 2 - height / 4;
        const double downGap = end - (downBaseline + box.bottom());
        EXPECT_NEAR(upGap, downGap, 0.05 * s);
        EXPECT_GT(upGap, 0.5 * s);
        EXPECT_LT(upGap + box.height(), 4.0 * s);
    }
}

} // namespace
