#include "UI/Views/ZoomWnd.h"

#include "Dialogs/Preferences/Profile.h"
#include "Mac/MacMFC/Core/AfxGlobals.h"
#include "Mac/MacMFC/Core/Exceptions.h"
#include "Mac/MacMFC/Core/String.h"
#include "Mac/MacMFC/WinApi/DesktopRect.h"
#include "Mac/MacMFC/WinApi/WinApiWindows.h"
#include "Mac/MacMFC/Window/Menu.h"
#include "Mac/MacMFC/Window/QNQtPaintFrame.h"
#include "Mac/MacOthers/Imaging/Img.h"

#include <QtCore/QCoreApplication>
#include <QtGui/QPaintEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QDialog>

#include <algorithm>
#include <cstdint>
#include <strings.h>

namespace qn {

namespace {

// The show command of the score view, which shows and hides the magnifier.
constexpr unsigned int kShowCommand = 288;
// The magnifier's context menu.
constexpr unsigned int kContextMenuId = 380;
// The window's name in the string table.
constexpr unsigned int kWindowNameId = 111;
// Pop-up window with caption, system menu and sizing frame.
constexpr unsigned int kWindowStyle = 0x80CC0000;
constexpr double kInchesPerMeter = 0.0254;

std::function<CRect()>& DesktopSource()
{
    static std::function<CRect()> source;
    return source;
}

CRect Desktop()
{
    if (DesktopSource())
        return DesktopSource()();
    CRect desktop(0, 0, 0, 0);
    GetDesktopRect(desktop);
    return desktop;
}

// The magnifier's window: a tool dialog that paints through the
// magnifier's OnDraw.
class MagnifierDialog : public QDialog
{
public:
    explicit MagnifierDialog(QWidget* parent) : QDialog(parent) {}

protected:
    void paintEvent(QPaintEvent* event) override
    {
        if (CWnd* target = CWnd::FromHandle(this))
            DrawThroughWindow(target, this, event);
    }
};

// a x b / c, rounded to the nearest integer.
long long MulDivRounded(long long a, long long b, long long c)
{
    return (a * b + c / 2) / c;
}

} // namespace

CZoomWnd* theZoomWnd = nullptr;

CZoomWnd::CZoomWnd() = default;

CZoomWnd::~CZoomWnd()
{
    if (GetSafeHwnd() != nullptr)
        DestroyWindow();
}

CZoomWnd* CZoomWnd::CreateEx()
{
    // The magnifier lives as long as the program.
    if (theZoomWnd == nullptr)
        theZoomWnd = new CZoomWnd;
    theZoomWnd->MakeWindow();
    return theZoomWnd;
}

void CZoomWnd::SetDesktopSource(std::function<CRect()> source)
{
    DesktopSource() = std::move(source);
}

CRect CZoomWnd::FitOnDesktop(CRect rect, const CRect& desktop)
{
    if (rect.right > desktop.right)
        rect.OffsetRect(desktop.right - rect.right, 0);
    if (rect.bottom > desktop.bottom)
        rect.OffsetRect(0, desktop.bottom - rect.bottom);
    if (rect.left < desktop.left)
        rect.OffsetRect(desktop.left - rect.left, 0);
    if (rect.top < desktop.top)
        rect.OffsetRect(0, desktop.top - rect.top);
    return rect;
}

bool CZoomWnd::MakeWindow()
{
    if (GetSafeHwnd() != nullptr)
        return true;
    const CRect desktop = Desktop();
    CRect rect(desktop.right - kDefaultSide, desktop.top + kDefaultTop, desktop.right,
               desktop.top + kDefaultTop + kDefaultSide);
    // A stored rectangle without area (a damaged setting) is not used.
    CRect stored(0, 0, 0, 0);
    if (CProfile::GetProfileRect(kRectProfileId, &stored) && stored.Width() > 0 && stored.Height() > 0)
        rect = stored;
    rect = FitOnDesktop(rect, desktop);
    m_nOptions = static_cast<unsigned int>(CProfile::GetProfileInt(kFlagsProfileId));

    CWnd* main = AfxGetMainWnd();
    auto* dialog = new MagnifierDialog(main != nullptr ? main->GetSafeHwnd() : nullptr);
    dialog->setWindowFlags(Qt::Tool);
    dialog->setWindowTitle(QCoreApplication::translate("QNQtZoomWnd", "Scan View Window"));
    if (!Attach(dialog)) {
        delete dialog;
        return false;
    }
    m_bOwnsWidget = true;
    RegisterForQtEvents({QEvent::Close, QEvent::MouseButtonPress});
    dialog->setGeometry(rect.left, rect.top, rect.Width(), rect.Height());
    CString name;
    name.LoadStringA(kWindowNameId);
    CREATESTRUCT cs;
    cs.style = kWindowStyle;
    cs.lpszName = name.GetString();
    cs.x = rect.left;
    cs.y = rect.top;
    cs.cx = rect.Width();
    cs.cy = rect.Height();
    cs.hwndParent = dialog->parentWidget();
    if (OnCreate(&cs) != 0) {
        DestroyWindow();
        return false;
    }
    return true;
}

// ---------------------------------------------------------------------------
// Sources

int CZoomWnd::PushServer(QWidget* source)
{
    if (source == nullptr || m_servers[0].widget == source)
        return CountServers();
    for (int i = kServerSlots - 1; i > 0; --i)
        m_servers[i] = m_servers[i - 1];
    m_servers[0].widget = source;
    m_servers[0].live = source;
    return CountServers();
}

int CZoomWnd::RemoveServer(QWidget* source)
{
    if (source == nullptr)
        return CountServers();
    int kept = 0;
    for (int i = 0; i < kServerSlots; ++i)
        if (m_servers[i].widget != source)
            m_servers[kept++] = m_servers[i];
    for (; kept < kServerSlots; ++kept)
        m_servers[kept] = Slot();
    return CountServers();
}

int CZoomWnd::SetActiveServer(QWidget* source)
{
    if (source == nullptr || m_servers[0].widget == source)
        return 0;
    for (int i = 1; i < kServerSlots; ++i) {
        if (m_servers[i].widget == source) {
            std::swap(m_servers[0], m_servers[i]);
            return i;
        }
    }
    return kServerSlots;
}

int CZoomWnd::CountServers() const
{
    int count = 0;
    while (count < kServerSlots && m_servers[count].IsLive())
        ++count;
    return count;
}

QWidget* CZoomWnd::GetServer(int slot) const
{
    return slot >= 0 && slot < kServerSlots && m_servers[slot].IsLive() ? m_servers[slot].live.data() : nullptr;
}

// ---------------------------------------------------------------------------
// Options

int CZoomWnd::SetZoomWndOpt(int option)
{
    if (option < 0 || option >= kOptionCount)
        return -1;
    m_nOptions = (m_nOptions & ~m_arrMenu[option].mask) | m_arrMenu[option].value;
    if (IsWindowVisible())
        Update(nullptr, 0, true);
    return option;
}

unsigned int CZoomWnd::GetZoomWndMode(int option) const
{
    if (option < 0 || option >= kOptionCount)
        return 0;
    return m_arrMenu[option].value & m_nOptions;
}

int CZoomWnd::FindMenuCmd(unsigned int command)
{
    for (int i = 0; i < kOptionCount; ++i)
        if (m_arrMenu[i].command == command)
            return i;
    return -1;
}

int CZoomWnd::FindSysCmd(unsigned int sysCommand)
{
    for (int i = 0; i < kOptionCount; ++i)
        if (m_arrMenu[i].sysCommand == sysCommand)
            return i;
    return -1;
}

int CZoomWnd::GetZoom() const
{
    switch (m_nOptions & kZoomMask) {
    case 4: return 25;
    case 2: return 50;
    default: return 100;
    }
}

// ---------------------------------------------------------------------------
// Painting

bool CZoomWnd::Update(const CPoint* point, long long value, bool erase)
{
    if ((m_nOptions & kSkipNextUpdate) != 0) {
        m_nOptions &= ~kSkipNextUpdate;
        return false;
    }
    QWidget* window = GetSafeHwnd();
    if (window == nullptr || !window->isVisible())
        return false;
    // The keys stay with the program's windows.
    QWidget* focus = QApplication::focusWidget();
    if (focus != nullptr && (focus == window || window->isAncestorOf(focus)))
        if (CWnd* main = AfxGetMainWnd())
            main->SetFocus();
    if (point != nullptr)
        m_point = *point;
    m_nValue = value;
    Invalidate(erase ? 1 : 0);
    window->repaint();
    return true;
}

void CZoomWnd::OnDraw(CDC* pDC)
{
    for (const Slot& slot : m_servers) {
        if (slot.widget == nullptr)
            return;
        if (!slot.IsLive())
            continue;
        if (auto* server = dynamic_cast<CZoomWndServer*>(CWnd::FromHandle(slot.live.data())))
            server->OnZoomWindowPaint(static_cast<unsigned long long>(reinterpret_cast<std::uintptr_t>(pDC)),
                                      m_nValue);
        return;
    }
}

CSize CZoomWnd::GetClientSize() const
{
    CRect client(0, 0, 0, 0);
    GetClientRect(&client);
    return CSize(client.Width(), client.Height());
}

// ---------------------------------------------------------------------------
// The image

bool CZoomWnd::AssignImage(const char* name, int page)
{
    if (name == nullptr) {
        m_strImageName.clear();
        m_nImagePage = 0;
        m_image.DeleteImage();
        m_nZoomedPercentage = 0;
        return false;
    }
    if (strcasecmp(name, m_strImageName.c_str()) == 0 && page == m_nImagePage && HasImage())
        return false;
    m_strImageName = name;
    m_nImagePage = page;
    m_image.DeleteImage();
    m_nZoomedPercentage = 0;
    // Only a regular file is read (the image library refuses anything else).
    if (m_strImageName.empty())
        return false;
    try {
        return m_image.LoadImage(m_strImageName.c_str(), page, 0) == 0;
    } catch (CException* error) {
        // A file that cannot be opened leaves the magnifier without a page.
        error->Delete();
        return false;
    }
}

CSize CZoomWnd::GetImageSize() const
{
    return m_image.GetImageSize();
}

double CZoomWnd::GetImageResolution() const
{
    const tagBITMAPINFO* info = m_image.GetDIBPtr();
    return info != nullptr ? info->bmiHeader.biXPelsPerMeter * kInchesPerMeter : 0.0;
}

CBitmap* CZoomWnd::Mac_CreateZoomedBitmap(int percentage)
{
    m_nZoomedPercentage = 0;
    const tagBITMAPINFO* dib = m_image.GetDIBPtr();
    const unsigned char* bits = m_image.GetDIBBitmapPtr();
    if (dib == nullptr || bits == nullptr || percentage <= 0 || dib->bmiHeader.biBitCount != 1)
        return nullptr;
    const tagBITMAPINFOHEADER& info = dib->bmiHeader;
    const long long width = std::max(1LL, MulDivRounded(info.biWidth, percentage, 100));
    const long long height = std::max(1LL, MulDivRounded(info.biHeight, percentage, 100));
    // The copy is held to the limits of a page image.
    if (width > kMaxImageSide || height > kMaxImageSide || width * height > kMaxImagePixels)
        return nullptr;
    // The facade keeps the page's background in set bits.
    if (!m_zoomedBitmap.Mac_CreateBWBitmap(static_cast<int>(width), static_cast<int>(height), info.biWidth,
                                           info.biHeight, bits, false, true))
        return nullptr;
    m_nZoomedPercentage = percentage;
    return &m_zoomedBitmap;
}

// ---------------------------------------------------------------------------
// Window messages

void CZoomWnd::OnClose()
{
    for (const Slot& slot : m_servers) {
        if (slot.widget == nullptr)
            break;
        if (slot.IsLive()) {
            // The source hides the window through its own command, so that
            // the command's check mark follows.
            ::qn::PostMessageA(slot.live.data(), WM_COMMAND, kShowCommand, 0);
            return;
        }
    }
    ShowWindow(SW_HIDE);
}

void CZoomWnd::OnInitMenu(CMenu* pMenu)
{
    if (pMenu == nullptr)
        return;
    for (const MenuOption& option : m_arrMenu)
        if (option.value != 0)
            pMenu->CheckMenuItem(option.sysCommand,
                                 MF_BYCOMMAND | ((option.value & m_nOptions) != 0 ? MF_CHECKED : MF_UNCHECKED));
}

void CZoomWnd::OnRButtonDown(unsigned int, CPoint point)
{
    CMenu menu;
    // No menu is shown when its table has none.
    if (menu.LoadMenu(kContextMenuId)) {
        ClientToScreen(&point);
        menu.TrackPopupMenu(0, point.x, point.y, this, nullptr);
    }
    menu.DestroyMenu();
}

void CZoomWnd::OnDestroy()
{
    CWnd::OnDestroy();
    CProfile::WriteProfileWindowRect(kRectProfileId, this);
    CProfile::WriteProfileInt(kFlagsProfileId, static_cast<int>(m_nOptions));
}

} // namespace qn
