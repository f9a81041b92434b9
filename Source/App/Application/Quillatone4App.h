// The program's application object.
#pragma once

#include "Score/Settings/DrumData.h"
#include "Mac/MacMFC/Properties/PropertiesOwner.h"
#include "Mac/MacMFC/Threads/WinApp.h"

#include <QtCore/QStringList>

#include <functional>
#include <list>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

class QSplashScreen;
class QToolBar;

namespace qn {

class GlobalEventFilter;
class CDialog;
class CCmdUI;
class CDocTemplate;
class CLanguageManager;
class CMainFrame;
class CMultiExtDocTemplate;
class CQuillatoneMultiDocTemplate;
class CView;
class CTheme;
class CClipboard;
class CMidiClipboard;
class CDocument;
struct IMGSTRUCT;
class QNQtActionManager;
struct tagMSG;

class CQuillatone4App : public CWinApp, public IPropertiesOwner
{
    Q_OBJECT
public:
    static constexpr const char* kApplicationName = "Quillatone Tarvel Edition";

    CQuillatone4App(int& argc, char** argv);
    ~CQuillatone4App() override;

    static CQuillatone4App* GetInstance();

    int InitInstance() override;
    int ExitInstance() override;
    // The whole run: InitApplication, then StartAndRun.  The process's exit
    // code: 0, or 1 when start-up ended without a main window.
    int RunProgram();
    // InitInstance and the event loop, with the exit code of RunProgram.
    int StartAndRun();
    void InstallHandlers() override;
    // Before the main window exists the path is queued and opened at the end
    // of start-up.
    CDocument* OpenDocumentFile(const char* lpszFileName) override;

    // GUI-thread services (Quillatone4AppGuiThread.cpp).
    // Runs fn on the GUI thread and returns when it has run; on the GUI thread
    // it runs at once.  Callers from other threads are served one at a time:
    // the next request is posted only after the one before has completed.
    // An exception leaving fn is handed back and rethrown in the caller.
    // False, with fn not run, once the event loop no longer serves tasks.
    bool ExecInMainThread(const std::function<void()>& fn);
    // The dialog's end code (IDOK, IDCANCEL ...); 0 when it could not run.
    int DoModalInMainThread(CDialog* dialog);
    // An OK / Cancel message box over the active modal window; IDOK or
    // IDCANCEL, 0 when the event loop no longer serves tasks.  On the GUI
    // thread it is shown at once.
    int MessageBoxInMainThread(const char* text, const char* caption);
    // The same with the texts of two string-table rows, caption first.
    int MessageBoxInMainThread(int captionId, int textId);

    // The paths handed over before the main window existed.
    const QStringList& PendingDocuments() const { return m_pendingDocuments; }

    // Settings: the visible set (the preference dialog's pages, the shared
    // pages last) and the hidden set, both persistent.
    void InitializeProperties();
    void InitializeHiddenProperties();
    // Appends the names of the built-in instrument templates, in order.
    static void PreparePartTemplateList(std::list<CString>& names);

    // Start-up, shut-down, templates and opening files
    // (Quillatone4AppStartup.cpp, Quillatone4AppOpen.cpp).
    // The mode word: how the next new or opened document comes into being.
    enum ModeBits : unsigned int {
        kModeRecognize = 0x1,
        kModeGoToPage = 0x100,
        kModeGoToMeasure = 0x200,
        kModeQuiet = 0x400,
        kModeScannerPresent = 0x1000,
        kModeRefuseNewScore = 0x2000,
        kModeRetrieveAutoSaved = 0x10000,
        kModeMidiDocument = 0x20000,
        kModeDrumTemplateScore = 0x100000,
        kModeDrumTrackPattern = 0x200000,
    };
    unsigned int GetModeWord() const { return m_nMode; }
    void SetModeBits(unsigned int bits) { m_nMode |= bits; }
    void ClearModeBits(unsigned int bits) { m_nMode &= ~bits; }
    // The running application's mode word, 0 without an application; clearing
    // bits without one does nothing.
    static unsigned int RunningModeWord();
    static void ClearRunningModeBits(unsigned int bits);
    // The commands of the application's file menu this file builds.
    static constexpr unsigned int kIdFileNew = 57600;
    static constexpr unsigned int kIdFileNewMidi = 32923;
    static constexpr unsigned int kIdFileOpen = 57601;
    static constexpr unsigned int kIdFileOpenEnf = 32914;
    static constexpr unsigned int kIdFileOpenImage = 63528;
    static constexpr unsigned int kIdFileOpenRecentEnf = 63529;
    static constexpr unsigned int kIdFileOpenMidiConvert = 63530;
    static constexpr unsigned int kIdRecognition = 32863;
    static constexpr unsigned int kIdAcquire = 32867;
    // The names of the sample scans copied into the user's sample folder.
    static const char* const kSampleFiles[5];

    CLanguageManager& GetLanguageManager() { return *m_pLanguageManager; }
    const CLanguageManager& GetLanguageManager() const { return *m_pLanguageManager; }
    // The active view of the main window's active frame, or null.
    CView* GetActiveView() const;
    // The mask's bit of the active view's kind: 0x1 a score view, 0x20 an
    // image view, 0x1E any MIDI view; 0 for anything else or no view.
    int IsActive(int mask) const;
    // The first template, in registration order (bits 1, 2, 4 ...), whose
    // bit is in the mask; null when none.
    CDocTemplate* GetTemplate(int mask) const;
    CQuillatoneMultiDocTemplate* GetScoreTemplate() const { return m_pScoreTemplate; }
    CMultiExtDocTemplate* GetImageTemplate() const { return m_pImageTemplate; }
    // The template of a kind of MIDI view (0 piano roll, 1 event list, 2
    // overview, 3 karaoke); null for another kind.
    CDocTemplate* GetMidiTemplate(int type) const;
    // The drum-track editor's two roads to a document of their own: the
    // pattern (a copy becomes the application's current one) opened as a
    // one-track MIDI document in a piano roll; a new score from the drum
    // template, for writing a new pattern.  Each returns the document, or
    // null when none was made.
    CDocument* OpenDrumPatternDocument(const CDrumData& pattern);
    CDocument* NewDrumPatternScore();
    void* GetInstanceHandle() const { return nullptr; }
    GlobalEventFilter* GetGlobalEventFilter() const { return m_pGlobalEventFilter; }

    int VerifyFontVersion();
    void CopySampleTiffFiles();
    // Copies each sample missing from targetFolder out of sourceFolder.  A
    // target is created exclusively: an existing file or link is never
    // opened for writing; a failed copy leaves no file behind.
    static void CopySampleTiffFiles(const CString& targetFolder, const CString& sourceFolder);
    void HandleResetToFactorySettings();
    // Removes what saves killed before their end left beside the recent
    // files (the stale new files of our own pattern in their folders).
    void RemoveStaleSavesBesideRecentFiles();
    // Registers the six document templates once.
    void RegisterDocTemplates();
    // How start-up makes its main window; tests hand in their own.
    static void SetMainFrameFactory(std::function<CMainFrame*()> factory);

    // The file commands.
    void OnFileNew() override;
    void OnFileOpen() override;
    virtual void OnFileNewMidi();
    // File > Score Structure...: new scores built from the structure of
    // the open ones, which stay open and unchanged.
    static constexpr unsigned int kIdScoreStructure = 33230;
    virtual void OnScoreStructure();
    // Enabled while a score is open.
    virtual void OnUpdateScoreStructure(CCmdUI* pCmdUI);
    virtual void OnFileOpenEnf();
    virtual void OnFileOpenImage();
    virtual void OnFileOpenRecentEnf();
    virtual void OnUpdateFileOpenRecentEnf(CCmdUI* pCmdUI);
    virtual void OnFileOpenMidiConvert();
    // Recognition and scanning start here; so far recognition only records
    // its call.  Acquire (Quillatone4AppScanning.cpp) runs the chosen
    // scanning dialog and then the after-scan choice.  Acquire and Select
    // Scanner are enabled with a scanner.
    virtual void OnRecognition();
    virtual void OnUpdateRecognition(CCmdUI* pCmdUI);
    virtual void OnAcquire();
    virtual void OnUpdateAcquire(CCmdUI* pCmdUI);
    virtual void OnSelectScanner();
    virtual void OnUpdateSelectScanner(CCmdUI* pCmdUI);
    virtual void OnScanSI();
    virtual void OnUpdateScanSI(CCmdUI* pCmdUI);
    virtual void OnScanUI();
    virtual void OnUpdateScanUI(CCmdUI* pCmdUI);

    // What becomes of the pages a scan handed over (Quillatone4AppScanning.cpp;
    // each consumed page is freed, its entry cleared, the count left 0).
    // Saved as one TIFF file through the save dialog, then recognized when
    // asked: 1 when saved; 0 with the pages kept when the dialog was
    // cancelled, or after the message 24680 when the file could not be
    // written.
    int ScanUI_SaveAndRecognize(IMGSTRUCT** pages[], int& count, int recognize);
    // Saved as CCITT G4 at the path as they are: 1 when saved.
    int ScanUI_SaveTiffOnly(IMGSTRUCT** pages[], int& count, const CString& path);
    // Into a new image document: 1 when it was made.
    int ScanUI_OpenInImageEditor(IMGSTRUCT** pages[], int& count);
    int ScanUI_DeleteImages(IMGSTRUCT** pages[], int& count);

    // The application's commands (Quillatone4AppCommands.cpp).
    // One row of the command table: a handler with or without update
    // handler; the framework's print set-up is a row of its own.
    struct CommandEntry
    {
        unsigned int id;
        void (CQuillatone4App::*handler)();
        void (CQuillatone4App::*update)(CCmdUI*);
        void (CWinApp::*frameworkHandler)();
    };
    // The table in the order of registration.
    static const std::vector<CommandEntry>& CommandTable();
    // Registers the table once, with the commands of the document, views,
    // frames and main window that start-up registers with it.
    static void RegisterActions();
    // The table alone, into a registry.
    static void RegisterApplicationCommands(QNQtActionManager& registry);
    // The edition word of the manuals' file names.
    static constexpr const char* kEditionWord = "Tarvel";
    // The MIDI time format (hidden 1282: 0 measure, beat and tick; 1 ticks)
    // and velocity format (hidden 1283: 1 a number 0 to 127; 0 percent).
    static constexpr unsigned int kTimeFormatSetting = 1282;
    static constexpr unsigned int kVelocityFormatSetting = 1283;
    virtual void OnOptionsTimeFormatSBT();
    virtual void OnUpdateOptionsTimeFormatSBT(CCmdUI* pCmdUI);
    virtual void OnOptionsTimeFormatTick();
    virtual void OnUpdateOptionsTimeFormatTick(CCmdUI* pCmdUI);
    virtual void OnOptionsVelocityFormatNumeric();
    virtual void OnUpdateOptionsVelocityFormatNumeric(CCmdUI* pCmdUI);
    virtual void OnOptionsVelocityFormatPercentage();
    virtual void OnUpdateOptionsVelocityFormatPercentage(CCmdUI* pCmdUI);
    // The preferences dialog, on no particular page or on the page whose
    // title is the string of `page`.
    virtual void OnOptionsSettings();
    void OnOptionsSettingsPage(int page);
    // The about box from the menu, over no window or over `parent`.
    virtual void OnAppAbout();
    void AppAbout(CWnd* parent);
    // Web help: each opens the address of its string row (63027, 64216,
    // 1178, 63042) in the browser.
    virtual void OnDiscoverQuillatone();
    virtual void OnHelpQuickReferenceGuideOnline();
    virtual void OnHelpOnline();
    virtual void OnHelpUpdates();
    // Opens the address of a string row, or the address itself, in the
    // browser; only https addresses are opened.  False when nothing was.
    bool ShowWWWAddress(unsigned int id);
    bool ShowWWWAddress(const CString& address);
    // The manuals: the download offer, the user guide and the quick
    // reference guide of the manuals folder.
    virtual void OnHelpUsingQuillatoneOnline();
    virtual void OnHelpUsingQuillatoneOffline();
    virtual void OnHelpQuickReferenceGuideOffline();
    // The folder of the manuals: "Manuals" in the install layout's data
    // folder, with a trailing "/".
    static CString GetManualsFolder();
    // Opens a manual of the manuals folder with the desktop's application;
    // false (nothing shown) for an empty name, a name that leaves the
    // folder ("/" or ".."), or no regular file of that name.
    bool TryToOpenManual(const CString& name);
    // The file names of the user guide and the quick-keys map in the
    // interface language.
    CString UserGuideName() const;
    CString QuickKeysMapName() const;
    // The platform's MIDI set-up utility: not available here, the
    // not-implemented notice.
    virtual void OnOpenAudioMidiSetup();
    virtual void OnDevelopmentBuild();
    // Messages of the playback engine go to the playback object (an
    // exception there is reported with string 1176 and absorbed); the rest
    // to the framework.
    int PreTranslateMessage(tagMSG* pMsg) override;
    // The playback object's answer for its messages, 0 for others.
    int QNPreTranslateMessage(tagMSG* pMsg);
    // Playback messages and timers never count as idle messages.
    int IsIdleMessage(tagMSG* pMsg) override;
    // The document of the active view of the main window's active frame.
    CDocument* GetCurrentDocument() const;
    // Forwarders to the main window's tool layouts; nothing (null) without
    // a main window.  A view reports its kind when it becomes active (1
    // score view, 30 MIDI view, 32 image view) and a score view 0 when it
    // is left.
    void ViewActivated(int kind, bool flag);
    QToolBar* GetToolBar(unsigned int id) const;
    void MakeToolbarsLayout(int type, int force);

    // Factory reset and quick-keys map (Quillatone4AppReset.cpp).
    // Asks, then requests a reset at the next start (profile entry
    // "ResetToFactoryDefault" = 1); Cancel writes nothing.
    virtual void OnResetToFactorySettings();
    // Opens the quick-keys map of the manuals folder, or says it is missing.
    virtual void OnQuickKeysMap();

    // Small services (Quillatone4AppServices.cpp).
    // Calls fn with every document of every template, in order.
    void ForEachDocument(const std::function<void(CDocument*)>& fn) const;
    // Sets up the time positions of the score of every score document.
    void SetupTimePositionsInAllDocs();
    // After the MIDI device set changed: every score document reassigns
    // its instruments, then the MIDI console shows the new devices.
    void OnDevSetChanged() override;
    // Offers the crash-recovery copies one by one.
    void RetrieveAutoSaved();
    // Paths of other music programs; empty when not found.
    CString LocalizeSibelius() const;
    CString LocalizeDorico() const;
    CString LocalizeQuillatone() const;
    CString LocalizeGarritanSounds() const;
    CString LocalizeFinale();

    // Posts one open task per queued path, in queue order.
    void ProcessDeferredDocumentFileOpens();
    // The template for a path: the first whose confidence is above
    // yesAttemptForeign, else the first registered.
    CDocTemplate* MatchDocTemplate(const char* path);
    // Opens the path with the template; a path already open is not opened
    // twice (a modified document may be reloaded after asking).
    CDocument* OpenDocumentFileFooter(CDocTemplate* pTemplate, const char* path);
    // The plain arguments of the command line, in order.
    const std::vector<std::string>& GetCommandLineDocuments() const { return m_commandLineDocuments; }
    // Forgets the queued paths (a start-up that failed keeps them).
    void ClearPendingDocuments() { m_pendingDocuments.clear(); }

    // Drum patterns.
    // The drum pattern a document copies when it edits a drum track.
    CDrumData& GetDrumData() { return m_DrumData; }

    // Theme and clipboards.
    // The colour theme, dark or light as the system's palette is; it fills
    // the application's palette at construction.
    CTheme* GetTheme() const { return m_pTheme.get(); }
    // The score clipboard and the clipboard of the MIDI views.
    CClipboard* GetClipboard() const { return m_pClipboard.get(); }
    CMidiClipboard* GetMidiClipboard() const { return m_pMidiClipboard.get(); }
    // The image the application's windows show as their icon.
    static constexpr const char* kWindowLogo = ":/logo/QuillatoneLogo.png";

public Q_SLOTS:
    int OnIdle(long lCount) override { return CWinApp::OnIdle(lCount); }

private:
    void ShowSplash();
    void RunStartCounter();
    void PostStartPrompts();

    unsigned int m_nMode = 0;
    std::unique_ptr<CLanguageManager> m_pLanguageManager;
    std::vector<std::string> m_commandLineDocuments;
    CQuillatoneMultiDocTemplate* m_pScoreTemplate = nullptr;
    CMultiExtDocTemplate* m_pMidiOverTemplate = nullptr;
    CMultiExtDocTemplate* m_pPianoRollTemplate = nullptr;
    CMultiExtDocTemplate* m_pEventListTemplate = nullptr;
    CMultiExtDocTemplate* m_pKaraokeTemplate = nullptr;
    CMultiExtDocTemplate* m_pImageTemplate = nullptr;
    std::unique_ptr<QSplashScreen> m_pSplash;
    // Set once the shut-down has run: a main window closed while start-up
    // still handled events (the splash screen's, the first prompts') has
    // ended the program before its event loop runs.
    bool m_bInstanceExited = false;

private:

    GlobalEventFilter* m_pGlobalEventFilter = nullptr;
    std::recursive_mutex m_mutex;
    QStringList m_pendingDocuments;
    // Drum patterns.
    CDrumData m_DrumData;
    // Theme and clipboards.
    std::unique_ptr<CTheme> m_pTheme;
    std::unique_ptr<CClipboard> m_pClipboard;
    std::unique_ptr<CMidiClipboard> m_pMidiClipboard;
};

// The executable's folder, set at start-up.
extern CString sExeDir;
// The filter the open dialog starts with for the file kind last chosen
// (hidden setting 177): 1 scores, 2 MIDI files, 3 page images, else all files.
int OpenDialogFilterFor(int lastOpenKind);

} // namespace qn
