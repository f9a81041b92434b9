// The score view: mouse, keys and quick commands.  Positions go to the
// editing context as page-area positions; the rulers take the bands along
// the top and the left edge; the hand tool pans.
#include "Quillatone4View.h"

#include "Mac/MacMFC/Controls/ScrollBar.h"
#include "Mac/MacMFC/Controls/StatusBarMac.h"
#include "Mac/MacMFC/Window/CmdUI.h"
#include "Mac/MacMFC/Window/Menu.h"
#include "Mac/MacMFC/Window/QNQtEvent.h"
#include "Mac/MacMFC/WinApi/WinApiWindows.h"
#include "MIDI/Model/MidiModel.h"
#include "Dialogs/MidiEvents/MidiPlayRangeDialog.h"
#include "App/Document/Quillatone4Doc.h"
#include "Score/Editor/EMFPalettes.h"
#include "Score/Pagging/ScoreContext.h"
#include "Score/Structure/Score.h"
#include "UI/Views/ZoomWnd.h"
#include "MIDI/Playback/MidiState.h"

#include <QtCore/QPointer>
#include <QtWidgets/QWidget>

#include <algorithm>
#include <cstdint>

namespace qn {

namespace {

constexpr unsigned int kKeyShift = 16;
constexpr unsigned int kKeyControl = 17;
constexpr unsigned int kKeyCapsLock = 20;
constexpr unsigned int kKeyEscape = 27;
constexpr unsigned int kKeyPageUp = 33;
constexpr unsigned int kKeyPageDown = 34;
constexpr unsigned int kKeyEnd = 35;
constexpr unsigned int kKeyHome = 36;
constexpr unsigned int kKeyLeft = 37;
constexpr unsigned int kKeyUp = 38;
constexpr unsigned int kKeyRight = 39;
constexpr unsigned int kKeyDown = 40;
// Mouse flags of the handlers.
constexpr unsigned int kLeftButton = 1;
constexpr unsigned int kRightButton = 2;
// Scroll codes.
constexpr unsigned int kLineUp = 0;
constexpr unsigned int kLineDown = 1;
constexpr unsigned int kThumbTrack = 5;
constexpr unsigned int kTop = 6;
constexpr unsigned int kBottom = 7;
// Palette commands of the quick keys.
constexpr unsigned int kDot = 16432;
constexpr unsigned int kMultipleTie = 16415;
constexpr unsigned int kRightBeam = 16410;
constexpr unsigned int kMiddleBeam = 16411;
constexpr unsigned int kLeftBeam = 16412;
constexpr unsigned int kCluster = 16409;
constexpr int kArrowCursor = 32512;

CEMFPalettes& Palettes()
{
    return *CEMFPalettes::GetInstance();
}

bool CheckedAndEnabled(unsigned int command)
{
    const uint8_t state = Palettes().GetCommandState(command);
    return (state & CEMFPalettes::kChecked) != 0 && (state & CEMFPalettes::kEnabled) != 0;
}

bool ControlKeyDown()
{
    return (GetKeyState(static_cast<int>(kKeyControl)) & 0x8000) != 0;
}

} // namespace

CPoint CQuillatone4View::ToPageArea(const CPoint& client) const
{
    const CPoint scroll = GetViewOrigin();
    return CPoint(client.x + scroll.x - m_nLeftMargin, client.y + scroll.y - m_nTopMargin);
}

CPoint CQuillatone4View::FromPageArea(const CPoint& pageArea) const
{
    const CPoint scroll = GetViewOrigin();
    return CPoint(pageArea.x - scroll.x + m_nLeftMargin, pageArea.y - scroll.y + m_nTopMargin);
}

// The image pane takes the mouse only for the hand and the zoom tool.
static bool ImagePaneIgnoresMouse(const CQuillatone4View* view)
{
    return view->IsImagePane() &&
           (Palettes().GetModeWord() & (CQuillatone4View::kModeHand | CQuillatone4View::kModeImageZoom)) == 0;
}

// ---------------------------------------------------------------------------
// Cursor, gestures and the context menu

int CQuillatone4View::OnSetCursor(CWnd*, unsigned int, unsigned int)
{
    if (m_lastMousePos.x < m_nLeftMargin || m_lastMousePos.y < m_nTopMargin)
        SetCursor(LoadCursorA(nullptr, reinterpret_cast<const char*>(static_cast<std::uintptr_t>(kArrowCursor))));
    else
        SetCursor(Palettes().GetCurrentCursor());
    return 1;
}

void CQuillatone4View::RedrawCursor(bool flag)
{
    const bool visible = m_pScoreContext != nullptr && m_pScoreContext->IsGrCtVisible();
    const bool cursor = m_pScoreContext != nullptr && m_pScoreContext->ShouldShowGrCtCursor();
    Palettes().RedrawCursor(visible, cursor, flag);
    OnSetCursor(this, 1, 0);
    ShowToolInStatusBar();
}

void CQuillatone4View::ShowToolInStatusBar()
{
    CStatusBarMac* bar = IsImagePane() ? nullptr : GetStatusBar();
    if (bar == nullptr)
        return;
    const CString text(Palettes().DescribeTool().c_str());
    if (bar->GetPaneText(kPaneMessage) != text)
        bar->SetPaneText(kPaneMessage, text, true);
}

void CQuillatone4View::RefreshCursor()
{
    RedrawCursor(false);
}

void CQuillatone4View::RefreshAllViews()
{
    if (CQuillatone4Doc* doc = GetDocument())
        doc->UpdateAllViews(nullptr, kHintRefresh, nullptr);
}

void CQuillatone4View::BeginScoreModify()
{
    CScore* score = GetScore();
    m_bFitToPage = score != nullptr && score->GetScoreParam(kScoreParamScanSynchronised) != 0;
}

void CQuillatone4View::FinishScoreModify(bool)
{
    CScore* score = GetScore();
    const bool lost = m_bFitToPage && score != nullptr && score->GetScoreParam(kScoreParamScanSynchronised) == 0;
    if (lost && (theZoomWnd == nullptr || !theZoomWnd->IsWindowVisible()))
        OnRangeZoomWnd(kMagnifierShowCommand);
    if (CMidiPlayRangeDialog* range = CMidiPlayRangeDialog::m_pInstance) {
        CQuillatone4Doc* document = GetDocument();
        range->UpdateMidi(document != nullptr ? document->GetMidi() : nullptr);
    }
}

void CQuillatone4View::ShowScoreProperties(const CPoint& point)
{
    CMenu menu;
    if (!menu.LoadMenu(kScorePropertiesMenu))
        return;
    CPoint screen = point;
    ClientToScreen(&screen);
    CString title;
    title.LoadStringA(kScorePropertiesTitle);
    menu.SetContextMenuTitle(title);
    menu.TrackPopupMenu(0, screen.x, screen.y, this);
    menu.DestroyMenu();
}

void CQuillatone4View::OnRulerChange(int marker, int position)
{
    if (m_pScoreContext != nullptr)
        m_pScoreContext->OnRulerChange(marker, position);
    RefreshAllViews();
}

// ---------------------------------------------------------------------------
// Mouse

void CQuillatone4View::OnMouseMove(unsigned int nFlags, CPoint point)
{
    const uint32_t mode = Palettes().GetModeWord();
    // Back on the score from a hovered button: its prompt gives way to the
    // tool state.
    ShowToolInStatusBar();
    if (m_rulerV.IsDragging()) {
        m_rulerV.MouseMove(point.y);
        Invalidate(1);
    } else if (m_rulerH.IsDragging()) {
        m_rulerH.MouseMove(point.x);
        Invalidate(1);
    } else if ((nFlags & kLeftButton) != 0 && (mode & kModeHand) != 0) {
        if (point != m_dragAnchor) {
            const CSize distance(point.x - m_dragAnchor.x, point.y - m_dragAnchor.y);
            m_dragAnchor = point;
            // In bar units, through the view's own scroll handlers, so that
            // the other pane follows.
            OnHScroll(kThumbTrack, static_cast<unsigned int>(std::max(GetScrollPosition().x - distance.cx, 0) / GetDivisor(0)),
                      GetScrollBarCtrl(0));
            OnVScroll(kThumbTrack, static_cast<unsigned int>(std::max(GetScrollPosition().y - distance.cy, 0) / GetDivisor(1)),
                      GetScrollBarCtrl(1));
            RedrawCursor(true);
            OnSetCursor(this, 1, 0);
            Invalidate(1);
            UpdateWindow();
            CQuillatone4View* other = GetOtherPane();
            if (HasTwoPanes() && other != this)
                other->UpdateWindow();
        }
    } else if ((nFlags & (kLeftButton | kRightButton)) != 0 ||
               (point.x > m_nLeftMargin && point.y > m_nTopMargin)) {
        if (!ImagePaneIgnoresMouse(this)) {
            const CPoint q = ToPageArea(point);
            if (m_pScoreContext != nullptr) {
                const bool changed = m_pScoreContext->MouseMove(q, nFlags);
                SetupZoomWnd(q);
                if (changed)
                    RefreshAllViews();
            } else {
                SetupZoomWnd(q);
            }
        }
    }
    CScrollZoomView::OnMouseMove(nFlags, point);
    Update();
}

void CQuillatone4View::OnLButtonDown(unsigned int nFlags, CPoint point)
{
    SetCapture();
    BeginScoreModify();
    if (point.y < m_nTopMargin) {
        m_rulerH.OnLMouseButton(point.x, point.y);
    } else if (point.x < m_nLeftMargin) {
        m_rulerV.OnLMouseButton(point.x, point.y);
    } else {
        const CPoint q = ToPageArea(point);
        m_dragAnchor = point;
        if (m_pScoreContext != nullptr && !ImagePaneIgnoresMouse(this)) {
            // The page under the click becomes current.
            const int page = IsImagePane() ? -1 : m_pScoreContext->PageIndexAt(CRect(q.x, q.y, q.x, q.y));
            if (page >= 0 && page != m_pScoreContext->GetCurrentPageIndex()) {
                m_pScoreContext->SetCurrentPageIndexInScore(page);
                UpdateStatusBarTexts();
            }
            m_pScoreContext->ActivateSelectionRect(false);
            if (m_pScoreContext->LButtonClick(q, nFlags)) {
                Invalidate(1);
                RefreshAllViews();
            }
        }
        RedrawCursor(true);
        OnSetCursor(this, 1, 0);
        SetCursor(Palettes().GetCurrentCursor());
    }
    if (theZoomWnd != nullptr)
        theZoomWnd->SetActiveServer(GetSafeHwnd());
    CScrollZoomView::OnLButtonDown(nFlags, point);
    Update();
}

void CQuillatone4View::OnLButtonUp(unsigned int nFlags, CPoint point)
{
    ReleaseCapture();
    if (m_rulerH.IsDragging()) {
        m_rulerH.OnLButtonUp();
        if (m_pScoreContext != nullptr)
            m_pScoreContext->RearrangePages();
    } else if (m_rulerV.IsDragging()) {
        m_rulerV.OnLButtonUp();
        if (m_pScoreContext != nullptr)
            m_pScoreContext->RearrangePages();
    } else {
        RefreshCursor();
        if (m_pScoreContext != nullptr && !ImagePaneIgnoresMouse(this))
            m_pScoreContext->LButtonUp(ToPageArea(point));
    }
    FinishScoreModify(true);
    if (theZoomWnd != nullptr)
        theZoomWnd->Update(nullptr, 0, 1);
    CScrollZoomView::OnLButtonUp(nFlags, point);
}

void CQuillatone4View::OnLButtonDblClk(unsigned int nFlags, CPoint point)
{
    OnLButtonDown(nFlags, point);
    CScrollZoomView::OnLButtonDblClk(nFlags, point);
}

void CQuillatone4View::OnRButtonDown(unsigned int nFlags, CPoint point)
{
    BeginScoreModify();
    const uint32_t mode = Palettes().GetModeWord();
    const bool noTool = Palettes().GetActiveCommand() == 0;
    if ((mode & kModeArrow) != 0 || ((mode & kModeInsert) != 0 && noTool) || ((mode & kModeDelete) != 0 && noTool)) {
        // The context menu: no capture, no end of a gesture.
        m_dragAnchor = point;
        ShowScoreProperties(point);
        return;
    }
    SetCapture();
    if (m_pScoreContext != nullptr && !ImagePaneIgnoresMouse(this))
        m_pScoreContext->RButtonClick(ToPageArea(point), nFlags);
    Invalidate(1);
    CScrollZoomView::OnRButtonDown(nFlags, point);
}

void CQuillatone4View::OnRButtonUp(unsigned int nFlags, CPoint point)
{
    ReleaseCapture();
    if (m_pScoreContext != nullptr && !ImagePaneIgnoresMouse(this))
        m_pScoreContext->RButtonUp(ToPageArea(point));
    RefreshAllViews();
    FinishScoreModify(true);
    CScrollZoomView::OnRButtonUp(nFlags, point);
}

void CQuillatone4View::OnRButtonDblClk(unsigned int nFlags, CPoint point)
{
    OnRButtonDown(nFlags, point);
    CScrollZoomView::OnRButtonDblClk(nFlags, point);
}

void CQuillatone4View::OnMouseLeave()
{
    CQuillatone4Doc* doc = GetDocument();
    if (doc != nullptr && doc->IsDuringOperation())
        return;
    if (m_pScoreContext != nullptr)
        m_pScoreContext->MouseLeave();
    Invalidate(1);
    CScrollZoomView::OnMouseLeave();
}

// ---------------------------------------------------------------------------
// Keys

void CQuillatone4View::OnKeyDown(unsigned int nChar, unsigned int nRepCnt, unsigned int nFlags)
{
    if (IsImagePane()) {
        CQuillatone4View* other = GetOtherPane();
        if (other != this)
            other->OnKeyDown(nChar, nRepCnt, nFlags);
        return;
    }
    // While a worker task runs the keys wait (the view shows its wait text).
    if (IsContextBusy())
        return;
    if (m_pScoreContext != nullptr && m_pScoreContext->ProcessKey(nChar, nFlags)) {
        Invalidate(1);
        return;
    }
    if (nChar == kKeyEscape) {
        OnCancel();
        return;
    }
    if (m_pScoreContext != nullptr && m_pScoreContext->HasSelectionRect()) {
        m_pScoreContext->CancelSelectionRect(nChar != kKeyControl);
        Invalidate(1);
    }
    CEMFPalettes& palettes = Palettes();
    // The keys of the table are the view's alone: the widget's own handling
    // of them (its scrolling by page and line) would act a second time.
    bool own = true;
    switch (nChar) {
    case kKeyShift: {
        const bool curve =
            m_pScoreContext != nullptr && (m_pScoreContext->IsVelocityShown() || m_pScoreContext->IsTempoShown());
        if ((palettes.GetModeWord() & kModeShift) == 0 && !curve) {
            ChangeZoomWndView(kMagnifierScoreCommand);
            palettes.EnterShiftMode(kModeEditShape | kModeShift);
            RefreshCursor();
            Invalidate(1);
        }
        break;
    }
    case kKeyCapsLock:
        RefreshAllViews();
        break;
    case kKeyPageUp:
        OnPrevPage();
        break;
    case kKeyPageDown:
        OnNextPage();
        break;
    case kKeyEnd:
        OnVScroll(kBottom, 0, GetScrollBarCtrl(1));
        break;
    case kKeyHome:
        OnVScroll(kTop, 0, GetScrollBarCtrl(1));
        break;
    case kKeyLeft:
    case kKeyRight: {
        CQuillatone4Doc* doc = GetDocument();
        CMidi* midi = doc != nullptr ? doc->GetMidi() : nullptr;
        if (midi != nullptr && midi->IsPlaying() && !midi->IsRecording()) {
            midi->GetState()->JumpMeasures(nChar == kKeyLeft ? -1 : 1);
        } else {
            // After the key has been handled; nothing when the view has
            // gone by then.
            const unsigned int code = nChar == kKeyLeft ? kLineUp : kLineDown;
            QPointer<QWidget> widget(GetSafeHwnd());
            PostTask([widget, code] {
                if (widget.isNull())
                    return;
                if (auto* view = dynamic_cast<CQuillatone4View*>(CWnd::FromHandlePermanent(widget.data())))
                    view->OnHScroll(code, 0, view->GetScrollBarCtrl(0));
            });
        }
        break;
    }
    case kKeyUp:
    case kKeyDown:
        if (ControlKeyDown()) {
            if (m_pScoreContext != nullptr)
                m_pScoreContext->MassPitchChange(nChar == kKeyUp ? 1 : -1, 0);
            Invalidate(1);
            RefreshAllViews();
        } else {
            OnVScroll(nChar == kKeyUp ? kLineUp : kLineDown, 0, GetScrollBarCtrl(1));
        }
        break;
    default:
        own = false;
        break;
    }
    if (!own)
        CScrollZoomView::OnKeyDown(nChar, nRepCnt, nFlags);
}

void CQuillatone4View::OnKeyUp(unsigned int nChar, unsigned int nRepCnt, unsigned int nFlags)
{
    if (IsImagePane()) {
        CQuillatone4View* other = GetOtherPane();
        if (other != this)
            other->OnKeyUp(nChar, nRepCnt, nFlags);
        return;
    }
    if (nChar == kKeyShift) {
        ChangeZoomWndView(kMagnifierImageCommand);
        if ((Palettes().GetModeWord() & kModeShift) != 0) {
            Palettes().LeaveShiftMode();
            RefreshCursor();
            RefreshAllViews();
        }
    }
    CScrollZoomView::OnKeyUp(nChar, nRepCnt, nFlags);
}

void CQuillatone4View::OnChar(unsigned int nChar, unsigned int, unsigned int nFlags)
{
    if (IsContextBusy())
        return;
    if (m_pScoreContext != nullptr && m_pScoreContext->ProcessChar(nChar, nFlags))
        Invalidate(1);
}

// ---------------------------------------------------------------------------
// Quick commands

void CQuillatone4View::OnCancel()
{
    Palettes().Flags(CEMFPalettes::kEditModeMask, kModeArrow);
    Palettes().UncheckAll(1);
    RefreshCursor();
}

// The dot and the multiple tie: chosen in insert mode; chosen again, insert
// and delete swap.
static void QuickTool(CQuillatone4View* view, unsigned int command)
{
    CEMFPalettes& palettes = Palettes();
    if (palettes.GetActiveCommand() != command) {
        palettes.UncheckAll(1);
        palettes.UpdateCommandsState(command);
        view->OnEmfModeInsert();
    } else {
        const uint32_t bits = CQuillatone4View::kModeInsert | CQuillatone4View::kModeDelete;
        const uint32_t mode = palettes.GetModeWord();
        if ((mode & bits) != 0)
            palettes.Flags(bits, (mode & bits) ^ bits);
        else
            view->OnEmfModeInsert();
    }
    view->RefreshCursor();
}

void CQuillatone4View::OnQkDot()
{
    QuickTool(this, kDot);
}

void CQuillatone4View::OnQkTie()
{
    QuickTool(this, kMultipleTie);
}

void CQuillatone4View::OnQkBeam()
{
    // Only for the beamable note values, 1/8 to 1/128.
    if (!Palettes().IsCommandActive(16404, 16408))
        return;
    if (CheckedAndEnabled(kRightBeam))
        Palettes().UpdateCommandsState(kMiddleBeam);
    else if (CheckedAndEnabled(kMiddleBeam))
        Palettes().UpdateCommandsState(kLeftBeam);
    else
        Palettes().UpdateCommandsState(kRightBeam);
    RefreshCursor();
}

void CQuillatone4View::OnQkSingleCluster()
{
    if (Palettes().IsCommandActive(16400, kCluster) && CheckedAndEnabled(kCluster))
        Palettes().UpdateNoteRestCommandState();
    else
        Palettes().UpdateCommandsState(kCluster);
    RefreshCursor();
    RefreshAllViews();
}

void CQuillatone4View::OnImgzoom()
{
    CEMFPalettes& palettes = Palettes();
    if ((palettes.GetModeWord() & kModeImageZoom) != 0) {
        palettes.RestoreMode();
        if ((palettes.GetModeWord() & kModeImageZoom) != 0)
            palettes.Flags(CEMFPalettes::kEditModeMask, kModeInsert);
    } else {
        palettes.StoreMode();
        palettes.Flags(CEMFPalettes::kEditModeMask, kModeImageZoom);
    }
    RefreshCursor();
    RefreshAllViews();
}

void CQuillatone4View::OnUpdateImgzoom(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(1);
    pCmdUI->SetRadio((Palettes().GetModeWord() & kModeImageZoom) != 0 ? 1 : 0);
}

static void SetLyricAppearance(CQuillatone4View* view, int value)
{
    CQuillatone4Doc* doc = view->GetDocument();
    if (doc == nullptr)
        return;
    doc->SetPropertyValue_int(CQuillatone4View::kLyricAppearanceSetting, value);
    if (CScore* score = doc->GetScore())
        score->RearrangePages(nullptr);
    view->RefreshAllViews();
}

static void UpdateLyricAppearance(CQuillatone4View* view, CCmdUI* pCmdUI, int value)
{
    CQuillatone4Doc* doc = view->GetDocument();
    pCmdUI->SetRadio(doc != nullptr && doc->GetPropertyValue_int(CQuillatone4View::kLyricAppearanceSetting) == value
                         ? 1
                         : 0);
}

void CQuillatone4View::OnLyricShow()
{
    SetLyricAppearance(this, 0);
}

void CQuillatone4View::OnLyricHide()
{
    SetLyricAppearance(this, 1);
}

void CQuillatone4View::OnUpdateLyricShow(CCmdUI* pCmdUI)
{
    UpdateLyricAppearance(this, pCmdUI, 0);
}

void CQuillatone4View::OnUpdateLyricHide(CCmdUI* pCmdUI)
{
    UpdateLyricAppearance(this, pCmdUI, 1);
}

void CQuillatone4View::OnApplyAutoBeamsToSelectedMeasures()
{
    if (m_pScoreContext == nullptr)
        return;
    m_pScoreContext->ApplyAutoBeamsToSelectedMeasures();
    RefreshAllViews();
}

void CQuillatone4View::OnApplyAutoSpaceToSelectedMeasures()
{
    if (m_pScoreContext == nullptr)
        return;
    m_pScoreContext->ApplyAutoSpaceToSelectedMeasures();
    RefreshAllViews();
}

void CQuillatone4View::OnDocumentSettings()
{
    CQuillatone4Doc* doc = GetDocument();
    if (doc == nullptr)
        return;
    doc->EditSettings(this);
    if (m_pScoreContext != nullptr)
        m_pScoreContext->RearrangePages();
    if (CScore* score = doc->GetScore())
        score->RenumberBarlines();
    RefreshAllViews();
}

} // namespace qn
