// The MIDI instrument manager singleton: the output devices playback sends
// to (the device records and the device mask) and the channel of every
// instrument on them.  Assignment spreads a model's instruments over the
// enabled devices' channels (percussion on percussion channels, locked
// instruments where the user put them, shared channels when they run out);
// realizing an instrument holds its channel for playback and loads its
// settings into it.
#pragma once

#include "MIDI/Playback/MidiDev.h"

#include <cstdint>
#include <functional>
#include <map>
#include <utility>
#include <vector>

namespace qn {

class CMidi;
class CMidiInstrument;

// The instrument manager qn::CMidiInstrumentManager (MIDI/Playback/MidiInstrumentManager.h)
// keeps the device records (the timer core's devices, listed on first use and grown when the core
// counts more; SetDevices for the device dialog and tests), the device mask (1 in a new manager; main
// sets the device dialog's mask, slots A and B), the channel walk, the three assignments (plain, with
// notes first, merged by staff and program), locked instruments, realize counts (a model's realize and
// unrealize pair up, so a preview during playback keeps playback's channels) and the channel values
// every instrument on a channel shares.
class CMidiInstrumentManager
{
public:
    // (internal device number, channel)
    using DevChan = std::pair<int, int>;
    using LockedChannels = std::multimap<DevChan, CMidiInstrument*>;

    static CMidiInstrumentManager* m_pInstance;
    static CMidiInstrumentManager* GetInstance();
    static void DeleteInstance();

    // The output devices, one bit a device (the timer core's slots).
    int GetOutputDeviceMask() const { return static_cast<int>(m_nDeviceMask); }
    void SetOutputDeviceMask(int mask) { m_nDeviceMask = static_cast<std::uint32_t>(mask); }
    // Keeps the mask and switches the timer core's sound to it.
    void SetDeviceMask(std::uint32_t mask);
    // The lowest output device of the mask; without one 0, the placeholder.
    int GetDefaultDevice() const;
    bool IsDeviceEnabled(int device) const;
    // Sends the volume of every enabled device record to the core.
    void SendSoundChange() const;

    // The device records by internal device number (device id + 1).  The
    // timer core's devices are listed on first use; SetDevices takes a
    // list instead (the device dialog, tests).
    const std::vector<CMidiOutDev>& GetDevices();
    CMidiOutDev* GetDeviceRecord(int device);
    void SetDevices(const std::vector<CMidiOutDev>& devices);
    // The list follows the timer core's count again, as on first use (it
    // grows when the core counts more devices); a list given for a while
    // is given back with SetDevices, then this.
    void FollowCountedDevices() { m_bDevicesGiven = false; }
    // A new device list and mask from the device dialog: the echo stops,
    // the sound follows the mask, the echo starts again.
    bool OpenDevices(const std::vector<CMidiOutDev>& devices, std::uint32_t mask);

    // Assignment of devices and channels to the model's used instruments;
    // false when the channels ran out while merging.
    bool AssignInstrumentsForMidi(CMidi* midi);
    bool AssignInstrumentsNormal(CMidi* midi);
    bool AssignInstrumentsWithNotesNormal(CMidi* midi);
    bool AssignInstrumentsMerge(CMidi* midi);
    bool AssignDrumsNormal(CMidi* midi);
    bool AssignDrumsWithNotesNormal(CMidi* midi);
    bool AssignDrumsMerge(CMidi* midi);
    // The locked, used instruments of one kind by their channel; a locked
    // instrument on a disabled device or a channel above 15 is moved to
    // the default device's first channel of its kind first.
    LockedChannels GetLockedInstruments(CMidi* midi, bool percussion);

    // The channel walk over the enabled devices in list order: the first
    // fitting channel, and the next one after (device, channel), skipping
    // the locked channels; none: (0, 0) and false.
    bool FirstChannel(int& device, int& channel, bool percussion, const LockedChannels* locked = nullptr);
    bool NextChannel(int& device, int& channel, bool percussion, const LockedChannels* locked = nullptr);
    // The first free channel of the kind; none: (0, 0) and false.
    bool FindFreeChannel(int& device, int& channel, bool percussion);
    bool GetDefaultDrumDeviceAndChannel(int& device, int& channel) { return FirstChannel(device, channel, true); }
    // The enabled devices' channels of each kind.
    void GetPorts(int& melodic, int& percussion);

    // The model's instrument list assigns the instruments whose use changed
    // (edits only flag them: an edit and its undo keep every device and
    // channel); false while one of them is realized.
    bool UpdateAssignmentForPlayback(CMidi* midi);
    bool IsAssigningForPlayback() const { return m_bAssigningForPlayback; }

    // Realizing: the model's used instruments (or one) hold their channels
    // for playback; each realize is matched by one unrealize.
    void RealizeMidiInstruments(CMidi* midi);
    void UnrealizeMidiInstruments(CMidi* midi);
    void RealizeInstruments(CMidi* midi) { RealizeMidiInstruments(midi); }
    void UnrealizeInstruments(CMidi* midi) { UnrealizeMidiInstruments(midi); }
    bool RealizeInstrument(CMidiInstrument* instrument);
    void UnrealizeInstrument(CMidiInstrument* instrument);
    bool IsInstrumentRealized(const CMidiInstrument* instrument) const;
    int GetRealizeCount(const CMidiInstrument* instrument) const;
    // Forgets an instrument that is going away (its channel is freed when
    // no other instrument sounds on it).
    void ForgetInstrument(const CMidiInstrument* instrument);
    // Tests hold an instrument without giving it a channel.
    void SetInstrumentRealized(const CMidiInstrument* instrument, bool realized);
    // Puts the instrument on the channel and loads its settings there (null
    // frees the channel).
    bool SetChannelInstrument(int device, int channel, CMidiInstrument* instrument);
    // The instruments sounding on a channel.
    std::vector<CMidiInstrument*> GetChannelInstruments(int device, int channel) const;

    // Moves an instrument to another device and channel; false for a bad
    // device or channel.
    bool ChangeInstrumentDevChan(CMidiInstrument* instrument, int device, int channel);

    // Values of a realized instrument's device channel; every instrument
    // on the channel follows and the consoles are told.
    void UpdatePan(int value, CMidiInstrument* instrument);
    void UpdateVolume(int value, CMidiInstrument* instrument);
    void UpdateTransposition(int value, CMidiInstrument* instrument);
    void UpdateInstrument(int program, CMidiInstrument* instrument);
    void UpdateInstrumentsOnDevChan(int device, int channel);

    // The display colour of a MIDI channel (0x00BBGGRR).
    static unsigned GetChannelColor(int channel);

    CMidiInstrumentManager(const CMidiInstrumentManager&) = delete;
    CMidiInstrumentManager& operator=(const CMidiInstrumentManager&) = delete;
    ~CMidiInstrumentManager();

private:
    CMidiInstrumentManager() = default;
    bool ChannelFits(int device, int channel, bool percussion);
    // The plain and the with-notes walks, for either kind.
    bool AssignNormal(CMidi* midi, bool percussion, bool withNotesOnly);
    void TellConsoles(CMidiInstrument* instrument, long long code) const;
    // A realized instrument's channel entry changed by `set`; every
    // instrument on the channel follows and the consoles hear the code.
    void UpdateChannel(CMidiInstrument* instrument, long long code,
                       const std::function<void(CMidiOutDev::Channel&)>& set);
    // The channel's program byte becomes free when no instrument is on it.
    void FreeChannelIfUnused(DevChan place);

    std::uint32_t m_nDeviceMask = 1;
    std::vector<CMidiOutDev> m_devices;
    bool m_bDevicesGiven = false;
    bool m_bAssigningForPlayback = false;
    std::map<const CMidiInstrument*, std::uint32_t> m_realized;
    std::multimap<DevChan, CMidiInstrument*> m_channelUsers;
};

} // namespace qn
