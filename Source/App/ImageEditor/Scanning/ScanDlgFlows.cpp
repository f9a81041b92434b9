// The scan dialog's acquisition flows: the preview and its measurement, the
// final scan of one page at a time with the resolution check, deskew and
// the next-page question, and the settings sent before each scan.
#include "ScanDlg.h"

#include "App/ImageEditor/Document/PageRaster.h"
#include "Mac/MacOthers/Imaging/PreviewWnd.h"
#include "ScannerDeviceManager.h"
#include "Mac/MacMFC/Core/Logging.h"
#include "Mac/MacMFC/Window/ModalSeam.h"
#include "Mac/MacMFC/WinApi/WinApiWindows.h"
#include "Mac/MacOthers/Imaging/Gear.h"
#include "Mac/MacOthers/Imaging/Img.h"
#include "Mac/MacOthers/Imaging/ImgConvert.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QTimer>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QDialog>
#include <QtWidgets/QLabel>
#include <QtWidgets/QMessageBox>
#include <QtWidgets/QPushButton>

#include <algorithm>

namespace qn {

namespace {

QString Tr(const char* text)
{
    return QCoreApplication::translate("CScanDlg", text);
}

CString StringOf(unsigned int id)
{
    CString text;
    text.LoadStringA(id);
    return text;
}

std::shared_ptr<IMGSTRUCT*> Shared(IMGSTRUCT* image)
{
    return std::shared_ptr<IMGSTRUCT*>(new IMGSTRUCT*(image), [](IMGSTRUCT** handle) {
        if (*handle != nullptr)
            FreeImg(*handle);
        delete handle;
    });
}

} // namespace

void CScanDlg::SetScanCapabilities(int preview, int)
{
    CScannerDeviceCapabilities caps = m_manager.GetCapabilities();
    caps.m_reserved3 = 0;
    caps.m_brightness = static_cast<float>(std::clamp(m_brightness, -100, 100));
    const float resolution = preview != 0 ? static_cast<float>(kPreviewResolution) : static_cast<float>(m_resolution);
    caps.m_resolutionX = caps.m_resolutionY = resolution;
    const int depth = GetPixelDepth();
    if (depth >= 2)
        caps.m_pixelDataType = CScannerDeviceCapabilities::kGrey;
    caps.m_bitDepth = depth;
    caps.m_brightnessMin = -100.0f;
    caps.m_brightnessMax = 100.0f;
    m_manager.SetCapabilities(caps);
    m_manager.ApplyCapabilities();
}

void CScanDlg::OnScanPreview()
{
    QN_VLOG(6) << "Starting scan preview";
    // A preview asked for again (the ready signal and the opening both ask)
    // while one is being read waits for nothing: the one under way shows.
    if (m_manager.IsAcquiring())
        return;
    if (m_manager.IsTransferReady()) {
        SetScanCapabilities(1, 1);
        QN_VLOG(6) << "Acquire image";
        CImage image = m_manager.AcquireImage();
        m_previewShown = image.Get() != nullptr ? Shared(image.Release()) : nullptr;
        if (m_previewShown != nullptr) {
            ConvertImageToGray(*m_previewShown);
            QN_VLOG(6) << "Image acquisition successfull";
            if (GetPixelDepth() == 8)
                ReduceToBW(*m_previewShown, OptimalThreshold(*m_previewShown));
            EnableButtons(true);
            PostScanPreview();
        } else {
            QN_VLOG(6) << "Image acquisition failed";
            EnableButtons(true);
        }
        return;
    }
    QN_VLOG(6) << "Transfer is not ready";
    m_previewDeskewed.reset();
    m_previewOriginal.reset();
    m_skewAngle = 0.0;
    if (m_previewShown != nullptr) {
        m_previewShown.reset();
        ShowPreview();
    }
    SetStatus(StringOf(24624));
    SetStatus(StringOf(24635));
    EnableButtons(false);
    SetScanCapabilities(1, 1);
    if (m_manager.IsDeviceSelected()) {
        m_readyTimer->start();
        return;
    }
    m_previewShown.reset();
    QN_VLOG(6) << "Device is not selected";
    if (m_manager.WasTransferCancelled()) {
        QN_VLOG(6) << "Transfer was cancelled";
    } else {
        MessageBoxA(m_form.get(), StringOf(24633), "", MB_OK | MB_ICONINFORMATION);
        QN_VLOG(6) << "Transfer was not cancelled";
    }
    EnableButtons(true);
}

void CScanDlg::PostScanPreview()
{
    if (m_previewShown == nullptr || *m_previewShown == nullptr)
        return;
    m_previewDeskewed = m_previewShown;
    m_previewOriginal = m_previewShown;
    IMGSTRUCT* copy = CopyPage(*m_previewShown).release();
    if (copy != nullptr) {
        m_bestResolution = m_resolution;
        int spacing = 0;
        IMGSTRUCT** handle = &copy;
        m_skewAngle = GetSkewAngle(handle, 1, spacing);
        const int suggested = SuggestResolution(spacing, GetXres(copy), GetYres(copy));
        const bool offered = suggested != GetYres(copy);
        if (offered)
            m_bestResolution = suggested;
        QCheckBox* automatic = GetCheck(kIdAutoResolution);
        automatic->setEnabled(offered);
        if (!offered && automatic->isChecked()) {
            const QSignalBlocker blocker(automatic);
            automatic->setChecked(false);
            m_autoResolution = 0;
        }
        if (m_autoResolution != 0)
            OnAutoResolution();
        if (m_skewAngle != 0.0)
            CGear::RotateAnyAngle(handle, m_skewAngle, 0);
        m_previewDeskewed = Shared(*handle);
    }
    m_previewShown = m_deskew != 0 ? m_previewDeskewed : m_previewOriginal;
    m_previewPresent = 1;
    GetCheck(kIdCropping)->setEnabled(true);
    OnAutoCrop();
}

void CScanDlg::OnScanScan()
{
    QN_VLOG(6) << "Starting scan...";
    if (m_manager.IsAcquiring())
        return;
    if (m_pagesToScan < 1 || m_pagesToScan > kMaxPages) {
        QN_VLOG(6) << "Invalid page number";
        return;
    }
    if (m_pageCount >= kMaxPages) {
        // The page list is full: the batch ends with what it has.
        MessageBoxA(m_form.get(), Tr("The scan holds 128 pages, the most one image document takes.").toUtf8(),
                    "", MB_OK | MB_ICONINFORMATION);
        FinishBatch();
        return;
    }
    SetStatus(StringOf(24624));
    SetScanCapabilities(0, 0);
    if (!m_manager.IsTransferReady()) {
        EnableButtons(false);
        if (m_batchActive == 0) {
            m_pageCount = 0;
            m_targetPageCount = m_pagesToScan;
            m_batchActive = 1;
        }
        m_targetPageCount = std::min(m_pageCount + m_pagesToScan, kMaxPages);
        m_pagesToScan = m_targetPageCount - m_pageCount;
        CString status;
        if (m_targetPageCount >= 2)
            status.Format(StringOf(24631), static_cast<unsigned>(m_pageCount + 1),
                          static_cast<unsigned>(m_targetPageCount));
        else
            status = StringOf(24632);
        SetStatus(status);
        SetScanCapabilities(0, 0);
        GetCheck(kIdCropping)->setEnabled(m_previewPresent != 0);
        NotReadyRetryOrCancel();
        return;
    }

    QN_VLOG(6) << "Acquire Image";
    IMGSTRUCT** page = m_manager.AcquireImage(0);
    if (page == nullptr) {
        if (m_manager.WasTransferCancelled()) {
            CancelBatch();
            End(IDCANCEL);
        } else {
            NotReadyRetryOrCancel();
        }
        return;
    }
    ConvertImageToGray(*page);
    if (!m_autoResolution)
        m_savedResolution = m_resolution;
    IMGSTRUCT* copy = (GetPixelDepth() == 8 ? BitonalCopy(*page) : CopyPage(*page)).release();
    int suggested = GetXres(*page);
    int pageResolution = GetYres(*page);
    if (copy != nullptr) {
        int spacing = 0;
        m_skewAngle = GetSkewAngle(&copy, 1, spacing);
        suggested = SuggestResolution(spacing, GetXres(copy), GetYres(copy));
        pageResolution = GetYres(copy);
        FreeImg(copy);
    }
    if (ShouldAskResolution(suggested, pageResolution, m_resolutionWarnings)) {
        CString text;
        text.Format(StringOf(306), suggested);
        if (MessageBoxA(m_form.get(), text, StringOf(333), MB_YESNO | MB_ICONQUESTION) == IDYES) {
            // Reset: the page goes; the next final scan uses the suggestion.
            m_resolution = m_shownResolution = suggested;
            ++m_resolutionWarnings;
            ShowResolution();
            CGear::ImageDelete(page);
            EnableButtons(true);
            return;
        }
    }
    GetCheck(kIdCropping)->setEnabled(m_previewPresent != 0);
    m_previewWnd->Clear();
    m_previewPresent = 0;
    if (m_deskew != 0) {
        SetStatus(StringOf(24685));
        if (m_skewAngle != 0.0)
            CGear::RotateAnyAngle(page, m_skewAngle, 0);
    }
    if (GetCheck(kIdInvert)->isChecked() && CGear::ImageIsValid(page))
        CGear::ContrastInvert(page);
    if (*page != nullptr && (*page)->dib != nullptr) {
        (*page)->dib->bmiHeader.biXPelsPerMeter = CGear::ConvertDPItoPPM(GetXres(*page));
        (*page)->dib->bmiHeader.biYPelsPerMeter = CGear::ConvertDPItoPPM(GetYres(*page));
    }
    m_pages[static_cast<std::size_t>(m_pageCount)] = page;
    ++m_pageCount;
    if (m_multiPage == 0)
        --m_pagesToScan;
    if (m_pageCount >= kMaxPages) {
        MessageBoxA(m_form.get(), Tr("The scan holds 128 pages, the most one image document takes.").toUtf8(),
                    "", MB_OK | MB_ICONINFORMATION);
        FinishBatch();
    } else if (m_pageCount < m_targetPageCount || m_multiPage != 0) {
        AskNextPage();
    } else {
        FinishBatch();
    }
}

void CScanDlg::FinishBatch()
{
    m_batchActive = 0;
    EnableButtons(true);
    SetStatus(CString());
    SetProfile();
    End(IDOK);
}

void CScanDlg::CancelBatch()
{
    m_batchActive = 0;
    DestroyImages(0);
    EnableButtons(true);
}

void CScanDlg::AskNextPage()
{
    ModalRequest request;
    request.kind = ModalRequest::Kind::MessageBox;
    request.caption = Tr("Scan");
    request.text = Tr("Place next page into scanner.\nNumber of pages scanned: %1").arg(m_pageCount);
    request.detail = QStringList{Tr("Next Page"), Tr("Finish"), Tr("Cancel")};
    QVariant answer;
    int choice = kFinish;
    if (AnswerModal(request, &answer)) {
        choice = answer.isValid() ? answer.toInt() : kFinish;
    } else {
        QMessageBox box(QMessageBox::Warning, request.caption, request.text, QMessageBox::NoButton, m_form.get());
        QPushButton* next = box.addButton(Tr("Next Page"), QMessageBox::AcceptRole);
        QPushButton* finish = box.addButton(Tr("Finish"), QMessageBox::ActionRole);
        QPushButton* cancel = box.addButton(Tr("Cancel"), QMessageBox::RejectRole);
        (void)finish;
        box.exec();
        choice = box.clickedButton() == next ? kNextPage : box.clickedButton() == cancel ? kCancelBatch : kFinish;
    }
    if (choice == kNextPage) {
        if (GetCheck(kIdAutoPreview)->isChecked())
            OnScanPreview();
        else
            EnableButtons(true);
    } else if (choice == kCancelBatch) {
        SetStatus(CString());
        CancelBatch();
    } else {
        FinishBatch();
    }
}

void CScanDlg::NotReadyRetryOrCancel()
{
    if (MessageBoxA(m_form.get(), StringOf(24633), "", MB_RETRYCANCEL | MB_ICONINFORMATION) == IDRETRY) {
        EnableButtons(true);
        PostTask(&CScanDlg::OnScanScan);
        return;
    }
    CancelBatch();
    PostTask(&CScanDlg::OnCancel);
}

} // namespace qn
