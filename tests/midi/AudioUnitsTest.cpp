// The audio-plug-in seam: component lookup and units over a fake service
// (components, completions, failures) and over this platform's, which has
// none; the plug-in list models and their setting text.
#include "FakeAudioUnitService.h"

#include "MIDI/AudioUnits/AudioUnit.h"
#include "MIDI/AudioUnits/AudioUnitService.h"
#include "MIDI/AudioUnits/AudioUnitsPluginsModel.h"
#include "MIDI/AudioUnits/MacAudioComponent.h"

#include "Mac/MacMFC/Core/Logging.h"
#include "Mac/MacMFC/Properties/GProperties.h"
#include "Mac/MacMFC/Properties/PropertiesOwner.h"

#include <gtest/gtest.h>

#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>

#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace qn {
namespace {

constexpr std::uint32_t kDlsSubtype = 1684828960;    // 'dls '
constexpr std::uint32_t kAppleMaker = 1634758764;    // 'appl'

// Components, instances and completions of the tests' own choosing.
class FakeService : public IAudioUnitService
{
public:
    struct Component
    {
        AudioComponentDescription description;
        std::string name;
        bool failsToInstantiate = false;
    };
    enum class Completion { Synchronous, OtherThread, Failing };

    std::vector<Component> components;
    Completion completion = Completion::Synchronous;
    std::vector<std::string> calls;
    std::uint32_t lastOptions = 0;
    std::vector<unsigned char> lastProperty;
    std::uint32_t lastPropertyScope = 99;

    AudioComponent Handle(size_t i) { return reinterpret_cast<AudioComponent>(i + 1); }
    static size_t Index(AudioComponent c) { return reinterpret_cast<size_t>(c) - 1; }

    static bool Matches(const AudioComponentDescription& d, const AudioComponentDescription& wanted)
    {
        return (wanted.componentType == 0 || wanted.componentType == d.componentType) &&
               (wanted.componentSubType == 0 || wanted.componentSubType == d.componentSubType) &&
               (wanted.componentManufacturer == 0 || wanted.componentManufacturer == d.componentManufacturer);
    }

    AudioComponent FindNext(AudioComponent previous, const AudioComponentDescription& wanted) override
    {
        for (size_t i = previous == nullptr ? 0 : Index(previous) + 1; i < components.size(); ++i)
            if (Matches(components[i].description, wanted))
                return Handle(i);
        return nullptr;
    }
    std::uint32_t Count(const AudioComponentDescription& wanted) override
    {
        std::uint32_t n = 0;
        for (const Component& c : components)
            n += Matches(c.description, wanted) ? 1 : 0;
        return n;
    }
    bool Valid(AudioComponent c) const { return c != nullptr && Index(c) < components.size(); }
    OSStatus GetDescription(AudioComponent c, AudioComponentDescription* d) override
    {
        if (!Valid(c))
            return -50;
        *d = components[Index(c)].description;
        return noErr;
    }
    OSStatus CopyName(AudioComponent c, std::string* name) override
    {
        if (!Valid(c))
            return -50;
        *name = components[Index(c)].name;
        return noErr;
    }
    // An instance is its component's handle shifted, so that it tells its
    // component.
    static AudioComponentInstance Instance(AudioComponent c)
    {
        return reinterpret_cast<AudioComponentInstance>(reinterpret_cast<size_t>(c) << 8);
    }
    OSStatus InstanceNew(AudioComponent c, AudioComponentInstance* instance) override
    {
        *instance = nullptr;
        if (!Valid(c) || components[Index(c)].failsToInstantiate)
            return -10;
        *instance = Instance(c);
        return noErr;
    }
    void Instantiate(AudioComponent c, std::uint32_t options,
                     std::function<void(AudioComponentInstance, OSStatus)> done) override
    {
        lastOptions = options;
        switch (completion) {
        case Completion::Synchronous:
            done(Instance(c), noErr);
            return;
        case Completion::OtherThread:
            std::thread([done, c] { done(Instance(c), noErr); }).join();
            return;
        case Completion::Failing:
            done(nullptr, -66);
            return;
        }
    }
    OSStatus Dispose(AudioComponentInstance i) override { return Call("Dispose", i); }
    AudioComponent GetComponent(AudioComponentInstance i) override
    {
        return i == nullptr ? nullptr : reinterpret_cast<AudioComponent>(reinterpret_cast<size_t>(i) >> 8);
    }
    OSStatus GetProperty(AudioComponentInstance i, std::uint32_t, std::uint32_t, std::uint32_t, void*,
                         std::uint32_t* size) override
    {
        *size = 0;
        return Call("GetProperty", i);
    }
    OSStatus SetProperty(AudioComponentInstance i, std::uint32_t id, std::uint32_t scope, std::uint32_t element,
                         const void* data, std::uint32_t size) override
    {
        lastProperty.assign(static_cast<const unsigned char*>(data), static_cast<const unsigned char*>(data) + size);
        lastPropertyScope = scope;
        return Call("SetProperty " + std::to_string(id) + " " + std::to_string(element), i);
    }
    OSStatus GetParameter(AudioComponentInstance i, std::uint32_t, std::uint32_t, std::uint32_t, float* v) override
    {
        *v = 0.75f;
        return Call("GetParameter", i);
    }
    OSStatus SetParameter(AudioComponentInstance i, std::uint32_t, std::uint32_t, std::uint32_t, float,
                          std::uint32_t) override
    {
        return Call("SetParameter", i);
    }
    OSStatus Initialize(AudioComponentInstance i) override { return Call("Initialize", i); }
    OSStatus Uninitialize(AudioComponentInstance i) override { return Call("Uninitialize", i); }
    OSStatus Start(AudioComponentInstance i) override { return Call("Start", i); }
    OSStatus Stop(AudioComponentInstance i) override { return Call("Stop", i); }
    OSStatus MIDIEvent(AudioComponentInstance i, std::uint32_t, std::uint32_t, std::uint32_t, std::uint32_t) override
    {
        return Call("MIDIEvent", i);
    }
    OSStatus AddRenderNotify(AudioComponentInstance i, AURenderCallback, void*) override
    {
        return Call("AddRenderNotify", i);
    }
    OSStatus RemoveRenderNotify(AudioComponentInstance i, AURenderCallback, void*) override
    {
        return Call("RemoveRenderNotify", i);
    }

private:
    // A call on no instance fails, as the service's would.
    OSStatus Call(const std::string& what, AudioComponentInstance i)
    {
        calls.push_back(what);
        return i == nullptr ? -50 : noErr;
    }
};

AudioComponentDescription Description(std::uint32_t type, std::uint32_t subtype, std::uint32_t maker,
                                      std::uint32_t flags = 0)
{
    return test::FakeAudioUnitService::Description(type, subtype, maker, flags);
}

// The fake service installed, with two instruments and an effect, and the
// log written to a file, for the life of the object.
class AudioUnitsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        auto service = std::make_unique<FakeService>();
        service->components = {
            {Description(kAudioUnitType_MusicDevice, kDlsSubtype, kAppleMaker), "Apple: DLSMusicDevice"},
            {Description(kAudioUnitType_Effect, FourCC("rvb2"), kAppleMaker), "Apple: AUReverb2"},
            {Description(kAudioUnitType_MusicDevice, FourCC("samp"), FourCC("Ardr")), "Ardour: Sampler"},
        };
        m_fake = service.get();
        m_previous = InstallAudioUnitService(std::move(service));
        m_logging = CurrentLoggingSettings();
        LoggingSettings settings;
        settings.destinations = kLogToFile;
        settings.logFile = m_dir.filePath("log.txt").toStdString();
        ASSERT_TRUE(InitLogging(settings));
    }

    void TearDown() override
    {
        InitLogging(m_logging);
        InstallAudioUnitService(std::move(m_previous));
    }

    // The log so far, then emptied.
    std::string TakeLog()
    {
        QFile file(m_dir.filePath("log.txt"));
        std::string text;
        if (file.open(QIODevice::ReadWrite)) {
            text = file.readAll().toStdString();
            file.resize(0);
        }
        return text;
    }

    static int Lines(const std::string& text, const std::string& part)
    {
        int n = 0;
        for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
            ++n;
        return n;
    }

    QTemporaryDir m_dir;
    FakeService* m_fake = nullptr;
    std::unique_ptr<IAudioUnitService> m_previous;
    LoggingSettings m_logging;
};

TEST_F(AudioUnitsTest, ALookupPastTheLastMatchLogsThePositionAskedFor)
{
    const std::uint32_t aumu = kAudioUnitType_MusicDevice;
    EXPECT_EQ(CMacAudioComponent::Count(aumu, 0, 0, 0, 0), 2u);
    const CMacAudioComponent second(1, aumu, 0, 0, 0, 0);
    EXPECT_EQ(second.GetName(), "Ardour: Sampler");
    EXPECT_EQ(Lines(TakeLog(), "not found"), 0) << "found: no line";

    const CMacAudioComponent third(2, aumu, 0, 0, 0, 0);
    EXPECT_FALSE(third.IsValid());
    const std::string log = TakeLog();
    EXPECT_EQ(Lines(log, "[2]Audio Component was not found.Type: 1635085685, subtype: 0, manufacturer: 0, "
                         "flagsMask: 0, flags: 0"),
              1)
        << log;

    const CMacAudioComponent none(0, FourCC("auou"), 0, 0, 0, 0);
    EXPECT_FALSE(none.IsValid());
    EXPECT_EQ(Lines(TakeLog(), "[0]Audio Component was not found."), 1);
}

TEST_F(AudioUnitsTest, UnitsCallTheServiceAndLogTheirFailures)
{
    const CMacAudioComponent dls(0, kAudioUnitType_MusicDevice, kDlsSubtype, kAppleMaker, 0, 0);
    ASSERT_TRUE(dls.IsValid());
    std::unique_ptr<CAudioUnit> unit = dls.CreateUnit();
    ASSERT_NE(unit->GetInstance(), nullptr);
    EXPECT_TRUE(unit->Initialize());
    EXPECT_TRUE(unit->SendMidiEvent(0x90, 60, 100));
    EXPECT_FLOAT_EQ(unit->GetOutputVolume(), 0.75f);
    EXPECT_EQ(unit->CreateCustomView(nullptr), nullptr) << "no editor views on this platform";

    // The connection travels in the destination's input scope, element 0.
    std::unique_ptr<CAudioUnit> output =
        CMacAudioComponent(0, kAudioUnitType_MusicDevice, FourCC("samp"), 0, 0, 0).CreateUnit();
    EXPECT_TRUE(unit->Connect(*output, 0, 3));
    EXPECT_EQ(m_fake->calls.back(), "SetProperty 1 0");
    EXPECT_EQ(m_fake->lastPropertyScope, CAudioUnit::kScopeInput);
    ASSERT_EQ(m_fake->lastProperty.size(), 16u);
    AudioComponentInstance source = nullptr;
    std::memcpy(&source, m_fake->lastProperty.data(), sizeof source);
    EXPECT_EQ(source, unit->GetInstance());
    std::uint32_t input = 0;
    std::memcpy(&input, m_fake->lastProperty.data() + 12, sizeof input);
    EXPECT_EQ(input, 3u);
    TakeLog();

    // A component whose instance fails gives a unit without instance.
    m_fake->components[0].failsToInstantiate = true;
    std::unique_ptr<CAudioUnit> failed = dls.CreateUnit();
    EXPECT_EQ(failed->GetInstance(), nullptr);
    EXPECT_EQ(Lines(TakeLog(), "AudioComponentInstanceNew() has failed for Apple: DLSMusicDevice. Error code: [-10]"), 1);
    EXPECT_FALSE(failed->Initialize());
    EXPECT_EQ(Lines(TakeLog(), "AudioUnitInitialize() has failed for . Error code: [-50]"), 1);
    EXPECT_EQ(failed->_GetProperty(4, nullptr, 0, 0, 0), 0u);
    EXPECT_EQ(Lines(TakeLog(), "AudioUnitGetProperty() has failed for  Error code: [-50]"), 1);
}

TEST_F(AudioUnitsTest, AsynchronousCreationsAndTheirLoadingOption)
{
    struct Case
    {
        const char* name;
        std::uint32_t flags;
        FakeService::Completion completion;
        std::uint32_t options;
        bool instance;
    };
    const Case cases[] = {
        {"version 2, completed before returning", 0, FakeService::Completion::Synchronous, 2, true},
        {"version 3 in process, on another thread", 4 | 16, FakeService::Completion::OtherThread, 2, true},
        {"version 3 out of process", 4, FakeService::Completion::Synchronous, 1, true},
        {"failed", 0, FakeService::Completion::Failing, 2, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_fake->components[2].description.componentFlags = c.flags;
        m_fake->completion = c.completion;
        std::unique_ptr<CAudioUnit> received;
        int calls = 0;
        CMacAudioComponent(1, kAudioUnitType_MusicDevice, 0, 0, 0, 0)
            .CreateUnitAsync([&](std::unique_ptr<CAudioUnit> unit) {
                received = std::move(unit);
                ++calls;
            });
        EXPECT_EQ(calls, 1);
        EXPECT_EQ(m_fake->lastOptions, c.options);
        ASSERT_NE(received, nullptr);
        EXPECT_EQ(received->GetInstance() != nullptr, c.instance);
        if (!c.instance) {
            EXPECT_EQ(Lines(TakeLog(), "AudioComponentInstantiate() has failed. Error code: [-66]"), 1);
        }
    }
}

TEST_F(AudioUnitsTest, ThisPlatformsServiceFindsNothingAndFailsEveryCall)
{
    InstallAudioUnitService(nullptr);
    EXPECT_EQ(CMacAudioComponent::Count(kAudioUnitType_MusicDevice, 0, 0, 0, 0), 0u);
    const CMacAudioComponent dls(0, kAudioUnitType_MusicDevice, kDlsSubtype, kAppleMaker, 0, 0);
    EXPECT_FALSE(dls.IsValid());
    EXPECT_EQ(Lines(TakeLog(), "[0]Audio Component was not found."), 1);
    std::unique_ptr<CAudioUnit> unit = dls.CreateUnit();
    EXPECT_EQ(unit->GetInstance(), nullptr);
    EXPECT_FALSE(unit->Initialize());
    EXPECT_FALSE(unit->Start());
    bool called = false;
    dls.CreateUnitAsync([&](std::unique_ptr<CAudioUnit> made) {
        called = true;
        EXPECT_EQ(made->GetInstance(), nullptr);
    });
    EXPECT_TRUE(called);
    CAudioUnitsPluginsModel library(CAudioUnitsPluginsModel::kLibrary);
    EXPECT_FALSE(library.AddMacPlugin(0, kAudioUnitType_MusicDevice));
    EXPECT_EQ(library.rowCount(), 0);
}

// A plain entry for the generic model's tests.
class TestModel : public CAudioUnitsPluginsModel
{
public:
    TestModel() : CAudioUnitsPluginsModel(CAudioUnitsPluginsModel::kLibrary) {}
    QString GetToolTip(int row) const override { return QStringLiteral("tip %1").arg(row); }

    bool Add(const char* name, std::uint8_t flags = 0)
    {
        auto plugin = std::make_unique<AUPlugin>();
        plugin->name = CString(name);
        plugin->flags = flags;
        return AddPlugin(std::move(plugin));
    }
    std::string Rows() const
    {
        std::string rows;
        for (int row = 0; row < rowCount(); ++row)
            rows += std::string(row > 0 ? " " : "") + At(row)->name.GetString();
        return rows;
    }
};

TEST(NativePluginsModel, TheMainEntryFirstThenTheOthersByName)
{
    TestModel model;
    EXPECT_TRUE(model.Add("B"));
    EXPECT_TRUE(model.Add("A"));
    EXPECT_TRUE(model.Add("C"));
    EXPECT_EQ(model.Rows(), "A B C");
    EXPECT_TRUE(model.Add("M", CNativePluginsModel::kFlagMain | CNativePluginsModel::kFlagInstrument));
    EXPECT_EQ(model.Rows(), "M A B C");
    EXPECT_TRUE(model.Add("N", CNativePluginsModel::kFlagMain));
    EXPECT_EQ(model.Rows(), "N A B C") << "the new main entry replaces the old";
    EXPECT_FALSE(model.Add("B"));
    EXPECT_EQ(model.Rows(), "N A B C");
    EXPECT_FALSE(model.Add("x;y")) << "the setting's text could not hold it";
    EXPECT_FALSE(model.Add("x|y"));
    EXPECT_EQ(model.rowCount(), 4);

    const QModelIndex b = model.GetPluginIdx(CString("B"));
    EXPECT_EQ(model.data(b, Qt::DisplayRole).toString(), QStringLiteral("B"));
    EXPECT_EQ(model.data(b, Qt::ToolTipRole).toString(), QStringLiteral("tip 2"));
    EXPECT_FALSE(model.data(b, Qt::EditRole).isValid());
    EXPECT_FALSE(model.data(model.index(7, 0), Qt::DisplayRole).isValid());
    EXPECT_FALSE(model.GetPluginIdx(CString("Z")).isValid());

    int removals = 0;
    QObject::connect(&model, &QAbstractItemModel::rowsAboutToBeRemoved, [&] { ++removals; });
    model.RemovePlugin(CString("Z"));
    model.RemovePlugin(QModelIndex());
    EXPECT_EQ(removals, 0) << "nothing listed, nothing announced";
    model.RemovePlugin(b);
    EXPECT_EQ(removals, 1);
    EXPECT_EQ(model.Rows(), "N A C");
}

TEST(AudioUnitsPluginsModel, TheSettingTextAndItsRecords)
{
    IPropertiesOwner owner;
    owner.InitializeHiddenProperties(false);
    owner.CreateItem_string(CAudioUnitsPluginsModel::kChain, false, "", false);
    IPropertiesOwner* saved = CGProperties::getInstance();
    CGProperties::getInstance() = &owner;

    CAudioUnitsPluginsModel chain(CAudioUnitsPluginsModel::kChain);
    chain.ParseProperties("");
    EXPECT_EQ(chain.rowCount(), 0);
    EXPECT_EQ(chain.ComposeProperties(), "");

    const std::string dls = "Apple: DLSMusicDevice|3|1635085685|1684828960|1634758764";
    chain.ParseProperties(dls + ";Short|2|1;Ardour: Sampler|2|1635085685|1935764848|1098015858");
    EXPECT_EQ(chain.rowCount(), 2) << "a record of three fields is left out";
    EXPECT_TRUE(chain.HasMain()) << "flags 3: the main plug-in and an instrument";
    EXPECT_EQ(chain.ComposeProperties(), dls + ";Ardour: Sampler|2|1635085685|1935764848|1098015858");
    chain.SaveToProperties();
    CAudioUnitsPluginsModel again(CAudioUnitsPluginsModel::kChain);
    again.LoadFromProperties();
    EXPECT_EQ(again.ComposeProperties(), chain.ComposeProperties());
    EXPECT_EQ(again.GetToolTip(0), QString());
    CGProperties::getInstance() = saved;
}

TEST_F(AudioUnitsTest, OnlyInstalledInstrumentsAreAdded)
{
    CAudioUnitsPluginsModel library(CAudioUnitsPluginsModel::kLibrary);
    EXPECT_FALSE(library.AddMacPlugin(-1, kAudioUnitType_MusicDevice));
    EXPECT_FALSE(library.AddMacPlugin(2, kAudioUnitType_MusicDevice)) << "two installed";
    EXPECT_TRUE(library.AddMacPlugin(1, kAudioUnitType_MusicDevice));
    EXPECT_TRUE(library.AddMacPlugin(kAudioUnitType_MusicDevice, kDlsSubtype, kAppleMaker));
    EXPECT_FALSE(library.AddMacPlugin(kAudioUnitType_MusicDevice, kDlsSubtype, kAppleMaker)) << "listed already";
    TakeLog();
    EXPECT_FALSE(library.AddMacPlugin(0, kAudioUnitType_Effect));
    EXPECT_EQ(Lines(TakeLog(), "Only adding plugin of type Music Device is allowed"), 1);
    EXPECT_EQ(library.ComposeProperties(),
              "Apple: DLSMusicDevice|2|1635085685|1684828960|1634758764;"
              "Ardour: Sampler|2|1635085685|1935764848|1098015858");
}

} // namespace
} // namespace qn
