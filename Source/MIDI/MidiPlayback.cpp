#include "MidiPlayback.h"

#include "MidiInstruments.h"
#include "MidiState.h"
#include "MidiModel.h"
#include "Timer/MidiTimerDll.h"

#include "Mac/MacMFC/Core/StandInCalls.h"
#include "Mac/MacMFC/Core/WinTypes.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <utility>

namespace qn {

namespace {

std::function<int(tagMSG*)>& MessageHandler()
{
    static std::function<int(tagMSG*)> handler;
    return handler;
}

} // namespace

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
    m_bLoaded = CMidiTimerDll::LoadTimerLibrary(nullptr);
}

namespace {

void RecordTask(const char* name, std::uint64_t wParam, std::int64_t lParam)
{
    RecordStandInCall(std::string("CMidiPlayback::") + name + "(" + std::to_string(wParam) + ", " +
                      std::to_string(lParam) + ")");
}

} // namespace

void CMidiPlayback::OnPeriod(std::uint64_t wParam, std::int64_t lParam, std::uint32_t)
{
    RecordTask("OnPeriod", wParam, lParam);
}

void CMidiPlayback::OnTakenEvent(std::uint64_t wParam, std::int64_t lParam, std::uint32_t)
{
    RecordTask("OnTakenEvent", wParam, lParam);
}

void CMidiPlayback::OnBufferEmpty(std::uint64_t wParam, std::int64_t lParam, std::uint32_t)
{
    RecordTask("OnBufferEmpty", wParam, lParam);
}

void CMidiPlayback::OnInputEvent(std::uint64_t wParam, std::int64_t lParam, std::uint32_t)
{
    RecordTask("OnInputEvent", wParam, lParam);
}

void CMidiPlayback::OnEventTime(std::uint64_t wParam, std::int64_t lParam, std::uint32_t)
{
    RecordTask("OnEventTime", wParam, lParam);
}

void CMidiPlayback::OnEventData(std::uint64_t wParam, std::int64_t lParam, std::uint32_t)
{
    RecordTask("OnEventData", wParam, lParam);
}

void CMidiPlayback::Stop()
{
    RecordStandInCall("CMidiPlayback::Stop");
    const bool wasPlaying = m_bPlaying;
    m_bPlaying = false;
    if (wasPlaying && m_pState != nullptr)
        m_pState->OnPlaybackStopped();
}

void CMidiPlayback::SetState(CMidiState* state)
{
    if (state == m_pState)
        return;
    if (m_bPlaying)
        Stop();
    m_pState = state;
}

void CMidiPlayback::Start()
{
    if (m_pState == nullptr || !m_pState->HasPlayState())
        return;
    RecordStandInCall("CMidiPlayback::Start");
    m_bPlaying = true;
    m_pState->OnPlaybackStarted();
}

void CMidiPlayback::ShortMessage(CMidiTrackEvent* event, int first, int last, int)
{
    std::string call = "CMidiPlayback::ShortMessage(event, " + std::to_string(first) + ", " + std::to_string(last) + ")";
    if (event != nullptr) {
        const int end = last > 0 ? last : event->GetNumMessages();
        for (int k = first; k <= end; ++k) {
            char word[16];
            std::snprintf(word, sizeof word, " 0x%06x", event->GetShortMessage(k) & 0xFFFFFFu);
            call += word;
        }
    }
    RecordStandInCall(call);
}

void CMidiPlayback::ShortMessage(unsigned int message)
{
    RecordStandInCall("CMidiPlayback::ShortMessage(" + std::to_string(message) + ")");
}

void CMidiPlayback::StartEcho()
{
    RecordStandInCall("CMidiPlayback::StartEcho");
    m_bEcho = true;
}

void CMidiPlayback::StopEcho()
{
    RecordStandInCall("CMidiPlayback::StopEcho");
    m_bEcho = false;
}

bool CMidiPlayback::IsPlaybackMessage(unsigned int message)
{
    return (message >= 1286 && message <= 1289) || message == 1291;
}

int CMidiPlayback::PreTranslateMessage(tagMSG* pMsg)
{
    if (pMsg == nullptr || !IsPlaybackMessage(pMsg->message))
        return 0;
    if (MessageHandler())
        return MessageHandler()(pMsg);
    RecordStandInCall("CMidiPlayback::PreTranslateMessage(" + std::to_string(pMsg->message) + ")");
    return 1;
}

void CMidiPlayback::SetMessageHandler(std::function<int(tagMSG*)> handler)
{
    MessageHandler() = std::move(handler);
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

bool CMidiInstrumentManager::AssignInstrumentsForMidi(CMidi*)
{
    RecordStandInCall("CMidiInstrumentManager::AssignInstrumentsForMidi");
    return true;
}

int CMidiInstrumentManager::GetDefaultDevice() const
{
    const unsigned mask = static_cast<unsigned>(CMidiPlayback::GetInstance()->GetDeviceMask());
    for (int device = 0; device < 32; ++device)
        if ((mask & (1u << device)) != 0)
            return device;
    return 0;
}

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

// Kept beside the playback stand-ins: start-up is its only caller so far.
void CMidiInstruments::InitializeCustomInstrNames()
{
    RecordStandInCall("CMidiInstruments::InitializeCustomInstrNames");
}

} // namespace qn
