#include "Recognition/RecognitionDlg.h"

#include "Mac/MacMFC/Core/StandInCalls.h"
#include "Recognition/RecogList.h"

#include <memory>
#include <mutex>

namespace qn {

CString g_ImageEditorRecogFile;

namespace {

std::mutex g_pagesMutex;
std::vector<CString> g_standInPages;

} // namespace

IMPLEMENT_DYNAMIC(CRecognitionDlg, CDialog)

CRecognitionDlg::CRecognitionDlg(CWnd* pParentWnd) : CDialog(pParentWnd) {}

void CRecognitionDlg::SetStandInPages(std::vector<CString> paths)
{
    std::lock_guard<std::mutex> lock(g_pagesMutex);
    g_standInPages = std::move(paths);
}

int CRecognitionDlg::DoModal()
{
    RecordStandInCall("CRecognitionDlg::DoModal");
    if (m_pRecogList != nullptr) {
        if (!g_ImageEditorRecogFile.IsEmpty())
            m_pRecogList->AddTail(new CRecogItem(g_ImageEditorRecogFile.GetString(), 1, nullptr));
        std::lock_guard<std::mutex> lock(g_pagesMutex);
        for (const CString& path : g_standInPages)
            m_pRecogList->AddTail(new CRecogItem(path.GetString(), 1, nullptr));
    }
    return CDialog::DoModal();
}

} // namespace qn
