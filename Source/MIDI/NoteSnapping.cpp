#include "MIDI/NoteSnapping.h"

#include "MIDI/MidiModel.h"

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

long CNoteSnapping::GetArythmicNoteDuration(const CMidi* midi, int a, int b, ENF_DURATION value, int)
{
    if (midi == nullptr || b == 0)
        return 0;
    const long ticks = midi->GetMidiTime(value) * a / b;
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

} // namespace qn
