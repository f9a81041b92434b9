#include "MIDI/MidiState.h"

#include "MIDI/MidiModel.h"
#include "MIDI/MidiPlayback.h"
#include "Mac/MacMFC/Core/StandInCalls.h"

#include <string>

namespace qn {

void CMidiState::CreateRecState()
{
    RecordStandInCall("CMidiState::CreateRecState");
}

void CMidiState::Detach(CMidi* midi)
{
    if (midi == nullptr || midi != m_pMidi)
        return;
    m_bPlayState = false;
    m_pMidi = nullptr;
    midi->RemoveState();
    if (CMidiPlayback* playback = CMidiPlayback::m_pInstance; playback != nullptr && playback->GetState() == this) {
        playback->Stop();
        playback->SetState(nullptr);
    }
    delete this;
}

void CMidiState::EventRemoved(CMidiTrackEvent*)
{
    RecordStandInCall("CMidiState::EventRemoved");
}

void CMidiState::TrackInserted(CMidiTrack*)
{
    RecordStandInCall("CMidiState::TrackInserted");
}

void CMidiState::TrackRemoved(CMidiTrack*)
{
    RecordStandInCall("CMidiState::TrackRemoved");
}

void CMidiState::Reset()
{
    RecordStandInCall("CMidiState::Reset");
    m_bAtStart = true;
    m_nCurrentScoreTime = m_pMidi != nullptr ? m_pMidi->GetPlayStartTime() : 0;
}

bool CMidiState::IsStarted() const
{
    if (m_bPlaying)
        return true;
    const CMidiPlayback* playback = CMidiPlayback::m_pInstance;
    return playback != nullptr && playback->GetState() == this && playback->IsPlaying();
}

void CMidiState::JumpMeasures(int measures)
{
    RecordStandInCall("CMidiState::JumpMeasures(" + std::to_string(measures) + ")");
}

void CMidiState::JumpToScoreTime(long time)
{
    m_nCurrentScoreTime = time < 0 ? 0 : time;
    RecordStandInCall("CMidiState::JumpToScoreTime(" + std::to_string(m_nCurrentScoreTime) + ")");
}

} // namespace qn
