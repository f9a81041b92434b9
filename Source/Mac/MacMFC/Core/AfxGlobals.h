// The framework's global state records and global functions.
#pragma once

#include "Mac/MacMFC/Core/Object.h"
#include "Mac/MacMFC/Core/String.h"

namespace qn {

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
struct AFX_CLASS_LIST
{
    CRuntimeClass* m_pHead = nullptr;
    unsigned long m_nNextOffset = 0;
    void AddHead(CRuntimeClass* p);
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

// Makes the path absolute and clean; the buffer must hold the result.
int AfxFullPath(char* lpszPathOut, const char* lpszFileIn);
short AfxGetFileTitle(const char* lpszPathName, char* lpszTitle, unsigned short nMax);
const char* PathFindExtension(const char* lpszPath);
int AfxComparePath(const char* lpszPath1, const char* lpszPath2);
int AfxExtractSubString(CString& rString, const char* lpszFullString, int iSubString, char chSep = '\n');

} // namespace qn
