#include "Mac/MacMFC/Threads/WinThread.h"

#include "Mac/MacMFC/Core/AfxGlobals.h"
#include "Mac/MacMFC/WinApi/WinApiBasics.h"
#include "Mac/MacMFC/Window/Wnd.h"

#include <QtGui/QCursor>
#include <QtWidgets/QApplication>

namespace qn {

IMPLEMENT_DYNAMIC(CWinThread, CCmdTarget)

CWinThread::CWinThread()
{
    CommonConstruct();
}

CWinThread::CWinThread(ThreadProc pfnThreadProc, void* pParam)
    : m_pThreadParams(pParam), m_pfnThreadProc(pfnThreadProc)
{
    CommonConstruct();
}

void CWinThread::CommonConstruct()
{
    m_hThread = nullptr;
    m_nThreadID = 0;
    m_pMainWnd = nullptr;
    m_pActiveWnd = nullptr;

    AFX_THREAD_STATE* state = AfxGetThreadState();
    state->m_nMsgLast = 0;
    state->m_nDisablePumpCount = 0;
    if (QCoreApplication::instance() != nullptr && qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        const QPoint pos = QCursor::pos();
        state->m_ptCursorLast = {pos.x(), pos.y()};
    }

    m_bAutoDelete = 1;
    QN_NOT_IMPLEMENTED();
}

CWinThread::~CWinThread()
{
    QN_NOT_IMPLEMENTED_TAGS("tags: event loop message timer");
}

int CWinThread::InitInstance()
{
    return 0;
}

int CWinThread::Run()
{
    QApplication::exec();
    return 1;
}

int CWinThread::PreTranslateMessage(tagMSG* pMsg)
{
    return AfxInternalPreTranslateMessage(pMsg);
}

int CWinThread::PumpMessage()
{
    return 0;
}

int CWinThread::OnIdle(long lCount)
{
    if (lCount > 0)
        return 0;
    // The idle update of the main window and the frame windows joins here
    // once windows dispatch messages.
    return lCount < 0 ? 1 : 0;
}

int CWinThread::IsIdleMessage(tagMSG*)
{
    return 0;
}

int CWinThread::ExitInstance()
{
    return 0;
}

int CWinThread::ProcessWndProcException(void*, const tagMSG*)
{
    return 0;
}

int CWinThread::ProcessMessageFilter(int, tagMSG*)
{
    return 0;
}

CWnd* CWinThread::GetMainWnd()
{
    if (m_pActiveWnd != nullptr)
        return m_pActiveWnd;
    if (m_pMainWnd != nullptr)
        return m_pMainWnd;
    return CWnd::FromHandle(QApplication::activeWindow());
}

void CWinThread::Delete()
{
    if (m_bAutoDelete)
        delete this;
}

int CWinThread::DispatchThreadMessage(tagMSG* pMsg)
{
    return DispatchThreadMessageEx(pMsg);
}

int CWinThread::DispatchThreadMessageEx(tagMSG* pMsg)
{
    // Registered messages (0xC000 and above) have no entries.
    if (pMsg == nullptr || pMsg->message >= 0xC000)
        return 0;
    const AFX_MSGMAP_ENTRY* entry = AfxFindMessageEntryInMaps(GetMessageMap(), pMsg->message, 0, 0);
    if (entry == nullptr)
        return 0;
    AfxDispatchMsgBySignature(this, *entry, pMsg->wParam, pMsg->lParam, nullptr);
    return 1;
}

int CWinThread::CreateThread(unsigned int, unsigned int)
{
    return 0;
}

int CWinThread::InstallIdleTimer()
{
    QN_NOT_IMPLEMENTED();
    return 1;
}

} // namespace qn
