// The keys of MIDI pitches (60 = middle C) as notation names them.
#pragma once

#include "Mac/MacMFC/Core/String.h"

namespace qn {

// The key of a pitch: its octave (pitch / 12), the letter step of its white
// key or of the white key below a black one (0 = C ... 6 = B), and whether
// the key is black.
void KeyOfPitch(int pitch, int& octave, int& step, bool& black);
// The key's name without its octave: "C", "C#", ... "B".
CString KeyNameOfPitch(int pitch);

} // namespace qn
