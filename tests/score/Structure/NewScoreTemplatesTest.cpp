// The template list of the New Score dialog and the two setup records.
#include "Score/Structure/NewScoreTemplates.h"

#include "TestSupport.h"

#include <QtCore/QByteArray>
#include <QtCore/QDir>

#include <gtest/gtest.h>

#include <string>

namespace qn {
namespace {

TEST(NewScoreTemplatesTest, TheBuiltInListHoldsTheEighteenTemplatesAndTheCustomEntryLast)
{
    const CNewScoreTemplates list;
    ASSERT_EQ(list.GetCount(), 18);
    const struct
    {
        const char* id;
        const char* file;
        int staves;
        int measures;
        bool tablature;
        bool percussion;
    } kExpected[] = {
        {"IDR_ST_SYSTEM_SOLO_PART", "Solo_Part.tpl", 1, 4, false, false},
        {"IDR_ST_SYSTEM_PIANO", "Piano.tpl", 2, 4, false, false},
        {"IDR_ST_SYSTEM_VOCAL_PIANO", "Vocal_Piano.tpl", 3, 4, false, false},
        {"IDR_ST_SYSTEM_SOLO_PIANO", "Solo_Piano.tpl", 3, 4, false, false},
        {"IDR_TAB", "TAB.tpl", 1, 4, true, false},
        {"IDR_GUITAR_TAB", "Guitar_TAB.tpl", 2, 4, true, false},
        {"IDR_ST_SYSTEM_SA_TB", "SA_TB.tpl", 2, 4, false, false},
        {"IDR_ST_SYSTEM_SA_TB_PIANO", "SA_TB_Piano.tpl", 4, 4, false, false},
        {"IDR_ST_SYSTEM_S_A_T_B", "S_A_T_B.tpl", 4, 4, false, false},
        {"IDR_ST_SYSTEM_S_A_T_B_PIANO", "S_A_T_B_Piano.tpl", 6, 4, false, false},
        {"IDR_ST_SYSTEM_DUET", "Duet.tpl", 2, 4, false, false},
        {"IDR_ST_SYSTEM_ORGAN", "Organ.tpl", 3, 4, false, false},
        {"IDR_ST_SYSTEM_QUARTET", "Quartet.tpl", 4, 4, false, false},
        {"IDR_ST_SYSTEM_QUINTET", "Quintet.tpl", 6, 4, false, false},
        {"IDR_ST_SYSTEM_SMALL_ORCHESTRA", "Small_Orchestra.tpl", 11, 5, false, false},
        {"IDR_ST_SYSTEM_ORCHESTRA", "Orchestra.tpl", 16, 6, false, false},
        {"IDR_ST_SYSTEM_DRUM", "Drum.tpl", 1, 4, false, true},
        {"IDR_ST_SYSTEM_CUSTOM", "custom", 2, 4, false, false},
    };
    for (int i = 0; i < 18; ++i) {
        SCOPED_TRACE(kExpected[i].id);
        const CNewScoreTemplates::Record& record = list.GetTemplate(i);
        EXPECT_EQ(list.FindTemplateById(kExpected[i].id), i);
        EXPECT_EQ(record.file, kExpected[i].file);
        EXPECT_EQ(record.staffCount, kExpected[i].staves);
        EXPECT_EQ(record.measuresPerSystem, kExpected[i].measures);
        EXPECT_EQ(record.tablature, kExpected[i].tablature ? 1 : 0);
        EXPECT_EQ(record.percussion, kExpected[i].percussion ? 1 : 0);
    }
    // The piano template: treble over bass, braced, instruments 0 and 1.
    const CNewScoreTemplates::Record& piano = list.GetTemplate(1);
    EXPECT_EQ(piano.systemsPerPageLetter, 4);
    EXPECT_EQ(piano.systemsPerPageA4, 5);
    EXPECT_EQ(piano.staves[0].bracketing, 0x0303);
    EXPECT_EQ(piano.staves[1].bracketing, 0x0505);
    EXPECT_EQ(piano.staves[0].clef, 1);
    EXPECT_EQ(piano.staves[1].clef, 2);
    EXPECT_EQ(piano.staves[1].templateIndex, 1);
    // The orchestra's clarinets in B flat, its third staff, carry two sharps;
    // its last staff is the piano's bass.
    const CNewScoreTemplates::Record& orchestra = list.GetTemplate(15);
    EXPECT_EQ(orchestra.staves[2].templateIndex, 28);
    EXPECT_EQ(orchestra.staves[2].key, 2);
    EXPECT_EQ(orchestra.staves[8].clef, 9);
    EXPECT_EQ(orchestra.staves[15].bracketing, 0x0505);
    EXPECT_EQ(orchestra.staves[15].distanceA4, 216);
}

TEST(NewScoreTemplatesTest, IdentifiersMatchExactly)
{
    const CNewScoreTemplates list;
    EXPECT_EQ(list.FindTemplateById("IDR_ST_SYSTEM_DRUM"), 16);
    EXPECT_EQ(list.FindTemplateById("IDR_ST_SYSTEM_Drum"), -1);
    EXPECT_EQ(list.FindTemplateById("IDR_ST_SYSTEM_DRUM "), -1);
    EXPECT_EQ(list.FindTemplateById(""), -1);
}

TEST(NewScoreTemplatesTest, BracketingTokens)
{
    const struct
    {
        const char* token;
        int value;
    } kCases[] = {
        {"0x0505", 0x0505}, {"0X0aBc", 0x0abc}, {"0x0ABC", 0x0abc}, {"0x505", 0},
        {"0x00505", 0},     {"0xZZ01", 0x0001}, {"", 0},            {"zz0007", 0x0007},
    };
    for (const auto& c : kCases)
        EXPECT_EQ(CNewScoreTemplates::Hex(c.token), c.value) << c.token;
}

TEST(NewScoreTemplatesTest, DamagedListsAreReadAsFarAsTheyGo)
{
    CNewScoreTemplates list;
    // A count that is no number, or a negative one, leaves the list empty.
    for (const char* text : {"", "abc ID file 1 1 1 1 - -", "-1 ID file", "   "}) {
        EXPECT_FALSE(list.LoadFromText(text)) << text;
        EXPECT_EQ(list.GetCount(), 0) << text;
        EXPECT_EQ(list.FindTemplateById("ID"), -1) << text;
    }
    // A list that ends early keeps empty records for the templates it
    // announced.
    ASSERT_TRUE(list.LoadFromText("3 A a.tpl 2 3 1 4 T - 10 11 12 13 14 0x0102 2 -3"));
    ASSERT_EQ(list.GetCount(), 3);
    EXPECT_EQ(list.GetTemplate(0).systemsPerPageA4, 3);
    EXPECT_EQ(list.GetTemplate(0).tablature, 1);
    EXPECT_EQ(list.GetTemplate(0).staves[0].distanceA4, 14);
    EXPECT_EQ(list.GetTemplate(0).staves[0].bracketing, 0x0102);
    EXPECT_EQ(list.GetTemplate(0).staves[0].key, -3);
    EXPECT_EQ(list.GetTemplate(1).id, "");
    EXPECT_EQ(list.GetTemplate(2).staffCount, 0);
}

TEST(NewScoreTemplatesTest, AtMostTwentyTemplatesAndThirtyTwoStaffRowsAreKept)
{
    std::string text = "25";
    for (int i = 0; i < 25; ++i)
        text += " T" + std::to_string(i) + " f 1 1 1 4 - - 40 40 0 300 300 0x0001 1 0";
    CNewScoreTemplates list;
    ASSERT_TRUE(list.LoadFromText(QByteArray::fromStdString(text)));
    EXPECT_EQ(list.GetCount(), 20);
    EXPECT_EQ(list.FindTemplateById("T19"), 19);
    EXPECT_EQ(list.FindTemplateById("T20"), -1);

    // 40 staff rows: the first 32 are kept, the rest are read past, and the
    // next template is read whole.
    text = "2 BIG big.tpl 1 1 40 4 - -";
    for (int i = 0; i < 40; ++i)
        text += " 40 40 " + std::to_string(i) + " 300 300 0x0001 1 0";
    text += " NEXT next.tpl 7 8 1 4 - P 47 47 49 490 490 0x0007 10 0";
    ASSERT_TRUE(list.LoadFromText(QByteArray::fromStdString(text)));
    EXPECT_EQ(list.GetTemplate(0).staffCount, 32);
    EXPECT_EQ(list.GetTemplate(0).staves[31].templateIndex, 31);
    EXPECT_EQ(list.GetTemplate(1).id, "NEXT");
    EXPECT_EQ(list.GetTemplate(1).systemsPerPageA4, 8);
    EXPECT_EQ(list.GetTemplate(1).percussion, 1);
    EXPECT_EQ(list.GetTemplate(1).staves[0].clef, 10);
}

TEST(NewScoreTemplatesTest, AMissingListLeavesTheTableEmpty)
{
    CNewScoreTemplates list;
    const QByteArray missing = QDir(test::SandboxDir()).filePath("no-such-list.dat").toUtf8();
    EXPECT_FALSE(list.Load(missing.constData()));
    EXPECT_EQ(list.GetCount(), 0);
    EXPECT_EQ(list.FindTemplateById("IDR_ST_SYSTEM_PIANO"), -1);
}

TEST(SystemSetupTest, APianoSystemTakesThePapersValuesAndDefaultsBeyondItsStaves)
{
    const CNewScoreTemplates list;
    const int piano = list.FindTemplateById("IDR_ST_SYSTEM_PIANO");
    ASSERT_GE(piano, 0);
    const struct
    {
        int paper;
        int systems;
    } kPapers[] = {{1, 5}, {0, 4}, {4, 4}};
    for (const auto& c : kPapers) {
        SCOPED_TRACE("paper " + std::to_string(c.paper));
        CSystemSetup setup;
        EXPECT_EQ(setup.LoadTemplate(list, piano, c.paper), 1);
        EXPECT_EQ(setup.m_nSystemsPerPage, c.systems);
        EXPECT_EQ(setup.m_nStaves, 2);
        EXPECT_EQ(setup.m_nMeasuresPerSystem, 4);
        EXPECT_EQ(setup.m_staves[0].lineSpacing, 43);
        EXPECT_EQ(setup.m_staves[1].distance, 392);
        EXPECT_EQ(setup.m_staves[1].bracketing, 0x0505);
        EXPECT_EQ(setup.m_staves[1].clef, 2);
        for (int i = 2; i < CSystemSetup::kMaxStaves; ++i) {
            const CSystemSetup::Staff& staff = setup.m_staves[static_cast<std::size_t>(i)];
            ASSERT_EQ(staff.lineSpacing, 100) << i;
            ASSERT_EQ(staff.templateIndex, 0) << i;
            ASSERT_EQ(staff.distance, 200) << i;
            ASSERT_EQ(staff.bracketing, 0) << i;
            ASSERT_EQ(staff.clef, 1) << i;
            ASSERT_EQ(staff.key, 0) << i;
        }
    }
}

TEST(ScoreSetupTest, ANewSetupIsUntitledWithAQuarterAt120)
{
    const CScoreSetup setup;
    EXPECT_STREQ(setup.m_strTitle.GetString(), "Untitled");
    EXPECT_EQ(setup.m_bShowTitle, 1);
    EXPECT_EQ(setup.m_bShowComposer, 1);
    EXPECT_EQ(setup.m_bInsertClefs, 1);
    EXPECT_EQ(setup.m_nTempoNoteValue, 4);
    EXPECT_EQ(setup.m_nTempoDots, 0);
    EXPECT_EQ(setup.m_nTempoValue, 120);
}

TEST(ScoreSetupTest, ClefsAndKeysComeFromTheSystemAndTheRestAreCleared)
{
    const CNewScoreTemplates list;
    CSystemSetup system;
    system.LoadTemplate(list, list.FindTemplateById("IDR_ST_SYSTEM_QUARTET"), 0);
    CScoreSetup setup;
    setup.m_aClefs.fill(7);
    setup.m_aKeys.fill(3);
    setup.TakeClefsAndSignatures(system);
    EXPECT_EQ(setup.m_aClefs[0], 1);
    EXPECT_EQ(setup.m_aClefs[2], 4);
    EXPECT_EQ(setup.m_aClefs[3], 2);
    EXPECT_EQ(setup.m_aClefs[4], 1);
    EXPECT_EQ(setup.m_aClefs[63], 1);
    EXPECT_EQ(setup.m_aKeys[0], 0);
    EXPECT_EQ(setup.m_aKeys[63], 0);
}

} // namespace
} // namespace qn
