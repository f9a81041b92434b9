// What the timer core's tests put around it: a clock and a periodic timer
// they move by hand, a task queue they run themselves, a MIDI service with
// two output ports, internal sound devices that record what they receive,
// a playback object that records the core's notifications, and input ports
// that exist only as numbers.
#pragma once

#include "MIDI/Playback/MidiPlayback.h"
#include "MIDI/NativeSounds/NativeSoundsPlayer.h"
#include "MIDI/Timer/MidiTimerDll.h"
#include "MIDI/Timer/Timer16.h"

#include "Mac/MacOthers/System/MacMIDIMgr.h"
#include "Mac/MacOthers/System/MacMIDIService.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace qn::test {

// One message as an output received it: device 0-4 for the internal
// devices, 100 + port for the system ports.
struct Sent
{
    int device;
    std::uint32_t word;
    bool operator==(const Sent& other) const { return device == other.device && word == other.word; }
};
std::ostream& operator<<(std::ostream& out, const Sent& sent);

constexpr int kPortDevice = 100;

// Shared by every output of a test; guarded, as passes may run on a timer
// thread.
class SentLog
{
public:
    void Add(int device, std::uint32_t word);
    std::vector<Sent> Take();
    std::size_t Size() const;

private:
    mutable std::mutex m_mutex;
    std::vector<Sent> m_sent;
};
SentLog& Log();

// The messages sent since the last take, each word cut to its three bytes.
inline std::vector<Sent> Messages()
{
    std::vector<Sent> sent = Log().Take();
    for (Sent& s : sent)
        s.word &= 0xFFFFFF;
    return sent;
}

// What happened to the devices besides messages ("open 1", "reset 1",
// "close 1", "volume 1 <hex>").
std::vector<std::string> TakeDeviceEvents();

// An internal device that records every message unchanged (its own
// SendShortMessage), answers volume requests as told, and counts.
class RecordingDevice : public CNativeSoundsDevice
{
public:
    explicit RecordingDevice(Device type) : CNativeSoundsDevice(type) {}
    ~RecordingDevice() override;
    bool Initialize() override { return initializeResult; }
    bool Finalize() override;
    bool Reset() override;
    std::pair<bool, std::uint32_t> GetVolume() const override { return {volumeWorks, volume}; }
    bool SetVolume(std::uint32_t value) override;
    bool SendShortMessage(std::uint32_t word) override;
    bool OnMidiMessage(std::uint32_t word) override;

    bool initializeResult = true;
    bool finalizeResult = true;
    bool volumeWorks = false;
    std::uint32_t volume = 0;
    static int s_alive;
};

// A device of the base's own message handling: what reaches OnMidiMessage.
class BaseMessageDevice : public CNativeSoundsDevice
{
public:
    explicit BaseMessageDevice(Device type) : CNativeSoundsDevice(type) {}
    bool Initialize() override { return true; }
    bool Finalize() override { return true; }
    bool Reset() override { return true; }
    std::pair<bool, std::uint32_t> GetVolume() const override { return {false, 0}; }
    bool SetVolume(std::uint32_t) override { return false; }
    bool OnMidiMessage(std::uint32_t word) override
    {
        received.push_back(word);
        return accept;
    }
    std::vector<std::uint32_t> received;
    bool accept = true;
};

// The MIDI service with output ports "Port A" and "Port B" (no input
// ports); each open port is a connection of its own that records into Log().
class FakeMidiService : public CMacMIDIService
{
public:
    struct Connection
    {
        bool open = false;
        unsigned int port = 0;
    };
    struct Shared
    {
        bool failNewInput = false;
        std::deque<Connection> connections;
        int deletedOutputs = 0;
    };
    explicit FakeMidiService(Shared* shared) : m_shared(shared) {}

    RtMidiIn* NewInput(const std::string&, unsigned int) override;
    RtMidiOut* NewOutput(const std::string&) override;
    void Delete(RtMidiIn*) override {}
    void Delete(RtMidiOut*) override { ++m_shared->deletedOutputs; }
    unsigned int PortCount(RtMidiIn*) override { return 0; }
    unsigned int PortCount(RtMidiOut*) override { return 2; }
    std::string PortName(RtMidiIn*, unsigned int) override { return {}; }
    std::string PortName(RtMidiOut*, unsigned int port) override { return port == 0 ? "Port A" : "Port B"; }
    void OpenPort(RtMidiIn*, unsigned int, const std::string&) override {}
    void OpenPort(RtMidiOut* output, unsigned int port, const std::string&) override;
    bool IsPortOpen(RtMidiIn*) override { return false; }
    bool IsPortOpen(RtMidiOut* output) override { return Of(output).open; }
    void ClosePort(RtMidiIn*) override {}
    void ClosePort(RtMidiOut* output) override { Of(output).open = false; }
    void Send(RtMidiOut* output, const unsigned char* bytes, size_t size) override;
    void SetInputCallback(RtMidiIn*, InputCallback, void*) override {}
    void CancelInputCallback(RtMidiIn*) override {}

private:
    static Connection& Of(RtMidiOut* output) { return *reinterpret_cast<Connection*>(output); }
    Connection m_client;
    Shared* m_shared;
};

// Records the core's notifications as "<Name>(wParam, lParam)".
class RecordingPlayback : public CMidiPlayback
{
public:
    void OnPeriod(std::uint64_t w, std::int64_t l, std::uint32_t g) override { Add("Period", w, l, g); }
    void OnTakenEvent(std::uint64_t w, std::int64_t l, std::uint32_t g) override { Add("Taken", w, l, g); }
    void OnBufferEmpty(std::uint64_t w, std::int64_t l, std::uint32_t g) override { Add("Empty", w, l, g); }
    void OnInputEvent(std::uint64_t w, std::int64_t l, std::uint32_t g) override { Add("Input", w, l, g); }
    void OnEventTime(std::uint64_t w, std::int64_t l, std::uint32_t g) override { Add("EventTime", w, l, g); }
    void OnEventData(std::uint64_t w, std::int64_t l, std::uint32_t g) override { Add("EventData", w, l, g); }

    std::vector<std::string> calls;
    std::vector<std::uint32_t> generations;

private:
    void Add(const char* name, std::uint64_t w, std::int64_t l, std::uint32_t g)
    {
        calls.push_back(std::string(name) + "(" + std::to_string(w) + ", " + std::to_string(l) + ")");
        generations.push_back(g);
    }
};

// Input ports 0 to 2 that exist as numbers: the core opens and closes them
// through the services; a test delivers messages with Deliver.
struct FakeInputs
{
    std::vector<std::string> events; // "open 0", "start 0", "close 0"
    TimerCoreServices::InputProc procs[3] = {};
    RtMidiIn* Handle(unsigned int index) { return reinterpret_cast<RtMidiIn*>(&handles[index]); }
    unsigned int IndexOf(RtMidiIn* port) const
    {
        return static_cast<unsigned int>(reinterpret_cast<const char*>(port) - reinterpret_cast<const char*>(handles));
    }
    char handles[3] = {};
};

// The core loaded with the fakes above; every test starts from the core's
// start state with the play clock at 1000.
class TimerCoreTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    // Runs the posted tasks; the calls the playback object saw since the
    // last time.
    std::vector<std::string> RunTasks();
    // One pass of the periodic timer at play time ms (the clock moves there).
    void PassAt(std::int64_t ms);
    // A record with both words the same.
    static MIDIBUFEVENT Record(std::int64_t tick, std::uint32_t word, void* location = nullptr);
    static void PutRecord(BufferHandle into, MIDIBUFEVENT record) { CMidiTimerDll::PutEvent(into, &record); }
    // A short-message word for a slot.
    static std::uint32_t Word(int slot, std::uint32_t message) { return message | (std::uint32_t(slot) << 24); }
    // Opens the slots of the mask (the core's own way).
    static void Enable(std::uint32_t mask) { CMidiTimerDll::EnableSound(mask); }
    // Lets the play time equal ticks: 1000 ticks per second.
    static void MillisecondTicks() { CMidiTimerDll::MidiMessage(0x87000000u | (1000u << 8), 0); }

    std::int64_t clock = 1000;
    std::vector<std::uint32_t> timerPeriods; // what setEvent was asked for
    std::int64_t timerStartMs = 0;           // how long setEvent takes on the clock
    int timersKilled = 0;
    std::vector<std::function<void()>> tasks;
    RecordingPlayback playback;
    FakeMidiService::Shared ports;
    std::unique_ptr<CMacMIDIMgr> manager;
    FakeInputs inputs;
    BufferHandle buffer = 0;
};

} // namespace qn::test
