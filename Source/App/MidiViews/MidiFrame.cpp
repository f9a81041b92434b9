#include "App/MidiViews/MidiFrame.h"

#include "App/Document/Quillatone4Doc.h"
#include "App/MainWindow/QNMiniConsole.h"
#include "App/Application/Quillatone4App.h"
#include "App/MidiViews/MidiControllersView.h"
#include "App/MidiViews/MidiViewBase.h"
#include "Dialogs/MessageBoxes/CheckedMessageBox.h"
#include "UI/Console/MidiConsole.h"
#include "Mac/MacMFC/Controls/QNQtSplitter.h"
#include "Mac/MacMFC/Document/CreateContext.h"
#include "Mac/MacMFC/Document/View.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QPointer>

#include <algorithm>

namespace qn {

IMPLEMENT_DYNCREATE(CMidiBaseFrame, CChildFrame)
IMPLEMENT_DYNAMIC(CMidiSplitter, CSplitterWnd)
IMPLEMENT_DYNCREATE(CMidiFrame, CMidiBaseFrame)

namespace {

constexpr unsigned int kInformationIcon = 64;
constexpr unsigned int kThumbTrack = 5;

// Sets a flag for as long as it lives.
class ScopedFlag
{
public:
    explicit ScopedFlag(bool& flag) : m_flag(flag), m_old(flag) { m_flag = true; }
    ~ScopedFlag() { m_flag = m_old; }
    ScopedFlag(const ScopedFlag&) = delete;
    ScopedFlag& operator=(const ScopedFlag&) = delete;

private:
    bool& m_flag;
    bool m_old;
};

} // namespace

// ---------------------------------------------------------------------------
// Every MIDI frame.

void CMidiBaseFrame::BaseInitialUpdate(CDocument* pDoc, int bMakeVisible)
{
    CChildFrame::InitialUpdateFrame(pDoc, bMakeVisible);
}

void CMidiBaseFrame::InitialUpdateFrame(CDocument* pDoc, int bMakeVisible)
{
    BaseInitialUpdate(pDoc, bMakeVisible);
    OfferConversion(pDoc);
}

void CMidiBaseFrame::OfferConversion(CDocument* pDoc)
{
    auto* document = dynamic_cast<CQuillatone4Doc*>(pDoc);
    CQuillatone4App* settings = CQuillatone4App::GetInstance();
    if (document == nullptr || settings == nullptr || document->GetMidi() == nullptr || document->HasScore() ||
        !settings->GetHiddenPropertyValue_bool(kConvertHintSetting))
        return;
    CCheckedMessageBox box(this);
    const QByteArray title = QCoreApplication::translate("CCheckedMessageBox", "Convert MIDI to ENF information").toUtf8();
    const QByteArray text = QCoreApplication::translate(
                                "CCheckedMessageBox",
                                "Convert MIDI data to a Quillatone document.\nOr select EDIT > Convert MIDI to ENF")
                                .toUtf8();
    const QByteArray check = QCoreApplication::translate("CCheckedMessageBox", "Got it! Never show this dialog again")
                                 .toUtf8();
    box.DoMessageBox(title.constData(), text.constData(), check.constData(), kInformationIcon, 1);
    // Ticked, the hint is not shown again.
    settings->SetHiddenPropertyValue_bool(kConvertHintSetting, box.GetCheck() == 0);
}

void CMidiBaseFrame::OnActivate(unsigned int nState, CWnd* pWndOther, int bMinimized)
{
    CChildFrame::OnActivate(nState, pWndOther, bMinimized);
    CMidiConsole* console = CMidiConsole::m_pInstance;
    if (nState == 0 || console == nullptr || console->m_bFollowsActiveFrame == 0)
        return;
    CDocument* other = nullptr;
    if (auto* frame = dynamic_cast<CFrameWnd*>(pWndOther))
        if (CView* view = frame->GetActiveView())
            other = view->GetDocument();
    CView* active = GetActiveView();
    auto* document = active != nullptr ? dynamic_cast<CQuillatone4Doc*>(active->GetDocument()) : nullptr;
    if (document == nullptr || document == other)
        return;
    CQNMiniConsole::SetMidi(document->GetMidi());
    if (!console->IsWindowVisible() || console->GetMidi() != document->GetMidi()) {
        // Not the user's close: the console opens again for this document.
        console->m_bClosedByUser = 0;
        console->Close();
        document->OnMidiConsole();
    }
}

// ---------------------------------------------------------------------------
// The splitter.

void CMidiSplitter::SetPaneClasses(const CRuntimeClass* top, const CRuntimeClass* bottom)
{
    if (top != nullptr)
        m_topClass = *top;
    if (bottom != nullptr)
        m_bottomClass = *bottom;
}

void CMidiSplitter::SetScrollStyle(unsigned int dwStyle)
{
    m_bHorizontalBars = (dwStyle & kHScrollBit) != 0;
    m_bVerticalBars = (dwStyle & kVScrollBit) != 0;
}

int CMidiSplitter::SplitRow(int cyBefore)
{
    return CSplitterWnd::SplitRow(cyBefore);
}

void CMidiSplitter::DeleteRow(int rowDelete)
{
    if (GetRowCount() < 2)
        return;
    CSplitterWnd::DeleteRow(rowDelete <= 0 ? rowDelete + 1 : rowDelete);
}

int CMidiSplitter::CreateView(int row, int col, CRuntimeClass* pViewClass, SIZE sizeInit, CCreateContext* pContext)
{
    if (pViewClass != nullptr) {
        if (m_topClass.m_pfnCreateObject == nullptr)
            m_topClass = *pViewClass;
        if (m_bottomClass.m_pfnCreateObject == nullptr)
            m_bottomClass = *pViewClass;
    }
    CMidiViewBase* top = nullptr;
    int topScroll = 0;
    if (row > 0) {
        top = dynamic_cast<CMidiViewBase*>(GetPane(0, 0));
        if (top != nullptr)
            topScroll = top->GetScrollPosition().x;
    }
    CRuntimeClass* viewClass = row == 0 ? &m_topClass : &m_bottomClass;
    auto* frame = dynamic_cast<CMidiFrame*>(GetParent());
    const bool guarded = frame != nullptr && frame->IsSynchronizing();
    if (frame != nullptr)
        frame->SetSyncGuard(true);
    const int made = CSplitterWnd::CreateView(row, col, viewClass, sizeInit, pContext);
    if (frame != nullptr)
        frame->SetSyncGuard(guarded);
    if (made != 0 && top != nullptr && frame != nullptr) {
        frame->SyncMidiViewsOnPartTrackChange(top);
        top->OnHScroll2(kThumbTrack, topScroll);
    }
    return made;
}

void CMidiSplitter::KeepRatio(int c0, int c1, int m0, int m1, int available, int& top, int& bottom)
{
    // Without two measured rows there is no ratio to keep.
    if (c0 < 0 || c1 <= 0 || available <= 0) {
        top = std::max(available - std::max(c1, 0), 0);
        bottom = available - top;
        return;
    }
    bottom = static_cast<int>(available / (static_cast<double>(c0) / c1 + 1.0) + 0.5);
    if (bottom < m1 && m0 + m1 < available)
        bottom = m1;
    top = std::max(available - bottom, m0);
}

void CMidiSplitter::OnSize(unsigned int nType, int cx, int cy)
{
    QNQtSplitter* splitter = GetSplitter();
    if (GetRowCount() >= 2 && splitter != nullptr && splitter->count() >= 2) {
        const QList<int> sizes = splitter->sizes();
        int m0 = 0;
        int m1 = 0;
        int unused = 0;
        GetRowInfo(0, unused, m0);
        GetRowInfo(1, unused, m1);
        const int available = cy - splitter->handleWidth();
        int top = 0;
        int bottom = 0;
        KeepRatio(sizes.value(0), sizes.value(1), std::max(m0, 0), std::max(m1, 0), available, top, bottom);
        if (available > 0 && sizes.value(1) > 0)
            splitter->setSizes({top, bottom});
    }
    CSplitterWnd::OnSize(nType, cx, cy);
}

CWnd* CMidiSplitter::GetOtherPane(CWnd* window) const
{
    CWnd* top = GetPane(0, 0);
    if (window != top)
        return top;
    return GetRowCount() >= 2 ? GetPane(1, 0) : nullptr;
}

// ---------------------------------------------------------------------------
// The frame of the graphic views.

int CMidiFrame::OnCreateClient(LPCREATESTRUCT, CCreateContext* pContext)
{
    if (pContext == nullptr || pContext->m_pNewViewClass == nullptr)
        return 0;
    // The first pane is the template's view, the second the controllers.
    m_splitter.SetPaneClasses(pContext->m_pNewViewClass, RUNTIME_CLASS(CMidiControllersView));
    if (!m_splitter.Create(this, 2, 1, CSize(kMinPane, kMinPane), pContext, kSplitterStyle, CSplitterWnd::kFirstPaneId))
        return 0;
    if (QNQtSplitter* splitter = m_splitter.GetSplitter())
        splitter->SetSplitRatio(kTopShare);
    return 1;
}

void CMidiFrame::InitialUpdateFrame(CDocument* pDoc, int bMakeVisible)
{
    if (bMakeVisible) {
        for (int row = 0; row < m_splitter.GetRowCount(); ++row) {
            auto* view = dynamic_cast<CView*>(m_splitter.GetPane(row, 0));
            if (view == nullptr)
                continue;
            view->OnInitialUpdate();
            SetActiveView(view, 1);
        }
        if (auto* top = dynamic_cast<CView*>(m_splitter.GetPane(0, 0)))
            SetActiveView(top, 1);
        ActivateFrame(-1);
    }
    if (pDoc != nullptr)
        pDoc->UpdateFrameCounts();
    OnUpdateFrameTitle(1);
    OfferConversion(pDoc);
}

int CMidiFrame::DestroyWindow()
{
    // No pane follows another while the panes go.
    m_bClosing = true;
    m_splitter.MacDestroy();
    m_splitter.DestroyWindow();
    return CMidiBaseFrame::DestroyWindow();
}

CMidiViewBase* CMidiFrame::GetOtherView(CView* view)
{
    if (m_bClosing)
        return nullptr;
    return dynamic_cast<CMidiViewBase*>(m_splitter.GetOtherPane(view));
}

CMidiViewBase* CMidiFrame::SyncTarget(CMidiViewBase* source)
{
    if (m_bSyncGuard || source == nullptr)
        return nullptr;
    CMidiViewBase* other = GetOtherView(source);
    return other != nullptr && other->GetSafeHwnd() != nullptr ? other : nullptr;
}

void CMidiFrame::SyncMidiViews(CView* view)
{
    auto* source = dynamic_cast<CMidiViewBase*>(view);
    CMidiViewBase* other = SyncTarget(source);
    if (other == nullptr)
        return;
    ScopedFlag guard(m_bSyncGuard);
    other->SetLeftMargin(source->GetLeftMargin());
    other->SetXZoom(source->GetXZoom());
    const int position = source->GetScrollPosition().x;
    other->OnHScroll2(kThumbTrack, position);
    // A pane that cannot scroll as far (a wider data area, one scroll bar
    // less) holds both where it stopped: the two always show the same times.
    if (other->GetScrollPosition().x != position) {
        source->OnHScroll2(kThumbTrack, other->GetScrollPosition().x);
        source->Invalidate(0);
    }
    other->Invalidate(0);
}

void CMidiFrame::SyncMidiViewsOnPartTrackChange(CView* view)
{
    auto* source = dynamic_cast<CMidiViewBase*>(view);
    CMidiViewBase* other = SyncTarget(source);
    if (other == nullptr)
        return;
    {
        ScopedFlag guard(m_bSyncGuard);
        if (other->GetDisplayedPart() != source->GetDisplayedPart())
            other->SetDisplayedPart(source->GetDisplayedPart());
        auto* from = dynamic_cast<CMidiPerTrackView*>(source);
        auto* to = dynamic_cast<CMidiPerTrackView*>(other);
        if (from != nullptr && to != nullptr && from->GetDisplayedTrack() != to->GetDisplayedTrack())
            to->SetDisplayedTrack(from->GetDisplayedTrack());
    }
    SyncMidiViewsOnTimeTypeChange(view);
    SyncMidiViews(view);
}

void CMidiFrame::SyncMidiViewsOnTimeTypeChange(CView* view)
{
    auto* source = dynamic_cast<CMidiViewBase*>(view);
    CMidiViewBase* other = SyncTarget(source);
    if (other == nullptr)
        return;
    ScopedFlag guard(m_bSyncGuard);
    other->SetTimeType(source->GetTimeType());
    other->OnUpdate(view, 0, nullptr);
}

} // namespace qn
