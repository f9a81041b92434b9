// Ledger lines above and below a stave (lines at rows 100 to 180, 20 apart,
// so the first ledger rows are 80 above and 200 below), found along a range
// of columns and grouped by note.

#include "Recognition/Notes/LedgerLinesRecognizer.h"
#include "Recognition/Page/LocPage.h"
#include "../NoteFixtures.h"

#include <gtest/gtest.h>

#include <vector>

namespace qn {
namespace {

using Ledger = LedgerLinesRecognizer::Ledger;

// Ledger lines 2 rows thick and 36 columns wide at (x, row).
test::NotePage LedgerPage(const std::vector<std::pair<int, int>>& lines)
{
    return test::NotePage(test::NotePage::Options{}, [&](test::NoteDrawing& d) {
        for (const auto& l : lines)
            d.page.Fill(l.first, l.second, l.first + 36, l.second + 2);
    });
}

TEST(LedgerLines, StackedLinesOfOneNoteAreOneGroup)
{
    test::NotePage p = LedgerPage({{300, 80}, {300, 60}, {300, 40}, {500, 80}, {400, 200}, {400, 220}});
    LedgerLinesRecognizer r(p.loc());
    std::vector<LedgerGroup> groups;
    r.Recognize(250, 600, true, p.params(), groups);
    ASSERT_EQ(groups.size(), 2u);
    ASSERT_EQ(groups[0].lines.size(), 3u);
    EXPECT_EQ(groups[0].lines[0].y, 80);
    EXPECT_EQ(groups[0].lines[1].y, 60);
    EXPECT_EQ(groups[0].lines[2].y, 40) << "the chain stops where no line is found";
    ASSERT_EQ(groups[1].lines.size(), 1u);
    EXPECT_GE(groups[1].lines[0].x, 470);
    // The same list again, below the stave: both results in one list.
    r.Recognize(250, 600, false, p.params(), groups);
    ASSERT_EQ(groups.size(), 3u);
    ASSERT_EQ(groups[2].lines.size(), 2u);
    EXPECT_EQ(groups[2].lines[0].y, 200);
    EXPECT_EQ(groups[2].lines[1].y, 220);
    const vireo::Rect box = groups[2].UnionRect();
    EXPECT_EQ(box.y, 200);
    EXPECT_EQ(box.height, 21);
    EXPECT_EQ(LedgerGroup{}.UnionRect(), (vireo::Rect{0, 0, 0, 0}));
}

TEST(LedgerLines, ARangeNarrowerThanABandFindsNothing)
{
    test::NotePage p = LedgerPage({{300, 80}});
    LedgerLinesRecognizer r(p.loc());
    std::vector<Ledger> ledgers;
    r.RecognizeFirstLedgerLines(300, 300 + 29, true, p.params(), ledgers);   // (3 * 20 + 1) / 2 = 30 columns
    EXPECT_TRUE(ledgers.empty());
    r.RecognizeFirstLedgerLines(300, 300 + 30, true, p.params(), ledgers);
    EXPECT_EQ(ledgers.size(), 1u);
}

TEST(LedgerLines, AStripIsDenseAbove700PerMille)
{
    // A band 500 wide and 2 high: 1000 pixels, of them 700 or 701 black.
    for (const int black : {700, 701}) {
        test::NotePage p(test::NotePage::Options{}, [&](test::NoteDrawing& d) {
            for (int k = 0; k < black; ++k)
                d.page.Set(100 + k % 500, 300 + k / 500);
        });
        LedgerLinesRecognizer r(p.loc());
        const Ledger l = r.FindLedgerLine(vireo::Rect{100, 300, 500, 2}, p.params());
        EXPECT_EQ(l.width > 0, black == 701) << black;
    }
    test::NotePage p = LedgerPage({{300, 80}});
    LedgerLinesRecognizer r(p.loc());
    EXPECT_EQ(r.FindLedgerLine(vireo::Rect{300, 80, 30, 1}, p.params()).width, 0) << "a band of one row";
}

TEST(LedgerLines, TouchingPiecesStaySeparate)
{
    struct Case
    {
        Ledger second;
        size_t pieces;
    };
    const Ledger first{100, 80, 30, 2, 80, 100};
    const Case cases[] = {
        {{130, 80, 30, 2, 80, 100}, 2},   // begins in the column after the first ends
        {{110, 82, 30, 2, 82, 100}, 2},   // begins in the row after
        {{129, 81, 30, 2, 81, 100}, 1},   // one column and one row shared
        {{200, 80, 0, 2, 80, 100}, 1},    // no width: ignored
    };
    for (const Case& c : cases) {
        LedgerLinesRecognizer::PieceRow row;
        std::vector<Ledger> out;
        row.Add(first, out);
        row.Add(c.second, out);
        row.Finish(out);
        ASSERT_EQ(out.size(), c.pieces) << c.second.x;
        if (c.pieces == 1 && c.second.width > 0) {
            EXPECT_EQ(out[0].width, 59);
            EXPECT_EQ(out[0].centre, 81) << "(80 + 81 + 1) / 2";
        }
    }
}

TEST(LedgerLines, FurtherLinesNeedHalfASpacingAndThePage)
{
    test::NotePage p = LedgerPage({});
    LedgerLinesRecognizer r(p.loc());
    struct Case
    {
        int centre, previous;
        bool passes;
    };
    const Case cases[] = {
        {71, 80, false},   // 9 rows from the inner line: less than (20 + 1) / 2
        {70, 80, true},
        {-2, 8, false},
        {405, 395, false},   // the page is 400 rows high
        {399, 389, true},
    };
    for (const Case& c : cases) {
        const Ledger l{300, c.centre, 30, 2, c.centre, c.previous};
        EXPECT_EQ(r.TestLedgerLine(l, *p.stave()), c.passes) << c.centre << " after " << c.previous;
    }
}

} // namespace
} // namespace qn
