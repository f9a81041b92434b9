// Clefs, time and key signatures and jump symbols in the call log: the
// music-font calls the context makes, compared with the font's own calls at
// the positions worked out by hand.
//
// The page: zoom 10, staff top 100, line distance 20; x 1000 in page units
// is device x 100.
#include "ScoreDCTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace qn::test {
namespace {

using Calls = std::vector<std::string>;
using Draw = std::function<void(COrlaneFont&)>;

struct Zoom10 : OnePage
{
    Zoom10() { device.calls.clear(); }
};

std::string RowName(const char* name)
{
    std::string text = name;
    std::replace(text.begin(), text.end(), ' ', '_');
    return text;
}

// --- Clefs ----------------------------------------------------------------------

struct ClefRow
{
    const char* name;
    int type;
    bool small;
    Draw glyphs;
};

class Clefs : public ::testing::TestWithParam<ClefRow>
{
};

// At pitch 0x8002 (y 160): the octave clefs' "8" with c = 20 (15 small) and
// o = 20 (10 small).
TEST_P(Clefs, DrawTheirGlyphAndOctaveMark)
{
    const ClefRow& row = GetParam();
    Zoom10 page;
    page.dc.DrawClef(row.type, 1000, 0x8002, row.small);
    EXPECT_EQ(page.device.Only("glyph"), Glyphs(row.glyphs));
}

Draw Octave(int base, bool small, int x, int y)
{
    return [=](COrlaneFont& f) {
        f.DrawCenteredText(x, y, COrlaneFont::kSmallTextSlot, CString("8"));
        f.DrawClef(base, small, 100, 160);
    };
}

Draw FontClef(int type, bool small)
{
    return [=](COrlaneFont& f) { f.DrawClef(type, small, 100, 160); };
}

INSTANTIATE_TEST_SUITE_P(
    Table, Clefs,
    ::testing::Values(ClefRow{"treble", 1, false, FontClef(1, false)},
                      ClefRow{"small bass", 2, true, FontClef(2, true)}, ClefRow{"C", 4, false, FontClef(4, false)},
                      ClefRow{"percussion", 10, false, FontClef(10, false)},
                      ClefRow{"tablature", 11, true, FontClef(11, true)},
                      ClefRow{"treble 8 above", 6, false, Octave(1, false, 110, 100)},
                      ClefRow{"small treble 8 above", 6, true, Octave(1, true, 105, 130)},
                      ClefRow{"treble 8 below", 7, false, Octave(1, false, 150, 210)},
                      ClefRow{"small treble 8 below", 7, true, Octave(1, true, 137, 197)},
                      ClefRow{"bass 8 above", 8, false, Octave(2, false, 110, 140)},
                      ClefRow{"small bass 8 above", 8, true, Octave(2, true, 107, 145)},
                      ClefRow{"bass 8 below", 9, false, Octave(2, false, 140, 220)},
                      ClefRow{"small bass 8 below", 9, true, Octave(2, true, 130, 205)}),
    [](const ::testing::TestParamInfo<ClefRow>& info) { return RowName(info.param.name); });

// --- Time and key signatures --------------------------------------------------------

TEST(TimeSignatures, SitOnTheMiddleLineOrSmallAboveTheStaff)
{
    Zoom10 page;
    page.dc.DrawTimeSignature(1000, 3, 4, false);
    EXPECT_EQ(page.device.Only("glyph"), Glyphs([](COrlaneFont& f) { f.DrawTimeSignature(100, 140, 3, 4); }));

    // Small: the font at half the line distance, 1.5 line distances above
    // the top line.
    page.device.calls.clear();
    page.dc.DrawTimeSignature(1000, 12, 8, true);
    EXPECT_EQ(page.device.Only("glyph"),
              FontGlyphs(10, 20, 10.0, [](COrlaneFont& f) { f.DrawTimeSignature(100, 70, 12, 8); }));

    page.device.calls.clear();
    page.dc.DrawTimeSignature(1000, 2, 0, false);
    EXPECT_EQ(page.device.Only("glyph"), Glyphs([](COrlaneFont& f) { f.DrawTimeSignature(100, 140, 2, 0); }));
}

TEST(KeySignatures, DrawNaturalsThenTheKeyOneLineDistanceApart)
{
    Zoom10 page;
    const int naturals[] = {0x8006};
    const int sharps[] = {0x8008, 0x8005};
    page.dc.DrawKeySignature(1000, 128, 1, naturals, 2, sharps);
    EXPECT_EQ(page.device.Only("glyph"), Glyphs([](COrlaneFont& f) {
                  f.DrawAccidental(110, 120, 8, false);
                  f.DrawAccidental(130, 100, 128, false);
                  f.DrawAccidental(150, 130, 128, false);
              }));

    page.device.calls.clear();
    const int flats[] = {0x8004, 0x8007, 0x8003};
    page.dc.DrawKeySignature(1000, 32, 0, nullptr, 3, flats);
    EXPECT_EQ(page.device.Only("glyph"), Glyphs([](COrlaneFont& f) {
                  f.DrawAccidental(110, 140, 32, false);
                  f.DrawAccidental(130, 110, 32, false);
                  f.DrawAccidental(150, 150, 32, false);
              }));

    page.device.calls.clear();
    page.dc.DrawKeySignature(1000, 32, 0, nullptr, 0, nullptr);
    EXPECT_EQ(page.device.calls, Calls{});
}

// --- Jump symbols -------------------------------------------------------------------

struct JumpRow
{
    const char* name;
    int type;
    Draw glyphs;
};

class JumpSymbols : public ::testing::TestWithParam<JumpRow>
{
};

// The middle line as an extended pitch of the own staff: y 140.
constexpr int kMiddleLinePitchEx = 0x88004 << 8;

TEST_P(JumpSymbols, DrawTheirTextOrGlyph)
{
    const JumpRow& row = GetParam();
    Zoom10 page;
    page.dc.DrawJumpSymbol(1000, kMiddleLinePitchEx, row.type);
    EXPECT_EQ(page.device.Only("glyph"), Glyphs(row.glyphs));
}

Draw RightText(const char* text)
{
    return [=](COrlaneFont& f) { f.DrawRightAlignedText(120, 140, COrlaneFont::kCodaTextSlot, CString(text)); };
}

Draw CentredText(const char* text)
{
    return [=](COrlaneFont& f) { f.DrawCenteredText(100, 140, COrlaneFont::kCodaTextSlot, CString(text)); };
}

const Draw kNothing = [](COrlaneFont&) {};

INSTANTIATE_TEST_SUITE_P(
    Table, JumpSymbols,
    ::testing::Values(JumpRow{"none", 0, kNothing}, JumpRow{"dc al coda", 1, RightText("d.c. al coda")},
                      JumpRow{"ds al coda", 2, RightText("d.s. al coda")},
                      JumpRow{"dc al fine", 3, RightText("d.c. al fine")},
                      JumpRow{"dc al segno", 4, RightText("d.c. al segno")}, JumpRow{"fine", 5, RightText("Fine")},
                      JumpRow{"segno", 6, [](COrlaneFont& f) { f.DrawSegno(100, 140); }},
                      JumpRow{"ds al fine", 7, RightText("d.s. al fine")},
                      JumpRow{"coda", 8, [](COrlaneFont& f) { f.DrawCoda(100, 140); }},
                      JumpRow{"to coda", 9, [](COrlaneFont& f) { f.DrawToCoda(100, 140); }},
                      JumpRow{"type 10", 10, kNothing}, JumpRow{"dc", 11, CentredText("D.C.")},
                      JumpRow{"ds", 12, CentredText("D.S.")}, JumpRow{"type 13", 13, kNothing},
                      JumpRow{"negative", -2, kNothing}),
    [](const ::testing::TestParamInfo<JumpRow>& info) { return RowName(info.param.name); });

TEST(JumpSymbolsDrawing, Type10DrawsNothingAtAll)
{
    Zoom10 page;
    page.dc.DrawJumpSymbol(1000, kMiddleLinePitchEx, 10);
    EXPECT_EQ(page.device.calls, Calls{});
}

// --- Positions, stacks, no device -------------------------------------------------------

// Layout x to device x truncates toward zero, negatives included.
TEST(SignaturePositions, TruncateTowardZero)
{
    const std::pair<int, int> rows[] = {{1005, 100}, {-1005, -100}, {9, 0}, {-9, 0}, {-19, -1}};
    for (const auto& [x, device] : rows) {
        Zoom10 page;
        page.dc.DrawJumpSymbol(x, kMiddleLinePitchEx, 6);
        EXPECT_EQ(page.device.Only("glyph"), Glyphs([d = device](COrlaneFont& f) { f.DrawSegno(d, 140); })) << x;

        page.device.calls.clear();
        page.dc.DrawClef(1, x, 0x8002, false);
        EXPECT_EQ(page.device.Only("glyph"), Glyphs([d = device](COrlaneFont& f) { f.DrawClef(1, false, d, 160); }))
            << x;
    }
    // The current x is added before the truncation: 995 + 10 is 100.5.
    Zoom10 page;
    page.dc.SetCurrentX(10);
    page.dc.DrawJumpSymbol(995, kMiddleLinePitchEx, 8);
    EXPECT_EQ(page.device.Only("glyph"), Glyphs([](COrlaneFont& f) { f.DrawCoda(100, 140); }));
}

std::vector<NamedDrawing> SignatureOperations()
{
    static const int pitches[] = {0x8008, 0x8005};
    return {
        {"clef", [](CScoreDC& dc) { dc.DrawClef(1, 1000, 0x8002, false); }},
        {"octave clef", [](CScoreDC& dc) { dc.DrawClef(7, 1000, 0x8002, true); }},
        {"time", [](CScoreDC& dc) { dc.DrawTimeSignature(1000, 3, 4, false); }},
        {"small time", [](CScoreDC& dc) { dc.DrawTimeSignature(1000, 3, 4, true); }},
        {"key", [](CScoreDC& dc) { dc.DrawKeySignature(1000, 128, 2, pitches, 2, pitches); }},
        {"jump text", [](CScoreDC& dc) { dc.DrawJumpSymbol(1000, kMiddleLinePitchEx, 1); }},
        {"jump glyph", [](CScoreDC& dc) { dc.DrawJumpSymbol(1000, kMiddleLinePitchEx, 9); }},
    };
}

TEST(SignatureDrawing, LeavesTheStacksAsItFoundThem)
{
    ExpectDrawingKeepsTheStacks(SignatureOperations());
}

TEST(SignatureDrawing, DrawsNothingWithoutADeviceOrAStaff)
{
    ExpectNothingWithoutADeviceOrAStaff(SignatureOperations());
}

} // namespace
} // namespace qn::test
