// The score view: activation, focus, and the drawing context through which
// its editing context draws at once (highlights, the shadow note) and
// measures the score's texts.
#include "Quillatone4View.h"

#include "Dialogs/MessageBoxes/CheckedMessageBox.h"
#include "App/MainWindow/MainFrm.h"
#include "App/MidiViews/MidiView.h"
#include "MIDI/Model/MidiModel.h"
#include "App/Application/Quillatone4App.h"
#include "Mac/MacMFC/Controls/StatusBarMac.h"
#include "Mac/MacMFC/Core/StandInCalls.h"
#include "Mac/MacMFC/Document/FrameWnd.h"
#include "Mac/MacMFC/GDI/DC.h"
#include "Mac/MacMFC/Properties/GProperties.h"
#include "Mac/MacMFC/Properties/PropertiesOwner.h"
#include "Mac/MacMFC/WinApi/WinApiWindows.h"
#include "Mac/MacMFC/Window/QNQtAction.h"
#include "Mac/MacMFC/Window/QNQtActionManager.h"
#include "Mac/MacMFC/Window/QNQtEvent.h"
#include "App/Document/Quillatone4Doc.h"
#include "Score/Pagging/ScoreContext.h"
#include "Score/Structure/Score.h"
#include "UI/Views/EMFSplitter.h"

#include <QtCore/QByteArray>
#include <QtCore/QObject>

#include <string>

namespace qn {

namespace {

// The scroll request that moves the bar's thumb to a position.
constexpr unsigned int kThumbTrackRequest = 5;

} // namespace

void CQuillatone4View::OnActivateView(int bActivate, CView* pActivateView, CView* pDeactiveView)
{
    // The kind of the active view (1 score view, 0 none) chooses the main
    // window's tool layout; the overlay split has a layout of its own.
    const bool twoPaneMode = bActivate != 0 && GetSplitter() != nullptr && GetSplitter()->GetSplitMode() == 2;
    if (CQuillatone4App* app = CQuillatone4App::GetInstance())
        app->ViewActivated(bActivate != 0 ? CMainFrame::kViewKindScore : 0, twoPaneMode);
    // Leaving the view, or coming to it from another one, ends the text being
    // edited.  The main window coming back to this same view does not: the
    // text open then is the one the user left there, or the one that the
    // press bringing the window back has just opened for the next letters.
    const bool reactivated = bActivate != 0 && pActivateView == this && pDeactiveView == this;
    if (!reactivated && m_pScoreContext != nullptr && m_pScoreContext->GetActiveTextEditor() != nullptr)
        m_pScoreContext->FinishTextEditing(true);
    if (bActivate) {
        ++m_activations;
        CQuillatone4Doc* doc = GetDocument();
        CMainFrame* main = CMainFrame::Get();
        if (doc != nullptr)
            doc->UpdatePalettesData();
        if (m_pScoreContext != nullptr && main != nullptr)
            main->SetVoiceMode(m_pScoreContext->GetCurrentVoice(),
                               (CGProperties::GetHiddenDword(kVoiceColoursSetting, 1) & 3) != 0);
        CStatusBarMac* bar = GetStatusBar();
        if (bar != nullptr && GetScore() != nullptr)
            bar->SetLayoutKind(GetScore()->GetViewMode());
        if (doc != nullptr)
            doc->UpdateAllViews(nullptr, kHintRefresh, nullptr);
        if (main != nullptr)
            main->SetLastActiveScoreView(this);
    }
    if (CStatusBarMac* bar = GetStatusBar()) {
        const bool on = bActivate != 0;
        bar->EnableItems(on, on, on, on, on);
    }
    CScrollZoomView::OnActivateView(bActivate, pActivateView, pDeactiveView);
}

void CQuillatone4View::OnSetFocus(CWnd* pOldWnd)
{
    CScrollZoomView::OnSetFocus(pOldWnd);
    if (CMainFrame* main = CMainFrame::Get())
        main->SetLastActiveScoreView(this);
}

void CQuillatone4View::OnActivate(unsigned int nState, CWnd* pWndOther, int bMinimized)
{
    CScrollZoomView::OnActivate(nState, pWndOther, bMinimized);
    if (!IsImagePane() || (nState != 1 && nState != 2))
        return;
    // The image pane takes no activation of its own: the score pane is the
    // frame's active view.
    CQuillatone4View* other = GetOtherPane();
    if (other == this)
        return;
    other->SetActiveWindow();
    if (CFrameWnd* frame = other->GetParentFrame())
        frame->SetActiveView(other, 1);
}

// ---------------------------------------------------------------------------
// The drawing context for immediate drawing

void CQuillatone4View::SetPageAreaOrigin(CDC* pDC)
{
    if (pDC->IsPrinting()) {
        const CPoint scroll = GetScrollPosition();
        pDC->SetViewportOrg(-scroll.x, -scroll.y);
    } else {
        const CPoint origin = GetViewOrigin();
        pDC->SetViewportOrg(m_nLeftMargin - origin.x, m_nTopMargin - origin.y);
    }
}

CRect CQuillatone4View::GetContextClientRect()
{
    CRect client(0, 0, 0, 0);
    GetClientRect(&client);
    return client;
}

void CQuillatone4View::UpdateAllViews()
{
    if (CDocument* doc = CView::GetDocument())
        doc->UpdateAllViews(nullptr);
}

CDC* CQuillatone4View::GetDrawingContext()
{
    if (GetSafeHwnd() == nullptr)
        return nullptr;
    CDC* dc = GetDC();
    if (dc == nullptr)
        return nullptr;
    // The clip in client pixels, before the origin moves: nothing is drawn
    // over the rulers.
    CRect client(0, 0, 0, 0);
    GetClientRect(&client);
    dc->IntersectClipRect(m_nLeftMargin, m_nTopMargin, client.right, client.bottom);
    OnPrepareDC(dc);
    SetPageAreaOrigin(dc);
    return dc;
}

void CQuillatone4View::ReleaseDrawingContext(CDC* pDC)
{
    if (pDC != nullptr)
        ReleaseDC(pDC);
}

void CQuillatone4View::TriggerCommand(unsigned int id)
{
    if (QNQtAction* action = QNQtActionManager::Get().GetAction(id))
        action->activate(QAction::Trigger);
}

void CQuillatone4View::PostCommand(unsigned int id)
{
    QNQtActionManager::Get().PostAction(id);
}

namespace {

// Hidden setting: the piano-dynamics hint is still wanted.
constexpr unsigned int kPianoDynamicsHintSetting = 8365;

void ShowPianoDynamicsHintNow()
{
    IPropertiesOwner* settings = CGProperties::getInstance();
    if (settings == nullptr || !CGProperties::GetHiddenBool(kPianoDynamicsHintSetting, true))
        return;
    const QByteArray title = QObject::tr("Dynamic Markings for Piano").toUtf8();
    const QByteArray text =
        QObject::tr("If you are applying this dynamic to a piano part, you will need to enter it for both left and "
                    "right-hand parts.\nIf you only want one dynamic marking to be visible, insert the second "
                    "marking in HIDDEN mode\n(The button is found in the tool palette inside the TOOLS tab.)")
            .toUtf8();
    const QByteArray check = QObject::tr("Don't show this message again.").toUtf8();
    CCheckedMessageBox box;
    box.DoMessageBox(title.constData(), text.constData(), check.constData(), MB_ICONINFORMATION, 0);
    if (box.GetCheck() != 0)
        settings->SetHiddenPropertyValue_bool(kPianoDynamicsHintSetting, false);
}

} // namespace

void CQuillatone4View::ShowPianoDynamicsHint()
{
    // After the event that made the dynamic, when the view has repainted.
    PostTask(&ShowPianoDynamicsHintNow);
}

bool CQuillatone4View::AskAutoTuplets(const CString& question, bool& stopAsking)
{
    CCheckedMessageBox box(this);
    const CString title = CString::LoadString_(CScoreContext::kAutoTupletsTitle);
    const CString check = CString::LoadString_(CScoreContext::kAutoTupletsCheck);
    const int answer =
        box.DoMessageBox(title.GetString(), question.GetString(), check.GetString(), MB_ICONQUESTION | MB_YESNO, 0);
    stopAsking = box.GetCheck() != 0;
    return answer == IDYES;
}

void CQuillatone4View::ShowPaletteSelector()
{
    if (CMainFrame* main = CMainFrame::Get())
        main->ShowPaletteSelector(true);
}

void CQuillatone4View::SetContextTimer(unsigned int id, unsigned int milliseconds)
{
    if (GetSafeHwnd() != nullptr)
        SetTimer(id, milliseconds);
}

void CQuillatone4View::KillContextTimer(unsigned int id)
{
    KillTimer(id);
}

void CQuillatone4View::InvalidateContext()
{
    if (GetSafeHwnd() != nullptr)
        Invalidate(1);
}

bool CQuillatone4View::IsDocumentPlaying() const
{
    const CQuillatone4Doc* doc = GetDocument();
    const CMidi* midi = doc != nullptr ? doc->GetMidi() : nullptr;
    return midi != nullptr && midi->IsPlaying();
}

bool CQuillatone4View::DeleteMidiEvent(CMidiTrackEvent* event, CScoreOperator*)
{
    CQuillatone4Doc* doc = GetDocument();
    CMidi* midi = doc != nullptr ? doc->GetMidi() : nullptr;
    if (midi == nullptr || event == nullptr)
        return false;
    // The document's operator opens the step: no operation is pending here.
    CMidiView::DeleteEvent(midi, event, nullptr);
    return true;
}

void CQuillatone4View::ScrollContextTo(int bar, int position)
{
    // This pane and the other one of a split view, each by its own bars.
    CQuillatone4View* other = GetOtherPane();
    for (CQuillatone4View* pane : {this, HasTwoPanes() && other != this ? other : nullptr}) {
        if (pane == nullptr)
            continue;
        if (bar == 0)
            pane->OnHScroll2(kThumbTrackRequest, position);
        else
            pane->OnVScroll2(kThumbTrackRequest, position);
    }
}

void CQuillatone4View::PaintNowWithoutOverlays()
{
    SetSkipOverlays(true);
    UpdateWindow();
}

CClipboard* CQuillatone4View::GetScoreClipboard()
{
    CQuillatone4App* app = CQuillatone4App::GetInstance();
    return app != nullptr ? app->GetClipboard() : nullptr;
}

void CQuillatone4View::RecalculateTexts()
{
    MeasureTexts(GetScore());
}

void CQuillatone4View::MeasureTexts(CScore* score)
{
    if (score == nullptr)
        return;
    CDC* dc = GetDrawingContext();
    score->RecalculateTextsSizes(dc);
    ReleaseDrawingContext(dc);
}

bool CQuillatone4View::MeasureTextsOnFirstView(CQuillatone4Doc* document, CScore* score)
{
    POSITION pos = document != nullptr ? document->GetFirstViewPosition() : nullptr;
    CView* view = pos != nullptr ? document->GetNextView(pos) : nullptr;
    if (view == nullptr || score == nullptr)
        return false;
    if (auto* scoreView = dynamic_cast<CQuillatone4View*>(view)) {
        scoreView->MeasureTexts(score);
    } else {
        CDC* dc = view->GetDC();
        score->RecalculateTextsSizes(dc);
        view->ReleaseDC(dc);
    }
    return true;
}

} // namespace qn
