#include "MIDI/Twin/MidiAltTremolo.h"

#include "MIDI/Model/MidiModel.h"
#include "MIDI/Model/MidiNote.h"
#include "MIDI/Twin/Score2Midi.h"
#include "MIDI/Twin/TwinsOf.h"
#include "Score/Chunks/NoteChunk.h"
#include "Score/Chunks/StemChunk.h"
#include "Score/Spanning/LongTremoloChunkData.h"

#include <algorithm>
#include <cmath>

namespace qn {

CLongTremoloChunkData* CMidiAltTremolo::GetCorrespondingScoreTremolo() const
{
    return dynamic_cast<CLongTremoloChunkData*>(GetCorrespondingScoreObject());
}

void CMidiAltTremolo::SetCorrespondingScoreTremolo(CLongTremoloChunkData* data)
{
    SetCorrespondingScoreObject(data);
}

std::vector<long> CMidiAltTremolo::Figure(long total, int strokes, long division, long& secondStart, long& length)
{
    std::vector<long> starts;
    const double e = static_cast<double>(division) / std::pow(2.0, strokes);
    length = static_cast<long>(e - e / 3 + 0.5);
    // No note shorter than a tick.
    if (length < 1) {
        length = 0;
        secondStart = 0;
        return starts;
    }
    double m = e;
    const double last = static_cast<double>(total) - e;
    for (; m < last; m += e)
        starts.push_back(static_cast<long>(m + 0.5));
    secondStart = static_cast<long>(m + 0.5);
    return starts;
}

bool CMidiAltTremolo::HoldsLastNotesOf(const CLongTremoloChunkData& data) const
{
    const CStemChunk* stems[] = {data.GetFirstStem(), data.GetLastStem()};
    if (stems[0] == nullptr || stems[1] == nullptr)
        return true;  // a pair not whole plays nothing either way
    const CMidiNote* a = NoteTwinOf(stems[0]->GetLastNote());
    const CMidiNote* b = NoteTwinOf(stems[1]->GetLastNote());
    if (a == nullptr || b == nullptr)
        return true;  // the twins come with their notes' conversion
    return m_notes.size() == 2 && std::find(m_notes.begin(), m_notes.end(), a) != m_notes.end() &&
           std::find(m_notes.begin(), m_notes.end(), b) != m_notes.end();
}

void CMidiAltTremolo::RecalculateGroup(CMidiMeasure* measure)
{
    const CLongTremoloChunkData* data = GetCorrespondingScoreTremolo();
    // The pair as it plays now: a note moved past the other and back (an
    // undo) has kept its place in the list.
    SortNotes();
    // The pair is the last note of each stem as the stems hold them now: a
    // note given back to a stem by an undo may stand last again without
    // the pair having been taken again.
    if (data != nullptr && !HoldsLastNotesOf(*data)) {
        GetCorrespondingScoreTremolo()->ReassociateMidi();
        SortNotes();
    }
    CMidiNote* first = m_notes.size() == 2 ? m_notes[0] : nullptr;
    CMidiNote* second = m_notes.size() == 2 ? m_notes[1] : nullptr;
    if (data == nullptr || first == nullptr || first->GetNextTiedNote() != nullptr ||
        second->GetPrevTiedNote() != nullptr || !CScore2Midi::AreNotesSequential(first, second)) {
        RemoveAddedEvents();
        return;
    }
    if (measure != first->GetMeasure())
        return;
    const CMidi* midi = measure->GetMidi();
    long secondStart = 0;
    long length = 0;
    const long total = first->GetDuration() + second->GetDuration();
    const std::vector<long> starts =
        Figure(total, data->GetNum(), midi != nullptr ? midi->GetDivision() : CMidi::kDefaultDivision, secondStart,
               length);
    CMidiTrack* track = second->GetTrack();
    // Notes with no room for a stroke (cut short by the end of an overfull
    // measure) play as they are: the second note moved past the time both
    // take would land in the next measure.
    if (length <= 0 || track == nullptr || secondStart >= total) {
        RemoveAddedEvents();
        return;
    }
    RemoveAddedContinuations();
    const std::vector<CMidiTrackEvent*> reuse = GetAddedEvents();
    std::size_t index = 0;
    const long t = first->GetAbsTime();
    SetPlayLength(first, length);
    CMidiNote* last = first;
    for (std::size_t i = 0; i < starts.size(); ++i) {
        CMidiNote* source = i % 2 == 0 ? second : first;
        CMidiNote* note = MakeFigureNoteAt(source, reuse, index, t + starts[i], length, source->GetPitch());
        last->SetNextAddedNote(note);
        last = note;
    }
    // The second note itself closes the figure; its tie goes on from there.
    // Its pieces past its measure's end (no notes of the score) are parts
    // of the length it had: its move lays out those of its stroke anew,
    // and kept they would be tied on in place of those, the new ones left
    // to sound alone, one more each time.
    CMidiNote* saved = second->GetNextTiedNote();
    while (saved != nullptr && saved->GetCorrespondingScoreNote() == nullptr && saved->GetMeasure() != second->GetMeasure()) {
        CMidiNote* after = saved->GetNextTiedNote();
        if (saved->GetMeasure() != nullptr)
            saved->RemoveSelfFromMeasure(saved->GetMeasure(), true);
        else
            delete saved;
        saved = after;
    }
    second->SetNextTiedNote(nullptr);
    const long shownTime = second->GetDisplayTime();
    const long shownLength = second->GetDisplayDuration();
    track->MoveNote(second, t + secondStart, length);
    second->SetDisplayTime(shownTime);
    second->SetDisplayDuration(shownLength);
    last->SetNextAddedNote(second);
    ContinueSavedTie(second, saved);
    RemoveAdded(reuse, index);
    RemoveEventsFromUnusedMeasures();
}

} // namespace qn
