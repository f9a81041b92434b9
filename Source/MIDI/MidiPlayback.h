// The MIDI playback singleton.  So far the least of it: it is created on
// first need, opens (records) its port manager, and is deleted at exit.
#pragma once

namespace qn {

class CMidiPlayback
{
public:
    // The single instance, null until first needed.
    static CMidiPlayback* m_pInstance;
    // The instance, created when there is none yet.
    static CMidiPlayback* GetInstance();
    // Deletes the instance when it exists.
    static void DeleteInstance();

    CMidiPlayback(const CMidiPlayback&) = delete;
    CMidiPlayback& operator=(const CMidiPlayback&) = delete;
    ~CMidiPlayback();

    // Opens the MIDI port manager.
    void LoadDLL();
    bool IsDLLLoaded() const { return m_bLoaded; }

private:
    CMidiPlayback() = default;
    bool m_bLoaded = false;
};

// The MIDI instrument manager singleton; so far it holds nothing.
class CMidiInstrumentManager
{
public:
    static CMidiInstrumentManager* m_pInstance;
    static CMidiInstrumentManager* GetInstance();
    static void DeleteInstance();

    CMidiInstrumentManager(const CMidiInstrumentManager&) = delete;
    CMidiInstrumentManager& operator=(const CMidiInstrumentManager&) = delete;
    ~CMidiInstrumentManager();

private:
    CMidiInstrumentManager() = default;
};

class CNativeSoundsDevice;

// The software sound devices; so far none exist (kind 4, the audio plug-in
// device, has no counterpart on Linux).
class CNativeSoundsPlayer
{
public:
    static constexpr int kAudioPluginDevice = 4;
    static CNativeSoundsPlayer* GetInstance();
    // Releases the devices.
    void DeleteDevices();
    // The internal device of a kind; null when there is none.
    CNativeSoundsDevice* GetDevice(int kind) const;
    // Tests put a device of a kind in place (null: none again).
    void SetDevice(int kind, CNativeSoundsDevice* device);

private:
    CNativeSoundsPlayer() = default;
    CNativeSoundsDevice* m_pAudioPlugin = nullptr;
};

} // namespace qn
