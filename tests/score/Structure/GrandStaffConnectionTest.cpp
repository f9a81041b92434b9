// Whether a staff's pedals act on another staff: both in one grand-staff
// group, as the bracketing flags of the staff and of the staves between say.
#include "../Chunks/ChunkTestSupport.h"

#include "Score/Structure/Staff.h"

#include <gtest/gtest.h>

#include <vector>

namespace qn::test {
namespace {

struct ConnectionCase
{
    const char* name;
    std::vector<uint32_t> flags;  // of the staves, top first
    int from;
    int to;
    bool connected;
};

TEST(GrandStaffConnection, FollowsTheFlagsOfTheStaffAndOfTheStavesBetween)
{
    const std::vector<ConnectionCase> cases = {
        {"first to last of a pair", {0x301, 0x501}, 0, 1, true},
        {"last to first of a pair", {0x301, 0x501}, 1, 0, true},
        {"a staff with itself as a member", {0x301, 0x501}, 0, 0, true},
        {"a staff with itself outside any group", {0x007, 0x501}, 0, 0, false},
        {"no grand-staff bits", {0x007, 0x501}, 0, 1, false},
        {"a third staff below the pair", {0x301, 0x501, 0x007}, 0, 2, false},
        {"the pair's last to a staff below", {0x301, 0x501, 0x007}, 1, 2, false},
        {"through a middle member", {0x301, 0x101, 0x501}, 0, 2, true},
        {"upwards through a middle member", {0x301, 0x101, 0x501}, 2, 0, true},
        {"a middle staff that is not a member", {0x301, 0x001, 0x501}, 0, 2, false},
        {"a group closed on the way down", {0x301, 0x501, 0x301, 0x501}, 0, 3, false},
        {"a group opened on the way up", {0x301, 0x501, 0x301, 0x501}, 3, 0, false},
        {"the target's own flags are not asked", {0x301, 0x007}, 0, 1, true},
        {"a first staff looks no higher", {0x501, 0x301}, 1, 0, false},
    };
    for (const ConnectionCase& c : cases) {
        SCOPED_TRACE(c.name);
        ChunkScore score(1);
        for (std::size_t i = 1; i < c.flags.size(); ++i)
            score.AddStaff();
        CSystemManager& manager = score.manager();
        for (std::size_t i = 0; i < c.flags.size(); ++i)
            manager.GetStaffRef(static_cast<int>(i))->SetBracketingDirect(c.flags[i]);
        EXPECT_EQ(manager.GetStaffRef(c.from)->IsGrandStaffConnectedWith(manager.GetStaffRef(c.to)), c.connected);
    }
    ChunkScore score(1);
    score.manager().GetStaffRef(0)->SetBracketingDirect(0x301);
    EXPECT_FALSE(score.manager().GetStaffRef(0)->IsGrandStaffConnectedWith(nullptr));
    CStaff loose(99);
    EXPECT_FALSE(score.manager().GetStaffRef(0)->IsGrandStaffConnectedWith(&loose));
}

} // namespace
} // namespace qn::test
