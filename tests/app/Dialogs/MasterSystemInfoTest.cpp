// The System Manager's working copies of a part's staves: read from the
// part and from a laid-out line, ossia staves left out, staves added in
// order, entries edited without touching the score.
#include "../score/Chunks/ChunkTestSupport.h"

#include "Dialogs/Structure/MasterSystemInfo.h"
#include "Score/Pagging/ENFSystem.h"
#include "Score/Settings/Voices.h"
#include "Score/Structure/Staff.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace qn {
namespace {

// Staves A, an ossia above B, B, C (names given), one system.
class MasterScore : public test::ChunkScore
{
public:
    MasterScore()
    {
        const auto insert = [this](STAFF_TYPE kind) {
            const auto index = static_cast<unsigned long>(manager().GetNumOfStaffs());
            manager().InsertNewStaff(NewID(), kind, index);
            manager().InsertNewMeasuresToStaff(index, nullptr, &doc.GetIdGenerator());
        };
        insert(kStaffOssiaAbove);
        insert(kStaffNormal);
        insert(kStaffNormal);
        staff(0)->SetNameDirect("Alto", "A.");
        staff(2)->SetNameDirect("Bass", "B.");
        staff(3)->SetNameDirect("Cello", "C.");
        staff(2)->SetInstrumentNumberDirect(1, 300);  // kept to its low 8 bits
        for (int i = 0; i < 4; ++i)
            measureOf(i)->SetVisibleDirect(i != 1);
        LayOutAtFavouriteWidth();
    }
    CENFSystem* Line() { return part().FindSystem(system(0)); }
};

std::string Names(const CMasterSystemInfo& info)
{
    std::string text;
    for (const CMasterSystemInfoStaff& entry : info.m_entries)
        text += std::string(entry.m_strName.GetString()) + (entry.m_bVisible ? "+" : "-") + " ";
    return text;
}

TEST(MasterSystemInfoTest, APartIsReadWithoutItsOssiaStaves)
{
    MasterScore s;
    const std::vector<char> before = test::SaveBytes(s.score());
    CMasterSystemInfo info;
    info.GetFromPart(&s.part());
    EXPECT_EQ(info.m_pPart, &s.part());
    EXPECT_EQ(Names(info), "Alto- Bass- Cello- ");
    for (int i = 0; i < info.GetCount(); ++i) {
        EXPECT_EQ(info.m_entries[static_cast<std::size_t>(i)].GetMasterIndex(), i);
        EXPECT_EQ(info.m_entries[static_cast<std::size_t>(i)].m_pENFStaff, nullptr);
    }
    EXPECT_EQ(info.m_entries[1].m_strAbbr.GetString(), std::string("B."));
    EXPECT_EQ(info.GetVoiceInstrIdxMaster(1, 1), 300 & 0xFF);
    EXPECT_TRUE(info.HasVisibleMeasures(1));
    // Edits stay in the copy.
    info.SetPartAbbrName(1, "Abbr", "Name");
    EXPECT_EQ(info.m_entries[1].m_strAbbr.GetString(), std::string("Abbr"));
    EXPECT_EQ(info.m_entries[1].m_strName.GetString(), std::string("Name"));
    info.SetVoiceInstrIdxMaster(0, 3, 40);
    EXPECT_EQ(test::SaveBytes(s.score()), before);
}

TEST(MasterSystemInfoTest, ALineListsWhatItShowsAndTheMasterMarksIt)
{
    MasterScore s;
    // The line shows Alto and Cello only.
    s.measureOf(2)->SetVisibleDirect(false);
    s.LayOutAtFavouriteWidth();
    CMasterSystemInfo system;
    system.GetFromSystem(s.Line());
    EXPECT_EQ(Names(system), "Alto+ Cello+ ");
    EXPECT_EQ(system.m_pPart, &s.part());
    CMasterSystemInfo master;
    master.GetFromCurrSystem(&system);
    EXPECT_EQ(Names(master), "Alto+ Bass- Cello+ ");
    EXPECT_NE(master.m_entries[2].m_pENFStaff, nullptr);
    EXPECT_EQ(master.m_entries[1].m_pENFStaff, nullptr);

    // Bass goes in between, not yet shown; asking again adds nothing.
    EXPECT_EQ(system.InsertStaveFromMaster(1), 1);
    EXPECT_EQ(Names(system), "Alto+ Bass- Cello+ ");
    EXPECT_EQ(system.GetStaff(1), s.staff(2)) << "the staff, not the ossia above it";
    EXPECT_EQ(system.InsertStaveFromMaster(1), 1);
    EXPECT_EQ(system.GetCount(), 3);
    system.ShowStaff(1);
    EXPECT_TRUE(system.IsStaffVisible(1));
    system.HideStaff(1);
    EXPECT_FALSE(system.IsStaffVisible(1));
    EXPECT_EQ(system.InsertStaveFromMaster(7), -1) << "no such staff";
    EXPECT_EQ(system.GetCount(), 3);
}

TEST(MasterSystemInfoTest, AStaffMissingAtTheEndIsAppended)
{
    MasterScore s;
    s.measureOf(2)->SetVisibleDirect(false);
    s.measureOf(3)->SetVisibleDirect(false);
    s.LayOutAtFavouriteWidth();
    CMasterSystemInfo system;
    system.GetFromSystem(s.Line());
    ASSERT_EQ(Names(system), "Alto+ ");
    EXPECT_EQ(system.InsertStaveFromMaster(2), 1);
    EXPECT_EQ(system.InsertStaveFromMaster(1), 1);
    EXPECT_EQ(Names(system), "Alto+ Bass- Cello- ");
}

TEST(MasterSystemInfoTest, CopyAndTemplateDataLeaveTheEntrysOwnFields)
{
    MasterScore s;
    CMasterSystemInfo master;
    master.GetFromPart(&s.part());
    master.ShowStaff(2);
    master.m_entries[0].m_nTemplate = 5;
    master.SetVoiceInstrIdxMaster(0, 2, 71);
    master.CopyData(2, 0);
    const CMasterSystemInfoStaff& copied = master.m_entries[2];
    EXPECT_EQ(copied.m_strName.GetString(), std::string("Alto"));
    EXPECT_EQ(copied.m_strAbbr.GetString(), std::string("A."));
    EXPECT_EQ(copied.m_nTemplate, 5);
    EXPECT_EQ(copied.m_anInstr[2], 71);
    EXPECT_EQ(copied.m_pStaff, s.staff(3));
    EXPECT_TRUE(copied.m_bVisible);
    EXPECT_FALSE(copied.m_bOssia);

    CVoices voices;
    voices.m_nCount = 2;
    std::memcpy(voices.m_aVoices[1].szName, "Twenty-six characters long", 26);  // fills the field, no zero
    std::strcpy(voices.m_aVoices[1].szShortName, "Tw.");
    voices.m_aVoices[1].nProgram = 42;
    master.SetDataFromVoices(1, 1, &voices);
    EXPECT_EQ(master.m_entries[1].m_strName.GetString(), std::string("Twenty-six characters long"));
    EXPECT_EQ(master.m_entries[1].m_strAbbr.GetString(), std::string("Tw."));
    EXPECT_EQ(master.m_entries[1].m_nTemplate, 1);
    for (int v = 0; v < 4; ++v)
        EXPECT_EQ(master.GetVoiceInstrIdxMaster(1, v), 42);
    master.SetDataFromVoices(1, 2, &voices);  // beyond the table: nothing
    EXPECT_EQ(master.m_entries[1].m_nTemplate, 1);
}

TEST(MasterSystemInfoTest, AStaffCanGoWhileThePartKeepsAnother)
{
    test::ChunkScore one;
    CMasterSystemInfo info;
    info.GetFromPart(&one.part());
    EXPECT_FALSE(info.CanRemove());
    one.AddStaff(kStaffOssiaBelow);
    info.GetFromPart(&one.part());
    EXPECT_EQ(info.GetCount(), 1);
    EXPECT_TRUE(info.CanRemove()) << "the ossia staff counts";
    EXPECT_FALSE(CMasterSystemInfo().CanRemove());
}

} // namespace
} // namespace qn
