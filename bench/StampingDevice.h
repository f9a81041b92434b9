// An internal sound device for the real-time playback benchmarks: it
// sounds nothing and hands every message it receives to the benchmark,
// which stamps it.  With it, the engine those benchmarks run.
#pragma once

#include "MIDI/NativeSounds/NativeSoundsPlayer.h"
#include "MIDI/Timer/Timer16.h"

#include "PostedTasks.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <utility>

namespace qn::bench {

class StampingDevice : public CNativeSoundsDevice
{
public:
    StampingDevice(Device type, std::function<void(std::uint32_t word)> receive)
        : CNativeSoundsDevice(type), m_receive(std::move(receive))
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
        m_receive(word);
        return true;
    }

private:
    std::function<void(std::uint32_t)> m_receive;
};

// While it lives: the timer core on the framework's periodic timer with the
// given millisecond clock, its tasks posted to `tasks`, and internal device
// 0 a stamping device handing its messages to `receive`.
class StampingEngine
{
public:
    StampingEngine(std::shared_ptr<PostedTasks> tasks, std::function<std::int64_t()> clockMs,
                   std::function<void(std::uint32_t)> receive)
    {
        TimerCoreServices services;
        services.clock = std::move(clockMs);
        services.post = [tasks](std::function<void()> task) { tasks->Post(std::move(task)); };
        SetTimerCoreServices(services);
        CNativeSoundsPlayer::SetDeviceFactory(0, [receive](CNativeSoundsDevice::Device type) {
            return std::make_unique<StampingDevice>(type, receive);
        });
    }
    ~StampingEngine()
    {
        CNativeSoundsPlayer::SetDeviceFactory(0, nullptr);
        SetTimerCoreServices({});
    }
    StampingEngine(const StampingEngine&) = delete;
    StampingEngine& operator=(const StampingEngine&) = delete;
};

} // namespace qn::bench
