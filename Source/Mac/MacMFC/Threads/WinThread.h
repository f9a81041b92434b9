// The framework's thread object; the application object is its main thread.
#pragma once

#include "Mac/MacMFC/Core/CmdTarget.h"

namespace qn {

class CWnd;
struct tagMSG;

class CWinThread : public CCmdTarget
{
    DECLARE_DYNAMIC(CWinThread)
public:
    using ThreadProc = unsigned int (*)(void*);

    CWinThread();
    CWinThread(ThreadProc pfnThreadProc, void* pParam);
    ~CWinThread() override;

    virtual int InitInstance();
    // Runs Qt's event loop; returns 1 whatever the loop returned.
    virtual int Run();
    virtual int PreTranslateMessage(tagMSG* pMsg);
    virtual int PumpMessage();
    // Count 0 or below: the idle pass; returns TRUE exactly for a negative count.
    virtual int OnIdle(long lCount);
    virtual int IsIdleMessage(tagMSG* pMsg);
    virtual int ExitInstance();
    virtual int ProcessWndProcException(void* e, const tagMSG* pMsg);
    virtual int ProcessMessageFilter(int code, tagMSG* lpMsg);
    // The active window, else the main window, else the active top-level window.
    virtual CWnd* GetMainWnd();
    // Deletes the object when its auto-delete flag is set.
    virtual void Delete();

    // Call the handler of the thread's message-map entry for the record's
    // message (code 0, identifier 0) with its wParam and lParam; FALSE when
    // no map has one.
    int DispatchThreadMessage(tagMSG* pMsg);
    int DispatchThreadMessageEx(tagMSG* pMsg);

    int CreateThread(unsigned int dwCreateFlags = 0, unsigned int nStackSize = 0);
    // Warns: the idle pass is not timer-driven here.
    int InstallIdleTimer();

    CWnd* m_pMainWnd = nullptr;
    CWnd* m_pActiveWnd = nullptr;
    int m_bAutoDelete = 1;
    void* m_hThread = nullptr;
    unsigned int m_nThreadID = 0;
    void* m_pThreadParams = nullptr;
    ThreadProc m_pfnThreadProc = nullptr;
    void* m_reserved = nullptr;

private:
    void CommonConstruct();
};

} // namespace qn
