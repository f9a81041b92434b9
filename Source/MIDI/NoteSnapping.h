// Snapping of note starts and lengths to the grid of the MIDI views.  So
// far the grid arithmetic: the length of a grid step in ticks for a snap
// command, never below one tick.
#pragma once

#include "Score/Chunks/NoteValues.h"

namespace qn {

class CMidi;

class CNoteSnapping
{
public:
    // The ticks of the note value in the model's division times a / b
    // (integer division), at least 1; 0 without a model or with b 0.
    static long GetArythmicNoteDuration(const CMidi* midi, int a, int b, ENF_DURATION value, int dots);
    // The grid of a snap command 22401..22410 (22401: no snapping, 1 tick);
    // any other command snaps to the hundred-twenty-eighth note.
    static long GetSnapDuration(const CMidi* midi, unsigned command);
};

} // namespace qn
