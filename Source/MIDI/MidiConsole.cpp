#include "MIDI/MidiConsole.h"

#include "Mac/MacMFC/Core/StandInCalls.h"
#include "Mac/MacMFC/WinApi/WinApiWindows.h"
#include "Mac/MacMFC/Window/Wnd.h"

#include <string>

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

void CMidiConsole::UpdateData(CQuillatone4Doc*, long long code, void*)
{
    if (m_pInstance != nullptr)
        RecordStandInCall("CMidiConsole::UpdateData(" + std::to_string(code) + ")");
}

void CMidiConsole::Close()
{
    RecordStandInCall("CMidiConsole::Close");
    delete this;
}

void CMidiConsole::GetWindowRect(CRect* rect) const
{
    if (rect != nullptr)
        *rect = m_rect;
}

void CMidiConsole::SetWindowPos(const CWnd* after, int x, int y, int cx, int cy, unsigned int flags)
{
    RecordStandInCall("CMidiConsole::SetWindowPos(" + std::to_string(x) + "," + std::to_string(y) + "," +
                      std::to_string(cx) + "," + std::to_string(cy) + "," + std::to_string(flags) + "," +
                      (after == &CWnd::wndTopMost ? "topmost" : "other") + ")");
    if ((flags & SWP_NOSIZE) == 0) {
        m_rect.right = m_rect.left + cx;
        m_rect.bottom = m_rect.top + cy;
    }
    if ((flags & SWP_NOMOVE) == 0)
        m_rect.OffsetRect(x - m_rect.left, y - m_rect.top);
}

} // namespace qn
