// The line levels of a stave at a note's area, corrected where ledger lines
// are seen: a stave with its top line at row 250 and lines 20 apart (levels
// 10 to 14 at rows 250 to 330; level 9 at 230, 8 at 210, ...; level 15 at
// 350), ledger lines 2 rows thick and 36 columns wide centred on x 400.
#include "../NoteFixtures.h"

#include "Recognition/Run/RecogRoutines.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace qn {
namespace {

constexpr int kTop = 250;
constexpr int kSpacing = 20;

test::NotePage StavePage(const std::vector<int>& ledgerRows)
{
    test::NotePage::Options o;
    o.width = 800;
    o.height = 600;
    o.top = kTop;
    return test::NotePage(o, [&](test::NoteDrawing& d) {
        for (int row : ledgerRows)
            d.page.Fill(382, row, 418, row + 2);
    });
}

struct Found
{
    short result = 0;
    std::array<short, 25> levels{};
};

Found Find(test::NotePage& p, int top, int bottom)
{
    CRecogRoutines& c = p.routines();
    c.pageDescr->currentStave = 0;
    StaveDescr* stave = &c.pageDescr->staves[0];
    StaveDescr* previous = nullptr;
    StaveDescr* next = nullptr;
    StaveDescr** triple[3] = {&previous, &stave, &next};
    QNRECT area{380, static_cast<int16_t>(top), 420, static_cast<int16_t>(bottom)};
    std::vector<short> projection(2000, 0);
    Found f;
    f.result = c.FindLedgerLines(&triple, &area, projection.data(), f.levels.data());
    return f;
}

TEST(LedgerLevels, AnAreaInsideTheStaveWalksNothing)
{
    test::NotePage p = StavePage({});
    // Top between levels 11 and 12 (270, 290), bottom between 12 and 13.
    const Found f = Find(p, 280, 300);
    ASSERT_EQ(f.result, 1);
    EXPECT_EQ(f.levels[0], 11);
    EXPECT_EQ(f.levels[24], 13);
    for (int k = 11; k <= 13; ++k)
        EXPECT_EQ(f.levels[k], kTop + (k - 10) * kSpacing) << k;
    // The levels beyond continue from the range's ends, level 14 included.
    for (int k = 14; k <= 23; ++k)
        EXPECT_EQ(f.levels[k], kTop + 3 * kSpacing + (k - 13) * kSpacing) << k;
    for (int k = 10; k >= 1; --k)
        EXPECT_EQ(f.levels[k], kTop + kSpacing - (11 - k) * kSpacing) << k;
}

TEST(LedgerLevels, TheRangeAboveEndsWhereTheLedgerLinesStop)
{
    // Lines at levels 9 and 8, none at 7; the area from between levels 5
    // and 6 to between levels 8 and 9 (first 5, last 9).
    test::NotePage p = StavePage({230, 210});
    const Found f = Find(p, 160, 220);
    ASSERT_EQ(f.result, 1);
    EXPECT_EQ(f.levels[0], 8);
    EXPECT_EQ(f.levels[24], 9);
    EXPECT_NEAR(f.levels[9], 230, 1) << "the row of the line seen";
    EXPECT_NEAR(f.levels[8], 210, 1);
    EXPECT_EQ(f.levels[7], f.levels[8] - kSpacing);
}

TEST(LedgerLevels, WithoutTheFirstLedgerLineNothingAboveIsReached)
{
    // Level 9's line is missing: the lines further up do not count.
    test::NotePage p = StavePage({210, 190});
    EXPECT_EQ(Find(p, 160, 220).result, 0);
    test::NotePage below = StavePage({370});
    EXPECT_EQ(Find(below, 360, 400).result, 0) << "below the stave without level 15's line";
}

TEST(LedgerLevels, TheRangeBelowFollowsTheLinesDown)
{
    // Lines at levels 15 and 16; the area from between 15 and 16 to
    // between 17 and 18.
    test::NotePage p = StavePage({350, 370});
    const Found f = Find(p, 360, 400);
    ASSERT_EQ(f.result, 1);
    EXPECT_EQ(f.levels[0], 15);
    EXPECT_EQ(f.levels[24], 16);
    EXPECT_NEAR(f.levels[15], 350, 1);
    EXPECT_NEAR(f.levels[16], 370, 1);
    EXPECT_EQ(f.levels[17], f.levels[16] + kSpacing);
}

TEST(LedgerLevels, AnAreaOffThePageOrBelowTheLastLevelFindsNothing)
{
    test::NotePage p = StavePage({});
    EXPECT_EQ(Find(p, 700, 720).result, 0) << "off the page";
    test::NotePage::Options o;
    o.width = 800;
    o.height = 1200;
    o.top = kTop;
    test::NotePage tall(o, [](test::NoteDrawing&) {});
    // Level 24 lies at 330 + 10 * 20 = 530.
    EXPECT_EQ(Find(tall, 600, 640).result, 0) << "below level 24";
}

TEST(LedgerLevels, AMeasuredLineNarrowsTheWindowToItsColumns)
{
    test::NotePage p = StavePage({230});
    CRecogRoutines& c = p.routines();
    std::array<short, 25> levels{};
    for (int k = 0; k < 25; ++k)
        levels[static_cast<size_t>(k)] = static_cast<short>(kTop + (k - 10) * kSpacing);
    QNRECT area{380, 200, 420, 240};
    QNRECT window{};
    std::vector<short> projection(2000, 0);
    // A thin line's row stands far above the window's mean row: its length
    // comes back negative, less a quarter spacing (5).
    EXPECT_EQ(c.GetLdgrLnRc(&window, &area, projection.data(), levels.data(), 9, kSpacing), -36 - 5);
    EXPECT_EQ(window.left, 382);
    EXPECT_EQ(window.right, 418);
    EXPECT_EQ(projection[static_cast<size_t>(230 - window.top)], 36) << "the row counts from the window's top";
    EXPECT_GT(c.SetLedgerLine(levels.data(), 9, 36, kSpacing, projection.data(), &window), -1);
    EXPECT_EQ(c.GetLdgrLnRc(&window, &area, projection.data(), levels.data(), 8, kSpacing), 0) << "no line at 210";
}

} // namespace
} // namespace qn
