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

// The software sound devices; so far none exist.
class CNativeSoundsPlayer
{
public:
    static CNativeSoundsPlayer* GetInstance();
    // Releases the devices.
    void DeleteDevices();

private:
    CNativeSoundsPlayer() = default;
};

} // namespace qn
