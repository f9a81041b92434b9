// Playing a large score in real time: 30 parts of sixteenths (a note-on
// and its note-off every 120 ms in each part, 500 messages a second)
// through the model's own playback (the playback object, its play state
// filling the timer core's buffer, the framework's periodic timer) to a
// device that stamps every message it receives.  The GUI thread, which
// runs the playback's posted tasks and so refills the buffer, is blocked
// for 150 ms once every second.
//
// Counters: underruns (episodes in which the buffer was empty while a note
// was already due; must stay 0), dry_ms (how long those lasted in all),
// missing (notes never received), and the lateness of the note messages
// against their due time on the play clock (goal: 99th percentile below
// 2 ms, Release).
// QN_PLAYBACK_BENCH_SECONDS sets the length (30 s).
//
// BM_FirstNoteOfAStart: playback started again and again on a part of
// sixteenths, as Space does; for each start, how much later than the notes
// after it the first note comes (its lateness less the median lateness of
// the next five, so the clock's origin does not count), and how long the
// start took until the first note sounded.  Goal: the first note as
// punctual as the others (first_late p50 and p90 within the 1 ms clock).
// QN_PLAYBACK_BENCH_STARTS sets the number of starts (40).
#include "MIDI/Model/InstrumentList.h"
#include "MIDI/Model/MidiInstrument.h"
#include "MIDI/Model/MidiModel.h"
#include "MIDI/Model/MidiNote.h"
#include "MIDI/Playback/MidiPlayState.h"
#include "MIDI/Playback/MidiPlayback.h"
#include "MIDI/Playback/MidiPlaybackViews.h"
#include "MIDI/Playback/MidiState.h"
#include "MIDI/Model/MidiTempo.h"
#include "MIDI/NativeSounds/NativeSoundsPlayer.h"
#include "MIDI/Timer/MidiTimerDll.h"
#include "MIDI/Timer/Timer16.h"
#include "App/Document/Quillatone4Doc.h"
#include "Score/Structure/Score.h"

#include "StampingDevice.h"
#include "QtBenchMain.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace {

using namespace qn;
using Dll = CMidiTimerDll;
using Clock = std::chrono::steady_clock;

constexpr int kParts = 30;
constexpr long kSixteenth = 120;  // ticks, and milliseconds on the play clock
constexpr long kMeasure = 16 * kSixteenth;

const Clock::time_point g_epoch = Clock::now();

std::int64_t Microseconds()
{
    return std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - g_epoch).count();
}

// A note message as compared: status (a note-on of velocity 0 as a
// note-off) and key.  Not the channel: the instrument manager gives the
// 30 instruments the channels it has, sharing some.
std::uint32_t NoteKey(std::uint32_t word)
{
    std::uint32_t status = word & 0xF0;
    if (status == 0x90 && ((word >> 16) & 0x7F) == 0)
        status = 0x80;
    return status | (word & 0x7F00);
}

bool IsNote(std::uint32_t word)
{
    const std::uint32_t status = word & 0xF0;
    return status == 0x80 || status == 0x90;
}

struct Stamp
{
    std::int64_t us;
    std::uint32_t key;
};

// What the device received; written by whichever thread sends.
struct Received
{
    std::mutex mutex;
    std::vector<Stamp> notes;
    std::atomic<std::size_t> count{0};
};
Received g_received;

void Receive(std::uint32_t word)
{
    if (!IsNote(word))
        return;
    const std::int64_t now = Microseconds();
    std::lock_guard<std::mutex> lock(g_received.mutex);
    g_received.notes.push_back({now, NoteKey(word)});
    g_received.count.store(g_received.notes.size(), std::memory_order_release);
}

struct Due
{
    std::int64_t ms;
    std::uint32_t key;
};

// The document: an empty score and its MIDI twin, to which parts of one
// track each are added through the model's calls, every part with its own
// instrument and key.  One tick a millisecond.  `due` gets every note message with its play time.
std::unique_ptr<CQuillatone4Doc> BuildScore(int parts, int measures, std::vector<Due>& due)
{
    auto doc = std::make_unique<CQuillatone4Doc>();
    doc->SetScore(new CScore);
    doc->GetScore()->CreateScoreEmpty(doc.get());
    doc->GetScore()->InsertPart(nullptr, 0);
    auto* midi = new CMidi;
    doc->SetMidi(midi);
    midi->CreateMidi(doc.get());
    midi->SetDivision(480);
    if (CMidiTempo* tempo = midi->GetDefaultTempoEvent())
        tempo->SetTempo(480000);

    CInstrumentList& instruments = doc->GetInstrumentList();
    for (int p = 0; p < parts; ++p) {
        CMidiInstrument* instrument = instruments.MakeInstrument();
        instrument->SetDevice(1);
        instrument->SetChannel(p % 16);
        const int key = 40 + p;
        CMidiPart* part = midi->InsertNewPart(midi->GetNumParts());
        part->AppendTrack(new CMidiTrack(midi->GenID(), part));
        for (int m = 0; m < measures; ++m)
            part->AppendNewSystem(true);
        CMidiTrack* track = part->GetTrack(1);
        for (int m = 0; m < measures; ++m) {
            CMidiMeasure* measure = track->GetMeasure(m);
            for (long s = 0; s < 16; ++s) {
                auto* note = new CMidiNote(midi->GenID());
                note->SetTimes(s * kSixteenth, s * kSixteenth);
                measure->InsertEvent(note);
                note->SetPitch(key);
                note->SetInstrument(instrument);
                note->SetVelocity(100, true);
                note->SetDuration(kSixteenth);
                const std::int64_t at = m * kMeasure + s * kSixteenth;
                const std::uint32_t base = static_cast<std::uint32_t>(key) << 8;
                due.push_back({at, 0x90u | base});
                due.push_back({at + kSixteenth, 0x80u | base});
            }
        }
    }
    return doc;
}

// The playback engine to the stamping device, with posted tasks run by
// the benchmark's thread as the GUI thread.
class Engine
{
public:
    Engine() : m_stamping(tasks, [] { return Microseconds() / 1000; }, Receive)
    {
        MidiPlaybackViews views;
        views.updateAllViews = [](CMidi*, long long, CObject*) {};
        views.updateMidiViews = [](CMidi*, long long, CObject*) {};
        views.consolesPeriod = [](CMidi*) {};
        views.consolesUpdate = [](CMidi*, long long) {};
        views.updateCommandUI = [] {};
        SetMidiPlaybackViews(views);
        Dll::LoadDLL(nullptr, nullptr);
        ResetTimerCoreForTest();
        CMidiPlayback::DeleteInstance();
        playback = CMidiPlayback::GetInstance();
        m_savedMask = playback->GetDeviceMask();
        playback->SetDeviceMask(0b10);  // slot 1: internal device 0, the stamping one
    }
    ~Engine()
    {
        playback->SetDeviceMask(m_savedMask);
        CMidiPlayback::DeleteInstance();
        Dll::UnloadDLL(nullptr);
        CNativeSoundsPlayer::GetInstance()->DeleteDevices();
        SetMidiPlaybackViews({});
    }
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    std::shared_ptr<qn::bench::PostedTasks> tasks = std::make_shared<qn::bench::PostedTasks>();
    CMidiPlayback* playback = nullptr;

private:
    qn::bench::StampingEngine m_stamping;
    int m_savedMask = 0;
};

void ClearReceived(std::size_t expected)
{
    std::lock_guard<std::mutex> lock(g_received.mutex);
    g_received.notes.clear();
    g_received.notes.reserve(expected + 1024);
    g_received.count = 0;
}

int Seconds()
{
    const char* value = std::getenv("QN_PLAYBACK_BENCH_SECONDS");
    const int seconds = value != nullptr ? std::atoi(value) : 30;
    return seconds > 0 ? seconds : 30;
}

void BM_PlaybackWithBlockedGuiThread(benchmark::State& state)
{
    const int measures = std::max(1, static_cast<int>(Seconds() * 1000 / kMeasure));
    std::vector<Due> due;
    std::unique_ptr<CQuillatone4Doc> doc = BuildScore(kParts, measures, due);
    CMidi* midi = doc->GetMidi();
    // Every message of one key in play order, matched in turn with what the
    // device received of that key.
    std::map<std::uint32_t, std::deque<std::int64_t>> byKey;
    std::vector<std::int64_t> dueTimes;
    {
        std::vector<Due> sorted = due;
        std::stable_sort(sorted.begin(), sorted.end(), [](const Due& a, const Due& b) { return a.ms < b.ms; });
        for (const Due& d : sorted) {
            byKey[d.key].push_back(d.ms);
            dueTimes.push_back(d.ms);
        }
    }
    const std::int64_t endMs = measures * kMeasure;

    Engine engine;
    const std::shared_ptr<qn::bench::PostedTasks>& tasks = engine.tasks;
    CMidiPlayback* playback = engine.playback;

    std::vector<double> lateness;
    std::size_t underruns = 0;
    double dryMs = 0;
    std::size_t missing = 0;
    std::size_t blocks = 0;
    for (auto _ : state) {
        ClearReceived(due.size());
        midi->CreateState(false)->JumpToPlayTime(0);
        midi->StartPlayback();
        if (!playback->IsPlaying()) {
            state.SkipWithError("the playback did not start");
            break;
        }
        const BufferHandle buffer = playback->GetState()->GetPlayState()->GetBuffer();
        std::int64_t offsetMs = 0;
        {
            CTimerCoreLock lock;
            offsetMs = TimerCore().liTimePlayOffset;
        }

        // Watches the buffer as the timer drains it: empty while the next
        // note to come is already due is an underrun (the device receives
        // the notes in play order, so the next one is dueTimes[received]).
        std::atomic<bool> watching{true};
        std::atomic<std::size_t> dry{0};
        std::atomic<std::int64_t> dryUs{0};
        std::thread watcher([&] {
            bool wasDry = false;
            std::int64_t dryFrom = 0;
            while (watching.load(std::memory_order_relaxed)) {
                bool empty = false;
                {
                    CTimerCoreLock lock;
                    empty = Dll::IsBufEmpty(buffer) != 0;
                }
                const std::size_t received = g_received.count.load(std::memory_order_acquire);
                const std::int64_t now = Microseconds() / 1000 - offsetMs;
                const bool nowDry = empty && received < dueTimes.size() && now > dueTimes[received];
                if (nowDry && !wasDry) {
                    ++dry;
                    dryFrom = Microseconds();
                }
                if (!nowDry && wasDry)
                    dryUs += Microseconds() - dryFrom;
                wasDry = nowDry;
                std::this_thread::sleep_for(std::chrono::microseconds(250));
            }
        });

        // The GUI thread: runs the tasks, and once a second is busy
        // elsewhere for 150 ms.
        std::int64_t lastBlock = Microseconds() / 1000;
        while (playback->IsPlaying()) {
            tasks->RunFor(std::chrono::milliseconds(10));
            const std::int64_t now = Microseconds() / 1000;
            if (now - lastBlock >= 1000) {
                std::this_thread::sleep_for(std::chrono::milliseconds(150));
                lastBlock = Microseconds() / 1000;
                ++blocks;
            }
            if (g_received.count.load(std::memory_order_acquire) >= due.size() || now - offsetMs > endMs + 2000)
                break;
        }
        watching = false;
        watcher.join();
        playback->Stop();
        for (int i = 0; i < 5; ++i)
            tasks->RunFor(std::chrono::milliseconds(1));
        underruns += dry;
        dryMs += dryUs / 1000.0;

        std::lock_guard<std::mutex> lock(g_received.mutex);
        std::map<std::uint32_t, std::deque<std::int64_t>> waiting = byKey;
        std::size_t matched = 0;
        for (const Stamp& stamp : g_received.notes) {
            auto found = waiting.find(stamp.key);
            if (found == waiting.end() || found->second.empty())
                continue;  // the stop's note-offs
            lateness.push_back((stamp.us - offsetMs * 1000 - found->second.front() * 1000) / 1000.0);
            found->second.pop_front();
            ++matched;
        }
        missing += due.size() - matched;
    }
    std::sort(lateness.begin(), lateness.end());
    auto at = [&lateness](double q) {
        return lateness.empty() ? 0.0 : lateness[static_cast<std::size_t>(q * (lateness.size() - 1))];
    };
    state.counters["parts"] = kParts;
    state.counters["messages"] = static_cast<double>(lateness.size());
    state.counters["gui_blocks"] = static_cast<double>(blocks);
    state.counters["underruns"] = static_cast<double>(underruns);
    state.counters["dry_ms"] = dryMs;
    state.counters["missing"] = static_cast<double>(missing);
    state.counters["late_p50_ms"] = at(0.5);
    state.counters["late_p99_ms"] = at(0.99);
    state.counters["late_max_ms"] = lateness.empty() ? 0.0 : lateness.back();
}
BENCHMARK(BM_PlaybackWithBlockedGuiThread)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

int Starts()
{
    const char* value = std::getenv("QN_PLAYBACK_BENCH_STARTS");
    const int starts = value != nullptr ? std::atoi(value) : 40;
    return starts > 0 ? starts : 40;
}

double Quantile(std::vector<double> values, double q)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    return values[static_cast<std::size_t>(q * (values.size() - 1))];
}

void BM_FirstNoteOfAStart(benchmark::State& state)
{
    constexpr std::size_t kNotesLooked = 6;
    std::vector<Due> due;
    std::unique_ptr<CQuillatone4Doc> doc = BuildScore(1, 1, due);
    CMidi* midi = doc->GetMidi();
    std::vector<std::int64_t> onTimes;
    for (const Due& d : due)
        if ((d.key & 0xF0) == 0x90)
            onTimes.push_back(d.ms);
    std::sort(onTimes.begin(), onTimes.end());
    onTimes.resize(kNotesLooked);

    Engine engine;
    std::vector<double> firstLate;
    std::vector<double> startToFirst;
    int failed = 0;
    for (auto _ : state) {
        for (int start = 0; start < Starts(); ++start) {
            ClearReceived(64);
            midi->CreateState(false)->JumpToPlayTime(0);
            const std::int64_t pressed = Microseconds();
            midi->StartPlayback();
            if (!engine.playback->IsPlaying()) {
                state.SkipWithError("the playback did not start");
                return;
            }
            std::vector<std::int64_t> ons;
            const std::int64_t deadline = pressed + (onTimes.back() + 500) * 1000;
            while (Microseconds() < deadline) {
                engine.tasks->RunFor(std::chrono::milliseconds(5));
                std::lock_guard<std::mutex> lock(g_received.mutex);
                ons.clear();
                for (const Stamp& stamp : g_received.notes)
                    if ((stamp.key & 0xF0) == 0x90)
                        ons.push_back(stamp.us);
                if (ons.size() >= kNotesLooked)
                    break;
            }
            engine.playback->Stop();
            for (int i = 0; i < 5; ++i)
                engine.tasks->RunFor(std::chrono::milliseconds(1));
            if (ons.size() < kNotesLooked) {
                ++failed;
                continue;
            }
            // Lateness against an arbitrary origin: only the differences count.
            std::vector<double> later;
            for (std::size_t k = 1; k < kNotesLooked; ++k)
                later.push_back((ons[k] - onTimes[k] * 1000) / 1000.0);
            firstLate.push_back((ons[0] - onTimes[0] * 1000) / 1000.0 - Quantile(later, 0.5));
            startToFirst.push_back((ons[0] - pressed) / 1000.0);
            // Starts a little apart, as a user's are.
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    }
    state.counters["starts"] = static_cast<double>(firstLate.size());
    state.counters["failed"] = failed;
    state.counters["first_late_p50_ms"] = Quantile(firstLate, 0.5);
    state.counters["first_late_p90_ms"] = Quantile(firstLate, 0.9);
    state.counters["first_late_max_ms"] = Quantile(firstLate, 1.0);
    state.counters["start_to_first_p50_ms"] = Quantile(startToFirst, 0.5);
    state.counters["start_to_first_max_ms"] = Quantile(startToFirst, 1.0);
}
BENCHMARK(BM_FirstNoteOfAStart)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    return qn::bench::RunWithApplication(argc, argv);
}
