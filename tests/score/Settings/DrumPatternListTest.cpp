// The drum-pattern block inside the score's record.
#include "EnfTestSupport.h"
#include "Score/Settings/DrumPatternList.h"

#include <gtest/gtest.h>

#include <vector>

namespace qn {
namespace {

using namespace test;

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
    ASSERT_EQ(read.GetEntries().size(), 2u);
    EXPECT_EQ(read.GetEntries()[1].name, "Waltz");
    EXPECT_EQ(read.GetEntries()[1].first, 16u);
    EXPECT_FALSE(read.IsUsefull());
}

TEST(DrumPatternList, FilesOfVersion295HoldASingleName)
{
    CENFLoader loader(OldStr("Swing"), nullptr);
    loader.m_version = 295;
    CDrumPatternList list;
    list.Load(loader);
    EXPECT_TRUE(loader.IsAtEnd());
    ASSERT_EQ(list.GetEntries().size(), 1u);
    EXPECT_EQ(list.GetEntries()[0].name, "Swing");
}

} // namespace
} // namespace qn
