// The chord diagram drawer: metrics, grid, marks, barré arcs, the
// fret-shift label and the chord name, through the recording device; and
// the scoped text font.
#include "Score/Chunks/GuitarChordChunk.h"
#include "Score/Drawing/EFontStack.h"
#include "Score/Drawing/GuitarChordChunkDrawer.h"
#include "ScoreDCTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace qn::test {
namespace {

tagLOGFONTA Face(const char* face)
{
    tagLOGFONTA font{};
    std::strcpy(font.lfFaceName, face);
    font.lfWeight = 700;
    return font;
}

// A diagram of `strings` x `lines` with the given string words.
CGuitarChunkData Chord(int strings, int lines, std::vector<uint16_t> words = {}, int firstFret = 1)
{
    CGuitarChunkData chord = CGuitarChunkData::NewChord();
    chord.stringsAndFrets = static_cast<unsigned char>(strings << 4 | lines);
    chord.firstFret = static_cast<unsigned char>(firstFret);
    for (uint16_t& word : chord.shapes)
        word = 0;
    for (std::size_t i = 0; i < words.size(); ++i)
        chord.shapes[i] = words[i];
    return chord;
}

// Mark words: a dot (kind 1) at a fret, a cross (kind 2), an arc to a string at a fret.
uint16_t DotAt(int fret)
{
    return static_cast<uint16_t>(0x10 | fret);
}
constexpr uint16_t kCross = 0x20;
uint16_t ArcTo(int string, int fret)
{
    return static_cast<uint16_t>(0x80 | fret << 8 | string << 12);
}

std::vector<std::string> Shapes(const RecordingCDC& dc)
{
    std::vector<std::string> kept;
    for (const std::string& call : dc.calls)
        if (call.rfind("rect", 0) == 0 || call.rfind("move", 0) == 0 || call.rfind("line", 0) == 0 ||
            call.rfind("ellipse", 0) == 0 || call.rfind("bezier", 0) == 0)
            kept.push_back(call);
    return kept;
}

// At zoom 5 and size 100: dx 20, dy 22 (upward step -22), line width 1,
// nut 4, mark radius 6, lift 14, drop 2.  A 6 x 5 grid centred at x 1000
// with its bottom line at y 2000 has L = 950, T = 1912.
TEST(GuitarChordChunkDrawer, Metrics)
{
    struct Case
    {
        double zoom;
        int size;
        std::vector<int> values;
    };
    for (const Case& c : {Case{5.0, 100, {20, 22, -22, 1, 4, 6, 14, 2}}, Case{10.0, 100, {40, 45, -45, 2, 7, 12, 28, 3}},
                          Case{100.0, 100, {408, 453, -453, 12, 69, 114, 273, 23}},
                          Case{100.0, 50, {204, 226, -226, 6, 35, 57, 137, 12}}}) {
        const auto m = CGuitarChordChunkDrawer::ComputeMetrics(c.zoom, c.size);
        EXPECT_EQ((std::vector<int>{m.stringSpacing, m.fretSpacing, m.fretSpacingUp, m.lineWidth, m.nutThickness,
                                    m.markRadius, m.markLift, m.markDrop}),
                  c.values)
            << c.zoom << " " << c.size;
    }
}

TEST(GuitarChordChunkDrawer, GridOfThinLines)
{
    const CGuitarChunkData chord = Chord(6, 5);
    const CGuitarChordChunkDrawer drawer(&chord, "C", Face("Sans"), 0x0000FF);
    RecordingCDC dc;
    int xs[15] = {};
    int ys[15] = {};
    drawer.Draw(&dc, nullptr, 1000, 2000, 100, 5.0, xs, ys, 0x112233, 0x445566, 0, 1);
    EXPECT_EQ(Shapes(dc), (std::vector<std::string>{
                              // The nut (4 thick), then four fret lines, then six strings.
                              "rect 950 1912 1051 1908", "move 950 1934", "line 1051 1934", "move 950 1956",
                              "line 1051 1956", "move 950 1978", "line 1051 1978", "move 950 2000", "line 1051 2000",
                              "move 950 1912", "line 950 2000", "move 970 1912", "line 970 2000", "move 990 1912",
                              "line 990 2000", "move 1010 1912", "line 1010 2000", "move 1030 1912",
                              "line 1030 2000", "move 1050 1912", "line 1050 2000"}));
    EXPECT_EQ(std::vector<int>(xs, xs + 6), (std::vector<int>{950, 970, 990, 1010, 1030, 1050}));
    EXPECT_EQ(std::vector<int>(ys, ys + 5), (std::vector<int>{1912, 1934, 1956, 1978, 2000}));
    // Pen and brush of width 1 in the grid colour, given back afterwards.
    EXPECT_EQ(dc.Only("pen"), (std::vector<std::string>{"pen 0x112233 1 0", "pen none"}));
    EXPECT_EQ(dc.Only("brush"), (std::vector<std::string>{"brush 0x112233", "brush none"}));
}

TEST(GuitarChordChunkDrawer, ThickLinesAreRectangles)
{
    const CGuitarChunkData chord = Chord(2, 2);
    const CGuitarChordChunkDrawer drawer(&chord, "C", Face("Sans"), 0);
    RecordingCDC dc;
    // Zoom 10: dx 40, dy 45, line width 2, nut 7; L = 980, T = 2000 - 45.
    drawer.Draw(&dc, nullptr, 1000, 2000, 100, 10.0, nullptr, nullptr, 0, 0, 0, 1);
    EXPECT_EQ(Shapes(dc), (std::vector<std::string>{"rect 980 1955 1022 1948", "rect 980 2000 1022 1998",
                                                    "rect 980 1955 982 2000", "rect 1020 1955 1022 2000"}));
}

TEST(GuitarChordChunkDrawer, EmptyGridByteDrawsSixStringsAndFiveLinesAndLeavesTheChord)
{
    const CGuitarChunkData chord = Chord(0, 0);
    const CGuitarChordChunkDrawer drawer(&chord, "C", Face("Sans"), 0);
    RecordingCDC dc;
    int xs[15] = {};
    int ys[15] = {};
    drawer.Draw(&dc, nullptr, 1000, 2000, 100, 5.0, xs, ys, 0, 0, 0, 1);
    EXPECT_EQ(std::vector<int>(xs, xs + 6), (std::vector<int>{950, 970, 990, 1010, 1030, 1050}));
    EXPECT_EQ(std::vector<int>(ys, ys + 5), (std::vector<int>{1912, 1934, 1956, 1978, 2000}));
    EXPECT_EQ(Shapes(dc).size(), 21u);
    // Drawing never changes the score's chord (a save after a paint stays the same).
    EXPECT_EQ(chord.stringsAndFrets, 0);
}

TEST(GuitarChordChunkDrawer, MarksAndArcs)
{
    struct Case
    {
        const char* name;
        std::vector<uint16_t> words;
        std::vector<std::string> marks;
    };
    const std::vector<Case> cases = {
        // String 1 muted: pen 1 (thin lines), extension 1, centre (970 + 1 / 2, 1912 - 14).
        {"cross", {0, kCross}, {"move 964 1892", "line 977 1905", "move 964 1904", "line 977 1891"}},
        // String 2 open: centre x 990, box from T + 2 - 6 - 14.
        {"open", {0, 0, DotAt(0)}, {"ellipse 984 1894 996 1906"}},
        // String 0 at fret 2: cy = 1912 + 2 + trunc(-0.5 + 22 x 1.5) = 1946.
        {"dot", {DotAt(2)}, {"ellipse 944 1940 956 1952"}},
        // Fret 5 is not below the five lines: nothing.
        {"dot past the grid", {DotAt(5)}, {}},
        // A barré from string 0 to 5 at fret 1: width 100, h = 100 >> 2 = 25, bottom = T + 22 - 11.
        {"arc",
         {ArcTo(5, 1)},
         {"bezier 950 1923 983 1898 1017 1898 1050 1923", "bezier 950 1923 984 1897 1016 1897 1050 1923",
          "bezier 950 1923 985 1896 1015 1896 1050 1923", "bezier 950 1923 986 1895 1014 1895 1050 1923",
          "bezier 950 1923 987 1894 1013 1894 1050 1923"}},
        // An end past the last string ends at the last string; width 20 keeps h = 11: five curves.
        {"arc past the last string",
         {0, 0, 0, 0, ArcTo(9, 1)},
         {"bezier 1030 1923 1036 1912 1044 1912 1050 1923", "bezier 1030 1923 1037 1911 1043 1911 1050 1923",
          "bezier 1030 1923 1038 1910 1042 1910 1050 1923", "bezier 1030 1923 1039 1909 1041 1909 1050 1923",
          "bezier 1030 1923 1040 1908 1040 1908 1050 1923"}},
        // To itself, to the left, or at a fret not below the lines: nothing.
        {"arc to itself", {0, 0, ArcTo(2, 1)}, {}},
        {"arc to the left", {0, 0, ArcTo(1, 1)}, {}},
        {"arc past the grid", {ArcTo(5, 5)}, {}},
    };
    for (const Case& c : cases) {
        const CGuitarChunkData chord = Chord(6, 5, c.words);
        const CGuitarChordChunkDrawer drawer(&chord, "C", Face("Sans"), 0);
        RecordingCDC dc;
        drawer.Draw(&dc, nullptr, 1000, 2000, 100, 5.0, nullptr, nullptr, 0, 0x00FF00, 0, 1);
        std::vector<std::string> shapes = Shapes(dc);
        shapes.erase(shapes.begin(), shapes.begin() + 21);
        EXPECT_EQ(shapes, c.marks) << c.name;
        EXPECT_EQ(dc.GetCurrentPen(), nullptr) << c.name;
        EXPECT_EQ(dc.GetCurrentBrush(), nullptr) << c.name;
    }
}

TEST(GuitarChordChunkDrawer, LowArcHasThreeCurves)
{
    // Zoom 1: dx 4, dy 4, L = 990, T = 1984; at the nut h = 4 >> 1 = 2 (the width 4 is below 97).
    const CGuitarChunkData chord = Chord(6, 5, {ArcTo(1, 0)});
    const CGuitarChordChunkDrawer drawer(&chord, "C", Face("Sans"), 0);
    RecordingCDC dc;
    drawer.Draw(&dc, nullptr, 1000, 2000, 100, 1.0, nullptr, nullptr, 0, 0, 0, 1);
    EXPECT_EQ(dc.Only("bezier"), (std::vector<std::string>{"bezier 990 1982 991 1980 993 1980 994 1982",
                                                           "bezier 990 1982 992 1979 992 1979 994 1982",
                                                           "bezier 990 1982 993 1978 991 1978 994 1982"}));
}

TEST(GuitarChordChunkDrawer, FretShiftLabelAndNameByPart)
{
    struct Case
    {
        int firstFret;
        int part;
        bool grid;
        bool label;
        bool name;
    };
    for (const Case c : {Case{1, 0, true, false, true}, Case{0, 1, true, false, false}, Case{3, 1, true, true, false},
                         Case{3, 0, true, true, true}, Case{3, 2, false, false, true}}) {
        const CGuitarChunkData chord = Chord(6, 5, {}, c.firstFret);
        const CGuitarChordChunkDrawer drawer(&chord, "Am", Face("Sans"), 0);
        RecordingCDC dc;
        COrlaneFont font;
        font.Use(&dc, 200, 200, 5.0);
        dc.calls.clear();
        drawer.Draw(&dc, &font, 1000, 2000, 100, 5.0, nullptr, nullptr, 0, 0, 0, c.part);
        const std::string cell = std::to_string(c.firstFret) + "/" + std::to_string(c.part);
        EXPECT_EQ(!Shapes(dc).empty(), c.grid) << cell;
        // "3fr." on the nut's line, right of the grid: L + trunc(20 x 5.5).
        bool label = false;
        bool name = false;
        for (const std::string& glyph : dc.Only("glyph")) {
            if (glyph == "glyph 1060 1912 51 102 114 46")
                label = true;
            else
                name = true;
        }
        EXPECT_EQ(label, c.label) << cell;
        EXPECT_EQ(name, c.name) << cell;
    }
}

TEST(GuitarChordChunkDrawer, TextColourByFlags)
{
    struct Case
    {
        unsigned flags;
        const char* colour;
    };
    for (const Case c : {Case{0, "0x112233"}, Case{1, "0x112233"}, Case{0x82, "0x112233"}, Case{0x80, "0x0"},
                         Case{0x88, "0x0"}, Case{8, "0xAABBCC"}}) {
        const CGuitarChunkData chord = Chord(6, 5, {}, 3);
        const CGuitarChordChunkDrawer drawer(&chord, "Am", Face("Sans"), 0xAABBCC);
        RecordingCDC dc;
        dc.SetTextColor(0x999999);
        dc.calls.clear();
        drawer.Draw(&dc, nullptr, 1000, 2000, 100, 5.0, nullptr, nullptr, 0x112233, 0, c.flags, 1);
        // The label's font sets the colour and gives the old one back.
        EXPECT_EQ(dc.Only("text colour"),
                  (std::vector<std::string>{std::string("text colour ") + c.colour, "text colour 0x999999"}))
            << c.flags;
    }
}

TEST(EFontStack, SelectsAndRestores)
{
    RecordingCDC dc;
    CFont* const before = dc.GetCurrentFont();
    ASSERT_NE(before, nullptr);
    dc.SetTextColor(0x123456);
    dc.SetBkMode(2);
    {
        const CEFontStack stack(&dc, -300, Face("Serif"), 24, 0x00FF00);
        ASSERT_TRUE(stack.IsSelected());
        const tagLOGFONTA& made = dc.GetCurrentFont()->GetLogFontRecord();
        EXPECT_EQ(made.lfHeight, -300);
        EXPECT_EQ(made.lfWeight, 700);
        EXPECT_EQ(made.lfCharSet, 1);
        EXPECT_STREQ(made.lfFaceName, "Serif");
        EXPECT_EQ(dc.GetBkMode(), TRANSPARENT);
        EXPECT_EQ(dc.GetTextColor(), 0x00FF00u);
    }
    EXPECT_EQ(dc.GetCurrentFont(), before);
    EXPECT_EQ(dc.GetBkMode(), 2);
    EXPECT_EQ(dc.GetTextColor(), 0x123456u);

    // A context without a font: nothing is set, and the stack's font does
    // not stay selected after it is gone.
    dc.SelectObject(static_cast<CFont*>(nullptr));
    {
        const CEFontStack stack(&dc, -300, Face("Serif"), 24, 0x00FF00);
        EXPECT_FALSE(stack.IsSelected());
        EXPECT_EQ(dc.GetTextColor(), 0x123456u);
    }
    EXPECT_EQ(dc.GetCurrentFont(), nullptr);
}

} // namespace
} // namespace qn::test
