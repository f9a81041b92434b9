// The measure-repeat localizer and the long-pedal recognizer on drawn
// micro-pages: signs found and refused, the rows' ratings, pedal lines with
// hooks and notches, and what is never a pedal line.
#include "../NoteFixtures.h"
#include "../PageBitmap.h"

#include "Recognition/Page/LocPage.h"
#include "Recognition/Symbols/LocLongPedal.h"
#include "Recognition/Symbols/LocLostLocalizer.h"
#include "Recognition/Symbols/LocMeasureRepeat.h"

#include <gtest/gtest.h>

#include <functional>
#include <list>
#include <tuple>
#include <vector>

namespace qn {
namespace {

using test::NoteDrawing;
using test::NotePage;

// --------------------------------------------------------------- measure repeats

// The stave's lines lie at 100, 120, ... 180, two rows each: the second
// line at 120, the middle one at 140, the fourth at 160.
constexpr int kY1 = 120, kY3 = 160;

// A measure-repeat sign left of x = 420: a slash falling from (ax, 124)
// to (ax - 26, 156), a dot in the upper space left of it and one in the
// lower space right of it.
void Sign(NoteDrawing& d, int ax = 420, bool dots = true, bool slash = true)
{
    if (slash)
        for (int y = 123; y <= 157; ++y) {
            const int x = ax - (y - 123) * 26 / 34;
            for (int k = 0; k < 7; ++k)
                d.page.Set(x + k, y);
        }
    if (dots) {
        d.Disc(ax - 22, 129, 4, 4);
        d.Disc(ax + 6, 151, 4, 4);
    }
}

struct RepeatPage
{
    explicit RepeatPage(const std::function<void(NoteDrawing&)>& draw, int lines = 5)
        : page(Options(lines), draw), bitmap(page.ctx->context.pageHeader, page.ctx->pixels),
          cuts(descr), localizer(&bitmap.info, &page.ctx->rle(), &page.ctx->page(), &cuts)
    {
        descr = &page.ctx->page();
    }
    static NotePage::Options Options(int lines)
    {
        NotePage::Options o;
        o.lines = lines;
        return o;
    }
    NotePage page;
    test::PageBitmap bitmap;
    PageDescr* descr = nullptr;
    CStaffCuts cuts;
    CLocMeasureRepeat localizer;
};

TEST(MeasureRepeat, ADrawnSignIsFoundAndItsRectangleRefinedToIt)
{
    RepeatPage p([](NoteDrawing& d) { Sign(d); });
    ASSERT_TRUE(p.localizer.Localize(0, CRect(392, 122, 432, 158)));
    const CRect r = p.localizer.GetRect();
    EXPECT_GE(r.left, 385);
    EXPECT_LE(r.right, 440);
    EXPECT_GE(r.top, kY1);
    EXPECT_LE(r.bottom, kY3);
    EXPECT_GT(r.bottom - r.top, (kY3 - kY1) / 2);
}

// Through the second pass, the simile-mark network's word scripted: the
// sign goes to the page's measure-repeat manager only when the network
// names a simile mark.
TEST(MeasureRepeat, TheSecondPassKeepsASignTheNetworkNames)
{
    for (const bool named : {true, false}) {
        RepeatPage p([](NoteDrawing& d) { Sign(d); });
        CLocPage& page = p.page.ctx->context.locPage;
        int asked = 0;
        page.m_simileNet = [&](const vireo::Rect&) {
            ++asked;
            vireo::SymbolData d;
            d.type = named ? vireo::SymbolType::SimileMark : vireo::SymbolType::PedalUp;
            d.confidence = 0.9f;
            return d;
        };
        CLocLostLocalizer lost(p.page.ctx->rle(), &p.cuts, &p.bitmap.info, p.descr, &page);
        lost.SetMask(CLocLostLocalizer::kStaveAreas | CLocLostLocalizer::kMeasureRepeats);
        lost.StartRecognition(nullptr);
        EXPECT_GE(asked, 1) << named;
        EXPECT_EQ(page.m_mgrMeasureRepeat.GetSymbolCount(), named ? 1 : 0) << named;
        page.m_simileNet = nullptr;
    }
}

TEST(MeasureRepeat, ShapesThatAreNoSignAreRefused)
{
    const std::vector<std::tuple<const char*, std::function<void(NoteDrawing&)>>> cases{
        {"a slash without dots", [](NoteDrawing& d) { Sign(d, 420, false, true); }},
        {"two dots without a slash", [](NoteDrawing& d) { Sign(d, 420, true, false); }},
        {"a block", [](NoteDrawing& d) { d.page.Fill(395, 122, 432, 158); }},
        {"nothing", [](NoteDrawing&) {}},
    };
    for (const auto& [what, draw] : cases) {
        RepeatPage p(draw);
        EXPECT_FALSE(p.localizer.Localize(0, CRect(392, 122, 432, 158))) << what;
    }
}

TEST(MeasureRepeat, StaveNumberLineCountAndCandidateBoundsAreCheckedFirst)
{
    // a = (int)(0.15 x 40) = 6: the candidate may reach from 114 to 166.
    struct Case
    {
        int stave, lines, top, bottom;
        bool found;
    };
    for (const Case& c : std::vector<Case>{{0, 5, 114, 166, true},
                                           {0, 5, 113, 158, false},
                                           {0, 5, 122, 167, false},
                                           {36, 5, 122, 158, false},
                                           {1, 5, 122, 158, false},
                                           {0, 4, 122, 158, false}}) {
        RepeatPage p([](NoteDrawing& d) { Sign(d); }, c.lines);
        EXPECT_EQ(p.localizer.Localize(c.stave, CRect(392, c.top, 432, c.bottom)), c.found)
            << c.stave << " " << c.lines << " " << c.top << " " << c.bottom;
    }
}

TEST(MeasureRepeat, WithoutItsSourcesNothingIsFound)
{
    RepeatPage p([](NoteDrawing& d) { Sign(d); });
    CLocMeasureRepeat noBitmap(nullptr, &p.page.ctx->rle(), p.descr, &p.cuts);
    EXPECT_FALSE(noBitmap.Localize(0, CRect(392, 122, 432, 158)));
    CLocMeasureRepeat noDescr(&p.bitmap.info, &p.page.ctx->rle(), nullptr, &p.cuts);
    EXPECT_FALSE(noDescr.Localize(0, CRect(392, 122, 432, 158)));
    CLocMeasureRepeat noCuts(&p.bitmap.info, &p.page.ctx->rle(), p.descr, nullptr);
    EXPECT_FALSE(noCuts.Localize(0, CRect(392, 122, 432, 158)));
    // Initialised later, the same localizer finds the sign.
    noCuts.Initialize(&p.bitmap.info, &p.page.ctx->rle(), p.descr, &p.cuts);
    EXPECT_TRUE(noCuts.Localize(0, CRect(392, 122, 432, 158)));
}

TEST(MeasureRepeat, ScoresFromPointSixTwoAreAcceptedAndBelowPointEightOneWeak)
{
    struct Case
    {
        double score;
        bool accepted, weak;
    };
    for (const Case& c : std::vector<Case>{
             {0.6199, false, false}, {0.62, true, true}, {0.8099, true, true}, {0.81, true, false}, {1.0, true, false}}) {
        bool weak = false;
        EXPECT_EQ(CLocMeasureRepeat::AcceptScore(c.score, weak), c.accepted) << c.score;
        if (c.accepted) {
            EXPECT_EQ(weak, c.weak) << c.score;
        }
    }
}

TEST(MeasureRepeat, AHalfThatNeverReachesAFullRowBelowItsDotsLosesHalfItsRating)
{
    RepeatPage whole([](NoteDrawing& d) { Sign(d); });
    ASSERT_TRUE(whole.localizer.Localize(0, CRect(392, 122, 432, 158)));
    const CRect sign = whole.localizer.GetRect();
    const double intact = whole.localizer.CheckSymbol();
    // The middle line gone under the sign: the upper half ends without its
    // full row.
    RepeatPage broken([&](NoteDrawing& d) {
        Sign(d);
        d.Clear(sign.left - 2, 140, sign.right + 3, 142);
        Sign(d);
    });
    broken.localizer.Localize(0, CRect(392, 122, 432, 158));
    EXPECT_LT(broken.localizer.CheckSymbol(), intact);
}

TEST(MeasureRepeat, RowRatings)
{
    for (const auto& [n, rating] : std::vector<std::pair<int, double>>{{0, 0.0}, {1, 1.0}, {2, 1.0}, {3, 0.25}})
        EXPECT_EQ(CLocMeasureRepeat::RateTopStaffLine(n), rating) << n;
    struct Bottom
    {
        int n, s1, t1;
        double rating;
    };
    // L = 10, R = 20.
    for (const Bottom& b : std::vector<Bottom>{
             {1, 10, 20, 1.0}, {1, 11, 20, 0.25}, {1, 10, 19, 0.25}, {1, 11, 19, 0.0}, {2, 0, 30, 0.25}, {0, 0, 30, 0.0}})
        EXPECT_EQ(CLocMeasureRepeat::RateBottomStaffLine(b.n, b.s1, b.t1, 10, 20), b.rating)
            << b.n << " " << b.s1 << " " << b.t1;
    struct Skewed
    {
        int n, c, d;
        double rating;
    };
    // The previous segment (10, 20); the slash moves left.
    for (const Skewed& s : std::vector<Skewed>{{0, 8, 18, 0.0},
                                               {1, 8, 18, 1.0},
                                               {1, 10, 20, 0.75},
                                               {1, 12, 22, 0.5},
                                               {1, 20, 30, 0.0}})
        EXPECT_EQ(CLocMeasureRepeat::RateSkewedLine(s.n, 10, 20, s.c, s.d), s.rating) << s.c << " " << s.d;
}

TEST(MeasureRepeat, ADotRatesWideningThenNarrowing)
{
    RepeatPage p([](NoteDrawing&) {});
    CLocMeasureRepeat& m = p.localizer;
    m.m_nDotTolerance = 2;
    struct Step
    {
        int n, a, b, c, d, stateBefore;
        double rating;
        int stateAfter;
    };
    for (const Step& s : std::vector<Step>{
             // Widening on both sides.
             {2, 10, 20, 9, 21, 1, 1.0, 2},
             // Widening at the limit of the tolerance: narrowing starts.
             {2, 10, 20, 11, 19, 2, 1.0, -2},
             // Widening on the left only, the right edge kept: + 0.25 + g.
             {1, 10, 20, 9, 20, 1, 0.25 + 0.25 + 0.125, 2},
             // Narrowing with the left edge moving out: only + 0.25.
             {1, 10, 20, 9, 19, -1, 0.25 + 0.25, -1},
             // Both edges kept while narrowing past the tolerance: h = 0.25.
             {1, 10, 20, 10, 20, -2, 0.25 + 0.5, -2},
             // A row without a dot after a full dot rates 1.
             {0, 10, 20, 0, 0, -2, 1.0, -2},
             {0, 10, 20, 0, 0, -1, 0.0, -1},
         }) {
        int st = s.stateBefore;
        EXPECT_DOUBLE_EQ(m.RateDot(s.n, s.a, s.b, s.c, s.d, st), s.rating)
            << s.c << " " << s.d << " from " << s.stateBefore;
        EXPECT_EQ(st, s.stateAfter) << s.c << " " << s.d << " from " << s.stateBefore;
    }
}

TEST(MeasureRepeat, StatesMoveFromTheLineThroughTheSignToTheNextLine)
{
    bool top = true, bottom = false, tracking = false, two = false;
    // A full row keeps the top state.
    CLocMeasureRepeat::SetElementsState(top, bottom, tracking, two, false, 1, 10, 20, 10, 20);
    EXPECT_TRUE(top);
    // Two segments: the middle state, tracking the slash.
    CLocMeasureRepeat::SetElementsState(top, bottom, tracking, two, false, 2, 10, 12, 10, 20);
    EXPECT_FALSE(top);
    EXPECT_TRUE(tracking);
    EXPECT_TRUE(two);
    // A full row before any dot was seen stays in the middle.
    CLocMeasureRepeat::SetElementsState(top, bottom, tracking, two, false, 1, 10, 20, 10, 20);
    EXPECT_FALSE(bottom);
    EXPECT_FALSE(two);
    CLocMeasureRepeat::SetElementsState(top, bottom, tracking, two, true, 1, 10, 20, 10, 20);
    EXPECT_TRUE(bottom);
    EXPECT_FALSE(tracking);
}

TEST(MeasureRepeat, RowStretchesBridgeShortRunsAndStopAtThePageEdge)
{
    RepeatPage p([](NoteDrawing& d) {
        d.page.Fill(100, 300, 110, 301);
        d.page.Fill(111, 300, 120, 301);   // a one-pixel gap
        d.page.Fill(130, 300, 140, 301);
        d.page.Fill(790, 300, 800, 301);   // up to the right edge
    });
    CLocMeasureRepeat& m = p.localizer;
    m.m_nSegmentTolerance = 2;
    short x = 100, e = 0;
    EXPECT_EQ(m.GetLine(x, e, 300), 1);
    EXPECT_EQ(x, 100);
    EXPECT_EQ(e, 120);
    short s1 = 0, t1 = 0, s2 = 0, t2 = 0;
    EXPECT_EQ(m.GetLines(90, 150, 300, s1, t1, s2, t2), 2);
    EXPECT_EQ(std::make_pair(s1, t1), std::make_pair(short(100), short(120)));
    EXPECT_EQ(std::make_pair(s2, t2), std::make_pair(short(130), short(140)));
    x = 700;
    EXPECT_EQ(m.GetLine(x, e, 300), 0);
    x = e;
    EXPECT_EQ(m.GetLine(x, e, 300), 1);
    EXPECT_EQ(e, 800);
    x = e;
    EXPECT_EQ(m.GetLine(x, e, 300), -1);
    x = 0;
    EXPECT_EQ(m.GetLine(x, e, -1), -1);
    EXPECT_EQ(m.GetLine(x, e, 400), -1);
}

// --------------------------------------------------------------- pedal lines

// The stave's bottom line lies at 180; pedal lines are drawn at row 250,
// three rows thick (the thickness limit is 2.5 x 10 / 5 = 5).
constexpr int kLine = 250;

void Hook(NoteDrawing& d, int x, int height = 16)
{
    d.page.Fill(x, kLine - height, x + 3, kLine + 3);
}

// A notch: the line rises to a peak 6 rows up and comes down again.
void Notch(NoteDrawing& d, int x0, int x1)
{
    const int mid = (x0 + x1) / 2;
    d.Band(x0, kLine, mid, kLine - 6, 3);
    d.Band(mid, kLine - 6, x1, kLine, 3);
}

// A line from 200 to 500 whose left end sinks gently, as a slur's does: a
// plain end.
void SlurLikeLine(NoteDrawing& d)
{
    d.Band(150, kLine + 3, 200, kLine, 3);
    d.page.Fill(200, kLine, 500, kLine + 3);
}

struct PedalCase
{
    NotePage page;
    explicit PedalCase(const std::function<void(NoteDrawing&)>& draw) : page(NotePage::Options{}, draw) {}
    CLocLongPedal Recognizer() { return CLocLongPedal(page.ctx->rle(), page.params()); }
};

TEST(LongPedal, ALineWithTwoHooksIsAPedalLine)
{
    PedalCase c([](NoteDrawing& d) {
        d.page.Fill(200, kLine, 500, kLine + 3);
        Hook(d, 200);
        Hook(d, 497);
    });
    CLocLongPedal pedal = c.Recognizer();
    EXPECT_EQ(pedal.GetThicknessLimit(), 0);
    ASSERT_TRUE(pedal.Recognize(CRect(200, 234, 499, kLine + 2)));
    EXPECT_EQ(pedal.GetThicknessLimit(), 5);
    EXPECT_EQ(pedal.GetRect(), CRect(200, kLine - 16, 500, kLine + 3));
    EXPECT_TRUE(pedal.GetMarks().empty());
    EXPECT_EQ(pedal.GetLeftEnding(), CLocLongPedal::kHook);
    EXPECT_EQ(pedal.GetRightEnding(), CLocLongPedal::kHook);
}

TEST(LongPedal, TwoNotchesGiveOneLineWithTwoMarks)
{
    PedalCase c([](NoteDrawing& d) {
        Hook(d, 150);
        d.page.Fill(150, kLine, 300, kLine + 3);
        Notch(d, 300, 320);
        d.page.Fill(320, kLine, 470, kLine + 3);
        Notch(d, 470, 490);
        d.page.Fill(490, kLine, 640, kLine + 3);
        Hook(d, 637);
    });
    CLocLongPedal pedal = c.Recognizer();
    // The middle stretch is the candidate.
    ASSERT_TRUE(pedal.Recognize(CRect(330, 240, 460, kLine + 2)));
    EXPECT_EQ(pedal.GetRect().left, 150);
    EXPECT_EQ(pedal.GetRect().right, 640);
    EXPECT_LE(pedal.GetRect().top, kLine - 5);
    const std::list<int>& marks = pedal.GetMarks();
    ASSERT_EQ(marks.size(), 2u);
    EXPECT_NEAR(marks.front(), 310, 3);
    EXPECT_NEAR(marks.back(), 480, 3);
    // The joined line's ends are the hooks of its outer stretches.
    EXPECT_EQ(pedal.GetLeftEnding(), CLocLongPedal::kHook);
    EXPECT_EQ(pedal.GetRightEnding(), CLocLongPedal::kHook);
}

TEST(LongPedal, AShortLastStretchPassingOnlyAsASimpleLineIsJoined)
{
    PedalCase c([](NoteDrawing& d) {
        Hook(d, 150);
        d.page.Fill(150, kLine, 300, kLine + 3);
        Notch(d, 300, 320);
        d.page.Fill(320, kLine, 350, kLine + 3);   // 1.5 line distances, no hook
    });
    CLocLongPedal pedal = c.Recognizer();
    ASSERT_TRUE(pedal.Recognize(CRect(160, 240, 290, kLine + 2)));
    EXPECT_EQ(pedal.GetRect().left, 150);
    EXPECT_EQ(pedal.GetRect().right, 350);
    EXPECT_EQ(pedal.GetMarks().size(), 1u);
    EXPECT_EQ(pedal.GetRightEnding(), CLocLongPedal::kPlain);
}

TEST(LongPedal, ShapesThatAreNoPedalLine)
{
    const CRect candidate(200, 234, 499, kLine + 2);
    const std::vector<std::tuple<const char*, std::function<void(NoteDrawing&)>, CRect>> cases{
        {"a straight line with plain ends", [](NoteDrawing& d) { d.page.Fill(200, kLine, 500, kLine + 3); },
         candidate},
        {"an end bending downwards",
         [](NoteDrawing& d) {
             d.page.Fill(200, kLine, 500, kLine + 3);
             Hook(d, 200);
             d.page.Fill(497, kLine, 500, kLine + 20);
         },
         candidate},
        {"a line too thick",
         [](NoteDrawing& d) {
             d.page.Fill(200, kLine - 5, 500, kLine + 3);
             Hook(d, 200, 30);
             Hook(d, 497, 30);
         },
         candidate},
        // The flat top of a long slur: its end dips past a "notch" into a
        // piece shorter than a line distance, and the other end is plain.
        {"plain ends and a notch before a short piece",
         [](NoteDrawing& d) {
             SlurLikeLine(d);
             Notch(d, 500, 520);
             d.page.Fill(520, kLine, 545, kLine + 3);
         },
         candidate},
        // A slur's end rising into a stem that reaches the stave: the end
        // seems to go on, but nothing follows it.
        {"a plain end and an end rising into a stem",
         [](NoteDrawing& d) {
             SlurLikeLine(d);
             d.Band(500, kLine, 510, kLine - 6, 3);
             d.page.Fill(510, 150, 513, kLine + 3);
         },
         candidate},
        {"a line too short",
         [](NoteDrawing& d) {
             d.page.Fill(200, kLine, 240, kLine + 3);
             Hook(d, 200);
             Hook(d, 237);
         },
         CRect(200, 234, 239, kLine + 2)},
    };
    for (const auto& [what, draw, rect] : cases) {
        PedalCase c(draw);
        CLocLongPedal pedal = c.Recognizer();
        EXPECT_FALSE(pedal.Recognize(rect)) << what;
    }
}

TEST(LongPedal, ACandidateReachingIntoTheStaveOrAStaveWithoutLinesIsRefused)
{
    PedalCase c([](NoteDrawing& d) {
        d.page.Fill(200, kLine, 500, kLine + 3);
        Hook(d, 200);
        Hook(d, 497);
    });
    CLocLongPedal pedal = c.Recognizer();
    EXPECT_FALSE(pedal.Recognize(CRect(200, 180, 499, kLine + 2)));
    EXPECT_TRUE(pedal.Recognize(CRect(200, 181, 499, kLine + 2)));
    c.page.ctx->page().staves[0].cuts[0].lineCount = 0;
    EXPECT_FALSE(pedal.Recognize(CRect(200, 234, 499, kLine + 2)));
}

// Lines that run across the whole 800-pixel page (one with a notch, one on
// the page's last rows) are traced up to the page's edges and no further:
// their ends there are plain, so no pedal line is made of them.  A
// candidate reaching below the page is refused before anything is traced.
TEST(LongPedal, ALineRunningOffThePageStopsAtItsEdges)
{
    PedalCase c([](NoteDrawing& d) {
        d.page.Fill(0, kLine, 800, kLine + 3);
        Notch(d, 300, 320);
        d.page.Fill(0, 390, 800, 400);
    });
    CLocLongPedal pedal = c.Recognizer();
    ASSERT_FALSE(pedal.Recognize(CRect(100, 240, 290, kLine + 2)));
    EXPECT_EQ(pedal.GetRect(), CRect(0, kLine, 800, kLine + 3));
    EXPECT_EQ(pedal.GetLeftEnding(), CLocLongPedal::kPlain);
    EXPECT_EQ(pedal.GetRightEnding(), CLocLongPedal::kPlain);
    ASSERT_FALSE(pedal.Recognize(CRect(100, 380, 700, 399)));
    EXPECT_EQ(pedal.GetRect(), CRect(0, 390, 800, 400));
    EXPECT_EQ(pedal.GetLeftEnding(), CLocLongPedal::kPlain);
    EXPECT_EQ(pedal.GetRightEnding(), CLocLongPedal::kPlain);
    EXPECT_FALSE(pedal.Recognize(CRect(100, 380, 700, 400)));
    EXPECT_TRUE(pedal.GetRect().IsRectEmpty());
}

} // namespace
} // namespace qn
