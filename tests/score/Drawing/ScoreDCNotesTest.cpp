// Noteheads, stems, the marks of a stem, dots, rests, beams and tablature
// signs in the call log: the rectangles and polygons the context draws and
// the music-font glyphs it asks for, compared with the font's own calls at
// the positions worked out by hand.
//
// The page: zoom 10, staff top 100, line distance 20, line thickness 6; x
// 1000 in page units is device x 100.
#include "ScoreDCTestSupport.h"

#include "Score/Chunks/StemArticulations.h"
#include "CaseTable.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <string>

namespace qn::test {
namespace {

using Calls = std::vector<std::string>;
using Draw = std::function<void(COrlaneFont&)>;

// Bytes 13 and 14 of a stem's marks: the accidental drawn above an
// ornament sign and the one drawn below it.
constexpr auto kAboveSign = static_cast<CStemArticulation::Field>(13);
constexpr auto kBelowSign = static_cast<CStemArticulation::Field>(14);

// --- Stems --------------------------------------------------------------------------

struct StemRow
{
    const char* name;
    int value;
    int lowest;
    int highest;
    int length;
    int grace;
    int strokes;
    Calls rects;
    Draw glyphs;
};

class Stems : public ::testing::TestWithParam<StemRow>
{
};

TEST_P(Stems, DrawTheLineFlagsAndStrokes)
{
    const StemRow& row = GetParam();
    OnePage page;
    page.device.calls.clear();
    page.dc.DrawStem(1000, row.value, row.lowest, row.highest, row.length, row.grace, row.strokes, false);
    EXPECT_EQ(page.device.Only("rect"), row.rects);
    EXPECT_EQ(page.device.Only("glyph"), Glyphs(row.glyphs));
}

INSTANTIATE_TEST_SUITE_P(
    Table, Stems,
    ::testing::Values(
        // Seven steps up: 70 pixels, no flag.
        StemRow{"quarter up", 4, 0x8000, 0x8000, 1792, 0, 0, {"rect 97 110 103 180"}, [](COrlaneFont&) {}},
        StemRow{"eighth down", 5, 0x8000, 0x8000, -1792, 0, 0, {"rect 97 250 103 180"},
                [](COrlaneFont& f) { f.DrawNoteFlag(97, 250, 1, true); }},
        StemRow{"chord down", 6, 0x8000, 0x8004, -1792, 0, 0, {"rect 97 250 103 140"},
                [](COrlaneFont& f) { f.DrawNoteFlag(97, 250, 2, true); }},
        // A grace stem gets its own flag and never tremolo strokes.
        StemRow{"acciaccatura", 5, 0x8000, 0x8000, 1792, 1, 3, {"rect 97 110 103 180"},
                [](COrlaneFont& f) { f.DrawGraceAcciaccaturaFlag(97, 110, 1, false); }},
        StemRow{"appoggiatura", 6, 0x8000, 0x8000, -1792, 2, 3, {"rect 97 250 103 180"},
                [](COrlaneFont& f) { f.DrawGraceAppoggiaturaFlag(97, 250, 2, true); }},
        // Strokes a line distance inside the stem end; length 0 counts as down.
        StemRow{"strokes up", 4, 0x8000, 0x8000, 1792, 0, 2, {"rect 97 110 103 180"},
                [](COrlaneFont& f) { f.DrawTremolo(97, 130, 2, false); }},
        StemRow{"strokes length 0", 4, 0x8000, 0x8002, 0, 0, 3, {"rect 97 180 103 160"},
                [](COrlaneFont& f) { f.DrawTremolo(97, 160, 3, true); }},
        StemRow{"sixteenth strokes", 6, 0x8000, 0x8000, 1792, 0, 1, {"rect 97 110 103 180"},
                [](COrlaneFont& f) {
                    f.DrawNoteFlag(97, 110, 2, false);
                    f.DrawTremolo(97, 130, 1, false);
                }},
        // A whole note has no stem line.
        StemRow{"whole", 2, 0x8000, 0x8000, 1792, 0, 0, {}, [](COrlaneFont&) {}}),
    qn::test::CaseName<StemRow>);

// Pitch words and lengths of a damaged file may be of any size: the stem's
// end is worked out in 64 bits and held at the end of the extended pitches'
// range, where it would wrap round to another place in 32.
TEST(Stems, AStemOfAbsurdPitchWordsEndsAtTheEndOfTheRange)
{
    OnePage page;
    const int top = page.dc.GetScaledPosForPitchEx(std::numeric_limits<int>::max());
    const int bottom = page.dc.GetScaledPosForPitchEx(std::numeric_limits<int>::min());
    const int maxPitch = std::numeric_limits<int>::max();
    const int minPitch = std::numeric_limits<int>::min();
    page.device.calls.clear();
    page.dc.DrawStem(1000, 4, maxPitch, maxPitch, 1792, 0, 0, false);
    page.dc.DrawStem(1000, 4, minPitch, minPitch, -1792, 0, 0, false);
    const int up = page.dc.GetScaledPosForPitch(maxPitch);
    const int down = page.dc.GetScaledPosForPitch(minPitch);
    EXPECT_EQ(page.device.Only("rect"),
              (Calls{"rect 97 " + std::to_string(top) + " 103 " + std::to_string(up),
                     "rect 97 " + std::to_string(bottom) + " 103 " + std::to_string(down)}));
}

// --- Marks of a stem ----------------------------------------------------------------

struct MarksRow
{
    const char* name;
    std::vector<std::pair<int, int>> bytes;  // field, value
    int top;
    int bottom;
    int fermata;
    Draw glyphs;
};

class StemMarks : public ::testing::TestWithParam<MarksRow>
{
};

TEST_P(StemMarks, StackOutwardFromTheChord)
{
    const MarksRow& row = GetParam();
    CStemArticulation marks;
    for (const auto& [field, value] : row.bytes)
        marks.SetByte(static_cast<CStemArticulation::Field>(field), value);
    OnePage page;
    page.device.calls.clear();
    page.dc.DrawStemArticulation(1000, row.top, row.bottom, marks, row.fermata);
    EXPECT_EQ(page.device.Only("glyph"), Glyphs(row.glyphs));
}

// y of a pitch on the test staff: 100 + (0x8008 - pitch) x 10.
constexpr int Y(int steps8008)
{
    return 100 + steps8008 * 10;
}

INSTANTIATE_TEST_SUITE_P(
    Table, StemMarks,
    ::testing::Values(
        // Both above: staccato at b, accent at b + 2, the next slot (a
        // down-bow) at b + 4.
        MarksRow{"above",
                 {{CStemArticulation::kStaccato, 0xFF}, {CStemArticulation::kAccent, 0xFF},
                  {CStemArticulation::kBowing, 255}},
                 0x800A,
                 0x7FFE,
                 0,
                 [](COrlaneFont& f) {
                     f.DrawArticulationSign(100, Y(-2), 0, true);
                     f.DrawArticulationSign(100, Y(-4), 2, true);
                     f.DrawArticulationSign(100, Y(-6), 6, true);
                 }},
        // Both below: staccato at c, accent at c - 3, the next slot at c - 5.
        MarksRow{"below",
                 {{CStemArticulation::kStaccato, 1}, {CStemArticulation::kAccent, 1}, {CStemArticulation::kBowing, 1}},
                 0x800A,
                 0x7FFE,
                 0,
                 [](COrlaneFont& f) {
                     f.DrawArticulationSign(100, Y(10), 0, false);
                     f.DrawArticulationSign(100, Y(13), 2, false);
                     f.DrawArticulationSign(100, Y(15), 6, false);
                 }},
        MarksRow{"tenuto first then strong accent",
                 {{CStemArticulation::kSoftAccent, 0xFF}, {CStemArticulation::kTenuto, 0xFF}},
                 0x800A,
                 0x7FFE,
                 0,
                 [](COrlaneFont& f) {
                     f.DrawArticulationSign(100, Y(-2), 1, true);
                     f.DrawArticulationSign(100, Y(-4), 3, true);
                 }},
        // A mordent above a low chord keeps seven steps above the top line.
        MarksRow{"mordent above low chord",
                 {{CStemArticulation::kMordent, 0xFF}, {CStemArticulation::kBowing, 254}},
                 0x80000 | 0x800A,
                 0x7FFE,
                 0,
                 [](COrlaneFont& f) {
                     f.DrawArticulationSign(100, Y(-3), 5, true);
                     f.DrawArticulationSign(100, Y(-5), 7, true);
                 }},
        MarksRow{"mordent above with accidental",
                 {{CStemArticulation::kMordent, 0xFF}, {kAboveSign, 0x80}, {CStemArticulation::kBowing, 254}},
                 0x80000 | 0x8010,
                 0x7FFE,
                 0,
                 [](COrlaneFont& f) {
                     f.DrawArticulationSign(100, Y(-8), 5, true);
                     f.DrawGraceAccidental(100, Y(-11), 0x80, false);
                     f.DrawArticulationSign(100, Y(-13), 7, true);
                 }},
        MarksRow{"mordent below high chord",
                 {{CStemArticulation::kMordent, 1}, {kAboveSign, 0x20}},
                 0x800A,
                 0x80000 | 0x8006,
                 1,
                 [](COrlaneFont& f) {
                     // c starts at 0x7FFD: accidental there, the sign at
                     // 0x7FFA, then the fermata two steps below 0x7FF8.
                     f.DrawGraceAccidental(100, Y(11), 0x20, false);
                     f.DrawArticulationSign(100, Y(14), 5, false);
                     f.DrawArticulationSign(100, Y(18), 9, false);
                 }},
        MarksRow{"inverted mordent both sides of accidental",
                 {{CStemArticulation::kInvertedMordent, 0xFF}, {kBelowSign, 0x08}},
                 0x80000 | 0x8010,
                 0x7FFE,
                 0x80,
                 [](COrlaneFont& f) {
                     f.DrawGraceAccidental(100, Y(-8), 0x08, false);
                     f.DrawArticulationSign(100, Y(-10), 4, true);
                     f.DrawArticulationSign(100, Y(-12), 9, true);
                 }},
        MarksRow{"turn above with both accidentals",
                 {{CStemArticulation::kTurn, 0xFF}, {kAboveSign, 0x80}, {kBelowSign, 0x20},
                  {CStemArticulation::kBowing, 254}},
                 0x800A,
                 0x7FFE,
                 0,
                 [](COrlaneFont& f) {
                     f.DrawGraceAccidental(100, Y(-2), 0x20, false);
                     f.DrawArticulationSign(100, Y(-4), 8, true);
                     f.DrawGraceAccidental(100, Y(-7), 0x80, false);
                     f.DrawArticulationSign(100, Y(-9), 7, true);
                 }},
        MarksRow{"turn below with both accidentals",
                 {{CStemArticulation::kTurn, 1}, {kAboveSign, 0x80}, {kBelowSign, 0x20},
                  {CStemArticulation::kBowing, 2}},
                 0x800A,
                 0x7FFE,
                 0,
                 [](COrlaneFont& f) {
                     f.DrawGraceAccidental(100, Y(10), 0x80, false);
                     f.DrawArticulationSign(100, Y(13), 8, false);
                     f.DrawGraceAccidental(100, Y(15), 0x20, false);
                     f.DrawArticulationSign(100, Y(17), 7, false);
                 }},
        // The upright fermata stands at b; one below two steps beyond c,
        // and a sforzando two beyond the fermata's slot.
        MarksRow{"fermata above", {}, 0x800A, 0x7FFE, 0x80,
                 [](COrlaneFont& f) { f.DrawArticulationSign(100, Y(-2), 9, true); }},
        MarksRow{"fermata below and sf",
                 {{CStemArticulation::kSforzato, 1}},
                 0x800A,
                 0x7FFE,
                 1,
                 [](COrlaneFont& f) {
                     f.DrawArticulationSign(100, Y(12), 9, false);
                     f.DrawDynaSymbol(100, Y(16), 11);
                 }},
        MarksRow{"sfz", {{CStemArticulation::kSforzato, 2}}, 0x800A, 0x7FFE, 0,
                 [](COrlaneFont& f) { f.DrawDynaSymbol(100, Y(12), 12); }}),
    qn::test::CaseName<MarksRow>);

// --- Heads, accidentals, dots and rests ---------------------------------------------

TEST(ScoreDCNotes, HeadsAndAccidentalsGoThroughTheMusicFont)
{
    OnePage page;
    page.device.calls.clear();
    page.dc.DrawNotehead(1000, 0x8000, 3, true, 0);
    page.dc.DrawNotehead(1000, 0x8001, 4, false, 2);
    page.dc.DrawNotehead(1000, 0x8002, 2, true, 0);
    page.dc.DrawNotehead(1000, 0x8002, 1, false, 0);
    page.dc.DrwaNoteheadGrace(1000, 0x8000, false);
    page.dc.DrawAccidental(1000, 0x8000, 0x80);
    page.dc.DrawAccidentalGrace(1000, 0x8000, 0x20);
    EXPECT_EQ(page.device.Only("glyph"), Glyphs([](COrlaneFont& f) {
                  f.DrawNoteHead(97, 180, 0, true, true, 6);
                  f.DrawNoteHead(97, 170, 2, false, false, 6);
                  f.DrawWholeNote(103, 160, 2, true);
                  f.DrawWholeNote(103, 160, 1, false);
                  f.DrawGraceNoteHead(97, 180, false, 6);
                  f.DrawAccidental(100, 180, 0x80, true);
                  f.DrawGraceAccidental(100, 180, 0x20, true);
              }));
    EXPECT_TRUE(page.device.Only("rect").empty());
}

TEST(ScoreDCNotes, DotsFollowEveryNoteThreeQuartersOfALineApart)
{
    OnePage page;
    const int pitches[] = {0x8001, 0x8005};
    page.device.calls.clear();
    page.dc.DrawStemDots(1000, 2, 2, pitches);
    page.dc.DrawStemDots(1000, 0, 2, pitches);
    EXPECT_EQ(page.device.Only("glyph"), Glyphs([](COrlaneFont& f) {
                  f.DrawDot(100, 170);
                  f.DrawDot(115, 170);
                  f.DrawDot(100, 130);
                  f.DrawDot(115, 130);
              }));
}

TEST(ScoreDCNotes, RestsAndTheMultiMeasureRestWithItsCount)
{
    OnePage page;
    page.device.calls.clear();
    page.dc.DrawRest(1000, 5, 0x8004);
    page.dc.DrawMultiMeasureRest(1000, 12);
    EXPECT_EQ(page.device.Only("glyph"), Glyphs([](COrlaneFont& f) {
                  f.DrawRest(100, 140, 5);
                  f.DrawMultiMeasureRestSymbol(100, 140);
                  f.DrawCenteredText(100, 90, COrlaneFont::kMultiRestNumberSlot, CString("12"));
              }));
}

struct CursorRow
{
    int lineDistance;  // page units at zoom 10
    Calls expected;
};

class CursorHeads : public ::testing::TestWithParam<CursorRow>
{
};

TEST_P(CursorHeads, AreEllipsesOfTheStepHeight)
{
    OnePage page({{1000, GetParam().lineDistance, 400, 0}});
    page.device.calls.clear();
    page.dc.DrawSimpleNotehead(1000, 0x8004);
    EXPECT_EQ(page.device.calls, GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Table, CursorHeads,
                         ::testing::Values(CursorRow{200, {"ellipse 82 132 99 149"}},
                                           // An odd height widens it by one.
                                           CursorRow{210, {"ellipse 82 133 100 151"}}));

// --- Beams ----------------------------------------------------------------------------

struct BeamRow
{
    const char* name;
    int rise;
    bool small;
    bool narrowed;
    Calls expected;
};

class BeamBands : public ::testing::TestWithParam<BeamRow>
{
};

TEST_P(BeamBands, AreClippedQuadrilaterals)
{
    const BeamRow& row = GetParam();
    OnePage page;
    page.device.calls.clear();
    page.dc.DrawBeamLine(2000, row.rise, 1000, 1000, 3000, 0x800800, row.small, row.narrowed);
    EXPECT_EQ(page.device.calls, row.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Table, BeamBands,
    ::testing::Values(
        BeamRow{"flat", 0, false, false, {"clip 100 99 300 109", "polygon 100 100 300 100 300 108 100 108", "clip off"}},
        // The right end is a pixel thinner: its bottom corner gets it back.
        BeamRow{"rising", 64, false, false, {"clip 100 97 300 109", "polygon 100 100 300 98 300 106 100 108", "clip off"}},
        BeamRow{"small", 0, true, false, {"clip 100 99 300 105", "polygon 100 100 300 100 300 104 100 104", "clip off"}},
        // Narrowed: half as thick and clipped half a line in at each end.
        BeamRow{"narrowed", 0, false, true, {"clip 110 99 290 105", "polygon 100 100 300 100 300 104 100 104", "clip off"}}),
    qn::test::CaseName<BeamRow>);

TEST(ScoreDCBeams, TheClipIncludesTheViewportOriginAndEmptyBandsDrawNothing)
{
    OnePage page;
    page.device.SetViewportOrg(5, 7);
    page.device.calls.clear();
    page.dc.DrawBeamLine(2000, 0, 1000, 1000, 3000, 0x800800, false, false);
    EXPECT_EQ(page.device.calls.front(), "clip 105 106 305 116");
    page.device.calls.clear();
    page.dc.DrawBeamLine(0, 0, 1000, 1000, 3000, 0x800800, false, false);
    page.dc.DrawBeamLine(2000, 0, 1000, 3000, 3000, 0x800800, false, false);
    EXPECT_TRUE(page.device.calls.empty());
}

// The bands of a beam or tremolo as the single-band calls they stand for.
Calls Bands(const std::vector<std::pair<int, bool>>& starts, bool small)
{
    OnePage page;
    page.device.calls.clear();
    for (const auto& [start, narrowed] : starts)
        page.dc.DrawBeamLine(2000, 300, 1000, 1000, 3000, start, small, narrowed);
    return page.device.calls;
}

TEST(ScoreDCBeams, BandsStackDownwardFromTheStartOrUpwardAboveIt)
{
    const int start = 0x800800;
    OnePage page;
    page.device.calls.clear();
    page.dc.DrawBeam(3, 2000, 300, 1000, 1000, 3000, start, false, false);
    EXPECT_EQ(page.device.calls, Bands({{start, false}, {start - 375, false}, {start - 750, false}}, false));

    page.device.calls.clear();
    page.dc.DrawBeam(2, 2000, 300, 1000, 1000, 3000, start, true, true);
    EXPECT_EQ(page.device.calls, Bands({{start + 93, false}, {start + 93 + 187, false}}, true));
}

TEST(ScoreDCBeams, TremoloBandsAfterTheFirstAreNarrowed)
{
    const int start = 0x800800;
    OnePage page;
    page.device.calls.clear();
    page.dc.DrawLongTremolo(3, 2000, 300, 1000, 1000, 3000, start, false);
    EXPECT_EQ(page.device.calls, Bands({{start, false}, {start - 375, true}, {start - 750, true}}, false));

    page.device.calls.clear();
    page.dc.DrawLongTremolo(2, 2000, 300, 1000, 1000, 3000, start, true);
    EXPECT_EQ(page.device.calls, Bands({{start + 187, false}, {start + 187 + 375, true}}, false));
}

// --- Tablature ---------------------------------------------------------------------

TEST(ScoreDCTablature, FretNumbersBlankTheStringLineFirst)
{
    OnePage page;
    page.device.calls.clear();
    page.dc.DrawTabulatureNote(1000, 0x8002, 12);
    // The mask in the page colour, then the number in the caller's colour.
    EXPECT_EQ(page.device.Only("glyph"), Glyphs([](COrlaneFont& f) {
                  f.DrawTabulatureNumber(100, 160, 12, 10);
                  f.DrawTabulatureNumber(100, 160, 12, 0);
              }));
    ASSERT_GE(page.device.calls.size(), 4u);
    EXPECT_EQ(page.device.calls[0], "pen 0xFFFFFF 0 0");
    EXPECT_EQ(page.device.calls.back().rfind("glyph", 0), 0u);
    EXPECT_EQ(page.dc.PenDepth(), 0u);

    page.device.calls.clear();
    page.dc.DrawSpecialTabClef(1000, 0x8002, CString("E"));
    EXPECT_EQ(page.device.Only("glyph"), Glyphs([](COrlaneFont& f) {
                  f.DrawTabulatureText(100, 160, CString("E"), 10);
                  f.DrawTabulatureText(100, 160, CString("E"), 0);
              }));
}

TEST(ScoreDCTablature, TheTypingFrameIsADarkRedOutline)
{
    OnePage page;
    page.device.calls.clear();
    page.dc.DrawTabulatureNoteFrame(1000, 0x800800, 2000, 0x800000);
    EXPECT_EQ(page.device.calls, (Calls{"pen 0xAA 18 0", "move 100 100", "line 200 100", "line 200 180",
                                        "line 100 180", "line 100 100", "pen none"}));
}

struct RhythmRow
{
    const char* name;
    int value;
    int dots;
    bool above;
    Calls rects;
    Draw glyphs;
};

class TablatureRhythm : public ::testing::TestWithParam<RhythmRow>
{
};

TEST_P(TablatureRhythm, StandsOutsideTheStaff)
{
    const RhythmRow& row = GetParam();
    OnePage page;
    page.device.calls.clear();
    page.dc.DrawTabulatureDuration(1000, row.value, row.dots, row.above);
    EXPECT_EQ(page.device.Only("rect"), row.rects);
    EXPECT_EQ(page.device.Only("glyph"), FontGlyphs(10, 20, 10.0, row.glyphs));
}

INSTANTIATE_TEST_SUITE_P(
    Table, TablatureRhythm,
    ::testing::Values(
        RhythmRow{"eighth above", 5, 1, true, {"rect 107 80 113 50"},
                  [](COrlaneFont& f) {
                      f.DrawNoteFlag(107, 50, 1, false);
                      f.DrawNoteHead(107, 80, 0, true, false, 6);
                      f.DrawDot(117, 84);
                  }},
        RhythmRow{"half below", 3, 1, false, {"rect 97 200 103 230"},
                  [](COrlaneFont& f) {
                      f.DrawNoteHead(97, 200, 0, false, true, 6);
                      f.DrawDot(97 + 6 + 7 + 8, 197);
                  }},
        RhythmRow{"whole below", 2, 0, false, {}, [](COrlaneFont& f) { f.DrawWholeNote(97, 200, 2, false); }}),
    qn::test::CaseName<RhythmRow>);

TEST(ScoreDCTablature, RestsStandAboveForTheFirstVoiceAndBelowOtherwise)
{
    OnePage page;
    page.device.calls.clear();
    page.dc.DrawTabulatureRest(1000, 4, 2, true);
    page.dc.DrawTabulatureRest(1000, 5, 0, false);
    EXPECT_EQ(page.device.Only("glyph"), FontGlyphs(10, 20, 10.0, [](COrlaneFont& f) {
                  f.DrawRest(110, 70, 4);
                  f.DrawDot(125, 70);
                  f.DrawDot(132, 70);
                  f.DrawRest(110, 210, 5);
              }));
}

} // namespace
} // namespace qn::test
