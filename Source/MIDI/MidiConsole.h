// The MIDI console: the playback console window of one MIDI model at a
// time.  So far the least of it: the one open instance, the model it shows,
// its visibility and the two flags the frames read, and closing; it has no
// window yet.  Its calls are recorded.
#pragma once

#include "Mac/MacMFC/Core/Geometry.h"

namespace qn {

class CMidi;
class CQuillatone4Doc;
class CWnd;

class CMidiConsole
{
public:
    // The open console; null when none is open.  The constructor sets it,
    // the destructor clears it.
    static CMidiConsole* m_pInstance;

    CMidiConsole(CMidi* midi, CWnd* parent);
    ~CMidiConsole();
    CMidiConsole(const CMidiConsole&) = delete;
    CMidiConsole& operator=(const CMidiConsole&) = delete;

    // Shows another model; records "CMidiConsole::SetMidi".
    void SetMidi(CMidi* midi);
    CMidi* GetMidi() const { return m_pMidi; }
    // Passes an update code to the open console, if any (18 programme
    // changes, 13 play and record state); records "CMidiConsole::UpdateData(<code>)".
    static void UpdateData(CQuillatone4Doc* document, long long code, void* data);
    // Closes the console: the object is deleted (records "CMidiConsole::Close").
    void Close();

    void ShowWindow(int show) { m_bVisible = show != 0; }
    bool IsWindowVisible() const { return m_bVisible; }
    // The place of its window on the desktop (empty until placed) and the
    // window's move: `flags` as the framework's windows take them (no size,
    // no move); `after` the z-order place.  Records
    // "CMidiConsole::SetWindowPos(x,y,cx,cy,flags,topmost)".
    void GetWindowRect(CRect* rect) const;
    void SetWindowPos(const CWnd* after, int x, int y, int cx, int cy, unsigned int flags);

    // Set at construction: the console follows the frame the user
    // activates (cleared only while it hides one of its own windows).
    unsigned char m_bFollowsActiveFrame = 1;
    // Set at construction: the frames clear it before they close the
    // console, so that such a close is not taken as the user's.
    unsigned char m_bClosedByUser = 1;

private:
    CMidi* m_pMidi = nullptr;
    bool m_bVisible = false;
    CRect m_rect{0, 0, 0, 0};
};

} // namespace qn
