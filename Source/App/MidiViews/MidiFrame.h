// The frames of the MIDI views.  Every MIDI frame offers, once, to turn a
// MIDI-only document into a score, and takes the MIDI console along to its
// document when it becomes active.  The frame of the graphic views holds a
// splitter with the template's view (piano roll or overview) on top and a
// controllers view below, and keeps the two panes in step: part, track,
// time type, left margin, x zoom and horizontal scrolling.
#pragma once

#include "Mac/MacMFC/Controls/SplitterWnd.h"
#include "Mac/MacMFC/Core/Object.h"
#include "Mac/MacMFC/Document/ChildFrame.h"

namespace qn {

class CMidiViewBase;
class CView;

// qn::CMidiFrame (App/MidiViews/MidiFrame.h) holds the template's view (piano roll or overview) over a
// controllers view in a qn::CMidiSplitter, six tenths to the top; resizing keeps the rows' ratio. The
// panes follow each other (part, track, time type, left margin, x zoom, horizontal scroll) under a
// guard that stops any recursion, and never once the frame is closing. Every horizontal scroll of a
// pane (its bar, a zoom, the playback mark) moves the other, and a pane that cannot scroll as far (one
// scroll bar less) holds both where it stopped: the lane always shows each time under the roll's.
// Every MIDI frame (qn::CMidiBaseFrame) offers a MIDI-only document's conversion (hidden setting 8345,
// cleared when the box is left ticked) and takes the MIDI console along on activation.
// qn::CMidiNewView (App/MidiViews/MidiNewView.h) is the chooser "MIDI Views" (the karaoke view is
// never offered; the overview lists parts) and SetupView gives a new view its part or track.
// qn::CMidiConsoleViewProxy (App/MidiViews/MidiConsoleViewProxy.h) passes a document's updates to the
// open console: the console makes it and moves it to the document of the model it shows through
// MidiPlaybackViews (installed with InstallConsoleViewProxy); the console owns it, so a document that
// closes its views only takes it out. Alone it keeps no document open: when the last other view goes,
// the document drops it and closes (a frame's close ignores views without a frame).
//
// Still the least form (it records its updates, "CMidiView::Update(<hint>)"): the overview. The piano
// roll's frame qn::CMidiFrame holds one pane; keeping panes in step does nothing yet. Program layer.
class CMidiBaseFrame : public CChildFrame
{
    DECLARE_DYNCREATE(CMidiBaseFrame)
public:
    // Shown while hidden setting 8345 is on.
    static constexpr unsigned int kConvertHintSetting = 8345;

    void InitialUpdateFrame(CDocument* pDoc, int bMakeVisible) override;
    void OnActivate(unsigned int nState, CWnd* pWndOther, int bMinimized) override;

protected:
    // The frame's own initial update (the framework's), without the hint.
    void BaseInitialUpdate(CDocument* pDoc, int bMakeVisible);
    // The hint to convert a MIDI-only document into a score.
    void OfferConversion(CDocument* pDoc);
};

// The splitter of a MIDI frame: the top pane of the template's view class,
// the bottom one a controllers view.  Resizing keeps the rows' ratio.
class CMidiSplitter : public CSplitterWnd
{
    DECLARE_DYNAMIC(CMidiSplitter)
public:
    static constexpr unsigned int kHScrollBit = 1u << 20;
    static constexpr unsigned int kVScrollBit = 1u << 21;

    // The classes of the top and the bottom pane (copied).
    void SetPaneClasses(const CRuntimeClass* top, const CRuntimeClass* bottom);
    void SetScrollStyle(unsigned int dwStyle) override;
    int SplitRow(int cyBefore) override;
    // Never the top pane: a row index of 0 or less deletes row 1.
    void DeleteRow(int rowDelete) override;
    int CreateView(int row, int col, CRuntimeClass* pViewClass, SIZE sizeInit, CCreateContext* pContext) override;
    void OnSize(unsigned int nType, int cx, int cy) override;
    // The top pane for any other window, the bottom pane for the top one.
    CWnd* GetOtherPane(CWnd* window) const;
    // The new heights of the two rows for an inside height, keeping the
    // ratio of the current heights and the bottom row's minimum.
    static void KeepRatio(int current0, int current1, int minimum0, int minimum1, int available, int& top,
                          int& bottom);

    const CRuntimeClass& GetTopClass() const { return m_topClass; }
    const CRuntimeClass& GetBottomClass() const { return m_bottomClass; }
    bool HasHorizontalBars() const { return m_bHorizontalBars; }
    bool HasVerticalBars() const { return m_bVerticalBars; }

private:
    CRuntimeClass m_topClass{};
    CRuntimeClass m_bottomClass{};
    bool m_bHorizontalBars = false;
    bool m_bVerticalBars = false;
};

class CMidiFrame : public CMidiBaseFrame
{
    DECLARE_DYNCREATE(CMidiFrame)
public:
    static constexpr unsigned int kSplitterStyle = 0x50300001;
    static constexpr int kMinPane = 10;
    // The top pane's share of the height when the frame opens.
    static constexpr float kTopShare = 0.6f;

    int OnCreateClient(LPCREATESTRUCT lpcs, CCreateContext* pContext) override;
    void InitialUpdateFrame(CDocument* pDoc, int bMakeVisible) override;
    int DestroyWindow() override;

    CMidiSplitter& GetSplitter() { return m_splitter; }
    // The pane below `view` when it is the top one (null with one row), else
    // the top pane; null unless that pane is a graphic MIDI view.
    CMidiViewBase* GetOtherView(CView* view);

    // The other pane follows the view: margin, x zoom and scroll position;
    // part and track (then time type and the rest); time type.  None of
    // them runs again while one is at work, nor once the frame is closing.
    void SyncMidiViews(CView* view);
    void SyncMidiViewsOnPartTrackChange(CView* view);
    void SyncMidiViewsOnTimeTypeChange(CView* view);
    bool IsSynchronizing() const { return m_bSyncGuard; }
    // Set while a pane is made: its setters do not synchronise yet.
    void SetSyncGuard(bool on) { m_bSyncGuard = on; }

private:
    // The pane that follows the source, or null while a synchronisation
    // runs, once the frame closes or without a graphic pane to follow.
    CMidiViewBase* SyncTarget(CMidiViewBase* source);

    CMidiSplitter m_splitter;
    bool m_bSyncGuard = false;
    bool m_bClosing = false;
};

} // namespace qn
