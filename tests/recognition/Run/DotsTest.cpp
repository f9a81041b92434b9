// The dot finders and the two profile services on drawn pages: a stave with
// line distance 20 and staff lines 2 rows thick (t = 2), stave height 80.
#include "../NoteFixtures.h"
#include "Recognition/Run/RecogRoutines.h"
#include "vireo/SymbolType.h"

#include <gtest/gtest.h>

#include <vector>

using namespace qn;
using namespace qn::test;

namespace {

template <class Draw>
NotePage Page(Draw draw)
{
    NotePage::Options o;
    o.height = 400;
    return NotePage(o, draw);
}

// A network that answers `type` and counts how often it was asked.
struct FakeNet
{
    int type = 0;
    int calls = 0;
    std::function<int(const vireo::Rect&)> Answer()
    {
        return [this](const vireo::Rect&) {
            ++calls;
            return type;
        };
    }
};

// An engraved dot: a disc of radius r + 1/2 (its box 2r + 1 across).
void RoundDot(NoteDrawing& d, int cx, int cy, int r)
{
    for (int y = -r; y <= r; ++y)
        for (int x = -r; x <= r; ++x)
            if (x * x + y * y <= r * r + r)
                d.page.Set(cx + x, cy + y);
}

bool Found(const vireo::Rect& r)
{
    return r.width > 0 && r.height > 0;
}

// The area right of a note in which the stem code looks for a dot.
const vireo::Rect kArea{300, 90, 100, 110};

} // namespace

TEST(Dots, ASolidClosedDiscIsADotWithoutTheNetwork)
{
    // A disc 11 px across in the space between lines 2 and 3 (rows 122 to
    // 139 are white).
    NotePage p = Page([](NoteDrawing& d) { RoundDot(d, 340, 130, 5); });
    FakeNet net;
    p.routines().dotNetAnswer = net.Answer();
    const vireo::Rect dot = p.routines().IsDotInRect(kArea, nullptr, 0, p.params());
    ASSERT_TRUE(Found(dot));
    EXPECT_EQ(dot.x, 335);
    EXPECT_EQ(dot.y, 125);
    EXPECT_EQ(dot.width, 11);
    EXPECT_EQ(dot.height, 11);
    EXPECT_EQ(net.calls, 0);
}

TEST(Dots, OpenEndsAndHollowBlobsNeedTheNetwork)
{
    struct Row
    {
        const char* name;
        std::function<void(NoteDrawing&)> draw;
        int netType;
        bool found;
        bool asked;
    };
    const int dotType = static_cast<int>(vireo::SymbolType::Dot);
    const std::vector<Row> rows = {
        // Hanging from line 2 (rows 120-121): its top end is open.
        {"touching a line, network agrees", [](NoteDrawing& d) { RoundDot(d, 340, 127, 5); }, dotType, true, true},
        {"touching a line, network disagrees", [](NoteDrawing& d) { RoundDot(d, 340, 127, 5); }, 0, false, true},
        // A ring: both ends closed but well under 75 % black.
        {"hollow, network agrees", [](NoteDrawing& d) { d.Ring(340, 130, 6, 6, 2, 2); }, dotType, true, true},
        {"hollow, network disagrees", [](NoteDrawing& d) { d.Ring(340, 130, 6, 6, 2, 2); }, 0, false, true},
        // Between two wide bars: open at both ends, refused
        // whatever the network says.
        {"open at both ends",
         [](NoteDrawing& d) {
             d.page.Fill(320, 144, 360, 146);
             d.page.Fill(336, 146, 345, 154);
             d.page.Fill(320, 154, 360, 156);
         },
         dotType, false, false},
        // The tip of a flag: a round end whose top runs on up and to the
        // right as a stroke four columns wide; refused whatever the
        // network says.
        {"a flag's tip",
         [](NoteDrawing& d) {
             d.page.Fill(336, 130, 342, 137);
             for (int k = 1; k <= 8; ++k)
                 d.page.Fill(336 + 2 * k, 130 - k, 340 + 2 * k, 131 - k);
         },
         dotType, false, false},
        // The start of a slur: a stroke three columns wide falling to the
        // right out of the area, closed above; the box the area cuts off is
        // a dot's size but holds a third of a dot's ink.  Refused whatever
        // the network says.
        {"a slur's end cut off by the area",
         [](NoteDrawing& d) {
             for (int k = 0; k < 16; ++k)
                 d.page.Fill(389 + k, 143 + k, 392 + k, 144 + k);
         },
         dotType, false, false},
    };
    for (const Row& r : rows) {
        NotePage p = Page(r.draw);
        FakeNet net;
        net.type = r.netType;
        p.routines().dotNetAnswer = net.Answer();
        const vireo::Rect dot = p.routines().IsDotInRect(kArea, nullptr, 0, p.params());
        EXPECT_EQ(Found(dot), r.found) << r.name;
        EXPECT_EQ(net.calls > 0, r.asked) << r.name;
    }
}

TEST(Dots, AnExcludedHeadHidesARoundBlob)
{
    NotePage p = Page([](NoteDrawing& d) { RoundDot(d, 340, 130, 5); });
    const vireo::Rect heads[2] = {{200, 100, 10, 10}, {338, 128, 30, 4}};
    EXPECT_FALSE(Found(p.routines().IsDotInRect(kArea, heads, 2, p.params())));
    EXPECT_TRUE(Found(p.routines().IsDotInRect(kArea, heads, 1, p.params())));
}

// A blob touching a staff line beside a stem is the end of one of the
// stem's flags when narrow ink runs on over its columns beyond the line
// toward the stem's end; a blob with paper beyond the line, apart from the
// line, or out of a flag's reach of the stem's end is not.
TEST(Dots, ABlobContinuingAFlagAcrossALine)
{
    // Flags at the top: a stroke slanting down over the bottom line (rows
    // 180-181), the blob below it; flags at the bottom: the same mirrored
    // about line 2 (rows 120-121).
    const auto down = [](NoteDrawing& d, int dx) {
        for (int y = 166; y < 180; ++y)
            d.page.Fill(306 + dx + (y - 166) / 4, y, 311 + dx + (y - 166) / 4, y + 1);
    };
    const auto up = [](NoteDrawing& d) {
        for (int y = 122; y < 136; ++y)
            d.page.Fill(306 + (135 - y) / 4, y, 311 + (135 - y) / 4, y + 1);
    };
    struct Row
    {
        const char* name;
        std::function<void(NoteDrawing&)> draw;
        vireo::Rect dot;
        vireo::Rect stick;
        bool flagsAtTop;
        bool flag;
    };
    const vireo::Rect upStick{296, 100, 4, 90};
    const std::vector<Row> rows = {
        {"a flag crossing the bottom line",
         [&](NoteDrawing& d) {
             down(d, 0);
             d.page.Fill(309, 182, 316, 190);
         },
         {309, 182, 7, 8}, upStick, true, true},
        {"paper beyond the line", [](NoteDrawing& d) { d.page.Fill(309, 182, 316, 190); }, {309, 182, 7, 8},
         upStick, true, false},
        {"apart from the line",
         [&](NoteDrawing& d) {
             down(d, 0);
             d.page.Fill(309, 184, 316, 190);
         },
         {309, 184, 7, 6}, upStick, true, false},
        {"too far right of the stem",
         [&](NoteDrawing& d) {
             down(d, 20);
             d.page.Fill(329, 182, 336, 190);
         },
         {329, 182, 7, 8}, upStick, true, false},
        {"too far from the stem's end",
         [&](NoteDrawing& d) {
             down(d, 0);
             d.page.Fill(309, 182, 316, 190);
         },
         {309, 182, 7, 8}, vireo::Rect{296, 40, 4, 150}, true, false},
        {"a flag of a stem down crossing line 2",
         [&](NoteDrawing& d) {
             up(d);
             d.page.Fill(309, 112, 316, 120);
         },
         {309, 112, 7, 8}, vireo::Rect{296, 60, 4, 80}, false, true},
    };
    for (const Row& r : rows) {
        NotePage p = Page(r.draw);
        EXPECT_EQ(p.routines().DotContinuesFlag(r.dot, r.stick, r.flagsAtTop, p.params()), r.flag) << r.name;
    }
}

TEST(Dots, InkRoundTheBoxOnThreeSidesIsPartOfALargerSign)
{
    // The box of each row is what a dot finder gave; the question is only
    // whether the paper just round it is clear enough for a dot.
    struct Row
    {
        const char* name;
        std::function<void(NoteDrawing&)> draw;
        vireo::Rect box;
        bool runsOn;
    };
    const std::vector<Row> rows = {
        {"a dot in a space", [](NoteDrawing& d) { RoundDot(d, 340, 130, 4); }, {336, 126, 9, 9}, false},
        {"a dot on a staff line", [](NoteDrawing& d) { RoundDot(d, 340, 140, 4); }, {336, 136, 9, 9}, false},
        {"a dot hanging from a staff line", [](NoteDrawing& d) { RoundDot(d, 340, 126, 4); }, {336, 122, 9, 9},
         false},
        {"a dot on a ledger line ending under it",
         [](NoteDrawing& d) {
             d.page.Fill(300, 220, 339, 222);
             RoundDot(d, 340, 220, 4);
         },
         {336, 216, 9, 9}, false},
        {"a dot on a ledger line with a stem's flag above",
         [](NoteDrawing& d) {
             d.page.Fill(300, 220, 339, 222);
             RoundDot(d, 340, 220, 4);
             d.page.Fill(338, 200, 342, 214);
         },
         {336, 216, 9, 9}, false},
        {"the foot and crossbar of a digit 4",
         [](NoteDrawing& d) {
             d.page.Fill(343, 108, 347, 139);   // upright
             d.page.Fill(332, 130, 351, 132);   // crossbar
             d.page.Fill(338, 137, 351, 140);   // foot
         },
         {340, 128, 9, 12}, true},
    };
    for (const Row& r : rows) {
        NotePage p = Page(r.draw);
        EXPECT_EQ(p.routines().DotInkRunsOn(r.box, p.params()), r.runsOn) << r.name;
    }
}

TEST(Dots, SizesAtLineDistanceTwenty)
{
    // Dots are 4 to 13 px wide and high, the shorter side at least 0.7 of
    // the longer (a flag's tail 6 wide and 10 high is none); solid
    // rectangles are closed and fully black.
    struct Row
    {
        int w, h;
        bool found;
    };
    for (const Row& r : {Row{3, 3, false}, Row{4, 4, true}, Row{13, 13, true}, Row{14, 14, false},
                         Row{10, 7, true}, Row{10, 6, false}, Row{7, 10, true}, Row{6, 10, false},
                         Row{13, 10, true}, Row{13, 9, false}, Row{4, 3, false}}) {
        NotePage p = Page([&](NoteDrawing& d) { d.page.Fill(340, 126, 340 + r.w, 126 + r.h); });
        FakeNet net;
        p.routines().dotNetAnswer = net.Answer();
        const vireo::Rect dot = p.routines().IsDotInRect(kArea, nullptr, 0, p.params());
        EXPECT_EQ(Found(dot), r.found) << r.w << "x" << r.h;
        if (r.found) {
            EXPECT_EQ(dot.width, r.w);
            EXPECT_EQ(dot.height, r.h);
        }
    }
}

TEST(Dots, AStaveWithoutLinesFindsNothing)
{
    NotePage p = Page([](NoteDrawing& d) { RoundDot(d, 340, 130, 5); });
    p.ctx->page().staves[0].cuts[0].lineCount = 0;
    EXPECT_FALSE(Found(p.routines().IsDotInRect(kArea, nullptr, 0, p.params())));
}

TEST(Dots, TheNetworkIsAskedOnlyAboutSquaresOnThePage)
{
    NotePage p = Page([](NoteDrawing&) {});
    FakeNet net;
    net.type = static_cast<int>(vireo::SymbolType::Dot);
    p.routines().dotNetAnswer = net.Answer();
    CRecogRoutines& c = p.routines();
    EXPECT_FALSE(c.DotVerify({5, 100, 6, 6}, 80));      // reaches left of 0
    EXPECT_FALSE(c.DotVerify({300, 100, 6, 6}, 0));
    EXPECT_EQ(net.calls, 0);
    EXPECT_TRUE(c.DotVerify({300, 100, 6, 6}, 80));
    EXPECT_EQ(net.calls, 1);
    // Without a network nothing is a dot.
    p.routines().dotNetAnswer = nullptr;
    EXPECT_FALSE(c.DotVerify({300, 100, 6, 6}, 80));
}

TEST(Dots, TracingStopsAtTheAreaAndAtBlobsTooWide)
{
    NotePage p = Page([](NoteDrawing& d) {
        RoundDot(d, 340, 130, 5);
        d.page.Fill(500, 150, 540, 152);   // a beam-like bar
    });
    CRecogRoutines& c = p.routines();
    bool closed = true, drifts = true;
    // A start run longer than (4d + 3) / 6 = 13.
    EXPECT_FALSE(Found(c.DotPartFromLine({500, 539}, 150, {480, 100, 100, 100}, 1, p.params(), closed, drifts)));
    EXPECT_FALSE(closed);
    // A run beginning left of the area.
    EXPECT_FALSE(Found(c.DotPartFromLine({335, 345}, 130, {338, 100, 100, 100}, 1, p.params(), closed, drifts)));
    // Down from the middle row: rows 130 to 135, closed.
    const vireo::Rect down = c.DotPartFromLine({335, 345}, 130, kArea, 1, p.params(), closed, drifts);
    EXPECT_TRUE(closed);
    EXPECT_EQ(down.y, 130);
    EXPECT_EQ(down.height, 6);
    // The area ending inside the disc: not closed.
    const vireo::Rect cut = c.DotPartFromLine({335, 345}, 130, {300, 100, 100, 33}, 1, p.params(), closed, drifts);
    EXPECT_FALSE(closed);
    EXPECT_EQ(cut.height, 3);
    // Up: the top is the last row reached.
    const vireo::Rect up = c.DotPartFromLine({335, 345}, 130, kArea, -1, p.params(), closed, drifts);
    EXPECT_TRUE(closed);
    EXPECT_EQ(up.y, 125);
    EXPECT_EQ(up.height, 6);
}

// --- The older finder ------------------------------------------------------

namespace {

struct OldFinder
{
    std::vector<short> projection = std::vector<short>(400);
    std::vector<short> runs = std::vector<short>(2400);
    QNRECT out{};
    short Run(NotePage& p, QNRECT area, short a, short A, short b)
    {
        out = QNRECT{};
        return p.routines().IsDotInRect(area, projection.data(), runs.data(), static_cast<int>(runs.size()), a, A, b,
                                        &out);
    }
};

} // namespace

TEST(OldDots, ShapesAndMargins)
{
    struct Row
    {
        const char* name;
        std::function<void(NoteDrawing&)> draw;
        short b;
        bool found;
    };
    const std::vector<Row> rows = {
        {"round disc", [](NoteDrawing& d) { d.Disc(240, 250, 6, 6); }, 0, true},
        {"square block (no contrary move)", [](NoteDrawing& d) { d.page.Fill(235, 245, 246, 256); }, 0, true},
        // White at the middle column in a row of the core.
        {"a hole at the middle column",
         [](NoteDrawing& d) {
             d.Disc(240, 250, 6, 6);
             d.Clear(240, 247, 241, 248);
         },
         0, false},
        {"too flat", [](NoteDrawing& d) { d.page.Fill(228, 247, 253, 254); }, 0, false},
        {"right margin clear", [](NoteDrawing& d) { d.Disc(240, 250, 6, 6); }, 6, true},
        // The area's right edge is 270: margin 26 leaves 244, the dot's
        // second largest run end is 245.
        {"reaching into the right margin", [](NoteDrawing& d) { d.Disc(240, 250, 6, 6); }, 26, false},
    };
    for (const Row& r : rows) {
        NotePage p = Page(r.draw);
        OldFinder f;
        const short end = f.Run(p, QNRECT{210, 230, 270, 270}, 4, 16, r.b);
        EXPECT_EQ(end > 0, r.found) << r.name;
        if (r.found && end > 0) {
            EXPECT_LE(f.out.left, 236) << r.name;
            EXPECT_GE(f.out.right, 244) << r.name;
            EXPECT_LE(f.out.top, 246) << r.name;
        }
    }
}

TEST(OldDots, AnUpsideDownAreaFindsNothing)
{
    NotePage p = Page([](NoteDrawing& d) { d.Disc(240, 250, 6, 6); });
    OldFinder f;
    EXPECT_EQ(f.Run(p, QNRECT{210, 270, 270, 230}, 4, 16, 0), 0);
}

// --- Profile services ------------------------------------------------------

TEST(ProfileServices, MonotonicParts)
{
    struct Row
    {
        std::vector<short> profile;
        short minLength;
        short parts;
    };
    const std::vector<Row> rows = {
        {{1, 2, 3, 2, 1}, 1, 2},
        {{1, 2, 3, 2, 1}, 2, 1},
        {{5, 5, 5, 5}, 0, 0},          // flat from the start
        {{1, 2}, 0, 1},                 // two values
        {{3, 3}, 0, 0},
        {{1, 2, 2, 3, 1, 0, 4}, 1, 3},  // equal values lengthen a stretch
        {{1, 2, 1, 2, 1}, 1, 1},        // turns after stretches of one do not count
    };
    for (const Row& r : rows)
        EXPECT_EQ(CRecogRoutines::GetNrMonParts(r.profile.data(), static_cast<short>(r.profile.size()), r.minLength),
                  r.parts);
}

TEST(ProfileServices, ObjectLinesOfAHole)
{
    // A ring head: the white hole is traced row by row.
    NotePage p = Page([](NoteDrawing& d) { d.Ring(400, 250, 10, 7, 3, 3); });
    short runs[200];
    std::fill(std::begin(runs), std::end(runs), short(-7));
    short first = -1, last = -1;
    const QNRECT r{392, 245, 408, 255};
    ASSERT_EQ(p.routines().GetObjectLines(r, 1, 10, 30, runs, 200, &first, &last), 1);
    EXPECT_EQ(first, 246);
    EXPECT_EQ(last, 254);
    // One pair per row, rows in order; the hole is widest in its middle.
    const int n = last - first + 1;
    EXPECT_EQ(runs[2 * n], -7);
    const int mid = 250 - first;
    EXPECT_EQ(runs[2 * mid], 393);
    EXPECT_EQ(runs[2 * mid + 1], 408);   // one past the run
    for (int i = 0; i < n; ++i)
        EXPECT_LT(runs[2 * i], runs[2 * i + 1]);
}

TEST(ProfileServices, ObjectLinesWithoutTheColourTouchNothing)
{
    NotePage p = Page([](NoteDrawing&) {});
    short runs[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    short first = 11, last = 12;
    EXPECT_EQ(p.routines().GetObjectLines(QNRECT{300, 250, 320, 260}, 0, 10, 30, runs, 8, &first, &last), 0);
    EXPECT_EQ(first, 11);
    EXPECT_EQ(last, 12);
    EXPECT_EQ(runs[0], 1);
    EXPECT_EQ(runs[7], 8);
    // Bottom above top.
    EXPECT_EQ(p.routines().GetObjectLines(QNRECT{300, 260, 320, 250}, 1, 10, 30, runs, 8, &first, &last), 0);
}
