// Where playback reports go: the views of the model's document, its MIDI
// views, the main window's mini console, the MIDI console and the command
// states.  The application installs these on the GUI thread; an empty
// member sends nothing (a model without document, the tests' own).
#pragma once

#include <functional>
#include <memory>

namespace qn {

class CMidi;
class CMidiPart;
class CMidiTrack;
class CObject;
class CView;

// Reports go out through MIDI/Playback/MidiPlaybackViews.h (views, MIDI views, the consoles, command
// states), which the application installs at start-up; the hints are qn::CPlayHighlight (1) and
// qn::CPlayTimeHint (2) in MIDI/Playback/PlayHighlight.h.
//
// Edits only flag the instruments whose use changed; the assignment runs when playback realizes the
// model (UpdateAssignmentForPlayback), so that an edit and its undo leave every device and channel as
// it was. Its constructor neither reads the stored mask nor starts the echo (main and playback do);
// OpenDevices (no device dialog calls it yet) has the open scores recompute their time positions and
// an open MIDI console close and open again for the active document, through hooks of
// MIDI/Playback/MidiPlaybackViews.h the program installs.
struct MidiPlaybackViews
{
    // All views of the model's document: UpdateAllViews(null, code, hint).
    std::function<void(CMidi* midi, long long code, CObject* hint)> updateAllViews;
    // The document's MIDI views only.
    std::function<void(CMidi* midi, long long code, CObject* hint)> updateMidiViews;
    // The mini console and the MIDI console: a period passed.
    std::function<void(CMidi* midi)> consolesPeriod;
    // The mini console and the MIDI console: data changed (13 playback,
    // 14 tempo).
    std::function<void(CMidi* midi, long long code)> consolesUpdate;
    // The enabled and checked states of the commands.
    std::function<void()> updateCommandUI;
    // The output devices changed: every open score recomputes its time
    // positions, and the MIDI console (closed by then) opens again for the
    // document of the model it showed (none: the active document).
    std::function<void()> recomputeDocumentTimes;
    // Closes the MIDI console if one is open, giving the model it showed;
    // false when none was open.
    std::function<bool(CMidi*& shown)> closeConsole;
    std::function<void(CMidi*)> reopenConsole;
    // Runs a command of the model's document (play/pause, stop, rewind,
    // default tempo, the console command).
    std::function<void(CMidi* midi, unsigned int command)> documentCommand;
    // Opens a new MIDI view of the model's document on a part and a track
    // (view type 0 piano roll, 1 event list).
    std::function<void(CMidi* midi, int viewType, CMidiPart* part, CMidiTrack* track)> openMidiView;
    // The MIDI console's invisible view, through which its document's
    // updates reach the console, and its move to the document of a model
    // (away from any document for a null model or one without document).
    std::function<std::unique_ptr<CView>()> makeConsoleProxy;
    std::function<void(CView* proxy, CMidi* midi)> attachConsoleProxy;
};

void SetMidiPlaybackViews(MidiPlaybackViews views);
const MidiPlaybackViews& GetMidiPlaybackViews();

} // namespace qn
