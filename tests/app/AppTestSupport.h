// Helpers of the application tests: a recording answerer for the modal
// seam, and a main window for the shared application object.
#pragma once

#include "App/MainWindow/MainFrm.h"
#include "Mac/MacMFC/Controls/QNQtMdiArea.h"
#include "App/Application/Quillatone4App.h"
#include "LanguageManager/LanguageManager.h"
#include "Mac/MacMFC/Controls/BlueTabBar.h"
#include "Mac/MacMFC/Controls/Dialog.h"
#include "Mac/MacMFC/Controls/QNToolBtn.h"
#include "Mac/MacMFC/Controls/StatusBarMac.h"
#include "Mac/MacMFC/Core/AfxGlobals.h"
#include "Mac/MacMFC/Document/DocTemplate.h"
#include "Mac/MacMFC/Document/Document.h"
#include "Mac/MacMFC/Document/FrameWnd.h"
#include "Mac/MacMFC/Document/MDIFrameWnd.h"
#include "Mac/MacMFC/Document/View.h"
#include "Mac/MacMFC/WinApi/WinApiWindows.h"
#include "Mac/MacMFC/Window/ModalSeam.h"

#include <gtest/gtest.h>

#include <QtCore/QDir>
#include <QtWidgets/QDialogButtonBox>
#include <QtWidgets/QMdiArea>
#include <QtWidgets/QMdiSubWindow>
#include <QtWidgets/QPushButton>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace qn::test {

inline CQuillatone4App* App()
{
    return CQuillatone4App::GetInstance();
}

// Clicks one of the standard buttons of a dialog form's "buttonBox".
inline void Click(CDialog* dialog, QDialogButtonBox::StandardButton which)
{
    dialog->GetSafeHwnd()->findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"))->button(which)->click();
}

// Answers every modal call with `answer` (or what the hook returns when it
// returns a valid value) and keeps each as "box:<text>" or "dialog:<class>".
class RecordingAnswerer
{
public:
    using Hook = std::function<QVariant(const ModalRequest&)>;

    explicit RecordingAnswerer(int answer = 1, Hook hook = {})
        : m_answerer([this, answer, hook](const ModalRequest& request) {
              const char* kind = request.kind == ModalRequest::Kind::MessageBox ? "box:"
                                 : request.kind == ModalRequest::Kind::Dialog   ? "dialog:"
                                                                                : "other:";
              calls.push_back(kind + request.text.toStdString());
              if (hook) {
                  const QVariant hooked = hook(request);
                  if (hooked.isValid())
                      return hooked;
              }
              return QVariant(answer);
          })
    {
    }

    std::vector<std::string> calls;

private:
    ScopedModalAnswerer m_answerer;
};

// The settings of a start that asks nothing: a language, not the first
// start, and none of the start-up questions (task window, quick reference,
// quick-keys map).  Written to the store the program under test reads.
inline void WriteQuietStartSettings()
{
    App()->GetLanguageManager().SetSelectedLanguage(QLocale::English);
    App()->InitializeProperties();
    App()->InitializeHiddenProperties();
    App()->SetHiddenPropertyValue_int(146, std::max(1, App()->GetHiddenPropertyValue_int(146)));
    App()->SetPropertyValue_bool(67, false);
    App()->SetHiddenPropertyValue_bool(82, false);
    App()->SetHiddenPropertyValue_bool(8367, false);
    // Score windows as windows, whatever a program run before left.
    App()->SetHiddenPropertyValue_bool(QNQtMdiArea::kTabbedViewProperty, false);
}

// Deletes the application's main window, if any.
// The documents a template holds open.
inline int DocumentCount(CDocTemplate* docTemplate)
{
    int count = 0;
    POSITION pos = docTemplate->GetFirstDocPosition();
    while (pos != nullptr) {
        docTemplate->GetNextDoc(pos);
        ++count;
    }
    return count;
}

// Makes the new child frame a shown document window of the main window, with
// a status bar; null (and the child gone) when it cannot be created.
template <class Child>
Child* AddChildFrame(CMainFrame* frame, Child* child, const char* title)
{
    if (!child->Create(nullptr, title, 0, CRect(0, 0, 300, 200), frame, nullptr)) {
        child->DestroyWindow();
        return nullptr;
    }
    child->MacCreateStatusBar(CStatusBarMac::kPaneCount);
    frame->GetMDIArea()->addSubWindow(child->GetSubWindow());
    child->GetSubWindow()->show();
    return child;
}

// The application's settings, templates and commands as start-up leaves
// them, with `frame` loaded as its main window.
inline void InstallMainWindow(CMainFrame* frame)
{
    App()->InitializeProperties();
    App()->InitializeHiddenProperties();
    App()->RegisterDocTemplates();
    CQuillatone4App::RegisterActions();
    ASSERT_TRUE(frame->LoadFrame());
    App()->m_pMainWnd = frame;
}

// Makes the frame of the document's first view the main window's active
// frame, with the view that frame made active (a score frame's score pane),
// else that first view (the offscreen platform activates no window by
// itself).
inline void ActivateFirstView(CDocument* doc)
{
    POSITION pos = doc->GetFirstViewPosition();
    CView* view = pos != nullptr ? doc->GetNextView(pos) : nullptr;
    ASSERT_NE(view, nullptr);
    CFrameWnd* frame = view->GetParentFrame();
    ASSERT_NE(frame, nullptr);
    if (auto* sub = qobject_cast<QMdiSubWindow*>(frame->GetSafeHwnd()))
        static_cast<CMainFrame*>(AfxGetMainWnd())->GetMDIArea()->setActiveSubWindow(sub);
    frame->SetActiveView(frame->GetActiveView() != nullptr ? frame->GetActiveView() : view);
}

// The icons the voice buttons of the main window's Note Editor page show:
// (visibility, colour); 0 for a button that is not there.
inline std::pair<unsigned int, unsigned int> VoiceIcons(const CMainFrame* frame)
{
    CBlueTabBar* bar = frame->GetBlueTabBar();
    const CQNToolBtn* visibility = bar != nullptr ? bar->GetButton(CBlueTabBar::kNoteEditor, 33189) : nullptr;
    const CQNToolBtn* colour = bar != nullptr ? bar->GetButton(CBlueTabBar::kNoteEditor, 32839) : nullptr;
    return {visibility != nullptr ? visibility->GetBitmapsID() : 0u, colour != nullptr ? colour->GetBitmapsID() : 0u};
}

inline void DeleteMainWindow()
{
    delete dynamic_cast<CMainFrame*>(App()->m_pMainWnd);
    App()->m_pMainWnd = nullptr;
}

// Keeps a picture of a running dialog's form in the tests' output folder
// under the name (for the pictures of the documentation).
inline void KeepDialogPicture(CDialog* dialog, const char* name)
{
    const QString folder = QString::fromUtf8(QN_TEST_OUTPUT_DIR);
    if (dialog != nullptr && dialog->GetSafeHwnd() != nullptr && QDir().mkpath(folder))
        dialog->GetSafeHwnd()->grab().save(QDir(folder).filePath(QString::fromLatin1(name)), "PNG");
}

} // namespace qn::test
