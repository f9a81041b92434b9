// Merging a recognized page's part into a part: staff pairing from the
// bottom and from the top, tablature against ordinary staves, the barline
// at the junction, continued bar numbers, identifiers of the new staves and
// the shift of recognition pages.
#include "../Chunks/ChunkTestSupport.h"

#include "Score/Chunks/ClefChunk.h"
#include "Undo/ScoreIdGenerator.h"
#include "Score/Spanning/HairpinChunkData.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace qn {
namespace {

using namespace test;

// A part of the given staves ('n' ordinary, 't' tablature, 'p' percussion)
// over a number of systems, every measure with a marker event.
class PageScore : public ChunkScore
{
public:
    PageScore(const std::string& staves, int systems, const std::string& prefix) : ChunkScore(systems)
    {
        for (std::size_t i = 1; i < staves.size(); ++i)
            AddStaff();
        for (std::size_t i = 0; i < staves.size(); ++i) {
            if (staves[i] == 't')
                AddClef(measureOf(static_cast<int>(i)), 0, kClefTablature);
            if (staves[i] == 'p')
                AddClef(measureOf(static_cast<int>(i)), 0, kClefPercussion);
            labels[manager().GetStaffRef(static_cast<int>(i))] = prefix + std::to_string(i);
            for (int system = 0; system < systems; ++system)
                labels[measureOf(static_cast<int>(i), system)] = prefix + std::to_string(i);
        }
        Settle();
    }
    std::map<const void*, std::string> labels;
};

// Per staff of the merged part: the staff's label ("+" for a new staff),
// then the label of each measure ("." for a new empty one).
std::vector<std::string> Layout(const CSystemManager& manager, const std::map<const void*, std::string>& labels)
{
    std::vector<std::string> rows;
    for (int j = 0; j < manager.GetNumOfStaffs(); ++j) {
        const CStaff* staff = manager.GetStaffRef(j);
        auto it = labels.find(staff);
        std::string row = it != labels.end() ? it->second : "+";
        row += ":";
        for (int i = 0; i < staff->GetNumOfMeasures(); ++i) {
            auto m = labels.find(staff->GetMeasure(i));
            row += " " + (m != labels.end() ? m->second : std::string("."));
        }
        rows.push_back(row);
    }
    return rows;
}

struct MergeCase
{
    const char* name;
    std::string mine;
    std::string page;
    bool fromBottom;
    std::vector<std::string> mineAfter;  // this part's layout after the merge
    std::vector<std::string> pageStaves; // the page part's staff kinds after the merge ('+' new)
};

TEST(SystemManagerMerge, StavesArePairedByKindFromTheBottomOrTheTop)
{
    const std::vector<MergeCase> cases = {
        {"two staves, a page of three, from the bottom", "nn", "nnn", true,
         {"+: . . B0", "A0: A0 A0 B1", "A1: A1 A1 B2"}, {"B0", "B1", "B2"}},
        {"the same from the top", "nn", "nnn", false,
         {"A0: A0 A0 B0", "A1: A1 A1 B1", "+: . . B2"}, {"B0", "B1", "B2"}},
        {"a page of one from the bottom", "nn", "n", true,
         {"A0: A0 A0 .", "A1: A1 A1 B0"}, {"+", "B0"}},
        {"tablature against an ordinary staff, from the top", "nt", "nn", false,
         {"A0: A0 A0 B0", "A1: A1 A1 .", "+: . . B1"}, {"B0", "+", "B1"}},
        {"tablature against an ordinary staff, from the bottom", "nt", "nn", true,
         {"A0: A0 A0 B0", "+: . . B1", "A1: A1 A1 ."}, {"B0", "B1", "+"}},
        {"percussion against an ordinary staff", "p", "n", true,
         {"+: . . B0", "A0: A0 A0 ."}, {"B0", "+"}},
        {"equal staves", "nt", "nt", false, {"A0: A0 A0 B0", "A1: A1 A1 B1"}, {"B0", "B1"}},
    };
    for (const MergeCase& c : cases) {
        SCOPED_TRACE(c.name);
        PageScore mine(c.mine, 2, "A");
        PageScore page(c.page, 1, "B");
        std::map<const void*, std::string> labels = mine.labels;
        labels.insert(page.labels.begin(), page.labels.end());
        mine.manager().AddDataFromSystemManager(&page.manager(), c.fromBottom);

        EXPECT_EQ(Layout(mine.manager(), labels), c.mineAfter);
        EXPECT_EQ(mine.manager().GetNumOfSystems(), 3u);
        EXPECT_EQ(page.manager().GetNumOfSystems(), 0u);
        ASSERT_EQ(page.manager().GetNumOfStaffs(), static_cast<int>(c.pageStaves.size()));
        for (int j = 0; j < page.manager().GetNumOfStaffs(); ++j) {
            const CStaff* staff = page.manager().GetStaffRef(j);
            auto it = labels.find(staff);
            EXPECT_EQ(it != labels.end() ? it->second : "+", c.pageStaves[static_cast<std::size_t>(j)]) << j;
            EXPECT_EQ(staff->GetNumOfMeasures(), 1) << "slots stay, emptied";
            EXPECT_EQ(staff->GetMeasure(0), nullptr);
        }
        ExpectSoundGrid(mine.score());
    }
}

TEST(SystemManagerMerge, NewStavesTakeTheKindOfTheirPartnerAndIdentifiersFromTheirOwnScore)
{
    PageScore mine("nn", 2, "A");
    PageScore page("on", 1, "B");  // an ossia above on the page
    page.manager().GetStaffRef(0)->SetKind(kStaffOssiaAbove);
    const uint32_t mineNext = mine.manager().GetIDGenerator().m_nLastID + 1;
    const uint32_t pageNext = page.manager().GetIDGenerator().m_nLastID + 1;
    mine.manager().AddDataFromSystemManager(&page.manager(), false);
    // From the top: (A0, none), (none, ossia), (A1, B1).
    const CStaff* added = mine.manager().GetStaffRef(1);
    EXPECT_EQ(added->GetKind(), kStaffOssiaAbove);
    EXPECT_EQ(added->GetID(), mineNext);
    EXPECT_EQ(added->GetMeasure(0)->GetID(), mineNext + 1);
    EXPECT_EQ(added->GetMeasure(1)->GetID(), mineNext + 2);
    EXPECT_EQ(mine.manager().GetStaffRef(2)->GetKind(), kStaffNormal);
    const CStaff* pageAdded = page.manager().GetStaffRef(0);
    EXPECT_EQ(pageAdded->GetKind(), kStaffNormal);
    EXPECT_EQ(pageAdded->GetID(), pageNext);
    EXPECT_EQ(mine.manager().GetStaffRef(0)->GetMeasure(2)->GetID(), pageNext + 1);
    ExpectSoundGrid(mine.score());
}

TEST(SystemManagerMerge, TheJunctionBarlineCarriesThePagesDataAndBarNumbersContinue)
{
    PageScore mine("n", 3, "A");
    PageScore page("n", 2, "B");
    CBarlineChunk* junction = mine.manager().GetLastSystem()->GetEndBarline();
    const uint32_t junctionId = junction->GetID();
    CBarlineChunk* taken = page.manager().GetFirstSystem()->GetBegBarline();
    taken->SetAltRepeatNumDirect(0x3);
    taken->SetPropertyDirect(kBarlineParamRepeatCount, 4);
    CSystem* firstTaken = page.manager().GetFirstSystem();
    CBarlineChunk* pageEnd = page.manager().GetLastSystem()->GetEndBarline();

    mine.manager().AddDataFromSystemManager(&page.manager(), true);

    ASSERT_EQ(mine.manager().GetNumOfSystems(), 5u);
    EXPECT_EQ(mine.manager().GetSystemRef(3), firstTaken);
    EXPECT_EQ(firstTaken->GetSystemManager(), &mine.manager());
    EXPECT_EQ(firstTaken->GetBegBarline(), junction);
    EXPECT_EQ(junction->GetID(), junctionId);
    EXPECT_EQ(junction->GetSystemBefore(), mine.manager().GetSystemRef(2));
    EXPECT_EQ(junction->GetSystemAfter(), firstTaken);
    EXPECT_EQ(junction->GetAltRepeatNum(), 0x3u);
    EXPECT_EQ(junction->GetProperty(kBarlineParamRepeatCount), 4);
    EXPECT_EQ(pageEnd->GetPart(), &mine.part());
    for (unsigned long i = 0; i < 5; ++i)
        EXPECT_EQ(mine.manager().GetSystemRef(i)->GetPosition(), static_cast<int>(i));
    EXPECT_EQ(pageEnd->GetNumber(), junction->GetNumber() + 2);
    ExpectSoundGrid(mine.score());
}

TEST(SystemManagerMerge, TheSpanningSymbolsOfThePageFollowItsMusic)
{
    PageScore mine("nn", 1, "A");
    PageScore page("n", 1, "B");
    CHairpinChunkData* hairpin = nullptr;
    page.op().BeginOperation(0);
    hairpin = CHairpinChunkData::Create(&page.op(), page.measure(0), 1000, page.measure(0), 9000, kLongChunkCrescendo);
    page.op().FinishOperation();
    ASSERT_NE(hairpin, nullptr);
    mine.manager().AddDataFromSystemManager(&page.manager(), true);
    // From the bottom the page's staff pairs with the lower staff.
    EXPECT_EQ(hairpin->GetStaff(), mine.manager().GetStaffRef(1));
    EXPECT_EQ(mine.manager().GetStaffRef(1)->GetLongChunks(), std::vector<CLongChunkData*>{hairpin});
    EXPECT_TRUE(page.manager().GetStaffRef(0)->GetLongChunks().empty());
}

TEST(SystemManagerMerge, AManagerWithoutSystemsMergesNothing)
{
    PageScore mine("nn", 2, "A");
    CScoreIdGenerator generator;
    CSystemManager empty(generator);
    const std::vector<char> before = SaveBytes(mine.score());
    mine.manager().AddDataFromSystemManager(&empty, true);
    empty.AddDataFromSystemManager(&mine.manager(), false);
    mine.manager().AddDataFromSystemManager(&mine.manager(), false);
    mine.manager().AddDataFromSystemManager(nullptr, false);
    EXPECT_TRUE(SaveBytes(mine.score()) == before);
    EXPECT_EQ(empty.GetNumOfSystems(), 0u);
    EXPECT_EQ(empty.GetNumOfStaffs(), 0);
}

TEST(SystemManagerMerge, RecognitionPagesMoveOnByTheOffset)
{
    PageScore page("nn", 2, "B");
    page.measureOf(0, 0)->SetRecogRectDirect(CRecogRect(0, CRect(1, 2, 3, 4)));
    page.measureOf(1, 1)->SetRecogRectDirect(CRecogRect(2, CRect(5, 6, 7, 8)));
    page.manager().SetupRecogPosInMeasures(3);
    EXPECT_EQ(page.measureOf(0, 0)->GetRecogRect(), CRecogRect(3, CRect(1, 2, 3, 4)));
    EXPECT_EQ(page.measureOf(1, 1)->GetRecogRect(), CRecogRect(5, CRect(5, 6, 7, 8)));
    EXPECT_EQ(page.measureOf(1, 0)->GetRecogRect().m_nPage, -1);
}

TEST(SystemManagerMerge, PagesAreMergedFromTheBottomUnlessTheSettingSaysOtherwise)
{
    {
        ScopedGlobalOwner none(nullptr);
        EXPECT_TRUE(CSystemManager::RecogMergeFromBottom());
    }
    for (const auto& [value, fromBottom] : std::vector<std::pair<int, bool>>{{0, true}, {1, false}, {-1, false}}) {
        SCOPED_TRACE(value);
        IPropertiesOwner owner;
        owner.InitializeHiddenProperties(false);
        owner.CreateItem_int(CSystemManager::kSettingMergeFromTop, false, value);
        ScopedGlobalOwner global(&owner);
        EXPECT_EQ(CSystemManager::RecogMergeFromBottom(), fromBottom);
    }
}

} // namespace
} // namespace qn
