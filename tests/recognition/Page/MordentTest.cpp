// The mordent localizer on engraved mordent signs beside a note.
#include "Recognition/Page/LocMordent.h"

#include "../MordentGlyphs.h"
#include "../NoteFixtures.h"

#include <gtest/gtest.h>

#include <functional>

namespace qn {
namespace {

using test::DrawGlyph;
using test::NoteDrawing;
using test::NotePage;

// A note on the top line of a stave whose lines lie 20 rows apart from row
// 100; its centre column is 312.
const CRect kNote(300, 92, 325, 109);
// A note under the stave, centre column 312.
const CRect kLowNote(300, 190, 325, 207);

NotePage Page(const std::function<void(NoteDrawing&)>& draw)
{
    NotePage::Options o;
    o.height = 400;
    return NotePage(o, draw);
}

TEST(Mordent, SignsAboveAndBelowTheNote)
{
    struct Case
    {
        const char* name;
        std::function<void(NoteDrawing&)> draw;
        CRect note;
        int direction;
        bool found;
        int kind;
        bool above;
        CRect rect;
    };
    const auto zigzag = [](int x, int y) { return [=](NoteDrawing& d) { DrawGlyph(d, test::ZigzagGlyph(), x, y); }; };
    const auto stroked = [](int x, int y) {
        return [=](NoteDrawing& d) { DrawGlyph(d, test::StrokedZigzagGlyph(), x, y); };
    };
    const Case cases[] = {
        {"zigzag above", zigzag(291, 60), kNote, CLocMordent::kDirectionBoth, true, CLocMordent::kKindMordent, true,
         CRect(291, 60, 333, 80)},
        {"zigzag above, looked for above", zigzag(291, 60), kNote, CLocMordent::kDirectionUp, true,
         CLocMordent::kKindMordent, true, CRect(291, 60, 333, 80)},
        {"zigzag above, looked for below", zigzag(291, 60), kNote, CLocMordent::kDirectionDown, false, 3, false,
         CRect()},
        {"stroked zigzag above", stroked(291, 52), kNote, CLocMordent::kDirectionBoth, true,
         CLocMordent::kKindInverted, true, CRect(291, 52, 333, 80)},
        {"zigzag below", zigzag(291, 215), kLowNote, CLocMordent::kDirectionBoth, true, CLocMordent::kKindMordent,
         false, CRect(291, 215, 333, 235)},
        {"stroked zigzag below", stroked(291, 215), kLowNote, CLocMordent::kDirectionDown, true,
         CLocMordent::kKindInverted, false, CRect(291, 215, 333, 243)},
        // 2.7 line distances are 54 rows: a sign 60 rows above is never seen.
        {"zigzag too far above", zigzag(291, 12), kNote, CLocMordent::kDirectionBoth, false, 3, false, CRect()},
        {"zigzag twice as wide", [](NoteDrawing& d) { DrawGlyph(d, test::ZigzagGlyph(), 270, 60, 2); }, kNote,
         CLocMordent::kDirectionBoth, false, 3, false, CRect()},
        {"a plain bar", [](NoteDrawing& d) { d.page.Fill(295, 70, 330, 80); }, kNote, CLocMordent::kDirectionBoth,
         false, 3, false, CRect()},
        {"nothing", [](NoteDrawing&) {}, kNote, CLocMordent::kDirectionBoth, false, 3, false, CRect()},
    };
    for (const Case& c : cases) {
        NotePage p = Page(c.draw);
        CLocMordent m(p.ctx->rle(), p.params());
        // The note itself is not drawn: the walk starts at its edge.
        EXPECT_EQ(m.LookForMordent(c.note, c.direction, false), c.found) << c.name;
        EXPECT_EQ(m.GetKind(), c.kind) << c.name;
        EXPECT_EQ(m.IsValid(), c.found) << c.name;
        if (c.found) {
            EXPECT_EQ(m.IsAbove(), c.above) << c.name;
            EXPECT_EQ(m.GetRect(), c.rect) << c.name;
        }
    }
}

TEST(Mordent, TheStemFormLooksBeyondTheStemEnd)
{
    // A stem down from the note to row 170, the zigzag 15 rows below its
    // end: more than 2.7 line distances below the note.  The stem's
    // rectangle ends at row 150, above the drawn stem's end.
    NotePage p = Page([](NoteDrawing& d) {
        d.page.Fill(323, 100, 326, 170);
        DrawGlyph(d, test::ZigzagGlyph(), 303, 185);
    });
    CLocMordent m(p.ctx->rle(), p.params());
    const CRect stem(323, 100, 326, 150);
    ASSERT_TRUE(m.LookForMordent(kNote, stem, CLocMordent::kDirectionDown));
    EXPECT_EQ(m.GetKind(), CLocMordent::kKindMordent);
    EXPECT_FALSE(m.IsAbove());
    EXPECT_EQ(m.GetRect(), CRect(303, 185, 345, 205));
    // The corrected stem reaches the end of the drawn stem.
    EXPECT_EQ(m.CorrectStemRect(CRect(323, 120, 326, 150), CLocMordent::kDirectionDown), CRect(323, 120, 326, 170));
    EXPECT_EQ(m.CorrectStemRect(CRect(323, 120, 326, 150), CLocMordent::kDirectionUp), CRect(323, 100, 326, 150));
    // A stem rectangle that already spans its ink adds nothing.
    CLocMordent none(p.ctx->rle(), p.params());
    EXPECT_FALSE(none.LookForMordent(CRect(400, 140, 420, 150), CRect(500, 100, 503, 170), CLocMordent::kDirectionUp));
}

TEST(Mordent, ATraceStopsAtAStaffLine)
{
    // A bar resting on the top line (rows 100 and 101): the trace takes the
    // bar's columns, with the line under them, and no column of the line
    // beyond them.
    NotePage p = Page([](NoteDrawing& d) { d.page.Fill(300, 92, 325, 100); });
    CLocMordent m(p.ctx->rle(), p.params());
    CRect r;
    ASSERT_TRUE(m.FindEnclosingRect(310, 95, r));
    EXPECT_EQ(r, CRect(300, 92, 325, 101));
    EXPECT_EQ(m.Lines().size(), 25u);
    EXPECT_TRUE(m.IsStaffLine(200, 99, 102));
    EXPECT_FALSE(m.IsStaffLine(200, 104, 110));
}

TEST(Mordent, ShapesOfTheWrongSizeAreNoCandidates)
{
    struct Case
    {
        const char* name;
        CRect blob;
        bool candidate;
    };
    // Line distance 20: at most 50 wide and 42 high, at least 20 wide.
    const Case cases[] = {
        {"20 wide", CRect(300, 40, 320, 50), true},
        {"19 wide", CRect(300, 40, 319, 50), false},
        {"50 wide", CRect(300, 40, 350, 50), true},
        {"51 wide", CRect(300, 40, 351, 50), false},
        {"42 high", CRect(300, 20, 330, 62), true},
        {"43 high", CRect(300, 20, 330, 63), false},
    };
    for (const Case& c : cases) {
        NotePage p = Page([&](NoteDrawing& d) { d.page.Fill(c.blob.left, c.blob.top, c.blob.right, c.blob.bottom); });
        CLocMordent m(p.ctx->rle(), p.params());
        CRect r;
        EXPECT_EQ(m.FindEnclosingRect(c.blob.left + 5, c.blob.top + 2, r), c.candidate) << c.name;
    }
}

TEST(Mordent, ContourRatings)
{
    using E = CLocMordent::Extreme;
    const auto e = [](int from, int to, int y) {
        return E{static_cast<int16_t>(from), static_cast<int16_t>(to), y};
    };
    // Three of each list: counts rate 1; two or four: 0.5; else 0.
    const CLocMordent::Extremes three = {e(0, 0, 1), e(5, 5, 1), e(9, 9, 1)};
    const CLocMordent::Extremes two = {e(0, 0, 1), e(5, 5, 1)};
    const CLocMordent::Extremes one = {e(0, 0, 1)};
    EXPECT_DOUBLE_EQ(CLocMordent::RateExtremesCounts(three, three, three, three), 1.0);
    EXPECT_DOUBLE_EQ(CLocMordent::RateExtremesCounts(three, two, three, two), 0.75);
    EXPECT_DOUBLE_EQ(CLocMordent::RateExtremesCounts(three, one, three, three), 0.0);
    // Ideal alternation scores 1; mirrored order scores under a half.
    const CLocMordent::Extremes tp = {e(8, 8, 0), e(28, 28, 0), e(46, 46, 0)};
    const CLocMordent::Extremes tv = {e(0, 0, 9), e(20, 20, 9), e(40, 40, 9)};
    const CLocMordent::Extremes bp = {e(5, 5, 10), e(25, 25, 10), e(44, 44, 10)};
    const CLocMordent::Extremes bv = {e(-2, -2, 19), e(15, 15, 19), e(35, 35, 19)};
    EXPECT_NEAR(CLocMordent::RateExtremesPositions(tp, tv, bp, bv), 1.0, 1e-12);
    EXPECT_LT(CLocMordent::RateExtremesPositions(tv, tp, bv, bp), 0.89);
    EXPECT_DOUBLE_EQ(CLocMordent::RateExtremesPositions({}, {}, {}, {}), 0.0);
}

} // namespace
} // namespace qn
