#include "Mac/MacMFC/Threads/WinApp.h"

#include "Mac/MacMFC/Controls/FontDialog.h"
#include "Mac/MacMFC/Core/AfxGlobals.h"
#include "Mac/MacMFC/Document/DocManager.h"
#include "Mac/MacMFC/Document/DocTemplate.h"
#include "Mac/MacMFC/Document/PrintDialog.h"
#include "Mac/MacMFC/GDI/Cursor.h"
#include "Mac/MacMFC/IO/FileNames.h"
#include "Mac/MacMFC/WinApi/WinApiBasics.h"
#include "Mac/MacMFC/WinApi/WinApiWindows.h"
#include "Mac/MacMFC/Window/CmdUI.h"
#include "Mac/MacMFC/Window/CommandLineInfo.h"
#include "Mac/MacMFC/Window/LambdaEventFilter.h"
#include "Mac/MacMFC/Window/QNQtActionManager.h"
#include "Mac/MacMFC/Window/QNQtEvent.h"
#include "Mac/MacMFC/Window/RecentFileList.h"
#include "Mac/MacMFC/Window/Wnd.h"
#include "Mac/MacOthers/System/MacPreferences.h"

#include <QtGui/QFileOpenEvent>
#include <QtGui/QIcon>
#include <QtWidgets/QStyle>
#include <QtWidgets/QWidget>

#include <cstdlib>
#include <cstring>

namespace qn {

IMPLEMENT_DYNAMIC(CWinApp, CWinThread)

namespace {

constexpr unsigned int kFirstRecentFileCommand = 57616;
constexpr unsigned int kLastRecentFileCommand = 57631;
constexpr unsigned int kAppExitCommand = 57665;
constexpr unsigned int kFileNewCommand = 57600;
constexpr unsigned int kFilePrintDirectCommand = 57608;
constexpr unsigned int kUnregisterDonePrompt = 61707;
constexpr unsigned int kUnregisterFailedPrompt = 61708;

char* DuplicateText(const char* text)
{
    return text != nullptr ? strdup(text) : nullptr;
}

void ReplaceText(char*& field, const char* text)
{
    std::free(field);
    field = DuplicateText(text);
}

} // namespace

CWinApp::CWinApp(const char* lpszAppName, int& argc, char** argv) : QApplication(argc, argv)
{
    // Qt's own arguments() decodes the bytes and loses names that are not
    // UTF-8; Qt has already taken its own switches out of argv here.
    for (int i = 1; i < argc; ++i)
        m_arguments.append(FileNameToQString(argv[i]));
    m_pszAppName = DuplicateText(lpszAppName);
    AfxGetModuleState()->m_pCurrentWinApp = this;
    SetRegistryKey(QCoreApplication::organizationName().toUtf8().constData());
}

CWinApp::~CWinApp()
{
    delete m_pDocManager;
    m_pDocManager = nullptr;
    delete m_pRecentFileList;
    m_pRecentFileList = nullptr;
    delete CDocManager::pStaticList;
    CDocManager::pStaticList = nullptr;
    delete CDocManager::pStaticDocManager;
    CDocManager::pStaticDocManager = nullptr;

    AFX_MODULE_STATE* state = AfxGetModuleState();
    if (state->m_pCurrentWinApp == this)
        state->m_pCurrentWinApp = nullptr;

    for (char** field : {&m_pszAppName, &m_pszRegistryKey, &m_pszHelpFilePath, &m_pszExeName, &m_pszProfileName}) {
        std::free(*field);
        *field = nullptr;
    }
    m_hThread = nullptr;
    CCursor::FreeCursors();
}

void CWinApp::SetRegistryKey(const char* lpszRegistryKey)
{
    ReplaceText(m_pszRegistryKey, lpszRegistryKey);
    ReplaceText(m_pszProfileName, m_pszAppName);
}

void CWinApp::SetRegistryKey(unsigned int nIDRegistryKey)
{
    CString key;
    key.LoadStringA(nIDRegistryKey);
    SetRegistryKey(key.Left(255));
}

int CWinApp::InitApplication()
{
    if (CDocManager::pStaticDocManager != nullptr) {
        if (m_pDocManager == nullptr)
            m_pDocManager = CDocManager::pStaticDocManager;
        CDocManager::pStaticDocManager = nullptr;
    }
    if (m_pDocManager != nullptr)
        m_pDocManager->AddDocTemplate(nullptr);
    else
        CDocManager::bStaticInit = false;
    LoadSysPolicies();
    return 1;
}

int CWinApp::InitInstance()
{
    InstallHandlers();
    return InstallIdleTimer();
}

int CWinApp::Run()
{
    if (m_pMainWnd == nullptr)
        return 0;
    return CWinThread::Run();
}

int CWinApp::ExitInstance()
{
    RemoveHandlers();
    SaveStdProfileSettings();
    return 0;
}

int CWinApp::OnIdle(long lCount)
{
    if (lCount <= 0) {
        CWinThread::OnIdle(lCount);
        if (m_pDocManager != nullptr) {
            POSITION pos = m_pDocManager->GetFirstDocTemplatePosition();
            while (pos != nullptr)
                m_pDocManager->GetNextDocTemplate(pos)->OnIdle();
        }
    } else if (lCount == 1) {
        CWinThread::OnIdle(lCount);
    }
    return lCount < 1 ? 1 : 0;
}

void CWinApp::InstallHandlers()
{
    CWinThread::InstallHandlers();
    m_pFileOpenFilter = new LambdaEventFilter(this);
    m_pFileOpenFilter->RegisterLambdaFilterImpl(QEvent::FileOpen, [this](QObject*, QEvent* event) {
        auto* openEvent = static_cast<QFileOpenEvent*>(event);
        const QByteArray path = FileNameFromQString(openEvent->file());
        PostTask([this, path] { OpenDocumentFile(path.constData()); });
        openEvent->accept();
        return true;
    });
    // A dialog or message box that goes while it holds the keyboard gives it
    // back to the window it belongs to, so that the keys a user types next
    // (Ctrl+S...) reach the program without a click first.  Window managers
    // differ in where they put the keyboard then, and without one it goes
    // nowhere.  (Qt takes the keyboard from a window while hiding it, before
    // its hide event.)
    m_pFileOpenFilter->RegisterLambdaFilterImpl(QEvent::WindowDeactivate, [](QObject* watched, QEvent*) {
        if (auto* widget = qobject_cast<QWidget*>(watched))
            ReturnKeyboardToOwner(widget);
        return false;
    });
    installEventFilter(m_pFileOpenFilter);
}

void CWinApp::RemoveHandlers()
{
    CWinThread::RemoveHandlers();
    QN_NOT_IMPLEMENTED();
}

int CWinApp::OnAppActivated()
{
    SetHandlerResult(false);
    // A font dialog left open while the application was inactive is closed.
    return CFontDialog::ReEnterModalLoop();
}

void CWinApp::AddDocTemplate(CDocTemplate* pTemplate)
{
    if (m_pDocManager == nullptr)
        m_pDocManager = new CDocManager;
    m_pDocManager->AddDocTemplate(pTemplate);
}

POSITION CWinApp::GetFirstDocTemplatePosition() const
{
    return m_pDocManager != nullptr ? m_pDocManager->GetFirstDocTemplatePosition() : nullptr;
}

CDocTemplate* CWinApp::GetNextDocTemplate(POSITION& pos) const
{
    return m_pDocManager->GetNextDocTemplate(pos);
}

CDocument* CWinApp::OpenDocumentFile(const char* lpszFileName)
{
    return m_pDocManager != nullptr ? m_pDocManager->OpenDocumentFile(lpszFileName) : nullptr;
}

int CWinApp::SaveAllModified()
{
    return m_pDocManager != nullptr ? m_pDocManager->SaveAllModified() : 1;
}

void CWinApp::CloseAllDocuments(int bEndSession)
{
    if (m_pDocManager != nullptr)
        m_pDocManager->CloseAllDocuments(bEndSession);
}

int CWinApp::DoPromptFileName(CString& fileName, unsigned int nIDSTitle, unsigned int lFlags, int bOpenFileDialog,
                              CDocTemplate* pTemplate)
{
    if (m_pDocManager == nullptr)
        m_pDocManager = new CDocManager;
    return m_pDocManager->DoPromptFileName(fileName, nIDSTitle, lFlags, bOpenFileDialog, pTemplate);
}

int CWinApp::GetOpenDocumentCount()
{
    return m_pDocManager != nullptr ? m_pDocManager->GetOpenDocumentCount() : 0;
}

int CWinApp::OnDDECommand(char*)
{
    return 0;
}

void CWinApp::AddToRecentFileList(const char* lpszPathName)
{
    if (m_pRecentFileList != nullptr)
        m_pRecentFileList->Add(lpszPathName);
}

unsigned int CWinApp::GetProfileInt(const char* lpszSection, const char* lpszEntry, int nDefault)
{
    if (m_pszRegistryKey == nullptr || m_pszProfileName == nullptr)
        return static_cast<unsigned int>(nDefault);
    CMacPreferences store(m_pszRegistryKey, m_pszProfileName, CMacPreferences::kCurrentUser, CMacPreferences::kAnyHost);
    return static_cast<unsigned int>(store.GetInt(lpszSection, lpszEntry, nDefault));
}

int CWinApp::WriteProfileInt(const char* lpszSection, const char* lpszEntry, int nValue)
{
    if (m_pszRegistryKey == nullptr || m_pszProfileName == nullptr)
        return 0;
    CMacPreferences store(m_pszRegistryKey, m_pszProfileName, CMacPreferences::kCurrentUser, CMacPreferences::kAnyHost);
    return store.SetInt(lpszSection, lpszEntry, nValue);
}

long long CWinApp::GetProfileInt64(const char* lpszSection, const char* lpszEntry, long long nDefault)
{
    if (m_pszRegistryKey == nullptr || m_pszProfileName == nullptr)
        return nDefault;
    CMacPreferences store(m_pszRegistryKey, m_pszProfileName, CMacPreferences::kCurrentUser, CMacPreferences::kAnyHost);
    return store.GetInt64(lpszSection, lpszEntry, nDefault);
}

int CWinApp::WriteProfileInt64(const char* lpszSection, const char* lpszEntry, long long nValue)
{
    if (m_pszRegistryKey == nullptr || m_pszProfileName == nullptr)
        return 0;
    CMacPreferences store(m_pszRegistryKey, m_pszProfileName, CMacPreferences::kCurrentUser, CMacPreferences::kAnyHost);
    return store.SetInt64(lpszSection, lpszEntry, nValue);
}

CString CWinApp::GetProfileString(const char* lpszSection, const char* lpszEntry, const char* lpszDefault)
{
    if (m_pszRegistryKey == nullptr || m_pszProfileName == nullptr)
        return CString(lpszDefault);
    CMacPreferences store(m_pszRegistryKey, m_pszProfileName, CMacPreferences::kCurrentUser, CMacPreferences::kAnyHost);
    return store.GetString(lpszSection, lpszEntry, lpszDefault);
}

int CWinApp::WriteProfileString(const char* lpszSection, const char* lpszEntry, const char* lpszValue)
{
    CMacPreferences store(m_pszRegistryKey, m_pszProfileName, CMacPreferences::kCurrentUser, CMacPreferences::kAnyHost);
    if (lpszValue != nullptr)
        return store.SetString(lpszSection, lpszEntry, lpszValue);
    if (lpszEntry != nullptr)
        return store.RemoveKey(lpszSection, lpszEntry);
    return store.RemoveDictionary(lpszSection);
}

int CWinApp::GetProfileBinary(const char* lpszSection, const char* lpszEntry, unsigned char** ppData, unsigned int* pBytes)
{
    if (m_pszRegistryKey == nullptr || m_pszProfileName == nullptr)
        return 0;
    CMacPreferences store(m_pszRegistryKey, m_pszProfileName, CMacPreferences::kCurrentUser, CMacPreferences::kAnyHost);
    return store.GetBinary(lpszSection, lpszEntry, ppData, pBytes);
}

int CWinApp::WriteProfileBinary(const char* lpszSection, const char* lpszEntry, const unsigned char* pData, unsigned int nBytes)
{
    if (m_pszRegistryKey == nullptr || m_pszProfileName == nullptr)
        return 0;
    CMacPreferences store(m_pszRegistryKey, m_pszProfileName, CMacPreferences::kCurrentUser, CMacPreferences::kAnyHost);
    return store.SetBinary(lpszSection, lpszEntry, pData, nBytes);
}

void* CWinApp::GetAppRegistryKey()
{
    // The registry-shaped functions always fail on this platform.
    return nullptr;
}

void* CWinApp::GetSectionKey(const char*)
{
    return nullptr;
}

void CWinApp::LoadStdProfileSettings(unsigned int nMaxMRU)
{
    if (nMaxMRU != 0) {
        delete m_pRecentFileList;
        m_pRecentFileList = new CRecentFileList(0, "Recent File List", "File%d", static_cast<int>(nMaxMRU), 30);
        m_pRecentFileList->ReadList();
    }
    m_nNumPreviewPages = static_cast<int>(GetProfileInt("Settings", "PreviewPages", 0));
}

void CWinApp::SaveStdProfileSettings()
{
    if (m_pRecentFileList != nullptr)
        m_pRecentFileList->WriteList();
    if (m_nNumPreviewPages != 0 && m_pszRegistryKey != nullptr && m_pszProfileName != nullptr)
        WriteProfileInt("Settings", "PreviewPages", m_nNumPreviewPages);
}

void CWinApp::OnAppExit()
{
    PostTask([this] {
        if (m_pMainWnd != nullptr && m_pMainWnd->GetSafeHwnd() != nullptr)
            m_pMainWnd->GetSafeHwnd()->close();
    });
}

void CWinApp::OnUpdateRecentFileMenu(CCmdUI* pCmdUI)
{
    if (m_pRecentFileList != nullptr)
        m_pRecentFileList->UpdateMenu(pCmdUI);
    else
        pCmdUI->Enable(0);
}

void CWinApp::ParseCommandLine(CCommandLineInfo& rCmdInfo)
{
    ParseCommandLineArguments(rCmdInfo, m_arguments);
}

int CWinApp::ProcessShellCommand(CCommandLineInfo& rCmdInfo)
{
    switch (rCmdInfo.m_nShellCommand) {
    case CCommandLineInfo::FileNew:
        if (!OnCmdMsg(kFileNewCommand, static_cast<int>(CN_COMMAND), nullptr, nullptr))
            OnFileNew();
        return 1;
    case CCommandLineInfo::FileOpen:
        return OpenDocumentFile(rCmdInfo.m_strFileName) != nullptr ? 1 : 0;
    case CCommandLineInfo::FilePrint:
    case CCommandLineInfo::FilePrintTo:
        if (OpenDocumentFile(rCmdInfo.m_strFileName) != nullptr && m_pMainWnd != nullptr) {
            m_pCmdInfo = &rCmdInfo;
            m_pMainWnd->SendMessage(WM_COMMAND, kFilePrintDirectCommand);
            m_pCmdInfo = nullptr;
        }
        return 0;
    case CCommandLineInfo::FileDDE:
        return 1;
    case CCommandLineInfo::AppRegister:
        Register();
        return 0;
    case CCommandLineInfo::AppUnregister: {
        const int unregistered = Unregister();
        if (!rCmdInfo.m_bRunEmbedded)
            AfxMessageBox(unregistered ? kUnregisterDonePrompt : kUnregisterFailedPrompt);
        return 0;
    }
    default:
        return 1;
    }
}

void CWinApp::RegisterActions()
{
    RegisterActions(QNQtActionManager::Get());
}

void CWinApp::RegisterActions(QNQtActionManager& registry)
{
    registry.RegisterAction<CWinApp>(kAppExitCommand, &CWinApp::OnAppExit);
    // The first entry's item stands for the whole list: its update writes
    // every entry's item, each under its own command.  The items it made
    // are not updated again, which would write the list from their place.
    registry.RegisterAction<CWinApp>(
        kFirstRecentFileCommand, [](CWinApp* pApp) { pApp->OnOpenRecentFile(kFirstRecentFileCommand); },
        &CWinApp::OnUpdateRecentFileMenu);
    for (unsigned int nID = kFirstRecentFileCommand + 1; nID <= kLastRecentFileCommand; ++nID)
        registry.RegisterAction<CWinApp>(nID, [nID](CWinApp* pApp) { pApp->OnOpenRecentFile(nID); });
}

int CWinApp::OnOpenRecentFile(unsigned int nID)
{
    if (m_pRecentFileList == nullptr)
        return 1;
    const int index = static_cast<int>(nID) - static_cast<int>(kFirstRecentFileCommand);
    if (index < 0 || index >= m_pRecentFileList->GetSize())
        return 1;
    const CString path = (*m_pRecentFileList)[index];
    if (OpenDocumentFile(path) == nullptr)
        m_pRecentFileList->Remove(index);
    return 1;
}

namespace {

unsigned int WithDefaultIcon(unsigned int nType)
{
    const unsigned int buttons = nType & MB_TYPEMASK;
    const bool needsIcon = (nType & MB_ICONMASK) == 0 &&
                           (buttons == MB_OK || buttons == MB_OKCANCEL || buttons == MB_YESNOCANCEL || buttons == MB_YESNO);
    return needsIcon ? nType | MB_ICONEXCLAMATION : nType;
}

QWidget* MessageBoxOwner()
{
    if (QWidget* active = QApplication::activeWindow())
        return active;
    CWnd* mainWnd = AfxGetMainWnd();
    return mainWnd != nullptr ? mainWnd->GetSafeHwnd() : nullptr;
}

} // namespace

int CWinApp::DoMessageBox(const char* lpszPrompt, unsigned int nType, unsigned int)
{
    return MessageBoxA(MessageBoxOwner(), lpszPrompt, m_pszAppName, WithDefaultIcon(nType));
}

int CWinApp::DoMessageBoxWithoutApp(const char* lpszPrompt, unsigned int nType)
{
    char moduleName[260];
    GetModuleFileName(nullptr, moduleName, sizeof moduleName);
    return MessageBoxA(MessageBoxOwner(), lpszPrompt, moduleName, WithDefaultIcon(nType));
}

QIcon* CWinApp::LoadStandardIcon(unsigned int nIDIcon) const
{
    QStyle::StandardPixmap pixmap = QStyle::SP_MessageBoxWarning;
    switch (nIDIcon) {
    case 0x10: pixmap = QStyle::SP_MessageBoxCritical; break;
    case 0x20: pixmap = QStyle::SP_MessageBoxQuestion; break;
    case 0x40: pixmap = QStyle::SP_MessageBoxInformation; break;
    default: break;
    }
    return new QIcon(QApplication::style()->standardIcon(pixmap));
}

void CWinApp::HideApplication()
{
    if (m_pMainWnd != nullptr && m_pMainWnd->GetSafeHwnd() != nullptr)
        m_pMainWnd->GetSafeHwnd()->hide();
}

int CWinApp::CreatePrinterDC(CDC&)
{
    // There is no printer device context; printing goes through QPrinter.
    return 0;
}

void CWinApp::OnFilePrintSetup()
{
    // The print-setup dialog object is made and destroyed without being shown.
    CPrintDialog dialog(1, 0x14000C, nullptr);
}

int CWinApp::GetSysPolicyValue(unsigned int dwPolicyID, int* pbValue) const
{
    if (pbValue == nullptr)
        return 0;
    *pbValue = (m_dwPolicies & dwPolicyID) != 0;
    return 1;
}

void AfxPostQuitMessage(int)
{
}

int AfxMessageBox(const char* lpszText, unsigned int nType, unsigned int nIDHelp)
{
    CWinApp* app = AfxGetApp();
    if (app == nullptr)
        return CWinApp::DoMessageBoxWithoutApp(lpszText, nType);
    return app->DoMessageBox(lpszText, nType, nIDHelp);
}

int AfxMessageBox(unsigned int nIDPrompt, unsigned int nType, unsigned int nIDHelp)
{
    CString text;
    text.LoadStringA(nIDPrompt);
    if (nIDHelp == 0xFFFFFFFF)
        nIDHelp = nIDPrompt;
    return AfxMessageBox(static_cast<const char*>(text), nType, nIDHelp);
}

} // namespace qn
