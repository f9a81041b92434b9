#include "TimerTestSupport.h"

#include <iomanip>
#include <ostream>
#include <sstream>
#include <utility>

namespace qn::test {

std::ostream& operator<<(std::ostream& out, const Sent& sent)
{
    return out << "{" << sent.device << ", 0x" << std::hex << sent.word << std::dec << "}";
}

void SentLog::Add(int device, std::uint32_t word)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_sent.push_back({device, word});
}

std::vector<Sent> SentLog::Take()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return std::exchange(m_sent, {});
}

std::size_t SentLog::Size() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_sent.size();
}

SentLog& Log()
{
    static SentLog log;
    return log;
}

namespace {

std::vector<std::string>& DeviceEvents()
{
    static std::vector<std::string> events;
    return events;
}

std::string Hex(std::uint32_t value)
{
    std::ostringstream out;
    out << std::hex << value;
    return out.str();
}

} // namespace

std::vector<std::string> TakeDeviceEvents()
{
    return std::exchange(DeviceEvents(), {});
}

int RecordingDevice::s_alive = 0;

RecordingDevice::~RecordingDevice()
{
    --s_alive;
}

bool RecordingDevice::Finalize()
{
    DeviceEvents().push_back("close " + std::to_string(GetType()));
    return finalizeResult;
}

bool RecordingDevice::Reset()
{
    DeviceEvents().push_back("reset " + std::to_string(GetType()));
    return true;
}

bool RecordingDevice::SetVolume(std::uint32_t value)
{
    DeviceEvents().push_back("volume " + std::to_string(GetType()) + " " + Hex(value));
    if (volumeWorks)
        volume = value;
    return volumeWorks;
}

bool RecordingDevice::SendShortMessage(std::uint32_t word)
{
    return OnMidiMessage(word);
}

bool RecordingDevice::OnMidiMessage(std::uint32_t word)
{
    Log().Add(GetType(), word);
    return true;
}

RtMidiIn* FakeMidiService::NewInput(const std::string&, unsigned int)
{
    if (m_shared->failNewInput)
        throw RtMidiError("no sequencer", RtMidiError::DRIVER_ERROR);
    return reinterpret_cast<RtMidiIn*>(&m_client);
}

RtMidiOut* FakeMidiService::NewOutput(const std::string&)
{
    return reinterpret_cast<RtMidiOut*>(&m_shared->connections.emplace_back());
}

void FakeMidiService::OpenPort(RtMidiOut* output, unsigned int port, const std::string&)
{
    if (port >= 2)
        throw RtMidiError("no such port", RtMidiError::INVALID_PARAMETER);
    Of(output).open = true;
    Of(output).port = port;
}

void FakeMidiService::Send(RtMidiOut* output, const unsigned char* bytes, size_t size)
{
    std::uint32_t word = 0;
    for (size_t i = 0; i < size; ++i)
        word |= std::uint32_t(bytes[i]) << (8 * i);
    Log().Add(kPortDevice + static_cast<int>(Of(output).port), word);
}

void TimerCoreTest::SetUp()
{
    Log().Take();
    TakeDeviceEvents();
    TimerCoreServices services;
    services.clock = [this] { return clock; };
    services.setEvent = [this](std::uint32_t period, TimerCoreServices::TimerCallback, std::uint32_t) {
        timerPeriods.push_back(period);
        clock += timerStartMs;
        return std::uint64_t(77);
    };
    services.killEvent = [this](std::uint64_t) {
        ++timersKilled;
        return 0u;
    };
    services.post = [this](std::function<void()> task) { tasks.push_back(std::move(task)); };
    services.inputCount = [] { return 3u; };
    services.inputOpen = [this](RtMidiIn** port, unsigned int index, TimerCoreServices::InputProc proc,
                                unsigned int) {
        inputs.events.push_back("open " + std::to_string(index));
        inputs.procs[index] = proc;
        *port = inputs.Handle(index);
        return 0u;
    };
    services.inputStart = [this](RtMidiIn* port) {
        inputs.events.push_back("start " + std::to_string(inputs.IndexOf(port)));
    };
    services.inputClose = [this](RtMidiIn* port) {
        inputs.events.push_back("close " + std::to_string(inputs.IndexOf(port)));
    };
    SetTimerCoreServices(services);
    manager = std::make_unique<CMacMIDIMgr>(std::make_unique<FakeMidiService>(&ports));
    ASSERT_TRUE(manager->Initialize());
    for (int type = 0; type < CNativeSoundsDevice::kDeviceCount; ++type)
        CNativeSoundsPlayer::SetDeviceFactory(type, [](CNativeSoundsDevice::Device kind) {
            ++RecordingDevice::s_alive;
            return std::make_unique<RecordingDevice>(kind);
        });
    ASSERT_TRUE(CMidiTimerDll::LoadTimerLibrary(nullptr));
    ResetTimerCoreForTest();
    {
        CTimerCoreLock lock;
        TimerCore().wNumInputs = 3;
    }
    CMidiPlayback::m_pInstance = &playback;
    buffer = CMidiTimerDll::AllocCircularBuffer(4096);
    ASSERT_NE(buffer, 0u);
    Log().Take();
    TakeDeviceEvents();
}

void TimerCoreTest::TearDown()
{
    CMidiTimerDll::FreeCircularBuffer(buffer);
    CMidiTimerDll::UnloadDLL(nullptr);
    CMidiPlayback::m_pInstance = nullptr;
    tasks.clear();
    CNativeSoundsPlayer::GetInstance()->DeleteDevices();
    for (int type = 0; type < CNativeSoundsDevice::kDeviceCount; ++type)
        CNativeSoundsPlayer::SetDeviceFactory(type, nullptr);
    SetTimerCoreServices({});
    manager.reset();
    Log().Take();
    TakeDeviceEvents();
}

std::vector<std::string> TimerCoreTest::RunTasks()
{
    std::vector<std::function<void()>> pending = std::exchange(tasks, {});
    for (auto& task : pending)
        task();
    return std::exchange(playback.calls, {});
}

void TimerCoreTest::PassAt(std::int64_t ms)
{
    std::int64_t offset = 0;
    {
        CTimerCoreLock lock;
        offset = TimerCore().liTimePlayOffset;
    }
    clock = offset + ms;
    TimerProc16(77, 0, kCurrentTime, 0, 0);
}

MIDIBUFEVENT TimerCoreTest::Record(std::int64_t tick, std::uint32_t word, void* location)
{
    MIDIBUFEVENT record;
    record.tick = tick;
    record.dwForward = record.dwBackward = word;
    record.pForwardLocation = record.pBackwardLocation = location;
    return record;
}

} // namespace qn::test
