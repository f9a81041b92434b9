// Fingerings: the manager's plausibility rule, overlap and height queries and
// writing; the page's fingering pass over its single digits and the conflicts
// with tuplet numbers over beams.
#include "../LocTestSupport.h"
#include "../StaffTestSupport.h"

#include "Recognition/Arcs/LocArches.h"
#include "Recognition/Arcs/Tuplet.h"
#include "Recognition/Builder/LocScoreCreator.h"
#include "Recognition/Notes/LocBeam.h"
#include "Recognition/Page/LocMgrFingering.h"
#include "Recognition/Page/LocPage.h"
#include "Recognition/Page/LocStave.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace qn {
namespace {

using test::MakeStaveDescr;

// Two staves, lines 20 px apart: stave 0 from row 60 to 140, stave 1 from
// row 260 to 340.
struct FingeringPage
{
    FingeringPage() : page(1000, 600), ctx(page)
    {
        PageDescr& pd = ctx.page();
        pd.staveCount = 2;
        for (int i = 0; i < 2; ++i)
            MakeStaveDescr(pd.staves[i], 100, 900, 60 + 200 * i, 20);
        for (int i = 0; i < 2; ++i)
            loc().SetStaveParams(i, &pd.staves[i], &ctx.context.pageHeader, 10, 12, 0);
    }
    CLocPage& loc() { return ctx.context.locPage; }
    // A stem at x on stave 0 with one head whose box has its top-left at
    // (x - 14, y).
    void StemWithHead(int x, int y)
    {
        const int k = loc().InsertStemAndRefreshBeamsIds(0, CRect(x, 20, x + 3, 130));
        CLocNote& n = loc().GetLocStem(0, k).GetEmptyLocNote();
        n.m_rcNoteHead = CRect(x - 14, y, x, y + 12);
    }
    // A tuplet whose number box is `number`, found by `source`.
    void Tuplet(const CRect& number, CTuplet::RecognitionSource source)
    {
        auto t = std::make_unique<CTuplet>(nullptr, &loc());
        t->SetLeftRect(CRect(number.left - 40, number.bottom - 5, number.left - 2, number.bottom));
        t->SetRightRect(CRect(number.right + 2, number.bottom - 5, number.right + 40, number.bottom));
        t->SetDirection(-1);
        t->SetStave(0);
        t->m_number = 3;
        t->m_numberRect = number;
        t->m_source = source;
        loc().m_arches.AddTuplet(std::move(t));
    }
    test::TestPage page;
    test::PageContext ctx;
};

std::vector<int> Digits(const CLocMgrFingering& m)
{
    std::vector<int> out;
    for (int i = 0; i < m.GetSymbolCount(); ++i)
        out.push_back(m.GetDigit(i));
    return out;
}

TEST(FingeringManager, APageKeepsItsFingeringsOnlyWhenThreeFingersOccurMoreThanTwice)
{
    struct Case
    {
        std::vector<int> digits;
        bool kept;
    };
    const Case cases[] = {
        {{1, 1, 1, 2, 2, 2, 3, 3, 3}, true},
        {{1, 1, 1, 2, 2, 2, 3, 3}, false},
        {{}, false},
        // 0 and the digits above 5 are no fingers of the rule.
        {{0, 0, 0, 1, 1, 1, 2, 2, 2, 6, 6, 6}, false},
        {{5, 5, 5, 4, 4, 4, 1, 1, 1, 2}, true},
    };
    for (const Case& c : cases) {
        FingeringPage f;
        CLocMgrFingering& m = f.loc().m_mgrFingering;
        for (size_t i = 0; i < c.digits.size(); ++i)
            m.Add(0, CRect(100 + 20 * static_cast<int>(i), 30, 110 + 20 * static_cast<int>(i), 44), c.digits[i]);
        m.Manage();
        EXPECT_EQ(m.GetSymbolCount(), c.kept ? static_cast<int>(c.digits.size()) : 0) << ::testing::PrintToString(c.digits);
    }
}

TEST(FingeringManager, OverlapIsTakenOnTheFingeringsAreaAndHeightsAveragePerStave)
{
    FingeringPage f;
    CLocMgrFingering& m = f.loc().m_mgrFingering;
    m.Add(0, CRect(100, 30, 110, 40), 1);   // 100 pixels
    m.Add(0, CRect(300, 30, 300, 30), 2);   // empty: never overlapped
    // 60 of its 100 pixels are covered; 50 are not enough.
    EXPECT_TRUE(m.IsOverlapping(CRect(104, 30, 120, 40)));
    EXPECT_FALSE(m.IsOverlapping(CRect(105, 30, 120, 40)));
    EXPECT_FALSE(m.IsOverlapping(CRect(290, 20, 310, 40)));
    m.Add(1, CRect(100, 230, 110, 243), 3);
    m.Add(1, CRect(200, 230, 210, 246), 4);
    EXPECT_EQ(m.ComputeAverageHeightForStave(0), 5);
    EXPECT_EQ(m.ComputeAverageHeightForStave(1), 14);
    EXPECT_EQ(m.ComputeAverageHeightForStave(7), 0);
}

class TextCreator : public CLocScoreCreator
{
public:
    bool InsertTextToCurrentStaff(const CRect& r, const std::string& text) override
    {
        texts.push_back(text + "@" + std::to_string(r.left));
        return false;
    }
    std::vector<std::string> texts;
};

TEST(FingeringManager, EachFingeringIsHandedOnAsItsDigitsText)
{
    FingeringPage f;
    CLocMgrFingering& m = f.loc().m_mgrFingering;
    m.Add(0, CRect(100, 30, 110, 44), 4);
    m.Add(0, CRect(300, 30, 310, 44), 1);
    TextCreator creator;
    m.InsertToEMF(creator, 0);
    // Stave by stave, right to left.
    EXPECT_EQ(creator.texts, (std::vector<std::string>{"1@300", "4@100"}));
}

TEST(FingeringPass, ADigitInABracketIsItsNumberAndOneOverABeamIsAFingeringForNow)
{
    FingeringPage f;
    CLocPage& p = f.loc();
    f.Tuplet(CRect(200, 20, 214, 40), CTuplet::kFromBracket);
    f.Tuplet(CRect(400, 20, 414, 40), CTuplet::kFromBeam);
    p.m_singleDigits.Add(vireo::Rect{200, 20, 14, 20}, 3);   // the bracket's number
    p.m_singleDigits.Add(vireo::Rect{400, 20, 14, 20}, 3);   // over a beam
    p.m_singleDigits.Add(vireo::Rect{600, 20, 14, 20}, 2);   // no tuplet there
    p.m_singleDigits.Add(vireo::Rect{600, 350, 14, 20}, 5);  // under stave 1
    p.RecognizeFingerings();
    const CLocMgrFingering& m = p.m_mgrFingering;
    ASSERT_EQ(Digits(m), (std::vector<int>{3, 2, 5}));
    EXPECT_EQ(m.GetSymbol(0)->rect, CRect(400, 20, 414, 40));
    EXPECT_EQ(m.GetSymbol(0)->stave, 0);
    EXPECT_EQ(m.GetSymbol(2)->stave, 1);
}

TEST(FingeringPass, TwoFingeringsOnOneBeamTakeItsTupletAwayAndOneAloneGoesWhereATupletStays)
{
    for (const int onBeam : {1, 2}) {
        SCOPED_TRACE(onBeam);
        FingeringPage f;
        CLocPage& p = f.loc();
        // Stems at 500, 400 and 300 (indices 0, 1 and 2: right to left) under
        // one beam, heads at row 100.
        f.StemWithHead(300, 100);
        f.StemWithHead(400, 100);
        f.StemWithHead(500, 100);
        CLocBeam beam(&p);
        beam.SetFirstBeam(CPoint(300, 20), CPoint(503, 20), 8);
        p.m_mgrBeam.InsertBeam(beam, 0, 0, CLocStem::UPPER);
        p.m_mgrBeam.GetGroup(0).AddStem(0, 1, CLocStem::UPPER);
        p.m_mgrBeam.GetGroup(0).AddStem(0, 2, CLocStem::UPPER);
        // The beam's tuplet number over the middle stem, read as a digit too.
        f.Tuplet(CRect(380, 0, 394, 18), CTuplet::kFromBeam);
        p.m_mgrFingering.Add(0, CRect(380, 0, 394, 18), 3);
        if (onBeam == 2)
            p.m_mgrFingering.Add(0, CRect(480, 0, 494, 18), 3);
        // Enough fingers elsewhere on the page for the page to keep them,
        // over a note of their own on stave 1.
        const int k = p.InsertStemAndRefreshBeamsIds(1, CRect(720, 220, 723, 330));
        p.GetLocStem(1, k).GetEmptyLocNote().m_rcNoteHead = CRect(706, 330, 720, 342);
        for (int d : {1, 1, 1, 2, 2, 2, 4, 4, 4})
            p.m_mgrFingering.Add(1, CRect(700, 350, 710, 364), d);
        p.ResolveTupletFingeringsCollisions();
        if (onBeam == 2) {
            EXPECT_EQ(p.m_arches.GetTuplet(CRect(380, 0, 394, 18)), nullptr) << "two fingerings: no tuplet";
            EXPECT_EQ(p.m_mgrFingering.GetSymbolCount(), 11);
        } else {
            EXPECT_NE(p.m_arches.GetTuplet(CRect(380, 0, 394, 18)), nullptr) << "a single fingering leaves it";
            EXPECT_EQ(p.m_mgrFingering.GetSymbolCount(), 9) << "the digit at the tuplet number goes";
            EXPECT_EQ(p.m_mgrFingering.GetSymbol(0)->stave, 1);
        }
    }
}

TEST(FingeringPass, TheNearestNoteIsSoughtOverEveryStemOfEveryStave)
{
    FingeringPage f;
    CLocPage& p = f.loc();
    EXPECT_EQ(p.StemOfNearestNote(vireo::Rect{0, 0, 10, 10}), std::make_pair(-1, -1)) << "no notes";
    f.StemWithHead(300, 100);
    f.StemWithHead(600, 100);
    const int k = p.InsertStemAndRefreshBeamsIds(1, CRect(450, 220, 453, 330));
    p.GetLocStem(1, k).GetEmptyLocNote().m_rcNoteHead = CRect(436, 300, 450, 312);
    EXPECT_EQ(p.StemOfNearestNote(vireo::Rect{580, 60, 10, 10}), std::make_pair(0, 0));
    EXPECT_EQ(p.StemOfNearestNote(vireo::Rect{280, 60, 10, 10}), std::make_pair(0, 1));
    EXPECT_EQ(p.StemOfNearestNote(vireo::Rect{440, 330, 10, 10}), std::make_pair(1, 0));
}

} // namespace
} // namespace qn
