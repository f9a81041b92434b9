// An audio-plug-in service of the tests' own: installed components of
// chosen kinds and names, instances that record what they are asked,
// creations that complete at once, on another thread, when the test says or
// never, chosen failures, editor views, and a render cycle that pulls the
// chain: an instrument plays a sine per held note, an effect scales its
// input by parameter 0, the output unit applies its volume and calls its
// render notifications with interleaved float stereo.
#pragma once

#include "MIDI/AudioUnits/AudioUnitService.h"
#include "MIDI/AudioUnits/MacAudioComponent.h"

#include <array>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <utility>
#include <vector>

class QWidget;

namespace qn {
namespace test {

class FakeAudioUnitService : public IAudioUnitService
{
public:
    enum class Completion { Synchronous, OtherThread, Deferred };

    struct Component
    {
        Component() = default;
        Component(const AudioComponentDescription& codes, std::string text)
            : description(codes), name(std::move(text))
        {
        }

        AudioComponentDescription description;
        std::string name;
        bool failsToInstantiate = false;
        bool failsToInitialize = false;
        bool failsToUninitialize = false;
        bool failsToConnect = false;
        // The editor named by property 31 (none when empty); two classes
        // make a record of 24 bytes.
        std::string viewBundle;
        std::string viewClass;
        bool twoViewClasses = false;
        // What a version-3 plug-in's view request gives (none when empty).
        std::function<QWidget*()> v3View;
    };

    struct Instance
    {
        std::size_t component = 0;
        bool initialized = false;
        bool started = false;
        bool disposed = false;
        AudioComponentInstance input = nullptr;
        std::vector<std::pair<AURenderCallback, void*>> notifies;
        std::vector<std::array<std::uint32_t, 3>> midi;
        std::map<int, int> held;          // note -> velocity
        std::map<int, double> phases;     // note -> phase in cycles
        float volume = 1.0f;
        float gain = 0.5f;
    };

    static AudioComponentDescription Description(std::uint32_t type, std::uint32_t subtype, std::uint32_t maker,
                                                 std::uint32_t flags = 0);

    std::vector<Component> components;
    Completion completion = Completion::Synchronous;
    // Components whose creation waits for CompleteDeferred whatever the mode.
    std::set<std::string> deferredNames;
    // "Operation name" of each instance call, in order.
    std::vector<std::string> calls;

    // Runs the creations that wait, in the order they were asked for.
    void CompleteDeferred();
    std::size_t DeferredCount() const;
    // The instance record of a handle (null handle: none).
    Instance* Find(AudioComponentInstance instance);
    std::size_t InstanceCount() const { return m_instances.size(); }
    int DisposedCount() const;
    // One render cycle of every started output unit; the last output's
    // frames are kept in `lastRender`.
    void Render(std::uint32_t frames);
    std::vector<float> lastRender;

    AudioComponent FindNext(AudioComponent previous, const AudioComponentDescription& wanted) override;
    std::uint32_t Count(const AudioComponentDescription& wanted) override;
    OSStatus GetDescription(AudioComponent component, AudioComponentDescription* description) override;
    OSStatus CopyName(AudioComponent component, std::string* name) override;
    OSStatus InstanceNew(AudioComponent component, AudioComponentInstance* instance) override;
    void Instantiate(AudioComponent component, std::uint32_t options,
                     std::function<void(AudioComponentInstance, OSStatus)> done) override;
    OSStatus Dispose(AudioComponentInstance instance) override;
    AudioComponent GetComponent(AudioComponentInstance instance) override;
    OSStatus GetProperty(AudioComponentInstance instance, std::uint32_t id, std::uint32_t scope,
                         std::uint32_t element, void* data, std::uint32_t* size) override;
    OSStatus SetProperty(AudioComponentInstance instance, std::uint32_t id, std::uint32_t scope,
                         std::uint32_t element, const void* data, std::uint32_t size) override;
    OSStatus GetParameter(AudioComponentInstance instance, std::uint32_t id, std::uint32_t scope,
                          std::uint32_t element, float* value) override;
    OSStatus SetParameter(AudioComponentInstance instance, std::uint32_t id, std::uint32_t scope,
                          std::uint32_t element, float value, std::uint32_t bufferOffset) override;
    OSStatus Initialize(AudioComponentInstance instance) override;
    OSStatus Uninitialize(AudioComponentInstance instance) override;
    OSStatus Start(AudioComponentInstance instance) override;
    OSStatus Stop(AudioComponentInstance instance) override;
    OSStatus MIDIEvent(AudioComponentInstance instance, std::uint32_t status, std::uint32_t data1,
                       std::uint32_t data2, std::uint32_t offset) override;
    OSStatus AddRenderNotify(AudioComponentInstance instance, AURenderCallback proc, void* context) override;
    OSStatus RemoveRenderNotify(AudioComponentInstance instance, AURenderCallback proc, void* context) override;

private:
    static AudioComponent Handle(std::size_t index);
    static std::size_t Index(AudioComponent component);
    bool Valid(AudioComponent component) const;
    AudioComponentInstance NewInstance(std::size_t component);
    OSStatus Record(const char* operation, AudioComponentInstance instance, Instance** record);
    OSStatus SetInitialized(AudioComponentInstance instance, bool initialized);
    OSStatus SetStarted(AudioComponentInstance instance, bool started);
    void Pull(Instance& unit, std::uint32_t frames, std::vector<float>& out);

    mutable std::recursive_mutex m_mutex;
    std::deque<Instance> m_instances;
    std::vector<std::function<void()>> m_deferred;
};

// Installs a fake service for the life of the object.
class ScopedFakeAudioUnitService
{
public:
    ScopedFakeAudioUnitService();
    ~ScopedFakeAudioUnitService();
    FakeAudioUnitService& operator*() { return *m_fake; }
    FakeAudioUnitService* operator->() { return m_fake; }

private:
    FakeAudioUnitService* m_fake;
    std::unique_ptr<IAudioUnitService> m_previous;
};

// The log written to a file of its own for the life of the object.
class ScopedLogCapture
{
public:
    ScopedLogCapture();
    ~ScopedLogCapture();
    // The log so far, then emptied.
    std::string Take();
    static int Count(const std::string& text, const std::string& part);

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

} // namespace test
} // namespace qn
