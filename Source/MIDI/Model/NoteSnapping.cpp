#include "MIDI/Model/NoteSnapping.h"

#include "MIDI/Model/MidiChannelEvent.h"
#include "MIDI/Model/MidiModel.h"
#include "MIDI/Model/MidiNote.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace qn {

namespace {

struct SnapGrid
{
    unsigned command;
    ENF_DURATION value;
    int a;
    int b;
};

// The snap commands of the MIDI views (their order is not that of size).
constexpr SnapGrid kSnapGrids[] = {
    {22402, kWhole, 1, 1}, {22403, kHalf, 1, 1}, {22404, kEighth, 1, 1}, {22405, kEighth, 2, 3},
    {22406, kQuarter, 1, 1}, {22407, k16th, 1, 1}, {22408, k16th, 2, 3}, {22409, k32nd, 1, 1},
    {22410, k32nd, 2, 3},
};
constexpr unsigned kNoSnap = 22401;
constexpr SnapGrid kOtherGrid = {0, k128th, 1, 1};

} // namespace

long CNoteSnapping::GetArythmicNoteDuration(const CMidi* midi, int a, int b, ENF_DURATION value, int dots)
{
    if (midi == nullptr || b == 0)
        return 0;
    long long part = midi->GetMidiTime(value);
    long long total = part;
    for (int dot = 0; dot < dots && part > 0; ++dot) {
        part >>= 1;
        total += part;
    }
    const long long ticks = total * a / b;
    // A grid finer than a tick (the 128th at a small division) is one tick.
    return ticks < 1 ? 1 : ticks;
}

long CNoteSnapping::GetSnapDuration(const CMidi* midi, unsigned command)
{
    if (command == kNoSnap)
        return 1;
    SnapGrid grid = kOtherGrid;
    for (const SnapGrid& each : kSnapGrids)
        if (each.command == command)
            grid = each;
    return GetArythmicNoteDuration(midi, grid.a, grid.b, grid.value, 0);
}

void CNoteSnapping::SnapBeginDuration(CMidiTrack* track, long startGrid, long durationGrid)
{
    if (track == nullptr)
        return;
    // A measure's snapping can move events into later measures, never
    // remove measures.  Each event moves once: one moved on, whose place is
    // on the grid of the measure it came from, would move again on the
    // grid of the measure it came to, counted from that measure's start
    // (with a grid longer than the measure, on into each system appended
    // for it, without end).  So every measure's events are taken before
    // any moves.
    std::vector<std::pair<CMidiMeasure*, std::vector<CMidiTrackEvent*>>> measures;
    for (CMidiMeasure* measure = track->GetFirstMeasure(); measure != nullptr; measure = measure->GetNextMeasure())
        measures.emplace_back(measure, measure->GetEvents());
    for (const auto& [measure, events] : measures)
        SnapEventsOfMeasure(measure, events, startGrid, durationGrid);
}

void CNoteSnapping::SnapBeginDuration(CMidiPart* part, long startGrid, long durationGrid)
{
    if (part == nullptr)
        return;
    for (int i = 0; i < part->GetNumTracks(false); ++i)
        SnapBeginDuration(part->GetTrack(i), startGrid, durationGrid);
}

void CNoteSnapping::SnapBeginDurationInMeasure(CMidiMeasure* measure, long startGrid, long durationGrid)
{
    if (measure != nullptr)
        SnapEventsOfMeasure(measure, measure->GetEvents(), startGrid, durationGrid);
}

void CNoteSnapping::SnapEventsOfMeasure(CMidiMeasure* measure, std::vector<CMidiTrackEvent*> events, long startGrid,
                                        long durationGrid)
{
    // A track the model makes itself (the drum plan's) is made again from
    // what it is made of: its events are not the user's to move.
    CMidiTrack* track = measure->GetTrack();
    if (track != nullptr && !track->IsEditable())
        return;
    const long start = std::max(1L, startGrid);
    const long length = std::max(1L, durationGrid);
    const CMidiSystem* system = measure->GetSystem();
    const long systemStart = system != nullptr ? system->GetStartTime() : 0;

    // Only those still in the measure are read: the snapping of a measure
    // before can have taken some away (the later pieces of a note made
    // again, the strokes of a tremolo whose note went).
    const std::vector<CMidiTrackEvent*> present = measure->GetEvents();
    events.erase(std::remove_if(events.begin(), events.end(),
                                [&present](CMidiTrackEvent* event) {
                                    return std::find(present.begin(), present.end(), event) == present.end();
                                }),
                 events.end());
    events.erase(std::remove_if(events.begin(), events.end(),
                                [](CMidiTrackEvent* event) {
                                    if (dynamic_cast<CMidiDurationEndEvent*>(event) != nullptr)
                                        return true;
                                    // The notes a group adds to perform a marking (a trill's) are
                                    // the group's, made again from its note: one moved would be
                                    // deleted by the group's next working-out, maybe while the
                                    // move still held it (a move that brings a new system).  The
                                    // note they perform plays only its first stroke, whose length
                                    // is no measure of the note's: it keeps its notated place.
                                    if (event->IsAutomatic())
                                        return true;
                                    const auto* note = dynamic_cast<CMidiNote*>(event);
                                    return note != nullptr &&
                                           (note->GetPrevTiedNote() != nullptr || note->GetNextAddedNote() != nullptr);
                                }),
                 events.end());
    for (CMidiTrackEvent* event : events) {
        // A note removed above can take other events with it (the strokes
        // a tremolo added): only those still in the measure are read.
        const std::vector<CMidiTrackEvent*> now = measure->GetEvents();
        if (std::find(now.begin(), now.end(), event) == now.end())
            continue;
        if (m_bSelectedOnly && !event->IsSelected())
            continue;
        const long time = event->GetTime();
        const long remainder = time % start;
        const long snapped = time - remainder + (remainder > start / 2 ? start : 0);
        if (auto* note = dynamic_cast<CMidiNote*>(event)) {
            const long total = note->GetTotalDuration(kMidiPlayTime);
            const long rest = total % length;
            long rounded = total - rest;
            if ((m_nRoundingMode == kRoundNearest && rest > length / 2) || (m_nRoundingMode == kRoundUp && rest > 0))
                rounded += length;
            if (rounded <= 0) {
                if (m_pOperator != nullptr)
                    note->OpRemove(m_pOperator);
                else
                    note->RemoveSelfFromMeasure(measure, true);
                continue;
            }
            if (m_pOperator != nullptr)
                note->OpChangeTimeAndDuration(m_pOperator, snapped + systemStart, rounded);
            else if (track != nullptr)
                track->MoveNote(note, snapped + systemStart, rounded);
        } else if (snapped != time) {
            if (m_pOperator != nullptr)
                event->OpChangeTime(m_pOperator, snapped + systemStart);
            else
                event->SetTimes(snapped, snapped);
        }
    }
    measure->SortEvents();
}

} // namespace qn
