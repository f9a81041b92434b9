// The staff sizes table: entries, look-ups and its ENF 1.x form.
#include "EnfBytes.h"
#include "EnfDamage.h"
#include "Score/Records/ENFLoader.h"
#include "Score/Pagging/StaveSizes.h"

#include <gtest/gtest.h>

#include <vector>

namespace qn {
namespace {

using namespace test;

CStaveSizes TableOf(std::initializer_list<CStaveSizes::Entry> entries)
{
    CStaveSizes sizes;
    for (const CStaveSizes::Entry& entry : entries)
        EXPECT_GE(sizes.AddTemplateExt(entry.lines, entry.height, entry.distance), 0);
    return sizes;
}

TEST(StaveSizes, AddTemplateAppendsDefaultsUpToSixteen)
{
    CStaveSizes sizes;
    for (int i = 0; i < CStaveSizes::kMaxEntries; ++i)
        EXPECT_EQ(sizes.AddTemplate(), i);
    const CStaveSizes before = sizes;
    EXPECT_EQ(sizes.AddTemplate(), -1);
    EXPECT_EQ(sizes.GetCount(), 16);
    EXPECT_TRUE(sizes == before);
    const CStaveSizes::Entry entry = sizes.GetEntry(15);
    EXPECT_EQ(entry.lines, 5);
    EXPECT_EQ(entry.height, 100);
    EXPECT_EQ(entry.distance, 25);
    EXPECT_EQ(sizes.AddTemplateExt(4, 80, 20), -1);
    EXPECT_EQ(sizes.AddTemplateExt(5, 100, -1), 0);
}

TEST(StaveSizes, FindTemplateTakesNegativeArgumentsAsWildcards)
{
    const CStaveSizes sizes = TableOf({{1, 50, 50}, {5, 100, 20}, {5, 100, 25}, {6, 120, 24}});
    struct Case
    {
        int lines, height, distance, found;
    };
    for (const Case& c : {Case{-1, 100, -1, 1}, Case{5, 100, 25, 2}, Case{-1, -1, 24, 3}, Case{-1, -1, -1, 0},
                          Case{5, 120, -1, -1}, Case{1, -1, -1, 0}}) {
        EXPECT_EQ(sizes.FindTemplate(c.lines, c.height, c.distance), c.found)
            << c.lines << " " << c.height << " " << c.distance;
    }
}

TEST(StaveSizes, AddTemplateExtReusesOrAppends)
{
    CStaveSizes sizes = TableOf({{5, 100, 25}});
    EXPECT_EQ(sizes.AddTemplateExt(5, 100, -1), 0);
    EXPECT_EQ(sizes.AddTemplateExt(5, 100, 25), 0);
    EXPECT_EQ(sizes.GetCount(), 1);
    EXPECT_EQ(sizes.AddTemplateExt(5, 100, 30), 1);
    EXPECT_EQ(sizes.GetEntry(1).distance, 30);
    for (const CStaveSizes::Entry bad : {CStaveSizes::Entry{0, 100, 25}, CStaveSizes::Entry{5, 0, 25},
                                         CStaveSizes::Entry{-5, 100, 25}, CStaveSizes::Entry{5, -1, 25}})
        EXPECT_EQ(sizes.AddTemplateExt(bad.lines, bad.height, bad.distance), -1);
    EXPECT_EQ(sizes.GetCount(), 2);
}

TEST(StaveSizes, ClosestHeightAmongEntriesOfTheLineCount)
{
    const CStaveSizes sizes = TableOf({{5, 100, 25}, {5, 120, 30}, {1, 110, 0}});
    EXPECT_EQ(sizes.FindWithClosestHeight(110, 5), 0);
    EXPECT_EQ(sizes.FindWithClosestHeight(111, 5), 1);
    EXPECT_EQ(sizes.FindWithClosestHeight(-500, 5), 0);
    EXPECT_EQ(sizes.FindWithClosestHeight(110, 1), 2);
    EXPECT_EQ(sizes.FindWithClosestHeight(110, 6), -1);
}

TEST(StaveSizes, TablesDifferingOnlyInLineDistancesAreEqual)
{
    const CStaveSizes a = TableOf({{5, 100, 25}, {6, 90, 18}});
    const CStaveSizes b = TableOf({{5, 100, 20}, {6, 90, 15}});
    const CStaveSizes shorter = TableOf({{5, 100, 25}});
    const CStaveSizes otherHeight = TableOf({{5, 100, 25}, {6, 91, 18}});
    EXPECT_TRUE(a == b);
    EXPECT_TRUE(a.IsEqual(&b));
    EXPECT_FALSE(a.IsNotEqual(&b));
    EXPECT_TRUE(a != shorter);
    EXPECT_TRUE(a.IsNotEqual(&otherHeight));
    EXPECT_FALSE(a.IsEqual(nullptr));
    CStaveSizes unchanged = a;
    EXPECT_EQ(unchanged.LoadTemplate(3, 1), 1);
    EXPECT_TRUE(unchanged == a);
}

std::vector<char> S16(int value)
{
    return U16(static_cast<unsigned>(value) & 0xFFFFu);
}

std::vector<char> ImportedTable(int count, int pairs)
{
    std::vector<char> bytes = S16(count);
    for (int i = 0; i < pairs; ++i)
        bytes = Concat({bytes, S16(1 + i % 5), S16(100 + i)});
    return bytes;
}

TEST(StaveSizes, TheImportedTableIsBoundedByItsData)
{
    struct Case
    {
        int count;
        int pairs;
        int kept;     // -1: damage
        long long consumed;
    };
    for (const Case& c : {Case{0, 0, 0, 2}, Case{-3, 0, 0, 2}, Case{3, 3, 3, 14}, Case{16, 16, 16, 66},
                          Case{17, 17, 16, 70}, Case{300, 300, 16, 1202}, Case{4, 3, -1, 0},
                          Case{32767, 2, -1, 0}, Case{-32768, 0, 0, 2}}) {
        SCOPED_TRACE(c.count);
        std::vector<char> bytes = Concat({ImportedTable(c.count, c.pairs), Bytes({0x7F})});
        CENFLoader loader(bytes, nullptr);
        CStaveSizes sizes = TableOf({{5, 100, 25}});
        const CStaveSizes before = sizes;
        const auto damage = DamageOf([&] { sizes.ImportFromENF1x(loader); });
        if (c.kept < 0) {
            EXPECT_TRUE(damage.has_value());
            EXPECT_TRUE(sizes == before);
            continue;
        }
        ASSERT_FALSE(damage.has_value());
        EXPECT_EQ(loader.m_cursor, c.consumed);
        EXPECT_EQ(sizes.GetCount(), c.kept);
        for (int i = 0; i < c.kept; ++i) {
            const CStaveSizes::Entry entry = sizes.GetEntry(i);
            EXPECT_EQ(entry.lines, 1 + i % 5);
            EXPECT_EQ(entry.height, 100 + i);
            EXPECT_EQ(entry.distance, (100 + i) / 4);
        }
        EXPECT_FALSE(sizes.IsValidIndex(c.kept));
    }
}

} // namespace
} // namespace qn
