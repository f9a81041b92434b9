// Open noteheads by their holes on drawn heads: a head 20 px wide with a
// hole of n rows, each row a pixel further left (a hole leaning right) or
// right (leaning left), inside a rim of 2 rows; heads crossed by a line;
// the two locators that fit a head before testing it.
#include "../NoteFixtures.h"
#include "Recognition/Run/RecogRoutines.h"

#include <gtest/gtest.h>

#include <vector>

using namespace qn;
using namespace qn::test;

namespace {

constexpr int kLeft = 300, kHeadTop = 250, kWidth = 20;

// The head's box for a hole of n rows.
QNRECT Box(int n)
{
    return QNRECT{kLeft, kHeadTop, kLeft + kWidth, static_cast<short>(kHeadTop + n + 4)};
}

NotePage Head(int n, bool leansRight, bool brokenRim = false)
{
    NotePage::Options o;
    o.height = 400;
    return NotePage(o, [&](NoteDrawing& d) {
        d.page.Fill(kLeft, kHeadTop, kLeft + kWidth, kHeadTop + n + 4);
        for (int i = 0; i < n; ++i) {
            const int shift = leansRight ? n - 1 - i : i;
            d.Clear(kLeft + 3 + shift, kHeadTop + 2 + i, kLeft + 8 + shift, kHeadTop + 3 + i);
        }
        if (brokenRim) {
            const int m = kLeft + 3 + (n - 1) / 2 + 2;
            d.Clear(m, kHeadTop, m + 1, kHeadTop + 2);
            d.Clear(m, kHeadTop + n + 2, m + 1, kHeadTop + n + 4);
        }
    });
}

} // namespace

TEST(OpenHeads, HoleHeightsBetweenLines)
{
    // Line spacing 12: holes of 3 to 11 rows are heads, 2 and 12 are not.
    for (int n = 2; n <= 12; ++n) {
        NotePage p = Head(n, true);
        std::vector<short> buffer(4 * 12 + 6);
        const QNRECT r = Box(n);
        const short code = p.routines().IsOpenNoteBetweenLines(&r, 12, buffer.data());
        EXPECT_EQ(code, (n >= 3 && n <= 11) ? kWidth : 0) << n;
    }
}

TEST(OpenHeads, TheTiltCode)
{
    struct Row
    {
        bool leansRight;
        short code;
    };
    for (const Row& r : {Row{true, 20}, Row{false, 5120}}) {
        NotePage p = Head(7, r.leansRight);
        std::vector<short> buffer(4 * 12 + 6);
        const QNRECT box = Box(7);
        EXPECT_EQ(p.routines().IsOpenNoteBetweenLines(&box, 12, buffer.data()), r.code);
    }
}

TEST(OpenHeads, ABrokenRimIsNoHead)
{
    NotePage p = Head(7, true, true);
    std::vector<short> buffer(4 * 12 + 6);
    const QNRECT box = Box(7);
    EXPECT_EQ(p.routines().IsOpenNoteBetweenLines(&box, 12, buffer.data()), 0);
}

TEST(OpenHeads, NothingToTraceNothingFound)
{
    NotePage::Options o;
    NotePage p(o, [](NoteDrawing& d) { d.page.Fill(kLeft, kHeadTop, kLeft + kWidth, kHeadTop + 12); });
    std::vector<short> buffer(12 * 12 + 6);
    const QNRECT box{kLeft, kHeadTop, kLeft + kWidth, kHeadTop + 12};
    EXPECT_EQ(p.routines().IsOpenNoteBetweenLines(&box, 12, buffer.data()), 0);
    EXPECT_EQ(p.routines().IsOpenNoteOnTheLine(&box, 12, buffer.data()), 0);
}


TEST(OpenHeads, TheStemLocatorsWindow)
{
    // Beside a stem the window runs b + u + (u + 1) / 2 columns from the
    // stem's middle (u the resolution unit): b + 6 at 300 dpi (u = 4), b + 2
    // at 64 dpi (u = 1).  A head right of the stem with a rounded right end
    // (its last two columns shorter) is fitted when that end lies inside the
    // window; when the window ends in the head's full columns, no far edge
    // is found.  b = 20, S = 12; the stem's middle is column 399, the head
    // starts at column 401.
    struct Row
    {
        int dpi, width;
        bool found;
    };
    for (const Row& r : {Row{300, 20, true}, Row{300, 25, true}, Row{300, 26, false}, Row{64, 20, true},
                         Row{64, 21, true}, Row{64, 22, false}}) {
        NotePage::Options o;
        o.height = 400;
        const int n = 8, stemLeft = 398, stemRight = 401, left = stemRight, W = r.width;
        NotePage p(o, [&](NoteDrawing& d) {
            d.page.Fill(stemLeft, 200, stemRight, 300);
            d.page.Fill(left, kHeadTop, left + W, kHeadTop + n + 4);
            d.Clear(left + W - 2, kHeadTop, left + W, kHeadTop + 2);
            d.Clear(left + W - 2, kHeadTop + n + 2, left + W, kHeadTop + n + 4);
            d.Clear(left + W - 1, kHeadTop, left + W, kHeadTop + 4);
            d.Clear(left + W - 1, kHeadTop + n, left + W, kHeadTop + n + 4);
            for (int i = 0; i < n; ++i)
                d.Clear(left + 4 + n - 1 - i, kHeadTop + 2 + i, left + 9 + n - 1 - i, kHeadTop + 3 + i);
        });
        p.routines().SetResolution(r.dpi);
        std::vector<short> buffer(4 * 12 + 64);
        // The position: its top is the head's middle row, its middle right of the stem.
        const QNRECT pos{static_cast<short>(left + 4), static_cast<short>(kHeadTop + 6), static_cast<short>(left + 20),
                         static_cast<short>(kHeadTop + 7)};
        const QNRECT stem{stemLeft, 200, stemRight, 300};
        const short code = p.routines().LocalizeOpenNoteHead(&pos, 12, 20, buffer.data(), &stem, 0);
        EXPECT_EQ(code > 0, r.found) << r.dpi << " dpi, head " << r.width << ": code " << code;
    }
}

TEST(OpenHeads, CandidateSizesOnAStaveOfSpacingTwenty)
{
    // IsOpenNoteHead with a = 16 on the stave of lines 100..180 (f = 20):
    // candidates 8 to 40 wide and 15 to 30 high are fitted; an open head 24
    // wide and 15 high in the space at row 150 is found in candidates about
    // it up to those bounds and refused just beyond them.
    NotePage::Options o;
    o.height = 400;
    NotePage p(o, [&](NoteDrawing& d) { d.HeadRing(400, 150, 12, 7.5, 20, 7, 3.5, 35); });
    struct Row
    {
        int width, height;
        bool found;
    };
    for (const Row& r : {Row{24, 16, true}, Row{10, 16, true}, Row{40, 16, true}, Row{41, 16, false},
                         Row{24, 15, true}, Row{24, 14, false}, Row{24, 31, false}}) {
        std::vector<short> buffer(12 * 20 + 64);
        const QNRECT c{static_cast<short>(400 - r.width / 2), static_cast<short>(150 - r.height / 2),
                       static_cast<short>(400 - r.width / 2 + r.width), static_cast<short>(150 - r.height / 2 + r.height)};
        const short code = p.routines().IsOpenNoteHead(&c, 16, buffer.data(), 0);
        EXPECT_EQ(code > 0, r.found) << r.width << " x " << r.height << ": code " << code;
    }
}

TEST(OpenHeads, OnTheLine)
{
    // A head 20 x 16 crossed by a line: an upper and a lower hole in a
    // black block (rows 250..265, columns 300..319; middle column 310).
    struct Hole
    {
        int row, start;   // a row of a hole, 5 px wide from start
    };
    struct Row
    {
        const char* name;
        std::vector<Hole> holes;
        bool gapInTheLine;   // a white pixel on the middle column between the holes
        short code;
    };
    const std::vector<Row> rows = {
        // Holes of a single row each skip the outline walk.
        {"single rows", {{255, 306}, {260, 308}}, false, 20 * 256},
        // Three rows each, leaning right, four rows apart.
        {"leaning holes", {{252, 309}, {253, 308}, {254, 307}, {260, 305}, {261, 304}, {262, 303}}, false, 20},
        {"a gap in the line between them", {{252, 309}, {253, 308}, {254, 307}, {260, 305}, {261, 304}, {262, 303}},
         true, 0},
    };
    for (const Row& r : rows) {
        NotePage::Options o;
        o.height = 400;
        NotePage p(o, [&](NoteDrawing& d) {
            d.page.Fill(300, 250, 320, 266);
            for (const Hole& h : r.holes)
                d.Clear(h.start, h.row, h.start + 5, h.row + 1);
            if (r.gapInTheLine)
                d.Clear(310, 257, 311, 258);
        });
        std::vector<short> buffer(12 * 12 + 6);
        const QNRECT box{300, 250, 320, 266};
        EXPECT_EQ(p.routines().IsOpenNoteOnTheLine(&box, 12, buffer.data()), r.code) << r.name;
    }
}
