// One installed audio-plug-in component, found by its codes: its
// description, its name and new instances of it.  Holds the service's
// reference without owning it; every failure is logged and reported as
// false, zero, none or an empty text.
#pragma once

#include "MIDI/AudioUnits/AudioUnitService.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace qn {

class CAudioUnit;

class CMacAudioComponent
{
public:
    explicit CMacAudioComponent(AudioComponent component = nullptr) : m_component(component) {}
    // The component at a position among those that match; none (logged)
    // past the last one.
    CMacAudioComponent(int index, std::uint32_t type, std::uint32_t subtype, std::uint32_t manufacturer,
                       std::uint32_t flagsMask, std::uint32_t flags);

    static void FillDescription(AudioComponentDescription& description, std::uint32_t type, std::uint32_t subtype,
                                std::uint32_t manufacturer, std::uint32_t flagsMask, std::uint32_t flags);
    static std::uint32_t Count(std::uint32_t type, std::uint32_t subtype, std::uint32_t manufacturer,
                               std::uint32_t flagsMask, std::uint32_t flags);

    AudioComponent Get() const { return m_component; }
    bool IsValid() const { return m_component != nullptr; }
    AudioComponentDescription GetDescription() const;
    // Empty (logged) when the service cannot say.
    std::string GetName() const;
    std::uint32_t GetType() const { return GetDescription().componentType; }
    std::uint32_t GetSubType() const { return GetDescription().componentSubType; }
    std::uint32_t GetManufacturer() const { return GetDescription().componentManufacturer; }
    bool IsV3AudioUnit() const { return (GetDescription().componentFlags & 4u) != 0; }
    bool RequiresAsyncCreation() const { return (GetDescription().componentFlags & 8u) != 0; }
    bool CanLoadInProcess() const { return (GetDescription().componentFlags & 16u) != 0; }

    AudioComponentInstance CreateInstance() const;
    // A unit owning a new instance (none when the instance failed).
    std::unique_ptr<CAudioUnit> CreateUnit() const;
    // The callback gets the unit, with or without instance, on the
    // service's thread, possibly before this returns; it must not be empty.
    void CreateUnitAsync(std::function<void(std::unique_ptr<CAudioUnit>)> callback) const;

private:
    AudioComponent m_component;
};

// The four-character code of a text ("aumu" is 0x61756D75).
constexpr std::uint32_t FourCC(const char (&code)[5])
{
    return static_cast<std::uint32_t>(static_cast<unsigned char>(code[0])) << 24 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(code[1])) << 16 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(code[2])) << 8 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(code[3]));
}

constexpr std::uint32_t kAudioUnitType_MusicDevice = FourCC("aumu");
constexpr std::uint32_t kAudioUnitType_Effect = FourCC("aufx");
constexpr std::uint32_t kAudioUnitType_Output = FourCC("auou");

} // namespace qn
