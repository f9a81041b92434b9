// Records of the MIDI output and input devices: the device id and its slot
// in the timer core's device masks (id + 1), the output capabilities, the
// requested volume and the state of the 16 channels that the instrument
// manager hands out.
#pragma once

#include "Mac/MacOthers/System/MacMIDIMgr.h"

#include <cstdint>
#include <vector>

namespace qn {

// The MIDI device records (MIDI/Playback/MidiDev.h, in Source/MIDI/)
class CMidiDev
{
public:
    explicit CMidiDev(int id) : m_id(id) {}
    virtual ~CMidiDev() = default;

    int GetID() const { return m_id; }
    int GetInternalDeviceNumber() const { return GetInternalDeviceNumber(m_id); }
    std::uint32_t GetInternalDeviceMask() const { return GetInternalDeviceMask(m_id); }
    bool IsInInternalDeviceMask(std::uint32_t mask) const { return IsInInternalDeviceMask(m_id, mask); }

    static int GetInternalDeviceNumber(int id) { return id + 1; }
    // Bit (id + 1) mod 32.
    static std::uint32_t GetInternalDeviceMask(int id);
    static bool IsInInternalDeviceMask(int id, std::uint32_t mask);

protected:
    int m_id;
};

// One system input port.
class CMidiInpDev : public CMidiDev
{
public:
    explicit CMidiInpDev(int id);
    // One record per input port the framework lists.
    static std::vector<CMidiInpDev> EnumerateDevices();

    const tagMIDIINCAPSA& GetCaps() const { return m_caps; }

private:
    tagMIDIINCAPSA m_caps{};
};

// One output device: the placeholder (-1), an internal device or a port.
class CMidiOutDev : public CMidiDev
{
public:
    struct SoundSet
    {
        std::uint32_t support = 0;
        std::uint32_t value = 7;
        std::uint16_t percussionMask = 0x200; // channel 10, counted from 1
    };
    struct Channel
    {
        std::uint16_t soundSet = 0;
        std::uint8_t program = 255; // 255: free
        std::int32_t volume = 100;
        std::int32_t pan = 64;
        std::int8_t transposition = 0;
    };

    static constexpr const char* kPlaceholderName = "Internal Playback";

    explicit CMidiOutDev(int id);
    // "Internal Playback", then every device the timer core counts: the
    // internal devices first, then the system ports.
    static std::vector<CMidiOutDev> EnumerateDevices();

    const tagMIDIOUTCAPSA& GetCaps() const { return m_caps; }
    bool IsPercussionChannel(int channel) const;
    // Sends the volume to the core: left (131), right (132) and the
    // velocity scale max(left, right) * 100 / 65535 (133).
    void SendSoundChange() const;

    std::uint32_t m_leftVolume = 0xFFFF;
    std::uint32_t m_rightVolume = 0xFFFF;
    std::vector<SoundSet> m_soundSets;
    Channel m_channels[16];

private:
    tagMIDIOUTCAPSA m_caps{};
};

} // namespace qn
