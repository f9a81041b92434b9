#include "MIDI/Twin/MidiTrill.h"

#include "MIDI/Model/MidiModel.h"
#include "MIDI/Model/MidiNote.h"
#include "MIDI/Twin/Score2Midi.h"
#include "Score/Chunks/NoteChunk.h"
#include "Score/Spanning/TrillChunkData.h"

#include <cmath>

namespace qn {

long CMidiTrill::TrillStep(long length, long division, int rate)
{
    if (length < 1)
        length = 1;
    if (rate <= 0 || division <= 0)
        return 0;
    const long pairs = static_cast<long>(std::ceil(static_cast<double>(length) / division * rate * 0.5));
    if (pairs <= 0)
        return 0;
    return length / (2 * pairs);
}

bool CMidiTrill::RemoveNote(CMidiNote* note)
{
    return RemoveNoteAndAddedEvents(note);
}

void CMidiTrill::RecalculateGroup(CMidiMeasure* measure)
{
    const auto* trill = dynamic_cast<const CTrillChunkData*>(GetCorrespondingScoreObject());
    if (trill == nullptr) {
        RemoveAddedEvents();
        return;
    }
    const std::vector<CMidiTrackEvent*> reuse = AddedIn(measure);
    std::size_t index = 0;
    const CMidi* midi = measure->GetMidi();
    const long division = midi != nullptr ? midi->GetDivision() : CMidi::kDefaultDivision;
    for (CMidiNote* note : NotesToPerform(measure)) {
        const auto* score = dynamic_cast<const CNoteChunk*>(note->GetCorrespondingScoreNote());
        if (score == nullptr)
            continue;  // tablature notes are not trilled
        CMidiNote* saved = note->GetNextTiedNote();
        note->SetNextTiedNote(nullptr);
        const long length = std::max(note->GetDuration(), 1L);
        const long start = note->GetTime();
        const long step = TrillStep(length, division, trill->GetValue());
        CMidiNote* last = note;
        if (step > 0) {
            SetPlayLength(note, step);
            int upper = score->GetMidiPitch(score->GetPitch() + 1, static_cast<unsigned char>(trill->GetAccidental()));
            upper = upper > 0 ? CMidiNote::ClampPitch(upper) : note->GetPitch();
            for (long k = 1; start + (k + 1) * step <= start + length; ++k) {
                CMidiNote* added =
                    MakeFigureNote(note, reuse, index, start + k * step, step, k % 2 == 1 ? upper : note->GetPitch());
                last->SetNextAddedNote(added);
                last = added;
            }
            if (last->GetTime() + last->GetDuration() != start + length) {
                last->SetDurations(start + length - last->GetTime(), start + length - last->GetTime());
                last->ForceUpdateEndEvent(last->GetTime(), last->GetDuration());
            }
        }
        if (last == note)
            note->SetNextTiedNote(saved);  // not trilled: the tie stays
        else
            ContinueSavedTie(last, saved);
    }
    RemoveAdded(reuse, index);
    RemoveEventsFromUnusedMeasures();
}

} // namespace qn
