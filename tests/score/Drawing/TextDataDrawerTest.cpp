// The text block drawer: scaled style heights, line placement, the caret
// under a point, the caret and selection drawing, the rehearsal frame and
// the nesting of its font selection.
#include "Score/Chunks/TextData.h"
#include "Score/Drawing/TextDataDrawer.h"
#include "Score/Settings/ETextStyleMgr.h"
#include "ScoreDCTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qn::test {
namespace {

CTextData Lines(const std::vector<std::string>& lines, int style = 0)
{
    CTextData data;
    std::vector<CString> texts;
    for (const std::string& line : lines)
        texts.emplace_back(line.c_str());
    data.SetLines(texts);
    data.SetStyle(style);
    return data;
}

// Style 0 of height -16, style 1 of height -32 with the rehearsal frame.
CETextStyleMgr Styles()
{
    CETextStyleMgr styles;
    styles.GetAt(0).font.lfHeight = -16;
    styles.GetAt(0).attributes = 0;
    styles.GetAt(1).font.lfHeight = -32;
    styles.GetAt(1).attributes = 1;
    return styles;
}

std::string Call(const std::string& name, const std::vector<int>& values)
{
    std::string text = name;
    for (int value : values)
        text += " " + std::to_string(value);
    return text;
}

TEST(TextDataDrawer, ScalesTheStyleHeightTowardZero)
{
    const CETextStyleMgr styles = Styles();
    struct Case
    {
        int style;
        double zoom;
        int height;
    };
    // -16 x 127 = -2032; x zoom x 0.75 / 100, truncated toward zero.
    for (const Case c : {Case{0, 100.0, -1524}, Case{0, 50.0, -762}, Case{0, 33.0, -502}, Case{1, 100.0, -3048},
                         // Outside the table: style 0.
                         Case{-1, 100.0, -1524}, Case{99, 100.0, -1524}}) {
        const CTextData data = Lines({"a", "b", "c"}, c.style);
        const CTextDataDrawer drawer(nullptr, &data, &styles, c.zoom, false);
        EXPECT_EQ(drawer.GetLogFont().lfHeight, c.height) << c.style << " " << c.zoom;
        EXPECT_EQ(drawer.GetLineHeight(), -c.height);
        EXPECT_EQ(drawer.GetTextHeight(), -3 * c.height);
    }
}

TEST(TextDataDrawer, DrawsEachLineOnItsBottomEdge)
{
    const CETextStyleMgr styles = Styles();
    const CTextData data = Lines({"one", "two", "three"});
    RecordingCDC dc;
    CTextDataDrawer drawer(&dc, &data, &styles, 100.0, true);
    drawer.Draw(500, 1000);
    const std::vector<std::string> glyphs = dc.Only("glyph");
    ASSERT_EQ(glyphs.size(), 3u);
    EXPECT_EQ(glyphs[0].rfind("glyph 500 2524 ", 0), 0u) << glyphs[0];
    EXPECT_EQ(glyphs[1].rfind("glyph 500 4048 ", 0), 0u) << glyphs[1];
    EXPECT_EQ(glyphs[2].rfind("glyph 500 5572 ", 0), 0u) << glyphs[2];
    EXPECT_EQ(dc.GetBkMode(), TRANSPARENT);
    // No frame without the style's attribute.
    EXPECT_TRUE(dc.Only("rect").empty());
}

TEST(TextDataDrawer, RehearsalFrameAroundTheWidestLine)
{
    const CETextStyleMgr styles = Styles();
    const CTextData data = Lines({"A", "Coda"}, 1);
    RecordingCDC dc;
    CTextDataDrawer drawer(&dc, &data, &styles, 100.0, false);
    const int widest = std::max(drawer.GetLineWidthFast(0), drawer.GetLineWidthFast(1));
    ASSERT_GT(widest, 0);
    drawer.Draw(1000, 2000);
    // Pen of width 2 x zoom, margin 6 x zoom, two lines of 3048.
    EXPECT_EQ(dc.Only("pen"), (std::vector<std::string>{"pen 0x0 200 0", "pen none"}));
    EXPECT_EQ(dc.Only("brush"), (std::vector<std::string>{"brush 0x0", "brush none"}));
    EXPECT_EQ(dc.Only("rect"),
              (std::vector<std::string>{Call("rect", {400, 1400, 1600 + widest, 2600 + 2 * 3048})}));
}

TEST(TextDataDrawer, CaretUnderAPoint)
{
    const CETextStyleMgr styles = Styles();
    const CTextData data = Lines({"abcd", "xy"});
    const CTextDataDrawer drawer(nullptr, &data, &styles, 100.0, false);
    const int two = drawer.GetXCarretPos(0, 2);
    ASSERT_GT(two, drawer.GetXCarretPos(0, 1));
    struct Case
    {
        int x;
        int y;
        int column;
        int line;
    };
    for (const Case c : {// At or left of the left edge.
                         Case{0, 10, -1, 0}, Case{-50, 10, -1, 0},
                         // Exactly at the end of two characters: one lies wholly left of x.
                         Case{two, 10, 1, 0}, Case{two + 1, 10, 2, 0},
                         // Past the end of the line: its length.
                         Case{100000, 10, 4, 0}, Case{100000, 1524, 2, 1},
                         // Below the last line: the line index is kept, the column measured on the last line.
                         Case{100000, 5 * 1524 + 3, 2, 5}}) {
        int column = 99;
        int line = 99;
        drawer.GetCarretPosForPoint(c.x, c.y, column, line);
        EXPECT_EQ(column, c.column) << c.x << " " << c.y;
        EXPECT_EQ(line, c.line) << c.x << " " << c.y;
    }
    // A column past the line's end measures the whole line.
    EXPECT_EQ(drawer.GetXCarretPos(1, 50), drawer.GetLineWidthFast(1));
    EXPECT_EQ(drawer.GetLineWidth(0), drawer.GetLineWidthFast(0));
    EXPECT_EQ(drawer.GetTextWidth(), drawer.GetTextWidthFast());
}

TEST(TextDataDrawer, CaretUnderAPointNeverInsideACharacter)
{
    const CETextStyleMgr styles = Styles();
    // "a", "\u00e9", "\u4e2d", "b".
    const CTextData data = Lines({"a\xC3\xA9\xE4\xB8\xAD" "b"});
    const CTextDataDrawer drawer(nullptr, &data, &styles, 100.0, false);
    const int end = drawer.GetLineWidth(0);
    std::vector<int> columns;
    for (int x = 1; x <= end + 10; ++x) {
        int column = -1;
        int line = -1;
        drawer.GetCarretPosForPoint(x, 10, column, line);
        if (columns.empty() || columns.back() != column)
            columns.push_back(column);
    }
    EXPECT_EQ(columns, (std::vector<int>{0, 1, 3, 6, 7}));
}

TEST(TextDataDrawer, SelectionRectanglesPerLine)
{
    const CETextStyleMgr styles = Styles();
    const CTextData data = Lines({"abcd", "efgh", "ijkl"});
    RecordingCDC measuring;
    CFont* const contextFont = measuring.GetCurrentFont();
    const CTextDataDrawer drawer(&measuring, &data, &styles, 100.0, false);
    const auto at = [&](int line, int column) { return 99 + drawer.GetXCarretPos(line, column); };
    // H = 1524: top = y + 152 + H x (line + 1), bottom = top - H - 304.
    const auto top = [](int line) { return 1000 + 152 + 1524 * (line + 1); };
    const auto bottom = [&](int line) { return top(line) - 1524 - 304; };

    RecordingCDC one;
    drawer.DrawSelection(&one, 100, 1000, 1, 0, 3, 0);
    EXPECT_EQ(one.Only("rect"), (std::vector<std::string>{Call("rect", {at(0, 1), top(0), at(0, 3), bottom(0)})}));

    RecordingCDC three;
    drawer.DrawSelection(&three, 100, 1000, 2, 0, 1, 2);
    EXPECT_EQ(three.Only("rect"),
              (std::vector<std::string>{Call("rect", {at(0, 2), top(0), at(0, 4), bottom(0)}),
                                        Call("rect", {at(1, 0), top(1), at(1, 4), bottom(1)}),
                                        Call("rect", {at(2, 0), top(2), at(2, 1), bottom(2)})}));
    // Measuring selected the drawer's font on its own context only, and gave the old one back.
    EXPECT_EQ(measuring.GetCurrentFont(), contextFont);
}

TEST(TextDataDrawer, CaretDrawnAndHiddenInXorMode)
{
    const CETextStyleMgr styles = Styles();
    const CTextData data = Lines({"abcd"});
    for (const bool show : {true, false}) {
        RecordingCDC dc;
        CTextDataDrawer drawer(&dc, &data, &styles, 100.0, false);
        const int cx = 100 + drawer.GetXCarretPos(0, 2) - 1;
        dc.calls.clear();
        drawer.DrawCarret(100, 1000, 2, 0, show);
        // Pens and brushes keep 24 bits of colour: all bits set reads white.
        const std::string colour = show ? "0x0" : "0xFFFFFF";
        const int top = 1000 + 152 + 1524;
        const int bottom = top - 1524 - 304;
        EXPECT_EQ(dc.calls, (std::vector<std::string>{"rop 7", "pen " + colour + " 0 0", "brush " + colour,
                                                      Call("move", {cx, top}), Call("line", {cx, bottom}),
                                                      Call("move", {cx + 1, top}), Call("line", {cx + 1, bottom}),
                                                      "brush none", "pen none", "rop 0"}))
            << show;
    }
}

// A drawer that measures while it draws a line, as an editor's drawer does.
class MeasuringDrawer : public CTextDataDrawer
{
public:
    using CTextDataDrawer::CTextDataDrawer;
    void DrawTextLine(int line, int x, int y) override
    {
        GetXCarretPos(line, 1);
        fontAfterNestedUse = dc->GetCurrentFont();
        CTextDataDrawer::DrawTextLine(line, x, y);
    }
    CDC* dc = nullptr;
    CFont* fontAfterNestedUse = nullptr;
};

TEST(TextDataDrawer, NestedUseKeepsTheFontUntilTheOutermostEnds)
{
    const CETextStyleMgr styles = Styles();
    const CTextData data = Lines({"abc"});
    RecordingCDC dc;
    CFont previous;
    dc.SelectObject(&previous);
    MeasuringDrawer drawer(&dc, &data, &styles, 100.0, false);
    drawer.dc = &dc;
    drawer.Draw(0, 0);
    ASSERT_NE(drawer.fontAfterNestedUse, nullptr);
    EXPECT_NE(drawer.fontAfterNestedUse, &previous);
    EXPECT_EQ(dc.GetCurrentFont(), &previous);
}

TEST(TextDataDrawer, NothingToMeasureOrDraw)
{
    const CETextStyleMgr styles = Styles();
    RecordingCDC dc;
    // No table, no text, no lines: nothing drawn, everything 0.
    const CTextData data = Lines({"abc"});
    CTextDataDrawer noStyles(&dc, &data, nullptr, 100.0, false);
    noStyles.Draw(0, 0);
    EXPECT_EQ(noStyles.GetTextWidthFast(), 0);
    CTextDataDrawer noText(&dc, nullptr, &styles, 100.0, false);
    noText.Draw(0, 0);
    EXPECT_EQ(noText.GetTextHeight(), 0);
    EXPECT_EQ(noText.GetTextWidth(), 0);
    const CTextData empty = Lines({});
    CTextDataDrawer noLines(&dc, &empty, &styles, 100.0, false);
    noLines.Draw(0, 0);
    EXPECT_EQ(noLines.GetTextWidthFast(), 0);
    EXPECT_EQ(noLines.GetXCarretPos(3, 3), 0);
    EXPECT_TRUE(dc.calls.empty());

    // A style of height 0 (or a zoom that truncates it to 0) asks for no division by zero.
    CETextStyleMgr flat = Styles();
    flat.GetAt(0).font.lfHeight = 0;
    const CTextDataDrawer zero(nullptr, &data, &flat, 100.0, false);
    int column = 0;
    int line = 0;
    zero.GetCarretPosForPoint(10, 500, column, line);
    EXPECT_EQ(line, 0);
    const CTextDataDrawer tiny(nullptr, &data, &styles, 0.01, false);
    tiny.GetCarretPosForPoint(10, 500, column, line);
    EXPECT_EQ(line, 0);
}

} // namespace
} // namespace qn::test
