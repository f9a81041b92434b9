#include "MIDI/Playback/MidiDev.h"

#include "MIDI/Timer/MidiTimerDll.h"

#include "Mac/MacMFC/WinApi/WinApiMultimedia.h"

#include <algorithm>
#include <cstring>

namespace qn {

std::uint32_t CMidiDev::GetInternalDeviceMask(int id)
{
    return 1u << (static_cast<std::uint32_t>(id + 1) % 32);
}

bool CMidiDev::IsInInternalDeviceMask(int id, std::uint32_t mask)
{
    return (mask & GetInternalDeviceMask(id)) != 0;
}

CMidiInpDev::CMidiInpDev(int id) : CMidiDev(id)
{
    if (midiInGetDevCaps(static_cast<unsigned int>(id), &m_caps, sizeof m_caps) != MMSYSERR_NOERROR)
        m_caps = tagMIDIINCAPSA{};
}

std::vector<CMidiInpDev> CMidiInpDev::EnumerateDevices()
{
    std::vector<CMidiInpDev> devices;
    const unsigned int count = midiInGetNumDevs();
    for (unsigned int i = 0; i < count; ++i)
        devices.emplace_back(static_cast<int>(i));
    return devices;
}

CMidiOutDev::CMidiOutDev(int id) : CMidiDev(id)
{
    if (id == -1) {
        std::strncpy(m_caps.szPname, kPlaceholderName, sizeof m_caps.szPname - 1);
    } else if (CMidiTimerDll::MidiOutGetDevCapsA(static_cast<std::uint32_t>(id), &m_caps, sizeof m_caps) !=
               MMSYSERR_NOERROR) {
        m_caps = tagMIDIOUTCAPSA{};
    }
    SoundSet set;
    set.support = m_caps.dwSupport & 0xFFFF;
    m_soundSets.push_back(set);
}

std::vector<CMidiOutDev> CMidiOutDev::EnumerateDevices()
{
    std::vector<CMidiOutDev> devices;
    devices.emplace_back(-1);
    const std::uint32_t count = CMidiTimerDll::MidiOutGetNumDevs();
    for (std::uint32_t i = 0; i < count; ++i)
        devices.emplace_back(static_cast<int>(i));
    return devices;
}

bool CMidiOutDev::IsPercussionChannel(int channel) const
{
    if (channel < 0 || channel > 15)
        return false;
    const std::uint16_t set = m_channels[channel].soundSet;
    if (set >= m_soundSets.size())
        return false;
    return (m_soundSets[set].percussionMask & (1u << channel)) != 0;
}

void CMidiOutDev::SendSoundChange() const
{
    const std::uint32_t slot = static_cast<std::uint32_t>(GetInternalDeviceNumber()) & 0x7F;
    const std::uint32_t left = m_leftVolume & 0xFFFF;
    const std::uint32_t right = m_rightVolume & 0xFFFF;
    CMidiTimerDll::MidiMessage(CMidiTimerDll::FormatMidiDeviceMessage(0x83, static_cast<int>(slot), left), 0);
    CMidiTimerDll::MidiMessage(CMidiTimerDll::FormatMidiDeviceMessage(0x84, static_cast<int>(slot), right), 0);
    const std::uint32_t scale = std::max(left, right) * 100 / 65535;
    CMidiTimerDll::MidiMessage(CMidiTimerDll::FormatMidiDeviceMessage(0x85, static_cast<int>(slot), scale), 0);
}

} // namespace qn
