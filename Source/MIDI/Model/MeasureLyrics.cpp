#include "MIDI/Model/MeasureLyrics.h"

#include "MIDI/Model/MidiModel.h"
#include "Score/Chunks/VerticalEventChunk.h"
#include "Score/Structure/Measure.h"

namespace qn {

std::vector<MidiLyricSlice> GetMeasureLyrics(const CMidiMeasure* measure)
{
    std::vector<MidiLyricSlice> slices;
    if (measure == nullptr)
        return slices;
    const long length = measure->GetMeasureDuration();
    if (const CMeasure* score = measure->GetCorrespondingScoreMeasure()) {
        const CMidiSystem* system = measure->GetSystem();
        if (system == nullptr)
            return slices;
        for (const CMeasureChunk* chunk : score->GetChunks()) {
            if (chunk->GetType() != CVerticalEventChunk::kType)
                continue;
            const auto* event = static_cast<const CVerticalEventChunk*>(chunk);
            if (event->GetTimePos() < 0)
                continue;  // a grace event not placed yet
            const long offset = system->GetMidiOffset(static_cast<unsigned>(event->GetTimePos()));
            if (offset >= length)
                continue;
            const int shortest = event->GetMinTimeDur(true);
            long duration = system->GetMidiDuration(static_cast<unsigned>(shortest > 0 ? shortest : 0));
            if (offset + duration > length)
                duration = length - offset;
            if (duration <= 0 || event->GetNumLyricLines() == 0)
                continue;
            MidiLyricSlice slice;
            for (int line = 0; line < event->GetNumLyricLines(); ++line)
                slice.emplace_back(offset, duration, event->GetLyric(line));
            slices.push_back(std::move(slice));
        }
        return slices;
    }
    for (int i = 0; i < measure->GetNumEvents(); ++i) {
        const CMidiTrackEvent* event = measure->GetEvent(i);
        if (event->GetStatus() != CMidiTrackEvent::kMeta || event->GetSubType() != CMidiLyricText::kMetaType)
            continue;
        const auto* lyric = dynamic_cast<const CMidiLyricText*>(event);
        if (lyric == nullptr || lyric->GetTime() >= length)
            break;
        slices.push_back({lyric->GetSyllabe()});
    }
    return slices;
}

} // namespace qn
