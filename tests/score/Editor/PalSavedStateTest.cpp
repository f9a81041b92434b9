// The palette-state record of score files: read past whatever it holds,
// counts taken as signed, damage refused; written as one zero byte.
#include "../Structure/StructureTestSupport.h"
#include "DocPropertiesBytes.h"
#include "EnfRecordBytes.h"

#include "Score/Records/ENFLoader.h"
#include "Mac/MacMFC/IO/ENFByteStream.h"
#include "Score/Editor/PalSavedState.h"
#include "CaseTable.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qn {
namespace {

using namespace test;

// A record with every part present: reserved number, byte block, pair
// block and the two entry lists.
std::vector<char> Record(std::vector<char> firstList, std::vector<char> secondList)
{
    return Concat({U8(1), U32(0xDEADBEEF), U32(3), Bytes({1, 2, 3}), U32(2), Bytes({4, 5, 6, 7}),
                   std::move(firstList), std::move(secondList)});
}

std::vector<char> Entry(bool present)
{
    return present ? Concat({U8(1), Bytes({9, 9, 9, 9, 9, 9, 9, 9})}) : U8(0);
}

struct SkipCase
{
    const char* name;
    std::vector<char> record;
    bool damaged;
};

class PalSavedStateLoad : public ::testing::TestWithParam<SkipCase>
{
};

// The record alone, then a marker: the reader stops exactly before it.
TEST_P(PalSavedStateLoad, ReadsPastTheRecordOrRefusesIt)
{
    const std::vector<char> marker = Bytes({0x5A, 0xA5});
    CENFLoader loader(Concat({GetParam().record, marker}), nullptr);
    if (GetParam().damaged) {
        bool refused = false;
        try {
            CPalSavedState::Load(loader);
        } catch (CENFException* e) {
            refused = true;
            e->Delete();
        }
        EXPECT_TRUE(refused);
        return;
    }
    CPalSavedState::Load(loader);
    EXPECT_EQ(loader.m_cursor, static_cast<long long>(GetParam().record.size()));
}

INSTANTIATE_TEST_SUITE_P(
    Records, PalSavedStateLoad,
    ::testing::Values(
        SkipCase{"NotPresent", U8(0), false},
        SkipCase{"EmptyLists", Record(I32(0), I32(0)), false},
        SkipCase{"EntriesWithAndWithoutData",
                 Record(Concat({I32(3), Entry(true), Entry(false), Entry(true)}), Concat({I32(1), Entry(false)})),
                 false},
        SkipCase{"NegativeCountsHaveNoEntries", Record(I32(-1), I32(-5)), false},
        SkipCase{"TheLowestCountHasNoEntries", Record(I32(INT32_MIN), Concat({I32(1), Entry(true)})), false},
        SkipCase{"AByteBlockPastTheEnd", Concat({U8(1), U32(0), U32(0x7FFFFFFF)}), true},
        SkipCase{"APairBlockPastTheEnd", Concat({U8(1), U32(0), U32(0), U32(0x80000000u)}), true},
        SkipCase{"MoreEntriesThanThereAre", Record(Concat({I32(1000), Entry(true)}), {}), true},
        SkipCase{"AnEntryCutShort", Record(Concat({I32(1), U8(1), Bytes({1, 2, 3})}), {}), true},
        SkipCase{"CutInTheReservedNumber", Concat({U8(1), Bytes({0, 0})}), true}),
    qn::test::CaseName<SkipCase>);

// Whole files: a record the old reader took as huge unsigned counts now
// loads; real damage is reported as a corrupted file.
TEST(PalSavedStateFile, NegativeCountsLoadAndDamageIsReported)
{
    const struct { const char* name; std::vector<char> palette; bool loaded; } cases[] = {
        {"negative counts", Record(I32(-1), I32(-2)), true},
        {"entries", Record(Concat({I32(2), Entry(true), Entry(false)}), I32(0)), true},
        {"truncated entries", Concat({U8(1), U32(0), U32(0), U32(0), I32(5), Entry(true)}), false},
        {"truncated block", Concat({U8(1), U32(0), U32(100), Bytes({1, 2})}), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScoreContentsFields contents;
        contents.title = "After";
        contents.palette = c.palette;
        CQuillatone4Doc doc;
        const LoadResult result = LoadScore(doc, ScoreFile(586, {}, ScoreContents(contents), {}));
        EXPECT_EQ(result.loaded, c.loaded);
        if (c.loaded) {
            EXPECT_TRUE(result.messages.empty());
            EXPECT_EQ(doc.GetScore()->GetTitle(), "After") << "what follows the record reads in place";
        } else {
            EXPECT_EQ(result.messages, std::vector<std::string>{"File corrupted"});
            EXPECT_EQ(doc.GetScore()->GetTitle(), "");
        }
    }
}

TEST(PalSavedStateFile, ASavedScoreCarriesTheEmptyRecord)
{
    ScoreContentsFields contents;
    contents.title = "Kept";
    contents.properties = DocumentPropertyBlocks();
    contents.palette = Record(Concat({I32(1), Entry(true)}), I32(-3));
    CQuillatone4Doc doc;
    ASSERT_TRUE(LoadScore(doc, ScoreFile(586, {}, ScoreContents(contents), {})).loaded);
    contents.palette = U8(0);
    EXPECT_EQ(SaveBytes(*doc.GetScore()), ScoreFile(586, {}, ScoreContents(contents), {}));
}

} // namespace
} // namespace qn
