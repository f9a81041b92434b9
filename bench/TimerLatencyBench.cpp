// How late the timer core sends what falls due: a device stamps every
// message it receives, and its stamp is compared with the message's due
// time.  The piece: 16 channels of sixteenths at 120 bpm (a note-on on every
// sixteenth, its note-off 100 ms later), played through the framework's
// periodic timer at 1 ms while every core is kept busy.  The GUI thread's
// part, refilling the buffer on each buffer-empty task, runs on the
// benchmark's own thread.  QN_TIMER_BENCH_SECONDS sets the length (60 s).
#include "MIDI/Playback/MidiPlayback.h"
#include "MIDI/NativeSounds/NativeSoundsPlayer.h"
#include "MIDI/Timer/MidiTimerDll.h"
#include "MIDI/Timer/Timer16.h"

#include "StampingDevice.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <mutex>
#include <thread>
#include <vector>

namespace {

using namespace qn;
using Dll = CMidiTimerDll;
using Clock = std::chrono::steady_clock;

const Clock::time_point g_epoch = Clock::now();

std::int64_t Microseconds()
{
    return std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - g_epoch).count();
}

// The stamps of every message, in the order received; written on the timer
// thread under the core's lock, read after the timer stopped.
std::vector<std::int64_t> g_stamps;
std::atomic<bool> g_stamping{false};

void Stamp(std::uint32_t)
{
    if (g_stamping.load(std::memory_order_relaxed))
        g_stamps.push_back(Microseconds());
}

struct Event
{
    std::int64_t dueMs;
    std::uint32_t word;
};

// The piece in play order: per sixteenth, 16 note-ons, and the note-offs of
// the sixteenth before at +100 ms.
std::vector<Event> Piece(int seconds)
{
    std::vector<Event> events;
    const int sixteenths = seconds * 8;
    for (int s = 0; s < sixteenths; ++s) {
        const std::int64_t on = 125LL * s;
        for (std::uint32_t c = 0; c < 16; ++c)
            events.push_back({on, (1u << 24) | 0x640090u | c | ((60 + c) << 8)});
        for (std::uint32_t c = 0; c < 16; ++c)
            events.push_back({on + 100, (1u << 24) | 0x000080u | c | ((60 + c) << 8)});
    }
    return events;
}

class FillingPlayback : public CMidiPlayback
{
public:
    FillingPlayback(BufferHandle buffer, const std::vector<Event>& events) : m_buffer(buffer), m_events(events) {}
    void OnPeriod(std::uint64_t, std::int64_t, std::uint32_t) override { Dll::SetPending_WM_PERIOD(m_buffer, 0); }
    void OnTakenEvent(std::uint64_t, std::int64_t, std::uint32_t) override
    {
        Dll::SetPending_WM_TAKENEVENT(m_buffer, 0);
    }
    void OnBufferEmpty(std::uint64_t, std::int64_t, std::uint32_t) override
    {
        Fill();
        Dll::SetPending_WM_BUFFEREMPTY(m_buffer, 0);
    }
    void OnInputEvent(std::uint64_t, std::int64_t, std::uint32_t) override {}
    void OnEventTime(std::uint64_t, std::int64_t, std::uint32_t) override {}
    void OnEventData(std::uint64_t, std::int64_t, std::uint32_t) override {}

    void Fill()
    {
        Dll::EnterCriticalSection();
        while (m_next < m_events.size() && Dll::IsBufFull(m_buffer) == 0) {
            MIDIBUFEVENT record;
            record.tick = m_events[m_next].dueMs;
            record.dwForward = record.dwBackward = m_events[m_next].word;
            Dll::PutEvent(m_buffer, &record);
            ++m_next;
        }
        Dll::ExitCriticalSection();
    }
    bool Done() const { return m_next >= m_events.size(); }

private:
    BufferHandle m_buffer;
    const std::vector<Event>& m_events;
    std::size_t m_next = 0;
};

int Seconds()
{
    const char* value = std::getenv("QN_TIMER_BENCH_SECONDS");
    const int seconds = value != nullptr ? std::atoi(value) : 60;
    return seconds > 0 ? seconds : 60;
}

void BM_TimerLateness(benchmark::State& state)
{
    const int seconds = Seconds();
    const std::vector<Event> events = Piece(seconds);
    auto tasks = std::make_shared<qn::bench::PostedTasks>();
    const qn::bench::StampingEngine engine(tasks, [] { return Microseconds() / 1000; }, Stamp);
    Dll::LoadDLL(nullptr, nullptr);
    Dll::MidiMessage(0x87000000u | (1000u << 8), 0); // a tick a millisecond
    Dll::EnableSound(0b10);

    std::vector<double> lateness;
    for (auto _ : state) {
        g_stamps.clear();
        g_stamps.reserve(events.size() + 64);
        const BufferHandle buffer = Dll::AllocCircularBuffer(4096);
        FillingPlayback playback(buffer, events);
        CMidiPlayback::m_pInstance = &playback;
        playback.Fill();

        std::atomic<bool> busy{true};
        std::vector<std::thread> burners;
        const unsigned int cores = std::max(1u, std::thread::hardware_concurrency());
        for (unsigned int i = 0; i < cores; ++i)
            burners.emplace_back([&busy] {
                volatile std::uint64_t spin = 0;
                while (busy.load(std::memory_order_relaxed))
                    spin = spin + 1;
            });

        g_stamping = true;
        Dll::StartTimer(1, 0, 0, 0, 0, nullptr, buffer, 0, 0b10);
        std::int64_t offsetMs = 0;
        {
            CTimerCoreLock lock;
            offsetMs = TimerCore().liTimePlayOffset;
        }
        const std::int64_t endMs = events.back().dueMs;
        while (true) {
            tasks->RunFor(std::chrono::milliseconds(20));
            std::size_t stamped = 0;
            {
                CTimerCoreLock lock;
                stamped = g_stamps.size();
            }
            if (stamped >= events.size() || Microseconds() / 1000 - offsetMs > endMs + 2000)
                break;
        }
        Dll::StopTimer();
        g_stamping = false;
        busy = false;
        for (std::thread& burner : burners)
            burner.join();
        CMidiPlayback::m_pInstance = nullptr;
        tasks->RunFor(std::chrono::milliseconds(0));
        Dll::FreeCircularBuffer(buffer);

        const std::size_t count = std::min(g_stamps.size(), events.size());
        for (std::size_t i = 0; i < count; ++i)
            lateness.push_back((g_stamps[i] - offsetMs * 1000 - events[i].dueMs * 1000) / 1000.0);
        state.counters["missing"] = static_cast<double>(events.size() - count);
    }
    std::sort(lateness.begin(), lateness.end());
    auto at = [&lateness](double q) {
        return lateness.empty() ? 0.0 : lateness[static_cast<std::size_t>(q * (lateness.size() - 1))];
    };
    state.counters["events"] = static_cast<double>(lateness.size());
    state.counters["late_p50_ms"] = at(0.5);
    state.counters["late_p99_ms"] = at(0.99);
    state.counters["late_max_ms"] = lateness.empty() ? 0.0 : lateness.back();
    state.counters["cores_busy"] = std::max(1u, std::thread::hardware_concurrency());

    Dll::UnloadDLL(nullptr);
    CNativeSoundsPlayer::GetInstance()->DeleteDevices();
}
BENCHMARK(BM_TimerLateness)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
