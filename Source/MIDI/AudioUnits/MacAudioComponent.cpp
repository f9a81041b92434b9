#include "MIDI/AudioUnits/MacAudioComponent.h"

#include "MIDI/AudioUnits/AudioUnit.h"
#include "Mac/MacMFC/Core/Logging.h"

#include <utility>

namespace qn {

CMacAudioComponent::CMacAudioComponent(int index, std::uint32_t type, std::uint32_t subtype,
                                       std::uint32_t manufacturer, std::uint32_t flagsMask, std::uint32_t flags)
    : m_component(nullptr)
{
    AudioComponentDescription description;
    FillDescription(description, type, subtype, manufacturer, flagsMask, flags);
    AudioComponent found = nullptr;
    for (int position = 0; position <= index; ++position) {
        found = AudioUnitService().FindNext(found, description);
        if (found == nullptr) {
            QN_LOG(Error) << "[" << position << "]Audio Component was not found.Type: " << type
                          << ", subtype: " << subtype << ", manufacturer: " << manufacturer
                          << ", flagsMask: " << flagsMask << ", flags: " << flags;
            return;
        }
    }
    m_component = index >= 0 ? found : nullptr;
}

void CMacAudioComponent::FillDescription(AudioComponentDescription& description, std::uint32_t type,
                                         std::uint32_t subtype, std::uint32_t manufacturer, std::uint32_t flagsMask,
                                         std::uint32_t flags)
{
    description.componentType = type;
    description.componentSubType = subtype;
    description.componentManufacturer = manufacturer;
    description.componentFlags = flags;
    description.componentFlagsMask = flagsMask;
}

std::uint32_t CMacAudioComponent::Count(std::uint32_t type, std::uint32_t subtype, std::uint32_t manufacturer,
                                        std::uint32_t flagsMask, std::uint32_t flags)
{
    AudioComponentDescription description;
    FillDescription(description, type, subtype, manufacturer, flagsMask, flags);
    return AudioUnitService().Count(description);
}

AudioComponentDescription CMacAudioComponent::GetDescription() const
{
    AudioComponentDescription description;
    const OSStatus status = AudioUnitService().GetDescription(m_component, &description);
    if (status != noErr)
        LogAudioUnitFailure("AudioComponentGetDescription() has failed for ", GetName(), status);
    return description;
}

std::string CMacAudioComponent::GetName() const
{
    std::string name;
    const OSStatus status = AudioUnitService().CopyName(m_component, &name);
    if (status == noErr)
        return name;
    AudioComponentDescription description;
    AudioUnitService().GetDescription(m_component, &description);
    QN_LOG(Error) << "AudioComponentCopyName() has failed for type-" << description.componentType << ", subtype-"
                  << description.componentSubType << ", manufacturer" << description.componentManufacturer
                  << ". Error code: [" << status << "]";
    return std::string();
}

AudioComponentInstance CMacAudioComponent::CreateInstance() const
{
    AudioComponentInstance instance = nullptr;
    const OSStatus status = AudioUnitService().InstanceNew(m_component, &instance);
    if (status != noErr) {
        LogAudioUnitFailure("AudioComponentInstanceNew() has failed for ", GetName(), status);
        return nullptr;
    }
    return instance;
}

std::unique_ptr<CAudioUnit> CMacAudioComponent::CreateUnit() const
{
    return std::make_unique<CAudioUnit>(CreateInstance());
}

void CMacAudioComponent::CreateUnitAsync(std::function<void(std::unique_ptr<CAudioUnit>)> callback) const
{
    if (!callback)
        return;
    constexpr std::uint32_t kOutOfProcess = 1;
    constexpr std::uint32_t kInProcess = 2;
    const std::uint32_t options = CanLoadInProcess() || !IsV3AudioUnit() ? kInProcess : kOutOfProcess;
    AudioUnitService().Instantiate(
        m_component, options, [callback = std::move(callback)](AudioComponentInstance instance, OSStatus status) {
            if (status != noErr) {
                QN_LOG(Error) << "AudioComponentInstantiate() has failed. Error code: [" << status << "]";
                callback(std::make_unique<CAudioUnit>(nullptr));
                return;
            }
            callback(std::make_unique<CAudioUnit>(instance));
        });
}

} // namespace qn
