#include "Quillatone4App.h"

#include "MainFrm.h"
#include "Mac/MacMFC/Core/ProgramCommandLine.h"
#include "LanguageManager/LanguageManager.h"
#include "Mac/MacMFC/Core/AfxGlobals.h"
#include "Mac/MacOthers/System/MacPlatformGlue.h"
#include "Mac/MacMFC/Window/QNQtEvent.h"

#include <QtWidgets/QSplashScreen>

namespace qn {

CQuillatone4App::CQuillatone4App(int& argc, char** argv)
    : CWinApp(kApplicationName, argc, argv), m_pLanguageManager(std::make_unique<CLanguageManager>())
{
    // Qt has taken its own switches out of argv by now; every other switch
    // stays a switch, and the plain arguments are documents to open.
    m_commandLineDocuments = ParseProgramCommandLine(argc, argv).arguments;
    m_nMode = 0;
    DisableAutomaticWindowTabbing();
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

void CQuillatone4App::InstallHandlers()
{
    CWinApp::InstallHandlers();
}

} // namespace qn
