// The image document's command table, its enabling rules and the commands
// that ask the user first (rotation by any angle, conversion to black and
// white, image information) or change the tool settings.
#include "ImageDoc.h"

#include "App/ImageEditor/Dialogs/ImageInfoDlg.h"
#include "App/ImageEditor/Dialogs/RotateDlg.h"
#include "App/ImageEditor/Dialogs/ThresholdDlg.h"

#include "Mac/MacMFC/WinApi/WinApiWindows.h"
#include "Mac/MacMFC/Window/CmdUI.h"
#include "Mac/MacMFC/Window/QNQtActionManager.h"
#include "Mac/MacOthers/Imaging/Img.h"
#include "Mac/MacOthers/Imaging/ImgConvert.h"

#include <cmath>

namespace qn {

using D = CImageDoc;

// --- commands that ask first -------------------------------------------------------

void CImageDoc::OnRangeRotate(unsigned int id)
{
    if (GetCurrPage() == nullptr)
        return;
    // Rotate takes care of the page's kind: a positive angle always turns
    // counter-clockwise as seen.
    switch (id) {
    case kIdRotateAny: {
        CRotateDlg dialog;
        if (dialog.DoModal() != IDOK)
            return;
        const double angle = std::trunc(dialog.m_angle);
        if (angle == 0.0 || (dialog.m_mode != CRotateDlg::kClip && dialog.m_mode != CRotateDlg::kExpand))
            return;
        Rotate(angle, dialog.m_mode, 1);
        break;
    }
    case kIdRotateLeft:
        SwitchOffTemporaryModes();
        Rotate(90.0, 1, 1);
        break;
    case kIdRotateRight:
        SwitchOffTemporaryModes();
        Rotate(-90.0, 1, 1);
        break;
    default: break;
    }
}

void CImageDoc::OnConvertToBW()
{
    const IMGSTRUCT* page = GetCurrPage();
    if (page == nullptr || IsPageBW())
        return;
    int threshold = OptimalThreshold(page);
    bool previewShown = false;
    ImgPtr heldGrey;
    for (;;) {
        CThresholdDlg dialog(threshold, GetNumPages() > 1, false);
        const int result = dialog.DoModal();
        threshold = dialog.GetThreshold();
        if (previewShown) {
            // The grey page comes back in place of the preview.
            previewShown = false;
            m_pages[static_cast<std::size_t>(m_current)] = std::move(heldGrey);
        }
        if (result == CThresholdDlg::kPreview) {
            const CWaitStatusText wait;
            ImgPtr preview(CreateImg());
            if (preview == nullptr ||
                GRAYToBINARY(preview.get(), GetCurrPage(), static_cast<unsigned char>(threshold)) != 0)
                return;
            heldGrey = std::move(m_pages[static_cast<std::size_t>(m_current)]);
            m_pages[static_cast<std::size_t>(m_current)] = std::move(preview);
            previewShown = true;
            UpdateAllViews(nullptr);
            continue;
        }
        if (result == IDOK) {
            ConvertToBW(threshold, dialog.GetAllPages());
            return;
        }
        UpdateAllViews(nullptr);
        return;
    }
}

void CImageDoc::OnImageInfo()
{
    const IMGSTRUCT* page = GetCurrPage();
    if (page == nullptr)
        return;
    CImageInfoDlg dialog;
    dialog.SetImg(page);
    dialog.SetInfo(GetPathName(), m_current + 1);
    dialog.DoModal();
}

// --- tool settings -----------------------------------------------------------------

void CImageDoc::OnRangeEditMode(unsigned int id)
{
    if (id < kIdEditModeFirst || id > kIdEditModeFirst + kModeZoom)
        return;
    m_editMode = static_cast<EditMode>(id - kIdEditModeFirst);
    UpdateAllViews(nullptr);
}

void CImageDoc::OnPenBlack()
{
    m_penColor = kPenBlack;
    SwitchOffTemporaryModes();
}

void CImageDoc::OnPenWhite()
{
    m_penColor = kPenWhite;
    SwitchOffTemporaryModes();
}

void CImageDoc::OnPenColorSwitch()
{
    m_penColor ^= 0xFFFFFFu;
    SwitchOffTemporaryModes();
}

void CImageDoc::OnTransparent()
{
    m_pasteMode = kPasteTransparent;
    UpdateAllViews(nullptr);
}

void CImageDoc::OnOpaque()
{
    m_pasteMode = kPasteOpaque;
    UpdateAllViews(nullptr);
}

void CImageDoc::OnRangeLineWidth(unsigned int id)
{
    if (id >= kIdLineWidthFirst && id < kIdLineWidthFirst + kPenWidths.size())
        m_penWidth = kPenWidths[id - kIdLineWidthFirst];
    SwitchOffTemporaryModes();
}

// --- enabling rules ----------------------------------------------------------------

void CImageDoc::OnUpdateDeletePage(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(GetNumPages() > 1 ? 1 : 0);
}

void CImageDoc::OnUpdateNextPage(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(m_current + 1 < GetNumPages() ? 1 : 0);
}

void CImageDoc::OnUpdatePrevPage(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(m_current > 0 && GetNumPages() > 0 ? 1 : 0);
}

void CImageDoc::OnUpdateEditUndo(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(CanUndo() ? 1 : 0);
}

void CImageDoc::OnUpdateEditRedo(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(CanRedo() ? 1 : 0);
}

void CImageDoc::OnUpdateInvert(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(m_clip == nullptr ? 1 : 0);
}

void CImageDoc::OnUpdateRangeRotate(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(m_clip == nullptr ? 1 : 0);
}

void CImageDoc::OnUpdateRangeEditMode(CCmdUI* pCmdUI)
{
    pCmdUI->SetRadio(pCmdUI->m_nID == kIdEditModeFirst + static_cast<unsigned>(m_editMode) ? 1 : 0);
}

void CImageDoc::OnUpdateLineWidth(CCmdUI* pCmdUI)
{
    const unsigned int id = pCmdUI->m_nID;
    if (id >= kIdLineWidthFirst && id < kIdLineWidthFirst + kPenWidths.size())
        pCmdUI->SetCheck(kPenWidths[id - kIdLineWidthFirst] == m_penWidth ? 1 : 0);
}

void CImageDoc::OnUpdatePenBlack(CCmdUI* pCmdUI)
{
    pCmdUI->SetRadio(m_penColor == kPenBlack ? 1 : 0);
}

void CImageDoc::OnUpdatePenWhite(CCmdUI* pCmdUI)
{
    pCmdUI->SetRadio(m_penColor == kPenWhite ? 1 : 0);
}

void CImageDoc::OnUpdatePenColorSwitch(CCmdUI* pCmdUI)
{
    pCmdUI->SetCheck(m_penColor != kPenBlack ? 1 : 0);
}

void CImageDoc::OnUpdateTransparent(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(IsPageBW() ? 1 : 0);
    pCmdUI->SetRadio(m_pasteMode == kPasteTransparent ? 1 : 0);
}

void CImageDoc::OnUpdateOpaque(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(IsPageBW() ? 1 : 0);
    pCmdUI->SetRadio(m_pasteMode == kPasteOpaque ? 1 : 0);
}

void CImageDoc::OnUpdateConvertToBW(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(IsPageBW() ? 0 : 1);
}

void CImageDoc::RegisterActions(QNQtActionManager& registry)
{
    registry.RegisterAction<D>(kIdDeletePage, &D::OnDeletePage, &D::OnUpdateDeletePage);
    registry.RegisterAction<D>(kIdNextPage, &D::OnNextPage, &D::OnUpdateNextPage);
    registry.RegisterAction<D>(kIdPrevPage, &D::OnPrevPage, &D::OnUpdatePrevPage);
    registry.RegisterAction<D>(kIdUndo, &D::OnEditUndo, &D::OnUpdateEditUndo);
    registry.RegisterAction<D>(kIdRedo, &D::OnEditRedo, &D::OnUpdateEditRedo);
    registry.RegisterAction<D>(kIdInvert, &D::OnInvert, &D::OnUpdateInvert);
    for (unsigned int id : {kIdRotateAny, kIdRotateLeft, kIdRotateRight})
        registry.RegisterAction<D>(id, [id](D* doc) { doc->OnRangeRotate(id); }, &D::OnUpdateRangeRotate);
    for (unsigned int id = kIdEditModeFirst; id <= kIdEditModeFirst + kModeZoom; ++id)
        registry.RegisterAction<D>(id, [id](D* doc) { doc->OnRangeEditMode(id); }, &D::OnUpdateRangeEditMode);
    registry.RegisterAction<D>(kIdPenBlack, &D::OnPenBlack, &D::OnUpdatePenBlack);
    registry.RegisterAction<D>(kIdPenWhite, &D::OnPenWhite, &D::OnUpdatePenWhite);
    registry.RegisterAction<D>(kIdPenSwitch, &D::OnPenColorSwitch, &D::OnUpdatePenColorSwitch);
    registry.RegisterAction<D>(kIdTransparent, &D::OnTransparent, &D::OnUpdateTransparent);
    registry.RegisterAction<D>(kIdOpaque, &D::OnOpaque, &D::OnUpdateOpaque);
    registry.RegisterAction<D>(kIdImageInfo, &D::OnImageInfo);
    registry.RegisterAction<D>(kIdConvertToBW, &D::OnConvertToBW, &D::OnUpdateConvertToBW);
    for (unsigned int i = 0; i < kPenWidths.size(); ++i) {
        const unsigned int id = kIdLineWidthFirst + i;
        registry.RegisterAction<D>(id, [id](D* doc) { doc->OnRangeLineWidth(id); }, &D::OnUpdateLineWidth);
    }
}

} // namespace qn
