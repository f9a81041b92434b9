// The set-ups a batch holds back (a system's times, a measure's clef and
// accidental walk) run at the batch's end for every system that held some,
// found through what the manager keeps rather than by asking every system:
// after the batch no system of the part still holds anything back, whatever
// happened to the systems in between.
#include "../Chunks/ChunkTestSupport.h"

#include "Score/Structure/Measure.h"
#include "Score/Structure/StaffCheckBatch.h"
#include "Score/Structure/System.h"
#include "Score/Structure/SystemManager.h"
#include "CaseTable.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace qn {
namespace {

using namespace test;

// The systems of the part that still hold set-ups back, by position.
std::vector<int> Holding(CSystemManager& manager)
{
    std::vector<int> holding;
    for (unsigned long i = 0; i < manager.GetNumOfSystems(); ++i)
        if (manager.GetSystemRef(i)->HasHeldBackSetups())
            holding.push_back(static_cast<int>(i));
    return holding;
}

struct HeldBackCase
{
    const char* name;
    CStaffCheckBatch::Holds holds;
    // Run inside the batch, on a part of six systems.
    std::function<void(ChunkScore&)> inside;
};

void HoldTimes(ChunkScore& s, int system) { s.system(system)->SetupTimePositions(); }
void HoldWalk(ChunkScore& s, int system) { s.measure(system)->SetupClefAndSignaturesinVEs(); }

const HeldBackCase kCases[] = {
    {"OneSystemsTimes", CStaffCheckBatch::Holds::MeasureSetups, [](ChunkScore& s) { HoldTimes(s, 4); }},
    {"AMeasuresWalk", CStaffCheckBatch::Holds::MeasureSetups, [](ChunkScore& s) { HoldWalk(s, 2); }},
    {"TimesAndWalksOfSeveralSystemsLastFirst", CStaffCheckBatch::Holds::StaffWalksAndMeasureSetups,
     [](ChunkScore& s) {
         HoldWalk(s, 5);
         HoldTimes(s, 3);
         HoldWalk(s, 0);
         HoldTimes(s, 0);
     }},
    {"ASystemInsertedBeforeTheHeldOnes", CStaffCheckBatch::Holds::MeasureSetups,
     [](ChunkScore& s) {
         HoldTimes(s, 3);
         HoldWalk(s, 4);
         s.manager().InsertNewSystem(0UL, CSystem::kDefaultWidth, 1);
         HoldWalk(s, 0);
     }},
    {"AHeldSystemRemovedAndDestroyed", CStaffCheckBatch::Holds::MeasureSetups,
     [](ChunkScore& s) {
         HoldTimes(s, 1);
         HoldWalk(s, 1);
         HoldWalk(s, 3);
         CSystem* gone = s.system(1);
         s.manager().RemoveSystemAndMeasures(gone, false, nullptr);
         delete gone;
     }},
    {"AHeldSystemRemovedThenANewOneHeldInItsPlace", CStaffCheckBatch::Holds::MeasureSetups,
     [](ChunkScore& s) {
         HoldWalk(s, 2);
         CSystem* gone = s.system(2);
         s.manager().RemoveSystemAndMeasures(gone, false, nullptr);
         delete gone;
         s.manager().InsertNewSystem(2UL, CSystem::kDefaultWidth, 1);
         HoldTimes(s, 2);
     }},
    {"AnInnerBatchEndsInsideAnOuterOne", CStaffCheckBatch::Holds::StaffWalksAndMeasureSetups,
     [](ChunkScore& s) {
         {
             const CStaffCheckBatch inner(&s.manager(), CStaffCheckBatch::Holds::MeasureSetups);
             HoldTimes(s, 1);
             HoldWalk(s, 5);
         }
         // The outer batch still holds them.
         EXPECT_EQ(Holding(s.manager()), (std::vector<int>{1, 5}));
         HoldWalk(s, 2);
     }},
    // The staff walks' end runs the set-ups while a batch of set-ups is
    // still open: they are held back again, for that batch's end.
    {"AStaffWalksBatchEndsInsideASetupBatch", CStaffCheckBatch::Holds::MeasureSetups,
     [](ChunkScore& s) {
         HoldTimes(s, 4);
         {
             const CStaffCheckBatch inner(&s.manager(), CStaffCheckBatch::Holds::StaffWalks);
             HoldWalk(s, 1);
         }
         EXPECT_TRUE(s.manager().AreSetupsBatched());
         HoldTimes(s, 0);
     }},
};

class HeldBackSetups : public ::testing::TestWithParam<HeldBackCase>
{
};

TEST_P(HeldBackSetups, NoSystemHoldsAnythingBackAfterTheBatch)
{
    ChunkScore s(6);
    {
        const CStaffCheckBatch batch(&s.manager(), GetParam().holds);
        ASSERT_TRUE(s.manager().AreSetupsBatched());
        GetParam().inside(s);
        EXPECT_FALSE(Holding(s.manager()).empty());
    }
    EXPECT_FALSE(s.manager().AreSetupsBatched());
    EXPECT_EQ(Holding(s.manager()), std::vector<int>{});
    // A later batch that holds nothing runs nothing and leaves nothing.
    { const CStaffCheckBatch idle(&s.manager(), GetParam().holds); }
    EXPECT_EQ(Holding(s.manager()), std::vector<int>{});
}

INSTANTIATE_TEST_SUITE_P(Situations, HeldBackSetups, ::testing::ValuesIn(kCases),
                         qn::test::CaseName<HeldBackCase>);

} // namespace
} // namespace qn
