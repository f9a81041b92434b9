// Flags at stem ends, the first-beam recognizer and the stick finder on
// drawn pages.
#include "../NoteFixtures.h"
#include "Recognition/Notes/FirstBeamRecognizer.h"
#include "Recognition/Notes/LocStick.h"
#include "Recognition/Run/RecogRoutines.h"

#include <gtest/gtest.h>

#include <vector>

using namespace qn;
using namespace qn::test;

namespace {

template <class Draw>
NotePage Page(Draw draw, int top = 100, int height = 500, int median = 40, int thickness = 10)
{
    NotePage::Options o;
    o.top = top;
    o.height = height;
    o.median = median;
    o.thicknessValue = thickness;
    return NotePage(o, draw);
}

} // namespace

// --- Flags -----------------------------------------------------------------------

TEST(Flags, NormalizingTheProfile)
{
    NotePage p = Page([](NoteDrawing&) {});
    CRecogRoutines& c = p.routines();
    // The limit itself stays; one above is dropped and filled in.
    short a[6] = {4, 16, 17, 16, 4, 4};
    c.NormalizeBuffer(a, 6, 16, false);
    EXPECT_EQ(a[2], 17);
    short b[6] = {12, 14, 16, 17, 16, 14};
    c.NormalizeBuffer(b, 6, 16, true);
    EXPECT_EQ(b[2], 16);
    EXPECT_EQ(b[3], 16);   // 17 > 16: filled between 16 and 16
    // Neighbours 5 apart are kept, 6 apart the second goes.
    short d[5] = {2, 7, 7, 7, 7};
    c.NormalizeBuffer(d, 5, 16, true);
    EXPECT_EQ(d[1], 7);
    short e[5] = {2, 8, 8, 8, 8};
    c.NormalizeBuffer(e, 5, 16, true);
    EXPECT_NE(e[1], 8);
    // A run with nothing valid after it continues the line below zero.
    short f[4] = {4, -1, -1, -1};
    c.NormalizeBuffer(f, 4, 16, false);
    EXPECT_EQ(f[1], 2);    // toward 0 at index 2
    EXPECT_EQ(f[2], 0);
    EXPECT_EQ(f[3], -2);
}

TEST(Flags, OnlyTheFiveFlagClassesCount)
{
    struct Row
    {
        int type, flags;
    };
    for (const Row& r : {Row{202, 1}, Row{203, 2}, Row{206, 5}, Row{171, 0}, Row{0, 0}, Row{201, 0}, Row{207, 0},
                         Row{170, 0}})
        EXPECT_EQ(CRecogRoutines::FlagsOfNetAnswer(r.type), r.flags) << r.type;
}

TEST(Flags, AFlagOutlineWithoutANetworkCountsNone)
{
    // A stem up (notes below) with a flag hanging from its top.
    NotePage p = Page([](NoteDrawing& d) {
        d.page.Fill(300, 250, 303, 340);
        d.Band(303, 250, 318, 280, 6);
    });
    CRect stem(300, 250, 303, 340), flag;
    const short* profile = nullptr;
    (void)profile;
    EXPECT_EQ(p.routines().CheckForFlag(stem, true, flag, p.params()), 0);
    // The outline itself is found.
    short buf[100];
    p.routines().GetSampleProyectionXConst_xmin(302, 250, 340, 302, buf);
    p.routines().NormalizeBuffer(buf, 90, 16, true);
    CRect outline;
    EXPECT_GE(p.routines().CheckForNFlag(stem, true, outline, p.params(), buf), 1);
    EXPECT_EQ(outline.left, 303);
    EXPECT_LE(outline.top, 262);
}

TEST(Flags, ValleysEndABump)
{
    NotePage p = Page([](NoteDrawing&) {});
    struct Row
    {
        std::vector<short> profile;
        int stop;
    };
    // A dip below 2, or to at most a third of the peak plus 1 (9 / 3 + 1 =
    // 4), ends the bump; a shallower one belongs to it.
    const Row rows[] = {{{0, 3, 6, 9, 6, 3, 1, 3, 6, 9, 6, 3, 0, 0}, 6},
                        {{0, 3, 6, 9, 6, 4, 8, 9, 6, 3, 0, 0}, 5},
                        {{0, 3, 6, 9, 6, 5, 8, 9, 6, 3, 0, 0}, 11},
                        {{0, 3, 6, 9, 8, 7, 8, 9, 6, 3, 0}, 10}};
    for (const Row& r : rows) {
        int pos = 0;
        QNRECT block{303, 250, static_cast<int16_t>(r.profile.size()), 0};
        p.routines().LookForNFlag(pos, static_cast<int>(r.profile.size()), block, r.profile.data(), p.params(), 3,
                                  true);
        EXPECT_EQ(pos, r.stop) << r.profile.size();
    }
}

TEST(Flags, TheNetworksSquareStartsAtTheStemsEnd)
{
    // A flag stroke two spacings away from a stem's end (spacing 20): the
    // outline begins there, but the flag the network is shown (and the stem
    // keeps) reaches to the stem's end, as every flag does.
    struct Row
    {
        bool top;
        int from, to;   // the stroke's rows at the stem and 15 columns right
    };
    for (const Row& r : {Row{true, 292, 312}, Row{false, 270, 290}}) {
        NotePage p = Page([&](NoteDrawing& d) {
            d.page.Fill(300, 250, 303, 340);
            d.Band(303, r.from, 318, r.to, 6);
        });
        CRect stem(300, 250, 303, 340), flag;
        p.routines().CheckForFlag(stem, r.top, flag, p.params());
        ASSERT_FALSE(flag.IsRectEmpty()) << r.top;
        if (r.top)
            EXPECT_EQ(flag.top, 250);
        else
            EXPECT_EQ(flag.bottom, 340);
    }
}

TEST(Flags, TheProfileCountsTheFlags)
{
    struct Row
    {
        const char* what;
        std::vector<short> profile;
        bool top;
        int flags;
    };
    // Line spacing 8: bumps rise by 3 over the valley before them, are
    // wider than 3 rows and end where two rows fall to half the peak; the
    // last 8 rows at the notehead's end are not looked at.
    const std::vector<short> head(8, 0);
    auto withHead = [&](std::vector<short> v, bool top) {
        if (top)
            v.insert(v.end(), {2, 6, 8, 8, 8, 6, 2, 0});
        else
            v.insert(v.begin(), {0, 2, 6, 8, 8, 8, 6, 2});
        return v;
    };
    const Row rows[] = {
        {"one flag hanging from the top", withHead({1, 2, 3, 4, 5, 6, 7, 8, 4, 1, 1, 1, 1, 1, 1, 1}, true), true, 1},
        {"three flags from the top",
         withHead({2, 3, 5, 7, 8, 2, 1, 2, 4, 6, 8, 9, 2, 1, 3, 5, 7, 8, 9, 1, 1, 1}, true), true, 3},
        // A flag rising from the stem's bottom falls slowly: its long tail
        // is one flag, not one more each time it passes the rise.
        {"one flag rising from the bottom", withHead({1, 1, 1, 1, 1, 1, 1, 6, 11, 10, 9, 8, 7, 6, 5, 5, 5, 4, 4, 3,
                                                      2, 2, 1, 1}, false), false, 1},
        {"two flags from the bottom", withHead({1, 1, 1, 1, 5, 10, 9, 8, 7, 6, 5, 4, 3, 2, 2, 1, 2, 3, 5, 7, 9, 8,
                                                7, 6, 5, 4, 3, 2, 1}, false), false, 2},
        // A gap of one row in the ink does not split a flag.
        {"a one-row gap", withHead({1, 2, 3, 4, 4, 6, 2, 6, 6, 7, 8, 9, 4, 1, 1, 1}, true), true, 1},
        // A shallower dip between two flags of a blurred page still splits them.
        {"a shallow valley", withHead({1, 3, 5, 7, 9, 10, 9, 8, 6, 5, 4, 4, 4, 5, 6, 7, 8, 9, 10, 6, 1, 1}, true),
         true, 2},
        {"a speck at the free end", withHead({6, 4, 2, 0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1}, true), true, 0},
        {"a bare stem with its notehead", withHead(std::vector<short>(16, 1), false), false, 0},
        // A chord below the stave: the ledger lines through its heads stand
        // out right of the stem far from the flag at its top.
        {"one flag over a chord's ledger lines",
         withHead({1, 2, 3, 4, 5, 6, 7, 8, 4, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 6, 7, 7, 7, 7, 1, 1, 1, 1, 1, 6, 7, 7,
                   7, 7, 1, 1},
                  true),
         true, 1},
        {"two flags from the bottom under a chord's ledger lines",
         withHead({1, 6, 7, 7, 7, 7, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 5, 10, 9, 8, 7, 6, 5, 4, 3, 2, 2, 1, 2, 3, 5, 7,
                   9, 8, 7, 6, 5, 4, 3, 2, 1},
                  false),
         false, 2},
    };
    for (const Row& r : rows)
        EXPECT_EQ(CRecogRoutines::CountProfileFlags(r.profile.data(), static_cast<int>(r.profile.size()), r.top, 8),
                  r.flags)
            << r.what;
    const short bare[] = {0, 5, 9, 5, 0};
    EXPECT_EQ(CRecogRoutines::CountProfileFlags(bare, 5, true, 0), 0);
    EXPECT_EQ(CRecogRoutines::CountProfileFlags(bare, 5, true, 5), 0);
    EXPECT_EQ(CRecogRoutines::CountProfileFlags(nullptr, 5, true, 2), 0);
    std::vector<short> many;
    for (int k = 0; k < 7; ++k)
        many.insert(many.end(), {1, 4, 7, 9, 9, 2, 1});
    many.insert(many.end(), head.begin(), head.end());
    EXPECT_EQ(CRecogRoutines::CountProfileFlags(many.data(), static_cast<int>(many.size()), true, 8), 5);
}

TEST(Flags, TracedFlagLengthAndWidth)
{
    // H 80, five lines: a flag must be longer than H / 5 = 16 rows (4/5 of
    // a spacing) and at least H / 8 = 10 columns wide (half a spacing).
    struct Row
    {
        int rows, columns, peakWidth;
        bool flag;
    };
    for (const Row& r : {Row{16, 10, 10, false}, Row{17, 10, 10, true}, Row{17, 9, 9, true}, Row{17, 8, 8, false}}) {
        NotePage p = Page([&](NoteDrawing& d) {
            d.page.Fill(300, 250, 303, 340);
            d.page.Fill(304, 250, 304 + r.columns, 250 + r.rows);
        });
        QNRECT block{303, 250, 90, 0};
        EXPECT_EQ(p.routines().FinalFlagLookingFor(block, 0, r.peakWidth, 3, p.params(), true), r.flag)
            << r.rows << " " << r.columns;
        EXPECT_EQ(block.top, 250);
        EXPECT_EQ(block.bottom, 250 + r.rows);
        EXPECT_EQ(block.right, std::max(303 + r.peakWidth, 304 + r.columns));
    }
    // Reaching more than a spacing above the stem's top is no flag.
    NotePage p = Page([](NoteDrawing& d) {
        d.page.Fill(300, 250, 303, 340);
        d.page.Fill(304, 200, 314, 230);
    });
    QNRECT block{303, 250, 90, 0};
    EXPECT_FALSE(p.routines().FinalFlagLookingFor(block, -21, 10, 3, p.params(), false));
}

TEST(Flags, AFlagJoinsTheStemsEnd)
{
    // H 80, a spacing of 20: ink running on from the stem's right edge, two
    // columns or more and no wider than a staff line's run (H / 5 = 16), over
    // five rows (a quarter of a spacing) of the 30 rows at the stem's free
    // end.  A digit beside the end, apart from the stem by a gap, joins none.
    struct Row
    {
        int gap, rows, columns;
        bool joins;
    };
    for (const Row& r : {Row{0, 10, 8, true}, Row{0, 5, 8, true}, Row{0, 4, 8, false}, Row{2, 10, 8, false},
                         Row{0, 10, 1, false}, Row{0, 10, 40, false}}) {
        for (const bool top : {false, true}) {
            NotePage p = Page([&](NoteDrawing& d) {
                d.page.Fill(300, 250, 303, 340);
                const int y = top ? 252 : 338 - r.rows;
                d.page.Fill(303 + r.gap, y, 303 + r.gap + r.columns, y + r.rows);
            });
            EXPECT_EQ(p.routines().FlagJoinsStemEnd(CRect(300, 250, 303, 340), top, 16, 20), r.joins)
                << r.gap << " " << r.rows << " " << r.columns << " " << top;
        }
    }
    // Ink joining the stem away from its free end is no flag there.
    NotePage p = Page([](NoteDrawing& d) {
        d.page.Fill(300, 250, 303, 340);
        d.page.Fill(303, 260, 311, 275);
    });
    EXPECT_FALSE(p.routines().FlagJoinsStemEnd(CRect(300, 250, 303, 340), false, 16, 20));
}

TEST(Flags, PotentialFlagNeedsTwoSpacingsOfStem)
{
    // Thin strokes right of the stem over its whole height.
    auto draw = [](int height) {
        return [height](NoteDrawing& d) {
            d.page.Fill(300, 250, 303, 250 + height);
            for (int y = 250; y < 250 + height; ++y)
                d.page.Fill(310, y, 313, y + 1);
        };
    };
    NotePage shortStem = Page(draw(39));
    CRect flag;
    EXPECT_FALSE(shortStem.routines().FindPotentialFlag(CRect(300, 250, 303, 289), true, flag, shortStem.params()));
    NotePage exact = Page(draw(40));
    ASSERT_TRUE(exact.routines().FindPotentialFlag(CRect(300, 250, 303, 290), true, flag, exact.params()));
    EXPECT_EQ(flag.top, 250);
    EXPECT_EQ(flag.bottom, 290);
}

TEST(Flags, BeamLikeCount)
{
    // H 80: Q 20, E 10; W 24 columns beside the stem; the stem down
    // (flags at its bottom, from stem top + Q).
    struct Row
    {
        int rows, columns, flags;
    };
    for (const Row& r : {Row{30, 12, 2}, Row{10, 12, 0}, Row{11, 12, 1}, Row{30, 24, 0}}) {
        NotePage p = Page([&](NoteDrawing& d) {
            d.page.Fill(300, 250, 303, 400);
            d.page.Fill(303, 340, 303 + r.columns, 340 + r.rows);
        });
        CRect stem(300, 250, 303, 400), flag;
        EXPECT_EQ(p.routines().CheckForFlagBeamLike(stem, false, flag, p.params()), r.flags) << r.rows << " " << r.columns;
        if (r.flags > 0) {
            EXPECT_EQ(flag.top, 340);
            EXPECT_EQ(flag.bottom, 340 + r.rows);
        }
    }
    // Bands enough for more than five flags count five.
    NotePage many = Page([](NoteDrawing& d) {
        d.page.Fill(300, 100, 303, 490);
        for (int k = 0; k < 4; ++k)
            d.page.Fill(303, 150 + 80 * k, 315, 150 + 80 * k + 70);
    });
    CRect stem(300, 100, 303, 490), flag;
    EXPECT_EQ(many.routines().CheckForFlagBeamLike(stem, false, flag, many.params()), 5);
    EXPECT_FALSE(CRecogRoutines::UseBeamLikeFlags());
}

TEST(Flags, DegenerateStavesCountNone)
{
    NotePage p = Page([](NoteDrawing& d) { d.page.Fill(300, 250, 303, 340); });
    p.params().m_nStaveHeight = 0;
    CRect stem(300, 250, 303, 340), flag;
    EXPECT_EQ(p.routines().CheckForFlag(stem, true, flag, p.params()), 0);
    EXPECT_EQ(p.routines().CheckForFlagBeamLike(stem, true, flag, p.params()), 0);
}

// --- First beams -------------------------------------------------------------------

namespace {

// A stem 300..302 from 200 to 400 below the stave (lines 40..120), a beam
// of 8 rows from its top to the right over `columns` columns.
NotePage BeamStemPage(int columns, int median = 40)
{
    return Page(
        [columns](NoteDrawing& d) {
            d.page.Fill(300, 200, 303, 400);
            d.Band(300, 200, 300 + columns - 1, 200, 8);
        },
        40, 500, median);
}

} // namespace

TEST(FirstBeams, TwoSpacingsAreTheShortestBeam)
{
    for (int columns : {40, 60, 30}) {
        NotePage p = BeamStemPage(columns);
        CLocStem s(&p.loc(), true);
        s.m_rcVertStick = CRect(300, 200, 303, 400);
        CLocBeam up(&p.loc()), down(&p.loc());
        FirstBeamRecognizer(s, &p.loc(), p.params()).Recognize(up, down);
        EXPECT_EQ(up.m_bRecognized, columns >= 40 ? 1 : 0) << columns;
        EXPECT_EQ(down.m_bRecognized, 0);
        if (up.m_bRecognized) {
            EXPECT_EQ(up.m_ptStart.y, 200) << columns;
            EXPECT_GE(up.m_ptEnd.x - up.m_ptStart.x + 1, 40) << columns;
            EXPECT_LE(up.m_ptEnd.x, 300 + columns) << columns;
        }
    }
}

TEST(FirstBeams, StaffLineInkAndAMedianOfZero)
{
    // With the median 0 every band is a staff line; with a median above
    // the band's ink / 1.6 too.
    for (int median : {0, 200}) {
        NotePage p = BeamStemPage(60, median);
        CLocStem s(&p.loc(), true);
        s.m_rcVertStick = CRect(300, 200, 303, 400);
        FirstBeamRecognizer r(s, &p.loc(), p.params());
        EXPECT_TRUE(r.FindStartingParl(6, CLocStem::UPPER).IsEmpty()) << median;
    }
}

TEST(FirstBeams, StartingBandsFromEightHundredPerMille)
{
    // Spacing 40 and bands of 25 rows: 1000 pixels a band.  The block's
    // first window row is 200 - 13.
    for (int white : {200, 201}) {
        NotePage::Options o;
        o.top = 20;
        o.spacing = 40;
        o.height = 600;
        o.median = 80;
        NotePage p(o, [white](NoteDrawing& d) {
            d.page.Fill(300, 187, 340, 212);
            int left = white;
            for (int y = 190; y < 210 && left > 0; ++y)
                for (int x = 302; x < 338 && left > 0; x += 3, --left)
                    d.page.Set(x, y, false);
        });
        CLocStem s(&p.loc(), true);
        s.m_rcVertStick = CRect(300, 200, 340, 500);
        FirstBeamRecognizer r(s, &p.loc(), p.params());
        const auto m = r.Measure(vireo::HorParlgrm(300, 187, 339, 187, 25));
        EXPECT_EQ(m.ratio, white == 200 ? 800 : 799);
        const auto start = r.FindStartingParl(25, CLocStem::UPPER);
        EXPECT_EQ(start.IsEmpty(), white == 201) << white;
    }
}

TEST(FirstBeams, TheHalfBeyondDecides)
{
    // The band beyond (above, UPPER): two halves of 100 x 10 = 1000 pixels.
    for (int black : {400, 401}) {
        NotePage p = Page([black](NoteDrawing& d) {
            d.page.Fill(100, 200, 299, 210);
            int left = black;
            for (int y = 190; y < 200 && left > 0; ++y)
                for (int x = 100; x < 200 && left > 0; ++x, --left)
                    d.page.Set(x, y);
        }, 40);
        CLocStem s(&p.loc(), true);
        s.m_rcVertStick = CRect(100, 200, 103, 400);
        FirstBeamRecognizer r(s, &p.loc(), p.params());
        const FirstBeamRecognizer::RatioParlgrm b(100, 200, 298, 200, 10, 0);
        const auto d = r.GatherAdditionalInfo(b, CLocStem::UPPER);
        EXPECT_EQ(d.IsEmpty(), black == 401) << black;
        if (!d.IsEmpty()) {
            EXPECT_EQ(d.outsideRatio, 400);
            EXPECT_EQ(d.ratio, 1000);
        }
    }
}

TEST(FirstBeams, TheLowerEndKeepsItsBeamOnEqualLengths)
{
    NotePage p = Page([](NoteDrawing& d) {
        d.page.Fill(300, 200, 303, 400);
        d.Band(300, 200, 359, 200, 8);
        d.Band(300, 392, 359, 392, 8);
    }, 40);
    CLocStem s(&p.loc(), true);
    s.m_rcVertStick = CRect(300, 200, 303, 400);
    CLocBeam up(&p.loc()), down(&p.loc());
    FirstBeamRecognizer(s, &p.loc(), p.params()).Recognize(up, down);
    EXPECT_EQ(up.m_bRecognized, 0);
    EXPECT_EQ(down.m_bRecognized, 1);
}

TEST(FirstBeams, ABeamToThePageEdgeStopsThere)
{
    NotePage p = Page([](NoteDrawing& d) {
        d.page.Fill(740, 200, 743, 400);
        d.Band(740, 200, 799, 200, 8);
    }, 40);
    CLocStem s(&p.loc(), true);
    s.m_rcVertStick = CRect(740, 200, 743, 400);
    CLocBeam up(&p.loc()), down(&p.loc());
    FirstBeamRecognizer(s, &p.loc(), p.params()).Recognize(up, down);
    ASSERT_EQ(up.m_bRecognized, 1);
    EXPECT_LE(up.m_ptEnd.x, 799);
    // The stem's own search asks the recognizer as a second opinion.
    s.RecognizeFirstBeams(p.params(), true);
    EXPECT_EQ(s.m_FirstBeams[CLocStem::UPPER].m_bRecognized, 1);
}

// --- Sticks ------------------------------------------------------------------------

namespace {

// The stave (lines 100..180, spacing 20) with the given strokes; the
// finder over one measure rectangle laid out as zone above, band, below.
struct StickPage
{
    template <class Draw>
    StickPage(Draw draw, int thickness = 15)
        : page(Page(draw, 100, 400, 40, thickness)), narrow(&page.ctx->rle(), nullptr, &page.loc()),
          wide(&page.ctx->rle(), nullptr, &page.loc(), 2)
    {
    }
    void Find(CLocStick& f, int maxWidth = -1, const StaveDescr* prev = nullptr, const StaveDescr* next = nullptr)
    {
        const StaveDescr* triple[3] = {prev, &page.ctx->page().staves[0], next};
        QNRECT rects[4] = {{0, 0, 0, 0}, {30, 40, 700, 100}, {30, 100, 700, 182}, {30, 182, 700, 250}};
        f.SetNewStave(0);
        f.FindSticks(triple, page.bufferPointers, rects, maxWidth);
    }
    NotePage page;
    CLocStick narrow, wide;
};

} // namespace

TEST(Sticks, WidthBounds)
{
    EXPECT_EQ(CLocStick::DefaultMaxWidth(15), 6);
    EXPECT_EQ(CLocStick::DefaultMaxWidth(25), 9);
    EXPECT_EQ(CLocStick::DefaultMaxWidth(5), 6);
    // Lines of 3.8 pixels (a blurred page's): stems of 6 pixels pass.
    EXPECT_EQ(CLocStick::DefaultMaxWidth(19), 7);
    // T 15: narrow widths 1..5, wide 1..7; T 25: 1..8 and 1..10.
    struct Row
    {
        int thickness, width;
        bool narrow, wide;
    };
    for (const Row& r : {Row{15, 5, true, true}, Row{15, 6, false, true}, Row{15, 7, false, true},
                         Row{15, 8, false, false}, Row{25, 8, true, true}, Row{25, 9, false, true},
                         Row{25, 10, false, true}, Row{25, 11, false, false}}) {
        StickPage s([&](NoteDrawing& d) { d.page.Fill(300, 90, 300 + r.width, 170); }, r.thickness);
        s.Find(s.narrow);
        s.Find(s.wide, s.wide.MaxWidthFor(r.thickness));
        EXPECT_EQ(s.narrow.GetNumSticks() == 1, r.narrow) << r.thickness << " " << r.width;
        EXPECT_EQ(s.wide.GetNumSticks() == 1, r.wide) << r.thickness << " " << r.width;
        if (s.wide.GetNumSticks() == 1) {
            const QNRECT& k = s.wide.GetStick(0);
            EXPECT_EQ(k.left, 300);
            EXPECT_EQ(k.right, 300 + r.width);
        }
    }
}

TEST(Sticks, HeightMustExceedTheSpacing)
{
    for (int height : {20, 21, 22}) {
        StickPage s([&](NoteDrawing& d) { d.page.Fill(300, 195, 303, 195 + height); });
        s.Find(s.narrow);
        EXPECT_EQ(s.narrow.GetNumSticks(), height > 20 ? 1 : 0) << height;
    }
}

TEST(Sticks, ClefCutsKeepTheLongerPart)
{
    StickPage s([](NoteDrawing& d) { d.page.Fill(300, 60, 303, 220); });
    s.page.loc().m_mgrClef.AddSymbol(0, CRect(290, 120, 320, 150));   // 60 rows above, 70 below
    s.narrow.SetManagers(nullptr, &s.page.loc().m_mgrClef);
    s.Find(s.narrow);
    ASSERT_EQ(s.narrow.GetNumSticks(), 1);
    EXPECT_EQ(s.narrow.GetStick(0).top, 150);
    // Wholly inside a fret diagram: dropped.
    StickPage g([](NoteDrawing& d) { d.page.Fill(300, 110, 303, 170); });
    g.page.loc().m_mgrGuitar.AddSymbol(0, CRect(280, 100, 330, 180));
    g.narrow.SetManagers(&g.page.loc().m_mgrGuitar, nullptr);
    g.Find(g.narrow);
    EXPECT_EQ(g.narrow.GetNumSticks(), 0);
}

TEST(Sticks, TheNearestStaveTakesTheStick)
{
    // A stroke in the gap 200..230 below the stave; the next stave's top
    // line at 240 or 280.
    for (int nextTop : {240, 280}) {
        StickPage s([](NoteDrawing& d) { d.page.Fill(300, 200, 303, 232); });
        StaveDescr next;
        MakeStaveDescr(next, 20, 780, nextTop, 20);
        s.Find(s.narrow, -1, nullptr, &next);
        EXPECT_EQ(s.narrow.GetNumSticks(), nextTop == 280 ? 1 : 0) << nextTop;
    }
}

TEST(Sticks, PiecesOfOneStrokeMergeAndTheListIsBounded)
{
    StickPage s([](NoteDrawing& d) { d.page.Fill(300, 60, 303, 170); });
    s.Find(s.narrow);
    ASSERT_EQ(s.narrow.GetNumSticks(), 1);   // found in the zone and the band, merged
    const QNRECT k = s.narrow.GetStick(0);
    EXPECT_EQ(k.top, 60);
    EXPECT_EQ(k.bottom, 170);
    // The same stave keeps its sticks; a new one empties the list.
    s.narrow.SetNewStave(0);
    EXPECT_EQ(s.narrow.GetNumSticks(), 1);
    s.narrow.SetNewStave(1);
    EXPECT_EQ(s.narrow.GetNumSticks(), 0);

    CLocStick list(nullptr, nullptr, nullptr);
    for (int i = 0; i < CLocStick::kMaxSticks; ++i)
        EXPECT_TRUE(list.InsertStick(QNRECT{static_cast<int16_t>(10 * i), 0, static_cast<int16_t>(10 * i + 2), 50}));
    EXPECT_FALSE(list.InsertStick(QNRECT{5, 0, 7, 50}));
    EXPECT_EQ(list.GetNumSticks(), CLocStick::kMaxSticks);
    EXPECT_EQ(list.GetStick(0).left, 9990);   // descending lefts
    EXPECT_EQ(list.GetStick(999).left, 0);
}

TEST(Sticks, JoiningDropsContainedSticks)
{
    CLocStick list(nullptr, nullptr, nullptr);
    list.m_nNumSticks = 3;
    list.m_aSticks[0] = QNRECT{300, 50, 303, 200};
    list.m_aSticks[1] = QNRECT{300, 60, 303, 150};
    list.m_aSticks[2] = QNRECT{200, 60, 203, 150};
    list.JoinSticks();
    EXPECT_EQ(list.GetNumSticks(), 2);
    EXPECT_EQ(list.GetStick(1).left, 200);
}

TEST(Sticks, TheStaveKeepsThemAsStemsAndThickSticks)
{
    // Two stems of 3 columns with a beam between their tops, and a stroke
    // of 7 columns only the wide finder keeps.
    StickPage s([](NoteDrawing& d) {
        d.page.Fill(300, 60, 303, 170);
        d.page.Fill(400, 60, 403, 170);
        d.Band(300, 60, 402, 60, 9);
        d.page.Fill(600, 90, 607, 170);
    });
    s.Find(s.narrow);
    s.Find(s.wide, s.wide.MaxWidthFor(15));
    ASSERT_EQ(s.narrow.GetNumSticks(), 2);
    ASSERT_EQ(s.wide.GetNumSticks(), 3);
    CLocStave* stave = s.page.stave();
    stave->StoreSticks(s.narrow, s.wide, false);
    EXPECT_EQ(stave->m_nNumThickSticks, 3);
    ASSERT_EQ(stave->GetStemCount(), 2);
    EXPECT_EQ(stave->GetLocStem(0).m_rcVertStick.left, 400);   // right-most first
    EXPECT_EQ(stave->GetLocStem(1).m_rcVertStick.left, 300);
    EXPECT_EQ(stave->GetLocStem(1).m_FirstBeams[CLocStem::UPPER].m_bRecognized, 1);
    EXPECT_EQ(stave->GetLocStem(0).m_FirstBeams[CLocStem::UPPER].m_bRecognized, 1);
}
