// Barline rows of a system made to agree and converted into one barline per
// measure column (u = 4 at 300 dpi, LD = 20).

#include "../LocTestSupport.h"
#include "../StaffTestSupport.h"

#include "Recognition/Barlines/BarlineTable.h"
#include "Score/Chunks/BarlineChunk.h"
#include "Recognition/Page/LocMgrBarline.h"
#include "Recognition/Run/RecogRoutines.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace qn {
namespace {

struct Entry
{
    int left, right, kind;
};

// A page of staves (lines 80 pixels tall, start x 100, end x 900) with
// the given system sizes, and its stave barline table.
struct TablePage
{
    explicit TablePage(std::vector<int> systems) : context(nullptr)
    {
        context.SetResolution(300);
        std::memset(&page, 0, sizeof page);
        int s = 0;
        for (int size : systems) {
            for (int k = 0; k < size; ++k)
                test::MakeStaveDescr(page.staves[s + k], 100, 900, 60 + 200 * (s + k), 20);
            test::JoinSystem(page, s, s + size - 1);
            s += size;
        }
        page.staveCount = s;
        for (int r = 0; r < kMaxStaves; ++r)
            table[r][0][kRowCount] = 1;
    }
    void Row(int s, const std::vector<Entry>& entries)
    {
        table[s][0][kRowCount] = 1;
        for (const Entry& e : entries)
            BarRowAppend(table[s], e.left, 50 + 200 * s, e.right, 150 + 200 * s, e.kind);
    }
    std::vector<Entry> Get(int s) const
    {
        std::vector<Entry> out;
        for (int e = 1; e < table[s][0][kRowCount]; ++e)
            out.push_back(Entry{table[s][e][kBarLeft], table[s][e][kBarRight], table[s][e][kBarKind]});
        return out;
    }
    std::vector<std::pair<int, int>> Handed() const
    {
        std::vector<std::pair<int, int>> out;
        const CLocMgrBarline& m = context.locPage.m_mgrBarline;
        for (int i = 0; i < m.GetSymbolCount(); ++i) {
            const auto* r = static_cast<const CLocMgrBarline::TLocMgrBarlineData*>(m.GetSymbol(i));
            out.emplace_back(r->rect.left, r->type);
        }
        return out;
    }
    CRecogRoutines context;
    PageDescr page;
    BarlineTable table = {};
};

bool operator==(const Entry& a, const Entry& b)
{
    return a.left == b.left && a.right == b.right && a.kind == b.kind;
}

std::ostream& operator<<(std::ostream& o, const Entry& e)
{
    return o << "(" << e.left << "," << e.right << "," << e.kind << ")";
}

TEST(BarlineConversion, APageWithoutEntriesStaysEmpty)
{
    TablePage p({2, 1});
    EXPECT_EQ(p.context.ConvertBarlinesToEmf(&p.page, &p.table, 0), 1);
    for (int s = 0; s < 3; ++s)
        EXPECT_EQ(p.table[s][0][kRowCount], 1);
    EXPECT_TRUE(p.Handed().empty());
}

TEST(BarlineConversion, ASingleStaveWithoutStartLineGetsOne)
{
    TablePage p({1});
    p.Row(0, {{500, 502, 2}, {898, 900, 2}});
    p.context.ConvertBarlinesToEmf(&p.page, &p.table, 0);
    // The measure line widened to 2u + p around its place, the closing
    // line centred on the staff's end, a start line of width u in front.
    EXPECT_EQ(p.Get(0), (std::vector<Entry>{{100, 104, 2}, {493, 505, 2}, {899, 901, 2}}));
    EXPECT_EQ(p.table[0][0][kRowStopsBelow], 2);
    EXPECT_EQ(p.Handed(), (std::vector<std::pair<int, int>>{{400, kBarlineSingle}}));
}

TEST(BarlineConversion, ALineWithoutClosingBarlineKeepsItsLastMeasureLine)
{
    // The staff ends at 900 with no line there (the next line opens with a
    // repeat sign): the last line, far from the end, is a barline of the
    // line and reaches the manager; one at the end never does.
    struct Case
    {
        int left, right;
        std::vector<std::pair<int, int>> handed;
    } cases[] = {
        {700, 702, {{400, kBarlineSingle}, {600, kBarlineSingle}}},
        {856, 858, {{400, kBarlineSingle}, {756, kBarlineSingle}}},   // 42 from the end
        {858, 860, {{400, kBarlineSingle}}},                           // 40: half the stave's height
        {896, 900, {{400, kBarlineSingle}}},
    };
    for (const Case& c : cases) {
        TablePage p({2});
        for (int s = 0; s < 2; ++s)
            p.Row(s, {{100, 102, 8}, {500, 502, 2}, {c.left, c.right, 2}});
        p.context.ConvertBarlinesToEmf(&p.page, &p.table, 0);
        EXPECT_EQ(p.Handed(), c.handed) << c.left;
        // The table keeps the line as the system's last entry either way.
        for (int s = 0; s < 2; ++s) {
            const std::vector<Entry> row = p.Get(s);
            ASSERT_EQ(row.size(), 3u) << c.left;
            EXPECT_EQ(row[2].left + row[2].right, c.left + c.right + (c.left == 896 ? 4 : 0)) << c.left;
        }
    }
}

TEST(BarlineConversion, ANarrowStartLineIsWidenedOnTheStaffEdge)
{
    TablePage p({1});
    p.Row(0, {{112, 115, 2}, {500, 502, 2}, {898, 900, 2}});   // u wide, 3u right of the start
    p.context.ConvertBarlinesToEmf(&p.page, &p.table, 0);
    const std::vector<Entry> row = p.Get(0);
    ASSERT_FALSE(row.empty());
    EXPECT_EQ(row[0].left, 100 - 4 - 2);
    EXPECT_EQ(row[0].right, 100 + 4 + 2);
}

TEST(BarlineConversion, ThinWithDotsThenThickIsAnEndRepeat)
{
    TablePage p({1});
    p.Row(0, {{100, 102, 8}, {400, 402, kBarThin | kBarDots}, {414, 424, kBarThick}, {896, 900, kBarThick}});
    p.context.ConvertBarlinesToEmf(&p.page, &p.table, 0);
    EXPECT_EQ(p.Handed(), (std::vector<std::pair<int, int>>{{300, kBarlineEndRepeat}}));
    const std::vector<Entry> row = p.Get(0);
    ASSERT_EQ(row.size(), 3u);
    EXPECT_EQ(row[1].left, 400);
    EXPECT_EQ(row[1].right, 424);
    EXPECT_EQ(row[2].left, 898);
    EXPECT_EQ(row[2].right, 902);
}

TEST(BarlineConversion, PairAndTripleCodes)
{
    struct Case
    {
        std::vector<Entry> lines;   // after the start line
        int type;
    } cases[] = {
        {{{400, 408, kBarThick}, {416, 418, kBarThin | kBarDots}}, kBarlineBeginRepeat},
        {{{400, 408, kBarThick}, {416, 418, kBarThin}}, kBarlineDouble},
        {{{400, 402, kBarThin}, {410, 418, kBarThick}}, kBarlineFinal},
        {{{400, 408, kBarThick | kBarDots}, {416, 424, kBarThick | kBarDots}}, kBarlineDoubleRepeat},
        {{{400, 402, kBarThin | kBarDots}, {408, 410, kBarThin | kBarDots}}, kBarlineDoubleRepeat},
        {{{400, 402, kBarThin}, {408, 410, kBarThin}}, kBarlineDouble},
        {{{400, 402, kBarThin | kBarDots}, {410, 418, kBarThick}, {426, 428, kBarThin | kBarDots}},
         kBarlineDoubleRepeat},
    };
    for (const Case& c : cases) {
        TablePage p({1});
        std::vector<Entry> row = {{100, 102, 8}};
        row.insert(row.end(), c.lines.begin(), c.lines.end());
        row.push_back({896, 900, kBarThick});
        p.Row(0, row);
        p.context.ConvertBarlinesToEmf(&p.page, &p.table, 0);
        ASSERT_EQ(p.Handed().size(), 1u) << c.type;
        EXPECT_EQ(p.Handed()[0].second, c.type);
    }
}

TEST(BarlineConversion, TheFirstColumnWithoutAKnownPairIsSingle)
{
    TablePage p({1});
    // Two lines with neither bit, 4u apart, then the closing line.
    p.Row(0, {{100, 102, 8}, {400, 402, 0}, {418, 420, 0}, {896, 900, kBarThick}});
    p.context.ConvertBarlinesToEmf(&p.page, &p.table, 0);
    ASSERT_EQ(p.Handed().size(), 1u);
    EXPECT_EQ(p.Handed()[0].second, kBarlineSingle);
}

TEST(BarlineConversion, ALineOnlyOneOfFourStavesHasIsDropped)
{
    TablePage p({4});
    for (int s = 0; s < 4; ++s) {
        std::vector<Entry> row = {{300, 302, 2}};
        if (s == 2)
            row.push_back({500, 502, 2});
        row.push_back({898, 900, 2});
        p.Row(s, row);
    }
    p.context.CorrectBarlineRecognition(&p.page, &p.table);
    for (int s = 0; s < 4; ++s)
        EXPECT_EQ(p.Get(s), (std::vector<Entry>{{300, 302, 2}, {898, 900, 2}})) << s;
}

TEST(BarlineConversion, AMajorityLineIsAddedWhereItIsMissingAndKindsFollowTheMajority)
{
    TablePage p({3});
    p.Row(0, {{300, 302, 2}, {898, 900, 2}});
    p.Row(1, {{300, 302, 2}, {898, 900, 2}});
    p.Row(2, {{300, 302, 0x12}});
    p.context.CorrectBarlineRecognition(&p.page, &p.table);
    // Stave 2 lacks the second column: it gets a line of width u there; the
    // dots bit of its first column goes with the majority.
    EXPECT_EQ(p.Get(2), (std::vector<Entry>{{300, 302, 2}, {898, 902, 2}}));
}

TEST(BarlineConversion, TheToleranceOfALargeSystemStaysForTheRestOfThePage)
{
    // After a 12-stave system T is 9u = 36: two lines 30 pixels apart in
    // the following 2-stave system are one column.
    TablePage p({12, 2});
    for (int s = 0; s < 12; ++s)
        p.Row(s, {{300, 302, 2}, {898, 900, 2}});
    p.Row(12, {{300, 302, 2}, {898, 900, 2}});
    p.Row(13, {{330, 332, 2}, {898, 900, 2}});
    p.context.CorrectBarlineRecognition(&p.page, &p.table);
    EXPECT_EQ(p.Get(13).size(), 2u);
    EXPECT_EQ(p.Get(12).size(), 2u);

    TablePage q({2});
    q.Row(0, {{300, 302, 2}, {898, 900, 2}});
    q.Row(1, {{330, 332, 2}, {898, 900, 2}});
    q.context.CorrectBarlineRecognition(&q.page, &q.table);
    // T = 5u = 20: each line stands in one stave of two and is dropped.
    EXPECT_EQ(q.Get(0), (std::vector<Entry>{{898, 900, 2}}));
    EXPECT_EQ(q.Get(1), (std::vector<Entry>{{898, 900, 2}}));
}

TEST(BarlineConversion, TheSpacingSumOfAThirtySixStaveSystemDoesNotWrap)
{
    // A system of 36 staves (T = 27u = 108): a line at 100 and one at 1100
    // in every stave, but stave 0 has its first line at 1090, 10 pixels
    // before the second.  The second column's spacings add up to
    // 8 + 35 * 998 = 34938, past 16 bits; their mean, 485, is above T / 2,
    // and with a gap below T the column is dropped.  Without the close line
    // the same column stays.
    for (const bool close : {true, false}) {
        SCOPED_TRACE(close);
        TablePage p({36});
        for (int s = 0; s < 36; ++s)
            p.Row(s, {{s == 0 && close ? 1090 : 100, s == 0 && close ? 1092 : 102, 2}, {1100, 1102, 2}});
        p.context.CorrectBarlineRecognition(&p.page, &p.table);
        for (int s = 0; s < 36; ++s) {
            const std::vector<Entry> row = p.Get(s);
            ASSERT_EQ(row.size(), close ? 1u : 2u) << s;
            EXPECT_EQ(row.back().left, close ? (s == 0 ? 1090 : 100) : 1100) << s;
        }
    }
}

TEST(BarlineConversion, AdditionsNeverLeaveTheRow)
{
    TablePage p({2});
    std::vector<Entry> full, sparse;
    for (int e = 1; e < kBarlineEntries; ++e)
        full.push_back({100 + 5 * e, 102 + 5 * e, 2});
    for (int e = 1; e < kBarlineEntries; e += 2)
        sparse.push_back({100 + 5 * e, 102 + 5 * e, 2});
    p.Row(0, full);
    p.Row(1, sparse);
    EXPECT_EQ(p.context.ConvertBarlinesToEmf(&p.page, &p.table, 0), 1);
    for (int s = 0; s < 2; ++s) {
        EXPECT_GE(p.table[s][0][kRowCount], 1);
        EXPECT_LE(p.table[s][0][kRowCount], kBarlineEntries);
    }
}

} // namespace
} // namespace qn

namespace qn {
namespace {

TEST(BarlineConversion, RandomTablesStayInsideTheirRows)
{
    std::mt19937 random(6767);
    for (int round = 0; round < 300; ++round) {
        std::vector<int> systems;
        int staves = 0;
        const int count = 1 + static_cast<int>(random() % 8);
        for (int k = 0; k < count && staves < kMaxStaves; ++k) {
            const int size = 1 + static_cast<int>(random() % std::min(6, kMaxStaves - staves));
            systems.push_back(size);
            staves += size;
        }
        TablePage p(systems);
        for (int s = 0; s < staves; ++s) {
            const int n = static_cast<int>(random() % (kBarlineEntries + 1));
            p.table[s][0][kRowCount] = static_cast<short>(n);
            for (int e = 1; e < kBarlineEntries; ++e) {
                const int left = static_cast<int>(random() % 1100) - 50;
                p.table[s][e][kBarLeft] = static_cast<short>(left);
                p.table[s][e][kBarRight] = static_cast<short>(left + static_cast<int>(random() % 30));
                p.table[s][e][kBarTop] = static_cast<short>(random() % 2000);
                p.table[s][e][kBarBottom] = static_cast<short>(random() % 2000);
                p.table[s][e][kBarKind] = static_cast<short>(random() % 64);
            }
        }
        EXPECT_EQ(p.context.ConvertBarlinesToEmf(&p.page, &p.table, 0), 1);
        for (int s = 0; s < kMaxStaves; ++s) {
            EXPECT_GE(p.table[s][0][kRowCount], 0) << round;
            EXPECT_LE(p.table[s][0][kRowCount], kBarlineEntries) << round;
        }
    }
}

} // namespace
} // namespace qn
