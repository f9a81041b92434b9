// The platform's audio-plug-in service, as the operations this program
// needs of it: finding installed components, making and releasing their
// instances, their properties and parameters, MIDI events and render
// notifications.  Every operation may fail with a non-zero status.  This
// platform has no such service: the one installed at start finds no
// component and fails every call; tests install one of their own.
#pragma once

#include "MIDI/AudioUnits/AudioUnitTypes.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace qn {

struct AudioComponentDescription
{
    std::uint32_t componentType = 0;
    std::uint32_t componentSubType = 0;
    std::uint32_t componentManufacturer = 0;
    std::uint32_t componentFlags = 0;
    std::uint32_t componentFlagsMask = 0;
};

// Handles the service gives out; what they point to is the service's own.
struct OpaqueAudioComponent;
struct ComponentInstanceRecord;
using AudioComponent = OpaqueAudioComponent*;
using AudioComponentInstance = ComponentInstanceRecord*;

// What the service says when it cannot do a thing at all.
constexpr OSStatus kAudioServiceUnavailable = -3000;

class IAudioUnitService
{
public:
    virtual ~IAudioUnitService() = default;

    // The next component after `previous` (from the first for null) whose
    // fields match the description's non-zero ones; null after the last.
    virtual AudioComponent FindNext(AudioComponent previous, const AudioComponentDescription& description) = 0;
    virtual std::uint32_t Count(const AudioComponentDescription& description) = 0;
    virtual OSStatus GetDescription(AudioComponent component, AudioComponentDescription* description) = 0;
    virtual OSStatus CopyName(AudioComponent component, std::string* name) = 0;

    virtual OSStatus InstanceNew(AudioComponent component, AudioComponentInstance* instance) = 0;
    // Calls `done` with the new instance (null on failure) and a status, on
    // a thread of its choosing, possibly before it returns.
    virtual void Instantiate(AudioComponent component, std::uint32_t options,
                             std::function<void(AudioComponentInstance, OSStatus)> done) = 0;
    virtual OSStatus Dispose(AudioComponentInstance instance) = 0;
    virtual AudioComponent GetComponent(AudioComponentInstance instance) = 0;

    // With no data, *size becomes the property's size.
    virtual OSStatus GetProperty(AudioComponentInstance instance, std::uint32_t id, std::uint32_t scope,
                                 std::uint32_t element, void* data, std::uint32_t* size) = 0;
    virtual OSStatus SetProperty(AudioComponentInstance instance, std::uint32_t id, std::uint32_t scope,
                                 std::uint32_t element, const void* data, std::uint32_t size) = 0;
    virtual OSStatus GetParameter(AudioComponentInstance instance, std::uint32_t id, std::uint32_t scope,
                                  std::uint32_t element, float* value) = 0;
    virtual OSStatus SetParameter(AudioComponentInstance instance, std::uint32_t id, std::uint32_t scope,
                                  std::uint32_t element, float value, std::uint32_t bufferOffset) = 0;

    virtual OSStatus Initialize(AudioComponentInstance instance) = 0;
    virtual OSStatus Uninitialize(AudioComponentInstance instance) = 0;
    virtual OSStatus Start(AudioComponentInstance instance) = 0;
    virtual OSStatus Stop(AudioComponentInstance instance) = 0;
    virtual OSStatus MIDIEvent(AudioComponentInstance instance, std::uint32_t status, std::uint32_t data1,
                               std::uint32_t data2, std::uint32_t offset) = 0;
    virtual OSStatus AddRenderNotify(AudioComponentInstance instance, AURenderCallback proc, void* context) = 0;
    virtual OSStatus RemoveRenderNotify(AudioComponentInstance instance, AURenderCallback proc, void* context) = 0;
};

// Logs a failed call: the operation's text, the component's name, the
// separator and "Error code: [<status>]".
void LogAudioUnitFailure(const char* operation, const std::string& name, OSStatus status,
                         const char* separator = ". ");

// The service in use: this platform's (no components) unless a test
// installed another.
IAudioUnitService& AudioUnitService();
// Installs a service (null: this platform's again); the previous one is
// handed back.  Not while units are in use.
std::unique_ptr<IAudioUnitService> InstallAudioUnitService(std::unique_ptr<IAudioUnitService> service);

} // namespace qn
