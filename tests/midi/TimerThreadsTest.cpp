// The timer core on its three threads at once: the framework's periodic
// timer at 1 ms, the GUI thread refilling the play buffer from the tasks
// the core posts, and an input thread feeding recorded and injected input.
// Built with ThreadSanitizer this shows whether the lock covers them all.
#include "TimerTestSupport.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <thread>

namespace qn::test {
namespace {

using Dll = CMidiTimerDll;

// The GUI thread's side: refills on buffer empty, acknowledges every task.
class RefillingPlayback : public CMidiPlayback
{
public:
    RefillingPlayback(BufferHandle play, BufferHandle record) : m_play(play), m_record(record) {}

    void OnPeriod(std::uint64_t, std::int64_t, std::uint32_t) override { Dll::SetPending_WM_PERIOD(m_play, 0); }
    void OnTakenEvent(std::uint64_t, std::int64_t, std::uint32_t) override
    {
        Dll::SetPending_WM_TAKENEVENT(m_play, 0);
        ++taken;
    }
    void OnBufferEmpty(std::uint64_t, std::int64_t, std::uint32_t) override
    {
        Dll::EnterCriticalSection();
        Refill();
        Dll::SetPending_WM_BUFFEREMPTY(m_play, 0);
        Dll::ExitCriticalSection();
    }
    void OnInputEvent(std::uint64_t, std::int64_t, std::uint32_t) override
    {
        MIDIBUFEVENT out;
        while (Dll::GetEvent(m_record, &out) == 1)
            ++recorded;
        Dll::SetPending_WM_INPUTEVENT(m_record, 0);
    }
    void OnEventTime(std::uint64_t, std::int64_t, std::uint32_t) override {}
    void OnEventData(std::uint64_t, std::int64_t, std::uint32_t) override {}

    void Refill()
    {
        while (Dll::IsBufFull(m_play) == 0) {
            MIDIBUFEVENT record;
            record.tick = m_next;
            const std::uint32_t key = 1 + static_cast<std::uint32_t>(m_next % 100);
            record.dwForward = record.dwBackward = (1u << 24) | 0x400090u | (key << 8);
            Dll::PutEvent(m_play, &record);
            m_next += 1;
        }
    }

    int taken = 0;
    int recorded = 0;

private:
    BufferHandle m_play;
    BufferHandle m_record;
    std::int64_t m_next = 0;
};

// Tasks from any thread, run by the test's own thread.
class TaskQueue
{
public:
    void Post(std::function<void()> task)
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_tasks.push_back(std::move(task));
        }
        m_ready.notify_one();
    }
    // Runs what is queued, waiting at most until the deadline for a task.
    void RunSome(std::chrono::steady_clock::time_point deadline)
    {
        std::vector<std::function<void()>> tasks;
        {
            std::unique_lock<std::mutex> lock(m_mutex);
            m_ready.wait_until(lock, deadline, [this] { return !m_tasks.empty(); });
            tasks.swap(m_tasks);
        }
        for (auto& task : tasks)
            task();
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_ready;
    std::vector<std::function<void()>> m_tasks;
};

TEST(TimerCoreThreads, TimerRefillAndInputRunTogether)
{
    Log().Take();
    auto queue = std::make_shared<TaskQueue>();
    TimerCoreServices services;
    services.post = [queue](std::function<void()> task) { queue->Post(std::move(task)); };
    SetTimerCoreServices(services);
    FakeMidiService::Shared ports;
    auto manager = std::make_unique<CMacMIDIMgr>(std::make_unique<FakeMidiService>(&ports));
    ASSERT_TRUE(manager->Initialize());
    CNativeSoundsPlayer::SetDeviceFactory(0, [](CNativeSoundsDevice::Device type) {
        ++RecordingDevice::s_alive;
        return std::make_unique<RecordingDevice>(type);
    });
    ASSERT_TRUE(Dll::LoadTimerLibrary(nullptr));
    ResetTimerCoreForTest();
    Dll::MidiMessage(0x87000000u | (1000u << 8), 0); // a tick a millisecond

    const BufferHandle play = Dll::AllocCircularBuffer(4096);
    const BufferHandle record = Dll::AllocCircularBuffer(4096);
    RefillingPlayback playback(play, record);
    CMidiPlayback::m_pInstance = &playback;
    playback.Refill();
    Dll::StartRecord(0, nullptr, play, record, 0xFFFFFFFF, 0xFFFFFFFF, 1, 0);
    ASSERT_EQ(Dll::StartTimer(1, 0, 0, 0, 0, nullptr, play, 0, 0b10), 1u);

    std::atomic<bool> stop{false};
    std::thread input([&stop] {
        std::uint32_t time = 0;
        while (!stop.load()) {
            midiInputHandler(reinterpret_cast<RtMidiIn*>(&time), MIM_DATA, 1, 0x403C90, time++);
            Dll::MidiMessage(0x9E003C80, 0);
            std::this_thread::yield();
        }
    });

    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (Log().Size() < 3000 && std::chrono::steady_clock::now() < deadline)
        queue->RunSome(std::min(deadline, std::chrono::steady_clock::now() + std::chrono::milliseconds(50)));
    stop = true;
    input.join();
    Dll::StopTimer();
    Dll::StopRecord();
    queue->RunSome(std::chrono::steady_clock::now());

    EXPECT_GE(Log().Size(), 3000u) << "the timer played through at least two refills";
    EXPECT_GT(playback.taken, 0);
    EXPECT_GT(playback.recorded, 0);

    CMidiPlayback::m_pInstance = nullptr;
    Dll::FreeCircularBuffer(play);
    Dll::FreeCircularBuffer(record);
    Dll::UnloadDLL(nullptr);
    CNativeSoundsPlayer::GetInstance()->DeleteDevices();
    CNativeSoundsPlayer::SetDeviceFactory(0, nullptr);
    SetTimerCoreServices({});
    manager.reset();
    Log().Take();
}

} // namespace
} // namespace qn::test
