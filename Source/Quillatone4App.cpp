#include "Quillatone4App.h"

#include "MainFrm.h"
#include "Score/OrlaneFontRegistration.h"
#include "Mac/MacMFC/Core/AfxGlobals.h"
#include "Mac/MacMFC/IO/FileNames.h"
#include "Mac/MacMFC/Window/CommandLineInfo.h"
#include "Mac/MacMFC/Window/QNQtEvent.h"

namespace qn {

CQuillatone4App::CQuillatone4App(int& argc, char** argv) : CWinApp(kApplicationName, argc, argv)
{
    delete m_pGlobalEventFilter;
    m_pGlobalEventFilter = new GlobalEventFilter;
    m_pGlobalEventFilter->Install(this);
}

CQuillatone4App::~CQuillatone4App()
{
    delete m_pMainWnd;
    m_pMainWnd = nullptr;
    delete m_pGlobalEventFilter;
}

CQuillatone4App* CQuillatone4App::GetInstance()
{
    return static_cast<CQuillatone4App*>(AfxGetApp());
}

int CQuillatone4App::InitInstance()
{
    CWinApp::InitInstance();
    RegisterMusicFont();
    LoadStdProfileSettings(4);
    // A document named on the command line waits in the queue with those
    // handed over by the platform until the main window exists.
    CCommandLineInfo cmdInfo;
    ParseCommandLine(cmdInfo);
    if (cmdInfo.m_nShellCommand == CCommandLineInfo::FileOpen)
        ProcessShellCommand(cmdInfo);

    auto* frame = new CMainFrame;
    if (!frame->LoadFrame()) {
        delete frame;
        return 0;
    }
    m_pMainWnd = frame;
    frame->ShowWindow();

    m_startupFinished = true;
    OpenPendingDocuments();
    return 1;
}

int CQuillatone4App::ExitInstance()
{
    if (m_pGlobalEventFilter != nullptr)
        m_pGlobalEventFilter->Remove(this);
    return CWinApp::ExitInstance();
}

void CQuillatone4App::InstallHandlers()
{
    CWinApp::InstallHandlers();
}

CDocument* CQuillatone4App::OpenDocumentFile(const char* lpszFileName)
{
    if (!m_startupFinished || m_pMainWnd == nullptr || m_pMainWnd->GetSafeHwnd() == nullptr) {
        m_pendingDocuments.append(FileNameToQString(lpszFileName));
        return nullptr;
    }
    return CWinApp::OpenDocumentFile(lpszFileName);
}

void CQuillatone4App::OpenPendingDocuments()
{
    const QStringList pending = std::exchange(m_pendingDocuments, {});
    for (const QString& path : pending)
        OpenDocumentFile(FileNameFromQString(path).constData());
}

} // namespace qn
