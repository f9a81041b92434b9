// The facade's lock and its output functions by handle; the internal sound
// devices' player; the device records; the core without a MIDI service.
#include "TimerTestSupport.h"

#include "MIDI/Playback/MidiDev.h"

#include "Mac/MacMFC/Window/Wnd.h"
#include "Mac/MacMFC/WinApi/WinApiMultimedia.h"

#include <QtWidgets/QWidget>

#include <cstring>
#include <thread>
#include <unistd.h>

namespace qn::test {
namespace {

using Dll = CMidiTimerDll;

using TimerFacadeTest = TimerCoreTest;

TEST_F(TimerFacadeTest, WithoutTheLockTheCoreDoesNothing)
{
    Dll::FreeCircularBuffer(buffer);
    buffer = 0;
    EXPECT_FALSE(Dll::UnloadDLL(nullptr)) << "unloading answers false";
    EXPECT_EQ(Dll::sm_section, nullptr);
    EXPECT_EQ(Dll::TryEnterCriticalSection(), 0u);
    EXPECT_EQ(Dll::EnterCriticalSection(), 0u);
    EXPECT_EQ(Dll::AllocCircularBuffer(64), 0u);
    Dll::MidiMessage(Word(1, 0x643C90), 0b10);
    TimerProc16(77, 0, kCurrentTime, 0, 0);
    EXPECT_TRUE(Log().Take().empty());
    EXPECT_TRUE(tasks.empty());
    EXPECT_FALSE(Dll::UnloadDLL(nullptr));
    ASSERT_TRUE(Dll::LoadDLL(nullptr, nullptr));
    buffer = Dll::AllocCircularBuffer(64);
}

TEST_F(TimerFacadeTest, UnloadingStopsTheTimerAndClosesTheOutputs)
{
    Dll::StartTimer(1, 0, 0, 0, 0, nullptr, buffer, 0, 0b10);
    Dll::FreeCircularBuffer(buffer);
    buffer = 0;
    TakeDeviceEvents();
    EXPECT_FALSE(Dll::UnloadDLL(nullptr));
    EXPECT_EQ(timersKilled, 1);
    const std::vector<std::string> events = TakeDeviceEvents();
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events.back(), "close 0");
    ASSERT_TRUE(Dll::LoadDLL(nullptr, nullptr));
    buffer = Dll::AllocCircularBuffer(64);
}

TEST_F(TimerFacadeTest, TheLockIsRecursiveAndOnlyTriedByOthers)
{
    ASSERT_EQ(Dll::EnterCriticalSection(), 1u);
    EXPECT_EQ(Dll::TryEnterCriticalSection(), 1u) << "held by this thread";
    unsigned int other = 2;
    std::thread([&] { other = Dll::TryEnterCriticalSection(); }).join();
    EXPECT_EQ(other, 0u);
    Dll::ExitCriticalSection();
    Dll::ExitCriticalSection();
    std::thread([&] {
        other = Dll::TryEnterCriticalSection();
        if (other == 1)
            Dll::ExitCriticalSection();
    }).join();
    EXPECT_EQ(other, 1u);
}

// The plug-in device (4, slot bit 5) makes its units before the core opens
// it under the lock; a caller already inside the lock leaves the waiting to
// the opening, and an open device is not prepared again.
TEST_F(TimerFacadeTest, ThePluginDeviceIsPreparedOutsideTheLockBeforeItOpens)
{
    struct Record
    {
        int prepared = 0;
        bool heldWhilePreparing = false;
        int initialized = 0;
        const CNativeSoundsDevice* preparedDevice = nullptr;
        const CNativeSoundsDevice* initializedDevice = nullptr;
    } record;
    class PreparingDevice : public RecordingDevice
    {
    public:
        PreparingDevice(Device type, Record* record) : RecordingDevice(type), m_record(record) {}
        bool Prepare() override
        {
            ++m_record->prepared;
            m_record->heldWhilePreparing = Dll::IsCriticalSectionHeld();
            m_record->preparedDevice = this;
            return true;
        }
        bool Initialize() override
        {
            ++m_record->initialized;
            m_record->initializedDevice = this;
            return true;
        }

    private:
        Record* m_record;
    };
    CNativeSoundsPlayer::SetDeviceFactory(4, [&record](CNativeSoundsDevice::Device type) {
        ++RecordingDevice::s_alive;
        return std::make_unique<PreparingDevice>(type, &record);
    });
    constexpr std::uint32_t kPluginSlot = 1u << 5;

    EXPECT_FALSE(Dll::IsCriticalSectionHeld());
    Dll::EnableSound(kPluginSlot | 0b10);
    EXPECT_EQ(record.prepared, 1);
    EXPECT_FALSE(record.heldWhilePreparing);
    EXPECT_EQ(record.initialized, 1);
    EXPECT_EQ(record.initializedDevice, record.preparedDevice) << "the opening took the prepared device";
    EXPECT_EQ(Dll::GetOpenSoundMask() & kPluginSlot, kPluginSlot);
    Dll::EnableSound(kPluginSlot | 0b10);
    EXPECT_EQ(record.prepared, 1) << "open: nothing to prepare";

    Dll::DisableSound();
    ASSERT_EQ(Dll::EnterCriticalSection(), 1u);
    EXPECT_TRUE(Dll::IsCriticalSectionHeld());
    Dll::EnableSound(kPluginSlot);
    Dll::ExitCriticalSection();
    EXPECT_FALSE(Dll::IsCriticalSectionHeld());
    EXPECT_EQ(record.prepared, 1) << "inside the lock the opening waits in place";
    EXPECT_EQ(record.initialized, 2);
    EXPECT_FALSE(CNativeSoundsPlayer::GetInstance()->IsPrepared(4));
    Dll::DisableSound();

    // The count is the thread's own.
    ASSERT_EQ(Dll::EnterCriticalSection(), 1u);
    bool otherHolds = true;
    std::thread([&] { otherHolds = Dll::IsCriticalSectionHeld(); }).join();
    EXPECT_FALSE(otherHolds);
    Dll::ExitCriticalSection();
}

TEST_F(TimerFacadeTest, OutputsByHandle)
{
    EXPECT_EQ(Dll::MidiOutGetNumDevs(), 7u) << "five internal devices and two ports";
    MIDIOUTCAPSA caps{};
    EXPECT_EQ(Dll::MidiOutGetDevCapsA(5, &caps, sizeof caps), 0u);
    EXPECT_STREQ(caps.szPname, "Port A");
    EXPECT_EQ(Dll::MidiOutGetDevCapsA(7, &caps, sizeof caps), 2u);

    MidiOutEntry* placeholder = nullptr;
    EXPECT_EQ(Dll::MidiOutOpen(&placeholder, -1, 0, 0, 0), 0u);
    ASSERT_NE(placeholder, nullptr);
    EXPECT_EQ(placeholder->kind, MidiOutEntry::kNone);
    EXPECT_EQ(Dll::MidiOutShortMsg(placeholder, 0x643C90), 5u);
    EXPECT_EQ(Dll::MidiOutReset(placeholder), 5u);
    EXPECT_EQ(Dll::MidiOutClose(placeholder), 0u);
    EXPECT_EQ(Dll::MidiOutClose(nullptr), 5u);

    MidiOutEntry* synth = nullptr;
    MidiOutEntry* port = nullptr;
    ASSERT_EQ(Dll::MidiOutOpen(&synth, 2, 0, 0, 0), 0u);
    ASSERT_EQ(Dll::MidiOutOpen(&port, 6, 0, 0, 0), 0u);
    EXPECT_EQ(synth->kind, MidiOutEntry::kInternal);
    EXPECT_EQ(port->kind, MidiOutEntry::kPort);
    EXPECT_EQ(Dll::MidiOutShortMsg(synth, 0x643C90), 0u);
    EXPECT_EQ(Dll::MidiOutShortMsg(port, 0x643C90), 0u);
    EXPECT_EQ(Log().Take(), (std::vector<Sent>{{2, 0x643C90}, {kPortDevice + 1, 0x643C90}}));
    std::uint32_t volume = 0;
    EXPECT_EQ(Dll::MidiOutGetVolume(port, &volume), MMSYSERR_NOTSUPPORTED);
    EXPECT_EQ(Dll::MidiOutGetVolume(synth, &volume), MMSYSERR_NOTSUPPORTED);
    EXPECT_EQ(Dll::MidiOutClose(synth), 0u);
    EXPECT_EQ(Dll::MidiOutClose(port), 0u);
    MidiOutEntry* none = reinterpret_cast<MidiOutEntry*>(1);
    EXPECT_EQ(Dll::MidiOutOpen(&none, 9, 0, 0, 0), 1u) << "no such port";
    EXPECT_EQ(none, nullptr);
}

// --- The internal devices' player ------------------------------------------

class NativeSoundsPlayerTest : public TimerCoreTest
{
protected:
    CNativeSoundsPlayer* Player() { return CNativeSoundsPlayer::GetInstance(); }
};

TEST_F(NativeSoundsPlayerTest, CapabilityRecords)
{
    MIDIOUTCAPSA caps{};
    ASSERT_EQ(CNativeSoundsPlayer::MidiOutGetDevCaps(2, &caps, 44), 0u);
    EXPECT_STREQ(caps.szPname, "Soundfont C");
    EXPECT_EQ(caps.wTechnology, 7);
    EXPECT_EQ(caps.dwSupport, 5u);
    ASSERT_EQ(CNativeSoundsPlayer::MidiOutGetDevCaps(4, &caps, 44), 0u);
    EXPECT_STREQ(caps.szPname, "Audio Units");
    EXPECT_EQ(caps.dwSupport, 0u);
    EXPECT_EQ(CNativeSoundsPlayer::MidiOutGetDevCaps(2, &caps, 40), 11u);
    EXPECT_EQ(CNativeSoundsPlayer::MidiOutGetDevCaps(2, nullptr, 44), 11u);
    EXPECT_EQ(CNativeSoundsPlayer::MidiOutGetDevCaps(5, &caps, 44), 2u);
}

TEST_F(NativeSoundsPlayerTest, OpeningMakesTheDeviceOfTheId)
{
    CNativeSoundsDevice* device = nullptr;
    EXPECT_EQ(CNativeSoundsPlayer::MidiOutOpen(&device, 5, 0, 0, 0), 2u);
    EXPECT_EQ(CNativeSoundsPlayer::MidiOutOpen(nullptr, 0, 0, 0, 0), 11u);
    const int alive = RecordingDevice::s_alive;
    CNativeSoundsDevice* first = nullptr;
    CNativeSoundsDevice* second = nullptr;
    ASSERT_EQ(CNativeSoundsPlayer::MidiOutOpen(&first, 0, 0, 0, 0), 0u);
    ASSERT_EQ(CNativeSoundsPlayer::MidiOutOpen(&second, 0, 0, 0, 0), 0u);
    EXPECT_EQ(RecordingDevice::s_alive, alive + 1) << "reopening type 0 destroyed the first";
    EXPECT_EQ(Player()->GetDevice(0), second);
    EXPECT_EQ(second->GetType(), CNativeSoundsDevice::kSoundfontA);
    EXPECT_EQ(Player()->GetDevice(7), nullptr);

    CNativeSoundsPlayer::SetDeviceFactory(3, nullptr);
    EXPECT_EQ(CNativeSoundsPlayer::MidiOutOpen(&device, 3, 0, 0, 0), 68u) << "no device of that kind here";
    CNativeSoundsPlayer::SetDeviceFactory(3, [](CNativeSoundsDevice::Device type) {
        auto failing = std::make_unique<RecordingDevice>(type);
        failing->initializeResult = false;
        ++RecordingDevice::s_alive;
        return failing;
    });
    EXPECT_EQ(CNativeSoundsPlayer::MidiOutOpen(&device, 3, 0, 0, 0), 68u);
    EXPECT_EQ(RecordingDevice::s_alive, alive + 1) << "the device that failed is gone";
    EXPECT_EQ(Player()->GetDevice(3), nullptr);
}

TEST_F(NativeSoundsPlayerTest, ClosingAndDeleting)
{
    EXPECT_EQ(CNativeSoundsPlayer::MidiOutClose(nullptr), 5u);
    EXPECT_EQ(CNativeSoundsPlayer::MidiOutReset(nullptr), 5u);
    EXPECT_EQ(CNativeSoundsPlayer::MidiOutShortMsg(nullptr, 0x90), 5u);
    CNativeSoundsDevice* a = nullptr;
    CNativeSoundsDevice* b = nullptr;
    ASSERT_EQ(CNativeSoundsPlayer::MidiOutOpen(&a, 0, 0, 0, 0), 0u);
    ASSERT_EQ(CNativeSoundsPlayer::MidiOutOpen(&b, 1, 0, 0, 0), 0u);
    static_cast<RecordingDevice*>(a)->finalizeResult = false;
    EXPECT_EQ(CNativeSoundsPlayer::MidiOutClose(a), 65u);
    EXPECT_EQ(Player()->GetDevice(0), a) << "still open and owned";
    static_cast<RecordingDevice*>(a)->finalizeResult = true;
    EXPECT_EQ(CNativeSoundsPlayer::MidiOutClose(a), 0u);
    EXPECT_EQ(Player()->GetDevice(0), nullptr);
    TakeDeviceEvents();
    Player()->DeleteDevices();
    EXPECT_EQ(TakeDeviceEvents(), std::vector<std::string>{"close 1"});
    for (int type = 0; type < CNativeSoundsDevice::kDeviceCount; ++type)
        EXPECT_EQ(Player()->GetDevice(type), nullptr) << type;
    EXPECT_EQ(CNativeSoundsPlayer::GetDefaultDevicesNames(),
              (std::vector<CString>{CString("Soundfont A"), CString("Soundfont B")}));
}

TEST_F(NativeSoundsPlayerTest, TheBaseSoftensNoteOnsAndSendsTheirExpression)
{
    BaseMessageDevice device(CNativeSoundsDevice::kAudioUnits);
    EXPECT_EQ(CNativeSoundsPlayer::MidiOutShortMsg(&device, 0x403C92), 0u);
    EXPECT_EQ(device.received, (std::vector<std::uint32_t>{0x400BB2, 0x313C92}));
    device.received.clear();
    CNativeSoundsPlayer::MidiOutShortMsg(&device, 0x5B3C90);
    EXPECT_EQ(device.received, (std::vector<std::uint32_t>{0x5B0BB0, 0x5B3C90})) << "91 stays 91";
    device.received.clear();
    CNativeSoundsPlayer::MidiOutShortMsg(&device, 0x403C80);
    EXPECT_EQ(device.received, std::vector<std::uint32_t>{0x403C80}) << "a note-off goes as it is";
    device.received.clear();
    device.accept = false;
    EXPECT_EQ(CNativeSoundsPlayer::MidiOutShortMsg(&device, 0x403C90), 67u);
    EXPECT_EQ(device.received, std::vector<std::uint32_t>{0x400BB0}) << "no note after a refused expression";
}

// A device with one editor, a plain widget.
class EditorDevice : public BaseMessageDevice
{
public:
    EditorDevice() : BaseMessageDevice(kAudioUnits) {}
    ~EditorDevice() override { ClearEditors(); }
    std::unique_ptr<CWnd> CreateEditor(std::uint32_t pluginId) override
    {
        if (pluginId != 3)
            return nullptr;
        auto window = std::make_unique<CWnd>();
        window->Attach(new QWidget);
        widget = window->GetSafeHwnd();
        return window;
    }
    QWidget* widget = nullptr;
};

TEST_F(NativeSoundsPlayerTest, EditorsAreMadeOnFirstNeedAndHidden)
{
    EditorDevice device;
    EXPECT_FALSE(device.OpenEditor(1, nullptr)) << "no editor for plug-in 1";
    EXPECT_FALSE(device.IsEditorOpen(1));
    EXPECT_FALSE(device.CloseEditor(1)) << "nothing was stored";
    int top = 40;
    ASSERT_TRUE(device.OpenEditor(3, &top));
    EXPECT_TRUE(device.IsEditorOpen(3));
    EXPECT_EQ(device.widget->y(), 40);
    EXPECT_EQ(device.FindEditor(device.widget), 3);
    EXPECT_EQ(device.FindEditor(nullptr), -1);
    EXPECT_TRUE(device.CloseEditor(3));
    EXPECT_FALSE(device.IsEditorOpen(3));
    QWidget* first = device.widget;
    ASSERT_TRUE(device.OpenEditor(3, nullptr));
    EXPECT_EQ(device.widget, first) << "the same window again";
    device.ClearEditors();
    EXPECT_FALSE(device.IsEditorOpen(3));
    delete first;
}

// --- Device records ----------------------------------------------------------

using MidiDevTest = TimerCoreTest;

TEST_F(MidiDevTest, TheListStartsWithThePlaceholderAndTheInternalDevices)
{
    const std::vector<CMidiOutDev> devices = CMidiOutDev::EnumerateDevices();
    std::vector<std::string> names;
    for (const CMidiOutDev& device : devices)
        names.push_back(device.GetCaps().szPname);
    EXPECT_EQ(names, (std::vector<std::string>{"Internal Playback", "Soundfont A", "Soundfont B", "Soundfont C",
                                               "Soundfont D", "Audio Units", "Port A", "Port B"}));
    EXPECT_EQ(devices[3].m_soundSets.at(0).support, 5u);
    EXPECT_EQ(devices[0].m_soundSets.at(0).support, 0u);
    EXPECT_STREQ(CMidiOutDev(40).GetCaps().szPname, "") << "a device that is not there has an empty record";
}

TEST_F(MidiDevTest, AFreshRecord)
{
    const CMidiOutDev device(0);
    for (int channel = 0; channel < 16; ++channel) {
        EXPECT_EQ(device.IsPercussionChannel(channel), channel == 9) << channel;
        EXPECT_EQ(device.m_channels[channel].program, 255);
    }
    EXPECT_EQ(device.GetInternalDeviceNumber(), 1);
    struct Case
    {
        int id;
        std::uint32_t mask;
    };
    for (const Case& c : {Case{-1, 1u}, Case{0, 2u}, Case{4, 0x20u}, Case{30, 0x80000000u}, Case{31, 1u}}) {
        EXPECT_EQ(CMidiDev::GetInternalDeviceMask(c.id), c.mask) << c.id;
        EXPECT_TRUE(CMidiDev::IsInInternalDeviceMask(c.id, c.mask)) << c.id;
    }
}

TEST_F(MidiDevTest, TheVolumeGoesToTheCoreAsAScale)
{
    CMidiOutDev device(1);
    struct Case
    {
        std::uint32_t left, right;
        int scale;
    };
    for (const Case& c : {Case{0xFFFF, 0x8000, 100}, Case{0x8000, 0x8000, 50}}) {
        device.m_leftVolume = c.left;
        device.m_rightVolume = c.right;
        device.SendSoundChange();
        CTimerCoreLock lock;
        EXPECT_EQ(TimerCore().DevVol[2].left, c.left);
        EXPECT_EQ(TimerCore().DevVol[2].right, c.right);
        EXPECT_EQ(TimerCore().DevVol[2].scale, c.scale);
    }
}

// --- Without the MIDI service -------------------------------------------------

using NoMidiServiceTest = TimerCoreTest;

TEST_F(NoMidiServiceTest, TheCoreLoadsAndTheInternalDevicesPlay)
{
    manager.reset();
    FakeMidiService::Shared broken;
    broken.failNewInput = true;
    manager = std::make_unique<CMacMIDIMgr>(std::make_unique<FakeMidiService>(&broken));
    EXPECT_FALSE(manager->Initialize());
    EXPECT_TRUE(Dll::LoadTimerLibrary(nullptr));
    EXPECT_EQ(Dll::MidiOutGetNumDevs(), 5u) << "no ports are listed";
    EXPECT_EQ(CMidiOutDev::EnumerateDevices().size(), 6u);
    Enable(0b1000010); // sound font A and the first port
    {
        CTimerCoreLock lock;
        EXPECT_TRUE(TimerCore().devOutUsed[1]);
        EXPECT_FALSE(TimerCore().devOutUsed[6]) << "the port fails to open";
    }
    PutRecord(buffer, Record(1, Word(1, 0x643C90)));
    Dll::GoToTime(0, nullptr, buffer, 1);
    EXPECT_EQ(Log().Take(), (std::vector<Sent>{{0, Word(1, 0x643C90)}}));
    RtMidiOut* output = nullptr;
    EXPECT_EQ(midiOutOpen(&output, 0, 0, 0, CALLBACK_NULL), 1u);
}

TEST_F(NoMidiServiceTest, TwoPortsOpenAndCloseApart)
{
    Enable(0b11000000);
    ASSERT_EQ(ports.connections.size(), 3u) << "the listing client and one connection a port";
    EXPECT_TRUE(ports.connections[1].open && ports.connections[2].open);
    Dll::MidiMessage(Word(6, 0x643C90), 0);
    Dll::MidiMessage(Word(7, 0x643C91), 0);
    Enable(0b10000000);
    EXPECT_FALSE(ports.connections[1].open);
    EXPECT_TRUE(ports.connections[2].open);
    Dll::MidiMessage(Word(7, 0x643C92), 0);
    std::vector<Sent> sent = Log().Take();
    sent.erase(std::remove_if(sent.begin(), sent.end(), [](const Sent& s) { return (s.word & 0xF0) == 0xB0 || (s.word & 0xF0) == 0x80; }),
               sent.end());
    EXPECT_EQ(sent, (std::vector<Sent>{{kPortDevice, 0x643C90}, {kPortDevice + 1, 0x643C91},
                                       {kPortDevice + 1, 0x643C92}}));
}

TEST(NoMidiServiceAtAll, LoadingWithoutASequencerStillLoads)
{
    if (access("/dev/snd/seq", R_OK | W_OK) == 0)
        GTEST_SKIP() << "this machine has an ALSA sequencer";
    ASSERT_EQ(CMacMIDIMgr::sm_manager, nullptr);
    EXPECT_TRUE(CMidiTimerDll::LoadTimerLibrary(nullptr));
    ASSERT_NE(CMacMIDIMgr::sm_manager, nullptr) << "kept, without ports";
    EXPECT_EQ(midiOutGetNumDevs(), 0u);
    EXPECT_EQ(CMidiTimerDll::MidiOutGetNumDevs(), 5u);
    EXPECT_FALSE(CMidiTimerDll::UnloadDLL(nullptr));
    delete CMacMIDIMgr::sm_manager;
}

} // namespace
} // namespace qn::test
