// The wavy-line test on lines drawn at exact pixels and the page's
// arpeggio list: pieces joined, the staves reached, the list's bound.
#include "Recognition/Builder/LocScoreCreator.h"
#include "Recognition/Page/LocPage.h"
#include "Recognition/Symbols/Arpeggio.h"
#include "Score/Chunks/ArpeggioChunk.h"
#include "Score/Chunks/StemChunk.h"
#include "Score/Chunks/VerticalEventChunk.h"

#include "../LocTestSupport.h"
#include "../PageScoreTestSupport.h"
#include "../RestGlyphs.h"
#include "../StaffTestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <vector>

namespace qn {
namespace {

// A vertical zigzag from row `top`, `waves` waves of `period` rows, swinging
// `swing` columns right of x and back, `thick` pixels thick in each row.
void DrawWaves(test::TestPage& p, int x, int top, int waves, int period, int gapRow = -1, int swing = 8,
               int thick = 4)
{
    for (int i = 0; i < waves * period; ++i) {
        if (top + i == gapRow)
            continue;
        const int phase = i % period;
        const int off = swing * std::abs(2 * phase - period) / period;   // swing .. 0 .. swing
        p.Fill(x + off, top + i, x + off + thick, top + i + 1);
    }
}

// Staff lines 3 pixels thick across the page, `spacing` apart from row y.
void DrawStaffLines(test::TestPage& p, int y, int spacing, int lines)
{
    for (int k = 0; k < lines; ++k)
        p.Fill(0, y + k * spacing, 600, y + k * spacing + 3);
}

struct WavePage
{
    explicit WavePage(const std::function<void(test::TestPage&)>& draw) : page(Drawn(draw)), ctx(page) {}
    static test::TestPage Drawn(const std::function<void(test::TestPage&)>& draw)
    {
        test::TestPage p(600, 600);
        draw(p);
        return p;
    }
    bool Test(CRect& r, int period)
    {
        std::vector<short> buffer(600);
        return IsArpeggioInRect(ctx.rle(), r, buffer.data(), 600, period);
    }
    test::TestPage page;
    test::PageContext ctx;
};

TEST(Arpeggio, TheWavyLineTest)
{
    struct Case
    {
        const char* what;
        std::function<void(test::TestPage&)> draw;
        CRect box;
        int period;
        bool found;
    };
    const Case cases[] = {
        {"six waves of 16 rows", [](test::TestPage& p) { DrawWaves(p, 200, 100, 6, 16); }, CRect(200, 100, 212, 196), 20,
         true},
        {"three waves of 30 rows", [](test::TestPage& p) { DrawWaves(p, 200, 100, 3, 30); }, CRect(200, 100, 212, 190),
         20, true},
        {"two waves of 40 rows", [](test::TestPage& p) { DrawWaves(p, 200, 100, 2, 40); }, CRect(200, 100, 212, 180), 30,
         false},
        {"waves longer than 1.5 periods", [](test::TestPage& p) { DrawWaves(p, 200, 100, 6, 16); },
         CRect(200, 100, 212, 196), 10, false},
        {"a straight bar", [](test::TestPage& p) { p.Fill(200, 100, 204, 200); }, CRect(200, 100, 204, 200), 20, false},
        {"an empty row in the middle band", [](test::TestPage& p) { DrawWaves(p, 200, 100, 6, 16, 150); },
         CRect(200, 100, 212, 196), 20, false},
        {"lower than twice its width", [](test::TestPage& p) { DrawWaves(p, 200, 100, 6, 16); },
         CRect(150, 100, 260, 196), 20, false},
        // A short sign as wide as engravers draw it, also within a stave:
        // the staff lines crossing it count in none of its columns.
        {"three wide waves", [](test::TestPage& p) { DrawWaves(p, 200, 100, 3, 22, -1, 10, 7); },
         CRect(200, 100, 217, 166), 20, true},
        {"three wide waves crossed by staff lines",
         [](test::TestPage& p) {
             DrawWaves(p, 200, 100, 3, 22, -1, 10, 7);
             DrawStaffLines(p, 96, 20, 4);
         },
         CRect(200, 100, 217, 166), 20, true},
        // A slanted stroke with flags on its side swings too far.
        {"a thirty-second rest on its stave",
         [](test::TestPage& p) {
             const test::RestGlyph& g = test::ThirtySecondRestGlyph();
             for (size_t y = 0; y < g.rows.size(); ++y)
                 for (size_t x = 0; x < g.rows[y].size(); ++x)
                     if (g.rows[y][x] == '#')
                         p.Fill(200 + static_cast<int>(x), g.top + static_cast<int>(y), 201 + static_cast<int>(x),
                                g.top + static_cast<int>(y) + 1);
             DrawStaffLines(p, 80, 21, 5);
         },
         CRect(200, test::ThirtySecondRestGlyph().top,
               200 + static_cast<int>(test::ThirtySecondRestGlyph().rows[0].size()),
               test::ThirtySecondRestGlyph().top + static_cast<int>(test::ThirtySecondRestGlyph().rows.size())),
         21, false},
        {"a straight bar crossed by staff lines",
         [](test::TestPage& p) {
             p.Fill(200, 100, 204, 200);
             DrawStaffLines(p, 104, 20, 5);
         },
         CRect(200, 100, 204, 200), 20, false},
    };
    for (const Case& c : cases) {
        WavePage p(c.draw);
        CRect r = c.box;
        EXPECT_EQ(p.Test(r, c.period), c.found) << c.what;
        if (!c.found) {
            EXPECT_EQ(r, c.box) << c.what << ": a refused rectangle is left as it was";
        } else {
            // Tightened to the high part of the column profile, widened by
            // half of it: the swing's extreme columns may fall outside.
            EXPECT_LE(r.left, 202) << c.what;
            EXPECT_GE(r.right, 210) << c.what;
            EXPECT_LE(r.Width(), c.box.Width() + 4) << c.what;
            EXPECT_GE(r.Height(), c.box.Height() - 2) << c.what;
        }
    }
}

TEST(Arpeggio, TheSectionRule)
{
    WavePage p([](test::TestPage& page) {
        page.Fill(110, 50, 114, 51);
        page.Fill(100, 60, 130, 61);
    });
    int left = 100, right = 120;
    GetArpeggioLine(p.ctx.rle(), left, right, 50);
    EXPECT_EQ(left, 110) << "the next black run right of the quarter column";
    EXPECT_EQ(right, 114);
    left = 100, right = 120;
    GetArpeggioLine(p.ctx.rle(), left, right, 60);
    EXPECT_EQ(left, -1) << "a run longer than the range";
    EXPECT_EQ(right, -1);
    left = 100, right = 120;
    GetArpeggioLine(p.ctx.rle(), left, right, 70);
    EXPECT_EQ(left, -1) << "an empty row";
}

// Staves at 300, 600 (and 900), lines 20 apart.
struct ListPage
{
    explicit ListPage(int staves = 2) : page(1200, 1200), ctx(page)
    {
        PageDescr& pd = ctx.page();
        pd.staveCount = staves;
        for (int k = 0; k < staves; ++k) {
            test::MakeStaveDescr(pd.staves[k], 100, 1100, 300 * (k + 1), 20, 5, 10);
            ctx.context.locPage.SetStaveParams(k, &pd.staves[k], &ctx.context.pageHeader, 0, 0, 0);
        }
    }
    CArpeggio& list() { return ctx.context.locPage.m_arpeggio; }
    test::TestPage page;
    test::PageContext ctx;
};

TEST(Arpeggio, PiecesOfOneSignJoinAndANewColumnStartsAnother)
{
    ListPage p;
    CArpeggio& a = p.list();
    ASSERT_TRUE(a.AddArpeggio(CRect(200, 300, 210, 380), 0));
    EXPECT_DOUBLE_EQ(a.GetTolerance(), 20.0);
    ASSERT_TRUE(a.AddArpeggio(CRect(201, 390, 211, 460), 0));   // 10 below: joined downward
    EXPECT_EQ(a.GetCount(), 1);
    EXPECT_EQ(a.GetRect(0).bottom, 460);
    EXPECT_EQ(a.GetRect(0).left, 200) << "left and right stay";
    ASSERT_TRUE(a.AddArpeggio(CRect(200, 230, 210, 290), 0));   // 10 above: joined upward
    EXPECT_EQ(a.GetCount(), 1);
    EXPECT_EQ(a.GetRect(0).top, 230);
    ASSERT_TRUE(a.AddArpeggio(CRect(180, 462, 190, 520), 0));   // 20 further left: a new one
    EXPECT_EQ(a.GetCount(), 2);
    // The first reaches from stave 0 down over stave 1's top line at 600?
    // It ends at 460: stave 0 only.
    EXPECT_EQ(a.GetFirstStave(0), 0);
    EXPECT_EQ(a.GetLastStave(0), 0);
    ASSERT_TRUE(a.AddArpeggio(CRect(500, 340, 510, 640), 0));
    EXPECT_EQ(a.GetLastStave(2), 1) << "it reaches over the next stave's top line";
    ASSERT_TRUE(a.AddArpeggio(CRect(700, 360, 710, 680), 1));
    EXPECT_EQ(a.GetFirstStave(3), 0) << "it reaches above the stave before's bottom line";
    EXPECT_EQ(a.GetLastStave(3), 1);
    a.Clear();
    EXPECT_EQ(a.GetCount(), 0);
}

TEST(Arpeggio, TheHundredAndFirstIsRefused)
{
    ListPage p;
    CArpeggio& a = p.list();
    for (int i = 0; i < CArpeggio::kMax; ++i)
        ASSERT_TRUE(a.AddArpeggio(CRect(100 + 10 * i, 100, 104 + 10 * i, 160), 0)) << i;
    EXPECT_FALSE(a.AddArpeggio(CRect(100 + 10 * CArpeggio::kMax, 100, 104 + 10 * CArpeggio::kMax, 160), 0));
    EXPECT_EQ(a.GetCount(), CArpeggio::kMax);
    EXPECT_TRUE(a.AddArpeggio(CRect(100, 162, 104, 200), 0)) << "a piece of a held one still joins";
}

TEST(Arpeggio, WithoutASystemNothingIsWrittenAndTheListStays)
{
    ListPage p;
    p.list().AddArpeggio(CRect(200, 300, 210, 380), 0);
    CLocScoreCreator creator;
    EXPECT_FALSE(p.list().InsertToENF(creator, 0));
    EXPECT_EQ(p.list().GetCount(), 1);
}

// The list written into a page score whose system holds the list page's
// staves: a chord with a note at `noteY` on each stave, its stem at x 600,
// and one more at x 900 on the first stave.
struct WrittenList
{
    explicit WrittenList(int staves) : list(staves), score(SystemOf(staves))
    {
        for (int k = 0; k < staves; ++k) {
            EXPECT_TRUE(score.creator->SetStaveWithNumber(0, k));
            events.push_back(Chord(600, 300 * (k + 1) + 20));
        }
        EXPECT_TRUE(score.creator->SetStaveWithNumber(0, 0));
        events.push_back(Chord(900, 320));
    }
    static std::vector<test::SyntheticStave> SystemOf(int staves)
    {
        std::vector<test::SyntheticStave> out(static_cast<size_t>(staves));
        for (int k = 0; k < staves; ++k) {
            out[static_cast<size_t>(k)].top = 300 * (k + 1);
            out[static_cast<size_t>(k)].right = 1100;
            out[static_cast<size_t>(k)].joinNext = k + 1 < staves;
        }
        return out;
    }
    CVerticalEventChunk* Chord(int x, int noteY)
    {
        CStemChunk* stem = score.creator->InsertStemWithVEToCurrentStaff(0, x, static_cast<ENF_DURATION>(4), 0, true,
                                                                         nullptr);
        EXPECT_NE(stem, nullptr);
        if (stem == nullptr)
            return nullptr;
        score.creator->InsertNoteToCurrentStem(130, 0, 0, CRect(x - 10, noteY, x + 10, noteY + 20));
        return stem->GetVe();
    }
    static CArpeggioChunk* On(const CVerticalEventChunk* event)
    {
        return event != nullptr ? dynamic_cast<CArpeggioChunk*>(event->GetArpeggio()) : nullptr;
    }
    ListPage list;
    test::PageFixture score;
    std::vector<CVerticalEventChunk*> events;
};

TEST(Arpeggio, AnArpeggioAcrossTheStavesGetsAChunkOnEachLinkedDownward)
{
    WrittenList w(2);
    CArpeggio& a = w.list.list();
    // Found on the upper stave, reaching over the lower one's top line;
    // and one of the upper stave alone before the second chord.
    ASSERT_TRUE(a.AddArpeggio(CRect(572, 310, 584, 690), 0));
    ASSERT_TRUE(a.AddArpeggio(CRect(872, 300, 884, 380), 0));
    ASSERT_EQ(a.GetLastStave(0), 1);
    ASSERT_TRUE(a.InsertToENF(*w.score.creator, 0));
    EXPECT_EQ(a.GetCount(), 0) << "written, the list is emptied";
    CArpeggioChunk* upper = WrittenList::On(w.events[0]);
    CArpeggioChunk* lower = WrittenList::On(w.events[1]);
    ASSERT_NE(upper, nullptr);
    ASSERT_NE(lower, nullptr);
    EXPECT_EQ(upper->GetDown(), lower);
    EXPECT_EQ(lower->GetUp(), upper);
    EXPECT_EQ(upper->GetUp(), nullptr);
    EXPECT_EQ(lower->GetDown(), nullptr);
    CArpeggioChunk* alone = WrittenList::On(w.events[2]);
    ASSERT_NE(alone, nullptr);
    EXPECT_EQ(alone->GetUp(), nullptr);
    EXPECT_EQ(alone->GetDown(), nullptr);
}

TEST(Arpeggio, AnArpeggioOverThreeStavesIsWrittenOnTheMiddleOneToo)
{
    WrittenList w(3);
    CArpeggio& a = w.list.list();
    // Found on the middle stave, reaching above its neighbours' lines.
    ASSERT_TRUE(a.AddArpeggio(CRect(572, 310, 584, 990), 1));
    ASSERT_EQ(a.GetFirstStave(0), 0);
    ASSERT_EQ(a.GetLastStave(0), 2);
    ASSERT_TRUE(a.InsertToENF(*w.score.creator, 0));
    CArpeggioChunk* chain[3] = {WrittenList::On(w.events[0]), WrittenList::On(w.events[1]),
                                WrittenList::On(w.events[2])};
    for (int k = 0; k < 3; ++k)
        ASSERT_NE(chain[k], nullptr) << "stave " << k;
    EXPECT_EQ(chain[0]->GetDown(), chain[1]);
    EXPECT_EQ(chain[1]->GetDown(), chain[2]);
    EXPECT_EQ(chain[2]->GetUp(), chain[1]);
}

} // namespace
} // namespace qn
