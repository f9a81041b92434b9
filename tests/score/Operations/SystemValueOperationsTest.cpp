// The system value changes: a layout-parameter change reaches only that
// parameter, whatever number it is given, and undo gives back the system.
#include "../Chunks/ChunkTestSupport.h"

#include "Score/Operations/ScoreStructureOperations.h"

#include <gtest/gtest.h>

#include <climits>

namespace qn {
namespace {

using namespace test;

void Execute(ChunkScore& s, CAtomOperation* atom)
{
    s.op().BeginOperation(44000);
    s.op().ExecuteAtom(atom);
    s.op().FinishOperation();
}

TEST(SystemValueOperations, AParameterNumberTheSystemLacksChangesNothing)
{
    for (int param : {-1, -2, -3, 6, 100, INT_MIN, INT_MAX}) {
        SCOPED_TRACE("parameter " + std::to_string(param));
        ChunkScore s(2);
        CSystem* system = s.system(0);
        Execute(s, new COpSystemSetMultiRest(system, 3));
        const int width = system->GetFavouriteWidth();
        const std::vector<char> before = SaveBytes(s.score());
        Execute(s, new COpSystemFavSysParam(system, static_cast<CSystem::system_param>(param), 5));
        EXPECT_EQ(system->GetFavouriteWidth(), width);
        EXPECT_EQ(system->GetMultiRest(), 3);
        const std::vector<char> after = SaveBytes(s.score());
        EXPECT_TRUE(after == before) << FirstDifference(after, before);
        ASSERT_TRUE(s.undo().Undo());
        const std::vector<char> undone = SaveBytes(s.score());
        EXPECT_TRUE(undone == before) << FirstDifference(undone, before);
    }
}

TEST(SystemValueOperations, EachSelectorSetsItsOwnValue)
{
    struct Case
    {
        const char* name;
        std::function<CAtomOperation*(CSystem*)> make;
        std::function<int(const CSystem*)> read;
        int expected;
    };
    const Case cases[] = {
        {"width", [](CSystem* system) { return new COpSystemResize(system, 7000); },
         [](const CSystem* system) { return system->GetFavouriteWidth(); }, 7000},
        {"multi-measure rest", [](CSystem* system) { return new COpSystemSetMultiRest(system, 4); },
         [](const CSystem* system) { return system->GetMultiRest(); }, 4},
        {"left indent",
         [](CSystem* system) { return new COpSystemFavSysParam(system, CSystem::kLeftIndent, 300); },
         [](const CSystem* system) { return system->GetFavouriteSystemParam(CSystem::kLeftIndent); }, 300},
        {"system distance",
         [](CSystem* system) { return new COpSystemFavSysParam(system, CSystem::kSystemDistance, 900); },
         [](const CSystem* system) { return system->GetFavouriteSystemParam(CSystem::kSystemDistance); }, 900},
        {"lock",
         [](CSystem* system) { return new COpSystemFavSysParam(system, CSystem::kLockToTimeSignature, 0); },
         [](const CSystem* system) { return system->GetFavouriteSystemParam(CSystem::kLockToTimeSignature); }, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ChunkScore s(2);
        CSystem* system = s.system(0);
        const int old = c.read(system);
        ASSERT_NE(old, c.expected);
        s.ExpectUndoAndRedo([&] { Execute(s, c.make(system)); });
        EXPECT_EQ(c.read(system), c.expected);
        ASSERT_TRUE(s.undo().Undo());
        EXPECT_EQ(c.read(system), old);
    }
}

} // namespace
} // namespace qn
