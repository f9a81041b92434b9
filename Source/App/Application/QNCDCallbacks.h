// The two entries through which a CD-writing component has a score saved as
// a MIDI file or rendered into an audio file.  They belong to the program
// (no library exports them); nothing in the program calls them.
#pragma once
// The CD writer's callbacks (App/Application/QNCDCallbacks.h, not exported) save an open score
// document of the path, or one opened for the call and closed after (never one the user had open under
// another spelling of the path), as a MIDI file or rendered audio; the result is 1 only when the file
// was written (audio: and reads back), and quiet mode is cleared on every way out.

namespace qn {

// Saves the score document of scorePath (open already, or opened for the
// call and closed again) as a MIDI file at midiPath; 1 when it was written,
// 0 when the score could not be found, opened or saved.
int QNCD_Callback(const char* scorePath, const char* midiPath);
// Renders the score of scorePath through its score view into audioPath; 1
// when the file was written and can be read, else 0.
int QNCD_Callback2(const char* scorePath, const char* audioPath);

} // namespace qn
