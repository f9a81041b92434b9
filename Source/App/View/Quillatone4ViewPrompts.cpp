// The score view's prompts at first display: the recognition report and
// what follows it, the retrieved-file question, the playback console.  They
// hang on timer 5, which runs until the view is shown and its document
// ready.
#include "Quillatone4View.h"

#include "Dialogs/Recognition/SummaryAfterRecogDlg.h"
#include "Dialogs/Base/TaskDlg.h"
#include "Score/Structure/ImgList.h"
#include "App/MainWindow/MainFrm.h"
#include "UI/Console/MidiConsole.h"
#include "Mac/MacMFC/Document/DocTemplate.h"
#include "Mac/MacMFC/WinApi/WinApiWindows.h"
#include "Mac/MacMFC/Window/QNQtActionManager.h"
#include "App/Application/Quillatone4App.h"
#include "App/Document/Quillatone4Doc.h"
#include "Score/Structure/Score.h"

#include <QtCore/QFileInfo>
#include <string>

namespace qn {

namespace {

constexpr unsigned int kSaveAsCommand = 57604;
// The application's template of image documents.
constexpr int kImageTemplate = 32;
// The width of a window's edge (the framework's windows have none).
constexpr int kWindowEdgeMetric = 45;

bool AppSetting(unsigned int id)
{
    CQuillatone4App* app = CQuillatone4App::GetInstance();
    return app != nullptr && app->GetPropertyValue_bool(id);
}

} // namespace

void CQuillatone4View::OnFirstDisplayTimer()
{
    CTaskDlg::CloseTaskDlg();
    CQuillatone4Doc* doc = GetDocument();
    // Until the view shows a ready document, the timer waits.
    if (!IsWindowVisible() || (doc != nullptr && !doc->IsReady()))
        return;
    KillTimer(kFirstDisplayTimer);
    if (IsImagePane())
        return;
    if (doc != nullptr && doc->IsRecoveryCopy())
        RetrievedSave();
    else
        PostRecogDialogs();
    if (AppSetting(kKeepConsoleOpenSetting))
        ShowConsole(true);
    CScrollZoomView::OnTimer(kFirstDisplayTimer);
}

void CQuillatone4View::PostRecogDialogs()
{
    CQuillatone4Doc* doc = GetDocument();
    if (doc == nullptr || !doc->m_bRecognized || doc->ArePostRecogDialogsShown())
        return;
    bool askForName = true;
    CQuillatone4App* app = CQuillatone4App::GetInstance();
    if (AppSetting(kShowSummarySetting)) {
        CSummaryAfterRecogDlg report(this);
        report.m_data = doc->GetSummary();
        if (report.DoModal() == CSummaryAfterRecogDlg::kOpenImageEditor) {
            // Each scanned file once where the list repeats it in a row;
            // a score names its scans, so only regular files are opened
            // (no device, pipe or folder, nothing missing).
            CImgList images;
            if (CScore* score = doc->GetScore())
                score->EnumerateImageFiles(&images);
            CDocTemplate* imageTemplate = app != nullptr ? app->GetTemplate(kImageTemplate) : nullptr;
            std::string previous;
            bool first = true;
            for (const CImgList::Row& row : images.GetRows()) {
                const std::string path = row.path.GetString();
                if (!first && path == previous)
                    continue;
                first = false;
                previous = path;
                if (imageTemplate != nullptr && QFileInfo(QString::fromStdString(path)).isFile())
                    imageTemplate->OpenDocumentFile(path.c_str(), 1);
            }
            askForName = false;
        }
        if (report.IsDoNotShowChecked() && app != nullptr)
            app->SetPropertyValue_bool(kShowSummarySetting, false);
    }
    if (AppSetting(kUnifyAfterRecognitionSetting))
        OnUnifyScore();
    if (askForName && AppSetting(kSaveAsAfterRecognitionSetting))
        QNQtActionManager::Get().PostAction(kSaveAsCommand);
    doc->SetPostRecogDialogsShown(true);
}

void CQuillatone4View::ShowConsole(bool show)
{
    if (CMainFrame::Get() == nullptr)
        return;
    if (CQuillatone4Doc* doc = GetDocument())
        doc->ShowMidiConsole(show);
    CMidiConsole* console = CMidiConsole::m_pInstance;
    if (!show || console == nullptr)
        return;
    // Into the desktop's top right corner, over the other windows.
    CRect desktop(0, 0, 0, 0);
    SystemParametersInfoA(SPI_GETWORKAREA, 0, &desktop, 0);
    CRect place(0, 0, 0, 0);
    console->GetWindowRect(&place);
    console->SetWindowPos(&CWnd::wndTopMost, desktop.right - GetSystemMetrics(kWindowEdgeMetric) - place.Width(),
                          desktop.top, 0, 0, SWP_NOSIZE);
}

} // namespace qn
