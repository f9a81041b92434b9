// The owner of the internal sound devices, which it dresses as MIDI output
// ports: its eight static functions are the timer core's device procedures.
// Each id's device is made by a factory that the device's own subsystem
// registers; without one, opening the id fails with 68 (no device).
#pragma once

#include "MIDI/NativeSounds/NativeSoundsDevice.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>


namespace qn {

struct tagMIDIOUTCAPSA;

class CNativeSoundsPlayer
{
public:
    static constexpr int kAudioPluginDevice = CNativeSoundsDevice::kAudioUnits;
    using DeviceFactory = std::function<std::unique_ptr<CNativeSoundsDevice>(CNativeSoundsDevice::Device type)>;

    static CNativeSoundsPlayer* GetInstance();

    // The device procedures (error codes as the MIDI output functions').
    static std::uint32_t MidiOutGetNumDevs();
    static std::uint32_t MidiOutGetDevCaps(std::uint32_t id, tagMIDIOUTCAPSA* caps, std::uint32_t size);
    static std::uint32_t MidiOutOpen(CNativeSoundsDevice** out, std::uint32_t id, std::uint64_t callback,
                                     std::uint64_t instance, std::uint32_t flags);
    static std::uint32_t MidiOutClose(CNativeSoundsDevice* device);
    static std::uint32_t MidiOutReset(CNativeSoundsDevice* device);
    static std::uint32_t MidiOutShortMsg(CNativeSoundsDevice* device, std::uint32_t word);
    static std::uint32_t MidiOutGetVolume(CNativeSoundsDevice* device, std::uint32_t* volume);
    static std::uint32_t MidiOutSetVolume(CNativeSoundsDevice* device, std::uint32_t volume);

    // Makes the device of a type ahead of its opening and lets it prepare
    // (`CNativeSoundsDevice::Prepare`); the next MidiOutOpen of the type
    // takes that device.  Nothing for a type that is open, being prepared,
    // already prepared or without preparation.  GUI thread, outside the
    // timer core's lock.
    static void PrepareDevice(std::uint32_t id);
    // Whether a prepared device of the type waits for its opening.
    bool IsPrepared(int type) const;

    // Registers how the device of a type is made (empty: none again).
    static void SetDeviceFactory(int type, DeviceFactory factory);

    // The device of a type, or null (also for a type outside the table).
    CNativeSoundsDevice* GetDevice(int type) const;
    // The devices selected when the settings name none.
    static std::vector<CString> GetDefaultDevicesNames();
    // Finalizes every device in table order, then destroys them all.
    void DeleteDevices();

    // Tests put a device they own in place of a type (null: none again).
    void SetDevice(int type, CNativeSoundsDevice* device);

    ~CNativeSoundsPlayer();
    CNativeSoundsPlayer(const CNativeSoundsPlayer&) = delete;
    CNativeSoundsPlayer& operator=(const CNativeSoundsPlayer&) = delete;

private:
    CNativeSoundsPlayer() = default;

    std::unique_ptr<CNativeSoundsDevice> m_devices[CNativeSoundsDevice::kDeviceCount];
    CNativeSoundsDevice* m_borrowed[CNativeSoundsDevice::kDeviceCount] = {};
    DeviceFactory m_factories[CNativeSoundsDevice::kDeviceCount];
    // Devices made ahead by PrepareDevice, taken by MidiOutOpen.
    std::unique_ptr<CNativeSoundsDevice> m_prepared[CNativeSoundsDevice::kDeviceCount];
    bool m_preparing[CNativeSoundsDevice::kDeviceCount] = {};
    mutable std::mutex m_preparedMutex;
};

} // namespace qn
