// Win32-named functions for window text, scroll bars, capture, the cursor,
// the keyboard and the display.
#include "Mac/MacMFC/WinApi/WinApiWindows.h"

#include "Mac/MacMFC/Core/Converter.h"
#include "Mac/MacMFC/Core/Geometry.h"
#include "Mac/MacMFC/GDI/Cursor.h"
#include "Mac/MacMFC/WinApi/DesktopRect.h"
#include "Mac/MacMFC/WinApi/KeyStateInjection.h"
#include "Mac/MacMFC/WinApi/WinApiBasics.h"
#include "Mac/MacMFC/Window/Wnd.h"
#include "Mac/MacOthers/System/MacPlatformGlue.h"

#include <QtGui/QCursor>
#include <QtGui/QGuiApplication>
#include <QtWidgets/QAbstractSlider>
#include <QtWidgets/QWidget>

namespace qn {

namespace {

QAbstractSlider* SliderOf(QWidget* hWnd)
{
    return qobject_cast<QAbstractSlider*>(hWnd);
}

// Leaves an empty text in a buffer that has room for one.
template <class Char>
void EmptyText(Char* buffer, int size)
{
    if (buffer != nullptr && size > 0)
        buffer[0] = Char(0);
}

constexpr int kDownBit = -32768;

} // namespace

// --- Window text and class -------------------------------------------------

int GetWindowTextA(QWidget*, char* lpString, int nMaxCount)
{
    EmptyText(lpString, nMaxCount);
    return 0;
}

int GetWindowTextW(QWidget*, wchar_t* lpString, int nMaxCount)
{
    EmptyText(lpString, nMaxCount);
    return 0;
}

int GetWindowTextLengthA(QWidget*)
{
    return 0;
}

int GetWindowTextLengthW(QWidget*)
{
    return 0;
}

int GetClassNameA(QWidget*, char* lpClassName, int nMaxCount)
{
    EmptyText(lpClassName, nMaxCount);
    return 0;
}

int SetForegroundWindow(QWidget* hWnd)
{
    if (hWnd == nullptr)
        return 0;
    QWidget* window = hWnd->window();
    window->raise();
    window->activateWindow();
    return 1;
}

// --- More geometry ---------------------------------------------------------

int MapDialogRect(QWidget*, tagRECT*)
{
    return 1;
}

int CopyRect(tagRECT* lprcDst, const tagRECT* lprcSrc)
{
    if (lprcDst == nullptr || lprcSrc == nullptr)
        return 0;
    *lprcDst = *lprcSrc;
    return 1;
}

int SystemParametersInfoA(unsigned int uiAction, unsigned int, void* pvParam, unsigned int fWinIni)
{
    if (uiAction != SPI_GETWORKAREA || pvParam == nullptr || fWinIni != 0)
        return 0;
    CRect area(0, 0, 0, 0);
    GetDesktopRect(area);
    *static_cast<tagRECT*>(pvParam) = area;
    return 1;
}

// --- Scroll bars -----------------------------------------------------------

int SetScrollPos(QWidget* hWnd, int, int nPos, int)
{
    if (QAbstractSlider* slider = SliderOf(hWnd))
        slider->setValue(nPos);
    return 1;
}

int GetScrollPos(QWidget* hWnd, int)
{
    const QAbstractSlider* slider = SliderOf(hWnd);
    return slider != nullptr ? slider->value() : 0;
}

int SetScrollRange(QWidget*, int, int, int, int)
{
    return 0;
}

int GetScrollRange(QWidget*, int, int* lpMinPos, int* lpMaxPos)
{
    QN_NOT_IMPLEMENTED_TAGS("tags: scroll");
    if (lpMinPos != nullptr)
        *lpMinPos = 0;
    if (lpMaxPos != nullptr)
        *lpMaxPos = 0;
    return 0;
}

int ShowScrollBar(QWidget*, int, int bShow)
{
    return bShow ? 0 : 1;
}

int EnableScrollBar(QWidget*, unsigned int, unsigned int)
{
    return 0;
}

int ScrollWindowEx(QWidget*, int, int, const tagRECT*, const tagRECT*, void*, tagRECT*, unsigned int)
{
    return 0;
}

// --- Capture, cursor and mouse ---------------------------------------------

QWidget* GetCapture()
{
    return nullptr;
}

QWidget* SetCapture(QWidget*)
{
    return nullptr;
}

int ReleaseCapture()
{
    return CWnd::ReleaseCapture();
}

int GetCursorPos(tagPOINT* lpPoint)
{
    if (lpPoint == nullptr)
        return 0;
    const QPoint position = QCursor::pos();
    *lpPoint = tagPOINT{position.x(), position.y()};
    return 1;
}

int SetCursorPos(int, int)
{
    return 0;
}

void* LoadCursorW(void*, const wchar_t*)
{
    return nullptr;
}

int DestroyCursor(void* hCursor)
{
    return CCursor::DestroyCursor(static_cast<CCursor*>(hCursor)) ? 1 : 0;
}

int TrackMouseEvent(tagTRACKMOUSEEVENT*)
{
    return 0;
}

// --- Keyboard --------------------------------------------------------------

namespace {

bool theModifiersInjected = false;
unsigned int theInjectedModifiers = 0;

} // namespace

void InjectKeyModifiers(bool active, unsigned int qtModifiers)
{
    theModifiersInjected = active;
    theInjectedModifiers = active ? qtModifiers : 0;
}

int GetKeyState(int nVirtKey)
{
    if (nVirtKey < 0 || nVirtKey > 222 || CConverter::VirtualKeyToQtKey(nVirtKey) == 0)
        return 0;
    const Qt::KeyboardModifiers modifiers = theModifiersInjected
                                                ? Qt::KeyboardModifiers(static_cast<int>(theInjectedModifiers))
                                                : QGuiApplication::keyboardModifiers();
    switch (nVirtKey) {
    case VK_SHIFT:
        return (modifiers & Qt::ShiftModifier) ? kDownBit : 0;
    case VK_CONTROL:
        return (modifiers & Qt::ControlModifier) ? kDownBit : 0;
    case VK_CAPITAL:
        return IsCapslockOn() != 0 ? 1 : 0;
    default:
        return 0;
    }
}

short VkKeyScanA(char ch)
{
    if (ch >= 'a' && ch <= 'z')
        return static_cast<short>(ch - 'a' + 'A');
    if ((ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9') || ch == ',')
        return static_cast<short>(ch);
    return 0;
}

short VkKeyScanW(wchar_t)
{
    return 0;
}

// --- Display ---------------------------------------------------------------

unsigned int GetSysColor(int nIndex)
{
    switch (nIndex) {
    case 5:  // COLOR_WINDOW
        return 0xFFFFFF;
    case 12:  // COLOR_APPWORKSPACE
        return 0xEBEBEB;
    case 13:  // COLOR_HIGHLIGHT
        return 0x96C6FB;
    case 15:  // COLOR_BTNFACE
        return 0xEFEFEF;
    case 16:  // COLOR_BTNSHADOW
        return 0xDCDCDC;
    case 17:  // COLOR_GRAYTEXT
        return 0xC0C0C0;
    case 18:  // COLOR_BTNTEXT
        return 0x00FF7F;
    case 22:  // COLOR_3DLIGHT
        return 0xE1E1E1;
    default:
        return 0;
    }
}

int GetSystemMetrics(int)
{
    return 0;
}

} // namespace qn
