// Names of MIDI programs and drum keys by name set, and the custom names file.
#include "TestSupport.h"

#include "MIDI/Model/MidiInstruments.h"
#include "Mac/MacMFC/Controls/ComboBox.h"
#include "Mac/MacMFC/Properties/GProperties.h"
#include "Mac/MacMFC/Properties/PropertiesOwner.h"

#include <gtest/gtest.h>

#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QWidget>

#include <string>

namespace qn {
namespace {

using namespace test;

std::string Text(const CString& text)
{
    return text.GetString();
}

class MidiInstrumentsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_owner.InitializeHiddenProperties(false);
        m_owner.CreateItem_string(CMidiInstruments::kCustomNamesFileSetting, false, CString(), false);
        m_saved = CGProperties::getInstance();
        CGProperties::getInstance() = &m_owner;
        CMidiInstruments::CreateDefaultCustom();
    }
    void TearDown() override
    {
        CGProperties::getInstance() = m_saved;
        CMidiInstruments::CreateDefaultCustom();
    }

    std::string Setting() const
    {
        return m_owner.GetHiddenPropertyValue_string(CMidiInstruments::kCustomNamesFileSetting).GetString();
    }
    std::string Write(const char* name, const QByteArray& bytes) const
    {
        const QString path = m_dir.filePath(name);
        WriteBytes(path, bytes);
        return Utf8(path);
    }

    QTemporaryDir m_dir;
    IPropertiesOwner m_owner;
    IPropertiesOwner* m_saved = nullptr;
};

TEST_F(MidiInstrumentsTest, NamesByKeyAndSet)
{
    struct Case
    {
        int key;
        int set;
        const char* name;
    };
    const Case cases[] = {
        {0, kInstrGeneralMidi, "Grand Piano"},
        {24, kInstrGeneralMidi, "Nylon String Guit."},
        {127, kInstrGeneralMidi, "Gun Shot"},
        {0, kInstrMT32, "Acou Piano 1"},
        {127, kInstrMT32, "Jungle Tune"},
        {0, kInstrRolandGS, "Grand Piano"},
        {0, kInstrYamahaXG, "Grand Piano"},
        {0, kInstrNumeric, " - 1 - "},
        {127, kDrumNone, " - 128 - "},
        {35, kDrumGeneralMidi, "Acou Bass Drum"},
        {81, kDrumRolandGS, "Open Triangle"},
        {34, kDrumGeneralMidi, " - 35 - "},
        {82, kDrumYamahaXG, " - 83 - "},
        {40, kDrumNumeric, " - 41 - "},
        // Keys outside 0 to 127 index no table, whatever the set.
        {128, kInstrGeneralMidi, " - 129 - "},
        {-1, kInstrCustom, " - 0 - "},
        {200, kDrumCustom, " - 201 - "},
        {3, 99, " - 4 - "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.key) + " in set " + std::to_string(c.set));
        if (c.set >= kDrumNone && c.set <= kDrumCustom)
            EXPECT_EQ(Text(CMidiInstruments::GetDrumName(c.key, static_cast<DRUM_IDENT>(c.set))), c.name);
        else
            EXPECT_EQ(Text(CMidiInstruments::GetInstrName(c.key, static_cast<INSTR_IDENT>(c.set))), c.name);
    }
    // Set 5 is the built-in sound font's preset list.
    EXPECT_EQ(Text(CMidiInstruments::GetInstrName(0, kInstrSoundFont)), "Stereo Grand");
    EXPECT_EQ(Text(CMidiInstruments::GetInstrSetName(kInstrSoundFont)), "GeneralUser GS");
    EXPECT_EQ(Text(CMidiInstruments::GetInstrSetName(kInstrMT32)), "MT32");
    EXPECT_EQ(Text(CMidiInstruments::GetDrumSetName(kDrumGeneralMidi)), "General Midi Drums");
    EXPECT_EQ(Text(CMidiInstruments::GetDrumSetName(kDrumCustom)), "Custom");
    EXPECT_EQ(Text(CMidiInstruments::GetInstrSetName(static_cast<INSTR_IDENT>(13))), "");
}

TEST_F(MidiInstrumentsTest, CustomNamesStayAsTheyAreEvenEmpty)
{
    EXPECT_EQ(Text(CMidiInstruments::GetInstrName(0, kInstrCustom)), "Grand Piano");
    EXPECT_EQ(Text(CMidiInstruments::GetDrumName(36, kDrumCustom)), "Bass Drum 1");
    EXPECT_EQ(Text(CMidiInstruments::GetDrumName(0, kDrumCustom)), " - 1 - ");
    CMidiInstruments::SetCustomInstrName(6, "");
    CMidiInstruments::SetCustomDrumName(36, "Kick");
    CMidiInstruments::SetCustomDrumName(128, "ignored");
    EXPECT_EQ(Text(CMidiInstruments::GetInstrName(6, kInstrCustom)), "");
    EXPECT_EQ(Text(CMidiInstruments::GetDrumName(36, kDrumCustom)), "Kick");
    // Other drum sets do not read the custom names.
    EXPECT_EQ(Text(CMidiInstruments::GetDrumName(36, kDrumGeneralMidi)), "Bass Drum 1");
}

TEST_F(MidiInstrumentsTest, TheCustomNamesFileRules)
{
    struct Case
    {
        const char* text;
        int key;
        bool drum;
        const char* name;
    };
    const Case cases[] = {
        // A word without brackets is no header: the pair is an instrument's.
        {"DrumNames\n36=Snare\n", 36, false, "Snare"},
        {"DrumNames\n36=Snare\n", 36, true, "Bass Drum 1"},
        // Blanks around the key, the "=" and after the name go.
        {"[DrumNames]\n  36  =  Kick Drum \t\n", 36, true, "Kick Drum"},
        {"[InstrumentNames]\r\n5=Rhodes\r\n", 5, false, "Rhodes"},
        {"[DrumNames]\n[InstrumentNames]\n7=Clav\n", 7, false, "Clav"},
        {"0=Zero\n", 0, false, "Zero"},
        // "00" is no key 0; keys outside 1 to 127 are ignored.
        {"00=Never\n", 0, false, "Grand Piano"},
        {"128=Never\n-1=Never\n", 127, false, "Gun Shot"},
        {"x=Never\n=Never\n", 0, false, "Grand Piano"},
        {"[drumnames]\n36=Lower\n", 36, false, "Lower"},
        {"12abc=Twelve\n", 12, false, "Twelve"},
        {"9=a=b\n", 9, false, "a=b"},
        {"9=\n", 9, false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        CMidiInstruments::CreateDefaultCustom();
        const std::string path = Write("names.txt", c.text);
        ASSERT_TRUE(CMidiInstruments::LoadInstrNames(path.c_str()));
        EXPECT_EQ(Setting(), path);
        const CString name = c.drum ? CMidiInstruments::GetDrumName(c.key, kDrumCustom)
                                    : CMidiInstruments::GetInstrName(c.key, kInstrCustom);
        EXPECT_EQ(Text(name), c.name);
    }
}

TEST_F(MidiInstrumentsTest, UnreadableFilesChangeNothing)
{
    CMidiInstruments::SetCustomInstrName(0, "mine");
    const std::string big = Write("big.txt", QByteArray(1024 * 1024 + 1, 'x'));
    for (const std::string& path : {std::string(), Utf8(m_dir.filePath("missing.txt")), Utf8(m_dir.path()), big}) {
        EXPECT_FALSE(CMidiInstruments::LoadInstrNames(path.c_str())) << path;
        EXPECT_EQ(Setting(), "");
    }
    EXPECT_EQ(Text(CMidiInstruments::GetInstrName(0, kInstrCustom)), "mine");
    // At start a file that cannot be read gives the General MIDI names.
    m_owner.SetHiddenPropertyValue_string(CMidiInstruments::kCustomNamesFileSetting,
                                          CString(Utf8(m_dir.filePath("missing.txt")).c_str()));
    CMidiInstruments::InitializeCustomInstrNames();
    EXPECT_EQ(Text(CMidiInstruments::GetInstrName(0, kInstrCustom)), "Grand Piano");
}

TEST_F(MidiInstrumentsTest, ALongLineReadsInPiecesOf1023Bytes)
{
    // The piece after the first 1023 bytes is a line of its own.
    const QByteArray text = "1=" + QByteArray(1021, 'a') + "2=Second\n";
    ASSERT_TRUE(CMidiInstruments::LoadInstrNames(Write("long.txt", text).c_str()));
    EXPECT_EQ(Text(CMidiInstruments::GetInstrName(1, kInstrCustom)), std::string(1021, 'a'));
    EXPECT_EQ(Text(CMidiInstruments::GetInstrName(2, kInstrCustom)), "Second");
}

TEST_F(MidiInstrumentsTest, SavedNamesReadBack)
{
    CMidiInstruments::SetCustomDrumName(36, "Kick");
    const std::string path = Utf8(m_dir.filePath("saved.txt"));
    ASSERT_TRUE(CMidiInstruments::SaveInstrNames(kInstrMT32, kDrumCustom, path.c_str()));
    EXPECT_EQ(Setting(), path);
    QFile file(QString::fromStdString(path));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = file.readAll().split('\n');
    ASSERT_EQ(lines.size(), 2 + 2 * 128 + 1);
    EXPECT_EQ(lines[0], "[InstrumentNames]");
    EXPECT_EQ(lines[1], "0=Acou Piano 1");
    EXPECT_EQ(lines[129], "[DrumNames]");
    EXPECT_EQ(lines[130 + 36], "36=Kick");
    EXPECT_EQ(lines.last(), "");

    CMidiInstruments::CreateDefaultCustom();
    ASSERT_TRUE(CMidiInstruments::LoadInstrNames(path.c_str()));
    EXPECT_EQ(Text(CMidiInstruments::GetInstrName(0, kInstrCustom)), "Acou Piano 1");
    EXPECT_EQ(Text(CMidiInstruments::GetDrumName(36, kDrumCustom)), "Kick");
    // The number forms survive the trimming as " - 1 - " without its blanks.
    EXPECT_EQ(Text(CMidiInstruments::GetDrumName(0, kDrumCustom)), "- 1 -");
    EXPECT_FALSE(CMidiInstruments::SaveInstrNames(kInstrMT32, kDrumCustom, (path + "/under-a-file").c_str()));
}

TEST_F(MidiInstrumentsTest, PitchComboListsTheKeysHighestFirst)
{
    QWidget host;
    CWnd parent{&host};
    struct Case
    {
        bool drums;
        DRUM_IDENT set;
        const char* first;
        const char* atKey35;
    };
    CMidiInstruments::SetCustomDrumName(35, "Custom Kick");
    for (const Case& c : {Case{false, kDrumGeneralMidi, "G-10", "B-2"},
                          Case{true, kDrumGeneralMidi, " - 128 - ", "Acou Bass Drum"},
                          Case{true, kDrumCustom, " - 128 - ", "Custom Kick"}}) {
        SCOPED_TRACE(c.atKey35);
        CComboBox combo;
        ASSERT_TRUE(combo.Create(CBS_DROPDOWNLIST, CRect(0, 0, 100, 20), &parent, 7));
        CMidiInstruments::CreatePitchCombo(&combo, c.drums, c.set);
        ASSERT_EQ(combo.GetCount(), 128);
        EXPECT_EQ(combo.GetCurSel(), 0);
        CString text;
        combo.GetLBText(0, text);
        EXPECT_EQ(Text(text), c.first);
        EXPECT_EQ(combo.GetItemData(0), 127u);
        EXPECT_EQ(combo.GetItemData(127), 0u);
        combo.GetLBText(127 - 35, text);
        EXPECT_EQ(Text(text), c.atKey35);
    }
    CMidiInstruments::CreatePitchCombo(nullptr, true, kDrumCustom);
}

} // namespace
} // namespace qn
