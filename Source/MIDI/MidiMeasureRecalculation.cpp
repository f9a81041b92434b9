// The recalculation of MIDI measures from the score: marks, the events set
// up again from their score twins, and the groups performed.
#include "MIDI/MidiModel.h"
#include "MIDI/MidiNoteGroup.h"
#include "MIDI/MidiRecalculator.h"
#include "MIDI/MidiStyles.h"
#include "MIDI/Score2Midi.h"

#include <algorithm>

namespace qn {

namespace {

CMidiRecalculator* RecalculatorOf(const CMidiMeasure* measure)
{
    const CMidiTrack* track = measure->GetTrack();
    const CMidiPart* part = track != nullptr ? track->GetPart() : nullptr;
    return part != nullptr ? part->GetRecalculator() : nullptr;
}

} // namespace

CMidi* CMidiMeasure::GetMidi() const
{
    return m_pTrack != nullptr ? m_pTrack->GetMidi() : nullptr;
}

void CMidiMeasure::MarkForRecalculation(bool withGroups)
{
    CMidiRecalculator* recalculator = RecalculatorOf(this);
    if (recalculator == nullptr)
        return;
    recalculator->AddDirtyMeasure(this);
    if (withGroups)
        MarkGroupsForRecalculation();
}

void CMidiMeasure::MarkGroupsForRecalculation()
{
    for (CMidiNoteGroup* group : std::vector<CMidiNoteGroup*>(m_groups))
        group->MarkMeasureForRecalculation(this);
}

void CMidiMeasure::RecalculateAll(bool withGroups)
{
    CMidiRecalculator* recalculator = RecalculatorOf(this);
    if (recalculator == nullptr)
        return;
    recalculator->AddDirtyMeasure(this);
    recalculator->RecalculateDirtyMeasures(withGroups);
}

void CMidiMeasure::SetupTimePosFromScore(bool)
{
    for (CMidiTrackEvent* event : m_events.snapshot()) {
        if (event->GetMeasure() != this || event->IsAutomatic() || event->GetStatus() == CMidiTrackEvent::kNoteOff)
            continue;
        if (event->GetCorrespondingScoreObject() == nullptr)
            continue;
        CScore2Midi::ConvertScoreChunk(event);
    }
    SortEvents();
}

void CMidiMeasure::RecalculateGroups()
{
    // The track's styles act on the notes as the score gives them, the
    // markings after them.
    CMidiStylesGroup* styles = m_pTrack != nullptr ? &m_pTrack->GetStyles() : nullptr;
    if (styles != nullptr)
        styles->RecalculateFirst(this);
    std::vector<CMidiNoteGroup*> groups = m_groups;
    std::stable_sort(groups.begin(), groups.end(), MidiGroupRecalculationOrder);
    for (CMidiNoteGroup* group : groups)
        if (std::find(m_groups.begin(), m_groups.end(), group) != m_groups.end())
            group->RecalculateGroup(this);
    if (styles != nullptr)
        styles->RecalculateLast(this);
    SortEvents();
}

void CMidiTrack::RecalculateAll(bool withGroups)
{
    CMidiRecalculator* recalculator = m_pPart != nullptr ? m_pPart->GetRecalculator() : nullptr;
    if (recalculator == nullptr)
        return;
    for (CMidiMeasure* measure = m_pFirstMeasure; measure != nullptr; measure = measure->GetNextMeasure())
        recalculator->AddDirtyMeasure(measure);
    recalculator->RecalculateDirtyMeasures(withGroups);
}

void CMidi::RecalculateAllParts(bool force)
{
    ++m_nRecalculations;
    for (CMidiPart* part : m_parts) {
        CMidiRecalculator* recalculator = part->GetRecalculator();
        if (recalculator == nullptr)
            continue;
        if (force)
            for (int i = 0; i < part->GetNumTracks(); ++i)
                for (CMidiMeasure* m = part->GetTrack(i)->GetFirstMeasure(); m != nullptr; m = m->GetNextMeasure())
                    recalculator->AddDirtyMeasure(m);
        recalculator->RecalculateDirtyMeasures(true);
    }
}

} // namespace qn
