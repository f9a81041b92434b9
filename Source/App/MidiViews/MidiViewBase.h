// The base of the graphic MIDI views (piano roll, overview, controllers):
// one MIDI part as lines against time, with a ruler band of numbered
// measure columns across the top, a header column on the left and the data
// area holding the event rectangles, the selection, the edit mark and the
// playback mark.  Logical x is ticks from the part's start, logical y the
// position in line space; a client point is margin + int(logical x zoom)
// - scroll, per axis.  Derived views give the line model, the event
// rectangles of a measure, the line headers and their own gestures.
//
// The per-part and per-track mixins hold the clipboard and scaling
// operations that act on the part or track a view shows.
#pragma once

#include "Mac/MacMFC/GDI/Font.h"

#include "App/MidiViews/MidiView.h"
#include "App/MidiViews/MidiViewGeometry.h"

#include <vector>

namespace qn {

class CMidiClipboard;
class CMidiNote;

// Which edges of a hovered event rectangle the pointer is on.
enum RectFrameState : int
{
    kFrameNone = 0,
    kFrameLeft = 1,
    kFrameTop = 2,
    kFrameRight = 4,
    kFrameBottom = 8,
    kFrameInside = 15
};

// The graphic views are built on qn::CMidiViewBase (App/MidiViews/MidiViewBase.h): one MIDI part as
// lines against time, a ruler band of numbered measure columns, a header column and the data area.
// Logical x is ticks, logical y line units; a client point is margin + int(logical x zoom) - scroll.
// The base builds the measure rectangles (App/MidiViews/MidiViewGeometry.h: qn::CMidiMeasureRect per
// line and column, owning qn::CMidiRects and the program-change triangles qn::CMidiPChRect; pieces of
// a tied note are linked and treated as one), draws, hovers (frame states and resize cursors), drags
// row and column borders, selects with a rubber band, zooms (limits 0.01..400 and 0.1..100, margins at
// least 5, nothing from an empty band), keeps the edit and playback marks, answers the document's
// update hints and commits a dragged note time (HandleUserOperation: the notation of a staff's track
// is written again in the same step). Undo and redo of a MIDI view lay the score out again and rebuild
// every view. Every edit of a MIDI view is one step of the document's one history, and the Undo and
// Redo commands follow that history at once whichever view made the step (a change of the history
// refreshes the command states; tests/app/MidiViews/MidiViewHistoryTest.cpp walks each edit in a
// score's document and a MIDI file's). No undo or redo runs, and none is offered, while a step is
// being made (a drag's operation open from the press to the release): it would land in the middle of
// it (CMidiView::CanStep). The header font follows the line height at the y zoom and the ruler font
// the top margin, both held to 20 points (ResizeFonts, at every paint).
class CMidiPerPartView
{
public:
    virtual ~CMidiPerPartView() = default;
    virtual CMidiPart* GetDisplayedPart() const = 0;
    virtual void SetDisplayedPart(CMidiPart* part) = 0;
};

// A view showing one track (the piano roll, the event list).
class CMidiPerTrackView
{
public:
    virtual ~CMidiPerTrackView() = default;
    virtual CMidiTrack* GetDisplayedTrack() const = 0;
    virtual void SetDisplayedTrack(CMidiTrack* track) = 0;
    // Marks the track's selection for copying and copies it.
    virtual void CopyTrackToClipboard();
    virtual int GetSelectedVoiceOrChannel() const { return 0; }

    // Pastes into the track's part at the track, all events to it.
    bool PasteClipboardToTrack(long time, int repetitions, int mode, bool newTrack);
    // "Paste" at the time: one repetition, adding.
    void OnPaste(long time);
    // The paste dialog first, then "Paste".
    void OnPasteSpecial(long time, CWnd* parent);
    // "Cut" and the deletion of the selection (captioned "Cut" too).
    void OnCut();
    void OnDelete();
    // The velocity/duration dialog; on OK scales the selected notes.
    void OnVelocityDuration(CWnd* parent);
    // "Change velocities/durations" as one step.
    bool ChangeVD(double velocityFactor, double durationFactor);

protected:
    // The shown track's model operator, or null.
    CScoreOperator* TrackOperator() const;
    // After a clipboard step: the touched measures back into notation (a
    // staffed track) or the instruments corrected; finishes `op` and
    // updates every view.
    void FinishClipboardStep(CScoreOperator* op, CMidiClipboard& clipboard);
    // "Cut" or the deletion: the selection marked for copying, then the
    // clipboard's step on the track.
    void RunSelectionStep(bool (CMidiClipboard::*step)(CScoreOperator*, CMidiTrack*));
};

class CMidiViewBase : public CMidiScrView, public CMidiPerPartView
{
    DECLARE_DYNCREATE(CMidiViewBase)
public:
    static constexpr unsigned kDragTimer = 2;
    static constexpr int kBorderTolerance = 2;
    static constexpr COLORREF kBackground = 0xD0E0E0;
    static constexpr COLORREF kSelectionFill = 0xB4B4B4;

    CMidiViewBase();
    ~CMidiViewBase() override;

    // Tells the user that a program change goes into one track shown in a
    // piano roll (a view of a part, or one without a track, cannot take it).
    static void SayProgramChangeNeedsATrack();

    // The line model (derived views).
    virtual int GetFirstLine() const { return 0; }
    virtual int GetLineCount() const { return 0; }
    virtual int GetDefaultLineHeight() const { return 0; }
    virtual int GetLineHeight(int) const { return 0; }
    // Spreads a new height of the line over the y zoom of the lines from
    // the first to it.
    virtual void SetLineHeight(int line, int height);
    virtual CMidiMeasure* GetMeasureForLine(CMidiSystem*, int) const { return nullptr; }
    virtual CString GetToolTipForRect(CMidiRect*) const { return CString(); }
    virtual void GenerateMeasureRect(CMidiMeasureRect&, CMidiMeasure*, int) {}
    // Rebuilds the line lists; hovered rectangles are dropped.  A view that
    // keeps unchanged measures (m_bKeepUnchangedMeasures) takes over the
    // rectangles of the previous build that IsMeasureRectCurrent accepts,
    // in place of making them again.
    virtual void GenerateRects();
    // True when `previous` holds exactly the rectangles GenerateMeasureRect
    // would make for the measure in the line, in its column now at logical
    // x `left`, tie links aside (`relinkTies`: some piece is or was of a tie
    // chain).  `previous` is of the build before: its measure is compared by
    // address and never read.
    virtual bool IsMeasureRectCurrent(const CMidiMeasureRect&, CMidiMeasure*, int, long, bool&) const
    {
        return false;
    }
    // After the rectangles of the measure were taken over from the build
    // before: what GenerateMeasureRect sets beside them (the line's state,
    // the tie links when asked).
    virtual void OnMeasureRectKept(CMidiMeasureRect&, CMidiMeasure*, int, bool) {}

    // Drawing steps.
    virtual void DrawSystemHeader(CDC* dc, CMidiSystem* system, int x0, int x1, int number);
    virtual void DrawTrackHeader(CDC*, int, int, int) {}
    virtual void DrawSysHeaders(CDC* dc);
    virtual void DrawTrHeaders(CDC* dc);
    virtual void DrawNet(CDC* dc);
    virtual void DrawSelection(CDC* dc);
    virtual void DrawInternal(CDC* dc);
    virtual void DrawMeasuresInternal(CDC* dc);

    CMidiPart* GetDisplayedPart() const override { return m_pDisplayedPart; }
    void SetDisplayedPart(CMidiPart* part) override;
    virtual void UpdateTitle();
    // Whether the model keeps its tempo in a track 0 of its own (split
    // content), and the track of notes a per-track view of the part shows
    // first: track 1 of a split part (none with fewer than two), else 0.
    static bool IsSplitModel(const CMidi* midi, const CMidiPart* part);
    static CMidiTrack* DefaultTrackOfPart(const CMidi* midi, const CMidiPart* part);
    // How the views name a track: short "<number>: <name>"; long, when the
    // model has several parts, "Part <n>, Track <n>: <name>".  A part: its
    // name, or "Part <number>".
    static CString TrackDisplayName(const CMidiTrack* track, bool shortForm);
    static CString PartDisplayName(const CMidiPart* part);

    // Zooms held to their limits; margins not below 5.
    virtual void SetXZoom(double zoom);
    virtual void SetYZoom(double zoom);
    void Zoom(double x, double y);
    // Zooms and brings the logical point under the client point to the
    // centre of the data area.
    void Zoom(double x, double y, CPoint point);
    void ZoomIn() override;
    void ZoomOut() override;
    // Scrolls, and the frame's other pane follows a new horizontal place.
    int OnScrollBy(CSize sizeScroll, int bDoScroll = 1) override;
    // Fits the band (client coordinates) into the data area; an empty band
    // changes nothing.
    void ZoomToRect(const CRect& band);
    virtual void SetTopMargin(int margin);
    virtual void SetLeftMargin(int margin);
    double GetXZoom() const { return m_xZoom; }
    double GetYZoom() const { return m_yZoom; }
    void SetYZoomLimits(double low, double high)
    {
        m_yZoomMin = low;
        m_yZoomMax = high;
    }

    // Selects the events whose chains meet the band (client coordinates).
    virtual void SelectRect(const CRect& band);
    void SetTimeType(MidiTimeType type) override;
    virtual bool IsDragging() const;
    virtual void SetupScrollSizes();

    // Coordinates.
    CPoint ScreenToLogic(CPoint client) const;
    CRect ScreenToLogic(const CRect& client) const;
    CPoint LogicToScreen(CPoint logical) const;
    CRect LogicToScreen(const CRect& logical) const;
    // The data area (client area right of and below the margins).
    CRect GetDataArea() const;
    int GetLineFromScreenPoint(int y) const;
    CMidiSystem* GetSystemForXPos(int zoomedX) const;

    // Marks.
    void SetEditMark(long time);
    void ScrollToTime(long time, bool right, int mode, int margin);
    void RedrawPlaybackMark(long time, bool right, int mode);
    long GetPlaybackMarkTime() const { return m_nPlaybackMark; }

    // The line headers' font follows the line height at the y zoom, the
    // ruler's the top margin; both at most 20 points.  Heights in pixels of
    // the context's resolution, at least 1.
    static constexpr int kLargestFontPoints = 20;
    void ResizeFonts(CDC* dc);
    int GetHeaderFontHeight() const { return m_nHeaderFontHeight; }
    int GetRulerFontHeight() const { return m_nRulerFontHeight; }
    void CallFrameSyncronize();

    // Drag feedback painted by the next paint.
    void DrawInvertedFrame(const CRect& oldRect, const CRect& newRect, const CRect& clip, CSize step);
    void DrawInvertedZoomedFrame(const CRect& oldLogic, const CRect& newLogic, CSize step);
    bool IsInvertedFramePending() const { return m_bFramePending; }
    CRect GetInvertedFrame() const { return m_frameNew; }

    // Commits a dragged time of a note or event under the operation begun
    // by the caller; true when anything changed.
    bool HandleUserOperation(CMidiTrackEvent* event, unsigned operation, long value);
    // The auto-scroll step for a drag point outside the data area.
    CSize GetScrollOutside(CPoint point) const;
    void PopupToolTip(const CString& text, bool flag);
    static unsigned GetCursorForFrame(int state);
    void SetCursor(unsigned id);
    unsigned GetCursorId() const { return m_nCursorId; }

    // The drag cursor's position for timer 2 (client point); by default the
    // pointer's.  Tests set it.
    using CursorSource = CPoint (*)(const CMidiViewBase* view);
    static void SetCursorSource(CursorSource source) { s_cursorSource = source; }

    // Commands.
    virtual void OnFileSettings();
    virtual void OnEditUndo();
    virtual void OnEditUndoNarrow();
    virtual void OnUpdateEditUndo(CCmdUI* pCmdUI);
    virtual void OnEditRedo();
    virtual void OnEditRedoNarrow();
    virtual void OnUpdateEditRedo(CCmdUI* pCmdUI);
    virtual void OnZoom();
    virtual void OnUpdateZoom(CCmdUI* pCmdUI);
    virtual void OnShuttleOn();
    virtual void OnUpdateShuttleOn(CCmdUI* pCmdUI);
    static void RegisterActions(QNQtActionManager& registry);

    // Window and view handlers.
    void OnDraw(CDC* pDC) override;
    void OnUpdate(CView* pSender, long long lHint, CObject* pHint) override;
    void OnInitialUpdate() override;
    int OnCreate(LPCREATESTRUCT lpCreateStruct) override;
    int OnEraseBkgnd(CDC*) override { return 1; }
    int OnSetCursor(CWnd* pWnd, unsigned int nHitTest, unsigned int message) override;
    void OnLButtonDown(unsigned int nFlags, CPoint point) override;
    void OnLButtonUp(unsigned int nFlags, CPoint point) override;
    void OnLButtonDblClk(unsigned int nFlags, CPoint point) override;
    void OnRButtonUp(unsigned int nFlags, CPoint point) override;
    void OnMouseMove(unsigned int nFlags, CPoint point) override;
    void OnTimer(unsigned int nIDEvent) override;
    void OnHScroll(unsigned int nSBCode, unsigned int nPos, CScrollBar* pScrollBar) override;
    void OnCaptureChanged(CWnd* pWnd) override;

    // State a test or a derived view reads.
    CMidiRect* GetHoveredRect() const { return m_pHovered; }
    int GetFrameState() const { return m_nFrameState; }
    int GetRowBorder() const { return m_nRowBorder; }
    int GetColumnBorder() const { return m_nColumnBorder; }
    const std::vector<std::vector<CMidiMeasureRect>>& GetLines() const { return m_lines; }
    static bool IsZoomTool();
    static bool s_bShuttle;

protected:
    // Hover at a client point (what the set-cursor message does); the
    // cursor to show.
    virtual void HoverAt(CPoint point);
    void ForgetHovered();
    // Invalidates the client rectangle of a rectangle's whole chain.
    void InvalidateChain(const CMidiRect* rect);
    int FrameStateFor(const CMidiRect* rect, CPoint zoomedPoint, int tolerance) const;
    // The point used for hover: the last mouse point.
    CPoint PointerPoint() const { return m_lastPoint; }
    CScoreOperator* DocumentOperator() const;
    // Ends every drag of the base: capture, timer, flags.
    void EndBaseDrags();
    // Ends a shuttle drag: scrubbing stops where it was.
    void EndShuttleDrag();
    bool InDataArea(CPoint p) const;
    bool InRulerBand(CPoint p) const { return p.y < m_nTopMargin && p.x >= m_nLeftMargin; }
    bool InHeaderColumn(CPoint p) const { return p.x < m_nLeftMargin && p.y >= m_nTopMargin; }
    CPoint DataCentre() const;
    void ClickZoom(CPoint p, double factor);
    void DrawSelectionRect(CDC* dc, CPoint p);
    void DrawPendingFrame(CDC* dc);
    void DrawPlaybackMark(CDC* dc);
    void ApplySystemDialog(CMidiSystem* system);
    // Links a note's new rectangle into the rectangles this view already
    // made for the note's tie chain.
    void LinkTiePieces(CMidiRect* rect, CMidiNote* note) const;
    // Next and Previous Page of a view showing one track: the model's next
    // (or previous) track, then the view updated; and whether there is one.
    void StepTrack(CMidiPerTrackView* view, bool next);
    bool CanStepTrack(const CMidiPerTrackView* view, bool next) const;
    // A horizontal wheel step scrolls 20 times the line step.
    int WheelWithWideSteps(unsigned int nFlags, short zDelta, CPoint pt);

    double m_xZoom = 0.175;
    double m_yZoom = 0.25;
    double m_xZoomMin = 0.01;
    double m_xZoomMax = 400;
    double m_yZoomMin = 0.1;
    double m_yZoomMax = 100;
    long long m_nTotalTicks = 0;
    CMidiPart* m_pDisplayedPart = nullptr;
    std::vector<std::vector<CMidiMeasureRect>> m_lines;
    bool m_bKeepUnchangedMeasures = false;
    CMidiRect* m_pHovered = nullptr;
    CMidiRect* m_pPrevHovered = nullptr;
    int m_nFrameState = kFrameNone;
    int m_nRowBorder = -1;
    int m_nColumnBorder = -1;
    bool m_bBorderDrag = false;
    bool m_bNotMoved = false;
    bool m_bRubberBand = false;
    CPoint m_pressPoint{0, 0};
    CPoint m_currentPoint{0, 0};
    CSize m_dragStep{0, 0};
    COLORREF m_background = kBackground;
    bool m_bShuttleDrag = false;
    bool m_bFramePending = false;
    CRect m_frameOld{0, 0, 0, 0};
    CRect m_frameNew{0, 0, 0, 0};
    CRect m_frameClip{0, 0, 0, 0};
    CSize m_frameStep{0, 0};
    long m_nPlaybackMark = -1;
    CPoint m_lastPoint{0, 0};
    unsigned m_nCursorId = 32512;
    CString m_toolTip;
    CFont m_headerFont;
    CFont m_rulerFont;
    int m_nHeaderFontHeight = 0;
    int m_nRulerFontHeight = 0;

private:
    static CursorSource s_cursorSource;
};

} // namespace qn
