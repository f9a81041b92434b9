// The main window's part in start-up: loading, and the two questions the
// application posts once start-up has returned (open the user guide, open
// the quick-keys map), each of which the user can silence for good.
#include "MainFrm.h"

#include "App/Application/Quillatone4App.h"

#include "Dialogs/MessageBoxes/CheckedMessageBox.h"
#include "IO/AutoSave.h"
#include "Mac/MacMFC/Core/StandInCalls.h"
#include "Mac/MacMFC/Core/String.h"
#include "Mac/MacMFC/Properties/PropertiesOwner.h"
#include "Mac/MacMFC/WinApi/WinApiWindows.h"

#include <QtCore/QCoreApplication>

#include <algorithm>
#include <memory>
#include <utility>

namespace qn {

namespace {

constexpr unsigned int kGuideTitle = 64217;
constexpr unsigned int kGuideText = 64218;
constexpr unsigned int kDoNotShowAgain = 63051;

CString Translated(const char* context, const char* text)
{
    return CString(QCoreApplication::translate(context, text).toUtf8().constData());
}

// A question on the list of shown questions for as long as it is asked,
// whichever way the asking ends.
// The list is shared: a main window closed under the box leaves the list to
// this guard.
class ShownQuestion
{
public:
    ShownQuestion(std::shared_ptr<std::vector<CCheckedMessageBox*>> list, CCheckedMessageBox* box)
        : m_list(std::move(list)), m_box(box)
    {
        m_list->push_back(m_box);
    }
    ~ShownQuestion() { m_list->erase(std::remove(m_list->begin(), m_list->end(), m_box), m_list->end()); }
    ShownQuestion(const ShownQuestion&) = delete;
    ShownQuestion& operator=(const ShownQuestion&) = delete;

private:
    std::shared_ptr<std::vector<CCheckedMessageBox*>> m_list;
    CCheckedMessageBox* m_box;
};

} // namespace

int CMainFrame::LoadFrame(unsigned int, unsigned int, CWnd*, CCreateContext*)
{
    if (!LoadFrame())
        return 0;
    StartStateReportIfAsked();
    return 1;
}

void CMainFrame::OnRetrieveAutoSaved()
{
    RecordStandInCall("CMainFrame::OnRetrieveAutoSaved");
    CAutoSave::Retrieve();
}

void CMainFrame::AskStartupQuestion(unsigned int setting, const CString& title, const CString& text,
                                    const CString& checkText, void (*open)())
{
    IPropertiesOwner* settings = GetSettings();
    if (settings == nullptr || !settings->GetHiddenPropertyValue_bool(setting))
        return;
    CCheckedMessageBox box(this);
    int answer = IDCANCEL;
    {
        const ShownQuestion shown(m_pShownQuestions, &box);
        answer = box.DoMessageBox(title.GetString(), text.GetString(), checkText.GetString(),
                                  MB_YESNO | MB_ICONQUESTION, 0);
    }
    // From here on nothing of this window is touched: it may have been
    // closed while the box was up.
    settings = GetSettings();
    if (box.GetCheck() != 0 && settings != nullptr)
        settings->SetHiddenPropertyValue_bool(setting, false);
    if (answer == IDYES)
        open();
}

void CMainFrame::OnAskForShowingQuickRefGuide()
{
    AskStartupQuestion(kIdAskQuickRefGuide, CString::LoadString_(kGuideTitle), CString::LoadString_(kGuideText),
                       CString::LoadString_(kDoNotShowAgain), [] {
                           if (CQuillatone4App* app = CQuillatone4App::GetInstance())
                               app->OnHelpUsingQuillatoneOffline();
                       });
}

void CMainFrame::OnAskForShowingQuickKeysMap()
{
    AskStartupQuestion(kIdAskQuickKeysMap, Translated("CMainFrame", "Quillatone Quick-keys Map"),
                       Translated("CMainFrame", "Do you want to open keyboard shortcuts for Quillatone (Quick-keys Map)?"),
                       Translated("QObject", "Don't show this window again"), [] {
                           if (CQuillatone4App* app = CQuillatone4App::GetInstance())
                               app->OnQuickKeysMap();
                       });
}

void CMainFrame::ForceCloseShownQuickRefGuideInquiry()
{
    // The order of the steps of opening a document is checked through the
    // record of calls.
    RecordStandInCall("CMainFrame::ForceCloseShownQuickRefGuideInquiry");
    // A box taken off the list while others end is not ended twice.
    const std::vector<CCheckedMessageBox*> shown = *m_pShownQuestions;
    for (CCheckedMessageBox* box : shown)
        if (std::find(m_pShownQuestions->begin(), m_pShownQuestions->end(), box) != m_pShownQuestions->end())
            box->EndDialog(IDCANCEL);
}

} // namespace qn
