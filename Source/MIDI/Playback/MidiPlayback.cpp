#include "MIDI/Playback/MidiPlayback.h"

#include "MIDI/Model/MidiChannelEvent.h"
#include "MIDI/Playback/MidiInstrumentManager.h"
#include "MIDI/Model/MidiModel.h"
#include "MIDI/Model/MidiNote.h"
#include "MIDI/Playback/MidiNotePlayer.h"
#include "MIDI/Playback/MidiPlayState.h"
#include "MIDI/Recording/MidiRecState.h"
#include "MIDI/Playback/MidiState.h"
#include "MIDI/NativeSounds/NativeSoundsDevice.h"
#include "MIDI/Timer/MidiTimerDll.h"

#include "Mac/MacMFC/Core/WinTypes.h"

#include <QCoreApplication>
#include <QTimer>

#include <algorithm>
#include <cstdlib>
#include <utility>

namespace qn {

namespace {

std::function<int(tagMSG*)>& MessageHandler()
{
    static std::function<int(tagMSG*)> handler;
    return handler;
}

std::function<void(std::uint32_t, std::uint32_t)>& MessageObserver()
{
    static std::function<void(std::uint32_t, std::uint32_t)> observer;
    return observer;
}

constexpr unsigned int kWmPeriod = 1286;
constexpr unsigned int kWmTakenEvent = 1287;
constexpr unsigned int kWmBufferEmpty = 1288;
constexpr unsigned int kWmInputEvent = 1289;
constexpr unsigned int kWmEventData = 1291;

bool HasSystem(const CMidi* midi)
{
    if (midi == nullptr)
        return false;
    for (int p = 0; p < midi->GetNumParts(); ++p)
        if (const CMidiPart* part = midi->GetPart(p); part != nullptr && part->GetFirstSystem() != nullptr)
            return true;
    return false;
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

CMidiPlayback::CMidiPlayback() = default;

CMidiPlayback::~CMidiPlayback()
{
    if (m_bPlaying) {
        SendStop();
        if (m_pState != nullptr)
            m_pState->OnStop();
    }
    if (m_pPreviewEvent != nullptr)
        EndDurationEvent(m_pPreviewEvent);
    m_pPreviewEvent = nullptr;
    if (m_bPlaying)
        SendStop();
    CMidiState* state = std::exchange(m_pState, nullptr);
    if (state != nullptr)
        state->Detach(this);
    if (m_pInstance == this)
        m_pInstance = nullptr;
}

void CMidiPlayback::LoadDLL()
{
    m_bLoaded = CMidiTimerDll::LoadTimerLibrary(nullptr);
}

int CMidiPlayback::GetDeviceMask() const
{
    return CMidiInstrumentManager::GetInstance()->GetOutputDeviceMask();
}

void CMidiPlayback::SetDeviceMask(int mask)
{
    CMidiInstrumentManager::GetInstance()->SetOutputDeviceMask(mask);
    if (m_bPlaying)
        Send(CMidiTimerDll::FormatMidiGeneralMessage(153, 0), static_cast<std::uint32_t>(mask));
}

CMidi* CMidiPlayback::GetMidi() const
{
    return m_pState != nullptr ? m_pState->GetMidi() : nullptr;
}

void CMidiPlayback::Send(std::uint32_t word, std::uint32_t mask)
{
    if (MessageObserver())
        MessageObserver()(word, mask);
    CMidiTimerDll::MidiMessage(word, mask);
}

void CMidiPlayback::Start()
{
    if (m_pState == nullptr || !m_pState->HasPlayState())
        return;
    if (m_pPreviewEvent != nullptr)
        EndDurationEvent(m_pPreviewEvent);
    m_pPreviewEvent = nullptr;
    // A model without a system has nothing to play and no measure to count
    // the metronome by: the start is refused before anything runs.
    if (!HasSystem(GetMidi())) {
        PostToListeners(true, false);
        SendStop();
        m_pState->OnStop();
        m_pState->Reset();
        return;
    }
    m_bPlaying = true;
    m_pState->OnStart();
    // The state found nothing to play and stopped already.
    if (!m_bPlaying || m_pState == nullptr)
        return;
    const std::int64_t playTime = m_pState->GetCurrentPlayTime();
    std::int64_t startTick = playTime > 0 ? playTime - 1 : 0;
    // A take counts in its lead-in measures (clicked by the metronome)
    // before its start.
    if (const CMidiRecState* record = m_pState->IsRecording() ? m_pState->GetRecState() : nullptr;
        record != nullptr && !m_pState->IsShuttle())
        startTick -= record->GetLeadInTime(record->GetRecordingType(), playTime);
    const bool started = m_pState->IsShuttle() ? SendStartShuttle(startTick) : SendStart(startTick);
    // The state may have gone while it started (its model closed by a
    // listener is not possible here: listeners run later).
    if (!started && m_pState != nullptr) {
        m_pState->OnStop();
        m_pState->Reset();
    }
}

bool CMidiPlayback::StartWith(std::int64_t startTick, bool shuttle)
{
    const auto mask = static_cast<std::uint32_t>(GetDeviceMask());
    CMidiTimerDll::EnableSound(mask);
    CMidi* midi = GetMidi();
    CMidiSystem* system = m_pState != nullptr ? m_pState->GetCurrentSystem() : nullptr;
    std::uint32_t started = 0;
    if (midi != nullptr && system != nullptr && m_pState->GetPlayState() != nullptr) {
        const auto msPerMeasure = static_cast<std::uint32_t>(midi->GetMSTime(system->GetMeasureBaseDuration()));
        const auto msPerBeat = static_cast<std::uint32_t>(midi->GetMSTime(system->GetBeatDuration()));
        const BufferHandle buffer = m_pState->GetPlayState()->GetBuffer();
        const CMidiRecState* record = m_pState->IsRecording() ? m_pState->GetRecState() : nullptr;
        if (record != nullptr && !shuttle) {
            // The timer starts with the take (or with its first input when
            // the start waits for one); every input port records.  The
            // metronome clicks as set, on the measures and beats.
            for (const std::uint32_t command : CMidiRecState::MetronomeCommands(record->GetRecordingType()))
                CMidiTimerDll::MidiMessage(command, 0);
            CMidiTimerDll::SetTimerData(1, msPerMeasure, msPerBeat, 0xFFFFFFFF, startTick, nullptr, buffer,
                                        CMidiRecState::MetronomeTimerFlags(), mask);
            started = CMidiTimerDll::StartRecord(1, nullptr, buffer, record->GetBuffer(), startTick, 0xFFFFFFFF,
                                                 CMidiRecState::IsSynchroStart() ? 1 : 0,
                                                 CMidiRecState::InputPortMask());
            m_bRecordStarted = started != 0;
        } else {
            started = shuttle ? CMidiTimerDll::SetTimerData(1, msPerMeasure, msPerBeat, 0xFFFFFFFF, startTick,
                                                            nullptr, buffer, 0, mask)
                              : CMidiTimerDll::StartTimer(1, msPerMeasure, msPerBeat, 0xFFFFFFFF, startTick, nullptr,
                                                          buffer, 0, mask);
        }
    }
    m_bPlaying = started != 0;
    if (!shuttle)
        PostToListeners(true, m_bPlaying);
    if (!m_bPlaying)
        SendStop();
    return m_bPlaying;
}

bool CMidiPlayback::SendStart(std::int64_t startTick)
{
    return StartWith(startTick, false);
}

bool CMidiPlayback::SendStartShuttle(std::int64_t startTick)
{
    return StartWith(startTick, true);
}

void CMidiPlayback::SendStop()
{
    if (m_bRecordStarted) {
        m_bRecordStarted = false;
        CMidiTimerDll::StopRecord();
    }
    CMidiTimerDll::StopTimer();
    CMidiTimerDll::AllNotesOff();
    m_bPlaying = false;
    PostToListeners(false, false);
    if (CNativeSoundsDevice* device = CNativeSoundsPlayer::GetInstance()->GetDevice(CNativeSoundsDevice::kAudioUnits);
        device != nullptr && device->GetPlaybackWriter() != nullptr)
        device->DeletePlaybackWriter();
}

void CMidiPlayback::PostToListeners(bool started, bool success)
{
    for (CMidiPlaybackListener* listener : m_listeners) {
        PostCoreTask([listener, started, success] {
            // The listener may have gone (or the playback object) since.
            CMidiPlayback* playback = CMidiPlayback::m_pInstance;
            if (playback == nullptr || !playback->IsListenerRegistered(listener))
                return;
            if (started)
                listener->OnMidiPlaybackStarted(success);
            else
                listener->OnMidiPlaybackStopped();
        });
    }
}

void CMidiPlayback::Stop()
{
    if (!m_bPlaying)
        return;
    SendStop();
    if (m_pState != nullptr)
        m_pState->OnStop();
}

void CMidiPlayback::SetState(CMidiState* state)
{
    if (m_bPlaying) {
        SendStop();
        if (m_pState != nullptr)
            m_pState->OnStop();
    }
    CMidiState* old = std::exchange(m_pState, state);
    if (old != nullptr && old != state)
        old->Detach(this);
    if (m_pState != nullptr)
        m_pState->InitMidiState();
}

void CMidiPlayback::GoToTime(std::int64_t tick)
{
    if (!m_bPlaying || m_pState == nullptr || m_pState->GetPlayState() == nullptr)
        return;
    CMidiTimerDll::GoToTime(tick, nullptr, m_pState->GetPlayState()->GetBuffer(), 0);
}

void CMidiPlayback::ShortMessage(unsigned int message)
{
    Send(message, static_cast<std::uint32_t>(GetDeviceMask()));
}

void CMidiPlayback::ShortMessage(CMidiTrackEvent* event, int step, int first, int last)
{
    if (event == nullptr || step == 0)
        return;
    if (last <= 0)
        last = event->GetNumMessages();
    const int start = first != 0 ? first : step;
    for (int c = start; std::abs(c) <= last; c += step)
        Send(event->GetShortMessage(c), static_cast<std::uint32_t>(GetDeviceMask()));
}

void CMidiPlayback::StartEcho()
{
    CMidiTimerDll::StartEcho(0, static_cast<std::uint32_t>(GetDeviceMask()));
    m_bEcho = true;
}

void CMidiPlayback::StopEcho()
{
    CMidiTimerDll::StopEcho();
    m_bEcho = false;
}

int CMidiPlayback::PreviewMilliseconds(const CMidiDurationEvent* event) const
{
    if (event == nullptr)
        return 0;
    if (const CMidi* midi = GetMidi())
        return midi->GetMSTime(event->GetDuration());
    return CMidi::GetMSTime(CMidi::kDefaultDivision, event->GetDuration(), CMidi::kDefaultTempo);
}

void CMidiPlayback::PlayDurationEvent(CMidiDurationEvent* event, bool hold)
{
    if (m_pPreviewEvent != nullptr)
        EndDurationEvent(m_pPreviewEvent);
    m_pPreviewEvent = event;
    if (event == nullptr)
        return;
    if (!hold) {
        if (m_pPreviewTimer == nullptr && QCoreApplication::instance() != nullptr) {
            m_pPreviewTimer = std::make_unique<QTimer>();
            m_pPreviewTimer->setSingleShot(true);
            QObject::connect(m_pPreviewTimer.get(), &QTimer::timeout, [this] { OnTimer(kPreviewTimer); });
        }
        if (m_pPreviewTimer != nullptr)
            m_pPreviewTimer->start(std::max(0, PreviewMilliseconds(event)));
    }
    ShortMessage(event, 1, 0, 0);
}

void CMidiPlayback::EndDurationEvent(CMidiDurationEvent* event)
{
    if (m_pPreviewTimer != nullptr)
        m_pPreviewTimer->stop();
    if (event == nullptr)
        return;
    if (CMidiDurationEndEvent* end = event->GetEnd())
        ShortMessage(end, 1, 0, 0);
    else
        ShortMessage(event, -1, 0, 0);
    if (event->GetStatus() == CMidiTrackEvent::kNoteOn)
        if (auto* note = dynamic_cast<CMidiNote*>(event))
            CMidiNotePlayer::OnStopNote(note);
}

void CMidiPlayback::OnTimer(unsigned int id)
{
    if (id != kPreviewTimer)
        return;
    if (m_pPreviewEvent != nullptr)
        EndDurationEvent(m_pPreviewEvent);
    m_pPreviewEvent = nullptr;
}

void CMidiPlayback::RegisterPlaybackListener(CMidiPlaybackListener* listener)
{
    if (listener != nullptr)
        m_listeners.push_back(listener);
}

void CMidiPlayback::UnregisterPlaybackListener(CMidiPlaybackListener* listener)
{
    m_listeners.erase(std::remove(m_listeners.begin(), m_listeners.end(), listener), m_listeners.end());
}

bool CMidiPlayback::IsListenerRegistered(const CMidiPlaybackListener* listener) const
{
    return std::find(m_listeners.begin(), m_listeners.end(), listener) != m_listeners.end();
}

void CMidiPlayback::OnPeriod(std::uint64_t, std::int64_t lParam, std::uint32_t)
{
    if (m_pState != nullptr)
        m_pState->OnPeriod(lParam);
}

void CMidiPlayback::OnTakenEvent(std::uint64_t wParam, std::int64_t lParam, std::uint32_t generation)
{
    if (m_pState != nullptr)
        m_pState->OnEventPlayed(static_cast<std::int64_t>(wParam), static_cast<std::uint64_t>(lParam), generation);
}

void CMidiPlayback::OnBufferEmpty(std::uint64_t wParam, std::int64_t, std::uint32_t)
{
    const bool lowWater = wParam == kBufferLowWater;
    if (m_pState != nullptr)
        m_pState->OnBufferEmpty(lowWater);
    else if (m_bPlaying && !lowWater)
        SendStop();
}

void CMidiPlayback::OnInputEvent(std::uint64_t, std::int64_t, std::uint32_t)
{
    if (m_pState != nullptr)
        m_pState->OnInputEvent();
}

void CMidiPlayback::OnEventTime(std::uint64_t, std::int64_t, std::uint32_t) {}

void CMidiPlayback::OnEventData(std::uint64_t, std::int64_t, std::uint32_t) {}

bool CMidiPlayback::IsPlaybackMessage(unsigned int message)
{
    return (message >= kWmPeriod && message <= kWmInputEvent) || message == kWmEventData;
}

int CMidiPlayback::PreTranslateMessage(tagMSG* pMsg)
{
    if (pMsg == nullptr || !IsPlaybackMessage(pMsg->message))
        return 0;
    if (MessageHandler())
        return MessageHandler()(pMsg);
    const auto w = static_cast<std::uint64_t>(pMsg->wParam);
    const auto l = static_cast<std::int64_t>(pMsg->lParam);
    const std::uint32_t generation =
        m_pState != nullptr && m_pState->GetPlayState() != nullptr
            ? CMidiTimerDll::CBufGetGeneration(m_pState->GetPlayState()->GetBuffer())
            : 0;
    switch (pMsg->message) {
    case kWmPeriod:
        OnPeriod(w, l, generation);
        break;
    case kWmTakenEvent:
        OnTakenEvent(w, l, generation);
        break;
    case kWmBufferEmpty:
        OnBufferEmpty(w, l, generation);
        break;
    case kWmInputEvent:
        OnInputEvent(w, l, generation);
        break;
    default:
        OnEventData(w, l, generation);
        break;
    }
    return 1;
}

void CMidiPlayback::SetMessageHandler(std::function<int(tagMSG*)> handler)
{
    MessageHandler() = std::move(handler);
}

void CMidiPlayback::SetMessageObserver(std::function<void(std::uint32_t, std::uint32_t)> observer)
{
    MessageObserver() = std::move(observer);
}

} // namespace qn
