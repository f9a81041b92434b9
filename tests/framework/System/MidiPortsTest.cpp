#include "Mac/MacMFC/WinApi/WinApiMultimedia.h"
#include "Mac/MacOthers/System/MacMIDIMgr.h"
#include "Mac/MacOthers/System/MacMIDIService.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <deque>
#include <mutex>
#include <thread>
#include <utility>
#include <unistd.h>

namespace qn {
namespace {

using namespace std::chrono_literals;
using Bytes = std::vector<unsigned char>;

bool HasAlsaSequencer()
{
    return access("/dev/snd/seq", R_OK | W_OK) == 0;
}

// A port of the recording service.  Its address stands in for the RtMidi
// object the manager hands out as a handle; the manager never looks inside.
struct alignas(std::max_align_t) FakePort
{
    std::string client;
    bool open = false;
    int opens = 0;
    int closes = 0;
    unsigned int openedPort = 0;
    std::string openedName;
    CMacMIDIService::InputCallback callback = nullptr;
    void* userData = nullptr;
    int cancels = 0;
};

// The MIDI service's stand-in where the machine has no ALSA sequencer:
// records what the manager asks and answers from its port table; throws the
// library's own RtMidiError where told to.
class RecordingService : public CMacMIDIService
{
public:
    struct Shared
    {
        std::vector<std::string> portNames{"Synth A", "Synth B"};
        std::vector<Bytes> sent;
        FakePort in;
        FakePort out;
        int deletedInputs = 0;
        int deletedOutputs = 0;
        bool failNewInput = false;
        bool failNewOutput = false;
        bool failOpen = false;
        bool failSend = false;
        bool failCount = false;
        bool failClose = false;
        bool failCallback = false;
        // Once set, every new output object is a connection of its own
        // (the manager's first one is its port-listing client).
        bool outputsAreConnections = false;
        std::deque<FakePort> connections;
    };

    explicit RecordingService(Shared* shared) : m_shared(shared) {}

    RtMidiIn* NewInput(const std::string& clientName, unsigned int queueLimit) override
    {
        Fail(m_shared->failNewInput, RtMidiError::DRIVER_ERROR);
        m_shared->in = FakePort();
        m_shared->in.client = clientName + "/" + std::to_string(queueLimit);
        return reinterpret_cast<RtMidiIn*>(&m_shared->in);
    }
    RtMidiOut* NewOutput(const std::string& clientName) override
    {
        Fail(m_shared->failNewOutput, RtMidiError::DRIVER_ERROR);
        FakePort& port = m_shared->outputsAreConnections ? m_shared->connections.emplace_back() : m_shared->out;
        port = FakePort();
        port.client = clientName;
        return reinterpret_cast<RtMidiOut*>(&port);
    }
    void Delete(RtMidiIn*) override { ++m_shared->deletedInputs; }
    void Delete(RtMidiOut*) override { ++m_shared->deletedOutputs; }

    unsigned int PortCount(RtMidiIn*) override { return Count(); }
    unsigned int PortCount(RtMidiOut*) override { return Count(); }
    std::string PortName(RtMidiIn*, unsigned int port) override { return m_shared->portNames.at(port); }
    std::string PortName(RtMidiOut*, unsigned int port) override { return m_shared->portNames.at(port); }

    void OpenPort(RtMidiIn* input, unsigned int port, const std::string& name) override { Open(Of(input), port, name); }
    void OpenPort(RtMidiOut* output, unsigned int port, const std::string& name) override
    {
        Open(Of(output), port, name);
    }
    bool IsPortOpen(RtMidiIn* input) override { return Of(input).open; }
    bool IsPortOpen(RtMidiOut* output) override { return Of(output).open; }
    void ClosePort(RtMidiIn* input) override { Close(Of(input)); }
    void ClosePort(RtMidiOut* output) override { Close(Of(output)); }

    void Send(RtMidiOut*, const unsigned char* bytes, size_t size) override
    {
        Fail(m_shared->failSend, RtMidiError::DRIVER_ERROR);
        m_shared->sent.emplace_back(bytes, bytes + size);
    }
    void SetInputCallback(RtMidiIn* input, InputCallback callback, void* userData) override
    {
        Fail(m_shared->failCallback, RtMidiError::WARNING);
        Of(input).callback = callback;
        Of(input).userData = userData;
    }
    void CancelInputCallback(RtMidiIn* input) override
    {
        Fail(m_shared->failCallback, RtMidiError::WARNING);
        Of(input).callback = nullptr;
        ++Of(input).cancels;
    }

private:
    static FakePort& Of(RtMidiIn* input) { return *reinterpret_cast<FakePort*>(input); }
    static FakePort& Of(RtMidiOut* output) { return *reinterpret_cast<FakePort*>(output); }
    static void Fail(bool fail, RtMidiError::Type type)
    {
        if (fail)
            throw RtMidiError("told to fail", type);
    }
    unsigned int Count()
    {
        Fail(m_shared->failCount, RtMidiError::DRIVER_ERROR);
        return static_cast<unsigned int>(m_shared->portNames.size());
    }
    void Open(FakePort& port, unsigned int number, const std::string& name)
    {
        Fail(m_shared->failOpen, RtMidiError::INVALID_PARAMETER);
        port.open = true;
        port.openedPort = number;
        port.openedName = name;
        ++port.opens;
    }
    void Close(FakePort& port)
    {
        Fail(m_shared->failClose, RtMidiError::DRIVER_ERROR);
        port.open = false;
        ++port.closes;
    }

    Shared* m_shared;
};

// What input procedures received; guarded, as input arrives on another thread.
struct InputCall
{
    RtMidiIn* input;
    unsigned short message;
    unsigned int instance, packed, time;
};
std::mutex g_inputMutex;
std::vector<InputCall> g_inputCalls;

void RecordInput(RtMidiIn* input, unsigned short message, unsigned int instance, unsigned int packed,
                 unsigned int time)
{
    std::lock_guard<std::mutex> lock(g_inputMutex);
    g_inputCalls.push_back({input, message, instance, packed, time});
}

std::vector<InputCall> TakeInputCalls()
{
    std::lock_guard<std::mutex> lock(g_inputMutex);
    return std::exchange(g_inputCalls, {});
}

unsigned long long AsCallback(MidiInProc procedure)
{
    return reinterpret_cast<std::uintptr_t>(procedure);
}

class MidiPorts : public ::testing::Test
{
protected:
    void SetUp() override
    {
        TakeInputCalls();
        manager = std::make_unique<CMacMIDIMgr>(std::make_unique<RecordingService>(&shared));
        ASSERT_TRUE(manager->Initialize());
        shared.outputsAreConnections = true;
    }

    RtMidiOut* OpenOutput()
    {
        RtMidiOut* output = nullptr;
        EXPECT_EQ(midiOutOpen(&output, 0, 0, 0, CALLBACK_NULL), MMSYSERR_NOERROR);
        return output;
    }

    RtMidiIn* OpenInput(unsigned long long instance = 5)
    {
        RtMidiIn* input = nullptr;
        EXPECT_EQ(midiInOpen(&input, 1, AsCallback(&RecordInput), instance, CALLBACK_FUNCTION), MMSYSERR_NOERROR);
        return input;
    }

    // Delivers bytes the way the MIDI service does: through the callback
    // InStart installed, with the user data it gave.
    void Arrive(Bytes bytes)
    {
        ASSERT_NE(shared.in.callback, nullptr);
        shared.in.callback(0.0, &bytes, shared.in.userData);
    }

    RecordingService::Shared shared;
    std::unique_ptr<CMacMIDIMgr> manager;
};

TEST_F(MidiPorts, InitializeCreatesBothClients)
{
    EXPECT_EQ(CMacMIDIMgr::sm_manager, manager.get());
    EXPECT_EQ(shared.in.client, "QNMIDIIn/100");
    EXPECT_EQ(shared.out.client, "QNMIDIOut");

    ASSERT_TRUE(manager->Initialize()); // replaces both objects
    EXPECT_EQ(shared.deletedInputs, 1);
    EXPECT_EQ(shared.deletedOutputs, 1);

    shared.failNewOutput = true;
    EXPECT_FALSE(manager->Initialize());
    EXPECT_EQ(shared.deletedInputs, 2) << "the input replaced before the failure stays replaced";
    EXPECT_EQ(shared.deletedOutputs, 1);

    manager.reset();
    EXPECT_EQ(CMacMIDIMgr::sm_manager, nullptr);
    EXPECT_EQ(shared.deletedInputs, 3);
    EXPECT_EQ(shared.deletedOutputs, 2);
}

TEST_F(MidiPorts, ShortMessagesAreSentAsTheirBytes)
{
    struct Case
    {
        unsigned int packed;
        Bytes bytes;
    };
    const Case cases[] = {
        {0x403C90, {0x90, 0x3C, 0x40}}, // note on
        {0x003C80, {0x80, 0x3C, 0x00}}, // note off
        {0x7F07B0, {0xB0, 0x07, 0x7F}}, // control change
        {0x5C0, {0xC0, 0x05}},          // program change: the third byte is not sent
        {0xFF30D1, {0xD1, 0x30}},       // channel pressure: byte 2 ignored
        {0x4000E2, {0xE2, 0x00, 0x40}}, // pitch bend
        {0x1234F1, {0xF1, 0x34}},
        {0x1234F2, {0xF2, 0x34, 0x12}},
        {0x0003F3, {0xF3, 0x03}},
        {0xF6, {0xF6}},
        {0xF7, {0xF7}},
        {0xF8, {0xF8}},
        {0x1234FF, {0xFF}},
    };
    RtMidiOut* output = OpenOutput();
    for (const Case& c : cases) {
        shared.sent.clear();
        EXPECT_EQ(midiOutShortMsg(output, c.packed), MMSYSERR_NOERROR) << std::hex << c.packed;
        ASSERT_EQ(shared.sent.size(), 1u);
        EXPECT_EQ(shared.sent[0], c.bytes) << std::hex << c.packed;
    }
}

TEST_F(MidiPorts, StatusesThatStartNoShortMessageAreRefused)
{
    RtMidiOut* output = OpenOutput();
    for (unsigned int packed : {0xF0u, 0xF4u, 0xF5u, 0x45u, 0x403C00u, 0x7Fu}) {
        EXPECT_EQ(midiOutShortMsg(output, packed), MIDIERR_BADOPENMODE) << std::hex << packed;
    }
    EXPECT_TRUE(shared.sent.empty());
    EXPECT_EQ(midiOutShortMsg(nullptr, 0x403C90), MMSYSERR_ERROR);
    shared.failSend = true;
    EXPECT_EQ(midiOutShortMsg(output, 0x403C90), MMSYSERR_ERROR);
}

TEST(MidiMessageSizes, ByStatusByte)
{
    struct Case
    {
        unsigned char status;
        int size;
    };
    const Case cases[] = {{0x00, 0}, {0x7F, 0}, {0x80, 3}, {0x9F, 3}, {0xAF, 3}, {0xBF, 3}, {0xC0, 2},
                          {0xCF, 2}, {0xD0, 2}, {0xDF, 2}, {0xE0, 3}, {0xEF, 3}, {0xF0, 0}, {0xF1, 2},
                          {0xF2, 3}, {0xF3, 2}, {0xF4, 0}, {0xF5, 0}, {0xF6, 1}, {0xF7, 1}, {0xF8, 1},
                          {0xFE, 1}, {0xFF, 1}};
    for (const Case& c : cases)
        EXPECT_EQ(CMacMIDIMgr::GetMsgSize(c.status), c.size) << std::hex << int(c.status);
}

TEST_F(MidiPorts, EachOpenPortHasAConnectionOfItsOwn)
{
    RtMidiOut* first = OpenOutput();
    RtMidiOut* second = nullptr;
    EXPECT_EQ(midiOutOpen(&second, 1, 0, 0, CALLBACK_NULL), MMSYSERR_NOERROR);
    ASSERT_EQ(shared.connections.size(), 2u);
    EXPECT_EQ(first, reinterpret_cast<RtMidiOut*>(&shared.connections[0]));
    EXPECT_EQ(second, reinterpret_cast<RtMidiOut*>(&shared.connections[1]));
    EXPECT_FALSE(shared.out.open) << "the listing client opens no port";
    for (unsigned int port : {0u, 1u}) {
        EXPECT_TRUE(shared.connections[port].open);
        EXPECT_EQ(shared.connections[port].openedPort, port);
        EXPECT_EQ(shared.connections[port].openedName, "QNMIDIPort");
        EXPECT_EQ(shared.connections[port].closes, 0) << "opening one port leaves the other open";
    }

    EXPECT_EQ(midiOutClose(first), MMSYSERR_NOERROR);
    EXPECT_FALSE(shared.connections[0].open);
    EXPECT_TRUE(shared.connections[1].open);
    EXPECT_EQ(shared.deletedOutputs, 1) << "a closed port's connection goes with it";
    manager.reset();
    EXPECT_FALSE(shared.connections[1].open) << "the manager closes what is still open";
    EXPECT_EQ(shared.deletedOutputs, 3);
}

TEST_F(MidiPorts, OutputOpenFailures)
{
    RtMidiOut* output = nullptr;
    // The checks of OutOpenRtMidi come back as general errors.
    EXPECT_EQ(midiOutOpen(&output, 0, 0, 0, CALLBACK_FUNCTION), MMSYSERR_ERROR);
    EXPECT_EQ(midiOutOpen(nullptr, 0, 0, 0, CALLBACK_NULL), MMSYSERR_ERROR);
    EXPECT_EQ(manager->OutOpenRtMidi(nullptr, 0, 0), MMSYSERR_INVALPARAM);
    EXPECT_EQ(manager->OutOpenRtMidi(&output, 0, 1), MMSYSERR_INVALPARAM);
    shared.failOpen = true;
    EXPECT_EQ(midiOutOpen(&output, 0, 0, 0, CALLBACK_NULL), MMSYSERR_ERROR);
    EXPECT_EQ(output, nullptr);
    EXPECT_EQ(shared.deletedOutputs, 1) << "the connection of a port that did not open is deleted";

    shared.failNewInput = true; // a manager whose initialisation failed
    CMacMIDIMgr bare(std::make_unique<RecordingService>(&shared));
    EXPECT_FALSE(bare.Initialize());
    EXPECT_EQ(midiOutOpen(&output, 0, 0, 0, CALLBACK_NULL), MMSYSERR_ERROR);
    EXPECT_EQ(midiOutGetNumDevs(), 0u);
}

TEST_F(MidiPorts, OutputServicesWithoutCounterpart)
{
    RtMidiOut* output = OpenOutput();
    unsigned int volume = 123;
    EXPECT_EQ(midiOutReset(output), MMSYSERR_NOERROR);
    EXPECT_EQ(midiOutGetVolume(output, &volume), MMSYSERR_NOTSUPPORTED);
    EXPECT_EQ(volume, 123u);
    EXPECT_EQ(midiOutSetVolume(output, 0xFFFF), MMSYSERR_NOTSUPPORTED);
    EXPECT_EQ(midiInReset(nullptr), MMSYSERR_NOERROR);
    shared.failClose = true;
    EXPECT_EQ(midiOutClose(output), MMSYSERR_ERROR);
}

TEST_F(MidiPorts, PortCounts)
{
    EXPECT_EQ(midiOutGetNumDevs(), 2u);
    EXPECT_EQ(midiInGetNumDevs(), 0u) << "input ports are not offered";
    shared.failCount = true;
    EXPECT_EQ(midiOutGetNumDevs(), 0u);
}

TEST_F(MidiPorts, OutputCapabilityRecord)
{
    shared.portNames[1] = std::string(40, 'n');
    MIDIOUTCAPSA caps;
    std::memset(&caps, 0xEE, sizeof caps);
    ASSERT_EQ(midiOutGetDevCapsA(1, &caps, sizeof caps), MMSYSERR_NOERROR);
    EXPECT_EQ(std::string(caps.szPname), std::string(31, 'n'));
    EXPECT_EQ(caps.wTechnology, MOD_MIDIPORT);
    EXPECT_EQ(caps.wVoices | caps.wNotes | caps.wChannelMask, 0);
    EXPECT_EQ(caps.dwSupport, 0u);

    std::memset(&caps, 0xEE, sizeof caps);
    ASSERT_EQ(midiOutGetDevCapsA(0, &caps, 4), MMSYSERR_NOERROR);
    EXPECT_EQ(std::memcmp(caps.szPname, "Synt", 4), 0);
    EXPECT_EQ(static_cast<unsigned char>(caps.szPname[4]), 0xEE) << "only size bytes are written";
}

TEST_F(MidiPorts, CapabilityRequestsThatFail)
{
    MIDIOUTCAPSA out;
    MIDIINCAPSA in;
    std::memset(&out, 0xEE, sizeof out);
    EXPECT_EQ(midiOutGetDevCapsA(0, &out, 52), MMSYSERR_INVALPARAM);
    EXPECT_EQ(midiOutGetDevCapsA(0, nullptr, sizeof out), MMSYSERR_INVALPARAM);
    EXPECT_EQ(midiOutGetDevCapsA(0, &out, 0), MMSYSERR_NOERROR);
    EXPECT_EQ(static_cast<unsigned char>(out.szPname[0]), 0xEE) << "size 0 writes nothing";
    EXPECT_EQ(midiOutGetDevCapsA(2, &out, sizeof out), MMSYSERR_BADDEVICEID) << "no such port";
    EXPECT_EQ(midiInGetDevCaps(0, &in, 37), MMSYSERR_INVALPARAM);
    EXPECT_EQ(midiInGetDevCaps(7, &in, sizeof in), MMSYSERR_BADDEVICEID);
    shared.failCount = true;
    EXPECT_EQ(midiOutGetDevCapsA(0, &out, sizeof out), MMSYSERR_BADDEVICEID);
    shared.failCount = false;

    manager.reset();
    EXPECT_EQ(midiOutGetDevCapsA(0, &out, sizeof out), MMSYSERR_ERROR);
    EXPECT_EQ(midiInGetDevCaps(0, &in, sizeof in), MMSYSERR_ERROR);
}

TEST_F(MidiPorts, InputCapabilityRecord)
{
    MIDIINCAPSA caps;
    std::memset(&caps, 0xEE, sizeof caps);
    ASSERT_EQ(midiInGetDevCaps(1, &caps, sizeof caps), MMSYSERR_NOERROR);
    EXPECT_STREQ(caps.szPname, "Synth B");
    EXPECT_EQ(caps.szPname[31], 0);
    EXPECT_EQ(caps.dwSupport, 0u);
}

TEST_F(MidiPorts, InputOpenCallsTheProcedureOnce)
{
    RtMidiIn* input = OpenInput(0x100000009ull);
    EXPECT_EQ(input, reinterpret_cast<RtMidiIn*>(&shared.in));
    EXPECT_TRUE(shared.in.open);
    EXPECT_EQ(shared.in.openedPort, 1u);
    EXPECT_EQ(shared.in.openedName, "QNMIDIPort");
    const std::vector<InputCall> calls = TakeInputCalls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].input, input);
    EXPECT_EQ(calls[0].message, MIM_OPEN);
    EXPECT_EQ(calls[0].instance, 9u) << "passed back as 32 bits";
    EXPECT_EQ(calls[0].packed, 0u);
    EXPECT_EQ(calls[0].time, 0u);
}

TEST_F(MidiPorts, InputOpenFailures)
{
    RtMidiIn* input = nullptr;
    const unsigned long long callback = AsCallback(&RecordInput);
    EXPECT_EQ(midiInOpen(&input, 0, callback, 0, 0), MMSYSERR_INVALPARAM);
    EXPECT_EQ(midiInOpen(&input, 0, 0, 0, CALLBACK_FUNCTION), MMSYSERR_INVALPARAM);
    EXPECT_EQ(midiInOpen(nullptr, 0, callback, 0, CALLBACK_FUNCTION), MMSYSERR_INVALPARAM);
    shared.failOpen = true;
    EXPECT_EQ(midiInOpen(&input, 0, callback, 0, CALLBACK_FUNCTION), MMSYSERR_ERROR);
    EXPECT_EQ(input, nullptr);
    EXPECT_TRUE(TakeInputCalls().empty());

    shared.failNewInput = true; // no input object
    CMacMIDIMgr bare(std::make_unique<RecordingService>(&shared));
    bare.Initialize();
    EXPECT_EQ(midiInOpen(&input, 0, callback, 0, CALLBACK_FUNCTION), MMSYSERR_NOMEM);
}

TEST_F(MidiPorts, InputMessagesArePackedAndPassedOn)
{
    RtMidiIn* input = OpenInput(5);
    TakeInputCalls();
    ASSERT_EQ(midiInStart(input), MMSYSERR_NOERROR);
    EXPECT_EQ(shared.in.userData, manager.get());

    struct Case
    {
        Bytes bytes;
        bool passed;
        unsigned int packed;
    };
    const Case cases[] = {
        {{0x90, 0x3C, 0x40}, true, 0x403C90},
        {{0xC0, 0x05, 0x77}, true, 0x05C0},   // only the bytes its status calls for
        {{0x90, 0x3C}, true, 0x3C90},         // never more than the message holds
        {{0xF8}, true, 0xF8},
        {{0x3C, 0x40}, false, 0},             // starts with a data byte
        {{0xF0, 0x7E, 0xF7}, false, 0},       // system exclusive
        {{}, false, 0},
    };
    for (const Case& c : cases) {
        Arrive(c.bytes);
        const std::vector<InputCall> calls = TakeInputCalls();
        ASSERT_EQ(calls.size(), c.passed ? 1u : 0u) << c.bytes.size();
        if (!c.passed)
            continue;
        EXPECT_EQ(calls[0].input, input);
        EXPECT_EQ(calls[0].message, MIM_DATA);
        EXPECT_EQ(calls[0].instance, 5u);
        EXPECT_EQ(calls[0].packed, c.packed);
    }
}

TEST_F(MidiPorts, InputTimesCountFromTheStart)
{
    RtMidiIn* input = OpenInput();
    ASSERT_EQ(midiInStart(input), MMSYSERR_NOERROR);
    TakeInputCalls();
    std::this_thread::sleep_for(60ms);
    Arrive({0x90, 0x3C, 0x40});
    const std::vector<InputCall> calls = TakeInputCalls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_GE(calls[0].time, 60u);
    EXPECT_LT(calls[0].time, 60000u);
}

TEST_F(MidiPorts, InputStartStopAndClose)
{
    RtMidiIn* input = OpenInput();
    EXPECT_EQ(midiInStart(nullptr), MMSYSERR_INVALPARAM);
    EXPECT_EQ(midiInStop(nullptr), MMSYSERR_INVALPARAM);
    EXPECT_EQ(midiInClose(nullptr), MMSYSERR_INVALPARAM);

    ASSERT_EQ(midiInStart(input), MMSYSERR_NOERROR);
    EXPECT_EQ(midiInStop(input), MMSYSERR_NOERROR);
    EXPECT_EQ(shared.in.callback, nullptr);
    EXPECT_EQ(shared.in.cancels, 1);
    EXPECT_EQ(midiInClose(input), MMSYSERR_NOERROR);
    EXPECT_FALSE(shared.in.open);

    shared.failCallback = true;
    EXPECT_EQ(midiInStart(input), MMSYSERR_ERROR);
    EXPECT_EQ(midiInStop(input), MMSYSERR_ERROR);
}

TEST_F(MidiPorts, InputWithoutAManagerIsDropped)
{
    RtMidiIn* input = OpenInput();
    ASSERT_EQ(midiInStart(input), MMSYSERR_NOERROR);
    TakeInputCalls();
    Bytes bytes{0x90, 0x3C, 0x40};
    CMacMIDIMgr::CoreMIDIInputProc(0.0, &bytes, nullptr);
    CMacMIDIMgr::CoreMIDIInputProc(0.0, nullptr, manager.get());
    EXPECT_TRUE(TakeInputCalls().empty());
}

TEST_F(MidiPorts, InputArrivingWhilePortsChangeIsSafe)
{
    // Messages arrive on the service's thread while the GUI thread reopens,
    // starts and stops the input; the state the callback reads is locked.
    RtMidiIn* input = OpenInput(1);
    ASSERT_EQ(midiInStart(input), MMSYSERR_NOERROR);
    const CMacMIDIService::InputCallback proc = shared.in.callback;
    void* const user = shared.in.userData;
    std::atomic<bool> stop{false};
    std::thread service([&] {
        Bytes bytes{0x90, 0x3C, 0x40};
        while (!stop)
            proc(0.0, &bytes, user);
    });
    for (int i = 0; i < 300; ++i) {
        RtMidiIn* reopened = nullptr;
        midiInOpen(&reopened, 0, AsCallback(&RecordInput), 1 + i % 2, CALLBACK_FUNCTION);
        manager->InStart(reopened);
        manager->InClose(reopened);
    }
    stop = true;
    service.join();
    for (const InputCall& call : TakeInputCalls()) {
        ASSERT_TRUE(call.instance == 1u || call.instance == 2u);
        ASSERT_EQ(call.input, input);
    }
}

TEST(MidiWithoutManager, EveryCallAnswersGeneralError)
{
    ASSERT_EQ(CMacMIDIMgr::sm_manager, nullptr);
    TakeInputCalls(); // whatever earlier tests left
    RtMidiOut* output = nullptr;
    RtMidiIn* input = nullptr;
    unsigned int volume = 0;
    MIDIOUTCAPSA caps;
    EXPECT_EQ(midiOutGetNumDevs(), 0u);
    EXPECT_EQ(midiInGetNumDevs(), 0u);
    EXPECT_EQ(midiOutGetDevCapsA(0, &caps, sizeof caps), MMSYSERR_ERROR);
    const unsigned int results[] = {
        midiOutOpen(&output, 0, 0, 0, 0), midiOutClose(output), midiOutShortMsg(output, 0x90),
        midiOutReset(output), midiOutGetVolume(output, &volume), midiOutSetVolume(output, 0),
        midiInOpen(&input, 0, AsCallback(&RecordInput), 0, CALLBACK_FUNCTION), midiInClose(input),
        midiInStart(input), midiInStop(input), midiInReset(input)};
    for (unsigned int result : results)
        EXPECT_EQ(result, MMSYSERR_ERROR);
    EXPECT_EQ(output, nullptr);
    EXPECT_TRUE(TakeInputCalls().empty());
}

// --- RtMidi itself ---------------------------------------------------------

TEST(MidiOverRtMidi, WithoutASequencerOpeningFailsWithTheRightNumbers)
{
    if (HasAlsaSequencer())
        GTEST_SKIP() << "this machine has an ALSA sequencer";
    CMacMIDIMgr manager; // RtMidi over ALSA
    EXPECT_FALSE(manager.Initialize()) << "RtMidi cannot reach the sequencer";
    RtMidiOut* output = nullptr;
    RtMidiIn* input = nullptr;
    MIDIOUTCAPSA caps;
    EXPECT_EQ(midiOutGetNumDevs(), 0u);
    EXPECT_EQ(midiOutGetDevCapsA(0, &caps, sizeof caps), MMSYSERR_BADDEVICEID);
    EXPECT_EQ(midiOutOpen(&output, 0, 0, 0, CALLBACK_NULL), MMSYSERR_ERROR);
    EXPECT_EQ(midiInOpen(&input, 0, AsCallback(&RecordInput), 0, CALLBACK_FUNCTION), MMSYSERR_NOMEM);
    EXPECT_EQ(output, nullptr);
    EXPECT_EQ(input, nullptr);
}

TEST(MidiOverRtMidi, RealPortsOpenSendAndClose)
{
    if (!HasAlsaSequencer())
        GTEST_SKIP() << "no ALSA sequencer (/dev/snd/seq) on this machine";
    CMacMIDIMgr manager;
    ASSERT_TRUE(manager.Initialize());
    const unsigned int ports = midiOutGetNumDevs();
    if (ports == 0)
        GTEST_SKIP() << "the sequencer offers no output port";
    MIDIOUTCAPSA caps;
    ASSERT_EQ(midiOutGetDevCapsA(0, &caps, sizeof caps), MMSYSERR_NOERROR);
    EXPECT_EQ(caps.wTechnology, MOD_MIDIPORT);
    EXPECT_EQ(midiOutGetDevCapsA(ports, &caps, sizeof caps), MMSYSERR_BADDEVICEID);

    RtMidiOut* output = nullptr;
    ASSERT_EQ(midiOutOpen(&output, 0, 0, 0, CALLBACK_NULL), MMSYSERR_NOERROR);
    ASSERT_NE(output, nullptr);
    EXPECT_EQ(midiOutShortMsg(output, 0x003C80), MMSYSERR_NOERROR); // note off
    EXPECT_EQ(midiOutShortMsg(output, 0xF4), MIDIERR_BADOPENMODE);
    EXPECT_EQ(midiOutClose(output), MMSYSERR_NOERROR);

    RtMidiIn* input = nullptr;
    TakeInputCalls();
    if (midiInOpen(&input, 0, AsCallback(&RecordInput), 3, CALLBACK_FUNCTION) == MMSYSERR_NOERROR) {
        ASSERT_EQ(TakeInputCalls().size(), 1u);
        EXPECT_EQ(midiInStart(input), MMSYSERR_NOERROR);
        EXPECT_EQ(midiInStop(input), MMSYSERR_NOERROR);
        EXPECT_EQ(midiInClose(input), MMSYSERR_NOERROR);
    }
}

} // namespace
} // namespace qn
