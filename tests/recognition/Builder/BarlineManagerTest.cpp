// The page's barline manager: records of the converted table, sticks grouped
// into barlines and resolved per system, their writing and erasing.

#include "../LocTestSupport.h"
#include "../NoteFixtures.h"
#include "../StaffTestSupport.h"

#include "Mac/MacMFC/Core/StandInCalls.h"
#include "Recognition/Builder/LocScoreCreator.h"
#include "Recognition/Page/LocMgrBarline.h"
#include "Recognition/Page/LocPage.h"
#include "Recognition/Page/LocStave.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qn {
namespace {

using Range = CLocMgrBarline::Range;

// A 1000 x 1100 page with the given sticks drawn as ink.
test::TestPage WithSticks(const std::vector<vireo::Rect>& sticks)
{
    test::TestPage page(1000, 1100);
    for (const vireo::Rect& r : sticks)
        page.Fill(r.x, r.y, r.x + r.width, r.y + r.height);
    return page;
}

// Five staves 200 pixels apart (lines 60 + 200 i to 140 + 200 i), in the
// systems (0, 1), (2, 3) and (4); the sticks, drawn on the page, handed to
// the manager as the stem passes hand their note-less sticks.
struct BarPage
{
    explicit BarPage(const std::vector<vireo::Rect>& sticks) : BarPage(WithSticks(sticks))
    {
        mgr().sticks = sticks;
    }
    explicit BarPage(test::TestPage p = test::TestPage(1000, 1100)) : page(std::move(p)), ctx(page)
    {
        PageDescr& pd = ctx.page();
        pd.staveCount = 5;
        for (int i = 0; i < 5; ++i)
            test::MakeStaveDescr(pd.staves[i], 100, 900, 60 + 200 * i, 20);
        test::JoinSystem(pd, 0, 1);
        test::JoinSystem(pd, 2, 3);
        for (int i = 0; i < 5; ++i) {
            loc().SetStaveParams(i, &pd.staves[i], &ctx.context.pageHeader, 10, 12, 0);
            for (int b = 0; b < 11; ++b)
                buffers[i][b] = trace[i][b];
            loc().GetLocStave(i)->GetParams().m_ppTrBuf = buffers[i];
        }
    }
    CLocPage& loc() { return ctx.context.locPage; }
    CLocMgrBarline& mgr() { return loc().m_mgrBarline; }

    test::TestPage page;
    test::PageContext ctx;
    short trace[5][11][1200] = {};
    short* buffers[5][11];
};

TEST(BarlineManager, HorizontalMatchHasTwoPixelsOfTolerance)
{
    // The barline's right edge 2 pixels left of the stick: apart; 1: joined.
    EXPECT_FALSE(MatchesBarlineHorizontally(100, 3, 90, 8));    // 90 + 8 = 98 = x - 2
    EXPECT_TRUE(MatchesBarlineHorizontally(100, 3, 90, 9));     // 99 = x - 1
    EXPECT_TRUE(MatchesBarlineHorizontally(100, 3, 104, 3));    // starts inside x + w + 2
    EXPECT_FALSE(MatchesBarlineHorizontally(100, 3, 105, 3));
}

TEST(BarlineManager, DifferenceReportsOnlyGapsAtTheRangeEdges)
{
    Range gaps[100];
    const vireo::Rect twoHalves[] = {{10, 0, 3, 48}, {10, 51, 3, 60}};
    EXPECT_EQ(CLocMgrBarline::Difference(Range{5, 100}, twoHalves, 2, gaps), 0);   // a 3-row gap inside
    const vireo::Rect low[] = {{10, 60, 3, 41}};
    ASSERT_EQ(CLocMgrBarline::Difference(Range{5, 100}, low, 1, gaps), 1);
    EXPECT_EQ(gaps[0], (Range{5, 59}));
    const vireo::Rect high[] = {{10, 0, 3, 40}};
    ASSERT_EQ(CLocMgrBarline::Difference(Range{5, 100}, high, 1, gaps), 1);
    EXPECT_EQ(gaps[0], (Range{40, 100}));
    EXPECT_EQ(CLocMgrBarline::Difference(Range{5, 100}, nullptr, 0, gaps), 1);
    EXPECT_EQ(gaps[0], (Range{5, 100}));

    EXPECT_TRUE(CLocMgrBarline::IsFullyCoveredWithRects(Range{0, 99}, twoHalves, 2) == false);
    const vireo::Rect chain[] = {{0, 50, 1, 50}, {0, 0, 1, 51}};
    EXPECT_TRUE(CLocMgrBarline::IsFullyCoveredWithRects(Range{0, 99}, chain, 2));
}

TEST(BarlineManager, StickWithoutStaveOrBarlineIsDropped)
{
    BarPage p;
    p.mgr().sticks.push_back(vireo::Rect{500, 1000, 3, 50});   // below every stave
    p.mgr().Manage();
    EXPECT_TRUE(p.mgr().barlines.empty());
}

TEST(BarlineManager, CandidateOverTwoSystemsAndPartOfAThirdGivesTwoBarlines)
{
    BarPage p({{500, 60, 3, 281}, {501, 460, 3, 281}, {500, 860, 3, 21}});
    p.mgr().Manage();
    ASSERT_EQ(p.mgr().barlines.size(), 2u);
    EXPECT_EQ(p.mgr().barlines[0].firstStave, 0);
    EXPECT_EQ(p.mgr().barlines[0].bounds, (vireo::Rect{500, 60, 4, 281}));
    EXPECT_EQ(p.mgr().barlines[1].firstStave, 2);
    EXPECT_EQ(p.mgr().barlines[1].bounds, (vireo::Rect{500, 460, 4, 281}));
    EXPECT_EQ(p.mgr().barlines[1].stickCount, 1);
}

TEST(BarlineManager, AGapAtTheTopLongerThanTheRestFailsTheStave)
{
    BarPage p;
    // Stave 4 alone: narrowed range 865..935; the stick covers 910..940.
    p.mgr().sticks = {{500, 910, 3, 31}};
    p.mgr().Manage();
    EXPECT_TRUE(p.mgr().barlines.empty());
}

TEST(BarlineManager, AStrokeReachingPastBothOuterLinesIsNoBarline)
{
    // Stave 4 alone, lines 860..940, a quarter spacing 5: the spine of a
    // clef the clef search missed stands out above and below; a barline
    // ends at the lines, a stroke past one of them is still taken.
    struct Case
    {
        vireo::Rect stick;
        bool barline;
    };
    const Case cases[] = {
        {{500, 840, 3, 121}, false},   // 20 rows past both lines
        {{500, 854, 3, 93}, false},    // 6 past both
        {{500, 855, 3, 91}, true},     // 5 past both
        {{500, 830, 3, 111}, true},    // past the top line only
        {{500, 860, 3, 111}, true},    // past the bottom line only
    };
    for (const Case& c : cases) {
        BarPage p({c.stick});
        p.mgr().Manage();
        EXPECT_EQ(p.mgr().barlines.size(), c.barline ? 1u : 0u) << c.stick.y << "+" << c.stick.height;
    }
    // The system (0, 1): lines 60..340; a stroke from 40 to 360 is none,
    // while the system below still gets its barline at the same x.
    BarPage p({{500, 40, 3, 321}, {500, 460, 3, 281}});
    p.mgr().Manage();
    ASSERT_EQ(p.mgr().barlines.size(), 1u);
    EXPECT_EQ(p.mgr().barlines[0].firstStave, 2);
}

TEST(BarlineManager, ASingleGapIsBridgedByANearlyBlackColumn)
{
    // One stave with lines 525 apart: its narrowed range is 132..1970; the
    // stick leaves the 500 rows 1471..1970 open.  451 black rows are 902
    // thousandths of them, 450 only 900.
    struct Row
    {
        int black;
        std::size_t barlines;
    } rows[] = {{451, 1}, {450, 0}};
    for (const Row& r : rows) {
        test::TestPage img(1000, 2200);
        img.Fill(500, 0, 503, 1471);
        for (int y = 0; y < r.black; ++y)
            img.Set(502, 1471 + y);
        test::PageContext ctx(img);
        PageDescr& pd = ctx.page();
        pd.staveCount = 1;
        test::MakeStaveDescr(pd.staves[0], 100, 900, 1, 525);
        CLocPage& loc = ctx.context.locPage;
        loc.SetStaveParams(0, &pd.staves[0], &ctx.context.pageHeader, 10, 12, 0);
        std::vector<short> buf(3000);
        short* bufs[11];
        for (short*& b : bufs)
            b = buf.data();
        loc.GetLocStave(0)->GetParams().m_ppTrBuf = bufs;
        loc.m_mgrBarline.sticks = {{500, 0, 3, 1471}};
        loc.m_mgrBarline.Manage();
        EXPECT_EQ(loc.m_mgrBarline.barlines.size(), r.barlines) << r.black;
    }
}

TEST(BarlineManager, AStickWhoseInkLeavesRowsOfTheStaveWhiteIsNoBarline)
{
    // Stave 4 alone, lines 860..940, a quarter spacing 5: the stick the
    // stem passes hand over runs from line to line, but its ink stops for
    // some rows in the middle (a stem ending at its beam, a digit under
    // it).  Up to five white rows on end are a broken print; six are no
    // barline.
    struct Case
    {
        int white;
        bool barline;
    };
    for (const Case c : {Case{0, true}, Case{5, true}, Case{6, false}, Case{12, false}}) {
        test::TestPage img = WithSticks({{500, 860, 3, 81}});
        for (int y = 900; y < 900 + c.white; ++y)
            for (int x = 499; x < 505; ++x)
                img.Set(x, y, false);
        BarPage p(std::move(img));
        p.mgr().sticks = {{500, 860, 3, 81}};
        p.mgr().Manage();
        EXPECT_EQ(p.mgr().barlines.size(), c.barline ? 1u : 0u) << c.white << " white rows";
    }
}

TEST(BarlineManager, RecordsKeepStaveAndLeftOrderNewestFirstAmongEquals)
{
    BarPage p;
    p.mgr().Add(1, CRect(300, 0, 0, 0), false, 1);
    p.mgr().Add(0, CRect(500, 0, 0, 0), false, 2);
    p.mgr().Add(1, CRect(100, 0, 0, 0), false, 3);
    p.mgr().Add(1, CRect(300, 0, 0, 0), true, 4);
    std::vector<int> types;
    for (int i = 0; i < p.mgr().GetSymbolCount(); ++i)
        types.push_back(static_cast<const CLocMgrBarline::TLocMgrBarlineData*>(p.mgr().GetSymbol(i))->type);
    EXPECT_EQ(types, (std::vector<int>{2, 3, 4, 1}));
}

TEST(BarlineManager, WritesFirstStaveBarlinesAndNeverImageOnlyOnes)
{
    BarPage p;
    p.mgr().Add(0, CRect(200, 0, 0, 0), true, 1);   // erasing only
    CLocMgrBarline::Barline a, b;
    a.insertStick(vireo::Rect{500, 60, 4, 281}, 0);
    b.insertStick(vireo::Rect{600, 260, 4, 81}, 1);   // second stave of its system
    p.mgr().barlines = {a, b};
    CLocScoreCreator creator;
    TakeStandInCalls();
    p.mgr().InsertToEMF(creator, 0);
    std::vector<std::string> inserted;
    for (const std::string& c : TakeStandInCalls())
        if (c.find("InsertBarline") != std::string::npos)
            inserted.push_back(c);
    EXPECT_EQ(inserted, (std::vector<std::string>{"CLocScoreCreator::InsertBarlineToCurrentSystem(0,401,-1,1)"}));

    CLocRemover remover(nullptr);
    p.mgr().RemoveFromImage(remover);
    ASSERT_EQ(remover.GetRects().size(), 3u);
    EXPECT_EQ(remover.GetRects()[0], CRect(200, 0, 0, 0));
    EXPECT_EQ(remover.GetRects()[1], CRect(500, 60, 504, 341));
    EXPECT_EQ(p.mgr().MaxIntersectionArea(vireo::Rect{498, 100, 4, 10}), 20);
    EXPECT_TRUE(p.loc().IsBarline(vireo::Rect{500, 100, 4, 10}, 1000));
}

TEST(BarlineManager, AnArpeggioRemovesOnlyTheFirstBarlineItOverlaps)
{
    BarPage p;
    CLocMgrBarline::Barline a, b, c;
    a.insertStick(vireo::Rect{500, 60, 4, 100}, 0);
    b.insertStick(vireo::Rect{503, 60, 4, 100}, 0);
    c.insertStick(vireo::Rect{700, 60, 4, 100}, 0);
    p.mgr().barlines = {a, b, c};
    p.mgr().RemoveArpeggiosBarlines(std::vector<CRect>{CRect(502, 50, 504, 70)});
    ASSERT_EQ(p.mgr().barlines.size(), 2u);
    EXPECT_EQ(p.mgr().barlines[0].bounds.x, 503);
    EXPECT_EQ(p.mgr().barlines[1].bounds.x, 700);
}

TEST(BarlineManager, ABarlineKeepsAtMostAHundredSticks)
{
    CLocMgrBarline::Barline b;
    for (int i = 0; i < 120; ++i)
        b.insertStick(vireo::Rect{10, i * 10, 2, 5}, i < 100 ? 3 : 1);
    EXPECT_EQ(b.stickCount, 100);
    EXPECT_EQ(b.firstStave, 3);
    EXPECT_EQ(b.bounds, (vireo::Rect{10, 0, 2, 995}));
}

TEST(BarlineManager, OnlyAStickWithANoteheadHasNotes)
{
    // One stave, lines at rows 100 to 180; heads 26 x 20.
    struct Case
    {
        const char* name;
        void (*draw)(test::NoteDrawing&);
        vireo::Rect stick;
        bool notes;
    };
    const Case cases[] = {
        {"stem with a filled head at its foot",
         [](test::NoteDrawing& d) {
             d.Disc(400, 150, 13, 10);
             d.page.Fill(412, 60, 415, 151);
         },
         vireo::Rect{412, 60, 3, 91}, true},
        {"stem with a filled head at its top",
         [](test::NoteDrawing& d) {
             d.Disc(402, 90, 13, 10);
             d.page.Fill(389, 90, 392, 170);
         },
         vireo::Rect{389, 90, 3, 80}, true},
        {"barline through the stave", [](test::NoteDrawing& d) { d.page.Fill(412, 99, 415, 182); },
         vireo::Rect{412, 99, 3, 83}, false},
        {"no ink at all", [](test::NoteDrawing&) {}, vireo::Rect{412, 99, 3, 83}, false},
    };
    for (const Case& c : cases) {
        test::NotePage::Options o;
        o.quarterWidth = 26;
        o.halfWidth = 26;
        test::NotePage p(o, c.draw);
        EXPECT_EQ(p.loc().m_mgrBarline.HasSomeNotes(c.stick, *p.stave()), c.notes) << c.name;
        // The stave's own stems are not touched.
        EXPECT_EQ(p.stave()->GetStemCount(), 0) << c.name;
    }
}

} // namespace
} // namespace qn
