// The playback engine around a test's model: the timer core loaded with a
// clock, a periodic timer and a task queue the test moves by hand, one
// internal sound device (slot 0) that stamps every message it receives
// with the play clock, and the views' reports recorded.  One tick a
// millisecond when the model has 480 ticks a quarter at 480000
// microseconds a quarter (SetMillisecondTicks).
#pragma once

#include "MIDI/Model/MidiModel.h"
#include "MIDI/Model/MidiNote.h"
#include "MIDI/Playback/MidiPlayback.h"
#include "MIDI/Playback/MidiPlaybackViews.h"
#include "MIDI/Model/MidiTempo.h"
#include "MIDI/NativeSounds/NativeSoundsPlayer.h"
#include "MIDI/Playback/PlayHighlight.h"
#include "MIDI/Timer/MidiTimerDll.h"
#include "MIDI/Timer/Timer16.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace qn::test {

struct Stamped
{
    std::int64_t ms;
    std::uint32_t word;  // status in bits 0-7, data above
};

class StampingDevice : public CNativeSoundsDevice
{
public:
    StampingDevice(Device type, std::vector<Stamped>* log, const std::int64_t* clock)
        : CNativeSoundsDevice(type), m_log(log), m_clock(clock)
    {
    }
    bool Initialize() override { return true; }
    bool Finalize() override { return true; }
    bool Reset() override { return true; }
    std::pair<bool, std::uint32_t> GetVolume() const override { return {false, 0}; }
    bool SetVolume(std::uint32_t) override { return false; }
    bool SendShortMessage(std::uint32_t word) override { return OnMidiMessage(word); }
    bool OnMidiMessage(std::uint32_t word) override
    {
        m_log->push_back({*m_clock, word & 0xFFFFFF});
        return true;
    }

private:
    std::vector<Stamped>* m_log;
    const std::int64_t* m_clock;
};

// The slots the rig's playback sends to: slot 1, internal device 0.
constexpr int kRigSlot = 0b10;

class PlaybackRig
{
public:
    PlaybackRig()
    {
        TimerCoreServices services;
        services.clock = [this] { return clock; };
        services.setEvent = [](std::uint32_t, TimerCoreServices::TimerCallback, std::uint32_t) {
            return std::uint64_t(77);
        };
        services.killEvent = [](std::uint64_t) { return 0u; };
        services.post = [this](std::function<void()> task) { tasks.push_back(std::move(task)); };
        SetTimerCoreServices(services);
        CNativeSoundsPlayer::SetDeviceFactory(0, [this](CNativeSoundsDevice::Device type) {
            return std::make_unique<StampingDevice>(type, &received, &clock);
        });
        CMidiTimerDll::LoadDLL(nullptr, nullptr);
        ResetTimerCoreForTest();
        CMidiPlayback::DeleteInstance();
        m_savedMask = CMidiPlayback::GetInstance()->GetDeviceMask();
        CMidiPlayback::GetInstance()->SetDeviceMask(kRigSlot);
        MidiPlaybackViews views;
        views.updateAllViews = [this](CMidi*, long long code, CObject* hint) {
            if (auto* light = dynamic_cast<CPlayHighlight*>(hint)) {
                const auto* note = dynamic_cast<const CMidiNote*>(light->GetMainEvent());
                highlights.push_back(std::string(light->IsOn() ? "on " : "off ") +
                                     std::to_string(note != nullptr ? note->GetPitch() : -1));
            }
            else
                updates.push_back(code);
        };
        views.updateMidiViews = [this](CMidi*, long long code, CObject* hint) {
            if (auto* time = dynamic_cast<CPlayTimeHint*>(hint)) {
                playTimes.push_back(time->GetPlayTime());
                countIns.push_back(time->GetCountInLeft());
            }
            updates.push_back(code);
        };
        SetMidiPlaybackViews(views);
    }
    ~PlaybackRig()
    {
        CMidiPlayback::GetInstance()->SetDeviceMask(m_savedMask);
        CMidiPlayback::DeleteInstance();
        tasks.clear();
        CMidiTimerDll::UnloadDLL(nullptr);
        CNativeSoundsPlayer::GetInstance()->DeleteDevices();
        CNativeSoundsPlayer::SetDeviceFactory(0, nullptr);
        SetTimerCoreServices({});
        SetMidiPlaybackViews({});
    }
    PlaybackRig(const PlaybackRig&) = delete;
    PlaybackRig& operator=(const PlaybackRig&) = delete;

    // One tick a millisecond for the model.
    static void SetMillisecondTicks(CMidi& midi)
    {
        midi.SetDivision(480);
        if (CMidiTempo* tempo = midi.GetDefaultTempoEvent())
            tempo->SetTempo(480000);
    }
    // Starts the model's playback with the clock's origin there.
    void Play(CMidi& midi)
    {
        startClock = clock;
        midi.StartPlayback();
    }
    // Runs the posted tasks (and those they post) in order.
    void RunTasks()
    {
        while (!tasks.empty()) {
            std::vector<std::function<void()>> now = std::move(tasks);
            tasks.clear();
            for (auto& task : now)
                task();
        }
    }
    // Timer passes every millisecond up to the play clock ms after the
    // start, the GUI thread's tasks after each (or, held, not at all).
    void RunUntil(std::int64_t ms, bool runTasks = true)
    {
        while (clock < startClock + ms && CMidiPlayback::GetInstance()->IsPlaying()) {
            ++clock;
            TimerProc16(77, 0, kCurrentTime, 0, 0);
            if (runTasks)
                RunTasks();
        }
    }
    // The words received since the last look, status and key only.
    std::vector<std::uint32_t> TakeWords()
    {
        std::vector<std::uint32_t> words;
        for (const Stamped& s : received)
            words.push_back(s.word & 0xFFFF);
        received.clear();
        return words;
    }
    // The note messages received, "ms:status:key:velocity" (status without
    // channel, a note-on of velocity 0 as a note-off).
    std::vector<std::string> Notes() const
    {
        std::vector<std::string> notes;
        for (const Stamped& s : received) {
            unsigned status = s.word & 0xF0;
            const unsigned key = (s.word >> 8) & 0x7F;
            const unsigned velocity = (s.word >> 16) & 0x7F;
            if (status != 0x80 && status != 0x90)
                continue;
            if (status == 0x90 && velocity == 0)
                status = 0x80;
            notes.push_back(std::to_string(s.ms - startClock) + (status == 0x90 ? ":on:" : ":off:") + std::to_string(key));
        }
        return notes;
    }

    std::int64_t clock = 1000;
    std::int64_t startClock = 1000;
    std::vector<std::function<void()>> tasks;
    std::vector<Stamped> received;
    std::vector<std::string> highlights;
    std::vector<long long> updates;
    std::vector<std::int64_t> playTimes;
    std::vector<std::int64_t> countIns;  // with each play time: the count-in left

private:
    int m_savedMask = 0;
};

} // namespace qn::test
