// The program's application object.
#pragma once

#include "Mac/MacMFC/Properties/PropertiesOwner.h"
#include "Mac/MacMFC/Threads/WinApp.h"

#include <QtCore/QStringList>

#include <functional>
#include <list>
#include <memory>
#include <mutex>

namespace qn {

class GlobalEventFilter;
class CDialog;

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

public Q_SLOTS:
    int OnIdle(long lCount) override { return CWinApp::OnIdle(lCount); }

private:
    void OpenPendingDocuments();

    GlobalEventFilter* m_pGlobalEventFilter = nullptr;
    std::recursive_mutex m_mutex;
    QStringList m_pendingDocuments;
    bool m_startupFinished = false;
};

} // namespace qn
