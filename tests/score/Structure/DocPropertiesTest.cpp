// The document's settings in its score file: the two property blocks of the
// score record, written from and read into the score's document.
#include "DocPropertiesBytes.h"
#include "EnfDamage.h"
#include "StructureTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qn {
namespace {

using namespace test;

std::vector<char> SavedDocProperties(const CScore& score)
{
    CENFSaver saver{CString()};
    score.SaveDocProperties(saver);
    return WrittenBytes(saver);
}

// Reads the blocks (and what follows them) as a file of that version would
// hold them.
void LoadDocProperties(CScore& score, const std::vector<char>& bytes, unsigned short version)
{
    CENFLoader loader(bytes, nullptr);
    loader.m_version = version;
    score.LoadDocProperties(loader);
    EXPECT_TRUE(loader.IsAtEnd());
}

class DocPropertiesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        doc.SetScore(new CScore);
        doc.GetScore()->CreateScoreEmpty(&doc);
    }

    CScore& Score() { return *doc.GetScore(); }

    CQuillatone4Doc doc;
};

TEST_F(DocPropertiesTest, ANewDocumentWritesEveryOwnAndSharedSettingThenAnEmptyPaletteState)
{
    EXPECT_EQ(SavedDocProperties(Score()), Concat({DocumentPropertyBlocks(), U8(0)}));
}

TEST_F(DocPropertiesTest, ChangedValuesAreWrittenInTheirRecords)
{
    doc.SetPropertyValue_int(8240, 1);
    doc.SetPropertyValue_string(8213, "Arial");
    doc.SetPropertyValue_bool(8322, true);
    doc.SetHiddenPropertyValue_int(8299, 0);
    const std::vector<char> expected = Concat({
        DocumentPropertyBlocks({
            {8240, Concat({U32(0x2030), U8('i'), I32(1)})},      // part names: names only
            {8213, Concat({U32(0x2015), U8('s'), Str("Arial")})}, // octave-line font
            {8322, Concat({U32(0x2082), U8('b'), U8(1)})},        // swing
            {8299, Concat({U32(0x206B), U8('i'), I32(0)})},       // hidden: measure-number memory
        }),
        U8(0),  // palette state: none
    });
    EXPECT_EQ(SavedDocProperties(Score()), expected);
}

TEST_F(DocPropertiesTest, AScoreWithoutADocumentWritesTwoEmptyBlocks)
{
    CScore alone;
    EXPECT_EQ(SavedDocProperties(alone), Concat({U32(0), U32(0), U8(0)}));
}

TEST_F(DocPropertiesTest, ACurrentFileSetsTheValuesItHoldsAndSkipsUnknownSettings)
{
    const std::vector<char> bytes = Concat({
        U32(8240), U8('i'), I32(1),        // part names: names only
        U32(8213), U8('s'), Str("Arial"),  // octave-line font
        U32(9999), U8('i'), I32(77),       // a setting this program does not know
        U32(8322), U8('b'), U8(1),         // swing
        U32(9998), U8('s'), Str("gone"),   // another
        U32(0),
        U32(8299), U8('i'), I32(0),        // hidden: measure-number memory
        U32(0),
        U8(0),                             // palette state: none
    });
    LoadDocProperties(Score(), bytes, 586);
    EXPECT_EQ(doc.GetPropertyValue_int(8240), 1);
    EXPECT_STREQ(doc.GetPropertyValue_string(8213), "Arial");
    EXPECT_TRUE(doc.GetPropertyValue_bool(8322));
    EXPECT_EQ(doc.GetHiddenPropertyValue_int(8299), 0);
    // What the file does not hold keeps its value.
    EXPECT_EQ(doc.GetPropertyValue_int(8243), 2);
    EXPECT_STREQ(doc.GetPropertyValue_string(8256), "Times New Roman");
    EXPECT_EQ(doc.GetPropertyValue_int(9999), -1);
}

TEST_F(DocPropertiesTest, AnOldFileHoldsOneByteNumbersAndStringsWithoutEncoding)
{
    // Version 527: integers are one unsigned byte, strings have no encoding
    // byte, and there is no palette state (581).
    const std::vector<char> bytes = Concat({
        U32(8243), U8('i'), U8(1),             // measure numbers: every staff
        U32(8293), U8('s'), OldStr("Helvetica"),  // measure-number font
        U32(8241), U8('b'), U8(0),             // number first measure: off
        U32(0),
        U32(8299), U8('i'), U8(1),
        U32(0),
    });
    LoadDocProperties(Score(), bytes, 527);
    EXPECT_EQ(doc.GetPropertyValue_int(8243), 1);
    EXPECT_STREQ(doc.GetPropertyValue_string(8293), "Helvetica");
    EXPECT_FALSE(doc.GetPropertyValue_bool(8241));
    EXPECT_EQ(doc.GetHiddenPropertyValue_int(8299), 1);
}

TEST_F(DocPropertiesTest, SavedValuesComeBackInAnotherDocument)
{
    doc.SetPropertyValue_int(8244, 0);
    doc.SetPropertyValue_string(8280, "Arial");
    doc.SetPropertyValue_int(8324, 33);
    const std::vector<char> saved = SaveBytes(Score());

    CQuillatone4Doc other;
    const LoadResult result = LoadScore(other, saved);
    ASSERT_TRUE(result.loaded);
    EXPECT_EQ(other.GetPropertyValue_int(8244), 0);
    EXPECT_STREQ(other.GetPropertyValue_string(8280), "Arial");
    EXPECT_EQ(other.GetPropertyValue_int(8324), 33);
    EXPECT_EQ(SaveBytes(*other.GetScore()), saved);
}

// A file damaged inside the blocks, or after them, is refused with the
// damaged-file message and leaves the document's settings as they were.
TEST_F(DocPropertiesTest, ADamagedFileChangesNoSetting)
{
    doc.SetPropertyValue_int(8240, 3);
    ScoreContentsFields contents;
    const std::vector<char> good = ScoreFile(586, {}, ScoreContents(contents), {});
    const std::vector<char> blocks = Concat({
        U32(8240), U8('i'), I32(1),
        U32(8213), U8('s'), Str("Arial"),
        U32(0),
        U32(8299), U8('i'), I32(0),
        U32(0),
    });
    // The file with its two empty blocks replaced by these.
    const std::vector<char> empty = Concat({U32(0), U32(0)});
    auto at = std::search(good.begin(), good.end(), empty.begin(), empty.end());
    ASSERT_NE(at, good.end());
    std::vector<char> file(good.begin(), at);
    file.insert(file.end(), blocks.begin(), blocks.end());
    const std::size_t afterBlocks = file.size();
    file.insert(file.end(), at + static_cast<long>(empty.size()), good.end());
    ASSERT_TRUE(LoadScore(doc, file).loaded);
    ASSERT_EQ(doc.GetPropertyValue_int(8240), 1);
    doc.SetPropertyValue_int(8240, 3);
    doc.SetPropertyValue_string(8213, "Courier");
    doc.SetHiddenPropertyValue_int(8299, 2);

    CString damaged;
    damaged.LoadStringA(kStringFileCorrupted);
    const struct
    {
        const char* name;
        std::size_t cut;
    } cases[] = {
        {"inside the string record", afterBlocks - 20},
        {"inside the hidden block", afterBlocks - 6},
        {"right after the blocks", afterBlocks},
        {"inside the drum patterns", afterBlocks + 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const LoadResult result = LoadScore(doc, std::vector<char>(file.begin(), file.begin() + static_cast<long>(c.cut)));
        EXPECT_FALSE(result.loaded);
        EXPECT_EQ(result.messages, std::vector<std::string>{std::string(damaged)});
        EXPECT_EQ(doc.GetPropertyValue_int(8240), 3);
        EXPECT_STREQ(doc.GetPropertyValue_string(8213), "Courier");
        EXPECT_EQ(doc.GetHiddenPropertyValue_int(8299), 2);
    }
}

} // namespace
} // namespace qn
