// The object factory over a record stream, the identifier map, the
// hierarchy sort and the renumbering of loaded objects.
#include "EnfRecordBytes.h"
#include "EnfTestSupport.h"

#include "Score/Records/IDRecalculator.h"
#include "Score/Records/ScoreObjectFactory.h"
#include "Score/Records/ScoreObjectList.h"
#include "Score/Chunks/BarlineChunk.h"
#include "Score/Chunks/TimeSignatureChunk.h"
#include "Score/Records/Hierarchy.h"
#include "Undo/ScoreIdGenerator.h"
#include "Score/Structure/Measure.h"
#include "Score/Structure/Part.h"
#include "Score/Structure/Staff.h"
#include "Score/Structure/System.h"
#include "Score/Structure/SystemManager.h"
#include "CaseTable.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace qn {
namespace {

using namespace test;

// Destroys what a test's list holds.
struct OwningList
{
    CScoreObjectList list;
    ~OwningList() { list.DeleteObjects(); }
};

std::vector<std::string> Names(const CScoreObjectList& list)
{
    std::vector<std::string> names;
    for (const CScoreObject* object : list)
        if (const auto* part = dynamic_cast<const CPart*>(object))
            names.push_back(part->GetName().ToStdString());
    return names;
}

std::vector<uint32_t> Ids(const CScoreObjectList& list)
{
    std::vector<uint32_t> ids;
    for (const CScoreObject* object : list)
        ids.push_back(object->GetID());
    return ids;
}

TEST(ScoreObjectFactory, HoldsOneRowPerCodeAndCreatesThePartWithTheStoredIdentifier)
{
    std::vector<uint32_t> codes;
    for (auto row = ScoreObjectFactoryBegin(); row != ScoreObjectFactoryEnd(); ++row) {
        EXPECT_EQ(std::count(codes.begin(), codes.end(), row->code), 0) << "code listed twice";
        codes.push_back(row->code);
    }
    const std::unique_ptr<CScoreObject> part = CreateScoreObject(0x70617274, 4711);  // 'part'
    ASSERT_NE(dynamic_cast<CPart*>(part.get()), nullptr);
    EXPECT_EQ(part->GetID(), 4711u);
    EXPECT_EQ(CreateScoreObject(0x73636F72, 1), nullptr);  // 'scor': read before the factory runs
    EXPECT_EQ(CreateScoreObject(0x736C757E, 1), nullptr);  // 'slu~': pieces are never read
}

TEST(ScoreObjectList, EmptyDataGiveAnEmptyList)
{
    CENFLoader reader(std::vector<char>{}, nullptr);
    OwningList owner;
    EXPECT_TRUE(owner.list.Load(reader));
    EXPECT_TRUE(owner.list.empty());
}

TEST(ScoreObjectList, SkipsARecordOfAnUnknownCodeBetweenTwoParts)
{
    CENFLoader reader(Concat({
                          Record("part", 7, PartPayload("First", {}, {})),
                          Record("zzzz", 8, test::Bytes({1, 2, 3, 4, 5})),  // unknown: skipped by its length
                          Record("part", 9, PartPayload("Second", {}, {})),
                      }),
                      nullptr);
    OwningList owner;
    ASSERT_TRUE(owner.list.Load(reader));
    EXPECT_EQ(Names(owner.list), (std::vector<std::string>{"First", "Second"}));
    EXPECT_EQ(Ids(owner.list), (std::vector<uint32_t>{7, 9}));
    EXPECT_TRUE(reader.IsAtEnd());
}

TEST(ScoreObjectList, ARecordLongerThanItsPayloadReaderStillFramesTheNextRecord)
{
    std::vector<char> padded = PartPayload("First", {}, {});
    padded.push_back(0x55);  // two bytes the reader does not know
    padded.push_back(0x66);
    CENFLoader reader(Concat({Record("part", 7, padded), Record("part", 9, PartPayload("Second", {}, {}))}),
                      nullptr);
    OwningList owner;
    ASSERT_TRUE(owner.list.Load(reader));
    EXPECT_EQ(Names(owner.list), (std::vector<std::string>{"First", "Second"}));
}

struct DamageCase
{
    const char* name;
    std::vector<char> bytes;
};

class ScoreObjectListDamage : public ::testing::TestWithParam<DamageCase>
{
};

TEST_P(ScoreObjectListDamage, FailsAndLeavesTheListAsItWas)
{
    CENFLoader reader(GetParam().bytes, nullptr);
    OwningList owner;
    owner.list.Add(new CScoreObject(0x636C6566, 1));  // 'clef', listed before the load
    EXPECT_FALSE(owner.list.Load(reader));
    EXPECT_EQ(Ids(owner.list), (std::vector<uint32_t>{1}));
}

std::vector<char> FirstPart()
{
    return Record("part", 7, PartPayload("First", {}, {}));
}

// The first 20 bytes of a part's payload: it ends inside the page templates.
std::vector<char> CutPartPayload()
{
    const std::vector<char> whole = PartPayload("Second", {}, {});
    return std::vector<char>(whole.begin(), whole.begin() + 20);
}

INSTANTIATE_TEST_SUITE_P(
    Records, ScoreObjectListDamage,
    ::testing::Values(
        DamageCase{"LengthZeroAfterAPart",
                   Concat({FirstPart(), Code("part"), U16(0), U32(9), PartPayload("Second", {}, {})})},
        DamageCase{"LengthShorterThanTheHeader", Concat({FirstPart(), Code("zzzz"), U16(6), U32(9), U32(0)})},
        DamageCase{"RecordReachingPastTheData", Concat({FirstPart(), Code("zzzz"), U16(40), U32(9), U32(0)})},
        DamageCase{"HeaderCutShort", Concat({FirstPart(), Code("part"), U16(10)})},
        // The record ends inside the page templates: the payload reader
        // would read past it.
        DamageCase{"PayloadReadingPastItsRecord",
                   Concat({FirstPart(), Code("part"), U16(10 + 20), U32(9), CutPartPayload(), FirstPart()})}),
    qn::test::CaseName<DamageCase>);

TEST(ScoreObjectList, MapKeepsTheLaterOfTwoObjectsWithOneIdentifierAndReportsTheDuplicate)
{
    OwningList owner;
    auto* first = new CScoreObject(0x636C6566, 5);
    auto* other = new CScoreObject(0x636C6566, 6);
    auto* second = new CScoreObject(0x636C6566, 5);
    for (CScoreObject* object : {first, other, second})
        owner.list.Add(object);
    CScoreObject::IDMap map{{99, first}};
    owner.list.CreateMap(map);
    EXPECT_EQ(map.size(), 2u);
    EXPECT_EQ(map.Find(5), second);
    EXPECT_EQ(map.Find(6), other);
    EXPECT_EQ(map.Find(99), nullptr);
    unsigned duplicate = 0;
    EXPECT_TRUE(owner.list.FindDuplicateID(duplicate));
    EXPECT_EQ(duplicate, 5u);
    owner.list.Remove(second);
    delete second;
    EXPECT_FALSE(owner.list.FindDuplicateID(duplicate));
}

TEST(ScoreObjectList, ReportsTheIdentifierWhoseRepeatComesFirstInListOrder)
{
    struct Case
    {
        std::vector<unsigned> ids;
        bool found;
        unsigned reported;
    };
    const Case cases[] = {
        {{9, 5, 9, 5}, true, 9},
        {{5, 9, 9, 5}, true, 9},
        {{7, 3, 8, 1, 3}, true, 3},
        {{7, 3, 8, 1}, false, 0},
        {{}, false, 0},
    };
    for (const Case& c : cases) {
        OwningList owner;
        for (unsigned id : c.ids)
            owner.list.Add(new CScoreObject(0x636C6566, id));
        unsigned duplicate = 0;
        EXPECT_EQ(owner.list.FindDuplicateID(duplicate), c.found) << ::testing::PrintToString(c.ids);
        EXPECT_EQ(duplicate, c.reported) << ::testing::PrintToString(c.ids);
    }
}

TEST(ScoreObjectList, HierarchySortPutsContainersFirstAndKeepsFileOrderWithinALevel)
{
    const uint32_t clef = 0x636C6566, part = 0x70617274, staff = 0x73746166, system = 0x73797374;
    const uint32_t unknown = 0x7A7A7A7A, temk = 0x74656D6B;
    OwningList owner;
    const std::vector<std::pair<uint32_t, uint32_t>> input = {
        {clef, 1}, {system, 2}, {unknown, 3}, {staff, 4}, {part, 5}, {clef, 6}, {temk, 7}, {staff, 8}, {part, 9}};
    for (const auto& [type, id] : input)
        owner.list.Add(new CScoreObject(type, id));
    owner.list.HierarchySort();
    // Parts, staves, systems, clefs (file order kept), then the codes
    // without a level of their own in file order.
    EXPECT_EQ(Ids(owner.list), (std::vector<uint32_t>{5, 9, 4, 8, 2, 1, 6, 3, 7}));
}

TEST(Hierarchy, LevelsOfTheTable)
{
    struct Row
    {
        const char* code;
        int level;
    };
    for (const Row& row : {Row{"scor", 0}, Row{"part", 1}, Row{"brln", 4}, Row{"tstm", 7}, Row{"tre-", 74},
                           Row{"tre~", 75}, Row{"pdv~", 77}, Row{"lpv~", 78}, Row{"temk", 77}, Row{"vis~", 77}}) {
        const uint32_t code = (static_cast<uint32_t>(row.code[0]) << 24) | (static_cast<uint32_t>(row.code[1]) << 16) |
                              (static_cast<uint32_t>(row.code[2]) << 8) | static_cast<uint32_t>(row.code[3]);
        EXPECT_EQ(CHierarchy::GetHierarchy(code), row.level) << row.code;
    }
    EXPECT_EQ(CHierarchy::end() - CHierarchy::begin(), 77);
}

TEST(IDRecalculator, GivesTheNextIdentifiersInListOrder)
{
    OwningList owner;
    for (uint32_t id : {900u, 3u, 900u})
        owner.list.Add(new CScoreObject(0x636C6566, id));
    CScoreIdGenerator generator;
    generator.m_nLastID = 41;
    CIDRecalculator recalculate(&generator);
    recalculate(owner.list);
    EXPECT_EQ(Ids(owner.list), (std::vector<uint32_t>{42, 43, 44}));
    EXPECT_EQ(generator.m_nLastID, 44u);

    CScoreObjectList empty;
    recalculate(empty);
    EXPECT_EQ(generator.m_nLastID, 44u);
}

TEST(ScoreObjectList, DeletingUnclaimedObjectsTakesWhatTheyHoldWithThem)
{
    // A part that no score claimed, with its own staff and system, and a
    // staff that nothing holds.
    auto* orphanPart = new CPart(1);
    orphanPart->CreatePart(nullptr, 2, 3, 4, 5, 6);
    auto* kept = new CScoreObject(0x636C6566, 7);
    auto* looseStaff = new CStaff(8);
    OwningList owner;
    orphanPart->AddToList(owner.list);
    owner.list.Add(kept);
    owner.list.Add(looseStaff);
    CScoreObjectList claimed;
    claimed.Add(kept);
    owner.list.DeleteObjectsNotIn(claimed);
    EXPECT_EQ(Ids(owner.list), (std::vector<uint32_t>{7}));
}

// A system that nothing claimed and the barline that closes it, listed
// after it (as a damaged file leaves them): the system takes its last
// barline with it, and the list must not free the barline again.
TEST(ScoreObjectList, AnUnclaimedSystemAndItsBarlineAreEachFreedOnce)
{
    for (const bool everything : {false, true}) {
        SCOPED_TRACE(everything ? "DeleteObjects" : "DeleteObjectsNotIn");
        auto* system = new CSystem(45);
        auto* barline = new CBarlineChunk(54);
        barline->InsertSelfToSystem(system, false);
        ASSERT_EQ(system->GetEndBarline(), barline);
        CScoreObjectList list;
        list.Add(system);
        list.Add(barline);
        if (everything)
            list.DeleteObjects();
        else
            list.DeleteObjectsNotIn(CScoreObjectList());
        EXPECT_TRUE(list.empty());
    }
}

// A staff listed before the time signature of a system whose measure names
// that staff: freeing them together runs no check of the measure against
// the staff already gone (a read after free that AddressSanitizer reports).
TEST(ScoreObjectList, FreeingTogetherRunsNoChecksOverFreedNeighbours)
{
    auto* staff = new CStaff(1);
    auto* system = new CSystem(2, 1);
    auto* measure = new CMeasure(3);
    ASSERT_TRUE(system->SetMeasure(0, measure));
    measure->SetStaffDirect(staff);
    auto* signature = new CTimeSignatureChunk(4);
    signature->AssociateToSystem(system, false);
    CScoreObjectList list;
    for (CScoreObject* object : std::vector<CScoreObject*>{staff, signature, system, measure})
        list.Add(object);
    list.DeleteObjects();
    EXPECT_TRUE(list.empty());
}

} // namespace
} // namespace qn
