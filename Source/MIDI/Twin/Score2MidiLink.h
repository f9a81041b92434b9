// The score's link to its MIDI twin (Score/Structure/ScoreTwinLink.h) over
// the live conversion (CScore2Midi): each call finds the twins of the score
// objects it is given and converts what changed.  The converter installs it
// when the program loads, so that every score with a twin is followed;
// the document installs it again when it is built.
#pragma once

namespace qn {

void InstallScore2MidiLink();

} // namespace qn
