// The ossia search on drawn pages: five rows black over most of the search
// area whose gaps change by at most a fifth make a stave of the page
// description, inserted before the stave searched or appended; and the
// ossia stage finding one drawn above the second stave of a page.
#include "../LocTestSupport.h"
#include "../PageScoreTestSupport.h"
#include "../RunSettings.h"
#include "../StaffTestSupport.h"

#include "Recognition/Barlines/BarlineTable.h"
#include "Recognition/Raster/PageDescr.h"
#include "Recognition/Run/RecogRoutines.h"
#include "Recognition/Run/RecognizedPageInfo.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace qn {
namespace {

// A 1200 x 700 page with one stave (lines 20 apart from row 400, x 100 to
// 1100) and rows drawn above it from x 300 to x 300 + length, 2 pixels
// thick, the first at row 300 and each next one `gaps` further down.
struct OssiaSearchPage
{
    OssiaSearchPage(const std::vector<int>& gaps, int length = 600) : page(Drawn(gaps, length)), ctx(page)
    {
        test::MakeStaveDescr(ctx.page().staves[0], 100, 1100, 400, 20);
        ctx.page().staveCount = 1;
    }
    static test::TestPage Drawn(const std::vector<int>& gaps, int length)
    {
        test::TestPage p(1200, 700);
        p.Stave(100, 1100, 400, 20, 2);
        int y = 300;
        p.Line(300, y, 300 + length, y, 2);
        for (const int g : gaps) {
            y += g;
            p.Line(300, y, 300 + length, y, 2);
        }
        return p;
    }
    // The search over (350, 250) to (950, 400) above stave k.
    int Search(short k, bool insert, short& marker)
    {
        PageDescr& descr = ctx.page();
        StaveDescr* triple[3] = {nullptr, &descr.staves[k], nullptr};
        QNRECT area{350, 250, 950, 400};
        std::vector<short> trace(700, 0);
        short* traces[11] = {};
        traces[4] = trace.data();
        return ctx.context.FindOssias(triple, traces, &area, k, &marker, &descr, insert ? 1 : 0);
    }

    test::TestPage page;
    test::PageContext ctx;
};

TEST(OssiaSearch, FiveRowsWhoseGapsChangeByAFifthAtMostMakeAnOssia)
{
    struct Case
    {
        std::vector<int> gaps;
        int length;
        bool found;
        const char* what;
    };
    const Case cases[] = {
        {{10, 11, 10, 12}, 600, true, "changes of 1, 1 and 2 against 10, 11 and 10"},
        {{10, 13, 10, 10}, 600, false, "13 after 10"},
        {{10, 10, 10, 12}, 600, true, "12 after 10: exactly a fifth"},
        {{10, 10, 10, 13}, 600, false, "13 after 10 at the end"},
        {{10, 10, 10}, 600, false, "four rows"},
        {{10, 10, 10, 10}, 469, false, "rows over 419 of the 600 columns (below 70 %)"},
        {{10, 10, 10, 10}, 470, true, "rows over 420 of the 600 columns"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        OssiaSearchPage p(c.gaps, c.length);
        short marker = 0;
        const int added = p.Search(0, true, marker);
        EXPECT_EQ(added, c.found ? 1 : 0);
        EXPECT_EQ(p.ctx.page().staveCount, c.found ? 2 : 1);
        EXPECT_EQ(p.ctx.page().staves[0].ossia, c.found ? 1 : 0);
    }
}

TEST(OssiaSearch, TheOssiaGoesBeforeTheStaveSearchedWithItsRowsAndTheLastGap)
{
    OssiaSearchPage p({10, 11, 10, 12});
    const StaveDescr before = p.ctx.page().staves[0];
    short marker = 0;
    ASSERT_EQ(p.Search(0, true, marker), 1);
    const PageDescr& descr = p.ctx.page();
    ASSERT_EQ(descr.staveCount, 2);
    const StaveDescr& ossia = descr.staves[0];
    EXPECT_EQ(ossia.ossia, 1);
    EXPECT_EQ(ossia.lineSpacing, 12) << "the last gap";
    EXPECT_EQ(ossia.lineThickness, 2);
    EXPECT_EQ(ossia.startX, 300) << "the search grown left to the rows' ink";
    EXPECT_EQ(ossia.endX, 950);
    EXPECT_EQ(marker, 950);
    ASSERT_EQ(ossia.cutCount, 2);
    for (int c = 0; c < 2; ++c) {
        EXPECT_EQ(ossia.cuts[c].x, c == 0 ? 300 : 950);
        ASSERT_EQ(ossia.cuts[c].lineCount, 5);
        const int rows[5] = {300, 310, 321, 331, 343};
        for (int i = 0; i < 5; ++i)
            EXPECT_EQ(ossia.cuts[c].lineY[i], rows[i]) << "cut " << c << " line " << i;
    }
    EXPECT_EQ(ossia.beginFlags, kBeginJoinNext);
    // The stave searched moved down one and now continues the ossia's system.
    EXPECT_EQ(descr.staves[1].ossia, 0);
    EXPECT_EQ(descr.staves[1].cuts[0].lineY[0], before.cuts[0].lineY[0]);
    EXPECT_EQ(descr.staves[1].beginFlags, before.beginFlags | kBeginJoinPrev);
}

TEST(OssiaSearch, AnAppendedOssiaContinuesTheSystemAndAFullPageTakesNone)
{
    {
        OssiaSearchPage p({10, 10, 10, 10});
        short marker = 0;
        ASSERT_EQ(p.Search(0, false, marker), 1);
        const PageDescr& descr = p.ctx.page();
        ASSERT_EQ(descr.staveCount, 2);
        EXPECT_EQ(descr.staves[0].ossia, 0) << "the stave searched stays first";
        EXPECT_EQ(descr.staves[1].ossia, 1);
        EXPECT_EQ(descr.staves[1].beginFlags & kBeginJoinPrev, kBeginJoinPrev);
    }
    {
        // An ossia inserted before a stave that already continues a system
        // continues it too.
        OssiaSearchPage p({10, 10, 10, 10});
        p.ctx.page().staves[0].beginFlags = kBeginJoinPrev;
        short marker = 0;
        ASSERT_EQ(p.Search(0, true, marker), 1);
        EXPECT_EQ(p.ctx.page().staves[0].beginFlags, kBeginJoinNext | kBeginJoinPrev);
        EXPECT_EQ(p.ctx.page().staves[1].beginFlags, kBeginJoinPrev);
    }
    {
        OssiaSearchPage p({10, 10, 10, 10});
        PageDescr& descr = p.ctx.page();
        for (int k = 1; k < kMaxStaves; ++k)
            descr.staves[k] = descr.staves[0];
        descr.staveCount = kMaxStaves;
        const std::vector<char> before(reinterpret_cast<const char*>(&descr),
                                       reinterpret_cast<const char*>(&descr) + sizeof descr);
        short marker = 0;
        EXPECT_EQ(p.Search(0, true, marker), 0);
        EXPECT_EQ(std::memcmp(before.data(), &descr, sizeof descr), 0) << "a full description is left alone";
    }
}

// --- The ossia stage --------------------------------------------------------------

// The two staves of a page fixture (tops 150 and 350, x 100 to 2300) drawn
// on a page with an ossia of gaps 10, 11, 10, 12 above the second stave in
// its second measure, and barlines at x 400, 900, 1400 and 1900.
struct OssiaStagePage
{
    OssiaStagePage() : fixture(test::EvenPage(1, 2)), page(Drawn()), ctx(page)
    {
        std::memcpy(&ctx.page(), fixture.descr.get(), sizeof(PageDescr));
        ctx.context.pageBuilder = fixture.creator.get();
        test::FillTwoStaveBarlines(table, ctx.page());
        std::memset(&record, 0, sizeof record);
    }
    static test::TestPage Drawn()
    {
        test::TestPage p(2400, 700);
        p.Stave(100, 2300, 150, 20, 2);
        p.Stave(100, 2300, 350, 20, 2);
        for (const int x : {400, 900, 1400, 1900})
            p.Fill(x, 150, x + 3, 432);
        for (const int y : {270, 280, 291, 301, 313})
            p.Line(950, y, 1350, y, 2);
        return p;
    }

    test::PageFixture fixture;
    test::TestPage page;
    test::PageContext ctx;
    BarlineTable table;
    RECOGNIZED_PAGE_INFO record;
};

TEST(OssiaStage, AnOssiaDrawnAboveTheSecondStaveBecomesAStave)
{
    test::RunSettings settings;
    OssiaStagePage p;
    std::vector<short> rows(reinterpret_cast<short*>(p.table), reinterpret_cast<short*>(p.table) + 2 * 150 * 5);
    p.ctx.context.RecognizeOssia(&p.ctx.page(), &p.table, &p.record, nullptr);
    const PageDescr& descr = p.ctx.page();
    ASSERT_EQ(descr.staveCount, 3);
    EXPECT_EQ(descr.staves[0].ossia, 0);
    EXPECT_EQ(descr.staves[1].ossia, 1);
    EXPECT_EQ(descr.staves[2].ossia, 0);
    EXPECT_EQ(descr.staves[1].lineSpacing, 12);
    EXPECT_EQ(descr.staves[1].cuts[0].lineY[0], 270);
    EXPECT_EQ(descr.staves[1].cuts[0].lineY[4], 313);
    EXPECT_GE(descr.staves[1].startX, 900);
    EXPECT_LE(descr.staves[1].endX, 1400);
    EXPECT_TRUE(std::equal(rows.begin(), rows.end(), reinterpret_cast<short*>(p.table)))
        << "every barline row is left as it was";
}

TEST(OssiaStage, APageWithoutOssiasKeepsItsDescription)
{
    test::RunSettings settings;
    OssiaStagePage p;
    // The ossia's rows whitened: the staves and barlines alone.
    test::TestPage plain(2400, 700);
    plain.Stave(100, 2300, 150, 20, 2);
    plain.Stave(100, 2300, 350, 20, 2);
    for (const int x : {400, 900, 1400, 1900})
        plain.Fill(x, 150, x + 3, 432);
    test::PageContext ctx(plain);
    std::memcpy(&ctx.page(), p.fixture.descr.get(), sizeof(PageDescr));
    ctx.context.pageBuilder = p.fixture.creator.get();
    const std::vector<char> before(reinterpret_cast<const char*>(&ctx.page()),
                                   reinterpret_cast<const char*>(&ctx.page()) + sizeof(PageDescr));
    ctx.context.RecognizeOssia(&ctx.page(), &p.table, &p.record, nullptr);
    EXPECT_EQ(ctx.page().staveCount, 2);
    for (int k = 0; k < 2; ++k)
        EXPECT_EQ(std::memcmp(&ctx.page().staves[k], before.data() + offsetof(PageDescr, staves) +
                                                          sizeof(StaveDescr) * static_cast<size_t>(k),
                              sizeof(StaveDescr)),
                  0)
            << k;
}

} // namespace
} // namespace qn
