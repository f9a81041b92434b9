// Spanning symbols in the call log: hairpins, dashed extensions with their
// crescendo, accelerando and octave texts, trills, long pedals, glissandi
// and tuplet brackets, each compared with the device calls worked out by
// hand and with the music font's own calls for the texts.
//
// The page of OnePage: zoom 10, staff top (pitch 0x8008) at y 100, line
// distance 20, one step 10 pixels; x 1000 in page units is device x 100.
// Heights carry the own-staff selector 0x80000 (OwnEx).
#include "ScoreDCTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <functional>
#include <string>
#include <vector>

namespace qn::test {
namespace {

using Calls = std::vector<std::string>;
using Draw = std::function<void(COrlaneFont&)>;

constexpr unsigned kCallerColour = 0x123456;
const std::string kCallerPen = "pen 0x123456 0 0";

// A page whose device holds the caller's pen, brush and text colour, with
// an empty call log.
struct Ready : OnePage
{
    explicit Ready(const std::vector<Staff>& staves = {{1000, 200, 400, 0}}, double zoom = 10.0)
        : OnePage(staves, zoom)
    {
        dc.SetColor(kCallerColour);
        device.calls.clear();
    }
    // The caller's colour goes as it came (its pen and brush are the page's
    // own to delete).
    ~Ready() { dc.RestoreColor(1); }
};

Calls Join(Calls first, const Calls& second)
{
    first.insert(first.end(), second.begin(), second.end());
    return first;
}

std::string RowName(std::string name)
{
    std::replace_if(name.begin(), name.end(), [](char c) { return !std::isalnum(static_cast<unsigned char>(c)); },
                    '_');
    return name;
}

// --- Lines without texts: every call in order ---------------------------------

struct LineRow
{
    const char* name;
    double zoom;
    std::function<void(CScoreDC&)> draw;
    Calls expected;
};

void PrintTo(const LineRow& row, std::ostream* os)
{
    *os << row.name;
}

class SpanningLines : public ::testing::TestWithParam<LineRow>
{
};

TEST_P(SpanningLines, DrawTheirShapeInsideTheirClip)
{
    const LineRow& row = GetParam();
    Ready page({{1000, 200, 400, 0}}, row.zoom);
    row.draw(page.dc);
    EXPECT_EQ(page.device.calls, row.expected);
    EXPECT_EQ(page.dc.PenDepth(), 1u);
}

const int kNotches[] = {500, 1200};

INSTANTIATE_TEST_SUITE_P(
    Table, SpanningLines,
    ::testing::Values(
        // r = int(91 x 10 / 100) = 9; y1 100, y2 140, m 120, 2m - y1 = 140.
        LineRow{"hairpin crescendo meets at its begin", 10.0,
                [](CScoreDC& dc) { dc.DrawHarpin(1000, 1200, 3000, 4000, true, OwnEx(0x8008), OwnEx(0x8004)); },
                {"clip 120 90 300 150", "pen 0x123456 9 0", "move 400 140", "line 100 120", "line 400 100",
                 kCallerPen, "clip off"}},
        LineRow{"hairpin decrescendo meets at its end", 10.0,
                [](CScoreDC& dc) { dc.DrawHarpin(1000, 1200, 3000, 4000, false, OwnEx(0x8008), OwnEx(0x8004)); },
                {"clip 120 90 300 150", "pen 0x123456 9 0", "move 100 140", "line 400 120", "line 100 100",
                 kCallerPen, "clip off"}},
        // int(0.91) is 0: the pen stays one pixel wide.  Top 10, a step 1.
        LineRow{"hairpin at zoom 1 keeps a one pixel pen", 1.0,
                [](CScoreDC& dc) { dc.DrawHarpin(1000, 1200, 3000, 4000, true, OwnEx(0x8008), OwnEx(0x8004)); },
                {"clip 12 8 30 16", "pen 0x123456 1 0", "move 40 14", "line 10 12", "line 40 10", kCallerPen,
                 "clip off"}},
        // Start 100 + 20; the hook a step up to y 170; clip to clip to + 1.
        LineRow{"dashes along a low line hook upward", 10.0,
                [](CScoreDC& dc) { dc.DrawDashes(1000, 1000, 3000, 3000, OwnEx(0x8000), OwnEx(0x8001), 20); },
                {"clip 100 169 301 181", "pen 0x123456 0 1", "move 120 180", "line 300 180", "pen 0x123456 0 0",
                 "line 300 170", "pen 0x123456 0 1", kCallerPen, "clip off"}},
        LineRow{"dashes whose start passes their end draw nothing", 10.0,
                [](CScoreDC& dc) { dc.DrawDashes(1000, 1000, 3000, 3000, OwnEx(0x8000), OwnEx(0x8001), 201); },
                {}},
        LineRow{"dashes starting at their end draw nothing", 10.0,
                [](CScoreDC& dc) { dc.DrawDashes(1000, 1000, 3000, 3000, OwnEx(0x8000), OwnEx(0x8001), 200); },
                {}},
        // Above the staff (y 60) the hook turns down to y 70; the dashes
        // start 7/2 line distances (70) right of the begin.
        LineRow{"octave line piece without its sign", 10.0,
                [](CScoreDC& dc) { dc.DrawAll8(false, 1000, 2000, 3000, 4000, true, OwnEx(0x800C)); },
                {"clip 200 49 301 81", "pen 0x123456 0 1", "move 170 60", "line 400 60", "pen 0x123456 0 0",
                 "line 400 70", "pen 0x123456 0 1", kCallerPen, "clip off"}},
        // Base y 220, top y 180, in the caller's pen.
        LineRow{"pedal line of N form", 10.0,
                [](CScoreDC& dc) { dc.DrawLongPedalN(1000, 1000, 3000, 3000, OwnEx(0x7FFC), OwnEx(0x8000)); },
                {"clip 99 179 301 221", "move 100 180", "line 100 220", "line 300 180", "line 300 220",
                 "clip off"}},
        // Notches at 1000 + 500 and 1000 + 1200: device x 150 and 220.
        LineRow{"pedal line with notches", 10.0,
                [](CScoreDC& dc) {
                    dc.DrawLongPedalMultiV(1000, 1000, 3000, 3000, OwnEx(0x7FFC), OwnEx(0x8000), kNotches, 2);
                },
                {"clip 99 179 301 221", "move 100 180", "line 100 220", "line 130 220", "line 150 200",
                 "line 170 220", "line 200 220", "line 220 200", "line 240 220", "line 300 220", "line 300 180",
                 "clip off"}},
        LineRow{"pedal line without notches", 10.0,
                [](CScoreDC& dc) {
                    dc.DrawLongPedalMultiV(1000, 1000, 3000, 3000, OwnEx(0x7FFC), OwnEx(0x8000), nullptr, 0);
                },
                {"clip 99 179 301 221", "move 100 180", "line 100 220", "line 300 220", "line 300 180",
                 "clip off"}},
        // Zoom 50: top 500, a step 50; the pen int(50 x 2 / 100) = 1 wide in
        // the device's text colour.
        LineRow{"glissando at zoom 50", 50.0,
                [](CScoreDC& dc) { dc.DrawGlissando(1000, OwnEx(0x8000), 3000, OwnEx(0x8004), 1000, 2000); },
                {"clip 500 690 1000 910", "pen 0x123456 1 0", "move 500 900", "line 1500 700", kCallerPen,
                 "clip off"}},
        LineRow{"glissando at zoom 10", 10.0,
                [](CScoreDC& dc) { dc.DrawGlissando(1000, OwnEx(0x8000), 3000, OwnEx(0x8004), 1000, 2000); },
                {"clip 100 130 200 190", "pen 0x123456 0 0", "move 100 180", "line 300 140", kCallerPen,
                 "clip off"}}),
    [](const ::testing::TestParamInfo<LineRow>& info) { return RowName(info.param.name); });

TEST(SpanningLines, AGlissandoTakesTheTextColourNotThePenColour)
{
    Ready page({{1000, 200, 400, 0}}, 50.0);
    page.dc.SetTextColor(0x00AB12);
    page.device.calls.clear();
    page.dc.DrawGlissando(1000, OwnEx(0x8000), 3000, OwnEx(0x8004), 1000, 2000);
    EXPECT_EQ(page.device.Only("pen"), (Calls{"pen 0xAB12 1 0", kCallerPen}));
    page.dc.RestoreTextColor(1);
}

TEST(SpanningLines, ClipsAreOffsetByTheViewportOriginAndLinesAreNot)
{
    Ready page;
    page.device.SetViewportOrg(5, 7);
    page.dc.DrawHarpin(1000, 1200, 3000, 4000, true, OwnEx(0x8008), OwnEx(0x8004));
    EXPECT_EQ(page.device.Only("clip"), (Calls{"clip 125 97 305 157", "clip off"}));
    EXPECT_EQ(page.device.Only("move"), (Calls{"move 400 140"}));
}

TEST(SpanningLines, AHairpinPenFollowsTheStyleOfTheDevicesPen)
{
    Ready page;
    page.dc.SetPen(0x654321, 0, PS_DOT);
    page.device.calls.clear();
    page.dc.DrawHarpin(1000, 1200, 3000, 4000, true, OwnEx(0x8008), OwnEx(0x8004));
    EXPECT_EQ(page.device.Only("pen").front(), "pen 0x654321 9 2");
    EXPECT_EQ(page.device.Only("pen").back(), "pen 0x654321 0 2");
    page.dc.RestorePen(1);
}

// --- Hook direction -------------------------------------------------------------

TEST(SpanningLines, HooksTurnUpFromTheMiddleLineDown)
{
    struct Row
    {
        int pitchEx;
        int hook;
    };
    const int turn = CScoreDC::kHookTurnPitchEx;
    EXPECT_EQ(turn, OwnEx(0x8004));
    for (const Row& row : {Row{turn, turn + 256}, Row{turn - 1, turn + 255}, Row{turn + 1, turn - 255},
                           Row{OwnEx(0x7FF0), OwnEx(0x7FF1)}, Row{OwnEx(0x8010), OwnEx(0x800F)},
                           // A pitch without selector lies far below.
                           Row{0x8010 * 256, 0x8011 * 256}})
        EXPECT_EQ(CScoreDC::GetHookPitchEx(row.pitchEx), row.hook) << std::hex << row.pitchEx;
}

// --- Words with their extension ---------------------------------------------------

// The hidden colour of the dashes: flags 0x08 (active staff) | 0x10.
std::string Hidden(const CScoreDC& dc)
{
    return RecordingCDC::Hex(dc.GetDefaultColor(-1, CScoreDC::kStateActiveStaff | CScoreDC::kStateHidden, 0));
}

TEST(TextLines, ACrescendoOverTwoLinesWritesItsWordOnlyOnTheFirst)
{
    // The first line: begin x equals clip from.  Dashes 10 L = 200 right
    // of the begin, to the end at 500, hooked a step up to y 170.
    Ready first;
    first.dc.DrawCresc(1000, OwnEx(0x8000), true, CScoreDC::kStateActiveStaff, true, 1000, 1000, 3000, 5000);
    const std::string h = Hidden(first.dc);
    const Calls hiddenOn = {"pen " + h + " 0 0", "brush " + h, "text colour " + h};
    const Calls callerBack = {"text colour 0x123456", "brush 0x123456", kCallerPen};
    EXPECT_EQ(first.device.calls,
              Join(Join(Join(hiddenOn, {"clip 100 169 301 181", "pen " + h + " 0 1", "move 300 180",
                                        "line 500 180", "pen " + h + " 0 0", "line 500 170", "pen " + h + " 0 1",
                                        "pen " + h + " 0 0", "clip off"}),
                        callerBack),
                   Glyphs([](COrlaneFont& f) { f.DrawCrescendoSymbol(100, 180, true); })));

    // The second line (clip from 3000): the same dashes, clipped from 300,
    // and no word.
    Ready second;
    second.dc.DrawCresc(1000, OwnEx(0x8000), true, CScoreDC::kStateActiveStaff, true, 1000, 3000, 5000, 6000);
    EXPECT_EQ(second.device.calls,
              Join(Join(hiddenOn, {"clip 300 169 501 181", "pen " + h + " 0 1", "move 300 180", "line 600 180",
                                   "pen " + h + " 0 0", "line 600 170", "pen " + h + " 0 1", "pen " + h + " 0 0",
                                   "clip off"}),
                   callerBack));
    EXPECT_EQ(second.device.Only("glyph"), Calls{});
}

TEST(TextLines, WithoutALineOnlyTheWordIsWritten)
{
    Ready page;
    page.dc.DrawCresc(1000, OwnEx(0x8000), false, 0, false, 1000, 1000, 3000, 5000);
    EXPECT_EQ(page.device.calls, Glyphs([](COrlaneFont& f) { f.DrawCrescendoSymbol(100, 180, false); }));
}

TEST(TextLines, EachFormHasItsGapAndItsWord)
{
    struct Row
    {
        const char* name;
        // Draws the line beginning at 1000 on the piece clipped from `clip`.
        std::function<void(CScoreDC&, int clip)> draw;
        int dashStart;  // device x
        Draw word;
    };
    const CString dim("dim.");
    const CString rall("rall.");
    const std::vector<Row> rows = {
        {"crescendo: 10 L",
         [](CScoreDC& dc, int c) { dc.DrawCresc(1000, OwnEx(0x8000), true, 0, true, 1000, c, 3000, 5000); },
         100 + 200, [](COrlaneFont& f) { f.DrawCrescendoSymbol(100, 180, true); }},
        {"accelerando: 5 L",
         [](CScoreDC& dc, int c) { dc.DrawAccelerando(1000, OwnEx(0x8000), 9, 0, true, 1000, c, 3000, 5000); },
         100 + 100, [](COrlaneFont& f) { f.DrawAccelerandoSymbol(100, 180, 9); }},
        {"own crescendo text: its bytes x L",
         [&dim](CScoreDC& dc, int c) {
             dc.DrawCrescUncommon(1000, OwnEx(0x8000), dim, 0, true, 1000, c, 3000, 5000);
         },
         100 + 4 * 20, [&dim](COrlaneFont& f) { f.DrawDynaSymbolUncommon(100, 180, dim); }},
        {"own tempo text: its bytes x L",
         [&rall](CScoreDC& dc, int c) {
             dc.DrawAccelerandoUncommon(1000, OwnEx(0x8000), rall, 0, true, 1000, c, 3000, 5000);
         },
         100 + 5 * 20, [&rall](COrlaneFont& f) { f.DrawTempoSymbolUncommon(100, 180, rall); }},
    };
    for (const Row& row : rows) {
        Ready page;
        row.draw(page.dc, 1000);
        EXPECT_EQ(page.device.Only("move"), Calls{"move " + std::to_string(row.dashStart) + " 180"}) << row.name;
        EXPECT_EQ(page.device.Only("glyph"), Glyphs(row.word)) << row.name;
        EXPECT_EQ(page.dc.PenDepth(), 1u) << row.name;
        EXPECT_EQ(page.dc.BrushDepth(), 1u) << row.name;
        EXPECT_EQ(page.dc.TextColourDepth(), 1u) << row.name;

        // A later line: the same dashes, no word.
        Ready later;
        row.draw(later.dc, 2000);
        EXPECT_EQ(later.device.Only("glyph"), Calls{}) << row.name;
        EXPECT_EQ(later.device.Only("move"), page.device.Only("move")) << row.name;
    }
}

TEST(TextLines, AWordBelowTheStaffHooksUpwardAndOneAboveDownward)
{
    struct Row
    {
        int pitch;
        const char* hook;  // the hook's line
    };
    // Below the staff y 220, the hook to 210; above it y 60, the hook to 70.
    for (const Row& row : {Row{0x7FFC, "line 500 210"}, Row{0x800C, "line 500 70"}}) {
        Ready page;
        page.dc.DrawCresc(1000, OwnEx(row.pitch), true, 0, true, 1000, 1000, 3000, 5000);
        const Calls lines = page.device.Only("line");
        ASSERT_EQ(lines.size(), 2u);
        EXPECT_EQ(lines[1], row.hook);
    }
}

// --- Octave lines and trills ----------------------------------------------------

TEST(OctaveLines, TheFirstPieceWritesItsSignAtTheBegin)
{
    Ready page;
    page.dc.DrawAll8(true, 1000, 1000, 3000, 4000, false, OwnEx(0x7FFC));
    const Calls glyphs = Glyphs([](COrlaneFont& f) { f.DrawAll8Symbol(100, 220, false); });
    ASSERT_FALSE(glyphs.empty());
    EXPECT_EQ(Calls(page.device.calls.begin(), page.device.calls.begin() + glyphs.size()), glyphs);
    // Dashes from 100 + 70 in the caller's colour, hooked up to y 210.
    EXPECT_EQ(page.device.Only("move"), Calls{"move 170 220"});
    EXPECT_EQ(page.device.Only("line"), (Calls{"line 400 220", "line 400 210"}));
    EXPECT_EQ(page.device.Only("pen").front(), "pen 0x123456 0 1");
}

TEST(Trills, TheWaveStartsTwoLineDistancesRightOfTheSign)
{
    // The wave is a row of wave glyphs, more than none at this length.
    ASSERT_FALSE(Glyphs([](COrlaneFont& f) { f.DrawTrillWave(140, 60, 260); }).empty());
    Ready page;
    page.dc.DrawTrill(true, 1000, 1000, 3000, 4000, OwnEx(0x800C), 128);
    EXPECT_EQ(page.device.calls,
              Join(Join(Glyphs([](COrlaneFont& f) { f.DrawTrillSymbol(100, 60, 128); }), {"clip 100 40 300 80"}),
                   Join(Glyphs([](COrlaneFont& f) { f.DrawTrillWave(140, 60, 260); }), {"clip off"})));

    // A later piece: no sign, the wave clipped to its line.
    Ready later;
    later.dc.DrawTrill(false, 1000, 3000, 5000, 6000, OwnEx(0x800C), 128);
    EXPECT_EQ(later.device.calls,
              Join(Join({"clip 300 40 500 80"}, Glyphs([](COrlaneFont& f) { f.DrawTrillWave(140, 60, 460); })),
                   {"clip off"}));
}

TEST(Trills, ATrillNoLongerThanTwoLineDistancesShowsOnlyItsSign)
{
    for (const int end : {1400, 1390}) {
        Ready page;
        page.dc.DrawTrill(true, 1000, 1000, 3000, end, OwnEx(0x800C), 0);
        EXPECT_EQ(page.device.calls, Glyphs([](COrlaneFont& f) { f.DrawTrillSymbol(100, 60, 0); })) << end;
    }
    Ready page;
    page.dc.DrawTrill(false, 1000, 1000, 3000, 1400, OwnEx(0x800C), 0);
    EXPECT_EQ(page.device.calls, Calls{});
}

// --- Tuplet brackets --------------------------------------------------------------

// Zoom 100 with a line distance of 20 page units: top 1000, L 20, a step 10;
// pitch 0x800A (above the staff) is y 980, 0x7FFC (below it) y 1120.
struct Zoom100 : Ready
{
    Zoom100() : Ready({{1000, 20, 400, 0}}, 100.0) {}
};

TEST(Tuplets, AStraightBracketAboveHasHooksDownAndABarOf45Pixels)
{
    Zoom100 page;
    page.dc.DrawTuplet(1000, OwnEx(0x800A), 1000, 3000, 3000, OwnEx(0x800A), CString(), 0, false, 0);
    EXPECT_EQ(page.device.Only("polygon"),
              Calls{"polygon 1000 1000 1000 980 3000 980 3000 1000 2955 1000 2955 1025 1045 1025 1045 1000"});
    const Calls clips = page.device.Only("clip");
    ASSERT_EQ(clips.size(), 2u);
    EXPECT_EQ(clips[0].substr(0, 10), "clip 1000 ");
    EXPECT_EQ(clips[1], "clip off");
}

TEST(Tuplets, BracketsBelowHookUpwardAndSmallOnesHaveHalfHooks)
{
    struct Row
    {
        const char* name;
        int pitch;
        int shape;
        bool small;
        const char* polygon;
    };
    for (const Row& row :
         {Row{"below", 0x7FFC, 1, false,
              "polygon 1000 1100 1000 1120 3000 1120 3000 1100 2955 1100 2955 1165 1045 1165 1045 1100"},
          Row{"small above", 0x800A, 0, true,
              "polygon 1000 990 1000 980 3000 980 3000 990 2955 990 2955 1025 1045 1025 1045 990"}}) {
        Zoom100 page;
        page.dc.DrawTuplet(1000, OwnEx(row.pitch), 1000, 3000, 3000, OwnEx(row.pitch), CString(), row.shape, row.small,
                           0);
        EXPECT_EQ(page.device.Only("polygon"), Calls{row.polygon}) << row.name;
    }
}

TEST(Tuplets, ARoundBracketIsACurveBulgingAwayFromTheNotes)
{
    // L 8 (below 10): one Bezier stroke; above the staff it bulges up.
    Ready page({{1000, 80, 400, 0}}, 10.0);
    page.dc.DrawTuplet(1000, OwnEx(0x800A), 1000, 3000, 3000, OwnEx(0x800A), CString(), 2, false, 0);
    EXPECT_EQ(page.device.Only("bezier"), Calls{"bezier 100 92 150 84 250 84 300 92"});
    EXPECT_EQ(page.device.Only("polygon"), Calls{});

    Ready below({{1000, 80, 400, 0}}, 10.0);
    below.dc.DrawTuplet(1000, OwnEx(0x7FFC), 1000, 3000, 3000, OwnEx(0x7FFC), CString(), 2, false, 0);
    EXPECT_EQ(below.device.Only("bezier"), Calls{"bezier 100 148 150 156 250 156 300 148"});
}

TEST(Tuplets, OtherShapesDrawOnlyTheLabel)
{
    Zoom100 page;
    page.dc.DrawTuplet(1000, OwnEx(0x800A), 1000, 3000, 3000, OwnEx(0x800A), CString("3"), 3, false, 0);
    EXPECT_EQ(page.device.Only("polygon"), Calls{});
    EXPECT_EQ(page.device.Only("bezier"), Calls{});
    EXPECT_EQ(page.device.Only("line"), Calls{});
    EXPECT_EQ(page.device.Only("glyph"),
              Glyphs([](COrlaneFont& f) { f.DrawCenteredText(2000, 970, 8, "3"); }, 20, 100.0));
}

TEST(Tuplets, TheLabelSitsOnTheBracketsSideUnlessFlipped)
{
    struct Row
    {
        const char* name;
        int pitch;
        int shape;
        bool small;
        int flipped;
        Draw label;
        int fontSize;
    };
    // x 2000; m 980 above, 1120 below; k L/2 = 10, or L for the curve
    // unless a flipped label goes above.
    const CString three("3");
    const std::vector<Row> rows = {
        {"above", 0x800A, 0, false, 0, [&](COrlaneFont& f) { f.DrawCenteredText(2000, 970, 8, three); }, 20},
        {"curve above", 0x800A, 2, false, 0, [&](COrlaneFont& f) { f.DrawCenteredText(2000, 960, 8, three); }, 20},
        {"below", 0x7FFC, 1, false, 0, [&](COrlaneFont& f) { f.DrawTopCenteredText(2000, 1130, 8, three); }, 20},
        {"curve below", 0x7FFC, 2, false, 0, [&](COrlaneFont& f) { f.DrawTopCenteredText(2000, 1140, 8, three); },
         20},
        {"flipped above", 0x800A, 0, false, 1, [&](COrlaneFont& f) { f.DrawTopCenteredText(2000, 990, 8, three); },
         20},
        {"flipped curve above", 0x800A, 2, false, 1,
         [&](COrlaneFont& f) { f.DrawTopCenteredText(2000, 1000, 8, three); }, 20},
        {"flipped curve below", 0x7FFC, 2, false, 1,
         [&](COrlaneFont& f) { f.DrawCenteredText(2000, 1110, 8, three); }, 20},
        {"small", 0x800A, 0, true, 0, [&](COrlaneFont& f) { f.DrawCenteredText(2000, 970, 8, three); }, 10},
    };
    for (const Row& row : rows) {
        Zoom100 page;
        page.dc.DrawTuplet(1000, OwnEx(row.pitch), 1000, 3000, 3000, OwnEx(row.pitch), three, row.shape, row.small,
                           row.flipped);
        EXPECT_EQ(page.device.Only("glyph"), FontGlyphs(row.fontSize, 20, 100.0, row.label)) << row.name;
    }
}

TEST(Tuplets, AnEmptyLabelWritesNothing)
{
    Zoom100 page;
    page.dc.DrawTuplet(1000, OwnEx(0x800A), 1000, 3000, 3000, OwnEx(0x800A), CString(), 0, false, 0);
    EXPECT_EQ(page.device.Only("glyph"), Calls{});
}

// --- Truncation ---------------------------------------------------------------------

TEST(SpanningLines, DeviceXIsTruncatedTowardZeroAfterAddingTheCurrentX)
{
    struct Row
    {
        double zoom;
        int currentX;
        int x;
        int deviceX;
    };
    for (const Row& row : {Row{15.0, 0, -10, -1}, Row{15.0, 0, 10, 1}, Row{10.0, 10, 995, 100},
                           Row{10.0, -10, 15, 0}, Row{33.3, 0, 1003, 333}}) {
        Ready page({{1000, 200, 400, 0}}, row.zoom);
        page.dc.SetCurrentX(row.currentX);
        page.dc.DrawLongPedalN(row.x, row.x, row.x + 1000, row.x + 1000, OwnEx(0x7FFC), OwnEx(0x8000));
        const Calls moves = page.device.Only("move");
        ASSERT_EQ(moves.size(), 1u);
        EXPECT_EQ(moves[0].substr(0, moves[0].rfind(' ')), "move " + std::to_string(row.deviceX))
            << row.zoom << " " << row.x;
    }
}

// --- Stacks, devices and staves ---------------------------------------------------

std::vector<NamedDrawing> SpanningOperations()
{
    static const int notches[] = {300};
    return {
        {"hairpin", [](CScoreDC& dc) { dc.DrawHarpin(1000, 1000, 3000, 3000, true, OwnEx(0x8008), OwnEx(0x8004)); }},
        {"dashes", [](CScoreDC& dc) { dc.DrawDashes(1000, 1000, 3000, 3000, OwnEx(0x8000), OwnEx(0x8001), 0); }},
        {"crescendo",
         [](CScoreDC& dc) { dc.DrawCresc(1000, OwnEx(0x8000), true, 0x10, true, 1000, 1000, 3000, 9000); }},
        {"own crescendo",
         [](CScoreDC& dc) { dc.DrawCrescUncommon(1000, OwnEx(0x8000), "dim.", 0, true, 1000, 1000, 3000, 9000); }},
        {"accelerando",
         [](CScoreDC& dc) { dc.DrawAccelerando(1000, OwnEx(0x8000), 3, 0, true, 1000, 1000, 3000, 9000); }},
        {"own accelerando",
         [](CScoreDC& dc) {
             dc.DrawAccelerandoUncommon(1000, OwnEx(0x8000), "rall.", 0, true, 1000, 1000, 3000, 9000);
         }},
        {"octave", [](CScoreDC& dc) { dc.DrawAll8(true, 1000, 1000, 3000, 9000, true, OwnEx(0x800C)); }},
        {"trill", [](CScoreDC& dc) { dc.DrawTrill(true, 1000, 1000, 3000, 9000, OwnEx(0x800C), 32); }},
        {"pedal", [](CScoreDC& dc) { dc.DrawLongPedalN(1000, 1000, 3000, 3000, OwnEx(0x7FFC), OwnEx(0x8000)); }},
        {"notched pedal",
         [](CScoreDC& dc) {
             dc.DrawLongPedalMultiV(1000, 1000, 3000, 3000, OwnEx(0x7FFC), OwnEx(0x8000), notches, 1);
         }},
        {"glissando", [](CScoreDC& dc) { dc.DrawGlissando(1000, OwnEx(0x8000), 3000, OwnEx(0x8004), 1000, 3000); }},
        {"tuplet", [](CScoreDC& dc) {
             dc.DrawTuplet(1000, OwnEx(0x800A), 1000, 3000, 3000, OwnEx(0x800A), "3", 0, false, 0);
         }},
        {"round tuplet", [](CScoreDC& dc) {
             dc.DrawTuplet(1000, OwnEx(0x7FFC), 1000, 3000, 3000, OwnEx(0x7FFC), "5", 2, true, 1);
         }},
    };
}

TEST(SpanningLines, LeaveTheStacksAsTheyFoundThem)
{
    ExpectDrawingKeepsTheStacks(SpanningOperations());
}

TEST(SpanningLines, LeaveTheDevicesPenSelectedAndTheClipOff)
{
    for (const auto& [name, draw] : SpanningOperations()) {
        Ready page;
        CPen* pen = page.device.GetCurrentPen();
        draw(page.dc);
        EXPECT_EQ(page.device.GetCurrentPen(), pen) << name;
        const Calls clips = page.device.Only("clip");
        if (!clips.empty()) {
            EXPECT_EQ(clips.back(), "clip off") << name;
        }
    }
}

TEST(SpanningLines, DrawNothingWithoutADeviceOrAStaff)
{
    ExpectNothingWithoutADeviceOrAStaff(SpanningOperations());
}

} // namespace
} // namespace qn::test
