// Whether a vertical event has a note drawn on the staff above or below its
// own (a pitch word with a staff band): such notes read that staff's clef
// and accidentals, and that staff's events read theirs.
#pragma once

#include "Score/Chunks/MeasureChunk.h"
#include "Score/Chunks/NoteChunk.h"
#include "Score/Chunks/StemChunk.h"
#include "Score/Chunks/VerticalEventChunk.h"

namespace qn {

inline bool HasNotesOfOtherStaves(const CVerticalEventChunk& event)
{
    for (int voice = 0; voice < CVerticalEventChunk::kVoices; ++voice) {
        const CDurationChunk* chunk = event.GetVoiceChunk(voice);
        if (chunk == nullptr || chunk->GetType() != CStemChunk::kType)
            continue;
        for (const CNoteChunk* note : static_cast<const CStemChunk*>(chunk)->GetNotes().GetList())
            if ((note->GetPitch() & (kPitchStaffBelow | kPitchStaffAbove)) != 0)
                return true;
    }
    return false;
}

} // namespace qn
