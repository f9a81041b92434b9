// Where the MIDI layer's reports and requests reach the program: the views
// of a model's document, its MIDI views (opened on a track too), the
// consoles, the command states and the document's transport.
#pragma once

namespace qn {

// Installs the program's answers (MidiPlaybackViews.h); the application
// does at start, tests that run the MIDI dialogs' view updates do too.
void InstallPlaybackViews();

} // namespace qn
