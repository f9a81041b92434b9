// Where the installed program keeps its data files (sample scans, the
// recognizer's models): the folder "Resources" beside the executable's
// "bin" folder.  The build tree is laid out the same way.
#pragma once
// InitInstance (App/Application/Quillatone4AppStartup.cpp) runs in a fixed order: the
// framework's start, the splash screen (:/splash/TarvelSplash_eng.png or _ger.png, closed once the
// main window shows; a close handled while start-up still runs events ends the program without
// entering the event loop), a factory reset when the "ResetToFactoryDefault" entry asks for one (the
// whole settings store is cleared), the music font, the recent files, the application as the global
// properties owner, the language dialog when no language is stored (before the main window exists),
// both settings sets, the recognizer's model folder and the sample scans (both in the install layout's
// data folder, App/Settings/InstallLayout.h: "Resources" beside "bin", redirectable for tests,
// its "Manuals" folder the manual folder GetManualDirectory; samples are created exclusively, never
// over anything the user has under their names), the six document templates, the main window (through
// a factory tests can replace; a frame that fails to load ends start-up with FALSE and nothing
// posted), MIDI playback and where its reports and the MIDI dialogs' requests go
// (App/Application/PlaybackViews.h: InstallPlaybackViews, the document's views, its MIDI views opened on a
// track, the consoles), the geometry, the start counter (hidden setting 146; the about box at the
// first start, a congratulation and the about box at every 1000th), the scanner bit of the mode word,
// and then the prompts posted for after start-up (only the crash-recovery offer when recovery copies
// exist; otherwise the task window when setting 67 is on, the quick-reference question and the quick-
// keys question, in that order) and last the queued opens.

#include "Mac/MacMFC/Core/String.h"

class QString;

namespace qn {

// The data folder, or the entry sub below it ("Samples", "vireo"); no
// trailing "/".
CString GetInstalledDataDir(const char* sub = nullptr);
// The folder the user manuals go in: "Manuals" in the data folder; no
// trailing "/".
CString GetManualDirectory();
// Looks in folder instead from now on (tests); an empty text goes back to
// the folder beside the executable.
void RedirectInstalledData(const QString& folder);

} // namespace qn
