#include "MIDI/AudioUnits/AudioUnit.h"

#include "MIDI/AudioUnits/AudioUnitView.h"
#include "Mac/MacMFC/Core/Logging.h"

#include <cstdlib>

#include <utility>

namespace qn {

namespace {

// The connection record of property 1: 16 bytes.
struct AudioUnitConnection
{
    AudioComponentInstance sourceAudioUnit;
    std::uint32_t sourceOutputNumber;
    std::uint32_t destInputNumber;
};
static_assert(sizeof(AudioUnitConnection) == 16, "the service's connection record");

} // namespace

bool CAudioUnit::Check(OSStatus status, const char* operation) const
{
    if (status == noErr)
        return true;
    LogAudioUnitFailure(operation, GetComponent().GetName(), status);
    return false;
}

void CAudioUnit::Dispose()
{
    if (m_instance == nullptr)
        return;
    Check(AudioUnitService().Dispose(m_instance), "AudioComponentInstanceDispose() has failed for ");
    m_instance = nullptr;
}

CMacAudioComponent CAudioUnit::GetComponent() const
{
    return CMacAudioComponent(m_instance != nullptr ? AudioUnitService().GetComponent(m_instance) : nullptr);
}

std::uint32_t CAudioUnit::_GetProperty(std::uint32_t id, void* data, std::uint32_t size, std::uint32_t scope,
                                       std::uint32_t element) const
{
    std::uint32_t reported = size;
    const OSStatus status = AudioUnitService().GetProperty(m_instance, id, scope, element, data, &reported);
    if (status != noErr) {
        LogAudioUnitFailure("AudioUnitGetProperty() has failed for ", GetComponent().GetName(), status, " ");
        return 0;
    }
    return reported;
}

bool CAudioUnit::_SetProperty(std::uint32_t id, const void* data, std::uint32_t size, std::uint32_t scope,
                              std::uint32_t element) const
{
    return Check(AudioUnitService().SetProperty(m_instance, id, scope, element, data, size),
                 "AudioUnitSetProperty() has failed for ");
}

bool CAudioUnit::SendMidiEvent(unsigned char status, unsigned char data1, unsigned char data2)
{
    return Check(AudioUnitService().MIDIEvent(m_instance, status, data1, data2, 0), "SendMidiEvent() has failed for ");
}

bool CAudioUnit::Initialize() const
{
    return Check(AudioUnitService().Initialize(m_instance), "AudioUnitInitialize() has failed for ");
}

bool CAudioUnit::Uninitialize() const
{
    return Check(AudioUnitService().Uninitialize(m_instance), "AudioUnitUninitialize() has failed for ");
}

bool CAudioUnit::Start() const
{
    return Check(AudioUnitService().Start(m_instance), "AudioOutputUnitStart() has failed for ");
}

bool CAudioUnit::Stop() const
{
    return Check(AudioUnitService().Stop(m_instance), "AudioOutputUnitStop() has failed for ");
}

bool CAudioUnit::Connect(const CAudioUnit& destination, std::uint32_t sourceOutput,
                         std::uint32_t destinationInput) const
{
    const AudioUnitConnection connection{m_instance, sourceOutput, destinationInput};
    return destination._SetProperty(kPropertyMakeConnection, &connection, sizeof connection, kScopeInput, 0);
}

AudioUnitParameterInfo CAudioUnit::GetParameterInfo(std::uint32_t parameter) const
{
    AudioUnitParameterInfo info;
    _GetProperty(kPropertyParameterInfo, &info, sizeof info, kScopeGlobal, parameter);
    return info;
}

bool CAudioUnit::AddRenderNotify(AURenderCallback proc, void* context)
{
    return Check(AudioUnitService().AddRenderNotify(m_instance, proc, context),
                 "AudioUnitAddRenderNotify() has failed for ");
}

bool CAudioUnit::RemoveRenderNotify(AURenderCallback proc, void* context)
{
    return Check(AudioUnitService().RemoveRenderNotify(m_instance, proc, context),
                 "AudioUnitRemoveRenderNotify() has failed for ");
}

bool CAudioUnit::SetOutputVolume(float volume)
{
    return Check(AudioUnitService().SetParameter(m_instance, kParameterVolume, kScopeOutput, 0, volume, 0),
                 "AudioUnitSetParameter() has failed for ");
}

float CAudioUnit::GetOutputVolume() const
{
    const AudioUnitParameterInfo info = GetParameterInfo(kParameterVolume);
    QN_LOG(Info) << "Max value " << info.maxValue;
    QN_LOG(Info) << "Min value " << info.minValue;
    float value = 0;
    if (!Check(AudioUnitService().GetParameter(m_instance, kParameterVolume, kScopeOutput, 0, &value),
               "AudioUnitGetParameter() has failed for "))
        return 0;
    return value;
}

CAudioUnitView* CAudioUnit::CreateCustomView(QWidget* parent)
{
    if (m_instance == nullptr)
        return nullptr;
    if (GetComponent().IsV3AudioUnit())
        return new CAudioUnitV3View(parent);
    // A unit without editor view fails this read; that is not logged.
    std::uint32_t size = 0;
    if (AudioUnitService().GetProperty(m_instance, kPropertyCocoaUI, kScopeGlobal, 0, nullptr, &size) != noErr ||
        size == 0)
        return nullptr;
    CAudioUnitV2View::InfoPtr info(static_cast<AudioUnitCocoaViewInfo*>(std::calloc(1, size)), &std::free);
    if (!info)
        return nullptr;
    const std::uint32_t read = _GetProperty(kPropertyCocoaUI, info.get(), size, kScopeGlobal, 0);
    // One bundle location and exactly one view class.
    if (read != sizeof(AudioUnitCocoaViewInfo))
        return nullptr;
    return new CAudioUnitV2View(std::move(info), parent);
}

} // namespace qn
