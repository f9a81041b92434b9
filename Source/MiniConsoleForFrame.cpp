// Merge note: goes with MiniConsoleForFrame.h once the mini console is in
// the tree.
#include "MiniConsoleForFrame.h"

#include "Mac/MacMFC/Core/StandInCalls.h"

namespace qn {

namespace {

CMidi* theBoundMidi = nullptr;

} // namespace

void CQNMiniConsole::SetMidi(CMidi* midi)
{
    theBoundMidi = midi;
    RecordStandInCall("CQNMiniConsole::SetMidi");
}

CMidi* CQNMiniConsole::GetMidi()
{
    return theBoundMidi;
}

} // namespace qn
