// The score view's display commands: page layouts, display switches kept in
// the application's or the document's settings, voice colours, the playback
// reading of the score, image information and the palette selector.
#include "Quillatone4View.h"

#include "App/ImageEditor/Dialogs/ImageInfoDlg.h"
#include "Dialogs/MessageBoxes/CheckedMessageBox.h"
#include "App/MainWindow/MainFrm.h"
#include "Mac/MacMFC/Controls/PaletteSelectorDlg.h"
#include "Mac/MacMFC/Properties/GProperties.h"
#include "Mac/MacMFC/Properties/PropertiesOwner.h"
#include "Mac/MacMFC/WinApi/WinApiWindows.h"
#include "Mac/MacMFC/Window/CmdUI.h"
#include "Mac/MacMFC/Window/QNQtActionManager.h"
#include "App/Document/Quillatone4Doc.h"
#include "Score/Editor/EMFPalettes.h"
#include "Score/Pagging/ScoreContext.h"
#include "Score/Structure/Score.h"
#include "UI/Views/ZoomWnd.h"

#include <QtCore/QFileInfo>
#include <QtCore/QObject>

namespace qn {

namespace {

// Application settings.
constexpr unsigned int kShowActiveStaffSetting = 65;
constexpr unsigned int kShowMarginsSetting = 66;
constexpr unsigned int kCyclePaletteStackSetting = 8347;   // hidden
constexpr unsigned int kExplainPaletteStackSetting = 8348; // hidden
// Document settings.
constexpr unsigned int kPartNamesSetting = 8240;
constexpr unsigned int kMeasureNumbersSetting = 8243;
constexpr unsigned int kShowRhythmErrorsSetting = 8252;
constexpr unsigned int kMeasureNumbersKeptSetting = 8299;  // hidden
constexpr unsigned int kPlayAsWrittenSetting = CQuillatone4Doc::kPlayAsWrittenSetting;

constexpr unsigned int kFirstPartNamesCommand = 63580;
// The part-name setting of 63580 to 63585, in menu order.
constexpr int kPartNameValues[] = {0, 1, 2, 4, 5, 3};
constexpr unsigned int kBlackVoicesCommand = 115;
constexpr unsigned int kMagnifierShowCommand = 288;

IPropertiesOwner* AppSettings()
{
    return CGProperties::getInstance();
}

} // namespace

bool CQuillatone4View::IsMagnifierShown()
{
    return theZoomWnd != nullptr && theZoomWnd->IsWindowVisible();
}

bool CQuillatone4View::RunOwnCommand(unsigned int nID)
{
    QNQtAction* action = QNQtActionManager::Get().GetAction(nID);
    return action != nullptr && action->RunOn(QNQtAction::ActiveView, this);
}

void CQuillatone4View::SetPageLayout(int mode)
{
    CScore* score = GetScore();
    if (score == nullptr)
        return;
    score->SwitchToView(static_cast<ViewModeType>(mode));
    if (mode == kViewLong) {
        Invalidate(1);
        // A split frame shows the magnifier with the long view; both panes
        // note that it was opened for it.
        if (GetPaneCount() == 2 && !IsMagnifierShown()) {
            m_bLongViewZoom = true;
            if (CQuillatone4View* other = GetOtherPane())
                other->m_bLongViewZoom = true;
            RunOwnCommand(kMagnifierShowCommand);
        }
    } else {
        if (m_bLongViewZoom && IsMagnifierShown() && GetPaneCount() != 2)
            RunOwnCommand(kMagnifierShowCommand);
        m_bLongViewZoom = false;
        Invalidate(1);
    }
    RefreshAllViews();
}

void CQuillatone4View::OnHorizontalView()
{
    SetPageLayout(kViewHorizontal);
}

void CQuillatone4View::OnVerticalView()
{
    SetPageLayout(kViewVertical);
}

void CQuillatone4View::OnFacingView()
{
    SetPageLayout(kViewFacing);
}

void CQuillatone4View::OnLongView()
{
    SetPageLayout(kViewLong);
}

void CQuillatone4View::OnUpdateHorizontalView(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(1);
    pCmdUI->SetRadio(GetScore() != nullptr && GetScore()->GetViewMode() == kViewHorizontal);
}

void CQuillatone4View::OnUpdateVerticalView(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(1);
    pCmdUI->SetRadio(GetScore() != nullptr && GetScore()->GetViewMode() == kViewVertical);
}

void CQuillatone4View::OnUpdateFacingView(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(1);
    pCmdUI->SetRadio(GetScore() != nullptr && GetScore()->GetViewMode() == kViewFacing);
}

void CQuillatone4View::OnUpdateLongView(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(1);
    pCmdUI->SetCheck(GetScore() != nullptr && GetScore()->GetViewMode() == kViewLong);
}

void CQuillatone4View::OnShowActiveStaff()
{
    if (IPropertiesOwner* settings = AppSettings())
        settings->SwitchPropertyValue_bool(kShowActiveStaffSetting);
    RefreshAllViews();
}

void CQuillatone4View::OnUpdateShowActiveStaff(CCmdUI* pCmdUI)
{
    pCmdUI->SetCheck(CGProperties::GetBool(kShowActiveStaffSetting, false));
}

void CQuillatone4View::OnShowMargins()
{
    if (IPropertiesOwner* settings = AppSettings())
        settings->SwitchPropertyValue_bool(kShowMarginsSetting);
    RefreshAllViews();
}

void CQuillatone4View::OnUpdateShowMargins(CCmdUI* pCmdUI)
{
    pCmdUI->SetCheck(CGProperties::GetBool(kShowMarginsSetting, false));
}

void CQuillatone4View::OnShowErrors()
{
    if (CQuillatone4Doc* document = GetDocument())
        document->SwitchPropertyValue_bool(kShowRhythmErrorsSetting);
    RefreshAllViews();
}

void CQuillatone4View::OnUpdateShowErrors(CCmdUI* pCmdUI)
{
    CQuillatone4Doc* document = GetDocument();
    pCmdUI->SetCheck(document != nullptr && document->GetPropertyValue_bool(kShowRhythmErrorsSetting));
}

void CQuillatone4View::OnShowMeasureNumbers()
{
    CQuillatone4Doc* document = GetDocument();
    if (document == nullptr)
        return;
    const int shown = document->GetPropertyValue_int(kMeasureNumbersSetting);
    if (shown != 0) {
        document->SetHiddenPropertyValue_int(kMeasureNumbersKeptSetting, shown);
        document->SetPropertyValue_int(kMeasureNumbersSetting, 0);
    } else {
        document->SetPropertyValue_int(kMeasureNumbersSetting,
                                       document->GetHiddenPropertyValue_int(kMeasureNumbersKeptSetting));
    }
    Invalidate(1);
    RefreshAllViews();
}

void CQuillatone4View::OnUpdateShowMeasureNumbers(CCmdUI* pCmdUI)
{
    CQuillatone4Doc* document = GetDocument();
    pCmdUI->SetCheck(document != nullptr && document->GetPropertyValue_int(kMeasureNumbersSetting) != 0);
}

void CQuillatone4View::OnRangeShowVoiceName(unsigned int nID)
{
    const unsigned int index = nID - kFirstPartNamesCommand;
    CQuillatone4Doc* document = GetDocument();
    if (document == nullptr || index >= sizeof kPartNameValues / sizeof kPartNameValues[0])
        return;
    document->SetPropertyValue_int(kPartNamesSetting, kPartNameValues[index]);
    RefreshAllViews();
    document->SetModifiedFlag(1);
}

void CQuillatone4View::OnUpdateRangeShowVoiceName(CCmdUI* pCmdUI)
{
    const unsigned int index = pCmdUI->m_nID - kFirstPartNamesCommand;
    CQuillatone4Doc* document = GetDocument();
    pCmdUI->SetRadio(document != nullptr && index < sizeof kPartNameValues / sizeof kPartNameValues[0] &&
                     document->GetPropertyValue_int(kPartNamesSetting) == kPartNameValues[index]);
}

void CQuillatone4View::OnRangeVoiceColors(unsigned int nID)
{
    IPropertiesOwner* settings = AppSettings();
    if (settings == nullptr || nID < kBlackVoicesCommand || nID > kBlackVoicesCommand + 2)
        return;
    const unsigned int colours = nID - kBlackVoicesCommand;
    const unsigned int word = settings->GetHiddenPropertyValue_dword(kVoiceColoursSetting);
    settings->SetHiddenPropertyValue_dword(kVoiceColoursSetting, (word & ~3u) | colours);
    if (CMainFrame* main = CMainFrame::Get()) {
        const int voice = m_pScoreContext != nullptr ? m_pScoreContext->GetCurrentVoice() : 1;
        main->SetVoiceMode(voice, colours != 0);
    }
    RefreshAllViews();
}

void CQuillatone4View::OnUpdateRangeVoiceColors(CCmdUI* pCmdUI)
{
    const unsigned int colours = CGProperties::GetHiddenDword(kVoiceColoursSetting, 1) & 3u;
    pCmdUI->SetRadio(colours == pCmdUI->m_nID - kBlackVoicesCommand);
}

void CQuillatone4View::OnVoiceMode()
{
    const bool black = (CGProperties::GetHiddenDword(kVoiceColoursSetting, 1) & 3u) == 0;
    OnRangeVoiceColors(black ? kBlackVoicesCommand + 1 : kBlackVoicesCommand);
}

void CQuillatone4View::OnUpdateVoiceMode(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(1);
}

void CQuillatone4View::OnPlayAsWritten()
{
    CQuillatone4Doc* document = GetDocument();
    CScore* score = GetScore();
    if (document == nullptr || score == nullptr)
        return;
    const bool written = document->GetPropertyValue_int(kPlayAsWrittenSetting) == 1;
    document->SetPropertyValue_int(kPlayAsWrittenSetting, written ? 0 : 1);
    document->ApplyPlayAsWritten();
    if (m_pScoreContext != nullptr)
        m_pScoreContext->RearrangePages();
    RefreshAllViews();
}

void CQuillatone4View::OnUpdatePlayAsWritten(CCmdUI* pCmdUI)
{
    CQuillatone4Doc* document = GetDocument();
    pCmdUI->SetCheck(document != nullptr && document->GetPropertyValue_int(kPlayAsWrittenSetting) == 1);
}

void CQuillatone4View::OnImageInfo()
{
    if (m_pScoreContext == nullptr)
        return;
    CString path;
    int image = 0;
    // Only a regular file is handed on to be read (never a device or a
    // pipe a score file names).
    if (m_pScoreContext->GetCurrentPageImage(path, image) && QFileInfo(QString::fromUtf8(path.GetString())).isFile())
        CImageInfoDlg::ShowImageInfo(path, image);
}

void CQuillatone4View::OnUpdateImageInfo(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(m_pScoreContext == nullptr || m_pScoreContext->HasCurrentPageImage());
}

void CQuillatone4View::OnPaletteSelector()
{
    CMainFrame* main = CMainFrame::Get();
    CPaletteSelectorDlg* selector = main != nullptr ? main->GetPaletteSelector() : nullptr;
    if (selector != nullptr)
        main->ShowPaletteSelector(!selector->IsWindowVisible());
}

void CQuillatone4View::OnUpdatePaletteSelector(CCmdUI* pCmdUI)
{
    CMainFrame* main = CMainFrame::Get();
    CPaletteSelectorDlg* selector = main != nullptr ? main->GetPaletteSelector() : nullptr;
    pCmdUI->Enable(1);
    pCmdUI->SetCheck(selector != nullptr && selector->IsWindowVisible());
}

void CQuillatone4View::OnPaletteStack()
{
    IPropertiesOwner* settings = AppSettings();
    if (settings == nullptr)
        return;
    if (settings->GetHiddenPropertyValue_bool(kExplainPaletteStackSetting)) {
        CCheckedMessageBox box;
        const QByteArray caption = QObject::tr("Show Last Used Symbols").toUtf8();
        const QByteArray text = QObject::tr("When activated, this button will cycle the last selected symbols.\n"
                                            "When it is deactivated, it will stop cycling and \"lock in\" the "
                                            "last used symbols.")
                                    .toUtf8();
        const QByteArray check = QObject::tr("Don't show this message again.").toUtf8();
        box.DoMessageBox(caption.constData(), text.constData(), check.constData(), MB_ICONINFORMATION, 0);
        if (box.GetCheck() != 0)
            settings->SetHiddenPropertyValue_bool(kExplainPaletteStackSetting, false);
    }
    settings->SwitchHiddenPropertyValue_bool(kCyclePaletteStackSetting);
    CEMFPalettes::GetInstance()->UpdateStackPaletteBar(false);
}

void CQuillatone4View::OnUpdatePaletteStack(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(1);
    pCmdUI->SetCheck(CGProperties::GetHiddenBool(kCyclePaletteStackSetting, true));
}

void CQuillatone4View::OnRangeOpenSymbolSelectorPage(unsigned int nID)
{
    CMainFrame* main = CMainFrame::Get();
    CPaletteSelectorDlg* selector = main != nullptr ? main->GetPaletteSelector() : nullptr;
    if (selector != nullptr)
        selector->OnPageCommand(nID);
}

} // namespace qn
