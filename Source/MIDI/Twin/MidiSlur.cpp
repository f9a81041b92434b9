#include "MIDI/Twin/MidiSlur.h"

#include "MIDI/Model/MidiModel.h"
#include "MIDI/Model/MidiNote.h"
#include "MIDI/Twin/Score2Midi.h"
#include "Score/Spanning/SlurChunkData.h"

#include <algorithm>

namespace qn {

CSlurChunkData* CMidiSlur::GetCorrespondingScoreSlur() const
{
    return dynamic_cast<CSlurChunkData*>(GetCorrespondingScoreObject());
}

void CMidiSlur::SetCorrespondingScoreSlur(CSlurChunkData* data)
{
    SetCorrespondingScoreObject(data);
}

long CMidiSlur::GetEndTime() const
{
    long end = 0;
    for (CMidiNote* note : m_notes) {
        CMidiMeasure* measure = note->GetMeasure();
        const CMidiSystem* system = measure != nullptr ? measure->GetSystem() : nullptr;
        if (system == nullptr)
            continue;
        long offset = note->GetTime();
        long length = note->GetDuration();
        // As converted: what the markings made of the note does not move the end.
        if (CNoteBaseChunk* score = note->GetCorrespondingScoreNote())
            length = CScore2Midi::GetNoteDuration(score, measure, offset);
        end = std::max(end, system->GetStartTime() + offset + length);
    }
    return end;
}

long CMidiSlur::SlurredLength(long time, long length, long end, int percent, bool off)
{
    long long wanted = length;
    if (!off)
        wanted += static_cast<long long>(length) * percent / 100;
    if (time + wanted > end)
        wanted = static_cast<long long>(end) - time;
    return wanted > 0 ? static_cast<long>(wanted) : 0;
}

bool CMidiSlur::RemoveNote(CMidiNote* note)
{
    return RemoveNoteAndAddedEvents(note);
}

void CMidiSlur::RecalculateGroup(CMidiMeasure* measure)
{
    const CSlurChunkData* slur = GetCorrespondingScoreSlur();
    if (slur == nullptr) {
        RemoveAddedEvents();
        return;
    }
    const long end = GetEndTime();
    for (CMidiNote* note : NotesToPerform(measure)) {
        if (note->GetNextTiedNote() != nullptr)
            continue;
        const long length = SlurredLength(note->GetAbsTime(), note->GetDuration(), end,
                                          slur->GetExtendDurationValue(), slur->IsExtendDurationOff());
        if (length <= 0)
            continue;
        SetPlayLength(note, length);
        ListContinuations(note);
    }
    RemoveEventsFromUnusedMeasures();
}

} // namespace qn
