// The sharp, natural and flat tests by projections on drawn signs (line
// distance 20, stave height 80) and the small profile operations.
#include "../AccidentalDrawing.h"
#include "Recognition/Run/RecogRoutines.h"

#include <gtest/gtest.h>

#include <vector>

using namespace qn;
using namespace qn::test;

namespace {

constexpr int kHs = 80;
constexpr int kCy = 250;   // below the stave: nothing else in the rectangles

struct Scores
{
    int sharp = 0, natural = 0, flat = 0;
};

// The three tests on the rectangles the note search hands them for a sign
// centred at (cx, kCy) spanning [left, right).
Scores Score(NotePage& p, int left, int right)
{
    std::vector<short> buffer(400);
    const QNRECT band{static_cast<short>(left), static_cast<short>(kCy - 2 * kHs / 5), static_cast<short>(right),
                      static_cast<short>(kCy + 2 * kHs / 5)};
    const QNRECT flatBand{static_cast<short>(left), static_cast<short>(kCy - kHs / 4), static_cast<short>(right),
                          static_cast<short>(kCy + kHs / 4)};
    Scores s;
    QNRECT out{};
    const short c = static_cast<short>((right - left) / 2);
    s.sharp = p.routines().CheckForSharpInRectangle(band, &out, kCy, c, 2 * kHs / 5, kHs, buffer.data());
    s.natural = p.routines().CheckForNaturalInRectangle(band, &out, kCy, c, 2 * kHs / 5, kHs, buffer.data());
    s.flat = p.routines().CheckForFlatInRectangle(flatBand, &out, kCy, kHs, buffer.data());
    return s;
}

NotePage Blank(std::function<void(NoteDrawing&)> draw)
{
    NotePage::Options o;
    o.height = 400;
    return NotePage(o, draw);
}

} // namespace

TEST(AccidentalShapes, EachSignPassesItsOwnTest)
{
    {
        NotePage p = Blank([](NoteDrawing& d) { DrawSharp(d, 200, kCy); });
        const Scores s = Score(p, 190, 211);
        EXPECT_GT(s.sharp, 0);
        EXPECT_GT(s.sharp, s.natural);
    }
    {
        NotePage p = Blank([](NoteDrawing& d) { DrawNatural(d, 200, kCy); });
        const Scores s = Score(p, 193, 207);
        EXPECT_GT(s.natural, 0);
        EXPECT_GT(s.natural, s.sharp);
    }
    {
        NotePage p = Blank([](NoteDrawing& d) { DrawFlat(d, 200, kCy); });
        const Scores s = Score(p, 194, 208);
        EXPECT_GT(s.flat, 0);
        EXPECT_EQ(s.sharp, 0);
    }
}

TEST(AccidentalShapes, TheOutputRectangleIsWrittenOnlyOnAcceptance)
{
    NotePage p = Blank([](NoteDrawing& d) { DrawSharp(d, 200, kCy); });
    std::vector<short> buffer(400);
    const QNRECT band{190, kCy - 32, 211, kCy + 32};
    QNRECT out{1, 2, 3, 4};
    ASSERT_GT(p.routines().CheckForSharpInRectangle(band, &out, kCy, 10, 32, kHs, buffer.data()), 0);
    EXPECT_EQ(out.left, 190);
    EXPECT_EQ(out.bottom, kCy + 32);
    // An empty place: nothing written.
    QNRECT none{1, 2, 3, 4};
    const QNRECT empty{400, kCy - 32, 421, kCy + 32};
    EXPECT_EQ(p.routines().CheckForSharpInRectangle(empty, &none, kCy, 10, 32, kHs, buffer.data()), 0);
    EXPECT_EQ(p.routines().CheckForFlatInRectangle(empty, &none, kCy, kHs, buffer.data()), 0);
    EXPECT_EQ(none.left, 1);
    EXPECT_EQ(none.bottom, 4);
    // Partly off the page.
    const QNRECT off{-5, kCy - 32, 16, kCy + 32};
    EXPECT_EQ(p.routines().CheckForSharpInRectangle(off, &none, kCy, 10, 32, kHs, buffer.data()), 0);
}

TEST(AccidentalShapes, ASharpSplitByAnEmptyRowIsNoSharp)
{
    // Two separate symbols: an empty row in the middle half.
    NotePage p = Blank([](NoteDrawing& d) {
        DrawSharp(d, 200, kCy);
        d.Clear(180, kCy + 4, 220, kCy + 5);
    });
    std::vector<short> buffer(400);
    QNRECT out{};
    EXPECT_EQ(p.routines().CheckForSharpInRectangle(QNRECT{190, kCy - 32, 211, kCy + 32}, &out, kCy, 10, 32, kHs,
                                                    buffer.data()),
              0);
}

TEST(AccidentalShapes, PointsToConfidence)
{
    struct Row
    {
        int (*f)(int);
        int points, confidence;
    };
    for (const Row& r : {Row{CRecogRoutines::SharpConfidence, 33, 0}, Row{CRecogRoutines::SharpConfidence, 34, 37},
                         Row{CRecogRoutines::SharpConfidence, 50, 629}, Row{CRecogRoutines::FlatConfidence, 18, 0},
                         Row{CRecogRoutines::FlatConfidence, 19, 111}, Row{CRecogRoutines::NaturalConfidence, 28, 0},
                         Row{CRecogRoutines::NaturalConfidence, 29, 41}})
        EXPECT_EQ(r.f(r.points), r.confidence) << r.points;
}

TEST(AccidentalShapes, ProfileOperations)
{
    NotePage p = Blank([](NoteDrawing& d) { d.page.Fill(300, 300, 304, 303); });
    CRecogRoutines& c = p.routines();
    struct Peak
    {
        std::vector<short> v;
        short value, tolerance, index;
    };
    for (const Peak& k : {Peak{{1, 5, 9, 7, 2, 9}, 10, 3, 2},   // the first peak, not the later equal one
                          Peak{{10, 3, 10}, 10, 2, 0},          // equal at once
                          Peak{{1, 2, 1, 2}, 10, 3, -1},        // nothing near
                          Peak{{1, 8, 8, 9}, 10, 3, 3}})        // rising to the end
        EXPECT_EQ(c.ux_FindVal_max(k.v.data(), static_cast<short>(k.v.size()), k.value, k.tolerance), k.index);
    const short m[] = {5, 3, 4, 1, 6};
    EXPECT_EQ(c.ux_Min(m, 0, 3), 3);
    EXPECT_EQ(c.ux_Min(m, 2, 2), 4);   // empty range: the first value
    const short oneFall[] = {1, 3, 5, 4, 2, 2};
    const short twoFalls[] = {5, 4, 6, 3};
    EXPECT_TRUE(CRecogRoutines::UX_BadGrow(oneFall, 6));
    EXPECT_FALSE(CRecogRoutines::UX_BadGrow(twoFalls, 4));
    const short falling[] = {5, 5, 4, 1};
    EXPECT_TRUE(c.ux_smalling(falling, 4));
    EXPECT_FALSE(c.ux_smalling(oneFall, 3));
    short rows[16], cols[16];
    const QNRECT r{298, 299, 306, 305};
    EXPECT_EQ(c.GetVerticalGap(&r, rows), 3);     // rows 299, 303 and 304
    EXPECT_EQ(rows[1], 4);
    EXPECT_EQ(c.GetHorizontalGap(&r, cols), 4);   // columns 298, 299, 304, 305
    EXPECT_EQ(cols[2], 3);
}
