// The application's scanning commands: the choice of scanner and of
// scanning dialog, and what becomes of the pages a scan handed over.
#include "Quillatone4App.h"

#include "App/ImageEditor/Document/ImageDoc.h"
#include "App/ImageEditor/Scanning/PostScanDlg.h"
#include "App/ImageEditor/Scanning/SaneScanDialog.h"
#include "App/ImageEditor/Scanning/ScanDlg.h"
#include "App/ImageEditor/Scanning/ScannerDeviceManager.h"
#include "App/ImageEditor/Scanning/ScannedPages.h"
#include "Mac/MacMFC/Core/String.h"
#include "Mac/MacMFC/Window/CmdUI.h"
#include "Mac/MacMFC/Window/QNQtFileDialog.h"
#include "Mac/MacMFC/WinApi/WinApiWindows.h"
#include "Mac/MacOthers/Imaging/Img.h"
#include "Mac/MacOthers/Imaging/ImgFiles.h"
#include "MultiExtDocTemplate.h"
#include "Recognition/Run/RecognitionDlg.h"

#include <QtWidgets/QApplication>

#include <vector>

namespace qn {

namespace {

constexpr unsigned int kScanOptionsSetting = 208;
constexpr unsigned int kSelectSourceFirstSetting = 215;
constexpr unsigned int kPageFolderSetting = 268;
constexpr unsigned int kPlatformDialogBit = 8;
constexpr unsigned int kSaveFailedText = 24680;
// The after-scan choice comes back after a save that failed; a choice that
// keeps failing ends (with the pages released) after this many, so that no
// answer given over and over again holds the command for ever.
constexpr int kMaxAfterScanChoices = 32;

enum class SaveOutcome { kSaved, kCancelled, kFailed };

// The save dialog, then every page into one TIFF file (see
// ScanUI_SaveAndRecognize).
SaveOutcome SaveForRecognition(CQuillatone4App& app, IMGSTRUCT** pages[], int& count, int recognize)
{
    QNQtFileDialog::Filter chosen = QNQtFileDialog::FilterNone;
    const QString answer =
        QNQtFileDialog::SaveAs(QNQtFileDialog::FilterTiffUncompressed | QNQtFileDialog::FilterTiffG4,
                               QNQtFileDialog::FilterTiffG4, QString(), &chosen);
    if (answer.isEmpty())
        return SaveOutcome::kCancelled;
    const CString name(answer);
    const int slash = name.ReverseFind('/');
    app.SetHiddenPropertyValue_string(kPageFolderSetting, slash >= 0 ? name.Left(slash) : CString());
    const CString path = TiffNameFor(name);
    unsigned code = 0;
    if (chosen == QNQtFileDialog::FilterTiffUncompressed)
        code = kSaveTiffNone;
    else if (chosen == QNQtFileDialog::FilterTiffG4)
        code = kSaveTiffG4;
    // Every page into a file beside the target, which replaces it when
    // complete: a failure leaves the old file and the pages as they were.
    if (!SaveScannedPages(pages, count, path, code, true)) {
        CString text;
        text.LoadStringA(kSaveFailedText);
        MessageBoxA(QApplication::activeWindow(), text + path, "", MB_OK | MB_ICONERROR);
        return SaveOutcome::kFailed;
    }
    app.AddToRecentFileList(path);
    g_ImageEditorRecogFile = path;
    if (recognize != 0)
        app.OnRecognition();
    return SaveOutcome::kSaved;
}

} // namespace

void CQuillatone4App::OnAcquire()
{
    if (GetHiddenPropertyValue_bool(kSelectSourceFirstSetting)) {
        OnSelectScanner();
        SetHiddenPropertyValue_bool(kSelectSourceFirstSetting, false);
    }
    std::vector<IMGSTRUCT**> pages;
    if ((GetHiddenPropertyValue_dword(kScanOptionsSetting) & kPlatformDialogBit) != 0) {
        // The scanner's own settings.  Its pages arrive in memory; a dialog
        // that ends otherwise than with Finish frees its own.
        CSaneScanDialog dialog(CScannerDeviceManager::Get(), QApplication::activeWindow());
        const int result = dialog.DoModal();
        if (dialog.IsFileBasedTransfer()) {
            const CString path = dialog.GetImageFilePath();
            if (result == IDOK && !path.IsEmpty())
                OpenDocumentFile(path);
            return;
        }
        if (result != IDOK)
            return;
        pages = dialog.TakeImagePages();
    } else {
        CScanDlg dialog(QApplication::activeWindow());
        if (dialog.DoModal() != IDOK) {
            g_ImageEditorRecogFile.Empty();
            return;
        }
        // The pages are ours once the dialog ended with OK.
        pages.assign(dialog.m_pages.begin(), dialog.m_pages.begin() + dialog.m_pageCount);
    }
    int count = static_cast<int>(pages.size());
    for (int asked = 0; count > 0 && asked < kMaxAfterScanChoices; ++asked) {
        const int choice = CPostScanDlg(QApplication::activeWindow()).DoModal();
        if (choice == CPostScanDlg::kSaveAndRecognize) {
            // A failed save keeps the pages and offers the choice again; a
            // cancelled save dialog lets them go.
            if (SaveForRecognition(*this, pages.data(), count, 1) == SaveOutcome::kFailed)
                continue;
        } else if (choice == CPostScanDlg::kOpenInImageEditor) {
            ScanUI_OpenInImageEditor(pages.data(), count);
        }
        break;
    }
    DeleteScannedPages(pages.data(), count);
}

void CQuillatone4App::OnSelectScanner()
{
    CScanDlg::SelectSource();
}

void CQuillatone4App::OnScanSI()
{
    SetHiddenPropertyValue_dword(kScanOptionsSetting,
                                 GetHiddenPropertyValue_dword(kScanOptionsSetting) & ~kPlatformDialogBit);
}

void CQuillatone4App::OnUpdateScanSI(CCmdUI* pCmdUI)
{
    pCmdUI->SetRadio((GetHiddenPropertyValue_dword(kScanOptionsSetting) & kPlatformDialogBit) == 0 ? 1 : 0);
}

void CQuillatone4App::OnScanUI()
{
    SetHiddenPropertyValue_dword(kScanOptionsSetting,
                                 GetHiddenPropertyValue_dword(kScanOptionsSetting) | kPlatformDialogBit);
}

void CQuillatone4App::OnUpdateScanUI(CCmdUI* pCmdUI)
{
    pCmdUI->SetRadio((GetHiddenPropertyValue_dword(kScanOptionsSetting) & kPlatformDialogBit) != 0 ? 1 : 0);
}

int CQuillatone4App::ScanUI_SaveAndRecognize(IMGSTRUCT** pages[], int& count, int recognize)
{
    if (count < 1)
        return 0;
    return SaveForRecognition(*this, pages, count, recognize) == SaveOutcome::kSaved ? 1 : 0;
}

int CQuillatone4App::ScanUI_SaveTiffOnly(IMGSTRUCT** pages[], int& count, const CString& path)
{
    if (count <= 0)
        return 0;
    return SaveScannedPages(pages, count, path, kSaveTiffG4, false) ? 1 : 0;
}

int CQuillatone4App::ScanUI_OpenInImageEditor(IMGSTRUCT** pages[], int& count)
{
    if (count < 1 || m_pImageTemplate == nullptr)
        return 0;
    auto* document = dynamic_cast<CImageDoc*>(m_pImageTemplate->OpenDocumentFile(nullptr, 1));
    if (document == nullptr)
        return 0;
    bool all = true;
    for (int i = 0; i < count; ++i) {
        if (pages[i] == nullptr)
            continue;
        if (document->AddPage(pages[i]) == 0) {
            all = false;
            FreeImg(*pages[i]);
        }
        delete pages[i];
        pages[i] = nullptr;
    }
    if (all)
        document->AfterScanFix();
    count = 0;
    document->SetPageNum(0);
    document->UpdateAllViews(nullptr);
    document->SetModifiedFlag(1);
    MakeToolbarsLayout(3, 0);
    document->SetEditMode(CImageDoc::kModeSelect);
    return 1;
}

int CQuillatone4App::ScanUI_DeleteImages(IMGSTRUCT** pages[], int& count)
{
    DeleteScannedPages(pages, count);
    return 1;
}

} // namespace qn
