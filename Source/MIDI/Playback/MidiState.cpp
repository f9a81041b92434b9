#include "MIDI/Playback/MidiState.h"

#include "MIDI/Model/InstrumentList.h"
#include "MIDI/Playback/MidiInstrumentManager.h"
#include "MIDI/Model/MidiModel.h"
#include "MIDI/Playback/MidiPlayState.h"
#include "MIDI/Playback/MidiPlayback.h"
#include "MIDI/Playback/MidiPlaybackViews.h"
#include "MIDI/Recording/MidiRecState.h"
#include "MIDI/Model/MidiTempo.h"
#include "MIDI/Playback/PlayHighlight.h"
#include "MIDI/Timer/MidiTimerDll.h"
#include "MIDI/Twin/PlaybackOrderTwins.h"
#include "Score/Pagging/PlaybackOrder.h"
#include "Score/Structure/Measure.h"

#include <algorithm>
#include <limits>
#include <utility>

namespace qn {

namespace {

MidiPlaybackViews& Views()
{
    static MidiPlaybackViews views;
    return views;
}

// Timer commands of the state.
constexpr std::uint32_t kCommandReset = 0x98000000;     // 152: playback setup starts
constexpr std::uint32_t kCommandDivision = 0x88000000;  // 136: ticks per whole note / 4 in bits 10..
constexpr std::uint32_t kCommandTranspose = 130;
constexpr std::uint32_t kCommandTempo = 137;

} // namespace

void SetMidiPlaybackViews(MidiPlaybackViews views)
{
    Views() = std::move(views);
}

const MidiPlaybackViews& GetMidiPlaybackViews()
{
    return Views();
}

CMidiState::CMidiState(CMidi* midi) : m_pMidi(midi)
{
    Reset();
    if (m_pMidi != nullptr)
        if (CInstrumentList* list = m_pMidi->GetInstrumentList())
            list->UpdateInstrumentAssignment();
}

CMidiState::~CMidiState() = default;

void CMidiState::CreatePlayState()
{
    if (m_pPlayState == nullptr)
        m_pPlayState = std::make_unique<CMidiPlayState>(this);
}

void CMidiState::CreateRecState()
{
    if (m_pRecState == nullptr)
        m_pRecState = std::make_unique<CMidiRecState>(this);
}

void CMidiState::Detach(CMidi* midi)
{
    if (midi == nullptr || midi != m_pMidi)
        return;
    if (m_pPlayState != nullptr)
        m_pPlayState->Detach(midi);
    // The model goes with its document: a take stopped now has nobody to
    // finish it.
    if (m_pRecState != nullptr)
        m_pRecState->SetRunning(false);
    m_pMidi = nullptr;
    midi->RemoveState();
    CMidiPlayback* playback = CMidiPlayback::m_pInstance;
    if (playback != nullptr && playback->GetState() == this) {
        m_pMidi = midi;
        playback->Stop();
        m_pMidi = nullptr;
        playback->SetState(nullptr);  // deletes this state
        return;
    }
    delete this;
}

void CMidiState::Detach(CMidiPlayback*)
{
    if (m_pMidi == nullptr)
        delete this;
}

void CMidiState::EventRemoved(CMidiTrackEvent* event)
{
    if (m_pMidi != nullptr && m_pPlayState != nullptr)
        m_pPlayState->EventRemoved(event);
}

void CMidiState::TrackInserted(CMidiTrack* track)
{
    if (m_pMidi != nullptr && m_pPlayState != nullptr)
        m_pPlayState->TrackInserted(track);
}

void CMidiState::TrackRemoved(CMidiTrack* track)
{
    if (m_pMidi != nullptr && m_pPlayState != nullptr)
        m_pPlayState->TrackRemoved(track);
    if (m_pRecState != nullptr)
        m_pRecState->TrackRemoved(track);
}

bool CMidiState::IsStarted() const
{
    if (m_bForcedPlaying)
        return true;
    const CMidiPlayback* playback = CMidiPlayback::m_pInstance;
    return playback != nullptr && playback->GetState() == this && playback->IsPlaying();
}

std::int64_t CMidiState::GetCurrentScoreTime(int part) const
{
    if (part < 0 || part >= static_cast<int>(m_partScoreTimes.size()))
        return -1;
    return m_partScoreTimes[static_cast<std::size_t>(part)];
}

std::unique_ptr<CPlaybackOrder> CMidiState::OrderOf(int part) const
{
    if (m_pMidi == nullptr || m_bRecording || m_bShuttle)
        return nullptr;
    CMidiPart* midiPart = m_pMidi->GetPart(part);
    if (midiPart == nullptr)
        return nullptr;
    return std::unique_ptr<CPlaybackOrder>(PlaybackOrderOf(midiPart));
}

std::int64_t CMidiState::GetFirstPlayTimeForScoreTime(int part, std::int64_t t) const
{
    if (t < 0)
        return 0;
    const std::unique_ptr<CPlaybackOrder> order = OrderOf(part);
    if (order == nullptr)
        return t;
    CMidiPart* midiPart = m_pMidi->GetPart(part);
    CMidiSystem* system = midiPart->GetSystemForTime(static_cast<long>(t), false);
    if (system == nullptr || system->GetCorrespondingScoreSystem() == nullptr)
        return 0;
    const int entry = order->FindNearestSystem(system->GetCorrespondingScoreSystem(), true, true);
    if (entry < 0)
        return 0;
    CMidiSystem* played = GetMidiSystem(*order, entry);
    if (played == nullptr)
        return 0;
    return t + order->GetTimeForSystem(entry) - played->GetStartTime();
}

std::int64_t CMidiState::GetScoreTimeForPlayTime(int part, std::int64_t t) const
{
    const std::unique_ptr<CPlaybackOrder> order = OrderOf(part);
    if (order == nullptr)
        return t;
    const int entry = order->FindSystemForTime(static_cast<long>(t));
    CMidiSystem* system = entry >= 0 ? GetMidiSystem(*order, entry) : nullptr;
    if (system == nullptr)
        return 0;
    return t + system->GetStartTime() - order->GetTimeForSystem(entry);
}

std::int64_t CMidiState::GetPlayEndTime(int part) const
{
    CMidiPart* midiPart = m_pMidi != nullptr ? m_pMidi->GetPart(part) : nullptr;
    if (midiPart == nullptr)
        return 0;
    const std::unique_ptr<CPlaybackOrder> order = OrderOf(part);
    if (order == nullptr)
        return midiPart->GetTotalTicks();
    return order->GetTotalTime();
}

std::int64_t CMidiState::GetSelectionStart() const
{
    if (m_pMidi == nullptr)
        return -1;
    std::int64_t best = -1;
    for (int p = 0; p < m_pMidi->GetNumParts(); ++p) {
        CMidiPart* part = m_pMidi->GetPart(p);
        if (part == nullptr || part->GetCorrespondingPart() == nullptr)
            continue;
        for (int t = 0; t < part->GetNumTracks(); ++t) {
            CMidiTrack* track = part->GetTrack(t);
            for (CMidiSystem* system = part->GetFirstSystem(); system != nullptr; system = system->GetNextSystem()) {
                CMeasure* measure = system->GetScoreMeasureOfTrack(track);
                if (measure != nullptr && measure->IsSelected()) {
                    if (best < 0 || system->GetStartTime() < best)
                        best = system->GetStartTime();
                    break;
                }
            }
        }
    }
    return best;
}

void CMidiState::TellConsoles(long long code) const
{
    if (Views().consolesUpdate)
        Views().consolesUpdate(m_pMidi, code);
}

void CMidiState::SendTempoMsg()
{
    const std::uint32_t word = CMidiTimerDll::FormatMidiGeneralMessage(kCommandTempo,
                                                                       static_cast<std::uint32_t>(m_nCurrentTempo));
    const std::uint32_t parameter =
        m_bTempoForced ? 0xFFFFFFFFu : static_cast<std::uint32_t>(std::max<std::int64_t>(m_nCurrentPlayTime, 0));
    CMidiTimerDll::MidiMessage(word, parameter);
    TellConsoles(14);
}

void CMidiState::ResetCurrentTempo()
{
    m_nCurrentTempo = m_pMidi != nullptr
                          ? m_pMidi->GetTempoInForce(static_cast<long>(std::max<std::int64_t>(m_nCurrentScoreTime, 0)))
                          : CMidi::kDefaultTempo;
    m_bTempoForced = false;
    if (IsStarted())
        SendTempoMsg();
}

void CMidiState::SetCurrentTempo(long microsecondsPerQuarter)
{
    if (microsecondsPerQuarter <= 0)
        return;
    m_nCurrentTempo = microsecondsPerQuarter;
    m_bTempoForced = true;
    if (IsStarted())
        SendTempoMsg();
}

void CMidiState::SetCurrentTempoBPM(int beatsPerMinute)
{
    if (beatsPerMinute > 0)
        SetCurrentTempo(60000000L / beatsPerMinute);
}

void CMidiState::OnTempoPlayed(long microsecondsPerQuarter)
{
    if (m_bTempoForced || microsecondsPerQuarter <= 0)
        return;
    m_nCurrentTempo = microsecondsPerQuarter;
    TellConsoles(14);
}

void CMidiState::Reset()
{
    if (m_pMidi == nullptr)
        return;
    const long start = m_pMidi->GetPlayStartTime();
    m_nStartScoreTime = start > 0 ? start : -1;
    m_nEndScoreTime = m_pMidi->GetPlayEndTime();
    if (m_pMidi->m_bWholePiece) {
        m_nEndScoreTime = -1;
        m_nEndPlayTime = -1;
    } else {
        m_nEndPlayTime = GetFirstPlayTimeForScoreTime(0, m_nEndScoreTime);
    }
    const std::int64_t selection = GetSelectionStart();
    if (selection > m_nStartScoreTime)
        m_nStartScoreTime = selection;
    UpdateTimesFromPlayTime(GetFirstPlayTimeForScoreTime(0, m_nStartScoreTime), true);
    if (m_pPlayState != nullptr)
        m_pPlayState->Reset();
    m_pCurrentSystem = nullptr;
    for (int p = 0; p < m_pMidi->GetNumParts() && m_pCurrentSystem == nullptr; ++p)
        if (CMidiPart* part = m_pMidi->GetPart(p))
            m_pCurrentSystem = part->GetFirstSystem();
    m_nMeasuresPast = 0;
    m_bReset = true;
    TellConsoles(13);
    if (Views().updateAllViews)
        Views().updateAllViews(m_pMidi, 13, nullptr);
}

void CMidiState::InitMidiState()
{
    if (m_pMidi == nullptr)
        return;
    CMidiTimerDll::MidiMessage(kCommandReset, 0);
    CMidiPlayback::GetInstance()->ShortMessage(kCommandDivision |
                                               (static_cast<std::uint32_t>(m_pMidi->GetDivision()) << 10));
    if (!m_bTempoForced)
        ResetCurrentTempo();
    SendTempoMsg();
    CMidiTimerDll::MidiMessage(
        CMidiTimerDll::FormatMidiDevChanMessage(kCommandTranspose, 0xFFFFFFFFu,
                                                static_cast<std::uint32_t>(m_pMidi->GetTransposition())),
        0);
    CMidiInstrumentManager* manager = CMidiInstrumentManager::GetInstance();
    manager->UnrealizeInstruments(m_pMidi);
    manager->RealizeInstruments(m_pMidi);
}

void CMidiState::ResetMidiState()
{
    if (m_pMidi == nullptr)
        return;
    ResetCurrentTempo();
    CInstrumentList* list = m_pMidi->GetInstrumentList();
    if (list != nullptr)
        list->ResetInstrumentStates(static_cast<long>(std::max<std::int64_t>(m_nCurrentScoreTime, 0)));
    CMidiTimerDll::MidiMessage(kCommandReset, 0);
    CMidiPlayback::GetInstance()->ShortMessage(kCommandDivision |
                                               (static_cast<std::uint32_t>(m_pMidi->GetDivision()) << 10));
    SendTempoMsg();
    CMidiTimerDll::MidiMessage(
        CMidiTimerDll::FormatMidiDevChanMessage(kCommandTranspose, 0xFFFFFFFFu,
                                                static_cast<std::uint32_t>(m_pMidi->GetTransposition())),
        0);
    if (list != nullptr)
        list->InitInstrumentStates();
}

void CMidiState::UpdateTimesFromPlayTime(std::int64_t t, bool withEnds)
{
    if (m_pMidi == nullptr)
        return;
    const int parts = m_pMidi->GetNumParts();
    if (withEnds) {
        m_partEndTimes.assign(static_cast<std::size_t>(parts), 0);
        for (int i = 0; i < parts; ++i)
            m_partEndTimes[static_cast<std::size_t>(i)] = GetPlayEndTime(i) + 1;
    }
    m_partScoreTimes.assign(static_cast<std::size_t>(parts), 0);
    for (int i = 0; i < parts; ++i)
        m_partScoreTimes[static_cast<std::size_t>(i)] = GetScoreTimeForPlayTime(i, t);
    m_nCurrentScoreTime = parts > 0 ? m_partScoreTimes.front() : t;
    m_nCurrentPlayTime = t;
}

void CMidiState::UpdateTimesFromScoreTime(std::int64_t scoreTime, bool withEnds)
{
    if (m_pMidi != nullptr)
        UpdateTimesFromPlayTime(GetFirstPlayTimeForScoreTime(0, scoreTime), withEnds);
}

void CMidiState::OnStart()
{
    InitMidiState();
    m_bReset = false;
    m_bLoop = m_pMidi != nullptr && m_pMidi->m_bLoop;
    if (!m_bRecording)
        m_nPlayTimeOffset = 0;
    UpdateTimesFromPlayTime(m_nCurrentPlayTime, true);
    // The model may have gained or lost systems since the last reset.
    m_pCurrentSystem = FindSystemForTime(std::max<std::int64_t>(m_nCurrentScoreTime, 0));
    if (m_pPlayState != nullptr)
        m_pPlayState->OnStart();
    if (Views().updateAllViews)
        Views().updateAllViews(m_pMidi, 0, nullptr);
    TellConsoles(13);
}

std::int64_t CMidiState::GetCountInLeft() const
{
    if (!m_bRecording || m_pRecState == nullptr || !m_pRecState->IsRunning())
        return 0;
    return std::max<std::int64_t>(m_pRecState->GetTakeStart() - m_nCurrentPlayTime, 0);
}

std::int64_t CMidiState::GetShownPlayTime() const
{
    return GetCountInLeft() > 0 ? m_pRecState->GetTakeStart() : m_nCurrentPlayTime;
}

void CMidiState::SendPlayTimeHint(bool playing, bool toMidiViewsOnly)
{
    const std::int64_t countIn = GetCountInLeft();
    std::vector<std::int64_t> partTimes = m_partScoreTimes;
    // Counting in, every part shows where the take starts.
    if (countIn > 0)
        for (std::size_t i = 0; i < partTimes.size(); ++i)
            partTimes[i] = GetScoreTimeForPlayTime(static_cast<int>(i), m_pRecState->GetTakeStart());
    CPlayTimeHint hint(m_pMidi, std::move(partTimes), GetShownPlayTime(), playing);
    hint.m_nCountInLeft = countIn;
    hint.m_bShuttle = m_bShuttle;
    hint.m_bForward = m_pPlayState == nullptr || m_pPlayState->IsShuttleForward();
    const auto& send = toMidiViewsOnly ? Views().updateMidiViews : Views().updateAllViews;
    if (send)
        send(m_pMidi, 2, &hint);
}

void CMidiState::OnStop()
{
    if (m_pMidi == nullptr)
        return;
    if (m_pPlayState != nullptr)
        m_pPlayState->OnStop();
    if (m_bRecording && m_pRecState != nullptr)
        m_pRecState->OnStop();
    m_bRecording = false;
    CMidiInstrumentManager::GetInstance()->UnrealizeInstruments(m_pMidi);
    SendPlayTimeHint(false, false);
    if (Views().updateCommandUI)
        Views().updateCommandUI();
    TellConsoles(13);
}

void CMidiState::OnPeriod(std::int64_t tick)
{
    if (m_pMidi != nullptr && IsStarted()) {
        const std::int64_t p = tick + m_nPlayTimeOffset;
        if (m_bShuttle) {
            for (std::int64_t& time : m_partScoreTimes)
                if (time >= -1)
                    time = p;
            m_nCurrentScoreTime = p;
        } else {
            const std::int64_t d = p - m_nCurrentPlayTime;
            for (std::int64_t& time : m_partScoreTimes)
                if (time >= -1 || m_bRecording)
                    time += d;
            m_nCurrentScoreTime += d;
        }
        m_nCurrentPlayTime = p;
        OnPeriodInternal(m_nCurrentScoreTime);
    }
    if (m_pPlayState != nullptr)
        CMidiTimerDll::SetPending_WM_PERIOD(m_pPlayState->GetBuffer(), 0);
}

CMidiSystem* CMidiState::FindSystemForTime(std::int64_t s) const
{
    CMidiPart* part = m_pMidi != nullptr ? m_pMidi->GetPart(0) : nullptr;
    if (part == nullptr)
        return nullptr;
    // The current system may have gone with an edit: only a system still
    // in the part is searched from, found among the part's by its address
    // (a system that has gone must not be read).
    CMidiSystem* from = part->GetFirstSystem();
    for (CMidiSystem* system = from; system != nullptr && m_pCurrentSystem != nullptr;
         system = system->GetNextSystem())
        if (system == m_pCurrentSystem) {
            from = system;
            break;
        }
    if (from == nullptr)
        return nullptr;
    if (from->GetStartTime() > s)
        from = part->GetFirstSystem();
    CMidiSystem* found = from;
    while (found->GetNextSystem() != nullptr && found->GetNextSystem()->GetStartTime() <= s)
        found = found->GetNextSystem();
    return found;
}

void CMidiState::OnPeriodInternal(std::int64_t s)
{
    if (m_pMidi == nullptr)
        return;
    m_nCurrentScoreTime = s;
    m_nMeasuresPast = 0;
    if (CMidiSystem* system = FindSystemForTime(s)) {
        const std::int64_t length = system->GetMeasureDuration();
        const std::int64_t end = system->GetStartTime() + length;
        if (system->GetNextSystem() == nullptr && s > end && length > 0)
            m_nMeasuresPast = static_cast<int>((s - end) / length) + 1;
        m_pCurrentSystem = system;
    }
    if (!m_bShuttle && !m_bRecording) {
        for (std::size_t i = 0; i < m_partEndTimes.size() && i < m_partScoreTimes.size(); ++i)
            if (m_partEndTimes[i] >= 0 && m_partEndTimes[i] < m_nCurrentPlayTime)
                m_partScoreTimes[i] = -2;
    }
    if (Views().consolesPeriod)
        Views().consolesPeriod(m_pMidi);
    SendPlayTimeHint(true, true);
    if (m_nEndScoreTime >= 0 && m_nEndScoreTime < s) {
        m_bReset = true;
        if (CMidiPlayback* playback = CMidiPlayback::m_pInstance; playback != nullptr && playback->GetState() == this)
            playback->Stop();
        Reset();
    }
}

void CMidiState::OnBufferEmpty(bool lowWater)
{
    if (lowWater && m_bShuttle) {
        // A shuttle move fills its own stretch when it is played out.
        if (m_pPlayState != nullptr)
            CMidiTimerDll::SetPending_WM_BUFFEREMPTY(m_pPlayState->GetBuffer(), 0);
        return;
    }
    if (m_pPlayState == nullptr || m_pPlayState->OnBufferEmpty()) {
        if (m_bShuttle)
            CMidiPlayback::GetInstance()->GoToTime(m_pPlayState != nullptr ? m_pPlayState->GetShuttlePosition() : 0);
    } else if (!lowWater && !m_bShuttle && !m_bRecording) {
        // A take goes on past what there is to play, until it is stopped.
        m_bReset = true;
        if (CMidiPlayback* playback = CMidiPlayback::m_pInstance; playback != nullptr && playback->GetState() == this)
            playback->Stop();
        Reset();
    }
    if (m_pPlayState != nullptr)
        CMidiTimerDll::SetPending_WM_BUFFEREMPTY(m_pPlayState->GetBuffer(), 0);
}

void CMidiState::OnEventPlayed(std::int64_t tick, std::uint64_t location, std::uint32_t generation)
{
    if (m_pPlayState == nullptr)
        return;
    if (!IsStarted() || tick < 0 || location == 0) {
        // Still counted down: the record was taken from this buffer.
        CMidiTimerDll::SetPending_WM_TAKENEVENT(m_pPlayState->GetBuffer(), 0);
        return;
    }
    m_nCurrentPlayTime = tick + m_nPlayTimeOffset;
    m_pPlayState->OnEventPlayed(location, generation);
}

void CMidiState::OnInputEvent()
{
    if (m_pRecState != nullptr && m_bRecording)
        m_pRecState->OnInputEvent();
}

void CMidiState::JumpToPlayTime(std::int64_t t)
{
    if (m_pMidi == nullptr)
        return;
    t = std::max<std::int64_t>(t, 0);
    if (IsStarted()) {
        const long tempo = m_nCurrentTempo;
        const bool forced = m_bTempoForced;
        CMidiPlayback* playback = CMidiPlayback::GetInstance();
        playback->Stop();
        Reset();
        UpdateTimesFromPlayTime(t, false);
        OnPeriodInternal(m_nCurrentScoreTime);
        if (forced)
            m_nCurrentTempo = tempo;
        m_bTempoForced = forced;
        playback->Start();
        return;
    }
    UpdateTimesFromPlayTime(t, false);
    OnPeriodInternal(m_nCurrentScoreTime);
}

void CMidiState::JumpToScoreTime(std::int64_t s)
{
    JumpToPlayTime(GetFirstPlayTimeForScoreTime(0, std::max(m_nStartScoreTime, s)));
}

void CMidiState::JumpMeasures(int count)
{
    if (m_pMidi == nullptr || m_pMidi->GetNumParts() == 0 || count == 0)
        return;
    const std::unique_ptr<CPlaybackOrder> order = OrderOf(0);
    if (order != nullptr && !order->IsEmpty()) {
        int entry = order->FindSystemForTime(static_cast<long>(m_nCurrentPlayTime));
        if (entry < 0 || GetMidiSystem(*order, entry) == nullptr)
            return;
        int steps = 0;
        for (; count > 0 && entry + 1 < order->GetSize(); --count, ++steps)
            ++entry;
        for (; count < 0 && entry > 0; ++count, ++steps)
            --entry;
        if (steps > 0)
            JumpToPlayTime(order->GetTimeForSystem(entry));
        return;
    }
    CMidiSystem* system = FindSystemForTime(m_nCurrentScoreTime);
    if (system == nullptr)
        return;
    int extra = m_nMeasuresPast;
    int steps = 0;
    for (; count > 0; --count, ++steps) {
        if (system->GetNextSystem() != nullptr && extra == 0)
            system = system->GetNextSystem();
        else
            ++extra;
    }
    for (; count < 0; ++count) {
        if (extra > 0) {
            --extra;
            ++steps;
        } else if (system->GetPrevSystem() != nullptr) {
            system = system->GetPrevSystem();
            ++steps;
        } else {
            break;
        }
    }
    if (steps > 0)
        JumpToPlayTime(system->GetStartTime() + static_cast<std::int64_t>(extra) * system->GetMeasureDuration());
}

void CMidiState::ShuttleTo(std::int64_t tick)
{
    if (!IsStarted() || !m_bShuttle || m_pPlayState == nullptr)
        return;
    tick = std::max<std::int64_t>(tick, 0);
    m_pPlayState->ShuttleTo(tick);
    CMidiPlayback::GetInstance()->GoToTime(tick);
}

} // namespace qn
