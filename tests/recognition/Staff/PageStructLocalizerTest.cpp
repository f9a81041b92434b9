// The page-structure localizer: music area, staff-line pieces, lines,
// staffs, their division, completion, merge, order and columns, and the
// stave descriptions it writes; on drawn pages and on lines built by hand.
#include "Recognition/Staff/PageStructLocalizer.h"

#include "Mac/MacMFC/Window/ModalSeam.h"
#include "../StaffTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

using namespace qn;
using qn::test::PageContext;
using qn::test::TestPage;
using Loc = CPageStructLocalizer;

namespace {

// A localizer over a page that has no pixels: for the passes that work on
// lines and staffs only.
struct HandLocalizer
{
    explicit HandLocalizer(int width = 1000, int height = 1000)
        : tiff(MakeTiffStruct(width, height, true)), loc(nullptr, &tiff)
    {
        loc.scoreRect = CRect(0, 0, width - 1, height - 1);
    }

    // A straight line of one piece from left to right, its top at y.
    Loc::LinesData* Line(int left, int right, int y, int thickness = 3)
    {
        auto* line = new Loc::LinesData;
        line->rects.push_back(CRect(left, y, right, y + thickness - 1));
        line->CalculateFullRect();
        line->CalculateAvgY();
        loc.lines.push_back(line);
        return line;
    }
    // A staff of lines at the given tops.
    Loc::StaffData* Staff(int left, int right, const std::vector<int>& tops)
    {
        auto* staff = new Loc::StaffData;
        for (int y : tops)
            staff->AddLine(Line(left, right, y));
        staff->SortLines();
        loc.staffs.push_back(staff);
        return staff;
    }
    std::vector<int> LineCounts() const
    {
        std::vector<int> counts;
        for (const Loc::StaffData* s : loc.staffs)
            counts.push_back(s->LineCount());
        return counts;
    }

    TiffStruct tiff;
    Loc loc;
};

std::vector<int> AvgYs(const Loc::StaffData* staff)
{
    std::vector<int> ys;
    for (const Loc::LinesData* l : staff->lines)
        ys.push_back(l->avgY);
    return ys;
}

// A localizer over a drawn page.
struct DrawnLocalizer
{
    explicit DrawnLocalizer(const TestPage& page)
        : context(std::make_unique<PageContext>(page, 300)),
          loc(&context->context.crle, &context->context.pageHeader)
    {
    }
    std::unique_ptr<PageContext> context;
    Loc loc;
};

} // namespace

// --- Music area and pieces ------------------------------------------------------

TEST(PageStructLocalizer, ABlankPageHasNoMusicAreaAndLeavesTheDescriptionAlone)
{
    TestPage page(800, 600);
    PageContext context(page, 300);
    Loc loc(&context.context.crle, &context.context.pageHeader);
    EXPECT_FALSE(loc.Localize());
    EXPECT_LT(loc.scoreRect.right, loc.scoreRect.left);

    context.page().staveCount = 7;
    context.page().skew = 11;
    EXPECT_EQ(context.context.GetPageStruct_NonStandard(), 0);
    EXPECT_EQ(context.page().staveCount, 7);
    EXPECT_EQ(context.page().skew, 11);
}

TEST(PageStructLocalizer, ScannerBordersStayOutsideTheMusicArea)
{
    TestPage page(1200, 800);
    page.Fill(0, 0, 1200, 12);      // top border, more than half black
    page.Fill(0, 0, 10, 800);       // left border
    page.Stave(200, 1000, 300, 20, 3);
    DrawnLocalizer d(page);
    ASSERT_TRUE(d.loc.FindScoreRect());
    EXPECT_EQ(d.loc.scoreRect.top, 300);
    EXPECT_EQ(d.loc.scoreRect.bottom, 382);
    EXPECT_EQ(d.loc.scoreRect.left, 200);
    EXPECT_EQ(d.loc.scoreRect.right, 999);
}

TEST(PageStructLocalizer, PiecesWithTheSameRowsJoinWhenTheyTouch)
{
    struct Case
    {
        const char* name;
        CRect a;
        CRect b;
        size_t pieces;
        int right;
    };
    const Case cases[] = {
        {"overlapping", CRect(10, 50, 60, 52), CRect(40, 50, 90, 52), 1, 90},
        {"touching", CRect(10, 50, 60, 52), CRect(60, 50, 90, 52), 1, 90},
        {"one column apart", CRect(10, 50, 60, 52), CRect(61, 50, 90, 52), 2, 60},
        {"other top", CRect(10, 50, 60, 52), CRect(40, 51, 90, 52), 2, 60},
        {"other bottom", CRect(10, 50, 60, 52), CRect(40, 50, 90, 53), 2, 60},
        {"inside", CRect(10, 50, 90, 52), CRect(20, 50, 30, 52), 1, 90},
    };
    for (const Case& c : cases) {
        HandLocalizer h;
        h.loc.partRects = {c.b, c.a};
        h.loc.JoinRects();
        ASSERT_EQ(h.loc.partRects.size(), c.pieces) << c.name;
        EXPECT_EQ(h.loc.partRects[0].left, 10) << c.name;
        EXPECT_EQ(h.loc.partRects[0].right, c.right) << c.name;
    }
}

TEST(PageStructLocalizer, TallPiecesAreCutIntoSlicesOfTwiceTheMeanHeight)
{
    struct Case
    {
        int rows;
        double mean;
        std::vector<std::pair<int, int>> slices;   // top, bottom
    };
    const Case cases[] = {
        {12, 3.0, {{100, 111}}},                                         // not more than 4 x 3
        {13, 3.0, {{100, 105}, {106, 112}}},                             // 13 / (2 x 3) = 2
        {24, 2.5, {{100, 105}, {106, 111}, {112, 117}, {118, 123}}},     // 24 / (2 x ceil 2.5) = 4
    };
    for (const Case& c : cases) {
        HandLocalizer h;
        h.loc.partRects = {CRect(10, 100, 200, 100 + c.rows - 1)};
        h.loc.avgRectHeight = c.mean;
        h.loc.DivideToHightRectangles();
        ASSERT_EQ(h.loc.partRects.size(), c.slices.size()) << c.rows;
        for (size_t s = 0; s < c.slices.size(); ++s) {
            EXPECT_EQ(h.loc.partRects[s], CRect(10, c.slices[s].first, 200, c.slices[s].second)) << c.rows << " " << s;
        }
    }
}

TEST(PageStructLocalizer, PiecesBecomeLinesWhenLongEnoughAndJoinTheLineTheyContinue)
{
    HandLocalizer h;
    h.loc.avgRectHeight = 3;
    h.loc.partRects = {
        CRect(100, 200, 160, 202),   // starts a line
        CRect(150, 200, 260, 202),   // continues it
        CRect(255, 201, 400, 203),   // one row lower, still the same line
        CRect(100, 300, 111, 302),   // 12 wide, 3 high: at most four times its height, dropped
        CRect(100, 400, 113, 402),   // 14 wide: a line of its own
        CRect(100, 500, 300, 510),   // 11 rows: taller than 2 x 3 + 1, dropped
        CRect(300, 195, 320, 215),   // across the first line but far taller: not joined, dropped
    };
    h.loc.MergePartLines();
    ASSERT_EQ(h.loc.lines.size(), 2u);
    EXPECT_EQ(h.loc.lines[0]->rects.size(), 3u);
    EXPECT_EQ(h.loc.lines[0]->fullRect, CRect(100, 200, 400, 203));
    EXPECT_EQ(h.loc.lines[1]->fullRect, CRect(100, 400, 113, 402));
    EXPECT_TRUE(h.loc.partRects.empty());
}

TEST(PageStructLocalizer, LinesNarrowerThanATenthOfThePageAreDropped)
{
    HandLocalizer h(2000, 1000);
    h.loc.partRects = {CRect(100, 100, 298, 102), CRect(100, 200, 299, 202), CRect(100, 300, 300, 302)};
    h.loc.MergeParts();
    ASSERT_EQ(h.loc.lines.size(), 2u);   // 199 wide goes; 200 and 201 stay
    EXPECT_EQ(h.loc.lines[0]->fullRect.top, 200);
    EXPECT_EQ(h.loc.lines[1]->fullRect.top, 300);
}

TEST(PageStructLocalizer, OverlappingPiecesOfALineGiveTheirCommonStretchToAJoiningPiece)
{
    struct Case
    {
        const char* name;
        std::vector<CRect> in;
        std::vector<CRect> out;
    };
    const Case cases[] = {
        {"apart", {CRect(10, 10, 50, 12), CRect(60, 11, 90, 13)}, {CRect(10, 10, 50, 12), CRect(60, 11, 90, 13)}},
        {"overlapping",
         {CRect(60, 12, 100, 14), CRect(10, 10, 70, 12)},
         {CRect(10, 10, 59, 12), CRect(60, 11, 70, 13), CRect(71, 12, 100, 14)}},
        {"covered", {CRect(10, 10, 100, 12), CRect(20, 11, 40, 13)}, {CRect(10, 10, 100, 12)}},
        {"same columns, the taller goes", {CRect(10, 10, 50, 14), CRect(10, 10, 50, 12)}, {CRect(10, 10, 50, 12)}},
        {"covering the first", {CRect(20, 10, 50, 12), CRect(10, 10, 60, 12)}, {CRect(10, 10, 60, 12)}},
    };
    for (const Case& c : cases) {
        Loc::LinesData line;
        line.rects = c.in;
        HandLocalizer h;
        h.loc.ImproveStafflineRects(&line);
        EXPECT_EQ(line.rects, c.out) << c.name;
    }
}

TEST(PageStructLocalizer, TheHorizontalLineTestRefusesSolidShapes)
{
    TestPage page(600, 400);
    page.Line(50, 100, 550, 100, 3);      // a staff line
    page.Fill(50, 250, 300, 290);         // a solid block
    page.Line(50, 270, 300, 270, 3);
    DrawnLocalizer d(page);
    EXPECT_TRUE(d.loc.CanBePartOfHorizontalLine(CRect(50, 100, 550, 102)));
    EXPECT_FALSE(d.loc.CanBePartOfHorizontalLine(CRect(50, 270, 300, 272)));
}

// --- Staffs --------------------------------------------------------------------------

TEST(PageStructLocalizer, FiveEqualLinesFormAStaffAndAFarSixthIsDividedOff)
{
    HandLocalizer h;
    for (int y : {100, 120, 140, 160, 180, 240})
        h.Line(100, 900, y);
    h.loc.GroupLinesBasedOnBegEndsPositions();
    EXPECT_EQ(h.LineCounts(), std::vector<int>{6});
    h.loc.CalculateAvgY();
    h.loc.DivideStaffLineGroups();
    EXPECT_EQ(h.LineCounts(), (std::vector<int>{5, 1}));
    EXPECT_EQ(AvgYs(h.loc.staffs[1]), std::vector<int>{241});
    for (const Loc::StaffData* s : h.loc.staffs)
        for (const Loc::LinesData* l : s->lines)
            EXPECT_EQ(l->staff, s);
}

TEST(PageStructLocalizer, ABrokenStaffLineBecomesOneLineOfItsStaff)
{
    HandLocalizer h;
    for (int y : {160, 180})
        h.Line(100, 900, y);
    h.Line(100, 520, 200);   // left piece: begins with the staff
    h.Line(480, 900, 201);   // right piece: ends with it, overlapping the left one
    for (int y : {220, 240})
        h.Line(100, 900, y);
    h.loc.GroupLinesBasedOnBegEndsPositions();
    ASSERT_EQ(h.LineCounts(), std::vector<int>{5});
    EXPECT_EQ(h.loc.lines.size(), 5u);
    const Loc::LinesData* joined = h.loc.staffs[0]->lines[2];
    EXPECT_EQ(joined->fullRect.left, 100);
    EXPECT_EQ(joined->fullRect.right, 900);
    ASSERT_EQ(joined->rects.size(), 3u);
    EXPECT_EQ(joined->rects[1], CRect(480, 200, 520, 202));   // the joining piece
}

TEST(PageStructLocalizer, AMissedLineIsTakenIntoAGapOnlyWhenTheGapsComeOutEven)
{
    struct Case
    {
        const char* name;
        int single;
        int lines;
    };
    const Case cases[] = {
        {"in the middle", 140, 5},
        {"too far off the middle: the gaps stay uneven, undone", 132, 4},
    };
    for (const Case& c : cases) {
        HandLocalizer h;
        Loc::StaffData* staff = h.Staff(100, 900, {100, 120, 160, 180});
        Loc::LinesData* single = h.Line(100, 900, c.single);
        const std::vector<CRect> before = single->rects;
        h.loc.FindMissedLines();
        ASSERT_EQ(h.loc.staffs.size(), 1u) << c.name;
        EXPECT_EQ(staff->LineCount(), c.lines) << c.name;
        if (c.lines == 4) {
            EXPECT_EQ(single->staff, nullptr) << c.name;
            EXPECT_EQ(single->rects, before) << c.name;
        } else {
            EXPECT_EQ(single->staff, staff) << c.name;
        }
    }
}

TEST(PageStructLocalizer, TwoLinesMissingInOneGapAreBothTakenIn)
{
    struct Case
    {
        const char* name;
        std::vector<int> singles;
        std::vector<int> avgYs;
    };
    const Case cases[] = {
        {"both lines there", {140, 160}, {101, 121, 141, 161, 181}},
        {"both there, the lower one listed first", {160, 140}, {101, 121, 141, 161, 181}},
        {"only the lower one: no line one gap below the upper, nothing taken", {160}, {101, 121, 181}},
        {"a line off the even places stays out", {150}, {101, 121, 181}},
    };
    for (const Case& c : cases) {
        HandLocalizer h;
        Loc::StaffData* staff = h.Staff(100, 900, {100, 120, 180});
        for (int y : c.singles)
            h.Line(100, 900, y);
        while (h.loc.FindMissedLinesBetweenStaffLines(staff)) {
        }
        EXPECT_EQ(AvgYs(staff), c.avgYs) << c.name;
    }
}

TEST(PageStructLocalizer, MissedLinesAboveAndBelowAreFoundOrRebuiltFromTwoPieces)
{
    HandLocalizer h;
    Loc::StaffData* staff = h.Staff(100, 900, {200, 220, 240});
    // A single line of its own staff one gap above.
    Loc::StaffData* lone = h.Staff(100, 900, {180});
    // Below: a line broken into two pieces of its own.
    h.Line(100, 480, 260);
    h.Line(520, 900, 260);
    h.loc.FindMissedLines();
    ASSERT_EQ(h.loc.staffs.size(), 1u);
    EXPECT_EQ(h.loc.staffs[0], staff);
    (void)lone;
    EXPECT_EQ(AvgYs(staff), (std::vector<int>{181, 201, 221, 241, 261}));
    EXPECT_EQ(staff->lines[4]->fullRect.left, 100);
    EXPECT_EQ(staff->lines[4]->fullRect.right, 900);
    EXPECT_EQ(h.loc.lines.size(), 5u);
}

TEST(PageStructLocalizer, SevenEquallySpacedLinesAreDividedAtTheFirstLargestGap)
{
    HandLocalizer h;
    h.Staff(100, 900, {100, 120, 140, 160, 180, 200, 220});
    h.loc.DivideStaffLineGroups();
    EXPECT_EQ(h.LineCounts(), (std::vector<int>{1, 6}));
    EXPECT_EQ(AvgYs(h.loc.staffs[0]), std::vector<int>{101});
}

// --- Correction, order, description ------------------------------------------------

TEST(PageStructLocalizer, AWideTwoLineStaffSplitsAndShortPartialStaffsGo)
{
    HandLocalizer h(2000, 2000);
    h.Staff(100, 900, {100, 120, 140, 160, 180});
    h.Staff(100, 900, {300, 320, 340, 360, 380});
    Loc::StaffData* wide = h.Staff(100, 900, {500, 600});       // gap 100 > 4 x 20
    h.Staff(500, 900, {700, 720, 740});                          // starts far right of the others
    h.Staff(102, 899, {900, 920, 940});                          // same extent: stays
    (void)wide;
    ASSERT_TRUE(h.loc.RemoveIncorrectStaffs());
    EXPECT_EQ(h.LineCounts(), (std::vector<int>{5, 5, 3, 1, 1}));
    EXPECT_EQ(AvgYs(h.loc.staffs[3]), std::vector<int>{501});
    EXPECT_EQ(AvgYs(h.loc.staffs[4]), std::vector<int>{601});
}

TEST(PageStructLocalizer, WithoutAStaffOfFiveLinesThePageIsRefused)
{
    HandLocalizer h;
    h.Staff(100, 900, {100, 120, 140, 160});
    EXPECT_FALSE(h.loc.RemoveIncorrectStaffs());

    TestPage page(1200, 800);
    page.Stave(100, 1100, 100, 20, 3, 4);
    page.Stave(100, 1100, 400, 20, 3, 4);
    DrawnLocalizer d(page);
    EXPECT_FALSE(d.loc.Localize());
}

TEST(PageStructLocalizer, SingleLinesSurviveOnlyWhenStrokesCrossThemAndNotAtTheEdge)
{
    TestPage page(1200, 1000);
    page.Line(100, 300, 1100, 300, 3);
    for (int x = 200; x < 1000; x += 100)
        page.Fill(x, 250, x + 3, 330);   // stems through the first line
    page.Line(100, 600, 1100, 600, 3);   // a bare line
    DrawnLocalizer d(page);
    d.loc.avgStaffLineDistance = 20;
    d.loc.scoreRect = CRect(100, 100, 1100, 900);
    auto* crossed = new Loc::StaffData;
    auto* line1 = new Loc::LinesData;
    line1->rects = {CRect(100, 300, 1099, 302)};
    d.loc.lines.push_back(line1);
    crossed->AddLine(line1);
    auto* bare = new Loc::StaffData;
    auto* line2 = new Loc::LinesData;
    line2->rects = {CRect(100, 600, 1099, 602)};
    d.loc.lines.push_back(line2);
    bare->AddLine(line2);
    auto* edge = new Loc::StaffData;
    auto* line3 = new Loc::LinesData;
    line3->rects = {CRect(100, 102, 1099, 104)};   // top within 4 of the music area's
    d.loc.lines.push_back(line3);
    edge->AddLine(line3);
    d.loc.staffs = {crossed, bare, edge};
    EXPECT_NE(d.loc.VerifySingleLineStaff(crossed), 0);
    EXPECT_EQ(d.loc.VerifySingleLineStaff(bare), 0);
    d.loc.RemoveIncorrectStaffsFinal();
    ASSERT_EQ(d.loc.staffs.size(), 1u);
    EXPECT_EQ(d.loc.staffs[0], crossed);
    EXPECT_EQ(line2->staff, nullptr);
}

TEST(PageStructLocalizer, TwoCloseStaffsWithTheSameEndMergeIntoOne)
{
    HandLocalizer h;
    h.Staff(120, 900, {100, 120});
    h.Staff(100, 902, {140, 160, 180});
    h.Staff(100, 700, {200, 220, 240, 260, 280});   // another right end: apart
    h.loc.MergeSplittedStaffs();
    ASSERT_EQ(h.LineCounts(), (std::vector<int>{5, 5}));
    EXPECT_EQ(AvgYs(h.loc.staffs[0]), (std::vector<int>{101, 121, 141, 161, 181}));
    // The greater left of the two: the lines of the lower staff are clipped.
    EXPECT_EQ(h.loc.staffs[0]->rect, CRect(120, 100, 902, 182));
    EXPECT_EQ(h.loc.staffs[0]->lines[4]->fullRect.left, 120);

    HandLocalizer apart;
    apart.Staff(100, 900, {100, 120});
    apart.Staff(100, 900, {160, 180, 200});   // 40 apart: two gaps
    apart.loc.MergeSplittedStaffs();
    EXPECT_EQ(apart.LineCounts(), (std::vector<int>{2, 3}));
}

TEST(PageStructLocalizer, StaffsStandingSideBySideAreMarkedAsABrokenSystem)
{
    struct Case
    {
        const char* name;
        int secondLeft;
        std::vector<int> flags;
    };
    const Case cases[] = {
        {"side by side", 1100, {0x01 | 0x02, 0x01 | 0x04, 0x10 | 0x20, 0x10 | 0x40}},
        {"the second starts left of the first's end", 700, {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        HandLocalizer h(2000, 1000);
        h.loc.scoreRect = CRect(100, 100, 1900, 900);
        h.Staff(c.secondLeft, c.secondLeft + 700, {300, 320, 340, 360, 380});
        h.Staff(100, 800, {100, 120, 140, 160, 180});
        h.Staff(c.secondLeft, c.secondLeft + 700, {100, 120, 140, 160, 180});
        h.Staff(100, 800, {300, 320, 340, 360, 380});
        h.loc.SortStaffs();
        h.loc.SetupBrokenSystemInfo();
        std::vector<int> flags, lefts, tops;
        for (const Loc::StaffData* s : h.loc.staffs) {
            flags.push_back(s->flags);
            lefts.push_back(s->rect.left);
            tops.push_back(s->rect.top);
        }
        EXPECT_EQ(flags, c.flags) << c.name;
        if (c.secondLeft == 1100) {
            EXPECT_EQ(lefts, (std::vector<int>{100, 100, 1100, 1100})) << c.name;
            EXPECT_EQ(tops, (std::vector<int>{100, 300, 100, 300})) << c.name;
        }
    }
}

TEST(PageStructLocalizer, TheMeanLineDistanceIsTwentyWithoutAStaffOfTwoLines)
{
    HandLocalizer h;
    h.Staff(100, 900, {100});
    h.loc.CalculateAvgStaffLineDistance();
    EXPECT_EQ(h.loc.avgStaffLineDistance, 20);

    HandLocalizer mixed;
    mixed.Staff(100, 900, {100, 120, 140, 160, 180});   // 4 gaps of 20
    mixed.Staff(100, 900, {300, 330});                   // 1 gap of 30
    mixed.loc.CalculateAvgStaffLineDistance();
    EXPECT_EQ(mixed.loc.avgStaffLineDistance, 22);       // (80 + 30 + 2) / 5
}

TEST(PageStructLocalizer, AStaveDescriptionHasNineCutsAlongItsLines)
{
    HandLocalizer h;
    Loc::StaffData* staff = h.Staff(100, 900, {100, 120, 140, 160, 180});
    // The third line climbs 8 rows in two pieces with a gap.
    Loc::LinesData* climbing = staff->lines[2];
    climbing->rects = {CRect(100, 140, 400, 142), CRect(600, 148, 900, 150)};
    climbing->CalculateFullRect();
    staff->flags = 0x11;
    h.loc.avgStaffLineDistance = 20;
    PageDescr page;
    std::memset(&page, 0x5A, sizeof page);
    h.loc.FillPageDescription(&page);
    EXPECT_EQ(page.staveCount, 1);
    EXPECT_EQ(page.currentStave, 0);
    EXPECT_EQ(page.skew, 0);
    EXPECT_EQ(page.staveCursor, &page.staves[0]);
    const StaveDescr& s = page.staves[0];
    EXPECT_EQ(s.startX, 100);
    EXPECT_EQ(s.endX, 900);
    EXPECT_EQ(s.cutCount, 9);
    EXPECT_EQ(s.brokenFlags, 0x11);
    EXPECT_EQ(s.lineThickness, 3);
    EXPECT_EQ(s.verticalDrift, 0);
    EXPECT_EQ(s.beginFlags, 0);
    EXPECT_EQ(s.ossia, 0);
    for (int k = 0; k < 9; ++k) {
        EXPECT_EQ(s.cuts[k].x, 100 + 100 * k);
        EXPECT_EQ(s.cuts[k].lineCount, 5);
        EXPECT_EQ(s.cuts[k].extra, 20);
        EXPECT_EQ(s.cuts[k].lineY[0], 101);
        EXPECT_EQ(s.cuts[k].lineY[4], 181);
    }
    // Polyline (100, 141) (500, 145) (900, 149).
    const int third[9] = {141, 142, 143, 144, 145, 146, 147, 148, 149};
    for (int k = 0; k < 9; ++k)
        EXPECT_EQ(s.cuts[k].lineY[2], third[k]) << k;
    EXPECT_EQ(s.lineSpacing, 20);
}

TEST(PageStructLocalizer, APageOfMoreThanThirtySixStaffsGetsTheFirstThirtySix)
{
    HandLocalizer h(1000, 3000);
    for (int k = 0; k < 40; ++k)
        h.Staff(100, 900, {10 + 70 * k, 20 + 70 * k, 30 + 70 * k, 40 + 70 * k, 50 + 70 * k});
    h.loc.avgStaffLineDistance = 10;
    auto page = std::make_unique<PageDescr>();
    h.loc.FillPageDescription(page.get());
    EXPECT_EQ(page->staveCount, 36);
    EXPECT_EQ(page->staves[35].cuts[0].lineY[0], 11 + 70 * 35);
}

// --- Whole drawn pages ------------------------------------------------------------------

TEST(PageStructLocalizer, ADrawnPageGivesItsStavesInReadingOrder)
{
    TestPage page(2000, 1400);
    const int tops[6] = {150, 300, 550, 700, 950, 1100};
    for (int y : tops)
        page.Stave(150, 1850, y, 20, 3);
    // Barlines joining the two staves of every system, and a few stems.
    for (int s = 0; s < 3; ++s)
        for (int x : {150, 700, 1300, 1846})
            page.Fill(x, tops[2 * s], x + 4, tops[2 * s + 1] + 83);
    for (int x = 300; x < 1800; x += 97)
        page.Fill(x, tops[0] - 40, x + 3, tops[0] + 30);
    PageContext context(page, 300);
    ASSERT_EQ(context.context.GetPageStruct_NonStandard(), 1);
    const PageDescr& d = context.page();
    ASSERT_EQ(d.staveCount, 6);
    for (int k = 0; k < 6; ++k) {
        const StaveDescr& s = d.staves[k];
        EXPECT_NEAR(s.startX, 150, 3) << k;
        EXPECT_NEAR(s.endX, 1849, 3) << k;
        EXPECT_NEAR(s.lineSpacing, 20, 1) << k;
        EXPECT_EQ(s.lineThickness, 3) << k;
        EXPECT_EQ(s.brokenFlags, 0) << k;
        for (int c = 0; c < 9; ++c) {
            ASSERT_EQ(s.cuts[c].lineCount, 5) << k;
            // The end barline's stub below the last line joins it as its
            // last piece: 2 rows at the very end.
            for (int l = 0; l < 5; ++l)
                EXPECT_NEAR(s.cuts[c].lineY[l], tops[k] + 20 * l + 1, c == 8 ? 2 : 1) << k << " " << c << " " << l;
        }
    }
    EXPECT_EQ(d.skew, 0);
    // The systems come from the barlines between the staves.
    for (int k = 0; k < 6; k += 2) {
        EXPECT_TRUE(d.staves[k].beginFlags & kBeginJoinNext) << k;
        EXPECT_FALSE(d.staves[k + 1].beginFlags & kBeginJoinNext) << k;
    }
}

TEST(PageStructLocalizer, TwoColumnsOfStavesAreABrokenSystemOnADrawnPage)
{
    TestPage page(2400, 900);
    for (int y : {150, 400}) {
        page.Stave(100, 1100, y, 20, 3);
        page.Stave(1300, 2300, y, 20, 3);
    }
    PageContext context(page, 300);
    Loc loc(&context.context.crle, &context.context.pageHeader);
    ASSERT_TRUE(loc.Localize());
    ASSERT_EQ(loc.staffs.size(), 4u);
    std::vector<int> flags, lefts;
    for (const Loc::StaffData* s : loc.staffs) {
        flags.push_back(s->flags);
        lefts.push_back(s->rect.left / 100);
        EXPECT_EQ(s->LineCount(), 5);
    }
    EXPECT_EQ(lefts, (std::vector<int>{1, 1, 13, 13}));
    EXPECT_EQ(flags, (std::vector<int>{0x03, 0x05, 0x30, 0x50}));
}

TEST(PageStructLocalizer, PiecesKeepTheRowsOfTheirLineWhereNoteheadsTouchIt)
{
    // A line three rows thick with noteheads sitting on it: the pieces are
    // cut where the heads begin and end, and every piece keeps the rows of
    // the line (the rows around it only decide where a piece ends).
    TestPage page(1000, 400);
    page.Fill(100, 200, 901, 203);
    for (int x = 150; x < 900; x += 100)
        page.Fill(x, 195, x + 12, 200);
    DrawnLocalizer d(page);
    d.loc.SearchLinesInRect(0, CRect(100, 190, 900, 210));
    ASSERT_GE(d.loc.partRects.size(), 8u);
    for (const CRect& piece : d.loc.partRects) {
        EXPECT_EQ(piece.top, 200) << piece.left;
        EXPECT_EQ(piece.bottom, 202) << piece.left;
    }
}

TEST(PageStructLocalizer, AOneLineStaveEndsAtItsBarlineNotBeyond)
{
    // A one-line stave above a five-line one, both ended by one barline:
    // the one-line stave has no height to measure the barline against, and
    // its end stays at the barline instead of running over the white paper.
    TestPage page(2000, 700);
    page.Line(150, 150, 1850, 150, 3);
    for (int x = 250; x < 1800; x += 120)
        page.Fill(x, 110, x + 3, 152);
    page.Stave(150, 1850, 300, 20, 3);
    for (int x : {150, 1846})
        page.Fill(x, 150, x + 4, 383);
    PageContext context(page, 300);
    ASSERT_EQ(context.context.GetPageStruct_NonStandard(), 1);
    const PageDescr& d = context.page();
    ASSERT_EQ(d.staveCount, 2);
    EXPECT_EQ(d.staves[0].cuts[0].lineCount, 1);
    for (int k = 0; k < 2; ++k) {
        EXPECT_NEAR(d.staves[k].endX, 1849, 2) << k;
        EXPECT_EQ(d.staves[k].cuts[d.staves[k].cutCount - 1].x, d.staves[k].endX) << k;
    }
}
