#include "Score/Chunks/PitchNames.h"

namespace qn {

void KeyOfPitch(int pitch, int& octave, int& step, bool& black)
{
    const int semitone = (pitch % 12 + 12) % 12;
    octave = (pitch - semitone) / 12;
    // From E on the white keys are one semitone closer: close the gap.
    const int key = semitone > 4 ? semitone + 1 : semitone;
    black = key % 2 != 0;
    step = key / 2;
}

CString KeyNameOfPitch(int pitch)
{
    int octave = 0;
    int step = 0;
    bool black = false;
    KeyOfPitch(pitch, octave, step, black);
    CString name("CDEFGAB"[step]);
    if (black)
        name += '#';
    return name;
}

} // namespace qn
