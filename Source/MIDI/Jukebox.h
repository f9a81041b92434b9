// The jukebox: a playlist of MIDI files played one after another.  So far
// the least of it: the playlist dialog (no form, answered through the modal
// seam), the floating window's one instance without a window, and the
// playing question; their calls are recorded.
#pragma once

#include "Mac/MacMFC/Controls/Dialog.h"

namespace qn {

class CJukebox
{
public:
    // True when the jukebox holds a loaded MIDI file that playback plays;
    // nothing loads one yet.
    static bool IsPlaying();
};

// The playlist dialog; its end code 1 (OK) opens the floating jukebox.
class CJukeboxDialog : public CDialog
{
    DECLARE_DYNAMIC(CJukeboxDialog)
public:
    explicit CJukeboxDialog(CWnd* pParent = nullptr);
    // Records "CJukeboxDialog::DoModal", then runs.
    int DoModal() override;
};

// The floating jukebox window, one at most.
class CJukeboxFloating
{
public:
    // The window; made when create is true and none exists (recorded as
    // "CJukeboxFloating::Create"), else null when none exists.
    static CJukeboxFloating* GetInstance(bool create, CWnd* parent);
    // Deletes the window when it exists.
    static void DeleteInstance();

    // Brings the window to the front (records "CJukeboxFloating::Raise").
    void Raise();
    // Shows (SW_SHOW) or hides the window (records "CJukeboxFloating::ShowWindow(<show>)").
    void ShowWindow(int show);
    bool IsWindowVisible() const { return m_bVisible; }
    CWnd* GetParent() const { return m_pParent; }

private:
    explicit CJukeboxFloating(CWnd* parent) : m_pParent(parent) {}
    CWnd* m_pParent = nullptr;
    bool m_bVisible = false;
};

} // namespace qn
