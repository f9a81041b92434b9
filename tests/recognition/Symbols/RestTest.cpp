// The rest recognizer on rests engraved by LilyPond and on drawn shapes.
#include "Recognition/Symbols/LocRest.h"

#include "../NoteFixtures.h"
#include "../RestGlyphs.h"

#include <gtest/gtest.h>

#include <functional>

namespace qn {
namespace {

using test::NoteDrawing;
using test::NotePage;
using test::RestGlyph;

// The stave of the glyphs: top line at row 80, lines 21 rows apart (80,
// 101, 122, 143, 164), 2 rows thick.
NotePage RestPage(const std::function<void(NoteDrawing&)>& draw)
{
    NotePage::Options o;
    o.width = 800;
    o.height = 320;
    o.top = 80;
    o.spacing = 21;
    o.lineRows = 2;
    return NotePage(o, draw);
}

CRect DrawRest(NoteDrawing& d, const RestGlyph& g, int left)
{
    int right = left;
    for (size_t r = 0; r < g.rows.size(); ++r)
        for (size_t c = 0; c < g.rows[r].size(); ++c)
            if (g.rows[r][c] == '#') {
                d.page.Set(left + static_cast<int>(c), g.top + static_cast<int>(r));
                right = std::max(right, left + static_cast<int>(c) + 1);
            }
    return CRect(left, g.top, right, g.top + static_cast<int>(g.rows.size()));
}

struct Outcome
{
    bool found = false;
    int type = 0;
    int confidence = 0;
    CRect rect{0, 0, 0, 0};
};

Outcome Recognize(NotePage& p, CRect candidate)
{
    CLocRest rest(&p.loc(), p.ctx->rle(), nullptr, p.ctx->page());
    Outcome out;
    out.found = rest.Recognize(candidate, 0, out.type, out.confidence);
    out.rect = candidate;
    return out;
}

TEST(Rest, EngravedRestsGetTheirDuration)
{
    struct Case
    {
        const char* name;
        const RestGlyph& (*glyph)();
        int type;
    };
    const Case cases[] = {
        {"quarter", &test::QuarterRestGlyph, CLocRest::kQuarter},
        {"eighth", &test::EighthRestGlyph, CLocRest::kEighth},
        {"sixteenth", &test::SixteenthRestGlyph, CLocRest::kSixteenth},
        {"thirty-second", &test::ThirtySecondRestGlyph, CLocRest::kThirtySecond},
    };
    for (const Case& c : cases) {
        CRect box;
        NotePage p = RestPage([&](NoteDrawing& d) { box = DrawRest(d, c.glyph(), 300); });
        const Outcome o = Recognize(p, box);
        EXPECT_TRUE(o.found) << c.name << " confidence " << o.confidence;
        EXPECT_EQ(o.type, c.type) << c.name;
        if (o.found) {
            EXPECT_GT(o.confidence, 80) << c.name;
            // The refined rectangle keeps the rest.
            EXPECT_LE(o.rect.left, box.left + 2) << c.name;
            EXPECT_GE(o.rect.right, box.right - 2) << c.name;
        }
    }
}

TEST(Rest, AFlagWhoseLegStartsFarBelowItsHeadIsNoEighthRest)
{
    // The engraved eighth rest with the top of its leg (the rows between the
    // head and 13 rows below it) erased.
    CRect box;
    NotePage p = RestPage([&](NoteDrawing& d) {
        box = DrawRest(d, test::EighthRestGlyph(), 300);
        d.Clear(300, box.top + 11, box.right, box.top + 24);
    });
    const Outcome o = Recognize(p, box);
    EXPECT_NE(o.type, CLocRest::kEighth);
}

TEST(Rest, WholeAndHalfRestsByTheirLine)
{
    struct Case
    {
        const char* name;
        CRect block;
        bool found;
        int type;
    };
    const Case cases[] = {
        {"hanging from the second line", CRect(300, 102, 331, 115), true, CLocRest::kWhole},
        {"sitting on the middle line", CRect(300, 109, 331, 122), true, CLocRest::kHalf},
        {"hanging from a ledger line above", CRect(300, 40, 331, 53), false, 0},
        {"too thin for a rest", CRect(300, 102, 331, 107), false, 0},
        {"hanging from the fourth line", CRect(300, 144, 331, 157), true, CLocRest::kWhole},
    };
    for (const Case& c : cases) {
        NotePage p = RestPage([&](NoteDrawing& d) { d.page.Fill(c.block.left, c.block.top, c.block.right, c.block.bottom); });
        const Outcome o = Recognize(p, c.block);
        EXPECT_EQ(o.found, c.found) << c.name;
        EXPECT_EQ(o.type, c.type) << c.name;
        EXPECT_EQ(o.confidence, 0) << c.name;
        if (c.found) {
            EXPECT_EQ(o.rect, c.block) << c.name;
        }
    }
}

TEST(Rest, ABlockTouchingLinesAboveAndBelowIsNoWholeOrHalfRest)
{
    // A block filling the space between the third and fourth lines touches
    // a line on both sides.
    const CRect block(300, 124, 331, 143);
    NotePage p = RestPage([&](NoteDrawing& d) { d.page.Fill(block.left, block.top, block.right, block.bottom); });
    CLocRest rest(&p.loc(), p.ctx->rle(), nullptr, p.ctx->page());
    ASSERT_TRUE(rest.Init(0, block));
    EXPECT_FALSE(rest.RecognizeRest1to2(block));
    EXPECT_FALSE(rest.HangsFromLine());
    EXPECT_FALSE(rest.SitsOnLine());
    // The same block hanging from a line only is a whole rest.
    const CRect hanging(300, 144, 331, 157);
    NotePage q = RestPage([&](NoteDrawing& d) { d.page.Fill(hanging.left, hanging.top, hanging.right, hanging.bottom); });
    CLocRest other(&q.loc(), q.ctx->rle(), nullptr, q.ctx->page());
    ASSERT_TRUE(other.Init(0, hanging));
    EXPECT_TRUE(other.RecognizeRest1to2(hanging));
    EXPECT_TRUE(other.HangsFromLine());
}

TEST(Rest, CandidatesOfTheWrongSizeAreRejectedBeforeAnyClass)
{
    // Above the stave, clear of the lines: exactly one line distance high,
    // or exactly half a line distance wide (10.5 rounds down to 10 columns
    // and 11 columns after the right edge moves out).
    struct Case
    {
        const char* name;
        CRect block;
    };
    const Case cases[] = {
        {"d high", CRect(300, 20, 316, 41)},
        {"stave height wide", CRect(300, 20, 394, 50)},
    };
    for (const Case& c : cases) {
        NotePage p = RestPage([&](NoteDrawing& d) { d.page.Fill(c.block.left, c.block.top, c.block.right, c.block.bottom); });
        const Outcome o = Recognize(p, c.block);
        EXPECT_FALSE(o.found) << c.name;
        EXPECT_EQ(o.confidence, 0) << c.name;
    }
}

TEST(Rest, AShapeTheThirtySecondsProportionsRuleOutGetsNoHeadsSearchedByIt)
{
    // A ring above the stave, 20 columns by 30 rows, 3 thick: too short for
    // the class, with full columns at its sides and full rows at its top.
    // The sixteenth still looks for its two heads; the thirty-second none.
    const CRect ring(300, 30, 320, 60);
    NotePage p = RestPage([&](NoteDrawing& d) {
        d.page.Fill(ring.left, ring.top, ring.right, ring.bottom);
        d.Clear(ring.left + 3, ring.top + 3, ring.right - 3, ring.bottom - 3);
    });
    CLocRest rest(&p.loc(), p.ctx->rle(), nullptr, p.ctx->page());
    CRect box = ring;
    int type = 0, confidence = 0;
    EXPECT_FALSE(rest.Recognize(box, 0, type, confidence));
    EXPECT_EQ(rest.HeadSearches(), 2);

    // An engraved thirty-second rest is still measured in full and found.
    CRect glyph;
    NotePage q = RestPage([&](NoteDrawing& d) { glyph = DrawRest(d, test::ThirtySecondRestGlyph(), 300); });
    CLocRest full(&q.loc(), q.ctx->rle(), nullptr, q.ctx->page());
    EXPECT_TRUE(full.Recognize(glyph, 0, type, confidence));
    EXPECT_EQ(type, CLocRest::kThirtySecond);
    EXPECT_EQ(full.HeadSearches(), 5);
}

TEST(Rest, ASharpIsNoRest)
{
    // Two stems and two rising thick bars.
    NotePage p = RestPage([](NoteDrawing& d) {
        d.page.Fill(304, 95, 307, 150);
        d.page.Fill(316, 90, 319, 145);
        d.Band(299, 112, 324, 104, 6);
        d.Band(299, 130, 324, 122, 6);
    });
    CLocRest rest(&p.loc(), p.ctx->rle(), nullptr, p.ctx->page());
    ASSERT_TRUE(rest.Init(0, CRect(299, 90, 325, 150)));
    EXPECT_TRUE(rest.IsAccidental(CRect(299, 90, 325, 150)));
    CRect box(299, 90, 325, 150);
    int type = 0, confidence = 0;
    EXPECT_FALSE(rest.Recognize(box, 0, type, confidence));
    EXPECT_EQ(type, 0);
}

TEST(Rest, StavesThePageDoesNotHoldGiveNothing)
{
    NotePage p = RestPage([](NoteDrawing& d) { d.page.Fill(300, 102, 331, 115); });
    CLocRest rest(&p.loc(), p.ctx->rle(), nullptr, p.ctx->page());
    for (int stave : {-1, 1, 36, 1000}) {
        CRect box(300, 102, 331, 115);
        int type = 9, confidence = 9;
        EXPECT_FALSE(rest.Recognize(box, stave, type, confidence)) << stave;
        EXPECT_EQ(type, 0);
        EXPECT_EQ(confidence, 0);
    }
}

} // namespace
} // namespace qn
