#include "Mac/MacMFC/Core/AfxGlobals.h"

#include "Mac/MacMFC/Core/CmdTarget.h"
#include "Mac/MacMFC/IO/FileNames.h"
#include "Mac/MacMFC/Threads/WinApp.h"
#include "Mac/MacMFC/WinApi/WinApiWindows.h"
#include "Mac/MacMFC/Window/Wnd.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtWidgets/QApplication>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QWidget>

#include <cstddef>
#include <cstring>
#include <string>
#include <strings.h>

namespace qn {

namespace {

AFX_MODULE_STATE& ModuleState()
{
    static AFX_MODULE_STATE state;
    return state;
}

// The argument a placeholder selects: 0..8 for '1'..'9', 9..34 for 'A'..'Z';
// -1 when the character does not make a placeholder.
int PlaceholderIndex(char c)
{
    if (c >= '1' && c <= '9')
        return c - '1';
    if (c >= 'A' && c <= 'Z')
        return c - 'A' + 9;
    return -1;
}

} // namespace

AFX_MODULE_STATE* AfxGetModuleState()
{
    return &ModuleState();
}

AFX_THREAD_STATE* AfxGetThreadState()
{
    static AFX_THREAD_STATE state;
    return &state;
}

CWinApp* AfxGetApp()
{
    return ModuleState().m_pCurrentWinApp;
}

CWnd* AfxGetMainWnd()
{
    return ModuleState().m_pMainWnd;
}

CWinThread* AfxGetThread()
{
    return AfxGetApp();
}

CObject* AfxStaticDownCast(CRuntimeClass*, CObject* pObject)
{
    return pObject;
}

CObject* AfxDynamicDownCast(CRuntimeClass* pClass, CObject* pObject)
{
    if (pObject != nullptr && pObject->IsKindOf(pClass))
        return pObject;
    return nullptr;
}

void AfxFormatStrings(CString& rString, const char* lpszFormat, const char* const* rglpsz, int nString)
{
    std::string result;
    for (const char* p = lpszFormat; *p != '\0'; ++p) {
        const int index = p[0] == '%' ? PlaceholderIndex(p[1]) : -1;
        if (index < 0) {
            result += *p;
            continue;
        }
        ++p;
        if (index >= nString)
            result += '?';
        else if (rglpsz[index] != nullptr)
            result += rglpsz[index];
    }
    rString = CString(result.data(), static_cast<int>(result.size()));
}

void AfxFormatStrings(CString& rString, unsigned int nIDS, const char* const* rglpsz, int nString)
{
    CString format;
    if (!format.LoadStringA(nIDS))
        return;
    AfxFormatStrings(rString, static_cast<const char*>(format), rglpsz, nString);
}

void AfxFormatString1(CString& rString, unsigned int nIDS, const char* lpsz1)
{
    AfxFormatStrings(rString, nIDS, &lpsz1, 1);
}

void AfxFormatString2(CString& rString, unsigned int nIDS, const char* lpsz1, const char* lpsz2)
{
    const char* args[2] = {lpsz1, lpsz2};
    AfxFormatStrings(rString, nIDS, args, 2);
}

namespace {

// Copies text and terminator when both fit; otherwise an empty text.
bool CopyIfFits(char* buffer, size_t size, const char* text, size_t length)
{
    if (size == 0)
        return false;
    if (length >= size) {
        buffer[0] = '\0';
        return false;
    }
    std::memcpy(buffer, text, length);
    buffer[length] = '\0';
    return true;
}

} // namespace

int AfxFullPath(char* lpszPathOut, size_t nPathOutSize, const char* lpszFileIn)
{
    // Built-in resource names are Qt's own; file names are bytes.
    const std::string full = lpszFileIn != nullptr && lpszFileIn[0] == ':'
        ? FileNameFromQString(QFileInfo(FileNameToQString(lpszFileIn)).absoluteFilePath()).toStdString()
        : AbsoluteFileName(lpszFileIn);
    return CopyIfFits(lpszPathOut, nPathOutSize, full.c_str(), full.size()) ? 1 : 0;
}

short AfxGetFileTitle(const char* lpszPathName, char* lpszTitle, unsigned short nMax)
{
    const std::string path(lpszPathName);
    const size_t slash = path.rfind('/');
    std::string title = slash == std::string::npos ? path : path.substr(slash + 1);
    // The extension of the name only: a dot in a folder's name is no
    // extension, nor is the dot that begins a hidden name.
    const size_t dot = title.rfind('.');
    if (dot != std::string::npos && dot > 0)
        title.erase(dot);
    if (nMax > 0) {
        const size_t n = std::min<size_t>(title.size(), nMax - 1u);
        std::memcpy(lpszTitle, title.data(), n);
        lpszTitle[n] = '\0';
    }
    return 0;
}

const char* PathFindExtension(const char* lpszPath)
{
    const char* dot = std::strrchr(lpszPath, '.');
    return dot != nullptr ? dot : lpszPath + std::strlen(lpszPath);
}

namespace {

// The identity of a path: its canonical form, or for a file that does not
// exist its absolute clean form; empty for an empty path.
std::string PathIdentity(const char* path)
{
    if (path != nullptr && path[0] == ':') {
        const QFileInfo info(FileNameToQString(path));
        const QString canonical = info.canonicalFilePath();
        return FileNameFromQString(canonical.isEmpty() ? QDir::cleanPath(info.absoluteFilePath()) : canonical)
            .toStdString();
    }
    const std::string canonical = CanonicalFileName(path);
    // A final "/" names the same folder.
    return canonical.size() > 1 && canonical.back() == '/' ? canonical.substr(0, canonical.size() - 1) : canonical;
}

} // namespace

int AfxComparePath(const char* lpszPath1, const char* lpszPath2)
{
    return PathIdentity(lpszPath1) == PathIdentity(lpszPath2) ? 1 : 0;
}

int AfxExtractSubString(CString& rString, const char* lpszFullString, int iSubString, char chSep)
{
    if (lpszFullString == nullptr)
        return 0;
    const char* field = lpszFullString;
    for (int i = 0; i < iSubString; ++i) {
        field = std::strchr(field, chSep);
        if (field == nullptr) {
            rString.Empty();
            return 0;
        }
        ++field;
    }
    const char* end = std::strchr(field, chSep);
    const int length = end != nullptr ? static_cast<int>(end - field) : static_cast<int>(std::strlen(field));
    rString = CString(field, length);
    return 1;
}

int _AfxModifyStyle(QWidget* hWnd, int nIndex, unsigned int dwRemove, unsigned int dwAdd, unsigned int nFlags)
{
    constexpr unsigned int kKeepPlaceAndOrder = 0x17; // no size, no move, no z-order, no activation
    const auto former = static_cast<unsigned int>(GetWindowLong(hWnd, nIndex));
    const unsigned int style = (former & ~dwRemove) | dwAdd;
    if (style == former)
        return 0;
    SetWindowLongA(hWnd, nIndex, static_cast<int>(style));
    if (nFlags != 0)
        SetWindowPos(hWnd, nullptr, 0, 0, 0, 0, nFlags | kKeepPlaceAndOrder);
    return 1;
}

void AfxSetWindowText(QWidget* hWndCtrl, const char* lpszNew)
{
    if (hWndCtrl != nullptr)
        hWndCtrl->setWindowTitle(QString::fromUtf8(lpszNew));
}

namespace {

constexpr unsigned int kComboShowDropDown = 0x14F;
constexpr int kClassNameLength = 32;

} // namespace

void AfxCancelModes(QWidget* hWndRcvr)
{
    QWidget* focus = QApplication::focusWidget();
    if (focus == nullptr || focus == hWndRcvr)
        return;
    QWidget* combo = _AfxIsComboBoxControl(focus, 0) ? focus : focus->parentWidget();
    if (combo != nullptr && combo != hWndRcvr && _AfxIsComboBoxControl(combo, 0))
        SendMessage(combo, kComboShowDropDown, 0, 0);
}

int _AfxCompareClassName(QWidget* hWnd, const char* lpszClassName)
{
    if (lpszClassName == nullptr)
        return 0;
    char name[kClassNameLength] = {};
    GetClassName(hWnd, name, kClassNameLength);
    return strcasecmp(name, lpszClassName) == 0 ? 1 : 0;
}

int _AfxIsComboBoxControl(QWidget* hWnd, unsigned int)
{
    return qobject_cast<QComboBox*>(hWnd) != nullptr ? 1 : 0;
}

int AfxEnableMemoryTracking(int)
{
    return 0;
}

void* AfxSetNewHandler(void*)
{
    return nullptr;
}

int AfxCriticalNewHandler(size_t)
{
    return 0;
}

int AfxHelpEnabled()
{
    return 0;
}

int AfxUnhookWindowCreate()
{
    return 0;
}

void* AfxCreateDC(void*, void*)
{
    return nullptr;
}

int _AfxCheckDialogTemplate(const char*, int)
{
    return 1;
}

int AfxEndDeferRegisterClass(long)
{
    return 1;
}

void* AfxFindResourceHandle(const char*, const char*)
{
    return nullptr;
}

unsigned int _AfxCommDlgProc(QWidget*, unsigned int, unsigned long long, long long)
{
    return 0;
}

const char* AfxRegisterWndClass(unsigned int, void*, void*, void*)
{
    return "";
}

int AfxInternalIsIdleMessage(void*)
{
    return 0;
}

int AfxInternalPumpMessage()
{
    return 0;
}

long long AfxInternalProcessWndProcException(void*, const void*)
{
    return 0;
}

void AfxThrowLastCleanup()
{
}

void AfxHookWindowCreate(void*)
{
}

void AfxRepositionWindow(void*, QWidget*, const void*)
{
}

void AfxLockGlobals(int)
{
}

void AfxUnlockGlobals(int)
{
}

void AfxGetRoot(const char*, CString&)
{
}

void AfxTimeToFileTime(const void*, void*)
{
}

} // namespace qn
