#include "MIDI/MidiConsole.h"

#include "Mac/MacMFC/Core/StandInCalls.h"

namespace qn {

CMidiConsole* CMidiConsole::m_pInstance = nullptr;

CMidiConsole::CMidiConsole(CMidi* midi, CWnd*) : m_pMidi(midi)
{
    // One console at a time: a second one takes the place of the first.
    delete m_pInstance;
    m_pInstance = this;
    RecordStandInCall("CMidiConsole::CMidiConsole");
}

CMidiConsole::~CMidiConsole()
{
    if (m_pInstance == this)
        m_pInstance = nullptr;
}

void CMidiConsole::SetMidi(CMidi* midi)
{
    m_pMidi = midi;
    RecordStandInCall("CMidiConsole::SetMidi");
}

void CMidiConsole::Close()
{
    RecordStandInCall("CMidiConsole::Close");
    delete this;
}

} // namespace qn
