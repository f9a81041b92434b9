// Plays single notes at once, outside playback, as the user clicks or
// drags them: one note at a time, through the playback object's preview,
// with its instrument realized on a channel while it sounds.  GUI thread
// only.
#pragma once

namespace qn {

class CMidi;
class CMidiInstrument;
class CMidiNote;

class CMidiNotePlayer
{
public:
    // Ends the running preview; then, unless ticks is 0 or less without
    // hold, sounds the pitch for that many ticks (held: until stopped).
    static void PlayNote(int pitch, long ticks, CMidiInstrument* instrument, bool hold);
    // A note value (1 breve ... 9 a 128th) at 120 ticks a quarter, not held.
    static void PlayNoteValue(int pitch, int value, CMidiInstrument* instrument);
    // The note's pitch for its duration with its instrument.
    static void PlayNote(CMidiNote* note);
    // Ends the running preview.
    static void StopNote();
    // A previewed note ended: its instrument is let go.
    static void OnStopNote(CMidiNote* note);
    // A model closes: a preview of one of its instruments ends.
    static void OnCloseMidi(CMidi* midi);
    // The note being previewed (null before the first).
    static CMidiNote* GetPlayedNote();
};

} // namespace qn
