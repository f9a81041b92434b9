// Merge note: the least of qn::CQNMiniConsole that the score editor frame
// calls, until the mini console itself is in the tree.  At the merge this
// file and MiniConsoleForFrame.cpp go, and their includers name the mini
// console's own header instead.
#pragma once

namespace qn {

class CMidi;

class CQNMiniConsole
{
public:
    // Binds the main window's console to the MIDI model (null: none).
    // Records "CQNMiniConsole::SetMidi".
    static void SetMidi(CMidi* midi);
    // The model the main window's console is bound to.
    static CMidi* GetMidi();
};

} // namespace qn
