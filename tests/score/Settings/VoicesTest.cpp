// The voice table's block inside the score's record.
#include "EnfTestSupport.h"
#include "Score/Settings/Voices.h"

#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <string>
#include <vector>

namespace qn {
namespace {

using namespace test;

std::vector<char> Saved(const CVoices& voices)
{
    CENFSaver saver{CString()};
    voices.Save(saver);
    return WrittenBytes(saver);
}

TEST(Voices, APercussionVoiceAtPosition5IsStoredWithBit15)
{
    CVoices voices;
    voices.m_nCount = 6;
    voices.m_nInstrSet = 2;
    for (int i = 0; i < 6; ++i)
        voices.m_aVoices[static_cast<std::size_t>(i)].nIndex = static_cast<int16_t>(i);
    tagVoice& drum = voices.m_aVoices[5];
    std::strcpy(drum.szName, "Drum");
    std::strcpy(drum.szShortName, "Dr");
    drum.nProgram = 118;
    drum.nTranspose = -12;
    drum.crColor = 0x123456;
    drum.bPercussion = 1;
    const std::vector<char> saved = Saved(voices);
    const std::vector<char> lastVoice = Concat({
        U16(0x8005),                                  // position 5, percussion
        U8(3), U16(26), FixedField("Drum", 26),            // the whole name field
        U8(3), U16(12), FixedField("Dr", 12),              // the whole short-name field
        U16(118), U16(0xFFF4), U32(0x123456),         // program, transposition, colour
    });
    ASSERT_GE(saved.size(), lastVoice.size());
    EXPECT_EQ(std::vector<char>(saved.end() - static_cast<long>(lastVoice.size()), saved.end()), lastVoice);
    EXPECT_EQ(std::vector<char>(saved.begin(), saved.begin() + 4), Concat({U16(6), U16(2)}));

    CENFLoader loader(saved, nullptr);
    CVoices read;
    read.Load(loader);
    EXPECT_EQ(read, voices);
    EXPECT_EQ(read.m_aVoices[5].nIndex, 5);
    EXPECT_EQ(read.m_aVoices[5].bPercussion, 1);
}

TEST(Voices, FilesOfVersion275HoldFourMoreBytesAfterTheProgram)
{
    struct Case
    {
        unsigned short version;
        std::vector<char> extra;
    };
    for (const Case& c : {Case{275, U32(0xDEADBEEF)}, Case{276, {}}}) {
        const std::vector<char> block = Concat({
            U16(1), U16(0),                           // one voice, instrument set 0
            U16(0),                                   // position 0
            OldStr(std::string("Tuba").append(22, '\0')), OldStr(std::string("Tb").append(10, '\0')),
            U16(58),                                  // program
            c.extra,                                  // four bytes of old files
            U16(0xFFF4), U32(0x9595FF),               // transposition, colour
        });
        CENFLoader loader(block, nullptr);
        loader.m_version = c.version;
        CVoices voices;
        voices.Load(loader);
        EXPECT_TRUE(loader.IsAtEnd()) << c.version;
        EXPECT_STREQ(voices.m_aVoices[0].szName, "Tuba");
        EXPECT_EQ(voices.m_aVoices[0].nTranspose, -12);
        EXPECT_EQ(voices.m_aVoices[0].crColor, 0x9595FFu);
    }
}

TEST(Voices, ACountOutsideTheTableIsDamageAndChangesNothing)
{
    for (unsigned count : {257u, 0xFFFFu}) {
        CENFLoader loader(Concat({U16(count), U16(0)}), nullptr);
        CVoices voices;
        voices.m_nCount = 3;
        EXPECT_TRUE(DamageOf([&] { voices.Load(loader); }).has_value()) << count;
        EXPECT_EQ(voices.m_nCount, 3);
    }
}

TEST(Voices, ANameFillingItsWholeFieldStillEnds)
{
    CENFLoader loader(Concat({U16(1), U16(0), U16(0), Str(std::string(26, 'x')), Str(std::string(12, 'y')),
                              U16(0), U16(0), U32(0)}),
                      nullptr);
    CVoices voices;
    voices.Load(loader);
    EXPECT_EQ(std::strlen(voices.m_aVoices[0].szName), 25u);
    EXPECT_EQ(std::strlen(voices.m_aVoices[0].szShortName), 11u);
}

} // namespace
} // namespace qn
