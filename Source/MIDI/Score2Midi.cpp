#include "MIDI/Score2Midi.h"

#include "MIDI/MidiMetaEvents.h"
#include "MIDI/MidiModel.h"
#include "MIDI/MidiTempo.h"
#include "Score/Chunks/MeasureChunk.h"
#include "Score/Chunks/TempoChange.h"
#include "Score/Chunks/DurationChunk.h"
#include "Score/Chunks/VerticalEventChunk.h"

#include <algorithm>

namespace qn {

namespace {

// The time of the beat; a note value outside 1 to 9 is a quarter.
long long BeatLength(ENF_DURATION noteValue, int dots)
{
    const long long length = CDurationChunk::GetLogTimeDur(noteValue, dots < 0 ? 0 : dots);
    return length != 0 ? length : CDurationChunk::GetLogTimeDur(kQuarter, 0);
}

} // namespace

int CScore2Midi::GetBPMFromScoreTempo(ENF_DURATION noteValue, int dots, int value)
{
    const long long quarter = CDurationChunk::GetLogTimeDur(kQuarter, 0);
    return static_cast<int>(static_cast<long long>(value) * BeatLength(noteValue, dots) / quarter);
}

int CScore2Midi::GetScoreTempoFromBPM(ENF_DURATION noteValue, int dots, long bpm)
{
    constexpr long long kMaxTempo = 65535;
    const long long quarter = CDurationChunk::GetLogTimeDur(kQuarter, 0);
    const long long length = BeatLength(noteValue, dots);
    // Beyond the widest tempo any product would only be clamped again.
    const long long beats = std::clamp<long long>(bpm, 0, kMaxTempo * 16);
    return static_cast<int>(std::min(beats * quarter / length, kMaxTempo));
}

void CScore2Midi::ConvertTempo(CMidiTempo* tempo)
{
    if (tempo == nullptr)
        return;
    const auto* chunk = dynamic_cast<const CMeasureChunk*>(tempo->GetCorrespondingScoreObject());
    const ITempoChange* change = AsTempoChange(chunk);
    if (change == nullptr)
        return;
    tempo->SetTimePos(static_cast<unsigned>(change->GetMidiTimePos()));
    tempo->SetBPM(change->GetBPM());
}

CMidiLyricText* CScore2Midi::ConvertLyric(CVerticalEventChunk* event, int line, CMidiMeasure* midiMeasure,
                                          CMidiLyricText* current)
{
    if (event == nullptr || midiMeasure == nullptr)
        return current;
    CMidiLyricText* lyric = current;
    if (lyric == nullptr) {
        lyric = new CMidiLyricText(CMidiObject::kNoID);
        midiMeasure->InsertEvent(lyric);
        event->SetCorrespondingMidiLyric(lyric);
    }
    lyric->SetText(event->GetLyric(line).GetText());
    return lyric;
}

} // namespace qn
