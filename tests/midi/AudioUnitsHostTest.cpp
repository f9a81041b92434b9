// The audio-plug-in host over a fake service: the chain it loads from the
// chain setting, its waiting for the units' creations, its MIDI, start and
// stop, its recorder hook, the text form of a plug-in's codes, the default
// plug-ins, and a sine played through the chain into an AIFF file.
#include "FakeAudioUnitService.h"

#include "MIDI/AudioUnits/AiffFileWriter.h"
#include "MIDI/AudioUnits/AudioUnit.h"
#include "MIDI/AudioUnits/AudioUnitsPluginsModel.h"
#include "MIDI/Audio/AudioUnitsHost.h"

#include "Mac/MacMFC/Properties/GProperties.h"
#include "Mac/MacMFC/Properties/PropertiesOwner.h"

#include <gtest/gtest.h>

#include <QtCore/QFile>
#include <QtCore/QProcess>
#include <QtCore/QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>
#include <string>
#include <thread>

namespace qn {
namespace {

using test::FakeAudioUnitService;
using test::ScopedFakeAudioUnitService;
using test::ScopedLogCapture;

constexpr std::uint32_t kDls = 1684828960;      // 'dls '
constexpr std::uint32_t kHostApple = 1634758764;    // 'appl'
const std::string kHostSineRecord = "Test: Sine|3|1635085685|1936289381|1413829460";
const std::string kOtherRecord = "Test: Other|2|1635085685|1|1";
const std::string kGainRecord = "Test: Gain|0|1635083896|1734437230|1413829460";

// The settings the host reads, with the fake service's components: our sine
// instrument, another instrument, a scaling effect and the output unit.
class AudioUnitsHostTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_owner.InitializeHiddenProperties(false);
        m_owner.CreateItem_string(CAudioUnitsPluginsModel::kLibrary, false, CString(), false);
        m_owner.CreateItem_string(CAudioUnitsPluginsModel::kChain, false, CString(), false);
        m_saved = CGProperties::getInstance();
        CGProperties::getInstance() = &m_owner;
        m_fake->components = {
            {FakeAudioUnitService::Description(kAudioUnitType_MusicDevice, FourCC("sine"), FourCC("TEST")),
             "Test: Sine"},
            {FakeAudioUnitService::Description(kAudioUnitType_MusicDevice, 1, 1), "Test: Other"},
            {FakeAudioUnitService::Description(kAudioUnitType_Effect, FourCC("gain"), FourCC("TEST")), "Test: Gain"},
            {FakeAudioUnitService::Description(kAudioUnitType_Output, FourCC("def "), kHostApple), "Apple: DefaultOutput"},
        };
    }
    void TearDown() override { CGProperties::getInstance() = m_saved; }

    void SetChain(const std::string& text)
    {
        m_owner.SetHiddenPropertyValue_string(CAudioUnitsPluginsModel::kChain, CString(text.c_str()));
    }
    FakeAudioUnitService::Instance& Record(CAudioUnitsHost& host, unsigned int index)
    {
        CAudioUnit* unit = host.GetUnit(index);
        EXPECT_NE(unit, nullptr);
        return *m_fake->Find(unit != nullptr ? unit->GetInstance() : nullptr);
    }

    ScopedFakeAudioUnitService m_fake;
    ScopedLogCapture m_log;
    IPropertiesOwner m_owner;
    IPropertiesOwner* m_saved = nullptr;
};

TEST_F(AudioUnitsHostTest, AnEmptyChainIsTheOutputUnitAloneAndGetsTheMessages)
{
    CAudioUnitsHost host;
    ASSERT_TRUE(host.Initialize());
    ASSERT_EQ(host.GetUnitCount(), 1u);
    EXPECT_EQ(host.GetUnit(0)->GetComponent().GetName(), "Apple: DefaultOutput");
    EXPECT_TRUE(host.OnMidiMessage(0x7F3C90));
    const FakeAudioUnitService::Instance& output = Record(host, 0);
    ASSERT_EQ(output.midi.size(), 1u);
    EXPECT_EQ(output.midi[0], (std::array<std::uint32_t, 3>{0x90, 0x3C, 0x7F}));
    EXPECT_TRUE(output.initialized);
    EXPECT_FLOAT_EQ(output.volume, 1.2f);
}

TEST_F(AudioUnitsHostTest, EveryRowJoinsTheChainInOrderAndPlaysIntoTheOutput)
{
    SetChain(kHostSineRecord + ";" + kGainRecord);
    CAudioUnitsHost host;
    m_log.Take();
    ASSERT_TRUE(host.Initialize());
    const std::string log = m_log.Take();
    EXPECT_EQ(ScopedLogCapture::Count(log, "Test: Sine component does not require async creation"), 1);
    EXPECT_EQ(ScopedLogCapture::Count(log, "Test: Sine component is not V3 AudioUnit"), 1);
    EXPECT_EQ(ScopedLogCapture::Count(log, "was not connected"), 0);
    ASSERT_EQ(host.GetUnitCount(), 3u);
    EXPECT_EQ(host.GetUnit(0)->GetComponent().GetName(), "Test: Sine");
    EXPECT_EQ(host.GetUnit(1)->GetComponent().GetName(), "Test: Gain");
    EXPECT_EQ(host.GetUnit(2)->GetComponent().GetName(), "Apple: DefaultOutput");
    for (unsigned int i = 1; i < 3; ++i) {
        EXPECT_EQ(Record(host, i).input, host.GetUnit(i - 1)->GetInstance()) << "unit " << i - 1 << " plays into " << i;
        EXPECT_TRUE(Record(host, i).initialized);
    }
    EXPECT_TRUE(Record(host, 0).initialized);
    EXPECT_FLOAT_EQ(Record(host, 2).volume, 1.2f);
    EXPECT_FLOAT_EQ(Record(host, 0).volume, 1.0f) << "only the output gets the volume";
    EXPECT_TRUE(host.OnMidiMessage(0x403C90));
    EXPECT_EQ(Record(host, 0).midi.size(), 1u) << "MIDI goes to the instrument";
    EXPECT_TRUE(Record(host, 1).midi.empty());
    EXPECT_TRUE(Record(host, 2).midi.empty());

    // The sound passes the effect, which halves it, before the output's volume.
    ASSERT_TRUE(host.StartEngine());
    ASSERT_TRUE(host.OnMidiMessage(0x003C80));
    ASSERT_TRUE(host.OnMidiMessage(0x7F4590));
    m_fake->Render(512);
    float peak = 0.0f;
    for (float sample : m_fake->lastRender)
        peak = std::max(peak, std::fabs(sample));
    EXPECT_NEAR(peak, 0.25f * 0.5f * 1.2f, 0.002f);
    EXPECT_TRUE(host.StopEngine());
}

TEST_F(AudioUnitsHostTest, AnInstrumentAfterTheFirstIsChainedLikeAnyUnit)
{
    SetChain(kHostSineRecord + ";" + kOtherRecord);
    CAudioUnitsHost host;
    ASSERT_TRUE(host.Initialize());
    ASSERT_EQ(host.GetUnitCount(), 3u);
    EXPECT_EQ(host.GetUnit(1)->GetComponent().GetName(), "Test: Other");
    EXPECT_EQ(Record(host, 1).input, host.GetUnit(0)->GetInstance());
    EXPECT_EQ(Record(host, 2).input, host.GetUnit(1)->GetInstance());
}

TEST_F(AudioUnitsHostTest, ACreationCompletingAtOnceDoesNotFinishTheLoad)
{
    SetChain(kHostSineRecord);
    m_fake->deferredNames = {"Apple: DefaultOutput"};
    CAudioUnitsHost host;
    host.LoadPlugins();
    EXPECT_EQ(host.GetUnitCount(), 2u) << "both entries are reserved before either creation";
    EXPECT_NE(host.GetUnit(0), nullptr) << "the plug-in completed at once";
    EXPECT_EQ(host.GetUnit(1), nullptr) << "the output is pending";
    EXPECT_FALSE(host.AreUnitsCreated());
    EXPECT_FALSE(host.WaitForUnits(std::chrono::milliseconds(20)));
    m_fake->CompleteDeferred();
    EXPECT_TRUE(host.AreUnitsCreated());
    EXPECT_TRUE(host.WaitForUnits(std::chrono::milliseconds(0)));
}

TEST_F(AudioUnitsHostTest, InitializeWaitsForCompletionsFromAnotherThread)
{
    SetChain(kHostSineRecord);
    m_fake->completion = FakeAudioUnitService::Completion::OtherThread;
    CAudioUnitsHost host;
    ASSERT_TRUE(host.Initialize());
    EXPECT_EQ(host.GetUnitCount(), 2u);
    EXPECT_TRUE(Record(host, 1).initialized);
}

TEST_F(AudioUnitsHostTest, ACreationThatNeverCompletesFailsInTimeAndItsLateUnitIsDisposed)
{
    SetChain(kHostSineRecord);
    m_fake->completion = FakeAudioUnitService::Completion::Deferred;
    {
        CAudioUnitsHost host;
        host.SetCreationTimeLimit(std::chrono::milliseconds(50));
        const auto start = std::chrono::steady_clock::now();
        EXPECT_FALSE(host.Initialize());
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
        EXPECT_EQ(ScopedLogCapture::Count(m_log.Take(), "Audio Units plugins were not created in 50 ms."), 1);
        EXPECT_EQ(host.GetUnitCount(), 0u) << "the load was given up";
        EXPECT_FALSE(host.OnMidiMessage(0x7F3C90));
    }
    ASSERT_EQ(m_fake->DeferredCount(), 2u);
    m_fake->CompleteDeferred();    // the host is gone
    EXPECT_EQ(m_fake->DisposedCount(), 2) << "the late units are released";
}

TEST_F(AudioUnitsHostTest, AMissingPluginFillsItsEntryAndFailsTheInitialization)
{
    SetChain("Gone|3|1635085685|7|7");
    CAudioUnitsHost host;
    m_log.Take();
    EXPECT_FALSE(host.Initialize());
    const std::string log = m_log.Take();
    EXPECT_EQ(host.GetUnitCount(), 2u);
    EXPECT_EQ(ScopedLogCapture::Count(log, "Audio Units of indices 0 and 1was not connected."), 1);
    EXPECT_EQ(ScopedLogCapture::Count(log, " Audio Unit plugin was not initialized."), 1);
    EXPECT_FALSE(Record(host, 1).initialized) << "units after the failed one stay uninitialized";
}

TEST_F(AudioUnitsHostTest, GetUnitPastTheLastEntryWarnsAndAddsNothing)
{
    CAudioUnitsHost host;
    ASSERT_TRUE(host.Initialize());
    m_log.Take();
    EXPECT_EQ(host.GetUnit(1), nullptr);
    EXPECT_EQ(ScopedLogCapture::Count(m_log.Take(), "Unit of index 1 is not created."), 1);
    EXPECT_EQ(host.GetUnitCount(), 1u);
}

TEST_F(AudioUnitsHostTest, AnEmptyChainRefusesStartStopMidiAndTheWriter)
{
    CAudioUnitsHost host;
    QTemporaryDir dir;
    CAiffFileWriter writer(dir.filePath("x.aiff").toStdString());
    EXPECT_FALSE(host.StartEngine());
    EXPECT_FALSE(host.StopEngine());
    EXPECT_FALSE(host.OnMidiMessage(0x90));
    host.SetPlaybackWriter(&writer);
    EXPECT_EQ(host.GetPlaybackWriter(), nullptr);
    EXPECT_EQ(ScopedLogCapture::Count(m_log.Take(), "Audio Units plugins was not loaded."), 4);
}

TEST_F(AudioUnitsHostTest, FinalizeUninitializesEveryUnitEvenAfterAFailure)
{
    SetChain(kHostSineRecord);
    m_fake->components[0].failsToUninitialize = true;
    CAudioUnitsHost host;
    ASSERT_TRUE(host.Initialize());
    AudioComponentInstance output = host.GetUnit(1)->GetInstance();
    m_log.Take();
    EXPECT_FALSE(host.Finalize());
    const std::string log = m_log.Take();
    EXPECT_EQ(ScopedLogCapture::Count(log, " Audio Unit plugin was not uninitialized."), 1);
    EXPECT_EQ(ScopedLogCapture::Count(log, "Test: Sine Audio Unit plugin was not uninitialized."), 1);
    EXPECT_FALSE(m_fake->Find(output)->initialized);
    EXPECT_EQ(host.GetUnitCount(), 0u);
    EXPECT_EQ(m_fake->DisposedCount(), 2);
}

TEST_F(AudioUnitsHostTest, ASecondWriterUnhooksTheFirst)
{
    SetChain(kHostSineRecord);
    CAudioUnitsHost host;
    ASSERT_TRUE(host.Initialize());
    QTemporaryDir dir;
    CAiffFileWriter first(dir.filePath("a.aiff").toStdString());
    CAiffFileWriter second(dir.filePath("b.aiff").toStdString());
    host.SetPlaybackWriter(&first);
    host.SetPlaybackWriter(&second);
    const auto& notifies = Record(host, 1).notifies;
    ASSERT_EQ(notifies.size(), 1u);
    EXPECT_EQ(notifies[0].second, &second);
    host.SetPlaybackWriter(nullptr);
    EXPECT_TRUE(Record(host, 1).notifies.empty());
    EXPECT_EQ(host.GetPlaybackWriter(), nullptr);
}

TEST(AudioUnitsHostText, PluginStrings)
{
    EXPECT_EQ(std::string(CAudioUnitsHost::PluginToString(kAudioUnitType_MusicDevice, kDls, kHostApple).GetString()),
              "1635085685 1684828960 1634758764");
    EXPECT_EQ(std::string(CAudioUnitsHost::PluginToString(0xFFFFFFFFu, 0, 1).GetString()), "-1 0 1")
        << "signed decimal";
    struct Case
    {
        const char* text;
        bool parses;
    };
    for (const Case& c : {Case{"1635085685 1684828960 1634758764", true}, Case{" 1 2 3", true},
                          Case{"1 2", false}, Case{"1 2 3x", false}, Case{"1 2 3 ", false}, Case{"", false},
                          Case{"a 2 3", false}, Case{"-1 +2 3", true},
                          Case{"1 2 4294967295", true}, Case{"1 2 4294967296", false},
                          Case{"-2147483649 2 3", false}}) {
        unsigned int type = 0;
        unsigned int subtype = 0;
        unsigned int maker = 0;
        EXPECT_EQ(CAudioUnitsHost::StringToPlugin(c.text, type, subtype, maker), c.parses) << c.text;
    }
    unsigned int type = 0;
    unsigned int subtype = 0;
    unsigned int maker = 0;
    ASSERT_TRUE(CAudioUnitsHost::StringToPlugin("1635085685 1684828960 1634758764", type, subtype, maker));
    EXPECT_EQ(type, kAudioUnitType_MusicDevice);
    EXPECT_EQ(subtype, kDls);
    EXPECT_EQ(maker, kHostApple);
    EXPECT_FALSE(CAudioUnitsHost::StringToPlugin(nullptr, type, subtype, maker));
}

TEST(AudioUnitsHostDefaults, NoDefaultPluginInstalledGivesTwoEmptyTexts)
{
    // This platform's service: nothing is installed.
    const auto defaults = CAudioUnitsHost::DefaultPluginsProperties();
    EXPECT_TRUE(defaults.first.IsEmpty());
    EXPECT_TRUE(defaults.second.IsEmpty());
    EXPECT_TRUE(CAudioUnitsHost::GetDefaultPlugins().empty());
}

TEST(AudioUnitsHostDefaults, InstalledDefaultsFillTheLibraryAndTheFirstByNameIsTheMain)
{
    ScopedFakeAudioUnitService fake;
    fake->components = {
        {FakeAudioUnitService::Description(kAudioUnitType_MusicDevice, FourCC("GARA"), FourCC("GaRR")), "Z Player"},
        {FakeAudioUnitService::Description(kAudioUnitType_MusicDevice, kDls, kHostApple), "Apple: DLSMusicDevice"},
    };
    const std::vector<CString> plugins = CAudioUnitsHost::GetDefaultPlugins();
    ASSERT_EQ(plugins.size(), 2u);
    EXPECT_EQ(std::string(plugins[0].GetString()), "1635085685 1684828960 1634758764") << "the DLS synth first";
    EXPECT_TRUE(CAudioUnitsHost::FindPersonalOrchestraPlugin().IsEmpty());
    const auto defaults = CAudioUnitsHost::DefaultPluginsProperties();
    EXPECT_EQ(std::string(defaults.first.GetString()),
              "Apple: DLSMusicDevice|2|1635085685|1684828960|1634758764;Z Player|2|1635085685|1195463233|1197560402");
    EXPECT_EQ(std::string(defaults.second.GetString()), "Apple: DLSMusicDevice|3|1635085685|1684828960|1634758764");
}

// The AIFF's 16-bit big-endian frames (left channel).
std::vector<int> LeftSamples(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray bytes = file.readAll();
    const int at = bytes.indexOf("SSND");
    std::vector<int> samples;
    for (int i = at + 16; at >= 0 && i + 3 < bytes.size(); i += 4)
        samples.push_back(static_cast<std::int16_t>(static_cast<unsigned char>(bytes[i]) << 8 |
                                                    static_cast<unsigned char>(bytes[i + 1])));
    return samples;
}

TEST_F(AudioUnitsHostTest, ANotePlayedThroughTheChainIsRecordedFromItsFirstSound)
{
    SetChain(kHostSineRecord);
    QTemporaryDir dir;
    const QString path = dir.filePath("played.aiff");
    {
        CAudioUnitsHost host;
        ASSERT_TRUE(host.Initialize());
        ASSERT_TRUE(host.StartEngine());
        CAiffFileWriter writer(path.toStdString());
        host.SetPlaybackWriter(&writer);
        for (int block = 0; block < 4; ++block)
            m_fake->Render(512);    // silence before the note: skipped
        ASSERT_TRUE(host.OnMidiMessage(0x7F4590));    // A4 at full velocity
        for (int block = 0; block < 86; ++block)
            m_fake->Render(512);
        ASSERT_TRUE(host.OnMidiMessage(0x004580));
        host.SetPlaybackWriter(nullptr);
        m_fake->Render(512);    // after the unhook: not recorded
        EXPECT_TRUE(host.StopEngine());
    }
    const std::vector<int> samples = LeftSamples(path);
    ASSERT_EQ(samples.size(), 86u * 512u) << "from the first sound to the unhook";
    int crossings = 0;
    int peak = 0;
    for (std::size_t i = 1; i < samples.size(); ++i) {
        crossings += (samples[i - 1] < 0) != (samples[i] < 0) ? 1 : 0;
        peak = std::max(peak, std::abs(samples[i]));
    }
    const double seconds = samples.size() / 44100.0;
    EXPECT_NEAR(crossings / 2.0 / seconds, 440.0, 2.0);
    EXPECT_NEAR(peak, 0.25 * 1.2 * 32767, 200) << "the sine at the output volume";
    QProcess soxi;
    soxi.start(QStringLiteral("soxi"), {QStringLiteral("-r"), path});
    ASSERT_TRUE(soxi.waitForFinished(10000));
    EXPECT_EQ(soxi.readAllStandardOutput().trimmed(), QByteArray("44100")) << "sox reads the recording";
}

} // namespace
} // namespace qn
