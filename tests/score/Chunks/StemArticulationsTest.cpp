// The articulation set of a stem: its bytes in files of every version, the
// marks the palette inserts, the marks above and below, and the MIDI groups
// that perform them.
#include "ChunkTestSupport.h"
#include "EnfBytes.h"
#include "EnfDamage.h"
#include "Score/Records/ENFLoader.h"
#include "Score/Records/ENFSaver.h"
#include "MIDI/Twin/MidiArticulationGroups.h"
#include "Mac/MacMFC/Properties/GProperties.h"
#include "Mac/MacMFC/Properties/PropertiesOwner.h"
#include "Score/Chunks/StemArticulations.h"
#include "CaseTable.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <vector>

namespace qn {
namespace {

using namespace test;
using A = CStemArticulation;

std::vector<int> AllBytes(const A& set)
{
    std::vector<int> bytes;
    for (int field = 0; field < A::kFields; ++field)
        bytes.push_back(set.GetByte(static_cast<A::Field>(field)));
    return bytes;
}

// A set whose byte i holds the value given for it.
A WithBytes(std::initializer_list<int> values)
{
    A set;
    int field = 0;
    for (int value : values)
        set.SetByte(static_cast<A::Field>(field++), value);
    return set;
}

TEST(StemArticulation, ANewSetHoldsOnlyTheDefaultPercentagesWithoutSettings)
{
    ScopedGlobalOwner none(nullptr);
    EXPECT_EQ(AllBytes(A()), (std::vector<int>{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 50, 30, 15, 0, 0}));
}

TEST(StemArticulation, ANewSetTakesThePercentagesFromTheHiddenSettings)
{
    IPropertiesOwner owner;
    owner.InitializeHiddenProperties(false);
    owner.CreateItem_int(1068, false, 60);  // staccato length
    owner.CreateItem_int(1064, false, 20);  // tenuto lengthening
    ScopedGlobalOwner global(&owner);
    const A set;
    EXPECT_EQ(set.GetByte(A::kStaccatoPercent), 60);
    EXPECT_EQ(set.GetByte(A::kTenutoPercent), 20);
    // 1065 is not declared: the accent keeps its default.
    EXPECT_EQ(set.GetByte(A::kAccentPercent), 15);
}

TEST(StemArticulation, SavesTheAccentPercentageBeforeTheOtherTwo)
{
    const A set = WithBytes({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15});
    CENFSaver saver{CString()};
    set.Save(saver);
    EXPECT_EQ(std::vector<char>(saver.GetBytes(), saver.GetBytes() + saver.GetLength()),
              Bytes({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 13, 11, 12, 14, 15}));
}

struct LoadCase
{
    const char* name;
    unsigned short version;
    std::vector<char> bytes;
    std::vector<int> expected;  // bytes 0 to 14 after loading
};

class StemArticulationLoad : public ::testing::TestWithParam<LoadCase>
{
};

TEST_P(StemArticulationLoad, ReadsTheBytesItsVersionHolds)
{
    const LoadCase& c = GetParam();
    CENFLoader loader(c.bytes, nullptr);
    loader.m_version = c.version;
    A set;
    set.SetByte(A::kSforzato, 2);         // bytes a file does not hold keep their values
    set.SetByte(A::kLowerAccidental, 0x80);
    set.SetByte(A::kUpperAccidental, 0x20);
    set.Load(loader);
    EXPECT_EQ(AllBytes(set), c.expected);
    EXPECT_TRUE(loader.IsAtEnd());
}

INSTANTIATE_TEST_SUITE_P(
    Versions, StemArticulationLoad,
    ::testing::Values(
        LoadCase{"Version586",
                 586,
                 Bytes({0xFF, 0x01, 0x00, 0x00, 0x01,   // staccato above, accent below, tenuto below
                        0x00, 0x00, 0x03, 0xFE, 0x01,   // tremolo 3 strokes, up bow, sforzato
                        0x8F,                           // accent velocity 15, off
                        0x32, 0x1E,                     // staccato 50, tenuto 30
                        0x20, 0xC0}),                   // lower flat, upper double sharp
                 {-1 & 0xFF, 1, 0, 0, 1, 0, 0, 3, 0xFE, 1, 0x32, 0x1E, 0x8F, 0x20, 0xC0}},
        LoadCase{"Version516",
                 516,
                 Bytes({0x00, 0x00, 0xFF, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,  // soft accent above
                        0x02,                                                // sforzando (513)
                        0x0F, 0x32, 0x1E}),                                  // accent, staccato, tenuto
                 {0, 0, 0xFF, 0, 0, 0, 0, 0, 0, 2, 0x32, 0x1E, 0x0F, 0x80, 0x20}},
        LoadCase{"Version512",
                 512,
                 Bytes({0x00, 0x00, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0xFF,  // mordent below, down bow
                        0x0A, 0x28, 0x14}),                                  // accent 10, staccato 40, tenuto 20
                 {0, 0, 0, 0, 0, 1, 0, 0, 0xFF, 2, 0x28, 0x14, 0x0A, 0x80, 0x20}}),
    qn::test::CaseName<LoadCase>);

TEST(StemArticulation, AShortPayloadIsDamage)
{
    CENFLoader loader(Bytes({0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x0F, 0x32, 0x1E, 0x08}), nullptr);  // one byte short
    loader.m_version = 586;
    A set;
    EXPECT_EQ(DamageMessageOf([&] { set.Load(loader); }), kStringFileCorrupted);
}

TEST(StemArticulation, SavedAndLoadedSetsAreEqual)
{
    A set = WithBytes({0xFF, 0, 1, 0, 0xFF, 0, 0, 4, 0xFE, 2, 0x80 | 50, 30, 15, 0x08, 0x30});
    CENFSaver saver{CString()};
    set.Save(saver);
    CENFLoader loader(&saver, nullptr);
    A loaded;
    loaded.Load(loader);
    EXPECT_EQ(loaded, set);
}

struct InsertCase
{
    const char* name;
    ArticulationType kind;
    bool above;
    unsigned int command;
    A::Field field;
    int value;  // the signed value the byte takes
};

class StemArticulationInsert : public ::testing::TestWithParam<InsertCase>
{
};

TEST_P(StemArticulationInsert, PutsTheMarkOfItsCommand)
{
    const InsertCase& c = GetParam();
    A set;
    ASSERT_TRUE(set.Insert(c.kind, c.above));
    EXPECT_EQ(static_cast<signed char>(set.GetByte(c.field)), c.value);
    EXPECT_EQ(A::GetCommand(c.kind), c.command);
    EXPECT_EQ(A::GetArticulationForCommand(c.command), c.kind);
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, StemArticulationInsert,
    ::testing::Values(InsertCase{"Staccato", kArticulationStaccato, true, 16434, A::kStaccato, -1},
                      InsertCase{"TenutoBelow", kArticulationTenuto, false, 16435, A::kTenuto, 1},
                      InsertCase{"Accent", kArticulationAccent, true, 16437, A::kAccent, -1},
                      InsertCase{"SoftAccentBelow", kArticulationSoftAccent, false, 16438, A::kSoftAccent, 1},
                      InsertCase{"Tremolo1", kArticulationTremolo1, true, 16443, A::kTremoloStrokes, 1},
                      InsertCase{"Tremolo2", kArticulationTremolo2, false, 16444, A::kTremoloStrokes, 2},
                      InsertCase{"Tremolo3", kArticulationTremolo3, true, 16445, A::kTremoloStrokes, 3},
                      InsertCase{"Tremolo4", kArticulationTremolo4, true, 16446, A::kTremoloStrokes, 4},
                      InsertCase{"DownBow", kArticulationDownBow, false, 16549, A::kBowing, -1},
                      InsertCase{"UpBow", kArticulationUpBow, true, 16550, A::kBowing, -2},
                      InsertCase{"Sforzando", kArticulationSforzando, false, 16517, A::kSforzato, 2},
                      InsertCase{"Sforzato", kArticulationSforzato, true, 16516, A::kSforzato, 1},
                      InsertCase{"Turn", kArticulationTurn, true, 16548, A::kTurn, -1},
                      InsertCase{"MordentBelow", kArticulationMordent, false, 16441, A::kMordent, 1},
                      InsertCase{"InvertedMordent", kArticulationInvertedMordent, true, 16442,
                                 A::kInvertedMordent, -1}),
    qn::test::CaseName<InsertCase>);

TEST(StemArticulation, InsertingAMarkThatIsThereMovesItAndNeverTogglesItOff)
{
    A set;
    set.Insert(kArticulationStaccato, false);
    EXPECT_EQ(set.GetPlacement(A::kStaccato), 1);
    set.Insert(kArticulationStaccato, true);
    EXPECT_EQ(set.GetPlacement(A::kStaccato), -1);
    set.Insert(kArticulationStaccato, true);
    EXPECT_EQ(set.GetPlacement(A::kStaccato), -1);
}

TEST(StemArticulation, AMordentReplacesTheOtherOrnamentsAndTheirAccidentals)
{
    A set;
    set.Insert(kArticulationTurn, true);
    set.SetByte(A::kInvertedMordent, 1);
    set.SetByte(A::kLowerAccidental, 0x20);
    set.SetByte(A::kUpperAccidental, 0x80);
    set.Insert(kArticulationStaccato, true);
    ASSERT_TRUE(set.Insert(kArticulationMordent, true));
    EXPECT_EQ(set.GetPlacement(A::kMordent), -1);
    EXPECT_EQ(set.GetByte(A::kTurn), 0);
    EXPECT_EQ(set.GetByte(A::kInvertedMordent), 0);
    EXPECT_EQ(set.GetByte(A::kLowerAccidental), 0);
    EXPECT_EQ(set.GetByte(A::kUpperAccidental), 0);
    EXPECT_EQ(set.GetPlacement(A::kStaccato), -1);  // other marks stay
}

TEST(StemArticulation, AnUnknownKindOrCommandChangesNothing)
{
    A set;
    const A before = set;
    EXPECT_FALSE(set.Insert(kArticulationNone, true));
    EXPECT_FALSE(set.Insert(static_cast<ArticulationType>(16), true));
    EXPECT_EQ(set, before);
    EXPECT_EQ(A::GetCommand(static_cast<ArticulationType>(16)), 0u);
    EXPECT_EQ(A::GetArticulationForCommand(16447), kArticulationNone);  // the treble clef's command
}

TEST(StemArticulation, RemovingTheTopMarksLeavesTheMarksBelowAndTheSettings)
{
    A set;
    set.Insert(kArticulationStaccato, true);
    set.Insert(kArticulationTenuto, false);
    set.Insert(kArticulationDownBow, true);
    set.Insert(kArticulationSforzando, true);
    set.Insert(kArticulationTremolo2, true);
    set.SetByte(A::kLowerAccidental, 0x08);
    ASSERT_TRUE(set.HasTopArticulation());
    set.RemoveTopArticulation();
    A expected;
    expected.Insert(kArticulationTenuto, false);
    expected.Insert(kArticulationTremolo2, true);
    expected.SetByte(A::kLowerAccidental, 0x08);
    EXPECT_EQ(set, expected);
    EXPECT_FALSE(set.HasTopArticulation());
    EXPECT_TRUE(set.HasBottomArticulation());
    set.RemoveBottomArticulation();
    EXPECT_FALSE(set.HasBottomArticulation());
    EXPECT_EQ(set.GetByte(A::kTremoloStrokes), 2);
}

TEST(StemArticulation, TopAndBottomFollowTheSignOfEveryPlacement)
{
    for (int field = A::kStaccato; field <= A::kInvertedMordent; ++field) {
        A set;
        set.SetByte(static_cast<A::Field>(field), -5);  // any negative value is above
        EXPECT_TRUE(set.HasTopArticulation()) << field;
        EXPECT_FALSE(set.HasBottomArticulation()) << field;
        set.SetByte(static_cast<A::Field>(field), 7);   // any positive value is below
        EXPECT_FALSE(set.HasTopArticulation()) << field;
        EXPECT_TRUE(set.HasBottomArticulation()) << field;
    }
    A tremolo;
    tremolo.Insert(kArticulationTremolo4, true);
    EXPECT_FALSE(tremolo.HasTopArticulation());
    EXPECT_FALSE(tremolo.HasBottomArticulation());
    A sforzato;
    sforzato.Insert(kArticulationSforzato, false);
    EXPECT_TRUE(sforzato.HasTopArticulation());  // always above
}

std::vector<int> GroupTypes(const A& set)
{
    std::vector<int> types;
    for (const auto& group : MakeArticulationGroups(set)) {
        EXPECT_EQ(group->GetID(), 0xFFFFFFFFu);
        types.push_back(group->GetType());
    }
    return types;
}

TEST(StemArticulation, MakesTheMidiGroupsInPerformingOrder)
{
    A set;
    for (ArticulationType kind : {kArticulationTurn, kArticulationTremolo3, kArticulationTenuto,
                                  kArticulationStaccato, kArticulationSforzato, kArticulationSoftAccent,
                                  kArticulationAccent})
        set.Insert(kind, true);
    set.SetByte(A::kMordent, 1);  // all three ornaments, as an old file may hold them
    set.SetByte(A::kInvertedMordent, 1);
    EXPECT_EQ(GroupTypes(set), (std::vector<int>{7, 6, 4, 8, 9, 14, 15, 16, 18}));
    set.Insert(kArticulationSforzando, true);
    EXPECT_EQ(GroupTypes(set)[2], 5);
}

TEST(StemArticulation, AMarkWhosePerformanceIsOffStillHasItsGroup)
{
    A set;
    set.Insert(kArticulationStaccato, true);
    set.SetByte(A::kStaccatoPercent, 0x80 | 50);
    const auto groups = MakeArticulationGroups(set);
    ASSERT_EQ(groups.size(), 1u);
    const auto* staccato = dynamic_cast<const CMidiStaccatoTenuto*>(groups[0].get());
    ASSERT_NE(staccato, nullptr);
    EXPECT_TRUE(staccato->IsStaccato());
    EXPECT_TRUE(MakeArticulationGroups(A()).empty());
}

} // namespace
} // namespace qn
