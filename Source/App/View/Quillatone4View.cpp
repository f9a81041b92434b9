// The score view: structure, life, drawing and update.
#include "Quillatone4View.h"

#include "DrumPatternBanner.h"
#include "App/MainWindow/MainFrm.h"
#include "IO/AutoSave.h"
#include "MIDI/Playback/PlayHighlight.h"
#include "Mac/MacMFC/Controls/StatusBarMac.h"
#include "Mac/MacMFC/Core/AfxGlobals.h"
#include "Mac/MacMFC/Core/StandInCalls.h"
#include "Mac/MacMFC/Document/FrameWnd.h"
#include "Mac/MacMFC/GDI/Brush.h"
#include "Mac/MacMFC/GDI/DC.h"
#include "Mac/MacMFC/GDI/Pen.h"
#include "Mac/MacMFC/Properties/GProperties.h"
#include "Mac/MacMFC/Threads/WinApp.h"
#include "Mac/MacMFC/WinApi/WinApiWindows.h"
#include "Mac/MacMFC/Window/CommandHooks.h"
#include "Mac/MacMFC/Window/LambdaEventFilter.h"
#include "Mac/MacMFC/Window/QNQtEvent.h"
#include "Mac/MacMFC/Window/QNQtActionManager.h"
#include "App/Document/Quillatone4Doc.h"
#include "Score/Chunks/NoteChunk.h"
#include "Score/Drawing/ScoreDC.h"
#include "Score/Pagging/ScoreContext.h"
#include "Score/Structure/Part.h"
#include "Score/Structure/Score.h"
#include "Score/Structure/Staff.h"
#include "Score/Structure/SystemManager.h"
#include "UI/Views/EMFSplitter.h"
#include "UI/Views/ZoomWnd.h"

#include <QtGui/QKeyEvent>
#include <QtGui/QKeySequence>
#include <QtWidgets/QAbstractScrollArea>
#include <QtWidgets/QWidget>

#include <algorithm>
#include <string>
#include <vector>

namespace qn {

namespace {

// "This is a retrieved file. ... Go ahead and Save?"
constexpr unsigned kRetrievedFileQuestion = 50036;

} // namespace

IMPLEMENT_DYNCREATE(CQuillatone4View, CScrollZoomView)

CQuillatone4View::CQuillatone4View()
{
    SetMargins(kRulerBand, kRulerBand);
    CZoomWnd::CreateEx();
    m_rulerH.Initialize(this);
    m_rulerV.Initialize(this);
}

CQuillatone4View::~CQuillatone4View()
{
    m_pScoreContext.reset();
    // Whichever view the main window holds as its last active one: none.
    if (CMainFrame* main = CMainFrame::Get())
        main->SetLastActiveScoreView(nullptr);
}

CQuillatone4Doc* CQuillatone4View::GetDocument() const
{
    return dynamic_cast<CQuillatone4Doc*>(CView::GetDocument());
}

CScore* CQuillatone4View::GetScore() const
{
    CQuillatone4Doc* doc = GetDocument();
    return doc != nullptr ? doc->GetScore() : nullptr;
}

CStatusBarMac* CQuillatone4View::GetStatusBar() const
{
    CFrameWnd* frame = GetParentFrame();
    return frame != nullptr ? frame->GetStatusBar() : nullptr;
}

void CQuillatone4View::SetStatusText(int pane, const CString& text)
{
    // The pane paints its new text with the window's next paint: a
    // repaint at once here painted the score beneath it again on every
    // click and mouse move.
    if (CStatusBarMac* bar = GetStatusBar())
        bar->SetPaneText(pane, text, false);
}

void CQuillatone4View::SetOverlay(bool on, float scanShare)
{
    if (on == m_bOverlay && scanShare == m_fOverlayShare)
        return;
    m_bOverlay = on;
    m_fOverlayShare = scanShare;
    if (GetSafeHwnd() != nullptr)
        Invalidate(0);
}

void CQuillatone4View::UpdateRulers()
{
    if (m_nPaneCount == 0 || IsImagePane() || m_pScoreContext == nullptr)
        return;
    m_pScoreContext->UpdateRulers(m_rulerV.GetPositions(), m_rulerH.GetPositions());
}

bool CQuillatone4View::IsUsingTextInput()
{
    if (IsImagePane()) {
        CQuillatone4View* other = GetOtherPane();
        return other != this && other->IsUsingTextInput();
    }
    return m_pScoreContext != nullptr && m_pScoreContext->GetActiveTextEditor() != nullptr;
}

bool CQuillatone4View::IsContextBusy() const
{
    const CQuillatone4Doc* doc = GetDocument();
    return doc != nullptr && doc->IsDuringOperation();
}

void CQuillatone4View::SetContextBusy(bool busy)
{
    if (CQuillatone4Doc* doc = GetDocument())
        doc->SetDuringOperation(busy);
}

// ---------------------------------------------------------------------------
// Creation and destruction

int CQuillatone4View::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    if (CScrollZoomView::OnCreate(lpCreateStruct) == -1)
        return -1;
    SetTimer(kFirstDisplayTimer, 1000);
    if (CFrameWnd* frame = GetParentFrame()) {
        // The first score view of a frame makes its status bar; later views
        // keep the panes as they are.
        if (frame->GetStatusBar() == nullptr) {
            if (CStatusBarMac* bar = frame->MacCreateStatusBar(kStatusPanes)) {
                bar->SetPaneSize(kPanePage, 70);
                bar->SetPaneSize(kPanePosition, 100);
                bar->SetPaneSize(kPaneSize, 200);
                for (int pane : {5, 6, 7, 8, 4})
                    bar->SetPaneSize(pane, 30);
                bar->SetPaneSize(kPaneZoom, 35);
            }
        }
    }
    // Keys (and the characters they type) come to the view from its widget,
    // which takes the keyboard on a click; double clicks from its page area.
    if (QWidget* area = GetSafeHwnd()) {
        area->setFocusPolicy(Qt::StrongFocus);
        RegisterForQtEvents({QEvent::KeyPress, QEvent::KeyRelease, QNQtEvent::Char}, area);
        if (auto* scroll = qobject_cast<QAbstractScrollArea*>(area))
            RegisterForQtEvents({QEvent::MouseButtonDblClick}, scroll->viewport());
    }
    // While the context takes typed text, a key that is a menu shortcut
    // (but copy, paste and cut) arrives as an ordinary key press.
    if (QWidget* widget = GetSafeHwnd()) {
        auto* filter = new LambdaEventFilter(widget);
        filter->RegisterLambdaFilterImpl(QEvent::ShortcutOverride, [this](QObject*, QEvent* event) {
            auto* key = static_cast<QKeyEvent*>(event);
            if (key->matches(QKeySequence::Copy) || key->matches(QKeySequence::Paste) ||
                key->matches(QKeySequence::Cut))
                return false;
            if (m_pScoreContext != nullptr && (m_pScoreContext->GetActiveTextEditor() != nullptr ||
                                               m_pScoreContext->GetTabNoteInEntry() != nullptr))
                event->accept();
            return false;
        });
        widget->installEventFilter(filter);
    }
    return 0;
}

void CQuillatone4View::OnDestroy()
{
    QWidget* widget = GetSafeHwnd();
    CScrollZoomView::OnDestroy();
    if (theZoomWnd != nullptr && widget != nullptr && theZoomWnd->RemoveServer(widget) == 0) {
        theZoomWnd->AssignImage(nullptr, 0);
        theZoomWnd->Update(nullptr, 0, 1);
    }
}

void CQuillatone4View::OnClose()
{
    if (m_pScoreContext != nullptr && m_pScoreContext->GetActiveTextEditor() != nullptr)
        m_pScoreContext->FinishTextEditing(true);
    CScrollZoomView::OnClose();
}

// ---------------------------------------------------------------------------
// Panes

CEMFSplitter* CQuillatone4View::GetSplitter() const
{
    return dynamic_cast<CEMFSplitter*>(GetParent());
}

CScrollBar* CQuillatone4View::GetScrollBarCtrl(int nBar) const
{
    if (const CEMFSplitter* splitter = GetSplitter()) {
        if (CScrollBar* bar = splitter->GetPaneScrollBar(this, nBar))
            return bar;
    }
    return CScrollZoomView::GetScrollBarCtrl(nBar);
}

CQuillatone4View* CQuillatone4View::GetOtherPane() const
{
    auto* self = const_cast<CQuillatone4View*>(this);
    const CEMFSplitter* splitter = GetSplitter();
    if (splitter == nullptr)
        return self;
    CWnd* first = splitter->GetPane(0, 0);
    if (first != this) {
        auto* pane = dynamic_cast<CQuillatone4View*>(first);
        return pane != nullptr ? pane : self;
    }
    CWnd* other = nullptr;
    if (splitter->HasColumns() ? splitter->GetColumnCount() >= 2 : splitter->GetRowCount() >= 2)
        other = splitter->HasColumns() ? splitter->GetPane(0, 1) : splitter->GetPane(1, 0);
    auto* view = dynamic_cast<CQuillatone4View*>(other);
    return view != nullptr ? view : self;
}

// ---------------------------------------------------------------------------
// First and later updates

void CQuillatone4View::OnInitialUpdate()
{
    if (!IsImagePane()) {
        // A context made before the first update: a part that is one
        // percussion staff gets the drum-pattern banner.
        if (m_pScoreContext != nullptr) {
            m_pScoreContext->ValidateIfNeeded();
            const CPart* part = m_pScoreContext->GetCurrentPart();
            const CSystemManager* manager = part != nullptr ? part->GetSystemManager() : nullptr;
            if (manager != nullptr && manager->GetNumOfStaffs() == 1 && manager->GetStaffRef(0) != nullptr &&
                manager->GetStaffRef(0)->IsPercussionStaff())
                ShowDrumPatternBanner();
        }
    } else {
        SetVisibleScrollBar(0, false);
    }

    const double remembered = GetZoom();
    CScrollZoomView::OnInitialUpdate();

    CQuillatone4View* other = GetOtherPane();
    const double zoom = HasTwoPanes() && other != this ? other->GetZoom() : remembered;
    if (zoom > 0)
        Zoom(zoom, nullptr, nullptr);
    else
        OnRangeZoom(kZoom100Command);

    CScore* score = GetScore();
    if (score != nullptr && score->HasAssociatedImages() && score->ValidateImages()) {
        if (CEMFSplitter* splitter = GetSplitter()) {
            switch (CGProperties::GetInt(kViewPanesSetting, 0)) {
            case 0: splitter->ShowNormalizet2Views(); break;
            case 1: splitter->ShowTiffOnly(); break;
            case 2: splitter->CloseTopView(); break;
            default: break;
            }
        }
        if (CQuillatone4Doc* doc = GetDocument())
            doc->UpdateAllViews(nullptr, kHintZoomedImages, nullptr);
    }

    OnUpdate(nullptr, kHintRefresh, nullptr);
    if (theZoomWnd != nullptr)
        theZoomWnd->PushServer(GetSafeHwnd());
    SetTimer(kAutoSaveTimer, 60000);
}

void CQuillatone4View::OnUpdate(CView*, long long lHint, CObject* pHint)
{
    if (m_pScoreContext == nullptr) {
        CQuillatone4Doc* doc = GetDocument();
        if (doc == nullptr || doc->GetScore() == nullptr)
            return;
        m_pScoreContext = std::make_unique<CScoreContext>(doc->GetScore(), &doc->GetScoreOperator(), this, GetZoom());
        m_pScoreContext->SetHost(this);
        m_pScoreContext->SetZoom(GetZoom());
    }
    if (!m_pScoreContext->ValidateIfNeeded())
        return;
    // Whichever view stepped the history, this one's selection follows.
    m_pScoreContext->FollowHistorySteps();

    switch (lHint) {
    case kHintRefresh: {
        // Laid out first: the status bar and the rulers read the pages.
        m_pScoreContext->GetPagesDC();
        if (!IsImagePane()) {
            UpdateStatusBarTexts();
            if (m_nPaneCount != 0)
                UpdateRulers();
        }
        Invalidate(0);
        UpdateScrollSizes();
        if (theZoomWnd != nullptr && theZoomWnd->IsWindowVisible())
            theZoomWnd->Update(nullptr, 0, 1);
        // The command states follow after the paint this refresh asked for
        // (at once without a main window, whose input refreshes wait for one).
        if (AfxGetMainWnd() != nullptr)
            RefreshCommandStatesAfterPaint();
        else
            QNQtActionManager::Get().UpdateCommandUI();
        break;
    }
    case kHintPlayHighlight:
        if (!IsImagePane())
            ShowPlayHighlight(dynamic_cast<CPlayHighlight*>(pHint));
        Invalidate(1);
        break;
    case kHintZoomedImages:
        m_pScoreContext->RecreateZoomedImages();
        Invalidate(1);
        break;
    case kHintTempoRectangles:
        m_pScoreContext->RecreateSystemRectanglesForTempoController();
        break;
    default:
        break;
    }
}

void CQuillatone4View::ShowPlayHighlight(const CPlayHighlight* highlight)
{
    // Only a playback highlight that names a chunk is shown.
    CChunk* chunk = highlight != nullptr ? highlight->GetChunk() : nullptr;
    if (chunk == nullptr)
        return;
    if (chunk->GetSingleStaffRect() == nullptr)
        m_pScoreContext->EnsureRectanglesOfChunk(chunk);
    if (chunk->GetSingleStaffRect() == nullptr)
        m_pScoreContext->RecreateAllRectangles();
    if (highlight->IsOn()) {
        if (CStaffRect* rect = chunk->GetSingleStaffRect())
            m_pScoreContext->ShowStaffRect(rect, true, true);
    }
    // The whole tie chain, from its first note on.
    auto* note = dynamic_cast<CNoteBaseChunk*>(chunk);
    if (note == nullptr) {
        if (CStaffRect* rect = chunk->GetSingleStaffRect())
            m_pScoreContext->Hilight(rect, highlight->IsOn() ? 1 : 0, false);
        return;
    }
    // A tie chain of a damaged score may close on itself: each note once.
    std::vector<CNoteBaseChunk*> seen{note};
    const auto once = [&seen](CNoteBaseChunk* n) {
        if (std::find(seen.begin(), seen.end(), n) != seen.end())
            return false;
        seen.push_back(n);
        return true;
    };
    while (CNoteBaseChunk* previous = note->GetPrevTiedNote()) {
        if (!once(previous))
            break;
        note = previous;
    }
    seen.clear();
    for (CNoteBaseChunk* n = note; n != nullptr && once(n); n = n->GetNextTiedNote()) {
        // A tie chain may run on to a page not drawn yet.
        if (n->GetSingleStaffRect() == nullptr)
            m_pScoreContext->EnsureRectanglesOfChunk(n);
        if (CStaffRect* rect = n->GetSingleStaffRect())
            m_pScoreContext->Hilight(rect, highlight->IsOn() ? 1 : 0, false);
    }
}

// ---------------------------------------------------------------------------
// Painting

void CQuillatone4View::OnDraw(CDC* pDC)
{
    m_pCurrentDC = pDC;
    DrawPage(pDC);
    m_pCurrentDC = nullptr;
}

void CQuillatone4View::UpdateScrollSizes()
{
    if (m_pScoreContext == nullptr)
        return;
    CRect client(0, 0, 0, 0);
    GetClientRect(&client);
    int width = 0;
    int height = 0;
    m_pScoreContext->GetWorkspaceDimension(width, height);
    // Where the pages stand is fixed here, from the pages just laid out,
    // and kept until the next refresh or size: every mapping between the
    // window and the workspace reads the same shift meanwhile, also while
    // the pages are laid out again.
    const int left = m_pScoreContext->GetPagesDC().Zoomed(CScoreDC::kPageStart);
    m_contentShift = CPoint(CentringShift(GetUsableClientRect().Width(), left, width), 0);
    const int line = static_cast<int>(GetZoom() * 36);
    // Pages that stand centred leave nothing to scroll sideways.
    const int wide = m_contentShift.x > 0 ? GetUsableClientRect().Width() : client.Width() / 4 + width;
    SetScrollSizes(CSize(wide, client.Height() / 4 + height), CSize(line, line));
}

void CQuillatone4View::OnSize(unsigned int nType, int cx, int cy)
{
    CScrollZoomView::OnSize(nType, cx, cy);
    UpdateScrollSizes();
}

void CQuillatone4View::DrawPage(CDC* pDC)
{
    if (m_pScoreContext == nullptr || pDC == nullptr)
        return;
    CRect rect(0, 0, 0, 0);
    GetClientRect(&rect);
    const CPoint scroll = GetScrollPosition();
    rect.OffsetRect(scroll.x, scroll.y);
    CBrush brush(kBackgroundColour);
    CPen pen(0, 0, kBackgroundColour);
    CBrush* oldBrush = pDC->SelectObject(&brush);
    CPen* oldPen = pDC->SelectObject(&pen);
    // The paint's origin is the scroll position: the visible part of the
    // workspace gets the background, wherever the view is scrolled to.
    pDC->Rectangle(rect.left, rect.top, rect.right, rect.bottom);
    pDC->SelectObject(oldPen);
    pDC->SelectObject(oldBrush);

    CQuillatone4Doc* doc = GetDocument();
    if (doc == nullptr)
        return;
    if (doc->IsDuringOperation()) {
        CString wait;
        wait.LoadStringA(kPleaseWaitString);
        pDC->TextOut(0, 0, wait.GetString(), wait.GetLength());
        SetTimer(kBusyRepaintTimer, 500);
        return;
    }

    SetPageAreaOrigin(pDC);
    if (!m_pScoreContext->ValidateIfNeeded())
        return;
    // The part of the workspace the window shows, where the page area's
    // origin puts it (pages narrower than the window stand in its middle).
    GetClientRect(&rect);
    const CPoint shown = GetViewOrigin();
    rect.OffsetRect(shown.x, shown.y);
    if (IsImagePane()) {
        m_pScoreContext->DrawImages(pDC, &rect);
    } else {
        m_pScoreContext->DrawScore(pDC, &rect);
        if (m_bOverlay && m_fOverlayShare > 0.0f) {
            const double before = pDC->Mac_SetOpacity(m_fOverlayShare);
            m_pScoreContext->DrawImages(pDC, &rect);
            pDC->Mac_SetOpacity(before);
        }
    }

    if (!doc->IsDuringOperation()) {
        const CPoint origin = pDC->SetViewportOrg(0, 0);
        pDC->Mac_MakeOpaque();
        m_rulerH.Draw(pDC);
        m_rulerV.Draw(pDC);
        pDC->Mac_SetupTransparency();
        pDC->SetViewportOrg(origin.x, origin.y);
    }

    if (m_bSkipOverlays) {
        m_bSkipOverlays = false;
        return;
    }
    if (IsImagePane())
        return;
    m_pScoreContext->MarkShadowNoteOffScreen();
    m_pScoreContext->EraseAndDrawShadowNote(
        CPoint(m_lastMousePos.x + scroll.x - m_nLeftMargin, m_lastMousePos.y + scroll.y - m_nTopMargin));
    m_pScoreContext->HilightCurrent();
    m_pScoreContext->ValidateIfNeeded();
    m_pScoreContext->ActivateSelectionRect(true);
    m_pScoreContext->DrawSelectionRectangle();
    m_pScoreContext->UpdateSelectionFromChunks();
}

// ---------------------------------------------------------------------------
// Timers

void CQuillatone4View::OnTimer(unsigned int nIDEvent)
{
    CQuillatone4Doc* doc = GetDocument();
    switch (nIDEvent) {
    case kTextEditorTimer:
        Update();
        if (m_pScoreContext != nullptr)
            m_pScoreContext->Timer(nIDEvent);
        if (doc != nullptr)
            doc->Timer(nIDEvent);
        break;
    case kFirstDisplayTimer:
        // Runs the base handler itself, once it has done its work.
        OnFirstDisplayTimer();
        return;
    case kBusyRepaintTimer:
        if (doc == nullptr || !doc->IsDuringOperation()) {
            KillTimer(kBusyRepaintTimer);
            Invalidate(1);
            if (HasTwoPanes() && GetOtherPane() != this)
                GetOtherPane()->Invalidate(1);
        }
        break;
    default:
        if (m_pScoreContext != nullptr)
            m_pScoreContext->Timer(nIDEvent);
        if (doc != nullptr)
            doc->Timer(nIDEvent);
        break;
    }
    CScrollZoomView::OnTimer(nIDEvent);
}

void CQuillatone4View::RetrievedSave()
{
    CQuillatone4Doc* doc = GetDocument();
    if (doc == nullptr || !doc->IsRecoveryCopy())
        return;
    // Asked once per document, whichever of its views shows first.
    doc->SetRecoveryCopy(false);
    if (AfxMessageBox(kRetrievedFileQuestion, MB_YESNO) == IDYES)
        doc->OnFileSaveAs();
    // The next crash-recovery copy, if any, is offered now.
    CAutoSave::RetrievingFinished();
}

void CQuillatone4View::ShowDrumPatternBanner()
{
    if (m_pBanner == nullptr)
        m_pBanner = CDrumPatternBanner::ShowOn(GetSafeHwnd());
}

} // namespace qn
