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

    // Runs fn on the GUI thread and returns when it has run; on the GUI thread
    // it runs at once.  Callers from other threads are served one at a time.
    // False, with fn not run, once the event loop no longer serves tasks.
    bool ExecInMainThread(const std::function<void()>& fn);
    int MessageBoxInMainThread(const char* text, const char* caption);
    int MessageBoxInMainThread(int textId, int captionId);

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
