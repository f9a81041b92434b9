#include "MIDI/Score2Midi.h"

#include "MIDI/MidiModel.h"
#include "Score/Chunks/DurationChunk.h"
#include "Score/Chunks/VerticalEventChunk.h"

namespace qn {

int CScore2Midi::GetBPMFromScoreTempo(ENF_DURATION noteValue, int dots, int value)
{
    const long long quarter = CDurationChunk::GetLogTimeDur(kQuarter, 0);
    long long length = CDurationChunk::GetLogTimeDur(noteValue, dots < 0 ? 0 : dots);
    if (length == 0)
        length = quarter;
    return static_cast<int>(static_cast<long long>(value) * length / quarter);
}

CMidiLyricText* CScore2Midi::ConvertLyric(CVerticalEventChunk* event, int line, CMidiMeasure* midiMeasure,
                                          CMidiLyricText* current)
{
    if (event == nullptr || midiMeasure == nullptr)
        return current;
    CMidiLyricText* lyric = current;
    if (lyric == nullptr) {
        lyric = static_cast<CMidiLyricText*>(midiMeasure->InsertEvent(std::make_unique<CMidiLyricText>(0xFFFFFFFF)));
        event->SetCorrespondingMidiLyric(lyric);
    }
    lyric->SetText(event->GetLyric(line).GetText());
    return lyric;
}

} // namespace qn
