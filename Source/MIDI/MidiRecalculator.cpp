#include "MIDI/MidiRecalculator.h"

#include "MIDI/MidiEventOrder.h"
#include "MIDI/MidiModel.h"
#include "MIDI/MidiStyles.h"

#include <algorithm>

namespace qn {

namespace {

// Empties the set at the cost of the measures it may hold: clear() wipes
// the whole bucket array, which stays as large as the largest run made (a
// whole score's), so that every small edit would pay for the score.
void EmptyOf(std::unordered_set<const CMidiMeasure*>& set, const std::vector<CMidiMeasure*>& held)
{
    for (auto it = held.begin(); it != held.end() && !set.empty(); ++it)
        set.erase(*it);
    if (!set.empty())
        set.clear();
}

} // namespace

thread_local int CMidiRecalculator::s_nHolds = 0;

bool CMidiRecalculator::AddDirtyMeasure(CMidiMeasure* measure)
{
    if (measure == nullptr || !m_members.insert(measure).second)
        return false;
    // Before the measures that order equal: the first one not ordering before it.
    const auto at = std::lower_bound(m_dirty.begin(), m_dirty.end(), measure, MidiMeasureComparer);
    m_dirty.insert(at, measure);
    m_new.push_back(measure);
    return true;
}

void CMidiRecalculator::RemoveDirtyMeasure(CMidiMeasure* measure)
{
    m_processing.erase(measure);
    m_neighbours.erase(measure);
    if (m_members.erase(measure) == 0)
        return;
    m_dirty.erase(std::remove(m_dirty.begin(), m_dirty.end(), measure), m_dirty.end());
    m_new.erase(std::remove(m_new.begin(), m_new.end(), measure), m_new.end());
}

void CMidiRecalculator::MarkStyleNeighbours(CMidiMeasure* measure)
{
    const CMidiTrack* track = measure->GetTrack();
    if (track == nullptr || m_neighbours.count(measure) != 0 || !track->GetStyles().ReachesNeighbours())
        return;
    for (CMidiMeasure* neighbour : {measure->GetPrevMeasure(), measure->GetNextMeasure()})
        if (AddDirtyMeasure(neighbour))
            m_neighbours.insert(neighbour);
}

void CMidiRecalculator::RecalculateDirtyMeasures(bool withGroups)
{
    if (m_dirty.empty() || IsHeld())
        return;
    ++m_nRuns;
    // Expansion: what a marked measure marks is expanded in the next pass.
    while (!m_new.empty()) {
        std::vector<CMidiMeasure*> batch;
        batch.swap(m_new);
        for (auto it = batch.rbegin(); it != batch.rend(); ++it) {
            CMidiMeasure* measure = *it;
            if (m_members.count(measure) == 0)
                continue;  // removed meanwhile
            if (withGroups) {
                measure->MarkGroupsForRecalculation();
                MarkStyleNeighbours(measure);
            }
            if (CMidiSystem* system = measure->GetSystem())
                AddDirtyMeasure(system->GetTempoMeasure());
        }
    }
    // Systems may have been renumbered since the measures were marked.
    std::stable_sort(m_dirty.begin(), m_dirty.end(), MidiMeasureComparer);
    // Marks made while the measures are worked on wait for the next run.
    const std::vector<CMidiMeasure*> dirty = std::move(m_dirty);
    m_dirty.clear();
    m_new.clear();
    m_processing.swap(m_members);
    EmptyOf(m_members, {});  // the last run's, emptied at its end
    EmptyOf(m_neighbours, dirty);
    if (CMidi* midi = dirty.front()->GetMidi())
        midi->UpdateDefaultTempoEvent();
    bool startsDone = false;
    for (CMidiMeasure* measure : dirty) {
        if (m_processing.count(measure) == 0)
            continue;
        CMidiSystem* system = measure->GetSystem();
        if (!startsDone && system != nullptr && !system->IsLockedToTimeSignature()) {
            system->UpdateStartTime();
            startsDone = true;
        }
        measure->SetupTimePosFromScore(false);
        ++m_nMeasureRecalculations;
    }
    if (withGroups)
        for (CMidiMeasure* measure : dirty)
            if (m_processing.count(measure) != 0)
                measure->RecalculateGroups();
    EmptyOf(m_processing, dirty);
}

} // namespace qn
