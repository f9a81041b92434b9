// The multi-measure rest localizer: the sign in a measure and its count.
#include "Recognition/Page/LocMultimeasureRest.h"

#include "Mac/MacMFC/Properties/GProperties.h"
#include "Mac/MacMFC/Properties/PropertiesOwner.h"
#include "../NoteFixtures.h"
#include "Recognition/ocr/OCRInfo.h"
#include "vireo/Vireo.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace qn {
namespace {

using test::NoteDrawing;
using test::NotePage;

// The text engine that reads nothing, for the count.
class NoTextEngine
{
public:
    NoTextEngine()
    {
        m_owner.InitializeHiddenProperties(false);
        m_owner.CreateItem_int(kOcrSetting, false, 3);
        m_saved = CGProperties::getInstance();
        CGProperties::getInstance() = &m_owner;
    }
    ~NoTextEngine() { CGProperties::getInstance() = m_saved; }

private:
    static constexpr unsigned kOcrSetting = 8359;
    IPropertiesOwner m_owner;
    IPropertiesOwner* m_saved = nullptr;
};

// Lines at rows 100, 120, 140, 160 and 180, 2 rows thick.
NotePage MultiRestPage(const std::function<void(NoteDrawing&)>& draw, int lines = 5)
{
    NotePage::Options o;
    o.height = 260;
    o.lines = lines;
    return NotePage(o, draw);
}

// The sign from x0 to x1 (x1 excluded): strokes 4 columns wide from the
// second line to the fourth, the bar 16 rows thick about the middle line.
void Sign(NoteDrawing& d, int x0, int x1, bool closed = true)
{
    d.page.Fill(x0, 120, x0 + 4, 162);
    d.page.Fill(x0 + 4, 133, x1 - 4, 149);
    if (closed)
        d.page.Fill(x1 - 4, 120, x1, 162);
}

const CRect kMeasure(250, 60, 450, 220);

TEST(MultimeasureRest, TheSignInAMeasure)
{
    NoTextEngine engine;
    struct Case
    {
        const char* name;
        std::function<void(NoteDrawing&)> draw;
        int lines;
        bool found;
        CRect bar;
    };
    const Case cases[] = {
        {"a sign", [](NoteDrawing& d) { Sign(d, 300, 385); }, 5, true, CRect(300, 120, 385, 160)},
        {"a sign right at the measure's start", [](NoteDrawing& d) { Sign(d, 251, 330); }, 5, true,
         CRect(251, 120, 330, 160)},
        {"a bar followed by the staff line", [](NoteDrawing& d) { Sign(d, 300, 385, false); }, 5, false, CRect()},
        {"a bar without strokes", [](NoteDrawing& d) { d.page.Fill(300, 133, 385, 149); }, 5, false, CRect()},
        {"an empty measure", [](NoteDrawing&) {}, 5, false, CRect()},
        {"four lines", [](NoteDrawing& d) { Sign(d, 300, 385); }, 4, false, CRect()},
    };
    for (const Case& c : cases) {
        NotePage p = MultiRestPage(c.draw, c.lines);
        vireo::Vireo recognizer;
        CLocMultimeasureRest rest(p.ctx->rle(), p.ctx->page().staves[0], p.routines(), recognizer);
        EXPECT_EQ(rest.Recognize(kMeasure), c.found) << c.name;
        if (c.found) {
            EXPECT_EQ(rest.GetRect(), c.bar) << c.name;
            EXPECT_EQ(rest.GetNumber(), CLocMultimeasureRest::kUnreadCount) << c.name;
        }
    }
}

TEST(MultimeasureRest, PartScores)
{
    NotePage p = MultiRestPage([](NoteDrawing& d) { Sign(d, 300, 385); });
    vireo::Vireo recognizer;
    CLocMultimeasureRest rest(p.ctx->rle(), p.ctx->page().staves[0], p.routines(), recognizer);
    ASSERT_TRUE(rest.PrepareCut(kMeasure));
    rest.SetBar(CRect(260, 120, 260, 160));
    EXPECT_DOUBLE_EQ(rest.FindBeginning(140, 450, 120, 160), 1.0);
    EXPECT_EQ(rest.GetRect().left, 300);
    EXPECT_EQ(rest.GetRect().right, 304);
    EXPECT_DOUBLE_EQ(rest.FindMiddle(140, 450, 120, 160), 1.0);
    EXPECT_EQ(rest.GetRect().right, 381);
    EXPECT_DOUBLE_EQ(rest.FindEnding(140, 450, 120, 160), 1.0);
    EXPECT_EQ(rest.GetRect().right, 385);
    // Nothing left of the measure's end: no stroke.
    rest.SetBar(CRect(440, 120, 440, 160));
    EXPECT_DOUBLE_EQ(rest.FindBeginning(140, 450, 120, 160), 0.0);
    EXPECT_EQ(rest.GetRect().left, 451);
    EXPECT_EQ(rest.GetRect().right, 452);
}

COCRInfo Result(const std::string& text, const std::string& second = "")
{
    return COCRInfo(CRect(0, 0, 10, 10), text, second, 1, 0, 10);
}

TEST(MultimeasureRest, CountsFromTheTextResults)
{
    struct Case
    {
        const char* name;
        std::list<COCRInfo> results;
        int number;
    };
    const Case cases[] = {
        {"1 then 2", {Result("1"), Result("2")}, 12},
        {"one result 12", {Result("12")}, 1},
        {"B", {Result("B")}, 9},
        {"O", {Result("O")}, 0},
        {"I l t g", {Result("I"), Result("l"), Result("t"), Result("g")}, 1113},
        {"no digit value", {Result("4"), Result("x"), Result("8")}, 48},
        {"the second text", {Result("x", "7")}, 7},
        {"empty texts", {Result(""), Result("", "")}, 0},
        {"nothing", {}, 0},
        {"past four digits", {Result("1"), Result("2"), Result("3"), Result("4"), Result("5"), Result("6")}, 1234},
        {"a byte above 127", {Result("\xC3\xA9")}, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CLocMultimeasureRest::NumberFromResults(c.results), c.number) << c.name;
    EXPECT_EQ(CLocMultimeasureRest::GetNumberFromOcrChar('8'), 8);
    EXPECT_EQ(CLocMultimeasureRest::GetNumberFromOcrChar('S'), -1);
}

TEST(MultimeasureRest, TheCountRectangle)
{
    // A "3" drawn above the stave over the bar's middle half.
    NotePage p = MultiRestPage([](NoteDrawing& d) {
        Sign(d, 300, 385);
        d.page.Fill(330, 70, 350, 90);
    });
    vireo::Vireo recognizer;
    CLocMultimeasureRest rest(p.ctx->rle(), p.ctx->page().staves[0], p.routines(), recognizer);
    ASSERT_TRUE(rest.PrepareCut(kMeasure));
    rest.SetBar(CRect(300, 120, 385, 160));
    CRect r = rest.NumberRect(CRect(250, 80, 450, 220));
    EXPECT_EQ(r, CRect(321, 80, 364, 100));
    rest.CorrectNumberRect(r);
    // Grown over the ink above, the staff line's rows cut off, 5 rows added.
    EXPECT_EQ(r, CRect(321, 65, 364, 100));
    CRect high(321, 3, 364, 40);
    rest.CorrectNumberRect(high);
    EXPECT_EQ(high.top, 0);
}

} // namespace
} // namespace qn
