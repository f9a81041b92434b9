// Win32-named functions for windows, controls and messages.
//
// A window handle is a QWidget*.  A widget whose "WPID" property holds a
// ControlID is a control handle; every other widget is a window, and so is a
// control of kind 'View' (a view is a child, yet counts as a window).  The
// handle values -2 to 1 (the window-order handles) are never widgets.  None
// of these functions owns the widgets it is given.
#pragma once

#include "Mac/MacMFC/Core/WinTypes.h"

#include <cstddef>

class QWidget;

namespace qn {

struct ControlID;

enum : unsigned int
{
    MB_OK = 0x00, MB_OKCANCEL = 0x01, MB_ABORTRETRYIGNORE = 0x02, MB_YESNOCANCEL = 0x03,
    MB_YESNO = 0x04, MB_RETRYCANCEL = 0x05,
    MB_ICONHAND = 0x10, MB_ICONSTOP = 0x10, MB_ICONERROR = 0x10, MB_ICONQUESTION = 0x20,
    MB_ICONEXCLAMATION = 0x30, MB_ICONWARNING = 0x30, MB_ICONASTERISK = 0x40,
    MB_ICONINFORMATION = 0x40,
    MB_TYPEMASK = 0x0F, MB_ICONMASK = 0xF0
};

enum : int { IDOK = 1, IDCANCEL = 2, IDABORT = 3, IDRETRY = 4, IDIGNORE = 5, IDYES = 6, IDNO = 7 };

// Window styles.
enum : unsigned int
{
    WS_OVERLAPPED = 0x00000000, WS_POPUP = 0x80000000, WS_CHILD = 0x40000000,
    WS_MINIMIZE = 0x20000000, WS_VISIBLE = 0x10000000, WS_DISABLED = 0x08000000,
    WS_CLIPSIBLINGS = 0x04000000, WS_CLIPCHILDREN = 0x02000000, WS_MAXIMIZE = 0x01000000,
    WS_CAPTION = 0x00C00000, WS_BORDER = 0x00800000, WS_DLGFRAME = 0x00400000,
    WS_VSCROLL = 0x00200000, WS_HSCROLL = 0x00100000, WS_SYSMENU = 0x00080000,
    WS_THICKFRAME = 0x00040000, WS_GROUP = 0x00020000, WS_TABSTOP = 0x00010000,
    WS_MINIMIZEBOX = 0x00020000, WS_MAXIMIZEBOX = 0x00010000,
    WS_OVERLAPPEDWINDOW = 0x00CF0000
};

// Indexes of GetWindowLong and SetWindowLongA.
enum : int { GWL_EXSTYLE = -20, GWL_STYLE = -16, GWL_ID = -12 };

// Commands of ShowWindow.
enum : int
{
    SW_HIDE = 0, SW_SHOWNORMAL = 1, SW_NORMAL = 1, SW_SHOWMINIMIZED = 2, SW_SHOWMAXIMIZED = 3,
    SW_MAXIMIZE = 3, SW_SHOWNOACTIVATE = 4, SW_SHOW = 5, SW_MINIMIZE = 6, SW_SHOWMINNOACTIVE = 7,
    SW_SHOWNA = 8, SW_RESTORE = 9
};

// Flags of SetWindowPos.
enum : unsigned int
{
    SWP_NOSIZE = 0x0001, SWP_NOMOVE = 0x0002, SWP_NOZORDER = 0x0004, SWP_NOREDRAW = 0x0008,
    SWP_NOACTIVATE = 0x0010, SWP_FRAMECHANGED = 0x0020, SWP_SHOWWINDOW = 0x0040,
    SWP_HIDEWINDOW = 0x0080
};

// The position request a window receives before it moves, sizes or shows.
struct tagWINDOWPOS
{
    QWidget* hwnd = nullptr;
    QWidget* hwndInsertAfter = nullptr;
    int x = 0;
    int y = 0;
    int cx = 0;
    int cy = 0;
    unsigned int flags = 0;
};
using WINDOWPOS = tagWINDOWPOS;

// Commands of GetWindow.
enum : unsigned int
{
    GW_HWNDFIRST = 0, GW_HWNDLAST = 1, GW_HWNDNEXT = 2, GW_HWNDPREV = 3, GW_OWNER = 4, GW_CHILD = 5
};

// --- Handle tests ----------------------------------------------------------

// A real widget whose "WPID" holds a ControlID (views included).
int IsValidControlHandle(QWidget* hWnd);
// A real widget that is no control, or a control of kind 'View'.
int IsValidWindowPtr(QWidget* hWnd);
// Either of the two.
int IsWindow(QWidget* hWnd);
// Any non-null pointer is a menu.
int IsMenu(void* hMenu);
// A control that is not a view: the widgets the window layer treats as
// controls rather than windows.
int IsControlWidget(QWidget* hWnd);

// --- Control identity and control properties --------------------------------

// 0 and *pID filled when the widget carries a ControlID; non-zero otherwise.
int GetControlID(QWidget* hWnd, ControlID* pID);
// Stores the value as the widget's "WPID"; 0.
int SetControlID(QWidget* hWnd, const ControlID* pID);
// The first descendant of hParent, depth first in Qt's child order, whose
// ControlID equals *pID; 0 when found (in *pControl), non-zero otherwise.
int GetControlByID(QWidget* hParent, const ControlID* pID, QWidget** pControl);
// The descendant control of a window with this identifier, trying the
// control kinds in a fixed order; null (with the not-implemented warning)
// when the handle is no window or nothing matches.
QWidget* GetDlgItem(QWidget* hDlg, int nIDDlgItem);
// The identifier of the widget's ControlID; 0 without one.
int GetDlgCtrlID(QWidget* hWnd);
// The widget itself or its nearest ancestor that is a QMdiSubWindow; null.
QWidget* GetControlOwner(QWidget* hWnd);
// Copies the first length bytes of the named byte-array property to out;
// 0 when the property exists, 1 otherwise.
int GetControlProperty(QWidget* hWnd, const char* creator, const char* name, std::size_t length,
                       void* reserved, void* out);
// Stores length bytes as the named byte-array property; 0.
int SetControlProperty(QWidget* hWnd, const char* creator, const char* name, std::size_t length,
                       const void* data);

// The same, the property named by the four bytes of tag lowest first (the
// reverse of the four-character reading), up to the first zero byte.
int GetControlData(QWidget* hWnd, int part, unsigned int tag, std::size_t length, void* out, void* reserved);
int SetControlData(QWidget* hWnd, int part, unsigned int tag, std::size_t length, const void* data);

// --- Window long values ------------------------------------------------------

// GWL_ID: the control identifier; GWL_STYLE: for a window computed from the
// widget's state, for a control the stored "CPWS" (WS_CHILD when none);
// GWL_EXSTYLE: a control's stored "CPES", 0 for anything else.
int GetWindowLong(QWidget* hWnd, int nIndex);
// Returns the former value and stores the new one (styles on controls only).
int SetWindowLongA(QWidget* hWnd, int nIndex, int dwNewLong);

// --- Messages ------------------------------------------------------------------

// Does nothing; 0.
LRESULT SendMessage(QWidget* hWnd, unsigned int message, WPARAM wParam, LPARAM lParam);
// Posts the command whose identifier is the low 32 bits of wParam; TRUE.
// Callable from any thread.
int PostMessageA(QWidget* hWnd, unsigned int message, WPARAM wParam, LPARAM lParam);
// There is no message queue to look into; 0.
int PeekMessage(tagMSG* pMsg, QWidget* hWnd, unsigned int nFilterMin, unsigned int nFilterMax,
                unsigned int nRemove);
int IsDialogMessageA(QWidget* hDlg, tagMSG* pMsg);
// Without a message queue these do nothing and answer 0.
int PostMessageW(QWidget* hWnd, unsigned int message, WPARAM wParam, LPARAM lParam);
int PostThreadMessageA(unsigned int threadId, unsigned int message, WPARAM wParam, LPARAM lParam);
int TranslateMessage(const tagMSG* pMsg);
int TranslateAcceleratorA(QWidget* hWnd, void* hAccTable, tagMSG* pMsg);
int TranslateMDISysAccel(QWidget* hWndClient, tagMSG* pMsg);
LRESULT DefFrameProcA(QWidget* hWnd, QWidget* hWndMDIClient, unsigned int message, WPARAM wParam, LPARAM lParam);
// Hands the message to the window object of its widget; a WM_COMMAND none
// of them handles goes on to the active view, document and frame, the main
// window and the application.  The first non-zero result; 0 for a null
// record or when nobody handles it.
LRESULT DispatchMessage(const tagMSG* pMsg);

// --- Showing, enabling, focus and activation -------------------------------------

void ShowWindow(QWidget* hWnd);
void ShowControl(QWidget* hWnd);
void HideWindow(QWidget* hWnd);
void HideControl(QWidget* hWnd);
void ActivateWindow(QWidget* hWnd, bool bActivate);
void CollapseWindow(QWidget* hWnd, bool bCollapse);
void ActivateControl(QWidget* hWnd);
void DeactivateControl(QWidget* hWnd);
// TRUE when the widget was disabled before.
int EnableWindow(QWidget* hWnd, int bEnable);
int IsWindowEnabled(QWidget* hWnd);
// Schedules a window or control for deletion; FALSE for any other pointer.
int DestroyWindow(QWidget* hWnd);
// Activates and raises a window, or the MDI sub-window around a control;
// FALSE when there is none.
int BringWindowToTop(QWidget* hWnd);
// Called when a top-level window loses the keyboard: a dialog or window that
// loses it because it is being hidden, with no other window of the program
// taking it, makes the window it belongs to active.
void ReturnKeyboardToOwner(QWidget* window);
// Gives the widget the focus; returns the widget that had it before.
QWidget* SetFocus(QWidget* hWnd);
QWidget* GetFocus();
QWidget* GetActiveWindow();
// The widget itself when it is a window and the active window; else null.
QWidget* GetLastActivePopup(QWidget* hWnd);

// --- Hierarchy ---------------------------------------------------------------------

// A control's Qt parent; for a window, the main window's widget (null for
// the main window itself and when there is none).
QWidget* GetParent(QWidget* hWnd);
// TRUE when hWndParent is the direct Qt parent of hWnd.
int IsChild(QWidget* hWndParent, QWidget* hWnd);
// For a window only: its next or previous sibling widget, or its first child
// widget; null otherwise.
QWidget* GetWindow(QWidget* hWnd, unsigned int nCmd);
QWidget* GetNextWindow(QWidget* hWnd, unsigned int nCmd);
// The first child widget of any widget.
QWidget* GetTopWindow(QWidget* hWnd);

// --- Geometry ------------------------------------------------------------------------

// The screen rectangle of the widget's frame; FALSE for a null argument.
int GetWindowRect(QWidget* hWnd, tagRECT* lpRect);
// Moves the frame to the rectangle's top-left corner and sizes it so that
// the frame has the rectangle's size.
void SetWindowRect(QWidget* hWnd, const tagRECT* lpRect);
// CWnd::SetWindowPos of the window objects of both handles; FALSE when the
// widget has none, or when hWndInsertAfter is given without one.
int SetWindowPos(QWidget* hWnd, QWidget* hWndInsertAfter, int x, int y, int cx, int cy, unsigned int nFlags);

// --- Cursors -------------------------------------------------------------------------------

// The cursor of the identifier in the low 16 bits of the name pointer: a
// cached cursor, else a standard shape, else a cursor of the cursor table;
// null when none.
void* LoadCursorA(void* hInstance, const char* lpCursorName);
// Applies a cursor object to the widget; always null.
void* SetCursor(void* hCursor, QWidget* hWnd);

// --- Message box -------------------------------------------------------------------------

// Shows a modal message box and returns the pressed button's identifier
// (0 when the box was closed otherwise).
int MessageBoxA(QWidget* parent, const char* text, const char* caption, unsigned int type);
// The wide form is not offered: 0, nothing shown.
int MessageBoxW(QWidget* parent, const wchar_t* text, const wchar_t* caption, unsigned int type);
// Sounds the system beep; TRUE.
int MessageBeep(unsigned int type);

// --- Window text and class -------------------------------------------------------------

// No text or class name is handed out: 0.  A buffer given with room is left
// holding an empty text; nothing is written past nMaxCount.
int GetWindowTextA(QWidget* hWnd, char* lpString, int nMaxCount);
int GetWindowTextW(QWidget* hWnd, wchar_t* lpString, int nMaxCount);
int GetWindowTextLengthA(QWidget* hWnd);
int GetWindowTextLengthW(QWidget* hWnd);
int GetClassNameA(QWidget* hWnd, char* lpClassName, int nMaxCount);
inline int GetClassName(QWidget* hWnd, char* lpClassName, int nMaxCount)
{
    return GetClassNameA(hWnd, lpClassName, nMaxCount);
}
// Activates and raises the widget's window; FALSE for no widget.
int SetForegroundWindow(QWidget* hWnd);

// --- More geometry ------------------------------------------------------------------

// Dialog units are pixels: nothing to do; TRUE.
int MapDialogRect(QWidget* hDlg, tagRECT* lpRect);
// TRUE; FALSE for a null argument.
int CopyRect(tagRECT* lprcDst, const tagRECT* lprcSrc);
enum : unsigned int { SPI_GETWORKAREA = 48 };
// Only SPI_GETWORKAREA with an output and flags 0: the primary screen's
// available area.  FALSE for anything else.
int SystemParametersInfoA(unsigned int uiAction, unsigned int uiParam, void* pvParam, unsigned int fWinIni);

// --- Scroll bars (the handle is the scroll-bar widget itself) -------------------------

int SetScrollPos(QWidget* hWnd, int nBar, int nPos, int bRedraw);
int GetScrollPos(QWidget* hWnd, int nBar);
int SetScrollRange(QWidget* hWnd, int nBar, int nMinPos, int nMaxPos, int bRedraw);
// Warns; both outputs 0.
int GetScrollRange(QWidget* hWnd, int nBar, int* lpMinPos, int* lpMaxPos);
// Qt manages scroll bars: TRUE when hiding, FALSE when showing.
int ShowScrollBar(QWidget* hWnd, int wBar, int bShow);
int EnableScrollBar(QWidget* hWnd, unsigned int wSBflags, unsigned int wArrows);
int ScrollWindowEx(QWidget* hWnd, int dx, int dy, const tagRECT* prcScroll, const tagRECT* prcClip, void* hrgnUpdate,
                   tagRECT* prcUpdate, unsigned int flags);

// --- Capture, cursor and mouse --------------------------------------------------------

QWidget* GetCapture();
QWidget* SetCapture(QWidget* hWnd);
int ReleaseCapture();
// The mouse position on the screen; TRUE (FALSE for a null argument).
int GetCursorPos(tagPOINT* lpPoint);
// The pointer is never moved: 0.
int SetCursorPos(int x, int y);
void* LoadCursorW(void* hInstance, const wchar_t* lpCursorName);
int DestroyCursor(void* hCursor);
struct tagTRACKMOUSEEVENT;
int TrackMouseEvent(tagTRACKMOUSEEVENT* lpEventTrack);

// --- Keyboard ----------------------------------------------------------------------

enum : int { VK_SHIFT = 0x10, VK_CONTROL = 0x11, VK_CAPITAL = 0x14 };
// Bit 15 (-32768) while Shift or Control is down; every other key reads 0.
int GetKeyState(int nVirtKey);
// Letters give the upper-case code, digits and upper-case letters their own,
// ',' 0x2C; anything else 0.
short VkKeyScanA(char ch);
short VkKeyScanW(wchar_t ch);

// --- Display ----------------------------------------------------------------------------

// The fixed system colours of indexes 5 to 22 (0x00BBGGRR); 0 otherwise.
unsigned int GetSysColor(int nIndex);
// Every metric reads 0.
int GetSystemMetrics(int nIndex);

} // namespace qn
