#include "MIDI/MidiRecState.h"

#include "MIDI/InstrumentList.h"
#include "MIDI/MidiInstrument.h"
#include "MIDI/MidiModel.h"
#include "MIDI/MidiNote.h"
#include "MIDI/MidiPlayback.h"
#include "MIDI/MidiState.h"
#include "MIDI/Timer/MidiTimerDll.h"
#include "Mac/MacMFC/Core/Logging.h"
#include "Score/Operations/ScoreDocumentLink.h"
#include "Score/Operations/ScoreOperator.h"
#include "Mac/MacMFC/Properties/GProperties.h"
#include "Mac/MacMFC/Properties/PropertiesOwner.h"
#include "Score/Structure/Staff.h"

#include <algorithm>

namespace qn {

namespace {

bool Read(unsigned int id)
{
    const IPropertiesOwner* settings = CGProperties::getInstance();
    return settings != nullptr && settings->GetHiddenPropertyValue_bool(id);
}

void Write(unsigned int id, bool value)
{
    if (IPropertiesOwner* settings = CGProperties::getInstance())
        settings->SetHiddenPropertyValue_bool(id, value);
}

} // namespace

bool CMidiRecState::IsEcho()
{
    return Read(kEchoSetting);
}

void CMidiRecState::SetEcho(bool echo)
{
    Write(kEchoSetting, echo);
}

bool CMidiRecState::IsExternalTimer()
{
    return Read(kExternalTimerSetting);
}

void CMidiRecState::SetExternalTimer(bool on)
{
    Write(kExternalTimerSetting, on);
}

bool CMidiRecState::IsMetronome()
{
    return Read(kMetronomeSetting);
}

void CMidiRecState::SetMetronome(bool on)
{
    Write(kMetronomeSetting, on);
}

bool CMidiRecState::IsSynchroStart()
{
    return Read(kSynchroStartSetting);
}

void CMidiRecState::SetSynchroStart(bool on)
{
    Write(kSynchroStartSetting, on);
}

namespace {

constexpr unsigned int kCaptionRecordMidi = 44167;  // "Record midi"
constexpr std::uint32_t kBufferSize = 4096;

} // namespace

CMidiRecState::CMidiRecState(CMidiState* owner)
    : m_pOwner(owner), m_hBuffer(CMidiTimerDll::AllocCircularBuffer(kBufferSize))
{
}

CMidiRecState::~CMidiRecState()
{
    if (m_bOperationOpen && Operator() != nullptr)
        Operator()->FinishOperation();
    if (m_hBuffer != 0)
        CMidiTimerDll::FreeCircularBuffer(m_hBuffer);
}

CScoreOperator* CMidiRecState::Operator() const
{
    return m_pGivenOperator != nullptr ? m_pGivenOperator : m_pOwnOperator.get();
}

void CMidiRecState::OnStart(int type)
{
    m_nType = type;
    for (auto& channel : m_pending)
        for (auto& pitch : channel)
            pitch.clear();
    if (m_pGivenOperator == nullptr && m_pOwnOperator == nullptr) {
        CMidi* midi = GetMidi();
        m_pOwnOperator = std::make_unique<CScoreOperator>(
            nullptr, nullptr, midi != nullptr ? GetDocumentIdGenerator(midi->GetDocument()) : nullptr);
    }
    if (m_hBuffer != 0)
        CMidiTimerDll::ClearCircularBuffer(m_hBuffer);
    if (type == kRealTime && !m_bOperationOpen) {
        Operator()->BeginOperation(kCaptionRecordMidi);
        m_bOperationOpen = true;
    }
}

void CMidiRecState::OnStop()
{
    if (m_bOperationOpen) {
        m_bOperationOpen = false;
        Operator()->FinishOperation();
    }
    for (auto& channel : m_pending)
        for (auto& pitch : channel)
            pitch.clear();
    if (m_hBuffer != 0)
        CMidiTimerDll::ClearCircularBuffer(m_hBuffer);
}

void CMidiRecState::OnInputEvent()
{
    if (m_hBuffer == 0 || m_pOwner == nullptr)
        return;
    MIDIBUFEVENT record;
    while (CMidiTimerDll::GetEvent(m_hBuffer, &record) == 1) {
        if ((record.dwForward & 0xFF) == 0xFC) {
            CMidiPlayback::GetInstance()->Stop();
            break;
        }
        const std::int64_t time = record.tick + m_pOwner->GetPlayTimeOffset();
        if (time >= 0)
            ProcessEvent(time, record.dwForward);
    }
    CMidiTimerDll::SetPending_WM_INPUTEVENT(m_hBuffer, 0);
}

void CMidiRecState::ProcessEvent(std::int64_t playTime, std::uint32_t word)
{
    const unsigned status = word & 0xF0;
    if (status != 0x80 && status != 0x90)
        return;
    const int channel = static_cast<int>(word & 0x0F);
    const int pitch = static_cast<int>((word >> 8) & 0x7F);
    const int velocity = static_cast<int>((word >> 16) & 0x7F);
    CMidiTrack* track = GetRecordingTrackForPitch(pitch);
    CMidi* midi = GetMidi();
    if (track == nullptr || midi == nullptr)
        return;
    const int part = std::max(midi->FindPart(track->GetPart()), 0);
    const std::int64_t scoreTime = std::max<std::int64_t>(m_pOwner->GetScoreTimeForPlayTime(part, playTime), 0);
    std::vector<Pending>& waiting = m_pending[channel][pitch];
    if (status == 0x90 && velocity > 0) {
        waiting.push_back({scoreTime, velocity});
        return;
    }
    if (waiting.empty())
        return;
    const Pending on = waiting.back();
    waiting.pop_back();
    CMidiMeasure* measure = track->GetMeasureForTime(static_cast<long>(on.start), false);
    CScoreOperator* op = Operator();
    CInstrumentList* list = midi->GetInstrumentList();
    if (measure == nullptr || measure->GetSystem() == nullptr || op == nullptr || list == nullptr) {
        QN_LOG(Warning) << "recording: no measure of the track at tick " << on.start << "; the note is dropped";
        return;
    }
    const int voiceOrChannel = std::max(GetRecordingVoiceOrChannel(track), 0);
    CMidiInstrument* instrument = list->OpGetInstrument(op, track, voiceOrChannel, 0, channel == 9);
    const long offset = static_cast<long>(on.start) - measure->GetSystem()->GetStartTime();
    const long duration = static_cast<long>(std::max<std::int64_t>(scoreTime - on.start, 1));
    if (CMidiNote::OpInsert(op, measure, instrument, offset, duration, pitch, on.velocity) != nullptr)
        ++m_nRecordedNotes;
    midi->UpdateInstrumentAssignment();
}

CMidi* CMidiRecState::GetMidi() const
{
    return m_pOwner != nullptr ? m_pOwner->GetMidi() : nullptr;
}

void CMidiRecState::SetRecordingTracks(const std::vector<CMidiTrack*>& tracks, const std::vector<int>& upperPitches)
{
    m_tracks.clear();
    const std::size_t count = std::min(tracks.size(), upperPitches.size());
    for (std::size_t i = 0; i < count; ++i) {
        CMidiTrack* track = tracks[i];
        if (track == nullptr)
            continue;
        const int value = track->GetCorrespondingStaff() != nullptr ? GetRecordingVoiceForTrack(track)
                                                                    : GetRecordingChannel();
        m_tracks.push_back({track, upperPitches[i], value});
    }
}

std::vector<CMidiTrack*> CMidiRecState::GetRecordingTracks() const
{
    std::vector<CMidiTrack*> tracks;
    for (const Entry& entry : m_tracks)
        tracks.push_back(entry.track);
    return tracks;
}

CMidiTrack* CMidiRecState::GetRecordingTrackForPitch(int pitch) const
{
    for (const Entry& entry : m_tracks)
        if (entry.upperPitch >= pitch)
            return entry.track;
    return m_tracks.empty() ? nullptr : m_tracks.back().track;
}

int CMidiRecState::GetRecordingVoiceOrChannel(const CMidiTrack* track) const
{
    for (const Entry& entry : m_tracks)
        if (entry.track == track)
            return entry.voiceOrChannel;
    return -1;
}

void CMidiRecState::SetRecordingVoiceOrChannel(const CMidiTrack* track, int value)
{
    for (Entry& entry : m_tracks)
        if (entry.track == track)
            entry.voiceOrChannel = value;
}

int CMidiRecState::GetRecordingVoiceForTrack(const CMidiTrack* track)
{
    CStaff* staff = track != nullptr ? track->GetCorrespondingStaff() : nullptr;
    if (staff == nullptr)
        return 0;
    for (int voice = 0; voice < 4; ++voice) {
        const CMidiInstrument* instrument = staff->GetInstrument(voice);
        if (instrument == nullptr || instrument->GetNoteCount() == 0)
            return voice;
    }
    return 0;
}

int CMidiRecState::GetRecordingChannel() const
{
    CMidi* midi = GetMidi();
    if (midi == nullptr || midi->GetCorrespondingScore() != nullptr)
        return 0;
    const CInstrumentList* list = midi->GetInstrumentList();
    for (int channel = 0; channel < 16; ++channel) {
        if (channel == 9)
            continue;
        bool used = false;
        for (int i = 0; list != nullptr && i < list->GetCount() && !used; ++i)
            used = list->GetInstrument(i)->GetChannel() == channel;
        if (!used)
            return channel;
    }
    return 0;
}

void CMidiRecState::TrackRemoved(const CMidiTrack* track)
{
    m_tracks.erase(std::remove_if(m_tracks.begin(), m_tracks.end(),
                                  [track](const Entry& entry) { return entry.track == track; }),
                   m_tracks.end());
}

} // namespace qn
