#include "MIDI/NativeSounds/NativeSoundsPlayer.h"

#include "Mac/MacMFC/Core/Logging.h"
#include "Mac/MacOthers/System/MacMIDIMgr.h"

#include <cstring>

namespace qn {

namespace {

constexpr std::uint32_t kNoDevice = 68;
constexpr std::uint32_t kInvalidHandle = 5;
constexpr std::uint32_t kStillPlaying = 65;
constexpr std::uint32_t kNotReady = 67;
constexpr std::uint16_t kSoftwareSynth = 7;
constexpr std::uint32_t kVolumeSupport = 0x1 | 0x4; // volume, left and right apart

} // namespace

CNativeSoundsPlayer* CNativeSoundsPlayer::GetInstance()
{
    static CNativeSoundsPlayer player;
    return &player;
}

CNativeSoundsPlayer::~CNativeSoundsPlayer() = default;

std::uint32_t CNativeSoundsPlayer::MidiOutGetNumDevs()
{
    return CNativeSoundsDevice::kDeviceCount;
}

std::uint32_t CNativeSoundsPlayer::MidiOutGetDevCaps(std::uint32_t id, tagMIDIOUTCAPSA* caps, std::uint32_t size)
{
    if (caps == nullptr || size != sizeof(tagMIDIOUTCAPSA))
        return MMSYSERR_INVALPARAM;
    if (id >= CNativeSoundsDevice::kDeviceCount)
        return MMSYSERR_BADDEVICEID;
    tagMIDIOUTCAPSA record{};
    std::strncpy(record.szPname, CNativeSoundsDevice::CapabilityName(static_cast<int>(id)),
                 sizeof record.szPname - 1);
    record.wTechnology = kSoftwareSynth;
    record.dwSupport = id == CNativeSoundsDevice::kAudioUnits ? 0 : kVolumeSupport;
    *caps = record;
    return MMSYSERR_NOERROR;
}

std::uint32_t CNativeSoundsPlayer::MidiOutOpen(CNativeSoundsDevice** out, std::uint32_t id, std::uint64_t,
                                               std::uint64_t, std::uint32_t)
{
    if (id >= CNativeSoundsDevice::kDeviceCount)
        return MMSYSERR_BADDEVICEID;
    if (out == nullptr)
        return MMSYSERR_INVALPARAM;
    CNativeSoundsPlayer* player = GetInstance();
    const auto type = static_cast<CNativeSoundsDevice::Device>(id);
    const char* name = CNativeSoundsDevice::LogName(type);
    std::unique_ptr<CNativeSoundsDevice> device;
    {
        const std::lock_guard<std::mutex> lock(player->m_preparedMutex);
        device = std::move(player->m_prepared[id]);
    }
    if (!device && player->m_factories[id])
        device = player->m_factories[id](type);
    if (!device) {
        QN_LOG(Error) << name << " is not available in this build";
        return kNoDevice;
    }
    if (!device->Initialize()) {
        QN_LOG(Error) << name << " initialization failed";
        return kNoDevice;
    }
    QN_LOG(Info) << name << " was successfully initialized";
    *out = device.get();
    player->m_devices[id] = std::move(device);
    return MMSYSERR_NOERROR;
}

void CNativeSoundsPlayer::PrepareDevice(std::uint32_t id)
{
    if (id >= CNativeSoundsDevice::kDeviceCount)
        return;
    CNativeSoundsPlayer* player = GetInstance();
    {
        const std::lock_guard<std::mutex> lock(player->m_preparedMutex);
        if (player->m_devices[id] || player->m_prepared[id] || player->m_preparing[id] || !player->m_factories[id])
            return;
        player->m_preparing[id] = true;
    }
    std::unique_ptr<CNativeSoundsDevice> device = player->m_factories[id](static_cast<CNativeSoundsDevice::Device>(id));
    // The preparation may run the event loop: the flag keeps a second one
    // of the type from starting meanwhile.
    const bool prepared = device && device->Prepare();
    const std::lock_guard<std::mutex> lock(player->m_preparedMutex);
    player->m_preparing[id] = false;
    if (prepared)
        player->m_prepared[id] = std::move(device);
}

bool CNativeSoundsPlayer::IsPrepared(int type) const
{
    const std::lock_guard<std::mutex> lock(m_preparedMutex);
    return type >= 0 && type < CNativeSoundsDevice::kDeviceCount && m_prepared[type] != nullptr;
}

std::uint32_t CNativeSoundsPlayer::MidiOutClose(CNativeSoundsDevice* device)
{
    if (device == nullptr) {
        QN_LOG(Error) << "Closing attempt of invalid output device handle";
        return kInvalidHandle;
    }
    const int type = device->GetType();
    const char* name = CNativeSoundsDevice::LogName(type);
    if (!device->Finalize()) {
        QN_LOG(Error) << name << " cannot be finalized";
        return kStillPlaying;
    }
    CNativeSoundsPlayer* player = GetInstance();
    if (type >= 0 && type < CNativeSoundsDevice::kDeviceCount && player->m_devices[type].get() == device)
        player->m_devices[type].reset();
    QN_LOG(Info) << name << " was successfully closed";
    return MMSYSERR_NOERROR;
}

std::uint32_t CNativeSoundsPlayer::MidiOutReset(CNativeSoundsDevice* device)
{
    if (device == nullptr) {
        QN_LOG(Error) << "Reset attempt of invalid output device handle";
        return kInvalidHandle;
    }
    if (device->Reset())
        QN_LOG(Info) << CNativeSoundsDevice::LogName(device->GetType()) << " was successfully reset";
    return MMSYSERR_NOERROR;
}

std::uint32_t CNativeSoundsPlayer::MidiOutShortMsg(CNativeSoundsDevice* device, std::uint32_t word)
{
    if (device == nullptr)
        return kInvalidHandle;
    return device->SendShortMessage(word) ? MMSYSERR_NOERROR : kNotReady;
}

std::uint32_t CNativeSoundsPlayer::MidiOutGetVolume(CNativeSoundsDevice* device, std::uint32_t* volume)
{
    if (device == nullptr)
        return kInvalidHandle;
    const std::pair<bool, std::uint32_t> answer = device->GetVolume();
    if (!answer.first)
        return MMSYSERR_NOTSUPPORTED;
    if (volume != nullptr)
        *volume = answer.second;
    return MMSYSERR_NOERROR;
}

std::uint32_t CNativeSoundsPlayer::MidiOutSetVolume(CNativeSoundsDevice* device, std::uint32_t volume)
{
    if (device == nullptr)
        return kInvalidHandle;
    return device->SetVolume(volume) ? MMSYSERR_NOERROR : MMSYSERR_NOTSUPPORTED;
}

void CNativeSoundsPlayer::SetDeviceFactory(int type, DeviceFactory factory)
{
    if (type >= 0 && type < CNativeSoundsDevice::kDeviceCount)
        GetInstance()->m_factories[type] = std::move(factory);
}

CNativeSoundsDevice* CNativeSoundsPlayer::GetDevice(int type) const
{
    if (type < 0 || type >= CNativeSoundsDevice::kDeviceCount)
        return nullptr;
    return m_borrowed[type] != nullptr ? m_borrowed[type] : m_devices[type].get();
}

std::vector<CString> CNativeSoundsPlayer::GetDefaultDevicesNames()
{
    return {CString(CNativeSoundsDevice::CapabilityName(CNativeSoundsDevice::kSoundfontA)),
            CString(CNativeSoundsDevice::CapabilityName(CNativeSoundsDevice::kSoundfontB))};
}

void CNativeSoundsPlayer::DeleteDevices()
{
    for (auto& device : m_devices)
        if (device)
            device->Finalize();
    for (auto& device : m_devices)
        device.reset();
    const std::lock_guard<std::mutex> lock(m_preparedMutex);
    for (auto& device : m_prepared)
        device.reset();
}

void CNativeSoundsPlayer::SetDevice(int type, CNativeSoundsDevice* device)
{
    if (type >= 0 && type < CNativeSoundsDevice::kDeviceCount)
        m_borrowed[type] = device;
}

} // namespace qn
