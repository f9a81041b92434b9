#include "MIDI/MidiInstrumentManager.h"

#include "MIDI/MidiInstruments.h"

#include "Mac/MacMFC/Core/StandInCalls.h"

#include <algorithm>
#include <string>

namespace qn {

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

bool CMidiInstrumentManager::AssignInstrumentsForMidi(CMidi*)
{
    RecordStandInCall("CMidiInstrumentManager::AssignInstrumentsForMidi");
    return true;
}

int CMidiInstrumentManager::GetDefaultDevice() const
{
    const unsigned mask = static_cast<unsigned>(m_nDeviceMask);
    for (int device = 0; device < 32; ++device)
        if ((mask & (1u << device)) != 0)
            return device;
    return 0;
}

void CMidiInstrumentManager::RealizeInstruments(CMidi*) {}

void CMidiInstrumentManager::UnrealizeInstruments(CMidi*) {}

void CMidiInstrumentManager::RealizeInstrument(CMidiInstrument*) {}

void CMidiInstrumentManager::UnrealizeInstrument(CMidiInstrument*) {}

bool CMidiInstrumentManager::IsInstrumentRealized(const CMidiInstrument* instrument) const
{
    return instrument != nullptr && std::find(m_realized.begin(), m_realized.end(), instrument) != m_realized.end();
}

void CMidiInstrumentManager::SetInstrumentRealized(const CMidiInstrument* instrument, bool realized)
{
    m_realized.erase(std::remove(m_realized.begin(), m_realized.end(), instrument), m_realized.end());
    if (realized && instrument != nullptr)
        m_realized.push_back(instrument);
}

void CMidiInstrumentManager::UpdatePan(int value, CMidiInstrument*)
{
    RecordStandInCall("CMidiInstrumentManager::UpdatePan(" + std::to_string(value) + ")");
}

void CMidiInstrumentManager::UpdateVolume(int value, CMidiInstrument*)
{
    RecordStandInCall("CMidiInstrumentManager::UpdateVolume(" + std::to_string(value) + ")");
}

void CMidiInstrumentManager::UpdateTransposition(int value, CMidiInstrument*)
{
    RecordStandInCall("CMidiInstrumentManager::UpdateTransposition(" + std::to_string(value) + ")");
}

void CMidiInstrumentManager::UpdateInstrument(int value, CMidiInstrument*)
{
    RecordStandInCall("CMidiInstrumentManager::UpdateInstrument(" + std::to_string(value) + ")");
}

CMidiInstrumentManager::~CMidiInstrumentManager()
{
    RecordStandInCall("CMidiInstrumentManager::~CMidiInstrumentManager");
}

// Kept beside the instrument manager: start-up is its only caller so far.
void CMidiInstruments::InitializeCustomInstrNames()
{
    RecordStandInCall("CMidiInstruments::InitializeCustomInstrNames");
}

} // namespace qn
