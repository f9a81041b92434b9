// The notation of one voice of a measure in words, for tests that check
// what a conversion wrote: one word per event of the voice, a value letter
// (B w h q 8 16 32 64 128), its dots, "r" before a rest, the count of notes
// of a chord in brackets, "~" after a tied note, and "3:2" style after a
// note in a tuplet.
#pragma once

#include "Score/Chunks/NoteChunk.h"
#include "Score/Chunks/StemChunk.h"
#include "Score/Chunks/VerticalEventChunk.h"
#include "Score/Spanning/TupletChunkData.h"
#include "Score/Structure/Measure.h"

#include <sstream>
#include <string>

namespace qn::test {

inline std::string NotationWords(const CMeasure* measure, int voice = 0)
{
    static const char* const kNames[] = {"?", "B", "w", "h", "q", "8", "16", "32", "64", "128"};
    std::ostringstream out;
    if (measure == nullptr)
        return "no measure";
    for (CVerticalEventChunk* event : measure->GetVerticalEvents()) {
        CDurationChunk* chunk = event->GetVoiceChunk(voice);
        if (chunk == nullptr)
            continue;
        if (out.tellp() > 0)
            out << ' ';
        const bool rest = chunk->GetType() != CStemChunk::kType;
        if (rest)
            out << 'r';
        const int value = chunk->GetDuration();
        out << (value >= 1 && value <= 9 ? kNames[value] : "?") << std::string(chunk->GetNumDots(), '.');
        if (rest)
            continue;
        int count = 0;
        bool tied = false;
        for (CNoteBaseChunk* note = chunk->GetFirstNote(); note != nullptr; note = chunk->GetNextNote(note)) {
            ++count;
            tied = tied || note->GetNextTiedNote() != nullptr;
        }
        if (count > 1)
            out << '(' << count << ')';
        if (tied)
            out << '~';
        if (const CTupletChunkData* tuplet = chunk->GetTuplet(0))
            out << ' ' << tuplet->GetActual() << ':' << tuplet->GetNormal();
    }
    return out.str();
}

} // namespace qn::test
