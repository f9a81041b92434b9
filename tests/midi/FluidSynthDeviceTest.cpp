// The sound-font synthesizer device over FluidSynth, its MIDI event parsing
// and the setting managers of the sound devices: the property texts, the
// event fields the synthesizer receives, and a slot that renders a note
// into a WAV file through the library's file driver.
#include "MIDI/Audio/FluidSynthManagers.h"
#include "MIDI/NativeSounds/FluidSynthDevice.h"

#include "Mac/MacMFC/Core/Utilities.h"
#include "Mac/MacMFC/Properties/GProperties.h"
#include "Mac/MacMFC/Properties/PropertiesOwner.h"

#include <fluidsynth.h>

#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QTemporaryDir>
#include <QtCore/QThread>

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <stdexcept>

namespace qn {
namespace {

constexpr const char* kGeneralMidi = "/usr/share/sounds/sf2/default-GM.sf2";

// The owner is the global one while the guard lives.
struct GlobalOwner
{
    explicit GlobalOwner(IPropertiesOwner* owner) : saved(CGProperties::getInstance())
    {
        CGProperties::getInstance() = owner;
    }
    ~GlobalOwner() { CGProperties::getInstance() = saved; }
    IPropertiesOwner* saved;
};

TEST(FluidSynthSettingsManager, TextsOfTheSettings)
{
    CFluidSynthSettingsManager settings(8364);
    settings.Parse("synth.gain:0.5;bogus;synth.gain:0.7");
    EXPECT_EQ(settings.GetPairs().size(), 1u);
    EXPECT_EQ(settings.Get("synth.gain"), "0.7");
    EXPECT_EQ(settings.Compose(), "synth.gain:0.7");
    settings.Parse("a:b:c");
    EXPECT_EQ(settings.Get("a"), "b");
    EXPECT_FALSE(settings.Exists("c"));
    EXPECT_EQ(settings.Get("missing"), "");
    settings.Parse(CFluidSynthSettingsManager::kDefaultSettings);
    EXPECT_EQ(settings.Compose(), CFluidSynthSettingsManager::kDefaultSettings);
    settings.Set("synth.chorus.nr", 5);
    settings.Set("synth.gain", 0.25f);
    EXPECT_EQ(settings.Get("synth.chorus.nr"), "5");
    EXPECT_EQ(settings.Get("synth.gain"), "0.250000");
    // A pair without key is written without its ":" and is gone when read.
    settings.Parse("");
    settings.Set("", "x");
    EXPECT_EQ(settings.Compose(), "x");
    settings.Parse(settings.Compose());
    EXPECT_TRUE(settings.GetPairs().empty());
}

TEST(FluidSynthSoundfontsManager, ListsOfFonts)
{
    CFluidSynthSoundfontsManager fonts(8363);
    fonts.Parse("x.sf2;;y.sf2;");
    ASSERT_EQ(fonts.Count(), 3u);
    EXPECT_EQ(fonts.GetSoundfont(0), "x.sf2");
    EXPECT_EQ(fonts.GetSoundfont(1), "");
    EXPECT_EQ(fonts.GetSoundfont(2), "y.sf2");
    EXPECT_EQ(fonts.GetSoundfont(3), "");
    EXPECT_EQ(fonts.Compose(), "x.sf2;;y.sf2");

    fonts.Clear();
    EXPECT_TRUE(fonts.Add("/some/folder/GeneralUser_GS_v1.442.sf2"));
    EXPECT_TRUE(fonts.Add("/some/folder/generaluser_gs_v1.442.sf2"));
    EXPECT_EQ(fonts.Compose(), "GeneralUser_GS_v1.442.sf2;/some/folder/generaluser_gs_v1.442.sf2");
    // A default font is the copy of the resource folder (or the
    // distribution's font in its place), not the path it was added from.
    EXPECT_EQ(fonts.GetSoundfont(0),
              std::string(CFluidSynthDevice::GetDefaultSoundfontPath(CString("GeneralUser_GS_v1.442.sf2"))));
    EXPECT_TRUE(fonts.IsDefault(0u));
    EXPECT_FALSE(fonts.IsDefault(1u));
    EXPECT_FALSE(fonts.IsDefault(2u));
    // The list has no escape for ";".
    EXPECT_FALSE(fonts.Add("/odd;name.sf2"));
    EXPECT_EQ(fonts.Count(), 2u);
    fonts.Remove("GeneralUser_GS_v1.442.sf2");
    EXPECT_EQ(fonts.Count(), 1u);

    fonts.Default();
    ASSERT_EQ(fonts.Count(), 3u);
    for (unsigned i = 0; i < 3; ++i)
        EXPECT_TRUE(fonts.IsDefault(i)) << i;
    EXPECT_EQ(fonts.Compose(), "FluidR3_GM.sf2;SGM-v2.01-YamahaGrand-Guit-Bass-v2.7.sf2;GeneralUser_GS_v1.442.sf2");
}

TEST(AudioUnitsViewSizesManager, SizesByName)
{
    CAudioUnitsViewSizesManager sizes;
    sizes.Parse("Name|100|200;|5|5;Bad|1;Worse|x|3");
    EXPECT_TRUE(sizes.ContainsSize("Name"));
    EXPECT_EQ(sizes.GetSize("Name").cx, 100);
    EXPECT_EQ(sizes.GetSize("Name").cy, 200);
    EXPECT_FALSE(sizes.ContainsSize("Bad"));
    EXPECT_FALSE(sizes.ContainsSize("Worse"));
    EXPECT_EQ(sizes.GetSize("Other").cx, 0);
    EXPECT_EQ(sizes.Compose(), "Name|100|200");
    sizes.SetSize("", CSize(1, 1));
    sizes.SetSize("A", CSize(3, 4));
    EXPECT_EQ(sizes.Compose(), "A|3|4;Name|100|200");
}

// The managers read and write their hidden settings.
TEST(FluidSynthSettingsManager, LoadAndSaveGoThroughTheHiddenSetting)
{
    IPropertiesOwner owner;
    owner.InitializeHiddenProperties(false);
    CFluidSynthSettingsManager::InitializeHiddenProperties(&owner, 8380);
    CFluidSynthSoundfontsManager::InitializeHiddenProperties(&owner);
    GlobalOwner global(&owner);
    CFluidSynthSettingsManager settings(8380);
    settings.Load();
    EXPECT_EQ(settings.Compose(), CFluidSynthSettingsManager::kDefaultSettings);
    settings.Set("synth.gain", "0.5");
    settings.Save();
    CFluidSynthSettingsManager again(8380);
    again.Load();
    EXPECT_EQ(again.Get("synth.gain"), "0.5");
    CFluidSynthSoundfontsManager library(CFluidSynthSoundfontsManager::kLibrary);
    library.Load();
    EXPECT_EQ(library.Count(), 3u);
    CFluidSynthSoundfontsManager slotB(8379);
    slotB.Load();
    ASSERT_EQ(slotB.Count(), 1u);
    EXPECT_EQ(slotB.GetSoundfont(0),
              std::string(CFluidSynthDevice::GetDefaultSoundfontPath(CString("SGM-v2.01-YamahaGrand-Guit-Bass-v2.7.sf2"))));
}

TEST(FluidSynthDevice, DefaultFontsComeFromTheResourceFolderElseTheDistribution)
{
    const CString own = GetResourceDir() + "FluidR3_GM.sf2";
    const CString path = CFluidSynthDevice::GetDefaultSoundfontPath(CString("FluidR3_GM.sf2"));
    if (QFileInfo(QString::fromUtf8(static_cast<const char*>(own))).isFile())
        EXPECT_EQ(std::string(path), std::string(own));
    else
        EXPECT_EQ(std::string(path), kGeneralMidi);
}

// What the synthesizer receives from a packed message.
TEST(FluidMidiEvent, FieldsFromPackedMessages)
{
    struct Case
    {
        unsigned packed;
        bool ok;
        int type, channel, key, velocity, control, value, program, pitch;
    };
    const Case cases[] = {
        {0x643C90, true, 0x90, 0, 60, 100, -1, -1, -1, -1},
        {0x403C83, true, 0x80, 3, 60, 64, -1, -1, -1, -1},
        {0x2A3CA1, true, 0xA0, 1, 60, -1, -1, 42, -1, -1},
        {0x5A07B2, true, 0xB0, 2, -1, -1, 7, 90, -1, -1},
        {0x7F28C5, true, 0xC0, 5, -1, -1, -1, -1, 40, -1},  // data 2 ignored
        {0x0011D9, true, 0xD0, 9, -1, -1, -1, -1, 17, -1},
        {0x4000E0, true, 0xE0, 0, -1, -1, -1, -1, -1, 8192},
        {0x7F7FE0, true, 0xE0, 0, -1, -1, -1, -1, -1, 16383},
        {0x0000F8, true, 0xF8, -1, -1, -1, -1, -1, -1, -1},
        {0x0000FF, true, 0xFF, -1, -1, -1, -1, -1, -1, -1},
        {0x0000FD, false, 0, -1, -1, -1, -1, -1, -1, -1},
        {0x0000F0, false, -1, -1, -1, -1, -1, -1, -1, -1},
        {0x000045, false, -1, -1, -1, -1, -1, -1, -1, -1},
        {0x0005F3, false, -1, -1, -1, -1, -1, -1, -1, -1},
        {0x0000F6, false, -1, -1, -1, -1, -1, -1, -1, -1},
    };
    for (const Case& c : cases) {
        fluid::MidiEvent event;
        EXPECT_EQ(event.Parse(c.packed), c.ok) << std::hex << c.packed;
        fluid_midi_event_t* e = event.Get();
        if (c.type >= 0)
            EXPECT_EQ(event.GetType(), c.type) << std::hex << c.packed;
        if (c.channel >= 0)
            EXPECT_EQ(fluid_midi_event_get_channel(e), c.channel) << std::hex << c.packed;
        if (c.key >= 0)
            EXPECT_EQ(fluid_midi_event_get_key(e), c.key) << std::hex << c.packed;
        if (c.velocity >= 0)
            EXPECT_EQ(fluid_midi_event_get_velocity(e), c.velocity) << std::hex << c.packed;
        if (c.control >= 0)
            EXPECT_EQ(fluid_midi_event_get_control(e), c.control) << std::hex << c.packed;
        if (c.value >= 0)
            EXPECT_EQ(fluid_midi_event_get_value(e), c.value) << std::hex << c.packed;
        if (c.program >= 0)
            EXPECT_EQ(fluid_midi_event_get_program(e), c.program) << std::hex << c.packed;
        if (c.pitch >= 0)
            EXPECT_EQ(fluid_midi_event_get_pitch(e), c.pitch) << std::hex << c.packed;
    }
    struct Size { unsigned char status; unsigned long length; };
    for (const Size& s : {Size{0x45, 0}, Size{0x90, 3}, Size{0xC0, 2}, Size{0xDF, 2}, Size{0xF0, 0}, Size{0xF1, 2},
                          Size{0xF2, 3}, Size{0xF3, 2}, Size{0xF4, 0}, Size{0xF5, 0}, Size{0xF6, 1}, Size{0xFF, 1}})
        EXPECT_EQ(fluid::MidiEvent::GetMessageSize(s.status), s.length) << int(s.status);
    const unsigned char shortNote[] = {0x90, 60};
    fluid::MidiEvent wrongLength;
    EXPECT_FALSE(wrongLength.Parse(shortNote, 2));
    fluid::MidiEvent fromVector;
    EXPECT_TRUE(fromVector.Parse(std::vector<unsigned char>{0xC0, 5}));
    EXPECT_THROW(fromVector.Parse(std::vector<unsigned char>{}), std::out_of_range);
}

TEST(SoundFontManager, IdsAreUnique)
{
    SoundFontManager fonts;
    EXPECT_TRUE(fonts.Add({1, "a.sf2"}));
    EXPECT_FALSE(fonts.Add({1, "b.sf2"}));
    EXPECT_TRUE(fonts.Add({2, "a.sf2"}));
    EXPECT_EQ(fonts.Get("a.sf2")->id, 1);
    EXPECT_EQ(fonts.Last()->id, 2);
    EXPECT_TRUE(fonts.Remove("a.sf2"));
    EXPECT_EQ(fonts.Count(), 1u);
    EXPECT_FALSE(fonts.Remove("c.sf2"));
    EXPECT_EQ(fonts.Get(7), nullptr);
}

// Slot A's stored settings send the synthesizer's sound into a WAV file;
// of a missing and an existing font, the existing one plays.
TEST(FluidSynthDevice, ASlotRendersANoteIntoAFile)
{
    if (!QFileInfo::exists(kGeneralMidi))
        GTEST_SKIP() << "the General MIDI sound font is not installed (timgm6mb-soundfont)";
    QTemporaryDir dir;
    const std::string wav = dir.filePath("slot-a.wav").toStdString();
    IPropertiesOwner owner;
    owner.InitializeHiddenProperties(false);
    CFluidSynthSettingsManager::InitializeHiddenProperties(&owner, 8364);
    CFluidSynthSoundfontsManager::InitializeHiddenProperties(&owner);
    GlobalOwner global(&owner);
    CFluidSynthSettingsManager settings(8364);
    settings.Load();
    settings.Set("audio.driver", "file");
    settings.Set("audio.file.name", wav.c_str());
    settings.Set("synth.no-such-key", "1");
    settings.Save();
    CFluidSynthSoundfontsManager fonts(8363);
    fonts.Add(dir.filePath("missing.sf2").toUtf8().constData());
    fonts.Add(kGeneralMidi);
    fonts.Save();
    {
        std::unique_ptr<CNativeSoundsDevice> made = CFluidSynthDevice::Create(CNativeSoundsDevice::kSoundfontA);
        auto* device = dynamic_cast<CFluidSynthDevice*>(made.get());
        ASSERT_NE(device, nullptr);
        EXPECT_EQ(device->GetSettingsPropertyId(), 8364u);
        EXPECT_EQ(device->GetSoundfontPropertyId(), 8363u);
        ASSERT_TRUE(device->Initialize());
        EXPECT_EQ(device->GetDriverName(), "file");
        EXPECT_EQ(device->GetSoundFonts().Count(), 1u);
        EXPECT_EQ(device->GetVolume(), std::make_pair(false, 0xFFFFFFFFu));
        EXPECT_FALSE(device->SetVolume(0));
        EXPECT_TRUE(device->SendShortMessage(0x643C90));  // note on 60
        EXPECT_FALSE(device->OnMidiMessage(0x0000F0));
        QThread::msleep(400);
        EXPECT_TRUE(device->SendShortMessage(0x003C80));
        QThread::msleep(100);
        EXPECT_TRUE(device->Finalize());
        EXPECT_FALSE(device->OnMidiMessage(0x643C90));

        QFile file(QString::fromStdString(wav));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << wav;
        const QByteArray bytes = file.readAll();
        ASSERT_GT(bytes.size(), 44);
        EXPECT_EQ(bytes.left(4), QByteArray("RIFF"));
        // Not silent: some 16-bit sample well above the noise.
        int loudest = 0;
        for (int i = 44; i + 1 < bytes.size(); i += 2) {
            const int sample = static_cast<int16_t>(static_cast<unsigned char>(bytes[i]) |
                                                    static_cast<unsigned char>(bytes[i + 1]) << 8);
            loudest = std::max(loudest, std::abs(sample));
        }
        EXPECT_GT(loudest, 1000);

        // A reset builds the slot again from its settings as they are now.
        settings.Set("audio.file.name", dir.filePath("again.wav").toUtf8().constData());
        settings.Save();
        EXPECT_TRUE(device->Reset());
        EXPECT_EQ(device->GetSoundFonts().Count(), 1u);
        EXPECT_TRUE(device->Finalize());
        EXPECT_TRUE(QFileInfo::exists(dir.filePath("again.wav")));
    }
}

TEST(FluidSynthDevice, OnlySlotsAToDAreMade)
{
    EXPECT_EQ(CFluidSynthDevice::Create(CNativeSoundsDevice::kAudioUnits), nullptr);
    for (int slot = 0; slot < 4; ++slot)
        EXPECT_NE(CFluidSynthDevice::Create(static_cast<CNativeSoundsDevice::Device>(slot)), nullptr);
}

} // namespace
} // namespace qn
