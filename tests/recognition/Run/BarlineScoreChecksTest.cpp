// Checks the barline stage makes against the page score and the page image:
// whether a measure of the score already ends at a rectangle, and the hooks
// of alternative-ending brackets over a barline.
#include "../PageScoreTestSupport.h"
#include "../StaffTestSupport.h"

#include "Recognition/Run/RecogRoutines.h"

#include <gtest/gtest.h>

using namespace qn;
using qn::test::EvenPage;
using qn::test::PageContext;
using qn::test::PageFixture;
using qn::test::TestPage;

TEST(BarlineScoreChecks, AMeasureOfTheCurrentStaffEndsAtTheRectangle)
{
    // Two one-stave systems, lines 150..230 and 350..430, from x 100 to 2300.
    PageFixture f(EvenPage(2, 1));
    ASSERT_TRUE(f.creator->SetStaveWithNumber(0, 0));
    ASSERT_NE(f.creator->InsertBarlineToCurrentSystem(0, 800, -1), nullptr);
    const CRect first = f.System(0)->GetMeasureRef(0)->GetRecogRect().m_rect;
    ASSERT_GT(first.right, 850);
    ASSERT_LT(first.right, 950);

    CRecogRoutines context(nullptr);
    context.SetResolution(300);   // u = 4
    context.pageBuilder = f.creator.get();
    struct Case
    {
        const char* name;
        int slotSystem;
        vireo::Rect r;
        bool answer;
    };
    const int split = first.right;   // the first measure's inside width ends at split - 1
    const Case cases[] = {
        {"on the new barline", 0, {split - 3, 150, 4, 81}, true},
        {"just left of the window", 0, {split - 12, 150, 4, 81}, false},
        {"the window's first column", 0, {split - 8, 150, 4, 81}, true},
        {"the window's last column", 0, {split + 2, 150, 2, 81}, true},
        {"past it", 0, {split + 3, 150, 4, 81}, false},
        {"in the middle of a measure", 0, {1500, 150, 4, 81}, false},
        {"at the line's end", 0, {2296, 150, 4, 81}, true},
        {"rows of another stave", 0, {split - 3, 300, 4, 40}, false},
        {"the next line is not walked", 0, {2296, 350, 4, 81}, false},
        {"the second line's own end", 1, {2296, 350, 4, 81}, true},
        {"no barline on the second line", 1, {split - 3, 350, 4, 81}, false},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(f.creator->SetStaveWithNumber(2, c.slotSystem)) << c.name;
        EXPECT_EQ(context.IsBarlineInEmf(c.r, 2), c.answer) << c.name;
        // The slots are left as found.
        EXPECT_EQ(f.creator->GetNumOfCurrentSystem(2), c.slotSystem) << c.name;
        EXPECT_EQ(f.creator->GetNumOfCurrentStave(2), 0) << c.name;
        EXPECT_EQ(f.creator->GetNumOfCurrentSystem(0), 0) << c.name;
    }
    // A slot on no staff, or no builder, answers false.
    f.creator->CloseCurrentStave(1);
    EXPECT_FALSE(context.IsBarlineInEmf({split - 3, 150, 4, 81}, 1));
    context.pageBuilder = nullptr;
    EXPECT_FALSE(context.IsBarlineInEmf({split - 3, 150, 4, 81}, 0));
}

TEST(BarlineScoreChecks, AlternativeEndingHooksOverABarline)
{
    // A stave at 400..480 (u = 4, height 80), its barline at x 1000..1003;
    // brackets run at row 330, their hooks reach down to row 380.
    struct Case
    {
        const char* name;
        void (*draw)(TestPage&);
        int answer;
    };
    const Case cases[] = {
        {"no bracket", [](TestPage&) {}, 0},
        {"a bracket from the left ends here",
         [](TestPage& p) {
             p.Fill(600, 330, 1001, 333);
             p.Fill(997, 330, 1001, 380);
         },
         0x80},
        {"a bracket begins here",
         [](TestPage& p) {
             p.Fill(1002, 330, 1400, 333);
             p.Fill(1002, 330, 1006, 380);
         },
         0x40},
        {"one ends and the next begins",
         [](TestPage& p) {
             p.Fill(600, 330, 994, 333);
             p.Fill(990, 330, 994, 380);
             p.Fill(1007, 330, 1400, 333);
             p.Fill(1007, 330, 1011, 380);
         },
         0xC0},
        {"a hook too short for a bracket",
         [](TestPage& p) {
             p.Fill(600, 330, 1001, 333);
             p.Fill(997, 330, 1001, 345);
         },
         0},
        {"a short line over the barline is no bracket",
         [](TestPage& p) {
             p.Fill(900, 330, 1001, 333);
             p.Fill(997, 330, 1001, 380);
         },
         0},
    };
    for (const Case& c : cases) {
        TestPage page(1600, 700);
        page.Stave(200, 1400, 400, 20, 3);
        page.Fill(1000, 400, 1004, 483);
        c.draw(page);
        PageContext context(page, 300);
        PageDescr& d = context.page();
        d.staveCount = 1;
        StaveDescr& s = d.staves[0];
        s.startX = 200;
        s.endX = 1399;
        s.lineSpacing = 20;
        s.cutCount = 2;
        for (int k = 0; k < 2; ++k) {
            s.cuts[k].x = k == 0 ? 200 : 1399;
            s.cuts[k].lineCount = 5;
            for (int l = 0; l < 5; ++l)
                s.cuts[k].lineY[l] = 401 + 20 * l;
        }
        const QNRECT bar{1000, 401, 1004, 482};
        EXPECT_EQ(context.context.LookForAlternativeEndings(bar, s), c.answer) << c.name;
    }
}
