// The table of a load's objects by identifier: whatever the identifiers a
// file carries (in record order without gaps, with gaps, out of order,
// repeated, at the ends of the number range), each look-up finds what the
// last entry under that identifier names, and nothing for any other.
#include "Score/Records/IDTable.h"
#include "Score/ScoreObject.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstddef>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace qn {
namespace {

struct TableCase
{
    std::string name;
    std::vector<unsigned> ids;  // entered in this order, object i under ids[i]
};

class IDTableTest : public ::testing::TestWithParam<TableCase>
{
};

TEST_P(IDTableTest, FindsTheLastObjectEnteredUnderEachIdentifierAndNothingElse)
{
    const TableCase& c = GetParam();
    std::vector<std::unique_ptr<CScoreObject>> objects;
    std::vector<CIDTable::Entry> entries;
    std::map<unsigned, CScoreObject*> expected;
    for (unsigned id : c.ids) {
        objects.push_back(std::make_unique<CScoreObject>(0x636C6566, id));
        entries.emplace_back(id, objects.back().get());
        expected[id] = objects.back().get();
    }
    CIDTable table;
    table.Assign(entries);
    EXPECT_EQ(table.size(), expected.size());
    for (const auto& [id, object] : expected)
        EXPECT_EQ(table.Find(id), object) << id;
    // Every identifier next to an entered one, and the ends of the range.
    std::vector<unsigned> probes = {0u, 1u, UINT_MAX - 1, UINT_MAX};
    for (unsigned id : c.ids) {
        probes.push_back(id - 1);
        probes.push_back(id + 1);
    }
    for (unsigned id : probes)
        if (expected.count(id) == 0)
            EXPECT_EQ(table.Find(id), nullptr) << id;
}

INSTANTIATE_TEST_SUITE_P(
    IDTable, IDTableTest,
    ::testing::Values(TableCase{"Empty", {}},
                      TableCase{"InRecordOrderWithoutGaps", {7, 8, 9, 10, 11, 12}},
                      TableCase{"WithGaps", {3, 4, 9, 10, 11, 40, 41}},
                      // A gap early puts every later identifier off the place
                      // a table without gaps would give it.
                      TableCase{"AGapBeforeARunWithoutGaps", {2, 10, 11, 12, 13, 14, 15}},
                      TableCase{"OutOfOrder", {30, 5, 17, 6, 1000000, 2}},
                      TableCase{"RepeatedTheLaterKept", {5, 6, 5, 7, 6, 6}},
                      TableCase{"AtTheEndsOfTheRange", {0, 1, UINT_MAX - 1, UINT_MAX}}),
    [](const ::testing::TestParamInfo<TableCase>& info) { return info.param.name; });

TEST(IDTable, EnteringAgainReplacesWhatTheTableHeld)
{
    CScoreObject a(0x636C6566, 1), b(0x636C6566, 2);
    CIDTable table{{1, &a}, {2, &b}};
    table.Assign({{2, &a}});
    EXPECT_EQ(table.Find(1), nullptr);
    EXPECT_EQ(table.Find(2), &a);
    // Sixteen bytes an object, without the node and bucket of a map.
    EXPECT_LE(table.Bytes(), sizeof(CIDTable::Entry));
}

} // namespace
} // namespace qn
