// The framework's global state records and global functions.
#pragma once

#include "Mac/MacMFC/Core/Object.h"
#include "Mac/MacMFC/Core/SimpleList.h"
#include "Mac/MacMFC/Core/String.h"

#include <cstddef>

class QWidget;

namespace qn {

class CFrameWnd;
class CPushRoutingFrame;
class CPushRoutingView;
class CView;
class CWnd;
class CWinApp;
class CWinThread;

struct CPointValue
{
    int x = 0;
    int y = 0;
};

// A singly linked list of run-time class records, linked through their
// next-class field.
struct AFX_CLASS_LIST : CTypedSimpleList<CRuntimeClass*>
{
    AFX_CLASS_LIST() noexcept : CTypedSimpleList(offsetof(CRuntimeClass, m_pNextClass)) {}
};

struct AFX_MODULE_STATE
{
    CWnd* m_pMainWnd = nullptr;
    CWinApp* m_pCurrentWinApp = nullptr;
    AFX_CLASS_LIST m_classList;
};

// One record for the whole process; used on the GUI thread only.
struct AFX_THREAD_STATE
{
    virtual ~AFX_THREAD_STATE() = default;
    CPointValue m_ptCursorLast;
    int m_nMsgLast = 0;
    int m_nDisablePumpCount = 0;
    // The view and frame a command is being routed through, and the guards
    // that set them.
    CView* m_pRoutingView = nullptr;
    CFrameWnd* m_pRoutingFrame = nullptr;
    CPushRoutingView* m_pPushRoutingView = nullptr;
    CPushRoutingFrame* m_pPushRoutingFrame = nullptr;
};

AFX_MODULE_STATE* AfxGetModuleState();
AFX_THREAD_STATE* AfxGetThreadState();

CWinApp* AfxGetApp();
CWnd* AfxGetMainWnd();
CWinThread* AfxGetThread();

CObject* AfxStaticDownCast(CRuntimeClass* pClass, CObject* pObject);
CObject* AfxDynamicDownCast(CRuntimeClass* pClass, CObject* pObject);

// Numbered placeholders: "%1".."%9" select arguments 0..8, "%A".."%Z" 9..34.
void AfxFormatStrings(CString& rString, unsigned int nIDS, const char* const* rglpsz, int nString);
void AfxFormatStrings(CString& rString, const char* lpszFormat, const char* const* rglpsz, int nString);
void AfxFormatString1(CString& rString, unsigned int nIDS, const char* lpsz1);
void AfxFormatString2(CString& rString, unsigned int nIDS, const char* lpsz1, const char* lpsz2);

// Makes the path absolute and clean; FALSE (and an empty buffer) when the
// result does not fit the buffer.
int AfxFullPath(char* lpszPathOut, size_t nPathOutSize, const char* lpszFileIn);
template <size_t N>
int AfxFullPath(char (&lpszPathOut)[N], const char* lpszFileIn)
{
    return AfxFullPath(lpszPathOut, N, lpszFileIn);
}
// The file name without folder and extension, cut to nMax - 1 bytes.
short AfxGetFileTitle(const char* lpszPathName, char* lpszTitle, unsigned short nMax);
const char* PathFindExtension(const char* lpszPath);
// TRUE when the two paths name the same file: their canonical forms (or, for
// a file that does not exist, their absolute clean forms) are equal, letter
// case included, as file names are on Linux.
int AfxComparePath(const char* lpszPath1, const char* lpszPath2);
int AfxExtractSubString(CString& rString, const char* lpszFullString, int iSubString, char chSep = '\n');

// Style word nIndex (-16 style, -20 extended style) without dwRemove and with
// dwAdd; FALSE when nothing changes.  With nFlags the frame is refreshed
// through SetWindowPos without moving, sizing, reordering or activating.
int _AfxModifyStyle(QWidget* hWnd, int nIndex, unsigned int dwRemove, unsigned int dwAdd, unsigned int nFlags);

// Closes the drop-down of a focused combo box other than hWndRcvr.
void AfxCancelModes(QWidget* hWndRcvr);
// TRUE when the widget's class name (at most 32 bytes) equals the name,
// ignoring case.
int _AfxCompareClassName(QWidget* hWnd, const char* lpszClassName);
// _AfxPreviewCloseProc lives with the preview view (Document/PreviewView.h).

// Sets the widget's window title from UTF-8 text.
void AfxSetWindowText(QWidget* hWndCtrl, const char* lpszNew);
// TRUE when the widget is a combo box.
int _AfxIsComboBoxControl(QWidget* hWnd, unsigned int nStyle);

// Windows services without a counterpart here, with fixed results.
int AfxEnableMemoryTracking(int bTrack);
void* AfxSetNewHandler(void* pfnNewHandler);
int AfxCriticalNewHandler(size_t nSize);
int AfxHelpEnabled();
int AfxUnhookWindowCreate();
void* AfxCreateDC(void* hDevNames, void* hDevMode);
int _AfxCheckDialogTemplate(const char* lpszResource, int bInvisibleChild);
int AfxEndDeferRegisterClass(long fToRegister);
void* AfxFindResourceHandle(const char* lpszName, const char* lpszType);
unsigned int _AfxCommDlgProc(QWidget* hWnd, unsigned int message, unsigned long long wParam, long long lParam);
const char* AfxRegisterWndClass(unsigned int nClassStyle, void* hCursor = nullptr, void* hbrBackground = nullptr,
                                void* hIcon = nullptr);
int AfxInternalIsIdleMessage(void* pMsg);
int AfxInternalPumpMessage();
long long AfxInternalProcessWndProcException(void* e, const void* pMsg);
void AfxThrowLastCleanup();
void AfxHookWindowCreate(void* pWnd);
void AfxRepositionWindow(void* lpLayout, QWidget* hWnd, const void* lpRect);
void AfxLockGlobals(int nLockType);
void AfxUnlockGlobals(int nLockType);
void AfxGetRoot(const char* lpszPath, CString& strRoot);
void AfxTimeToFileTime(const void* time, void* pFileTime);

} // namespace qn
