// The magnifier ("Scan View Window"): one small tool window for the whole
// program that shows, enlarged or reduced, the part of the scanned page (or
// of the laid-out score) under the mouse of its active source view.  It
// paints nothing itself: its sources, the score views, paint into it.  It
// keeps the options (zoom, picture, following the mouse), the point to
// show, the page image loaded for the sources and a zoomed copy of it, and
// keeps its place and options in the settings ("ZoomWndRect",
// "ZoomWndFlags").
#pragma once

#include "Mac/MacMFC/Core/Geometry.h"
#include "Mac/MacMFC/GDI/Bitmap.h"
#include "Mac/MacMFC/Window/Wnd.h"
#include "Mac/MacOthers/Imaging/Gear.h"

#include <QtCore/QPointer>

#include <functional>
#include <string>

class QWidget;

namespace qn {

class CDC;
class CMenu;

// A source of the magnifier's picture (the score view): paints the
// magnifier's content on the drawing context handed over as a number; the
// value is the one last given to `CZoomWnd::Update`.  True when it painted.
class CZoomWndServer
{
public:
    virtual ~CZoomWndServer() = default;
    virtual bool OnZoomWindowPaint(unsigned long long dc, long long value) = 0;
};

class CZoomWnd : public CWnd
{
public:
    // The option word: zoom in the low byte (1 100%, 2 50%, 4 25%), the
    // picture (image or score), a skip of the next update, following the
    // mouse.
    static constexpr unsigned int kZoomMask = 0xFF;
    static constexpr unsigned int kImagePicture = 0x100;
    static constexpr unsigned int kScorePicture = 0x200;
    static constexpr unsigned int kSkipNextUpdate = 0x8000;
    static constexpr unsigned int kFollowMouse = 0x10000;
    // What a new magnifier holds until the settings are read.
    static constexpr unsigned int kInitialFlags = 65794;
    // "ZoomWndFlags"'s default: follow the mouse, image picture, 25 percent.
    static constexpr unsigned int kDefaultFlags = 65796;
    // Settings rows of the options and the window rectangle.
    static constexpr unsigned int kFlagsProfileId = 296;
    static constexpr unsigned int kRectProfileId = 297;
    static constexpr int kServerSlots = 8;
    // The default window: this size, this far below the desktop's top, at
    // its right edge.
    static constexpr int kDefaultSide = 256;
    static constexpr int kDefaultTop = 100;

    // One option of the magnifier's menu: the value it sets within a mask,
    // its system-menu command, its menu text and its command.
    struct MenuOption
    {
        unsigned int mask;
        unsigned int value;
        unsigned int sysCommand;
        unsigned int textId;
        unsigned int command;
    };
    static constexpr int kOptionCount = 4;
    static constexpr MenuOption m_arrMenu[kOptionCount] = {{0xFF, 1, 0x0300, 291, 285},
                                                           {0xFF, 2, 0x0400, 292, 286},
                                                           {0xFF, 4, 0x0500, 293, 287},
                                                           {0, 0, 0x0800, 0, 0}};

    CZoomWnd();
    ~CZoomWnd() override;

    // Makes the one magnifier when there is none yet and its window when it
    // has none (over the main window, hidden); returns the magnifier.
    static CZoomWnd* CreateEx();
    using CWnd::CreateEx;
    // Makes this magnifier's window when it has none: a hidden tool window
    // over the main window at its stored place (else 256 pixels square at
    // the desktop's right edge, 100 below its top), fitted on the desktop,
    // with the stored options.  True when the window exists.
    bool MakeWindow();
    // The desktop the window is fitted on; tests put their own in place
    // (an empty function: the screen's work area).
    static void SetDesktopSource(std::function<CRect()> source);

    // The sources: slot 0 is the active one; a null slot ends the list.
    // Each answers the number of live sources (CountServers).
    int PushServer(QWidget* source);
    // Takes the source out of every slot it holds; later slots move up.
    int RemoveServer(QWidget* source);
    // Exchanges the source with the active one: its former slot (1 to 7),
    // 0 when it is null or already active, 8 when it is not a source.
    int SetActiveServer(QWidget* source);
    int CountServers() const;
    // The source in a slot (null for an empty or dead one).
    QWidget* GetServer(int slot) const;

    unsigned int GetFlags() const { return m_nOptions; }
    void SetFlags(unsigned int flags) { m_nOptions = flags; }
    // Applies an option (its value into its mask) and repaints when
    // visible; -1 for an option out of range, else the option.
    int SetZoomWndOpt(int option);
    // The option's value as far as the option word holds it (0 for an
    // option out of range).
    unsigned int GetZoomWndMode(int option) const;
    // The option of a menu command or of a system command; -1 for none.
    static int FindMenuCmd(unsigned int command);
    static int FindSysCmd(unsigned int sysCommand);
    // 100, 50 or 25.
    int GetZoom() const;

    // Stores the point (when given) and the value and repaints at once
    // (erasing as asked); false when it skipped the update or the window is
    // missing or hidden.
    bool Update(const CPoint* point, long long value, bool erase);
    using CWnd::Update;
    CPoint GetPosition() const { return m_point; }
    long long GetValue() const { return m_nValue; }

    // Loads page `page` (from 1) of the image file for the sources to
    // paint; a null name drops the image.  True when a new image was
    // loaded; nothing happens when that page is already loaded.
    bool AssignImage(const char* name, int page);
    const std::string& GetImagePath() const { return m_strImageName; }
    int GetImagePage() const { return m_nImagePage; }
    bool HasImage() const { return m_image.GetDIBBitmapPtr() != nullptr; }
    CSize GetImageSize() const;
    // Dots per inch of the image (0 when the file gives none).
    double GetImageResolution() const;
    // The image in black and white at the percentage of its size; null
    // without an image or when the copy would exceed the image limits.
    CBitmap* Mac_CreateZoomedBitmap(int percentage);
    // The percentage of the last zoomed copy (0: none) and that copy.
    int GetZoomedPercentage() const { return m_nZoomedPercentage; }
    CBitmap* GetZoomedBitmap() { return m_nZoomedPercentage != 0 ? &m_zoomedBitmap : nullptr; }

    // The size of the window's client area ((0, 0) without a window).
    CSize GetClientSize() const;

    // The first live source paints through its OnZoomWindowPaint.
    void OnDraw(CDC* pDC) override;
    void OnPaint() override {}
    int OnEraseBkgnd(CDC*) override { return 1; }
    // With a live source the source's show command (288) hides the window;
    // without one the window hides itself.
    void OnClose() override;
    void OnInitMenu(CMenu* pMenu) override;
    void OnRButtonDown(unsigned int nFlags, CPoint point) override;
    // Keeps the window rectangle and the options in the settings.
    void OnDestroy() override;

private:
    struct Slot
    {
        QWidget* widget = nullptr;        // as pushed
        QPointer<QWidget> live;           // null once it is gone
        bool IsLive() const { return widget != nullptr && live != nullptr; }
    };
    static CRect FitOnDesktop(CRect rect, const CRect& desktop);

    Slot m_servers[kServerSlots];
    unsigned int m_nOptions = kInitialFlags;
    std::string m_strImageName;
    int m_nImagePage = 0;
    CGear m_image;
    int m_nZoomedPercentage = 0;
    CBitmap m_zoomedBitmap;
    CPoint m_point{0, 0};
    long long m_nValue = 0;
};

// The one magnifier; null until a score view makes it.
extern CZoomWnd* theZoomWnd;

} // namespace qn
