#include "MIDI/AudioUnits/AudioUnitService.h"

#include "Mac/MacMFC/Core/Logging.h"


namespace qn {

namespace {

// This platform's: no component is installed and every call fails.
class CNoAudioUnitService final : public IAudioUnitService
{
public:
    AudioComponent FindNext(AudioComponent, const AudioComponentDescription&) override { return nullptr; }
    std::uint32_t Count(const AudioComponentDescription&) override { return 0; }
    OSStatus GetDescription(AudioComponent, AudioComponentDescription*) override { return kAudioServiceUnavailable; }
    OSStatus CopyName(AudioComponent, std::string*) override { return kAudioServiceUnavailable; }
    OSStatus InstanceNew(AudioComponent, AudioComponentInstance* instance) override
    {
        if (instance != nullptr)
            *instance = nullptr;
        return kAudioServiceUnavailable;
    }
    void Instantiate(AudioComponent, std::uint32_t, std::function<void(AudioComponentInstance, OSStatus)> done) override
    {
        if (done)
            done(nullptr, kAudioServiceUnavailable);
    }
    OSStatus Dispose(AudioComponentInstance) override { return kAudioServiceUnavailable; }
    AudioComponent GetComponent(AudioComponentInstance) override { return nullptr; }
    OSStatus GetProperty(AudioComponentInstance, std::uint32_t, std::uint32_t, std::uint32_t, void*,
                         std::uint32_t* size) override
    {
        if (size != nullptr)
            *size = 0;
        return kAudioServiceUnavailable;
    }
    OSStatus SetProperty(AudioComponentInstance, std::uint32_t, std::uint32_t, std::uint32_t, const void*,
                         std::uint32_t) override
    {
        return kAudioServiceUnavailable;
    }
    OSStatus GetParameter(AudioComponentInstance, std::uint32_t, std::uint32_t, std::uint32_t, float*) override
    {
        return kAudioServiceUnavailable;
    }
    OSStatus SetParameter(AudioComponentInstance, std::uint32_t, std::uint32_t, std::uint32_t, float,
                          std::uint32_t) override
    {
        return kAudioServiceUnavailable;
    }
    OSStatus Initialize(AudioComponentInstance) override { return kAudioServiceUnavailable; }
    OSStatus Uninitialize(AudioComponentInstance) override { return kAudioServiceUnavailable; }
    OSStatus Start(AudioComponentInstance) override { return kAudioServiceUnavailable; }
    OSStatus Stop(AudioComponentInstance) override { return kAudioServiceUnavailable; }
    OSStatus MIDIEvent(AudioComponentInstance, std::uint32_t, std::uint32_t, std::uint32_t, std::uint32_t) override
    {
        return kAudioServiceUnavailable;
    }
    OSStatus AddRenderNotify(AudioComponentInstance, AURenderCallback, void*) override
    {
        return kAudioServiceUnavailable;
    }
    OSStatus RemoveRenderNotify(AudioComponentInstance, AURenderCallback, void*) override
    {
        return kAudioServiceUnavailable;
    }
};

std::unique_ptr<IAudioUnitService>& Installed()
{
    static std::unique_ptr<IAudioUnitService> service = std::make_unique<CNoAudioUnitService>();
    return service;
}

} // namespace

void LogAudioUnitFailure(const char* operation, const std::string& name, OSStatus status, const char* separator)
{
    QN_LOG(Error) << operation << name << separator << "Error code: [" << status << "]";
}

IAudioUnitService& AudioUnitService()
{
    return *Installed();
}

std::unique_ptr<IAudioUnitService> InstallAudioUnitService(std::unique_ptr<IAudioUnitService> service)
{
    std::unique_ptr<IAudioUnitService> previous = std::move(Installed());
    Installed() = service ? std::move(service) : std::make_unique<CNoAudioUnitService>();
    return previous;
}

} // namespace qn
