#include "MIDI/MidiRecState.h"

#include "MIDI/InstrumentList.h"
#include "MIDI/MidiInstrument.h"
#include "MIDI/MidiModel.h"
#include "MIDI/MidiState.h"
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
