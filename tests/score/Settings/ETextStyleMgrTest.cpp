// The score's text styles: the standard styles and the table's block.
#include "EnfRecordBytes.h"
#include "EnfTestSupport.h"
#include "Score/Settings/ETextStyleMgr.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qn {
namespace {

using namespace test;

// A table of styles that differ by name (strings with an encoding byte, as
// from version 583).
std::vector<char> Table(const std::vector<std::string>& names)
{
    std::vector<char> block = I32(static_cast<int32_t>(names.size()));
    for (const std::string& name : names) {
        TextStyleFields style;
        style.name = name;
        block = Concat({block, TextStyle(style)});
    }
    return block;
}

CETextStyleMgr Load(unsigned short version, const std::vector<char>& block)
{
    CENFLoader loader(block, nullptr);
    loader.m_version = version;
    CETextStyleMgr table;
    table.Load(loader);
    EXPECT_TRUE(loader.IsAtEnd());
    return table;
}

TEST(ETextStyleMgr, ANewTableHoldsTheSixStandardStyles)
{
    const CETextStyleMgr table;
    ASSERT_EQ(table.GetSize(), 6);
    EXPECT_STREQ(table.GetAt(0).name, "Default");
    EXPECT_EQ(table.GetAt(0).font.lfHeight, -16);
    EXPECT_STREQ(table.GetAt(0).font.lfFaceName, "Times New Roman");
    EXPECT_EQ(table.GetAt(1).colour, 0xFF0000u);
    EXPECT_EQ(table.GetAt(1).font.lfWeight, 0);
    EXPECT_STREQ(table.GetAt(2).name, " Title");
    EXPECT_EQ(table.GetAt(2).font.lfHeight, -32);
    EXPECT_EQ(table.GetAt(2).font.lfWeight, 700);
    EXPECT_EQ(table.GetAt(2).font.lfItalic, 1);
    EXPECT_EQ(table.GetAt(5).attributes, 1);
    EXPECT_EQ(table.GetAt(5).font.lfCharSet, 0);
    // An index outside the table reads style 0.
    EXPECT_EQ(&table.GetAt(6), &table.GetAt(0));
    EXPECT_EQ(&table.GetAt(-1), &table.GetAt(0));
}

TEST(ETextStyleMgr, OlderTablesGetTheRehearsalMarkStyleAtIndex5)
{
    struct Case
    {
        unsigned short version;
        std::vector<std::string> stored;
        std::vector<std::string> expected;  // names; "*" the inserted style
    };
    const std::vector<Case> cases = {
        {585, {"a", "b", "c", "d", "e", "f", "g", "h"}, {"a", "b", "c", "d", "e", "*", "f", "g", "h"}},
        {585, {"a", "b", "c", "d", "e"}, {"a", "b", "c", "d", "e", "*"}},
        {585, {"a"}, {"a", "", "", "", "", "*"}},
        {586, {"a", "b"}, {"a", "b"}},
        {586, {}, {}},
    };
    for (const Case& c : cases) {
        const CETextStyleMgr table = Load(c.version, Table(c.stored));
        ASSERT_EQ(table.GetSize(), static_cast<int>(c.expected.size()));
        for (std::size_t i = 0; i < c.expected.size(); ++i) {
            if (c.expected[i] == "*")
                EXPECT_EQ(table.GetAt(static_cast<int>(i)).attributes, 1);
            else
                EXPECT_EQ(std::string(table.GetAt(static_cast<int>(i)).name), c.expected[i]);
        }
        // Any index reads a style, also of an empty table.
        EXPECT_EQ(table.GetAt(40).colour, table.GetAt(0).colour);
    }
}

TEST(ETextStyleMgr, AStoredFaceReplacesTheStandardOneWholly)
{
    TextStyleFields arial;
    arial.face = "Arial";
    const CETextStyleMgr table = Load(586, Concat({I32(1), TextStyle(arial)}));
    EXPECT_STREQ(table.GetAt(0).font.lfFaceName, "Arial");
}

TEST(ETextStyleMgr, SavesAndLoadsBackEqual)
{
    CETextStyleMgr table;
    CENFSaver saver{CString()};
    table.Save(saver);
    const std::vector<char> saved = WrittenBytes(saver);
    // The first record field by field.
    TextStyleFields first;
    first.face = "Times New Roman";
    EXPECT_EQ(std::vector<char>(saved.begin(), saved.begin() + 4), I32(6));
    const std::vector<char> record = TextStyle(first);
    EXPECT_EQ(std::vector<char>(saved.begin() + 4, saved.begin() + 4 + static_cast<long>(record.size())), record);
    EXPECT_EQ(Load(586, saved), table);
}

TEST(ETextStyleMgr, ACountTheDataCannotHoldIsDamage)
{
    for (int32_t count : {-1, 1000}) {
        CENFLoader loader(Concat({I32(count), TextStyle({})}), nullptr);
        CETextStyleMgr table;
        EXPECT_TRUE(DamageOf([&] { table.Load(loader); }).has_value()) << count;
        EXPECT_EQ(table, CETextStyleMgr());
    }
}

TEST(ETextStyleMgr, AddTextStyleExtFindsTheBoldTwinAndAppendsOnlyNewStyles)
{
    CETextStyleMgr other;
    // Style 0 again, only bolder: weight does not count, so it is found.
    tagETextStyle bold = other.GetAt(0);
    bold.font.lfWeight = 700;
    const int boldAt = other.Add(bold);
    tagETextStyle red = other.GetAt(0);
    red.colour = 0x0000FF;
    const int redAt = other.Add(red);

    CETextStyleMgr table;
    EXPECT_EQ(table.Find(&other, boldAt), 0);
    EXPECT_EQ(table.AddTextStyleExt(&other, boldAt), 0);
    EXPECT_EQ(table.GetSize(), 6);
    EXPECT_EQ(table.Find(&other, redAt), -1);
    EXPECT_EQ(table.AddTextStyleExt(&other, redAt), 6);
    EXPECT_EQ(table.AddTextStyleExt(&other, redAt), 6);
    EXPECT_EQ(table.GetSize(), 7);
    EXPECT_EQ(table.GetAt(6).colour, 0x0000FFu);
    // An index outside the other table takes its style 0.
    EXPECT_EQ(table.Find(&other, 99), 0);
    EXPECT_EQ(table.AddTextStyleExt(&other, -1), 0);
    EXPECT_EQ(table.Find(nullptr, 0), -1);
}

TEST(ETextStyleMgr, OneStyleRecordByIndex)
{
    CETextStyleMgr source;
    CENFSaver saver{CString()};
    source.SaveStyle(saver, 2);
    const std::vector<char> record = WrittenBytes(saver);
    // The table's block is its count followed by the records one by one.
    std::vector<char> records = I32(6);
    for (int i = 0; i < 6; ++i) {
        CENFSaver one{CString()};
        source.SaveStyle(one, i);
        records = Concat({records, WrittenBytes(one)});
    }
    CENFSaver whole{CString()};
    source.Save(whole);
    EXPECT_EQ(WrittenBytes(whole), records);

    for (int index : {3, 99}) {
        CETextStyleMgr target;
        CENFLoader loader(record, nullptr);
        loader.m_version = 586;
        target.LoadStyle(loader, index);
        EXPECT_TRUE(loader.IsAtEnd());
        const int written = index < target.GetSize() ? index : 0;
        EXPECT_STREQ(target.GetAt(written).name, " Title") << index;
        EXPECT_EQ(target.GetAt(written).font.lfHeight, -32) << index;
        EXPECT_EQ(target.GetSize(), 6);
    }

    // A record cut short is damage and leaves the entry as it was.
    CETextStyleMgr target;
    CENFLoader cut(std::vector<char>(record.begin(), record.end() - 3), nullptr);
    cut.m_version = 586;
    EXPECT_TRUE(DamageOf([&] { target.LoadStyle(cut, 1); }).has_value());
    EXPECT_EQ(target, CETextStyleMgr());
}

} // namespace
} // namespace qn
