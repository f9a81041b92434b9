// The score's plan of drum patterns: placements kept sorted, whole and
// merged; the selection the dialog drives; and its block inside the score's
// record.
#include "EnfTestSupport.h"
#include "Score/Settings/DrumPatternList.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace qn {
namespace {

using namespace test;

// The plan as text: "A 0-7, - 8-end" (a silence is "-").
std::string Plan(const CDrumPatternList& list)
{
    std::string text;
    for (const CDrumData& entry : list.GetEntries()) {
        if (!text.empty())
            text += ", ";
        text += entry.GetName().IsEmpty() ? std::string("-") : std::string(entry.GetName().GetString());
        text += " " + std::to_string(entry.m_nFirstMeasure) + "-" +
                (entry.m_nLastMeasure == CDrumData::kToTheEnd ? std::string("end")
                                                               : std::to_string(entry.m_nLastMeasure));
    }
    return text;
}

struct PlanCase
{
    const char* name;
    std::function<void(CDrumPatternList&)> build;
    std::string plan;
};

TEST(DrumPatternList, PlacementsStaySortedWholeAndMerged)
{
    const PlanCase cases[] = {
        {"a new list after RemoveAll", [](CDrumPatternList& l) { l.RemoveAll(); }, "- 0-end"},
        {"A from 0", [](CDrumPatternList& l) { l.Add("A", 0); }, "A 0-end"},
        {"then B from 8",
         [](CDrumPatternList& l) {
             l.Add("A", 0);
             l.Add("B", 8);
         },
         "A 0-7, B 8-end"},
        {"then a silence from 4",
         [](CDrumPatternList& l) {
             l.Add("A", 0);
             l.Add("B", 8);
             l.Add("", 4);
         },
         "A 0-3, - 4-7, B 8-end"},
        {"A twice merges",
         [](CDrumPatternList& l) {
             l.Add("A", 0);
             l.Add("A", 4);
         },
         "A 0-end"},
        {"C at B's first measure replaces B",
         [](CDrumPatternList& l) {
             l.Add("A", 0);
             l.Add("B", 8);
             l.Add("C", 8);
         },
         "A 0-7, C 8-end"},
        {"a pattern from 5 leaves silence before it", [](CDrumPatternList& l) { l.Add("A", 5); }, "- 0-4, A 5-end"},
        {"the one-name form starts after the last entry's first measure",
         [](CDrumPatternList& l) {
             l.RemoveAll();
             l.Add("A");
         },
         "- 0-0, A 1-end"},
        {"ranges in file order, a gap between",
         [](CDrumPatternList& l) {
             l.Add("A", 0, 7);
             l.Add("B", 16, CDrumPatternList::kToTheEnd);
         },
         "A 0-7, - 8-15, B 16-end"},
        {"a pattern ending before the end of the score",
         [](CDrumPatternList& l) { l.Add("A", 2, 5); }, "- 0-1, A 2-5, - 6-end"},
        {"a silence beside a silence is one",
         [](CDrumPatternList& l) {
             l.Add("A", 0, 3);
             l.Add("", 4, 9);
         },
         "A 0-3, - 4-end"},
    };
    for (const PlanCase& row : cases) {
        SCOPED_TRACE(row.name);
        CDrumPatternList list;
        row.build(list);
        EXPECT_EQ(Plan(list), row.plan);
    }
}

struct SelectionCase
{
    const char* name;
    std::vector<std::pair<const char*, uint32_t>> adds;  // name, first measure
    int selected;
    std::function<bool(CDrumPatternList&)> act;
    bool result;
    std::string plan;
};

TEST(DrumPatternList, TheDialogsEditsOfTheSelectedEntry)
{
    const SelectionCase cases[] = {
        {"removing B", {{"A", 0}, {"B", 8}}, 1, [](CDrumPatternList& l) { return l.RemoveSelected(); }, true,
         "A 0-7, - 8-end"},
        {"removing the open silence after A", {{"A", 0}, {"B", 8}}, 1,
         [](CDrumPatternList& l) {
             l.RemoveSelected();
             l.SetSelected(1);
             return l.RemoveSelected();
         },
         true, "A 0-end"},
        {"removing with nothing selected", {{"A", 0}, {"B", 8}}, -1,
         [](CDrumPatternList& l) { return l.RemoveSelected(); }, false, "A 0-7, B 8-end"},
        {"swapping A with the next", {{"A", 0}, {"B", 8}}, 0,
         [](CDrumPatternList& l) { return l.SwapSelectedWithNext(); }, true, "B 0-7, A 8-end"},
        {"swapping B with the previous", {{"A", 0}, {"B", 8}}, 1,
         [](CDrumPatternList& l) { return l.SwapSelectedWithPrev(); }, true, "B 0-7, A 8-end"},
        {"no next to the last", {{"A", 0}, {"B", 8}}, 1,
         [](CDrumPatternList& l) { return l.SwapSelectedWithNext(); }, false, "A 0-7, B 8-end"},
        {"no previous to the first", {{"A", 0}, {"B", 8}}, 0,
         [](CDrumPatternList& l) { return l.SwapSelectedWithPrev(); }, false, "A 0-7, B 8-end"},
        {"an index past the end selects the last", {{"A", 0}, {"B", 8}}, 7,
         [](CDrumPatternList& l) { return l.GetSelectedIndex() == 1 && l.IsSelectedLast(); }, true,
         "A 0-7, B 8-end"},
    };
    for (const SelectionCase& row : cases) {
        SCOPED_TRACE(row.name);
        CDrumPatternList list;
        for (const auto& [name, first] : row.adds)
            list.Add(name, first);
        list.SetSelected(row.selected);
        EXPECT_EQ(row.act(list), row.result);
        EXPECT_EQ(Plan(list), row.plan);
    }
}

TEST(DrumPatternList, TheBoundsOfTheSelectedRange)
{
    struct Row
    {
        const char* name;
        std::vector<std::pair<const char*, uint32_t>> adds;
        int selected;
        uint32_t min;
        uint32_t max;
    };
    const Row rows[] = {
        {"an open-ended entry", {{"A", 0}}, 0, 0, 998},
        {"A before a silence and an open C", {{"A", 0}, {"", 8}, {"C", 12}}, 0, 0, 998},
        {"A before C and D", {{"A", 0}, {"C", 8}, {"D", 16}}, 0, 0, 14},
        {"C after A", {{"A", 0}, {"C", 8}, {"D", 16}}, 1, 1, 998},
        {"the silence between A and C", {{"A", 0}, {"", 8}, {"C", 12}}, 1, 1, 998},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        CDrumPatternList list;
        for (const auto& [name, first] : row.adds)
            list.Add(name, first);
        list.SetSelected(row.selected);
        EXPECT_EQ(list.GetMinBeginMeasureForSelected(), row.min);
        EXPECT_EQ(list.GetMaxEndMeasureForSelected(), row.max);
    }
    // The silence between A and the silence's end.
    CDrumPatternList list;
    list.Add("A", 0, 3);
    list.Add("", 4, 9);
    list.Add("C", 10, 20);
    ASSERT_EQ(Plan(list), "A 0-3, - 4-9, C 10-20, - 21-end");
    list.SetSelected(3);
    EXPECT_EQ(list.GetMinBeginMeasureForSelected(), 11u);
    list.SetSelected(0);
    EXPECT_EQ(list.GetMaxEndMeasureForSelected(), 19u);
    list.SetSelected(2);
    EXPECT_EQ(list.GetMaxEndMeasureForSelected(), 998u);  // the silence after C runs to the end
}

TEST(DrumPatternList, EnumerationHandsOutTheEntryOfEachMeasure)
{
    CDrumPatternList list;
    list.Add("A", 0);
    list.Add("B", 8);
    CDrumData* entry = nullptr;
    EXPECT_FALSE(list.GetNext(entry)) << "no cursor before one is set";
    EXPECT_EQ(entry, nullptr);
    list.SetEnumerationAtMeasure(9);
    ASSERT_TRUE(list.GetNext(entry));
    EXPECT_EQ(entry->GetName(), CString("B"));
    EXPECT_FALSE(list.GetNext(entry));
    list.BeginEnumeration();
    ASSERT_TRUE(list.GetNext(entry));
    EXPECT_EQ(entry->GetName(), CString("A"));
    EXPECT_EQ(list.GetAtMeasure(7), entry);
    EXPECT_EQ(list.GetAtMeasure(2147483647u)->GetName(), CString("B"));
    EXPECT_EQ(list.GetAtMeasure(2147483648u), nullptr);
    EXPECT_EQ(list.GetNumOfNonSilentTracks(), 2u);
    // A copy has its entries, not the cursor.
    CDrumPatternList copy = list;
    EXPECT_FALSE(copy.GetNext(entry));
    EXPECT_TRUE(copy == list);
}

TEST(DrumPatternList, OnlyPatternsWithHitsMakeTheListUseful)
{
    CDrumPatternList list;
    list.Add("No Such Pattern", 0);
    EXPECT_EQ(Plan(list), "No Such Pattern 0-end");
    EXPECT_FALSE(list.IsUsefull()) << "a missing file plays nothing";
    list.Add("../Swing", 4);
    EXPECT_FALSE(list.IsUsefull()) << "a name that names no file plays nothing";
    list.Add("Swing", 8);
    EXPECT_TRUE(list.IsUsefull());
    EXPECT_FALSE(list.GetAtMeasure(8)->GetEvents().empty()) << "the pattern is read with its hits";
}

TEST(DrumPatternList, OnlyNamedEntriesAreWritten)
{
    CDrumPatternList list;
    list.Add("Rock", 0, 7);
    list.Add("", 8, 15);  // silence
    list.Add("Waltz", 16, CDrumPatternList::kToTheEnd);
    CENFSaver saver{CString()};
    list.Save(saver);
    const std::vector<char> block = Concat({
        U16(2),                                          // named entries
        U32(0), U32(7), Str("Rock"),                     // first and last measure, name
        U32(16), U32(0x7FFFFFFF), Str("Waltz"),
    });
    EXPECT_EQ(WrittenBytes(saver), block);

    CENFLoader loader(block, nullptr);
    CDrumPatternList read;
    read.Load(loader);
    EXPECT_TRUE(loader.IsAtEnd());
    EXPECT_EQ(Plan(read), "Rock 0-7, - 8-15, Waltz 16-end");
    EXPECT_TRUE(read == list);
    CENFSaver again{CString()};
    read.Save(again);
    EXPECT_EQ(WrittenBytes(again), block);

    CDrumPatternList empty;
    empty.RemoveAll();
    CENFSaver silent{CString()};
    empty.Save(silent);
    EXPECT_EQ(WrittenBytes(silent), U16(0));
}

TEST(DrumPatternList, StoredRangesAreRepairedOnLoad)
{
    struct Row
    {
        const char* name;
        std::vector<char> block;
        std::string plan;
    };
    const Row rows[] = {
        {"no entries", U16(0), "- 0-end"},
        {"overlapping: the later cuts the earlier",
         Concat({U16(2), U32(0), U32(20), Str("A"), U32(8), U32(0x7FFFFFFF), Str("B")}), "A 0-7, B 8-end"},
        {"unordered: the later entry ends the earlier before it starts",
         Concat({U16(2), U32(8), U32(0x7FFFFFFF), Str("B"), U32(0), U32(3), Str("A")}), "A 0-3, - 4-end"},
        {"an empty range", Concat({U16(1), U32(9), U32(2), Str("A")}), "- 0-end"},
        {"a range past the end of a signed count",
         Concat({U16(1), U32(5), U32(0xFFFFFFFF), Str("A")}), "- 0-end"},
        {"a first measure past the end", Concat({U16(2), U32(0), U32(3), Str("A"), U32(0x80000005), U32(0x7FFFFFFF),
                                                  Str("B")}),
         "A 0-3, - 4-end"},
        {"neighbours of one name merge", Concat({U16(2), U32(0), U32(3), Str("A"), U32(4), U32(9), Str("A")}),
         "A 0-9, - 10-end"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        CENFLoader loader(row.block, nullptr);
        CDrumPatternList list;
        list.Load(loader);
        EXPECT_TRUE(loader.IsAtEnd());
        EXPECT_EQ(Plan(list), row.plan);
    }
}

TEST(DrumPatternList, FilesOfVersion295HoldASingleName)
{
    CENFLoader loader(OldStr("Swing"), nullptr);
    loader.m_version = 295;
    CDrumPatternList list;
    list.Load(loader);
    EXPECT_TRUE(loader.IsAtEnd());
    EXPECT_EQ(Plan(list), "- 0-0, Swing 1-end");
    EXPECT_TRUE(list.IsUsefull());
}

} // namespace
} // namespace qn
