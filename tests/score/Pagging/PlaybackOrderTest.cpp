// The playback order of small parts: repeats, endings, nested repeats and
// jumps unrolled into (system, pass) sequences.
#include "PaggingTestSupport.h"
#include "RepeatLayout.h"

#include "Score/Pagging/PlaybackOrderGenerator.h"
#include "CaseTable.h"

#include <gtest/gtest.h>

#include <string>

namespace qn::test {
namespace {

struct OrderCase
{
    const char* name;
    const char* layout;
    const char* order;
};

const OrderCase kOrderCases[] = {
    {"plain", "m m m", "0 1 2"},
    {"first repeat sign backward", "m m :| m", "0 1 0.1 1.1 2"},
    {"forward and backward", "m |: m m :| m", "0 1 2 1.1 2.1 3"},
    {"two repeats one after the other", "|: m :|: m :| m", "0 0.1 1 1.1 2"},
    {"endings 1 and 2", "m |: m [1 m :| ] [2 m ] m", "0 1 2 1.1 3 4"},
    {"endings 1, 2 and 3", "m |: m [1 m :| ] [2 m :| ] [3 m ] m", "0 1 2 1.1 3 1.2 4 5"},
    {"one ending for the first two passes", "|: x3 m [1,2 m :| ] [3 m ] m", "0 1 0.1 1.1 0.2 2 3"},
    {"endings without a forward repeat", "m [1 m :| ] [2 m ] m", "0 1 0.1 2 3"},
    {"times 3", "m |: x3 m m :| m", "0 1 2 1.1 2.1 1.2 2.2 3"},
    {"times 0", "m |: x0 m m :| m", "0 3"},
    {"repeat nested in the first ending", "|: m [1 |: m :| ] [2 m ] m", "0 1 1.1 0.1 2 3"},
    {"repeat nested in the second ending", "|: m [1 m :|: ] [2 m :| ] m", "0 1 0.1 2 2.1 3"},
    {"D.C.", "m m m DC", "0 1 2 0.1 1.1 2.1"},
    {"D.C. ends the part at its barline", "m m DC m", "0 1 0.1 1.1"},
    {"D.S.", "m Segno m m DS m", "0 1 2 1.1 2.1 3"},
    {"D.C. al Fine", "m m Fine m DC@Fine", "0 1 2 0.1 1.1"},
    {"D.S. al Fine", "m Segno m Fine m DS@Fine", "0 1 2 1.1"},
    {"D.C. al Segno", "m m Segno m DC@Segno m", "0 1 2 0.1 1.1 3"},
    {"D.C. al Coda with an earlier To Coda", "m ToCoda m m DC@Coda Coda m", "0 1 2 0.1 3"},
    {"D.S. al Coda with an earlier To Coda", "m Segno m ToCoda m DS@Coda Coda m", "0 1 2 1.1 3"},
    {"To Coda inside a repeat acts at once without an al Coda jump", "|: m ToCoda m :| m Coda m", "0 3"},
    {"To Coda inside a repeat ends a D.C. al Coda replay", "|: m ToCoda m :| m DC@Coda Coda m",
     "0 1 0.1 1.1 2 0.2 3"},
    {"D.C. at a repeat end acts in the last pass", "m |: m DC :| m", "0 1 1.1 0.1 1.2 2"},
    {"D.S. al Coda at a repeat end", "m Segno m ToCoda |: m :| DS@Coda Coda m", "0 1 2 2.1 1.1 3"},
    {"jumps at repeat ends: a D.C. outside waits for the second time", "m DC |: m :| DC@Fine m Fine",
     "0 1 1.1 0.1 0.2"},
    {"D.S. without a segno ends the walk", "m m DS m", "0 1"},
    {"To Coda without a coda ends the walk", "m ToCoda m m", "0"},
    {"D.C. al Coda without a coda is passed over", "m m DC@Coda m", "0 1 2"},
    {"D.S. al Coda without a segno is passed over", "m ToCoda m Coda DS@Coda m", "0 1 2"},
    {"D.C. al Fine without a Fine is passed over", "m m DC@Fine m", "0 1 2"},
    {"D.S. al Fine without a segno is passed over", "m Fine m DS@Fine m", "0 1 2"},
};

class PlaybackOrderCases : public ::testing::TestWithParam<OrderCase>
{
};

TEST_P(PlaybackOrderCases, UnrollsToTheSystemsAndPasses)
{
    const OrderCase& c = GetParam();
    ChunkScore s(CountSystems(c.layout));
    ApplyRepeatLayout(s, c.layout);
    CPlaybackOrder order;
    s.part().SetupPlaybackOrder(order);
    EXPECT_EQ(OrderText(order), c.order) << c.layout;
    for (int i = 0; i < order.GetSize(); ++i)
        EXPECT_EQ(order.GetAt(i).system, s.system(order.GetAt(i).index));
}

INSTANTIATE_TEST_SUITE_P(Parts, PlaybackOrderCases, ::testing::ValuesIn(kOrderCases), CaseName<OrderCase>);

TEST(PlaybackOrderTest, RepeatTimesAbove32PlayThe32PassesAMaskHolds)
{
    for (const char* layout : {"|: x40 m :| m", "|: x2147483647 m :| m"}) {
        ChunkScore s(2);
        ApplyRepeatLayout(s, layout);
        CPlaybackOrder order;
        s.part().SetupPlaybackOrder(order);
        ASSERT_EQ(order.GetSize(), 33) << layout;
        EXPECT_EQ(order.GetAt(31).index, 0);
        EXPECT_EQ(order.GetAt(31).pass, 31);
        EXPECT_EQ(order.GetAt(32).index, 1);
    }
}

TEST(PlaybackOrderTest, TheThirtySecondEndingAndANestedRepeatOf40TimesStayWithin32Passes)
{
    // Ending 32 is the highest pass a mask holds.
    {
        ChunkScore s(3);
        ApplyRepeatLayout(s, "|: m [32 m ] m");
        CPlaybackOrder order;
        s.part().SetupPlaybackOrder(order);
        ASSERT_EQ(order.GetSize(), 32 + 1 + 1);
        EXPECT_EQ(order.GetAt(order.GetSize() - 2).index, 1);
        EXPECT_EQ(order.GetAt(order.GetSize() - 1).index, 2);
    }
    // A nested repeat of 40 times expands the first ending's pass into 32;
    // the passes past them are dropped, not shifted into others.
    {
        ChunkScore s(4);
        ApplyRepeatLayout(s, "|: m [1 |: x40 m :| ] [2 m ] m");
        CPlaybackOrder order;
        s.part().SetupPlaybackOrder(order);
        ASSERT_FALSE(order.IsEmpty());
        EXPECT_EQ(order.GetAt(0).index, 0);
        EXPECT_EQ(order.GetAt(1).index, 1);
        EXPECT_EQ(order.GetAt(order.GetSize() - 1).index, 3);
        int nested = 0;
        for (int i = 0; i < order.GetSize(); ++i)
            nested += order.GetAt(i).index == 1 ? 1 : 0;
        EXPECT_EQ(nested, 32);
    }
}

TEST(PlaybackOrderTest, APartWithoutSystemsPlaysNothing)
{
    CPlaybackOrder order;
    CPlaybackOrderGenerator(nullptr).Generate(order);
    EXPECT_TRUE(order.IsEmpty());
}

TEST(PlaybackOrderTest, PassesExpandAroundANestedRepeat)
{
    // The first of two passes repeats a nested range twice: a system of
    // the nested repeat plays in the expanded passes 0 and 1, one outside
    // it in pass 0 only, and the second pass moves to pass 2.
    CMeasurePlayData inside;
    inside.plays = 0b01;
    inside.nested = 0b01;
    inside.times = 2;
    inside.CommitDuplicate(0b01, 2);
    EXPECT_EQ(inside.plays, 0b011u);
    CMeasurePlayData outside;
    outside.CommitDuplicate(0b01, 2);
    EXPECT_EQ(outside.plays, 0b101u);
    CMeasurePlayData secondEnding;
    secondEnding.plays = 0b10;
    secondEnding.CommitDuplicate(0b01, 2);
    EXPECT_EQ(secondEnding.plays, 0b100u);
}

TEST(PlaybackOrderTest, TheNearestPlayedSystemIsLookedForAfterBeforeBefore)
{
    // Systems 1 and 3 are skipped (times 0): system 1 finds 2 after it
    // before 0 before it; system 3, the last, finds 2 before it.
    ChunkScore s(4);
    ApplyRepeatLayout(s, "m |: x0 m :| m |: x0 m :|");
    CPlaybackOrder order;
    s.part().SetupPlaybackOrder(order);
    ASSERT_EQ(OrderText(order), "0 2");
    EXPECT_EQ(order.FindNearestSystem(s.system(0), true, true), 0);
    EXPECT_EQ(order.FindNearestSystem(s.system(1), true, true), 1);
    EXPECT_EQ(order.FindNearestSystem(s.system(1), false, true), 0);
    EXPECT_EQ(order.FindNearestSystem(s.system(3), true, true), 1);
    EXPECT_EQ(order.FindNearestSystem(s.system(3), true, false), -1);
    EXPECT_EQ(order.FindNearestSystem(s.system(1), false, false), -1);
    EXPECT_EQ(order.FindNearestSystem(nullptr, true, true), -1);
    CPlaybackOrder empty;
    EXPECT_EQ(empty.FindNearestSystem(s.system(1), true, true), -1);
}

} // namespace
} // namespace qn::test
