// The tablature number recognizer on drawn micro-pages with a scripted text
// engine: which staves and measures are searched, two-digit numbers and
// the grouping of one chord's numbers.
#include "../LocTestSupport.h"
#include "../ScriptedOcr.h"
#include "../StaffTestSupport.h"

#include "Recognition/Run/RecogRoutines.h"
#include "Recognition/Symbols/LocTABRecognizer.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace qn {
namespace {

using Number = CLocTABRecognizer::CRecognizedNumber;

// A text engine that reads every fret number as `value`.
class FretOcr : public test::ScriptedOcr
{
public:
    explicit FretOcr(int value)
        : ScriptedOcr([](const CRect&) { return std::vector<std::string>{}; }, nullptr), m_value(value)
    {
    }
    int RecognizeTABNumberInRect(const RecogImg&, const CRect&) override { return m_value; }

private:
    int m_value;
};

// An 800 x 400 page with one stave of `lines` lines 20 apart from y 100,
// measures between barlines at x 20, `bar` and 780, and a digit-like blob
// on every line at x 300.
struct TabPage
{
    TabPage(int lines, int bar = 500) : page(Drawn(lines)), ctx(page)
    {
        PageDescr& pd = ctx.page();
        pd.staveCount = 1;
        test::MakeStaveDescr(pd.staves[0], 20, 780, 100, 20, lines, 2 * lines);
        barlines[0][0][0] = 3;
        const int xs[] = {20, bar, 780};
        for (int k = 1; k <= 3; ++k) {
            barlines[0][k][0] = static_cast<short>(xs[k - 1]);
            barlines[0][k][2] = static_cast<short>(xs[k - 1] + 2);
        }
    }
    static test::TestPage Drawn(int lines)
    {
        test::TestPage p(800, 400);
        p.Stave(20, 780, 100, 20, 2, lines);
        for (int i = 0; i < 6; ++i) {
            // A "0": a ring 10 wide and 14 high around the line.
            const int y = 100 + 20 * i;
            p.Fill(296, y - 7, 306, y - 5);
            p.Fill(296, y + 5, 306, y + 7);
            p.Fill(296, y - 7, 298, y + 7);
            p.Fill(304, y - 7, 306, y + 7);
        }
        return p;
    }
    CLocTABRecognizer Recognizer()
    {
        CLocTABRecognizer r(&ctx.rle(), &ctx.context.locPage);
        r.SetPage(&ctx.page());
        return r;
    }
    test::TestPage page;
    test::PageContext ctx;
    short barlines[36][150][5] = {};
};

TEST(TABRecognizer, SixAndFourLineStavesAreSearchedOnTheirLinesOnly)
{
    struct Case
    {
        int lines, s, e;
        std::vector<int> strings;
    };
    for (const Case& c : std::vector<Case>{{6, 22, 500, {0, 1, 2, 3, 4, 5}},
                                           {4, 22, 500, {0, 1, 2, 3}},
                                           {5, 22, 500, {}},
                                           // Measures of 2 x 20 + 1 and 2 x 20 + 2 pixels.
                                           {6, 272, 313, {}},
                                           {6, 272, 314, {0, 1, 2, 3, 4, 5}}}) {
        TabPage p(c.lines);
        p.barlines[0][0][0] = 2;
        p.barlines[0][1][2] = static_cast<short>(c.s);
        p.barlines[0][2][0] = static_cast<short>(c.e);
        CLocTABRecognizer r = p.Recognizer();
        const short(*table)[36][150][5] = &p.barlines;
        r.SearchForRects(table, nullptr);
        std::vector<int> strings;
        for (const Number& n : r.Numbers())
            if (n.rect.left <= 300 && n.rect.right >= 300)
                strings.push_back(n.string);
        EXPECT_EQ(strings, c.strings) << c.lines << " lines, measure " << c.s << " to " << c.e;
    }
}

TEST(TABRecognizer, NumbersReadByTheEngineAndTheUnreadDropped)
{
    for (const int value : {7, -1}) {
        TabPage p(6);
        CLocTABRecognizer r = p.Recognizer();
        r.SetTextEngineMaker([value] { return std::make_unique<FretOcr>(value); });
        const short(*table)[36][150][5] = &p.barlines;
        r.Recognize(nullptr, &p.ctx.page(), table, nullptr);
        if (value < 0) {
            EXPECT_TRUE(r.Numbers().empty());
            EXPECT_TRUE(r.Events().empty());
            continue;
        }
        ASSERT_EQ(r.Numbers().size(), 6u);
        for (const Number& n : r.Numbers())
            EXPECT_EQ(n.value, 7);
        // One chord: every string's number in one vertical event.
        ASSERT_EQ(r.Events().size(), 1u);
        EXPECT_EQ(r.Events().front().numbers.size(), 6u);
        EXPECT_TRUE(r.NumberCollidesWith(CRect(296, 93, 306, 107)));
        EXPECT_FALSE(r.NumberCollidesWith(CRect(400, 93, 410, 107)));
        r.Clear();
        EXPECT_TRUE(r.Events().empty());
    }
}

TEST(TABRecognizer, AOneBesideAnotherDigitMakesATwoDigitNumber)
{
    TabPage p(6);
    CLocTABRecognizer r = p.Recognizer();
    auto& numbers = r.Numbers();
    numbers = {Number{CRect(100, 50, 108, 62), 0, 0, 1}, Number{CRect(110, 50, 118, 62), 0, 0, 2},
               Number{CRect(200, 50, 208, 62), 0, 0, 2}, Number{CRect(210, 50, 218, 62), 0, 0, 3},
               Number{CRect(300, 50, 308, 62), 0, 0, 1}, Number{CRect(310, 70, 318, 82), 0, 1, 5},
               Number{CRect(400, 50, 408, 62), 0, 0, 1}, Number{CRect(416, 50, 424, 62), 0, 0, 4},
               Number{CRect(500, 50, 508, 62), 0, 0, -1}};
    r.ManageOCRedRects();
    std::vector<int> values;
    for (const Number& n : numbers)
        values.push_back(n.value);
    EXPECT_EQ(values, (std::vector<int>{12, 2, 3, 1, 5, 1, 4}));
    EXPECT_EQ(numbers.front().rect.right, 118);
}

TEST(TABRecognizer, NumbersOverlappingInTheMiddleOfAGroupJoinIt)
{
    TabPage p(6);
    CLocTABRecognizer r = p.Recognizer();
    r.Numbers() = {Number{CRect(100, 50, 116, 62), 0, 0, 3}, Number{CRect(104, 70, 118, 82), 0, 1, 5},
                   Number{CRect(117, 90, 125, 102), 0, 2, 7}, Number{CRect(104, 250, 118, 262), 1, 0, 2}};
    r.CreateVEs();
    ASSERT_EQ(r.Events().size(), 3u);
    EXPECT_EQ(r.Events().front().numbers.size(), 2u);
    EXPECT_EQ(r.Events().front().rect, CRect(100, 50, 118, 82));
}

} // namespace
} // namespace qn
