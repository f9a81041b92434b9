// The application object: at once the Qt application and the framework's
// main thread object.  Exactly one exists.
#pragma once

#include "Mac/MacMFC/Core/Position.h"
#include "Mac/MacMFC/Core/String.h"
#include "Mac/MacMFC/Threads/WinThread.h"

#include <QtCore/QStringList>
#include <QtWidgets/QApplication>

class QIcon;

namespace qn {

class CDocManager;
class CDocTemplate;
class CDocument;
class CRecentFileList;
class CCommandLineInfo;
class CDC;
class CCmdUI;
class LambdaEventFilter;
class QNQtActionManager;

class CWinApp : public QApplication, public CWinThread
{
    Q_OBJECT
    DECLARE_DYNAMIC(CWinApp)
public:
    // The organisation name must be set on Qt before construction: it becomes
    // the registry key under which settings are kept.
    CWinApp(const char* lpszAppName, int& argc, char** argv);
    ~CWinApp() override;

    // Settings names.
    void SetRegistryKey(const char* lpszRegistryKey);
    void SetRegistryKey(unsigned int nIDRegistryKey);
    const char* GetAppName() const { return m_pszAppName; }
    const char* GetRegistryKey() const { return m_pszRegistryKey; }
    const char* GetProfileName() const { return m_pszProfileName; }

    // Start-up and shut-down, in the order main uses them.
    virtual int InitApplication();
    int InitInstance() override;
    // 0 at once without a main window; otherwise the event loop's 1.
    int Run() override;
    int ExitInstance() override;
    int OnIdle(long lCount) override;

    virtual void InstallHandlers() override;
    virtual void RemoveHandlers() override;
    virtual int OnAppActivated();
    // The set of MIDI output devices changed (the playback setup applied
    // a new one); the program tells its documents.  Nothing here.
    virtual void OnDevSetChanged() {}

    // Documents.
    void AddDocTemplate(CDocTemplate* pTemplate);
    POSITION GetFirstDocTemplatePosition() const;
    CDocTemplate* GetNextDocTemplate(POSITION& pos) const;
    virtual CDocument* OpenDocumentFile(const char* lpszFileName);
    virtual int SaveAllModified();
    void CloseAllDocuments(int bEndSession);
    int GetOpenDocumentCount();
    virtual void AddToRecentFileList(const char* lpszPathName);
    CRecentFileList* GetRecentFileList() const { return m_pRecentFileList; }
    CDocManager* GetDocManager() const { return m_pDocManager; }
    // The document manager's save-file prompt; non-zero with the chosen path.
    virtual int DoPromptFileName(CString& fileName, unsigned int nIDSTitle, unsigned int lFlags, int bOpenFileDialog,
                                 CDocTemplate* pTemplate);

    // Profile settings; every write is on disk when the call returns (within
    // a CMacPreferences::WriteBatch of the thread: when the batch ends).
    unsigned int GetProfileInt(const char* lpszSection, const char* lpszEntry, int nDefault);
    int WriteProfileInt(const char* lpszSection, const char* lpszEntry, int nValue);
    long long GetProfileInt64(const char* lpszSection, const char* lpszEntry, long long nDefault);
    int WriteProfileInt64(const char* lpszSection, const char* lpszEntry, long long nValue);
    CString GetProfileString(const char* lpszSection, const char* lpszEntry, const char* lpszDefault = nullptr);
    int WriteProfileString(const char* lpszSection, const char* lpszEntry, const char* lpszValue);
    int GetProfileBinary(const char* lpszSection, const char* lpszEntry, unsigned char** ppData, unsigned int* pBytes);
    int WriteProfileBinary(const char* lpszSection, const char* lpszEntry, const unsigned char* pData, unsigned int nBytes);
    void* GetAppRegistryKey();
    void* GetSectionKey(const char* lpszSection);

    void LoadStdProfileSettings(unsigned int nMaxMRU = 4);
    void SaveStdProfileSettings();
    int GetPreviewPageCount() const { return m_nNumPreviewPages; }
    void SetPreviewPageCount(int nPages) { m_nNumPreviewPages = nPages; }

    // Shell commands.  The arguments after the program name go to the record
    // (switches are not interpreted); ProcessShellCommand carries it out, a
    // named file through the open-document entry.
    void ParseCommandLine(CCommandLineInfo& rCmdInfo);
    int ProcessShellCommand(CCommandLineInfo& rCmdInfo);

    // Framework commands.
    virtual void OnAppExit();
    virtual int OnOpenRecentFile(unsigned int nID);
    virtual void OnUpdateRecentFileMenu(CCmdUI* pCmdUI);

    // Command actions of the application are routed here last.
    static constexpr int kActionTargetKind = 4;
    // Registers the framework commands: exit and the recent files.
    static void RegisterActions();
    static void RegisterActions(QNQtActionManager& registry);

    // The application-wide message box; returns the pressed button.
    virtual int DoMessageBox(const char* lpszPrompt, unsigned int nType, unsigned int nIDPrompt);
    // The same without an application object: the caption is the module file name.
    static int DoMessageBoxWithoutApp(const char* lpszPrompt, unsigned int nType);

    QIcon* LoadStandardIcon(unsigned int nIDIcon) const;
    void HideApplication();
    int CreatePrinterDC(CDC& dc);
    virtual void OnFilePrintSetup();
    int GetSysPolicyValue(unsigned int dwPolicyID, int* pbValue) const;

    // Operations without a counterpart here, with fixed results.
    virtual void InitLibId() {}
    virtual int Register() { return 1; }
    virtual int Unregister() { return 0; }
    virtual void DoWaitCursor(int) {}
    virtual int OnDDECommand(char* lpszCommand);
    virtual void WinHelp(unsigned long, unsigned int = 1) {}
    virtual void HtmlHelp(unsigned long, unsigned int = 0x000F) {}
    virtual void WinHelpInternal(unsigned long, unsigned int = 1) {}
    virtual void OnFileNew() {}
    virtual void OnFileOpen() {}
    virtual void OnContextHelp() {}
    virtual void OnHelp() {}
    virtual void OnHelpIndex() {}
    virtual void OnHelpFinder() {}
    virtual void OnHelpUsing() {}
    virtual void* LoadAppLangResourceDLL() { return nullptr; }
    virtual int LoadSysPolicies() { return 1; }
    int ProcessWndProcException(void*, const tagMSG*) override { return 0; }
    void EnableModeless(int) {}
    void EnableShellOpen() {}
    void DevModeChange(char*) {}
    void UpdatePrinterSelection(int) {}
    void SelectPrinter(void*, void*, int = 1) {}
    int GetPrinterDeviceDefaults(void*) { return 0; }
    int DoPrintDialog(void*) { return 0; }
    long SendMessage(unsigned int, unsigned long, long) { return 0; }

protected:
    CRecentFileList* m_pRecentFileList = nullptr;

private:
    char* m_pszAppName = nullptr;
    char* m_pszRegistryKey = nullptr;
    CDocManager* m_pDocManager = nullptr;
    char* m_pszHelpFilePath = nullptr;
    char* m_pszExeName = nullptr;
    char* m_pszProfileName = nullptr;
    void* m_hDevMode = nullptr;
    void* m_hDevNames = nullptr;
    CCommandLineInfo* m_pCmdInfo = nullptr;
    int m_nNumPreviewPages = 0;
    unsigned int m_dwPolicies = 0;
    LambdaEventFilter* m_pFileOpenFilter = nullptr;
    // The arguments after the program name, file names kept whole.
    QStringList m_arguments;
};

void AfxPostQuitMessage(int nExitCode);
int AfxMessageBox(const char* lpszText, unsigned int nType = 0, unsigned int nIDHelp = 0);
int AfxMessageBox(unsigned int nIDPrompt, unsigned int nType = 0, unsigned int nIDHelp = 0xFFFFFFFF);

} // namespace qn
