// The time-signature manager's rules as tables: the two roads of adding,
// the conflicts between entries of one system, the stems through time
// signatures, and the one at the end of a system that is held but not
// written.

#include "../LocTestSupport.h"
#include "../StaffTestSupport.h"

#include "Mac/MacMFC/Core/StandInCalls.h"
#include "Recognition/Builder/LocScoreCreator.h"
#include "Recognition/Notes/LocStem.h"
#include "Recognition/Page/LocMgrTimeSign.h"
#include "Recognition/Page/LocPage.h"
#include "Recognition/Page/LocStave.h"
#include "Recognition/Run/RecogRoutines.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qn {
namespace {

// Three staves 80 high (spacing 20) from x 100 to 1900, at y 60, 260 and
// 460; the first two one system, the third a system of its own.
struct TimePage
{
    TimePage() : page(2000, 700), ctx(page)
    {
        PageDescr& pd = ctx.page();
        pd.staveCount = 3;
        for (int i = 0; i < 3; ++i)
            test::MakeStaveDescr(pd.staves[i], 100, 1900, 60 + 200 * i, 20);
        test::JoinSystem(pd, 0, 1);
        for (int i = 0; i < 3; ++i)
            loc().SetStaveParams(i, &pd.staves[i], &ctx.context.pageHeader, 10, 12, 0);
    }
    CLocPage& loc() { return ctx.context.locPage; }
    CLocMgrTimeSign& mgr() { return loc().m_mgrTimeSign; }
    static CRect On(int stave, int x, int w = 30) { return CRect(x, 60 + 200 * stave, x + w, 140 + 200 * stave); }
    test::TestPage page;
    test::PageContext ctx;
};

TEST(TimeSignatureManager, TheProjectionRoadGathersASystemsStaves)
{
    TimePage p;
    CRect a = TimePage::On(0, 300), b = TimePage::On(1, 300), c = TimePage::On(1, 600);
    p.mgr().Add(false, 0, a, 3, 4);   // nothing held yet: a new entry
    ASSERT_EQ(p.mgr().GetSymbolCount(), 1);
    p.mgr().Add(false, 1, b, 3, 4);   // the same numbers: an occurrence
    ASSERT_EQ(p.mgr().GetSymbolCount(), 1);
    EXPECT_EQ(p.mgr().GetEntry(0)->occurrences.size(), 2u);
    EXPECT_EQ(p.mgr().GetEntry(0)->rect, CRect(300, 60, 330, 340));
    p.mgr().Add(false, 1, c, 2, 4);   // other numbers on a following stave: lost
    EXPECT_EQ(p.mgr().GetSymbolCount(), 1);
    EXPECT_EQ(p.mgr().GetEntry(0)->occurrences.size(), 2u);
    p.mgr().Add(true, 1, c, 2, 4);    // the first stave of a system: a new entry
    EXPECT_EQ(p.mgr().GetSymbolCount(), 2);
    EXPECT_FALSE(p.mgr().GetEntry(0)->IsFullyRecognizedByVireo());
}

TEST(TimeSignatureManager, TheNetworkRoadJoinsFromSixHundredPerMille)
{
    struct Row
    {
        int x;        // of the new rectangle, 1000 wide, on stave 1
        int stave;
        bool added;
        int entries;
        size_t occurrences;
    } rows[] = {
        {400, 1, true, 1, 2},    // 600 per mille of the narrower: joins
        {401, 1, false, 1, 1},   // 599: not
        {0, 0, false, 1, 1},     // meets an occurrence: already known
        {400, 2, true, 2, 1},    // another system: a new entry
        {1200, 1, true, 2, 1},   // no overlap in the system: a new entry on its first stave
    };
    for (const Row& r : rows) {
        TimePage p;
        CRect held(0, 60, 1000, 140);
        p.mgr().Add(true, 0, held, 4, 4);
        const vireo::Rect v{r.x, 60 + 200 * r.stave, 1000, 80};
        EXPECT_EQ(p.mgr().Add(v, 4, 4), r.added) << r.x << " on " << r.stave;
        ASSERT_EQ(p.mgr().GetSymbolCount(), r.entries);
        EXPECT_EQ(p.mgr().GetEntry(0)->occurrences.size(), r.occurrences);
        if (r.entries == 2) {
            EXPECT_EQ(p.mgr().GetEntry(1)->stave, r.stave == 2 ? 2 : 0);
        }
    }
    // Other numbers at an overlap of the same system: nothing.
    TimePage p;
    CRect held(0, 60, 1000, 140);
    p.mgr().Add(true, 0, held, 4, 4);
    EXPECT_FALSE(p.mgr().Add(vireo::Rect{0, 260, 1000, 80}, 3, 4));
}

TEST(TimeSignatureManager, ConflictsNetConfirmedThenOccurrencesThenOrder)
{
    struct Occ
    {
        int stave;
        bool net;
    };
    struct Row
    {
        const char* what;
        int numA, numB;
        std::vector<Occ> a, b;
        int survivorNumerator;   // -1: both stay
        size_t survivorOccurrences;
    } rows[] = {
        {"net-confirmed beats more occurrences", 3, 4, {{0, true}, {1, true}}, {{0, false}, {1, false}, {0, false}}, 3, 2},
        {"net-confirmed second", 4, 3, {{0, false}, {1, false}}, {{0, true}}, 3, 1},
        {"more occurrences", 3, 4, {{0, false}}, {{0, false}, {1, false}}, 4, 2},
        {"a tie: the earlier", 3, 4, {{0, false}, {1, false}}, {{0, false}, {1, false}}, 3, 2},
        {"the same numbers merge", 3, 3, {{0, false}}, {{1, false}}, 3, 2},
    };
    for (const Row& r : rows) {
        TimePage p;
        auto entry = [](int num, const std::vector<Occ>& occ, int x) {
            CLocMgrTimeSign::TLocMgrTimeSignData e(occ[0].stave, TimePage::On(occ[0].stave, x), num, 4, occ[0].net);
            for (size_t i = 1; i < occ.size(); ++i)
                e.AddTime({TimePage::On(occ[i].stave, x + 2 * static_cast<int>(i)), occ[i].net});
            return e;
        };
        CLocMgrTimeSign::TLocMgrTimeSignData a = entry(r.numA, r.a, 300), b = entry(r.numB, r.b, 310);
        const int result = p.mgr().ResolveConflicts(a, b);
        const int expected = r.numA == r.numB || r.survivorNumerator == r.numA ? 1 : -1;
        EXPECT_EQ(result, expected) << r.what;
        if (r.numA == r.numB) {
            EXPECT_EQ(a.occurrences.size(), r.survivorOccurrences) << r.what;
        }
    }
}

TEST(TimeSignatureManager, ResolvingTheListKeepsOnePerPlaceAndSystem)
{
    TimePage p;
    CRect a0 = TimePage::On(0, 300), a1 = TimePage::On(1, 300), c = TimePage::On(2, 300), b0 = TimePage::On(0, 310),
          b1 = TimePage::On(1, 305);
    p.mgr().Add(true, 0, a0, 3, 4);
    p.mgr().Add(false, 1, a1, 3, 4);
    p.mgr().Add(true, 2, c, 3, 4);   // another system at the same x: kept
    p.mgr().Add(true, 0, b0, 3, 4);  // the same numbers, overlapping: merged into the first
    p.mgr().Add(false, 1, b1, 3, 4);
    p.mgr().ResolveConflicts();
    ASSERT_EQ(p.mgr().GetSymbolCount(), 2);
    EXPECT_EQ(p.mgr().GetEntry(0)->occurrences.size(), 2u) << "b's occurrences meet a's and are dropped";
    EXPECT_EQ(p.mgr().GetEntry(1)->stave, 2);
}

TEST(TimeSignatureManager, StemsThroughTimeSignaturesOfAnyStaveGo)
{
    TimePage p;
    CRect a = TimePage::On(0, 300);
    p.mgr().Add(true, 0, a, 2, 4);
    p.loc().GetLocStave(0)->InsertStem(CRect(310, 50, 312, 120));
    p.loc().GetLocStave(0)->InsertStem(CRect(500, 50, 502, 120));
    p.loc().GetLocStave(1)->InsertStem(CRect(315, 100, 317, 150));   // reaches into stave 0's time signature
    p.mgr().RemoveCollidingStems(p.loc());
    EXPECT_EQ(p.loc().GetLocStave(0)->GetStemCount(), 1);
    EXPECT_EQ(p.loc().GetLocStave(1)->GetStemCount(), 0);
}

TEST(TimeSignatureManager, TheRightmostInTheLastStaffSquareIsNotWritten)
{
    struct Row
    {
        int x;
        bool written;
    } rows[] = {
        {1830, false},   // touches [1820, 1900)
        {1789, true},    // ends at 1819
        {1660, true},    // two staff heights further left
    };
    for (const Row& r : rows) {
        TimePage p;
        CRect first = TimePage::On(0, 300), last = TimePage::On(0, r.x);
        p.mgr().Add(true, 0, first, 4, 4);
        p.mgr().Add(true, 0, last, 3, 4);
        CLocScoreCreator creator;
        TakeStandInCalls();
        p.mgr().InsertSymbolToEMF(1, creator, 0);
        p.mgr().InsertSymbolToEMF(0, creator, 0);
        p.mgr().InsertSymbolToEMF(9, creator, 0);   // out of range: the first entry
        std::vector<std::string> expected;
        if (r.written)
            expected.push_back("CLocScoreCreator::InsertTimeSignatureToCurrentSystem(0," + std::to_string(r.x) + ",3,4)");
        expected.push_back("CLocScoreCreator::InsertTimeSignatureToCurrentSystem(0,300,4,4)");
        expected.push_back("CLocScoreCreator::InsertTimeSignatureToCurrentSystem(0,300,4,4)");
        EXPECT_EQ(TakeStandInCalls(), expected) << r.x;
    }
}

} // namespace
} // namespace qn
