#include "MidiPlayback.h"

#include "MidiInstruments.h"

#include "Mac/MacMFC/Core/StandInCalls.h"

namespace qn {

CMidiPlayback* CMidiPlayback::m_pInstance = nullptr;

CMidiPlayback* CMidiPlayback::GetInstance()
{
    if (m_pInstance == nullptr)
        m_pInstance = new CMidiPlayback;
    return m_pInstance;
}

void CMidiPlayback::DeleteInstance()
{
    delete m_pInstance;
    m_pInstance = nullptr;
}

CMidiPlayback::~CMidiPlayback()
{
    RecordStandInCall("CMidiPlayback::~CMidiPlayback");
}

void CMidiPlayback::LoadDLL()
{
    RecordStandInCall("CMidiPlayback::LoadDLL");
    m_bLoaded = true;
}

CMidiInstrumentManager* CMidiInstrumentManager::m_pInstance = nullptr;

CMidiInstrumentManager* CMidiInstrumentManager::GetInstance()
{
    if (m_pInstance == nullptr)
        m_pInstance = new CMidiInstrumentManager;
    return m_pInstance;
}

void CMidiInstrumentManager::DeleteInstance()
{
    delete m_pInstance;
    m_pInstance = nullptr;
}

CMidiInstrumentManager::~CMidiInstrumentManager()
{
    RecordStandInCall("CMidiInstrumentManager::~CMidiInstrumentManager");
}

CNativeSoundsPlayer* CNativeSoundsPlayer::GetInstance()
{
    static CNativeSoundsPlayer player;
    return &player;
}

CNativeSoundsDevice* CNativeSoundsPlayer::GetDevice(int kind) const
{
    return kind == kAudioPluginDevice ? m_pAudioPlugin : nullptr;
}

void CNativeSoundsPlayer::SetDevice(int kind, CNativeSoundsDevice* device)
{
    if (kind == kAudioPluginDevice)
        m_pAudioPlugin = device;
}

void CNativeSoundsPlayer::DeleteDevices()
{
    RecordStandInCall("CNativeSoundsPlayer::DeleteDevices");
}

// Kept beside the playback stand-ins: start-up is its only caller so far.
void CMidiInstruments::InitializeCustomInstrNames()
{
    RecordStandInCall("CMidiInstruments::InitializeCustomInstrNames");
}

} // namespace qn
