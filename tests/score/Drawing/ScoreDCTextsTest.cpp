// Symbols drawn at one point in the call log: the music-font calls of
// dynamics, tempo words, expressions, breath, pedal and program-change
// signs, metronome and rubato marks; chord symbols through the chord
// diagram drawer and styled texts through the text block drawer.
//
// The page of OnePage: zoom 10, staff top (pitch 0x8008) at y 100, line
// distance 20, one step 10 pixels; x 1000 in page units is device x 100.
#include "Score/Chunks/GuitarChordChunk.h"
#include "Score/Chunks/TextData.h"
#include "Score/Drawing/GuitarChordChunkDrawer.h"
#include "Score/Drawing/TextDataDrawer.h"
#include "Score/Settings/ETextStyleMgr.h"
#include "ScoreDCTestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace qn::test {
namespace {

using Calls = std::vector<std::string>;
using Draw = std::function<void(COrlaneFont&)>;

struct Row
{
    const char* name;
    std::function<void(CScoreDC&)> draw;
    int fontSize;  // the staff size the music font is set up with
    Draw expected;
};

// Each symbol is the music font's own call at (100, y of its height), with
// the font set up for the staff (20) or at three quarters of it (15).
TEST(PointSymbols, AreTheMusicFontsCallsAtTheirPlace)
{
    const CString sfz("sfz");
    const CString grave("Grave");
    const CString dolce("dolce");
    const std::vector<Row> rows = {
        {"dynamic", [](CScoreDC& dc) { dc.DrawDynaSymbol(1000, OwnEx(0x8004), 7); }, 20,
         [](COrlaneFont& f) { f.DrawDynaSymbol(100, 140, 7); }},
        {"own dynamic", [&](CScoreDC& dc) { dc.DrawDynaSymbolUncommon(1000, OwnEx(0x7FFC), sfz); }, 20,
         [&](COrlaneFont& f) { f.DrawDynaSymbolUncommon(100, 220, sfz); }},
        {"tempo word", [](CScoreDC& dc) { dc.DrawTempoSymbol(1000, OwnEx(0x800C), 3); }, 20,
         [](COrlaneFont& f) { f.DrawTempoSymbol(100, 60, 3); }},
        {"own tempo word", [&](CScoreDC& dc) { dc.DrawTempoSymbolUncommon(1000, OwnEx(0x800C), grave); }, 20,
         [&](COrlaneFont& f) { f.DrawTempoSymbolUncommon(100, 60, grave); }},
        {"expression", [&](CScoreDC& dc) { dc.DrawExpressionSymbol(1000, OwnEx(0x7FFC), dolce); }, 20,
         [&](COrlaneFont& f) { f.DrawExpression(100, 220, dolce); }},
        {"breath", [](CScoreDC& dc) { dc.DrawBreathSymbol(1000, OwnEx(0x800A)); }, 20,
         [](COrlaneFont& f) { f.DrawBreathSymbol(100, 80); }},
        {"pedal press", [](CScoreDC& dc) { dc.DrawPedalSymbol(1000, OwnEx(0x7FF8), 1); }, 20,
         [](COrlaneFont& f) { f.DrawPedalSymbol(100, 260, 1); }},
        {"pedal release", [](CScoreDC& dc) { dc.DrawPedalSymbol(1000, OwnEx(0x7FF8), 0); }, 20,
         [](COrlaneFont& f) { f.DrawPedalSymbol(100, 260, 0); }},
        // Heights of the program-change chunk: above and below its staff.
        {"program change above", [](CScoreDC& dc) { dc.DrawProgramChangeSign(1000, 0x8800C00); }, 20,
         [](COrlaneFont& f) { f.DrawProgramChangeSign(100, 60, true); }},
        {"program change below", [](CScoreDC& dc) { dc.DrawProgramChangeSign(1000, 0x87FFC00); }, 20,
         [](COrlaneFont& f) { f.DrawProgramChangeSign(100, 220, false); }},
        {"program change on the middle line",
         [](CScoreDC& dc) { dc.DrawProgramChangeSign(1000, CScoreDC::kHookTurnPitchEx); }, 20,
         [](COrlaneFont& f) { f.DrawProgramChangeSign(100, 140, true); }},
        {"program change just under the middle line",
         [](CScoreDC& dc) { dc.DrawProgramChangeSign(1000, CScoreDC::kHookTurnPitchEx - 1); }, 20,
         [](COrlaneFont& f) { f.DrawProgramChangeSign(100, 140, false); }},
        {"metronome mark", [](CScoreDC& dc) { dc.DrawTempoMark(1000, OwnEx(0x800C), 4, 1, 96); }, 15,
         [](COrlaneFont& f) { f.DrawTempoMark(100, 60, 4, 1, 96); }},
        {"rubato", [](CScoreDC& dc) { dc.DrawTempoRubato(1000, OwnEx(0x800C), 250); }, 15,
         [](COrlaneFont& f) { f.DrawCenteredText(100, 60, COrlaneFont::kSmallTextSlot, "R=250\xE2\x80\xB0"); }},
    };
    for (const Row& row : rows) {
        OnePage page;
        page.device.calls.clear();
        row.draw(page.dc);
        const Calls expected = FontGlyphs(row.fontSize, 20, 10.0, row.expected);
        EXPECT_FALSE(expected.empty()) << row.name;
        EXPECT_EQ(page.device.calls, expected) << row.name;
    }
}

TEST(PointSymbols, TheRubatoMarkWritesItsPerMilleWithTheSign)
{
    OnePage page;
    page.device.calls.clear();
    page.dc.DrawTempoRubato(1000, OwnEx(0x800C), -7);
    const Calls glyphs = page.device.Only("glyph");
    ASSERT_EQ(glyphs.size(), 1u);
    // "R=-7" and the three bytes of U+2030.
    const std::string codes = " 82 61 45 55 226 128 176";
    ASSERT_GT(glyphs[0].size(), codes.size());
    EXPECT_EQ(glyphs[0].substr(glyphs[0].size() - codes.size()), codes);
}

TEST(PointSymbols, AMetronomeMarkIsSetUpAtThreeQuartersOfTheStaff)
{
    // The same call at the staff's size differs: the size is the mark's own.
    const Calls atStaffSize = FontGlyphs(20, 20, 10.0, [](COrlaneFont& f) { f.DrawTempoMark(100, 60, 4, 1, 96); });
    OnePage page;
    page.device.calls.clear();
    page.dc.DrawTempoMark(1000, OwnEx(0x800C), 4, 1, 96);
    EXPECT_NE(page.device.calls, atStaffSize);
}

// --- Chord symbols ---------------------------------------------------------------

CGuitarChunkData EmptyGridChord()
{
    CGuitarChunkData chord = CGuitarChunkData::NewChord();
    chord.stringsAndFrets = 0;  // drawn as 6 strings and 5 lines
    chord.firstFret = 3;
    chord.shapes[0] = 0x12;  // a dot at fret 2
    chord.shapes[5] = 0x20;  // a cross
    return chord;
}

TEST(ChordSymbols, AreTheDiagramDrawersCallsInTheStateColourAndLeaveTheChord)
{
    const CGuitarChunkData chord = EmptyGridChord();
    const CGuitarChunkData before = chord;
    tagLOGFONTA font{};
    const CGuitarChordChunkDrawer drawer(&chord, "C", font, 0);
    for (const int part : {CGuitarChordChunkDrawer::kGridAndName, CGuitarChordChunkDrawer::kGridOnly,
                           CGuitarChordChunkDrawer::kNameOnly}) {
        for (const unsigned flags : {0u, CScoreDC::kStateSelected | CScoreDC::kStateActiveStaff}) {
            OnePage page;
            page.device.calls.clear();
            page.dc.DrawGuitarChord(1000, OwnEx(0x800C), 120, drawer, flags, part);

            RecordingCDC reference;
            COrlaneFont referenceFont;
            referenceFont.Use(&reference, 20, 20, 10.0);
            const unsigned colour = page.dc.GetDefaultColor(-1, flags, 0);
            drawer.Draw(&reference, &referenceFont, 100, 60, 120, 10.0, nullptr, nullptr, colour, colour, flags,
                        part);
            EXPECT_FALSE(reference.calls.empty()) << part;
            EXPECT_EQ(page.device.calls, reference.calls) << part << " " << flags;
            EXPECT_TRUE(chord == before) << part;
            EXPECT_EQ(page.dc.PenDepth(), 0u);
            EXPECT_EQ(page.dc.BrushDepth(), 0u);
            EXPECT_EQ(page.dc.TextColourDepth(), 0u);
        }
    }
    EXPECT_EQ(chord.stringsAndFrets, 0);
}

// --- Styled texts --------------------------------------------------------------------

CTextData TwoLines()
{
    CTextData data;
    data.SetLines({CString("Allegro"), CString("con brio")});
    data.SetStyle(0);
    return data;
}

TEST(StyledTexts, AreTheTextBlockDrawersCallsAtTheirPlace)
{
    const CTextData text = TwoLines();
    OnePage page;
    page.styles.GetAt(0).font.lfHeight = -16;
    page.dc.SetColor(0x123456);
    page.device.calls.clear();
    page.dc.DrawTextData(1000, OwnEx(0x800C), &text);

    RecordingCDC reference;
    CTextDataDrawer drawer(&reference, &text, &page.styles, 10.0, false);
    drawer.Draw(100, 60);
    EXPECT_FALSE(reference.calls.empty());
    EXPECT_EQ(page.device.calls, reference.calls);
    EXPECT_EQ(page.dc.PenDepth(), 1u);
    EXPECT_EQ(page.dc.BrushDepth(), 1u);
    EXPECT_EQ(page.dc.TextColourDepth(), 1u);
    page.dc.RestoreColor(1);
}

TEST(StyledTexts, NoTextDrawsNothing)
{
    OnePage page;
    page.device.calls.clear();
    page.dc.DrawTextData(1000, OwnEx(0x800C), nullptr);
    EXPECT_EQ(page.device.calls, Calls{});
}

// --- Stacks, devices and staves ---------------------------------------------------

std::vector<NamedDrawing> PointOperations()
{
    static const CGuitarChunkData chord = EmptyGridChord();
    static const CGuitarChordChunkDrawer drawer(&chord, "Am", tagLOGFONTA{}, 0);
    static const CTextData text = TwoLines();
    return {
        {"dynamic", [](CScoreDC& dc) { dc.DrawDynaSymbol(1000, OwnEx(0x8004), 7); }},
        {"own dynamic", [](CScoreDC& dc) { dc.DrawDynaSymbolUncommon(1000, OwnEx(0x8004), "sfz"); }},
        {"tempo word", [](CScoreDC& dc) { dc.DrawTempoSymbol(1000, OwnEx(0x8004), 1); }},
        {"own tempo word", [](CScoreDC& dc) { dc.DrawTempoSymbolUncommon(1000, OwnEx(0x8004), "Grave"); }},
        {"expression", [](CScoreDC& dc) { dc.DrawExpressionSymbol(1000, OwnEx(0x8004), "dolce"); }},
        {"breath", [](CScoreDC& dc) { dc.DrawBreathSymbol(1000, OwnEx(0x8004)); }},
        {"pedal", [](CScoreDC& dc) { dc.DrawPedalSymbol(1000, OwnEx(0x8004), 1); }},
        {"program change", [](CScoreDC& dc) { dc.DrawProgramChangeSign(1000, OwnEx(0x8004)); }},
        {"metronome mark", [](CScoreDC& dc) { dc.DrawTempoMark(1000, OwnEx(0x8004), 3, 2, 60); }},
        {"rubato", [](CScoreDC& dc) { dc.DrawTempoRubato(1000, OwnEx(0x8004), 120); }},
        {"chord", [](CScoreDC& dc) { dc.DrawGuitarChord(1000, OwnEx(0x8004), 100, drawer, 0, 0); }},
        {"styled text", [](CScoreDC& dc) { dc.DrawTextData(1000, OwnEx(0x8004), &text); }},
    };
}

TEST(PointSymbols, LeaveTheStacksAsTheyFoundThem)
{
    ExpectDrawingKeepsTheStacks(PointOperations());
}

TEST(PointSymbols, DrawNothingWithoutADeviceOrAStaff)
{
    ExpectNothingWithoutADeviceOrAStaff(PointOperations());
}

} // namespace
} // namespace qn::test
