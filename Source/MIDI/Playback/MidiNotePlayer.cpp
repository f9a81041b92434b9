#include "MIDI/Playback/MidiNotePlayer.h"

#include "MIDI/Model/InstrumentList.h"
#include "MIDI/Model/MidiInstrument.h"
#include "MIDI/Playback/MidiInstrumentManager.h"
#include "MIDI/Model/MidiNote.h"
#include "MIDI/Playback/MidiPlayback.h"

#include <memory>

namespace qn {

namespace {

constexpr std::uint32_t kPreviewId = 0xFFFFFFFFu;
constexpr int kPreviewVelocity = 85;

std::unique_ptr<CMidiNote>& Played()
{
    static std::unique_ptr<CMidiNote> note;
    return note;
}

CMidi* ModelOf(const CMidiInstrument* instrument)
{
    CInstrumentList* list = instrument != nullptr ? instrument->GetOwnerList() : nullptr;
    return list != nullptr ? list->GetMidi() : nullptr;
}

} // namespace

CMidiNote* CMidiNotePlayer::GetPlayedNote()
{
    return Played().get();
}

void CMidiNotePlayer::StopNote()
{
    CMidiPlayback* playback = CMidiPlayback::m_pInstance;
    if (playback == nullptr || playback->GetPreviewEvent() == nullptr)
        return;
    // Ending it silences the note and lets its instrument go (OnStopNote).
    playback->OnTimer(CMidiPlayback::kPreviewTimer);
}

void CMidiNotePlayer::PlayNote(int pitch, long ticks, CMidiInstrument* instrument, bool hold)
{
    StopNote();
    if (ticks <= 0 && !hold)
        return;
    auto note = std::make_unique<CMidiNote>(kPreviewId, pitch, kPreviewVelocity, 0, ticks);
    if (note->GetEnd() == nullptr)
        note->SetEnd(note->CreateEnd());
    if (instrument != nullptr) {
        note->SetInstrument(instrument);
        CMidiInstrumentManager* manager = CMidiInstrumentManager::GetInstance();
        if (CMidi* midi = ModelOf(instrument))
            manager->RealizeInstruments(midi);
        else
            manager->RealizeInstrument(instrument);
    }
    Played() = std::move(note);
    CMidiPlayback::GetInstance()->PlayDurationEvent(Played().get(), hold);
}

void CMidiNotePlayer::PlayNoteValue(int pitch, int value, CMidiInstrument* instrument)
{
    // A breve is 960 ticks, each shorter value half the one before.
    long ticks = 960;
    for (int v = 1; v < value; ++v)
        ticks /= 2;
    PlayNote(pitch, value >= 1 ? ticks : 0, instrument, false);
}

void CMidiNotePlayer::PlayNote(CMidiNote* note)
{
    StopNote();
    if (note != nullptr && note->GetDuration() > 0)
        PlayNote(note->GetPitch(), note->GetDuration(), note->GetInstrument(), false);
}

void CMidiNotePlayer::OnStopNote(CMidiNote* note)
{
    if (note == nullptr || note != Played().get())
        return;
    CMidiInstrument* instrument = note->GetInstrument();
    if (instrument == nullptr)
        return;
    CMidiInstrumentManager* manager = CMidiInstrumentManager::GetInstance();
    if (CMidi* midi = ModelOf(instrument))
        manager->UnrealizeInstruments(midi);
    else
        manager->UnrealizeInstrument(instrument);
    note->SetInstrument(nullptr);
}

void CMidiNotePlayer::OnCloseMidi(CMidi* midi)
{
    CMidiNote* note = Played().get();
    if (note != nullptr && midi != nullptr && ModelOf(note->GetInstrument()) == midi)
        StopNote();
}

} // namespace qn
