#include "MIDI/MidiConsole.h"

#include "Mac/MacMFC/Core/StandInCalls.h"

namespace qn {

CMidiConsole* CMidiConsole::m_pInstance = nullptr;

void CMidiConsole::Close()
{
    m_bVisible = false;
    RecordStandInCall("CMidiConsole::Close");
}

} // namespace qn
