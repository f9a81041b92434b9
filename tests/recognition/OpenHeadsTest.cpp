// Open noteheads by their holes on drawn heads: a head 20 px wide with a
// hole of n rows, each row a pixel further left (a hole leaning right) or
// right (leaning left), inside a rim of 2 rows.
#include "NoteFixtures.h"
#include "Recognition/RecogRoutines.h"

#include <gtest/gtest.h>

#include <vector>

using namespace qn;
using namespace qn::test;

namespace {

constexpr int kLeft = 300, kTop = 250, kWidth = 20;

// The head's box for a hole of n rows.
QNRECT Box(int n)
{
    return QNRECT{kLeft, kTop, kLeft + kWidth, static_cast<short>(kTop + n + 4)};
}

NotePage Head(int n, bool leansRight, bool brokenRim = false)
{
    NotePage::Options o;
    o.height = 400;
    return NotePage(o, [&](NoteDrawing& d) {
        d.page.Fill(kLeft, kTop, kLeft + kWidth, kTop + n + 4);
        for (int i = 0; i < n; ++i) {
            const int shift = leansRight ? n - 1 - i : i;
            d.Clear(kLeft + 3 + shift, kTop + 2 + i, kLeft + 8 + shift, kTop + 3 + i);
        }
        if (brokenRim) {
            const int m = kLeft + 3 + (n - 1) / 2 + 2;
            d.Clear(m, kTop, m + 1, kTop + 2);
            d.Clear(m, kTop + n + 2, m + 1, kTop + n + 4);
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
    NotePage p(o, [](NoteDrawing& d) { d.page.Fill(kLeft, kTop, kLeft + kWidth, kTop + 12); });
    std::vector<short> buffer(12 * 12 + 6);
    const QNRECT box{kLeft, kTop, kLeft + kWidth, kTop + 12};
    EXPECT_EQ(p.routines().IsOpenNoteBetweenLines(&box, 12, buffer.data()), 0);
    EXPECT_EQ(p.routines().IsOpenNoteOnTheLine(&box, 12, buffer.data()), 0);
}
