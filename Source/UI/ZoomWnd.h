// The magnifier ("Scan View Window"): one window for the whole program that
// shows, enlarged, the part of a page image or of a score under the mouse of
// its active source view.  So far the least of it: the list of source
// widgets, the active one first, and a visibility flag; its refreshes are
// recorded (qn::RecordStandInCall).  No window, no picture yet.
#pragma once

#include "Mac/MacMFC/Core/Geometry.h"

#include <vector>

class QWidget;

namespace qn {

class CZoomWnd
{
public:
    // Makes the one magnifier when there is none yet; returns it.
    static CZoomWnd* CreateEx();

    // Puts a source first (once).
    void PushServer(QWidget* source);
    void SetActiveServer(QWidget* source) { PushServer(source); }
    // Forgets a source; the number of sources left.
    int RemoveServer(QWidget* source);
    const std::vector<QWidget*>& GetServers() const { return m_servers; }
    bool IsWindowVisible() const { return m_bVisible; }
    void SetVisible(bool visible) { m_bVisible = visible; }
    // Redraws at the point (null: where it is) when visible.
    void Update(const CPoint* point, int value, int flag);
    // Shows the image of a page (null: none).
    void AssignImage(const char* path, int page);

private:
    std::vector<QWidget*> m_servers;
    bool m_bVisible = false;
};

// The one magnifier; null until a score view makes it.
extern CZoomWnd* theZoomWnd;

} // namespace qn
