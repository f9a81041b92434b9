// The MIDI twins of a playback order's entries: the system a played entry
// sounds, for the playback and the views that walk the order.
#pragma once

namespace qn {

class CMidiSystem;
class CPlaybackOrder;

// The twin of the entry's score system; null past either end, for an entry
// without a system or a system without a twin.
CMidiSystem* GetMidiSystem(const CPlaybackOrder& order, int index);

} // namespace qn
