// The magnifier ("Scan View Window"): one window for the whole program that
// shows, enlarged, the part of a page image or of a score under the mouse of
// its active source view.  So far the least of it: the list of source
// widgets, the active one first, a visibility flag, the option word with
// its option table, the position and the name of the image to show; its
// refreshes and image loads are recorded (qn::RecordStandInCall).  Of a
// loaded image it reads the size and resolution only (no pixels), and its
// zoomed bitmap is the size of the image at the zoom; no window yet.
#pragma once

#include "Mac/MacMFC/Core/Geometry.h"

#include <string>
#include <vector>

class QWidget;

namespace qn {

class CZoomWnd
{
public:
    // The option word: zoom in the low byte (1 100%, 2 50%, 4 25%), the
    // picture (image or score) and following the mouse.
    static constexpr unsigned int kZoomMask = 0xFF;
    static constexpr unsigned int kImagePicture = 0x100;
    static constexpr unsigned int kScorePicture = 0x200;
    static constexpr unsigned int kFollowMouse = 0x10000;
    // "ZoomWndFlags": follow the mouse, image picture, 25 percent.
    static constexpr unsigned int kDefaultFlags = 65796;
    // One option of the magnifier's menu: the bits it sets within a mask.
    struct MenuOption
    {
        unsigned int mask;
        unsigned int value;
        unsigned int sysCommand;
        unsigned int command;
    };
    static constexpr int kOptionCount = 4;
    static constexpr MenuOption m_arrMenu[kOptionCount] = {
        {0xFF, 1, 0, 285}, {0xFF, 2, 0, 286}, {0xFF, 4, 0, 287}, {0, 0, 0, 0}};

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
    // Shows the image of a page (null: none); nothing when it is loaded.
    // The image is read only from a regular file.
    void AssignImage(const char* path, int page);
    // An image was read: its size in pixels and its resolution (dots per
    // inch).
    bool HasImage() const { return m_imageSize.cx > 0 && m_imageSize.cy > 0; }
    CSize GetImageSize() const { return m_imageSize; }
    double GetImageResolution() const { return m_dImageResolution; }
    // The loaded image at the zoom (percent): the one made last when it was
    // made for that zoom, else a new one; its size.  Null without an image.
    const CSize* Mac_CreateZoomedBitmap(int zoom);
    const std::string& GetImagePath() const { return m_imagePath; }
    int GetImagePage() const { return m_nImagePage; }

    unsigned int GetFlags() const { return m_nFlags; }
    void SetFlags(unsigned int flags) { m_nFlags = flags; }
    // The option of a menu command (0 to 2), -1 for none.
    static int FindMenuCmd(unsigned int command);
    // Applies an option (its value into its mask) and redraws when
    // visible; -1 for an option out of range, else the option.
    int SetZoomWndOpt(int option);
    // Whether the option's value is set in the option word.
    bool GetZoomWndMode(int option) const;
    // 100, 50 or 25.
    int GetZoom() const;
    // The position the last Update with a point stored.
    CPoint GetPosition() const { return m_position; }
    // The size of the window's client area.
    CSize GetClientSize() const { return m_clientSize; }
    void SetClientSize(const CSize& size) { m_clientSize = size; }

private:
    std::vector<QWidget*> m_servers;
    bool m_bVisible = false;
    unsigned int m_nFlags = kDefaultFlags;
    CPoint m_position{0, 0};
    CSize m_clientSize{240, 180};
    std::string m_imagePath;
    int m_nImagePage = 0;
    CSize m_imageSize{0, 0};
    double m_dImageResolution = 0.0;
    CSize m_bitmapSize{0, 0};
    int m_nBitmapZoom = 0;
};

// The one magnifier; null until a score view makes it.
extern CZoomWnd* theZoomWnd;

} // namespace qn
