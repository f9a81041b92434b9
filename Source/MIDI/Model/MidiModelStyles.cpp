// The playback styles as the model, its parts and their tracks pass them on.
#include "MIDI/Model/MidiModel.h"
#include "MIDI/Twin/MidiRecalculator.h"
#include "MIDI/Model/MidiStyles.h"

namespace qn {

CMidiTrack::CMidiTrack(uint32_t id, CMidiPart* part, bool tempoTrack)
    : CMidiRangeSelectionObject(id), m_pStyles(std::make_unique<CMidiStylesGroup>()), m_pPart(part),
      m_bTempoTrack(tempoTrack)
{
}

namespace {

bool TakesStyles(const CMidiTrack* track)
{
    return !track->IsTempoTrack() && !track->IsAutoDrums();
}

void MarkAllMeasures(CMidiTrack* track)
{
    for (CMidiMeasure* measure = track->GetFirstMeasure(); measure != nullptr; measure = measure->GetNextMeasure())
        measure->MarkForRecalculation(true);
}

void RecalculatePart(CMidiPart* part)
{
    if (part != nullptr && part->GetRecalculator() != nullptr)
        part->GetRecalculator()->RecalculateDirtyMeasures(true);
}

} // namespace

void CMidiTrack::AddStyle(CMidiStyle* style)
{
    if (style == nullptr || !TakesStyles(this))
        return;
    m_pStyles->AddStyle(style);
    MarkAllMeasures(this);
    RecalculatePart(m_pPart);
}

void CMidiTrack::RemoveStyle(MidiGroupType type)
{
    if (m_pStyles->GetStyle(type) == nullptr)
        return;
    m_pStyles->RemoveStyle(type);
    MarkAllMeasures(this);
    RecalculatePart(m_pPart);
}

void CMidiPart::AddStyle(CMidiStyle* style)
{
    if (style == nullptr)
        return;
    m_pStyles->AddStyle(style);
    // Every track takes the style before the part's measures are
    // recalculated once.
    bool changed = false;
    for (CMidiTrack* track : m_tracks)
        if (TakesStyles(track)) {
            track->m_pStyles->AddStyle(style);
            MarkAllMeasures(track);
            changed = true;
        }
    if (changed)
        RecalculatePart(this);
}

void CMidiPart::RemoveStyle(MidiGroupType type)
{
    // The part's own reference goes last, after the recalculation, so
    // neither the tracks nor the notes the style made refer to a deleted
    // style.
    bool changed = false;
    for (CMidiTrack* track : m_tracks)
        if (track->m_pStyles->GetStyle(type) != nullptr) {
            track->m_pStyles->RemoveStyle(type);
            MarkAllMeasures(track);
            changed = true;
        }
    if (changed)
        RecalculatePart(this);
    m_pStyles->RemoveStyle(type);
}

void CMidi::AddStyle(CMidiStyle* style)
{
    if (style == nullptr)
        return;
    m_pStyles->AddStyle(style);
    for (CMidiPart* part : m_parts)
        part->AddStyle(style);
}

void CMidi::RemoveStyle(MidiGroupType type)
{
    for (CMidiPart* part : m_parts)
        part->RemoveStyle(type);
    m_pStyles->RemoveStyle(type);
}

void CMidi::OnStyleChanged()
{
    RecalculateAllParts(true);
}

} // namespace qn
