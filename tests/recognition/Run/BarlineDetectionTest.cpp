// Barline detection on small pages drawn here (300 dpi: u = 4; LD = 20).

#include "../StaffTestSupport.h"

#include "Mac/MacMFC/Core/StandInCalls.h"
#include "Mac/MacMFC/Window/ModalSeam.h"
#include "Mac/MacOthers/Imaging/Img.h"
#include "Recognition/Barlines/BarlineTable.h"
#include "Recognition/Page/LocMgrBarline.h"
#include "Recognition/Run/RecogBlocks.h"
#include "Recognition/Run/RecogMessages.h"
#include "Recognition/Run/RecogRoutines.h"
#include "Recognition/Staff/PageStructureRun.h"
#include "Score/Chunks/BarlineChunk.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

namespace qn {
namespace {

// A 1-bit page (1 = ink) to draw on.
class Drawing
{
public:
    Drawing(int width, int height) : width(width), height(height), img(test::BlankBitonalPage(height, width)) {}
    ~Drawing() { FreeImg(img); }
    Drawing(const Drawing&) = delete;

    void Fill(int left, int top, int right, int bottom)
    {
        for (int y = std::max(top, 0); y < std::min(bottom, height); ++y)
            for (int x = std::max(left, 0); x < std::min(right, width); ++x)
                GetImgLine(img, y)[x >> 3] |= static_cast<unsigned char>(0x80 >> (x & 7));
    }
    // Five lines 3 pixels thick, LD apart, the top one at y.
    void Stave(int x0, int x1, int y, int LD = 20)
    {
        for (int l = 0; l < 5; ++l)
            Fill(x0, y + l * LD, x1, y + l * LD + 3);
    }
    // A vertical line over the stave at y (top line to bottom line).
    void Bar(int x, int w, int y, int LD = 20) { Fill(x, y, x + w, y + 4 * LD + 3); }
    void Dot(int x, int y, int r = 4) { Fill(x - r, y - r, x + r, y + r); }

    int width, height;
    IMGSTRUCT* img;
};

struct Found
{
    int left, kind;
};

std::vector<Found> Row(const CRecogRoutines& c, int s)
{
    std::vector<Found> out;
    const BarRow& row = BarTableRow(c.barlineTable, s);
    for (int e = 1; e < row[0][kRowCount]; ++e)
        out.push_back(Found{row[e][kBarLeft], row[e][kBarKind]});
    return out;
}

std::string Text(const std::vector<Found>& row)
{
    std::string s;
    for (const Found& f : row)
        s += std::to_string(f.left) + ":" + std::to_string(f.kind) + " ";
    return s;
}

// Staff detection, then the barline tables cleared as the run clears them.
bool Detect(CRecogRoutines& c, const Drawing& d)
{
    if (RunPageStructure(c, d.img, 300) != PageStructureResult::Done)
        return false;
    std::memset(c.barlineTable, 0, sizeof(BarlineTable));
    std::memset(c.spaceBarTable, 0, sizeof(BarlineTable));
    return true;
}

TEST(BarlineDetection, ASingleStaveGetsItsMeasureLinesAndNotItsStem)
{
    Drawing d(2000, 320);
    d.Stave(100, 1900, 100);
    d.Bar(100, 3, 100);         // opening line
    d.Bar(600, 3, 100);
    d.Bar(1100, 3, 100);
    d.Fill(800, 40, 803, 160);  // a stem reaching above the stave, its head below
    d.Fill(788, 150, 803, 163);
    d.Fill(400, 60, 403, 150);  // a stem ending inside the stave
    d.Fill(403, 60, 420, 64);
    d.Bar(1880, 3, 100);        // final barline: thin, thick
    d.Bar(1890, 10, 100);
    CRecogRoutines c(nullptr);
    ASSERT_TRUE(Detect(c, d));
    ASSERT_EQ(c.pageDescr->staveCount, 1);
    ASSERT_TRUE(c.GetBarLines());
    EXPECT_EQ(Text(Row(c, 0)), "100:8 600:2 1100:2 1880:2 1890:4 ") << DescribePageDescr(*c.pageDescr);

    // The whole chain: measure columns and their types.
    EXPECT_EQ(c.ConvertBarlinesToEmf(c.pageDescr, reinterpret_cast<BarlineTable*>(c.barlineTable), 0), 1);
    std::vector<std::pair<int, int>> handed;
    const CLocMgrBarline& m = c.locPage.m_mgrBarline;
    for (int i = 0; i < m.GetSymbolCount(); ++i) {
        const auto* r = static_cast<const CLocMgrBarline::TLocMgrBarlineData*>(m.GetSymbol(i));
        handed.emplace_back(r->rect.left + c.pageDescr->staves[0].startX, r->type);
    }
    EXPECT_EQ(handed, (std::vector<std::pair<int, int>>{{600, kBarlineSingle}, {1100, kBarlineSingle},
                                                          {1880, kBarlineFinal}}));
    const BarRow& row = BarTableRow(c.barlineTable, 0);
    EXPECT_EQ(row[0][kRowCount], 5);   // start line and three columns
}

TEST(BarlineDetection, AStemOfThreeAndAHalfSpacingsFromAnOuterLineIsNoBarline)
{
    // Half notes as engravers set them: the stem three and a half spacings
    // long, its head on the top line (stem down) or on the bottom line
    // (stem up), so the stem stops half a spacing short of the other
    // outer line.  Only the measure line between them is a barline.
    Drawing d(2000, 320);
    d.Stave(100, 1900, 100);
    d.Bar(100, 3, 100);
    const auto hollowHead = [&](int x, int yMiddle) {
        d.Fill(x, yMiddle - 10, x + 26, yMiddle - 7);
        d.Fill(x, yMiddle + 7, x + 26, yMiddle + 10);
        d.Fill(x, yMiddle - 10, x + 4, yMiddle + 10);
        d.Fill(x + 22, yMiddle - 10, x + 26, yMiddle + 10);
    };
    hollowHead(700, 101);            // on the top line, the stem down from it
    d.Fill(700, 101, 703, 101 + 70);
    hollowHead(1300, 181);           // on the bottom line, the stem up from it
    d.Fill(1323, 181 - 70, 1326, 181);
    d.Bar(1100, 3, 100);
    d.Bar(1880, 3, 100);
    d.Bar(1890, 10, 100);
    CRecogRoutines c(nullptr);
    ASSERT_TRUE(Detect(c, d));
    ASSERT_EQ(c.pageDescr->staveCount, 1);
    ASSERT_TRUE(c.GetBarLines());
    EXPECT_EQ(Text(Row(c, 0)), "100:8 1100:2 1880:2 1890:4 ");
}

// One stave with an opening line, the given barline at x = 800 and a plain
// final barline; the types handed to the page's barline manager.
struct Sign
{
    const char* name;
    std::vector<int> widths;   // from the left, gaps of 8 pixels
    bool dotsLeft, dotsRight;
    int type;
};

std::vector<int> HandedTypes(const Sign& sign, std::string* rowText)
{
    Drawing d(2000, 320);
    d.Stave(100, 1900, 100);
    d.Bar(100, 3, 100);
    int x = 800;
    const int first = x;
    for (int w : sign.widths) {
        d.Bar(x, w, 100);
        x += w + 8;
    }
    const int last = x - 8;
    if (sign.dotsLeft) {
        d.Dot(first - 10, 100 + 30 + 1);
        d.Dot(first - 10, 100 + 50 + 1);
    }
    if (sign.dotsRight) {
        d.Dot(last + 10, 100 + 30 + 1);
        d.Dot(last + 10, 100 + 50 + 1);
    }
    d.Bar(1880, 3, 100);
    d.Bar(1890, 10, 100);
    CRecogRoutines c(nullptr);
    std::vector<int> types;
    if (!Detect(c, d) || !c.GetBarLines())
        return types;
    *rowText = Text(Row(c, 0));
    c.ConvertBarlinesToEmf(c.pageDescr, reinterpret_cast<BarlineTable*>(c.barlineTable), 0);
    const CLocMgrBarline& m = c.locPage.m_mgrBarline;
    for (int i = 0; i < m.GetSymbolCount(); ++i)
        types.push_back(static_cast<const CLocMgrBarline::TLocMgrBarlineData*>(m.GetSymbol(i))->type);
    return types;
}

TEST(BarlineDetection, BarlineSignsAreTyped)
{
    const Sign signs[] = {
        {"|", {3}, false, false, kBarlineSingle},
        {"||", {3, 3}, false, false, kBarlineDouble},
        {"|.", {3, 10}, false, false, kBarlineFinal},
        {".|:", {10, 3}, false, true, kBarlineBeginRepeat},
        {":|.", {3, 10}, true, false, kBarlineEndRepeat},
        {":|.|:", {3, 10, 3}, true, true, kBarlineDoubleRepeat},
    };
    for (const Sign& s : signs) {
        std::string row;
        EXPECT_EQ(HandedTypes(s, &row), (std::vector<int>{s.type, kBarlineFinal})) << s.name << " row " << row;
    }
}

TEST(BarlineDetection, BarlinesThroughTheGapOfASystemAreFoundInBothStaves)
{
    Drawing d(2000, 480);
    d.Stave(100, 1900, 100);
    d.Stave(100, 1900, 260);
    auto through = [&](int x, int w) { d.Fill(x, 100, x + w, 260 + 83); };
    through(100, 3);
    through(600, 3);
    through(1100, 3);
    d.Fill(800, 40, 803, 160);   // a stem of the upper stave
    d.Fill(788, 150, 803, 163);
    through(1880, 3);
    through(1890, 10);
    CRecogRoutines c(nullptr);
    ASSERT_TRUE(Detect(c, d));
    ASSERT_EQ(c.pageDescr->staveCount, 2);
    ASSERT_TRUE(c.pageDescr->staves[1].beginFlags & kBeginJoinPrev) << DescribePageDescr(*c.pageDescr);
    ASSERT_TRUE(c.GetBarLines());
    // The gap above the lower stave is crossed: both staves come from the
    // system search, and the widths of the system's barlines are unified.
    EXPECT_TRUE(c.pageDescr->staves[0].barState & 4);
    EXPECT_TRUE(c.pageDescr->staves[1].barState & 8);
    EXPECT_EQ(Text(Row(c, 0)), Text(Row(c, 1)));
    EXPECT_EQ(Text(Row(c, 0)), "100:2 600:2 1100:2 1880:2 1890:4 ");
    c.ConvertBarlinesToEmf(c.pageDescr, reinterpret_cast<BarlineTable*>(c.barlineTable), 0);
    std::vector<std::pair<int, int>> handed;
    const CLocMgrBarline& m = c.locPage.m_mgrBarline;
    for (int i = 0; i < m.GetSymbolCount(); ++i) {
        const auto* r = static_cast<const CLocMgrBarline::TLocMgrBarlineData*>(m.GetSymbol(i));
        EXPECT_EQ(r->stave, 0);
        handed.emplace_back(r->rect.left + c.pageDescr->staves[0].startX, r->type);
    }
    EXPECT_EQ(handed, (std::vector<std::pair<int, int>>{{600, kBarlineSingle}, {1100, kBarlineSingle},
                                                          {1880, kBarlineFinal}}));
}

TEST(BarlineDetection, AFailedBufferShowsTheMessageAndTouchesNothing)
{
    Drawing d(2000, 320);
    d.Stave(100, 1900, 100);
    d.Bar(600, 3, 100);
    CRecogRoutines c(nullptr);
    ASSERT_TRUE(Detect(c, d));
    std::vector<std::string> boxes;
    ScopedModalAnswerer answerer([&](const ModalRequest& request) {
        boxes.push_back(request.caption.toStdString() + "|" + request.text.toStdString());
        return QVariant(1);
    });
    SetRecogMainThreadRunner([](const std::function<void()>& fn) {
        fn();
        return true;
    });
    const std::vector<char> before(reinterpret_cast<char*>(c.barlineTable),
                                   reinterpret_cast<char*>(c.barlineTable) + sizeof(BarlineTable));
    const PageDescr descrBefore = *c.pageDescr;
    const size_t columns = static_cast<size_t>(c.pageHeader.bytesPerRow) * 8 + 8;
    SetRecogBlockFault([&](RecogBlockStep, size_t size) { return size != columns * sizeof(short); });
    const bool ok = c.GetBarLines();
    SetRecogBlockFault({});
    SetRecogMainThreadRunner({});
    EXPECT_FALSE(ok);
    EXPECT_EQ(boxes, (std::vector<std::string>{"ERROR|Get barlines: Not enough memory"}));
    EXPECT_EQ(std::memcmp(before.data(), c.barlineTable, before.size()), 0);
    EXPECT_EQ(std::memcmp(&descrBefore, c.pageDescr, sizeof(PageDescr)), 0);
}


// Edge cases of the detection on drawn pages (u = 4, LD = 20): a stave at
// y = 100 and, for a system, a second one at y = 260.
TEST(BarlineDetection, APageOfOneStaveScansNoGapAndLinksNothing)
{
    Drawing d(2000, 320);
    d.Stave(100, 1900, 100);
    d.Bar(100, 3, 100);
    d.Bar(600, 3, 100);
    d.Fill(60, 90, 80, 200);   // a bracket-like stroke left of the stave
    CRecogRoutines c(nullptr);
    ASSERT_TRUE(Detect(c, d));
    ASSERT_EQ(c.pageDescr->staveCount, 1);
    ASSERT_TRUE(c.GetBarLines());
    for (int s = 0; s < 2; ++s)
        EXPECT_EQ(BarTableRow(c.spaceBarTable, s)[0][kRowCount], 0) << s;
    EXPECT_EQ(c.pageDescr->staves[0].bracketFlags, 0);
    EXPECT_EQ(c.pageDescr->staves[0].braceFlags, 0);
    EXPECT_EQ(c.pageDescr->staves[0].barState, 0);
}

TEST(BarlineDetection, AStaveWhoseTracesAreAllRejectedKeepsAnEmptyRow)
{
    // Stems only: each trace is looked at and rejected.
    Drawing d(2000, 320);
    d.Stave(100, 1900, 100);
    for (int x = 500; x < 1800; x += 300) {
        d.Fill(x, 40, x + 3, 160);
        d.Fill(x - 12, 150, x + 3, 163);
    }
    CRecogRoutines c(nullptr);
    ASSERT_TRUE(Detect(c, d));
    ASSERT_TRUE(c.GetBarLines());
    EXPECT_EQ(Text(Row(c, 0)), "");
    EXPECT_EQ(BarTableRow(c.barlineTable, 0)[0][kRowCount], 1);
}

TEST(BarlineDetection, TheRectangleOfAStaveOfFewerThanFourLinesReachesASpacingFurther)
{
    Drawing d(2000, 320);
    d.Stave(100, 1900, 100);
    CRecogRoutines c(nullptr);
    ASSERT_TRUE(Detect(c, d));
    const struct
    {
        int lines, top, bottom;
    } cases[] = {
        {5, 101 - 4, 181 + 4},
        {4, 101 - 4, 161 + 4},
        {3, 101 - 20 - 4, 141 + 20 + 4},
        {1, 101 - 20 - 4, 101 + 20 + 4},
    };
    for (const auto& k : cases) {
        StaveDescr s = c.pageDescr->staves[0];
        for (int i = 0; i < s.cutCount; ++i)
            s.cuts[i].lineCount = k.lines;
        const QNRECT r = c.StaveBarRect(s);
        EXPECT_EQ(r.top, k.top) << k.lines;
        EXPECT_EQ(r.bottom, k.bottom) << k.lines;
    }
}

// A line at 800, a thin one `gap` pixels after it, optional dots in the
// spaces right of the pair (an outer space too).
struct DotsCase
{
    const char* name;
    int firstWidth, gap;
    bool dotUpper, dotLower, dotOuter;
    int dottedEntries;   // entries of the row with the dots bit
};

TEST(BarlineDetection, RepeatDotsOnlyInBothMiddleSpacesBesideAClosePair)
{
    const DotsCase cases[] = {
        {"thick, thin, dots in both middle spaces", 10, 8, true, true, false, 1},
        {"thin pair 4u apart is looked at", 3, 16 - 3, true, true, false, 1},
        {"thin pair 5u apart is not", 3, 20 - 3 + 4, true, true, false, 0},
        {"a dot in one middle space", 10, 8, true, false, false, 0},
        {"dots and a blob in an outer space", 10, 8, true, true, true, 0},
    };
    for (const DotsCase& k : cases) {
        Drawing d(2000, 320);
        d.Stave(100, 1900, 100);
        d.Bar(100, 3, 100);
        d.Bar(800, k.firstWidth, 100);
        const int second = 800 + k.firstWidth + k.gap;
        d.Bar(second, 3, 100);
        const int dx = second + 3 + 10;
        if (k.dotUpper)
            d.Dot(dx, 100 + 30 + 1);
        if (k.dotLower)
            d.Dot(dx, 100 + 50 + 1);
        if (k.dotOuter)
            d.Dot(dx, 100 + 10 + 1);
        d.Bar(1880, 3, 100);
        d.Bar(1890, 10, 100);
        CRecogRoutines c(nullptr);
        ASSERT_TRUE(Detect(c, d)) << k.name;
        ASSERT_TRUE(c.GetBarLines()) << k.name;
        int dotted = 0;
        for (const Found& f : Row(c, 0))
            dotted += (f.kind & kBarDots) != 0;
        EXPECT_EQ(dotted, k.dottedEntries) << k.name << ": " << Text(Row(c, 0));
    }
}

TEST(BarlineDetection, AFilledHeadAfterAThinBarlineIsNoRepeatDot)
{
    Drawing d(2000, 320);
    d.Stave(100, 1900, 100);
    d.Bar(100, 3, 100);
    d.Bar(800, 3, 100);
    d.Fill(812, 131, 836, 149);   // a filled head in the third space, half a space high
    d.Fill(833, 70, 836, 140);    // and its stem
    d.Bar(1880, 3, 100);
    d.Bar(1890, 10, 100);
    CRecogRoutines c(nullptr);
    ASSERT_TRUE(Detect(c, d));
    ASSERT_TRUE(c.GetBarLines());
    for (const Found& f : Row(c, 0))
        EXPECT_EQ(f.kind & kBarDots, 0) << Text(Row(c, 0));
}

// Two staves at y = 100 and 260 joined by lines through the gap at the
// given x (width w each).
void TwoStaveSystem(Drawing& d, const std::vector<std::pair<int, int>>& through)
{
    d.Stave(100, 1900, 100);
    d.Stave(100, 1900, 260);
    for (const auto& [x, w] : through)
        d.Fill(x, 100, x + w, 260 + 83);
}

TEST(BarlineDetection, GapTracesAreThickUpToFourUnitsAndTooWideBeyond)
{
    // Lines through the gap, 3u and 6u wide: the gap's row keeps the first
    // as thick and not the second.
    Drawing d(2000, 480);
    TwoStaveSystem(d, {{100, 3}, {600, 3}, {1000, 12}, {1400, 24}, {1880, 3}, {1890, 10}});
    CRecogRoutines c(nullptr);
    ASSERT_TRUE(Detect(c, d));
    ASSERT_EQ(c.pageDescr->staveCount, 2);
    ASSERT_TRUE(c.GetBarLines());
    std::string gap;
    const BarRow& row = BarTableRow(c.spaceBarTable, 1);
    for (int e = 1; e < row[0][kRowCount]; ++e)
        if (row[e][kBarLeft] > 900 && row[e][kBarLeft] < 1500 && row[e][kBarKind] != 0)
            gap += std::to_string(row[e][kBarLeft]) + ":" + std::to_string(row[e][kBarKind]) + " ";
    EXPECT_EQ(gap, "1000:4 ");
}

TEST(BarlineDetection, BarlinesOfOneWidthInASystemAreAllThin)
{
    // Every line through the gap 8 pixels (2u) wide: thick by itself, and
    // the opening line keeps its width.
    Drawing d(2000, 480);
    TwoStaveSystem(d, {{100, 8}, {600, 8}, {1100, 8}, {1880, 8}});
    CRecogRoutines c(nullptr);
    ASSERT_TRUE(Detect(c, d));
    ASSERT_EQ(c.pageDescr->staveCount, 2);
    ASSERT_TRUE(c.GetBarLines());
    for (int s = 0; s < 2; ++s)
        for (const Found& f : Row(c, s))
            EXPECT_EQ(f.kind & (kBarThin | kBarThick), kBarThin) << s << ": " << Text(Row(c, s));
}

TEST(BarlineDetection, ASystemWithTwoLinesThroughItsGapIsScannedStaveByStaveToo)
{
    // Only the opening and the closing line (thin or thick) cross the gap;
    // the measure lines stand in each stave alone.  The system search finds
    // too few barlines, so each stave is scanned on its own: a thick closing
    // line running on below the upper stave into the gap is kept there.
    for (int finalWidth : {3, 10}) {
        Drawing d(2000, 480);
        TwoStaveSystem(d, {{100, 3}, {1890, finalWidth}});
        for (int y : {100, 260}) {
            d.Bar(700, 3, y);
            d.Bar(1300, 3, y);
        }
        CRecogRoutines c(nullptr);
        ASSERT_TRUE(Detect(c, d));
        ASSERT_EQ(c.pageDescr->staveCount, 2);
        const PageDescr before = *c.pageDescr;
        ASSERT_TRUE(c.GetBarLines());
        EXPECT_FALSE(c.pageDescr->staves[0].barState & 2) << finalWidth;
        EXPECT_TRUE(c.pageDescr->staves[0].endFlags & kEndJoinNext) << finalWidth << " " << DescribePageDescr(before);
        for (int s = 0; s < 2; ++s) {
            std::vector<int> lefts;
            for (const Found& f : Row(c, s))
                if (f.kind != 0)
                    lefts.push_back(f.left);
            for (int x : {700, 1300, finalWidth > 3 ? 1890 : 700})
                EXPECT_NE(std::find(lefts.begin(), lefts.end(), x), lefts.end())
                    << finalWidth << " stave " << s << " " << x << ": " << Text(Row(c, s));
        }
    }
}

TEST(BarlineDetection, AGapCrossedByOneLineMarksNoStave)
{
    // Only the opening line crosses the gap: the measure lines come from
    // each stave's own scan and the gap marks neither stave.
    Drawing d(2000, 480);
    TwoStaveSystem(d, {{100, 3}});
    for (int y : {100, 260}) {
        d.Bar(700, 3, y);
        d.Bar(1890, 3, y);
    }
    CRecogRoutines c(nullptr);
    ASSERT_TRUE(Detect(c, d));
    ASSERT_EQ(c.pageDescr->staveCount, 2);
    ASSERT_TRUE(c.pageDescr->staves[1].beginFlags & kBeginJoinPrev) << DescribePageDescr(*c.pageDescr);
    ASSERT_TRUE(c.GetBarLines());
    EXPECT_EQ(c.pageDescr->staves[0].barState & (2 | 4), 0);
    EXPECT_EQ(c.pageDescr->staves[1].barState & (2 | 8), 0);
    EXPECT_LT(BarTableRow(c.spaceBarTable, 1)[0][kRowCount], 3);
    // (The upper stave's opening line runs on into the gap, so its own scan
    // refuses it; the system's correction puts it back.)
    for (int s = 0; s < 2; ++s) {
        std::vector<int> lefts;
        for (const Found& f : Row(c, s))
            lefts.push_back(f.left);
        EXPECT_EQ(lefts, (std::vector<int>{100, 700, 1890})) << s << ": " << Text(Row(c, s));
    }
}

TEST(BarlineDetection, ABracketWiderThanAQuarterOfTheStaveIsNone)
{
    const struct
    {
        int width;
        int links;   // bracket links of the upper stave
    } cases[] = {{8, 4}, {24, 0}};
    for (const auto& k : cases) {
        Drawing d(2000, 480);
        TwoStaveSystem(d, {{100, 3}, {600, 3}, {1890, 3}});
        d.Fill(90 - k.width, 96, 90, 347);            // the stroke
        d.Fill(90 - k.width, 90, 110, 96);            // its hooks
        d.Fill(90 - k.width, 347, 110, 353);
        CRecogRoutines c(nullptr);
        ASSERT_TRUE(Detect(c, d)) << k.width;
        ASSERT_EQ(c.pageDescr->staveCount, 2) << k.width;
        ASSERT_TRUE(c.GetBarLines()) << k.width;
        EXPECT_EQ(c.pageDescr->staves[0].bracketFlags, k.links) << k.width;
    }
}

TEST(BarlineDetection, TheBracePickTakesInTheFlanksOfItsRuns)
{
    // Two runs at threshold 70 over columns 100 to 139, with a valley of 8
    // at column 107 between them and the right one falling to white at 124.
    CRecogRoutines c(nullptr);
    short P[40] = {};
    const short profile[] = {80, 80, 80, 80, 50, 20, 10, 8,  10, 12, 14, 20, 40,
                             60, 65, 75, 78, 78, 76, 74, 50, 30, 15, 5};
    std::copy(std::begin(profile), std::end(profile), P);
    const QNRECT r{100, 0, 140, 80};
    short row[10] = {};
    int index = 10;
    c.FindBraceBracketPick(row, P, &index, r, 139, 70);
    // The nearer run reaches from the valley over its whole fall into the
    // white; the farther one from the rectangle's edge to the same valley;
    // then the walk leaves the rectangle.
    EXPECT_EQ(index, 4);
    EXPECT_EQ(row[8], 107);
    EXPECT_GE(row[9], 124);
    EXPECT_LE(row[9], 127);
    EXPECT_EQ(row[6], 100);
    EXPECT_EQ(row[7], 107);
    EXPECT_EQ(row[4], 100);
    EXPECT_EQ(row[5], 100);

    // A run with sheer sides keeps its ink and takes in only white columns.
    short bar[40] = {};
    for (int x = 10; x < 15; ++x)
        bar[x] = 80;
    short row2[10] = {};
    index = 10;
    c.FindBraceBracketPick(row2, bar, &index, r, 139, 70);
    EXPECT_LE(row2[8], 110);
    EXPECT_GE(row2[8], 106);
    EXPECT_GE(row2[9], 114);
    EXPECT_LE(row2[9], 118);
}


// --- Edge cases of the gap traces, the system search and the stave scan ---

// Forces the side balance of gap traces for one test.
struct ForcedGapBalance
{
    explicit ForcedGapBalance(int answer) { CRecogRoutines::SetBarBalanceAnswer(answer); }
    ~ForcedGapBalance() { CRecogRoutines::SetBarBalanceAnswer(0); }
};

// The kinds of the gap row above stave s, by left x.
std::string GapRow(const CRecogRoutines& c, int s)
{
    std::string out;
    const BarRow& row = BarTableRow(c.spaceBarTable, s);
    for (int e = 1; e < row[0][kRowCount]; ++e)
        out += std::to_string(row[e][kBarLeft]) + ":" + std::to_string(row[e][kBarKind]) + " ";
    return out;
}

TEST(BarlineDetection, GapTracesTwoPixelsApartSkipTheSideBalance)
{
    // Every balance refused: only the members of a close pair keep a code.
    const struct
    {
        int gap;
        const char* pair;   // kinds of the pair in the gap row
    } cases[] = {{2, "1000:2 1005:4 "}, {3, ""}};
    for (const auto& k : cases) {
        Drawing d(2000, 480);
        TwoStaveSystem(d, {{100, 3}, {600, 3}, {1000, 3}, {1003 + k.gap, 10}, {1880, 3}, {1890, 10}});
        CRecogRoutines c(nullptr);
        ASSERT_TRUE(Detect(c, d));
        ASSERT_EQ(c.pageDescr->staveCount, 2);
        ForcedGapBalance refused(-1);
        ASSERT_TRUE(c.GetBarLines());
        std::string pair;
        const BarRow& row = BarTableRow(c.spaceBarTable, 1);
        for (int e = 1; e < row[0][kRowCount]; ++e)
            if (row[e][kBarLeft] >= 1000 && row[e][kBarLeft] < 1100 && row[e][kBarKind] != 0)
                pair += std::to_string(row[e][kBarLeft]) + ":" + std::to_string(row[e][kBarKind]) + " ";
        EXPECT_EQ(pair, k.pair) << k.gap << ": " << GapRow(c, 1);
    }
}

// Five lines dy pixels lower at x1 than at x0.
void SkewedStave(Drawing& d, int x0, int x1, int y, int dy)
{
    for (int x = x0; x < x1; ++x) {
        const int off = dy * (x - x0) / (x1 - x0);
        for (int l = 0; l < 5; ++l)
            d.Fill(x, y + off + l * 20, x + 1, y + off + l * 20 + 3);
    }
}

TEST(BarlineDetection, AOneStaveSystemStillGetsItsInverseSkew)
{
    // Two systems of one stave each; the upper one falls 6 pixels.
    for (int dy : {6, 0}) {
        Drawing d(2000, 520);
        SkewedStave(d, 100, 1900, 100, dy);
        d.Stave(100, 1900, 360);
        CRecogRoutines c(nullptr);
        ASSERT_TRUE(Detect(c, d));
        ASSERT_EQ(c.pageDescr->staveCount, 2) << dy;
        ASSERT_FALSE(c.pageDescr->staves[1].beginFlags & kBeginJoinPrev);
        ASSERT_TRUE(c.GetBarLines());
        const CRecogRoutines::BarAlign& a = c.barAlign[0];
        if (dy == 0) {
            EXPECT_EQ(a.inverseSkew, 0);
        } else {
            EXPECT_GE(a.inverseSkew, 1800 / (dy + 1)) << DescribePageDescr(*c.pageDescr);
            EXPECT_LE(a.inverseSkew, 1800 / (dy - 1)) << DescribePageDescr(*c.pageDescr);
        }
        EXPECT_EQ(a.mode, 2);
        EXPECT_EQ(a.startOffset, 0);
        EXPECT_EQ(a.endOffset, 0);
    }
}

TEST(BarlineDetection, AlignedStavesMergeTheirGapsAtTheTracesOwnPlaces)
{
    // Three staves starting and ending together: the merge interpolates
    // offsets of zero, so every candidate stands where its traces stand.
    Drawing d(2000, 640);
    for (int y : {100, 260, 420})
        d.Stave(100, 1900, y);
    for (const auto& [x, w] : std::vector<std::pair<int, int>>{{100, 3}, {600, 3}, {1100, 3}, {1880, 3}, {1890, 10}})
        d.Fill(x, 100, x + w, 420 + 83);
    CRecogRoutines c(nullptr);
    ASSERT_TRUE(Detect(c, d));
    ASSERT_EQ(c.pageDescr->staveCount, 3);
    ASSERT_TRUE(c.GetBarLines());
    EXPECT_EQ(c.barAlign[0].mode, 2);
    for (int s = 1; s < 3; ++s) {
        EXPECT_EQ(c.barAlign[s].startOffset, 0) << s;
        EXPECT_EQ(c.barAlign[s].endOffset, 0) << s;
    }
    std::string merged;
    const BarRow& row = BarTableRow(c.spaceBarTable, 0);
    for (int e = 1; e < row[0][kRowCount]; ++e)
        merged += std::to_string(row[e][kBarLeft]) + "-" + std::to_string(row[e][kBarRight]) + " ";
    EXPECT_EQ(merged, "100-103 600-603 1100-1103 1880-1883 1890-1900 ") << GapRow(c, 1) << "| " << GapRow(c, 2);
}


TEST(BarlineDetection, ACandidateStandingApartInOneStaveIsDroppedFromFourUnits)
{
    // Three staves joined by lines through both gaps; at x = 1000 the line
    // stands `apart` pixels right of the others in the middle stave.
    const struct
    {
        int apart;
        bool kept;
    } cases[] = {{0, true}, {12, true}, {16, false}};
    for (const auto& k : cases) {
        Drawing d(2000, 640);
        for (int y : {100, 260, 420})
            d.Stave(100, 1900, y);
        for (int x : {100, 600, 1400, 1880})
            d.Fill(x, 100, x + 3, 420 + 83);
        d.Fill(1890, 100, 1900, 420 + 83);
        d.Fill(1000, 100, 1003, 260);
        d.Fill(1000 + k.apart, 260, 1003 + k.apart, 260 + 83);
        d.Fill(1000, 260 + 83, 1003, 420 + 83);
        CRecogRoutines c(nullptr);
        ASSERT_TRUE(Detect(c, d));
        ASSERT_EQ(c.pageDescr->staveCount, 3);
        ASSERT_TRUE(c.GetBarLines());
        for (int s = 0; s < 3; ++s) {
            bool found = false;
            for (const Found& f : Row(c, s))
                found |= f.left == (s == 1 ? 1000 + k.apart : 1000) && f.kind != 0;
            EXPECT_EQ(found, k.kept) << k.apart << " stave " << s << ": " << Text(Row(c, s)) << " gaps "
                                     << GapRow(c, 0);
        }
    }
}

TEST(BarlineDetection, AStrokeLeftOfTheStaveStartBecomesItsOpeningLine)
{
    // The system's opening line at x = 100 through both staves; the upper
    // stave is taken to begin at `start` (its lines fading in).  (The lower
    // stave's gap row brings the candidate: a gap entry ending left of its
    // own stave's start is no candidate.)
    const struct
    {
        int start;
        bool moved;   // the upper stave's opening line put at its start
    } cases[] = {{104, false}, {105, true}, {112, true}};   // 112: the stroke lies outside the moved entry
    for (const auto& k : cases) {
        Drawing d(2000, 480);
        TwoStaveSystem(d, {{100, 3}, {600, 3}, {1100, 3}, {1880, 3}, {1890, 10}});
        CRecogRoutines c(nullptr);
        ASSERT_TRUE(Detect(c, d));
        ASSERT_EQ(c.pageDescr->staveCount, 2);
        c.pageDescr->staves[0].startX = k.start;
        ASSERT_TRUE(c.GetBarLines());
        const BarRow& upper = BarTableRow(c.barlineTable, 0);
        const BarRow& lower = BarTableRow(c.barlineTable, 1);
        ASSERT_GT(upper[0][kRowCount], 1);
        EXPECT_EQ(lower[1][kBarLeft], 100) << Text(Row(c, 1));
        EXPECT_EQ(upper[1][kBarLeft], k.moved ? k.start : 100) << k.start << ": " << Text(Row(c, 0));
        EXPECT_EQ(upper[1][kBarRight] - upper[1][kBarLeft], k.moved ? 4 : 3) << k.start;
        EXPECT_EQ(upper[1][kBarKind] & (kBarThin | kBarThick), kBarThin) << k.start;
    }
}

TEST(BarlineDetection, AStaveWhereMostBarlinesStopAtItsTopIsUnlinkedFromTheStaveAbove)
{
    // Three staves without a final barline (their ends are linked by the
    // system); the measure lines cross the upper gap, and in the lowest
    // stave they stand alone (stopping at its top) or cross the lower gap too.
    for (bool alone : {true, false}) {
        Drawing d(2000, 640);
        for (int y : {100, 260, 420})
            d.Stave(100, 1900, y);
        d.Fill(100, 100, 103, 420 + 83);
        for (int x : {400, 700, 1000, 1300, 1600}) {
            d.Fill(x, 100, x + 3, 260 + 83);
            d.Fill(x, alone ? 420 : 260, x + 3, 420 + 83);
        }
        CRecogRoutines c(nullptr);
        ASSERT_TRUE(Detect(c, d));
        ASSERT_EQ(c.pageDescr->staveCount, 3);
        const PageDescr before = *c.pageDescr;
        ASSERT_TRUE(before.staves[0].endFlags & kEndCompleted) << DescribePageDescr(before);
        ASSERT_TRUE(c.GetBarLines());
        const StaveDescr* S = c.pageDescr->staves;
        const std::string where = std::string(alone ? "alone" : "through") + " " + DescribePageDescr(before);
        EXPECT_EQ((S[2].barState & 8) != 0, !alone) << where;
        EXPECT_EQ((S[1].barState & 4) != 0, !alone) << where;
        EXPECT_EQ((S[2].endFlags & kEndJoinPrev) != 0, !alone && (before.staves[2].endFlags & kEndJoinPrev)) << where;
        EXPECT_EQ((S[1].endFlags & kEndJoinNext) != 0, !alone && (before.staves[1].endFlags & kEndJoinNext)) << where;
        EXPECT_TRUE(S[1].barState & 8) << where;
        EXPECT_TRUE(S[0].barState & 4) << where;
    }
}

TEST(BarlineDetection, NoStrokeInTheClefZoneIsABarline)
{
    // A clean line at the given distance from the stave's start, alone on
    // a stave or in a system whose gap only the opening line crosses.
    const struct
    {
        int offset;
        bool barline;
    } cases[] = {{28, false}, {32, false}, {36, false}, {44, true}, {60, true}};
    for (bool system : {false, true}) {
        for (const auto& k : cases) {
            Drawing d(2000, 480);
            if (system)
                TwoStaveSystem(d, {{100, 3}});
            else
                d.Stave(100, 1900, 100);
            for (int y : system ? std::vector<int>{100, 260} : std::vector<int>{100}) {
                if (!system)
                    d.Bar(100, 3, y);
                d.Bar(100 + k.offset, 3, y);
                d.Bar(1000, 3, y);
                d.Bar(1890, 3, y);
            }
            CRecogRoutines c(nullptr);
            ASSERT_TRUE(Detect(c, d));
            ASSERT_TRUE(c.GetBarLines());
            const int startX = c.pageDescr->staves[0].startX;
            ASSERT_NEAR(startX, 100, 2) << k.offset;
            bool found = false;
            for (const Found& f : Row(c, 0))
                found |= std::abs(f.left - (100 + k.offset)) <= 1 && f.kind != 0;
            EXPECT_EQ(found, k.barline) << (system ? "system " : "stave ") << k.offset << " start " << startX << ": "
                                        << Text(Row(c, 0));
        }
    }
}

TEST(BarlineDetection, AStaveWithoutTracesKeepsItsClearedRow)
{
    // The lower stave of two systems carries no stroke at all.
    Drawing d(2000, 520);
    d.Stave(100, 1900, 100);
    d.Bar(100, 3, 100);
    d.Bar(1000, 3, 100);
    d.Bar(1890, 3, 100);
    d.Stave(100, 1900, 360);
    CRecogRoutines c(nullptr);
    ASSERT_TRUE(Detect(c, d));
    ASSERT_EQ(c.pageDescr->staveCount, 2);
    ASSERT_TRUE(c.GetBarLines());
    const BarRow& row = BarTableRow(c.barlineTable, 1);
    const std::vector<char> cleared(sizeof(BarRow), 0);
    EXPECT_EQ(std::memcmp(&row, cleared.data(), sizeof(BarRow)), 0) << Text(Row(c, 1));
    EXPECT_EQ(Text(Row(c, 0)), "100:8 1000:2 1890:2 ");
}

TEST(BarlineDetection, TheThinMembersOfADoubleBarlineAllowMoreInkBetweenThem)
{
    // Lines stopping short of the outer lines (no clean stroke across the
    // stave, so their sides are weighed); a short stroke in the fourth
    // space, a spacing's ink, touches the right line of a thin pair from
    // the left, or a lone line.  The pair's line has the neighbour's
    // allowance on that side, the lone line has not.
    Drawing d(2000, 480);
    TwoStaveSystem(d, {{100, 3}});
    for (int y : {100, 260}) {
        for (int x : {800, 807, 1300})
            d.Fill(x, y + 6, x + 3, y + 78);
        d.Fill(799, y + 67, 807, y + 72);
        d.Fill(1292, y + 67, 1300, y + 72);
        d.Bar(1890, 3, y);
    }
    CRecogRoutines c(nullptr);
    ASSERT_TRUE(Detect(c, d));
    ASSERT_EQ(c.pageDescr->staveCount, 2);
    ASSERT_TRUE(c.GetBarLines());
    ASSERT_FALSE(c.pageDescr->staves[0].barState & 2);
    for (int s = 0; s < 2; ++s) {
        std::vector<int> lefts;
        for (const Found& f : Row(c, s))
            if (f.kind != 0)
                lefts.push_back(f.left);
        EXPECT_EQ(lefts, (std::vector<int>{100, 800, 807, 1890})) << s << ": " << Text(Row(c, s));
    }
}


TEST(BarlineDetection, HeadsTouchingAStrokeMakeItAStemAndAHeadBesideABarlineDoesNot)
{
    // A stroke across the stave with heads on its right in three spaces (a
    // chord's stem), and a measure line with a head 5 pixels right of it.
    Drawing d(2000, 320);
    d.Stave(100, 1900, 100);
    d.Bar(100, 3, 100);
    d.Bar(1000, 3, 100);
    d.Fill(1008, 124, 1028, 138);
    d.Bar(1400, 3, 100);
    for (int y : {104, 124, 144})
        d.Fill(1403, y, 1423, y + 14);
    d.Bar(1880, 3, 100);
    d.Bar(1890, 10, 100);
    CRecogRoutines c(nullptr);
    ASSERT_TRUE(Detect(c, d));
    ASSERT_TRUE(c.GetBarLines());
    EXPECT_EQ(Text(Row(c, 0)), "100:8 1000:2 1880:2 1890:4 ");
}

} // namespace
} // namespace qn
