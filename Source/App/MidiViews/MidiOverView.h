// The overview: every track of one MIDI part in a row of its own, the notes
// of a track as small bars in a pitch range fitted to that track.  A note
// is moved in time and pitch and its start or end dragged (one undo step
// each); a click on a track's header selects the track, a double click
// opens a piano roll of it and a right click its track dialog.  Part-wide
// commands: clipboard, Delete Track, velocity/duration, snapping, the tempo
// track's row and the next and previous part.
//
// Logical y: each row is 256 units high; the bars of a row lie in 0 ... 256
// of it.
#pragma once

#include "App/MidiViews/MidiViewBase.h"

#include <utility>
#include <vector>

namespace qn {

class CMidiClipboard;
class CMidiNote;

// qn::CMidiOverView (App/MidiViews/MidiOverView.h) shows every track of a part in a row of 256 units
// with a pitch range fitted to the track (the lowest pitch's octave less 2 to the highest's plus 14;
// bars at least 6 units high, inside the row). Bars move in time and pitch (a bar's top or bottom edge
// moves it too; a pitch changes only once the pointer is nearer to it than to its neighbours) and
// their start or end is dragged, one undo step each; a header click selects a track, a double click
// opens its piano roll, a right click its track dialog. Delete Track needs exactly one selected track;
// the next and previous part are off at the ends; the tempo track of a split model has a row only on
// request. A rebuild keeps the bars of each measure whose bars it would make alike, takes them over
// into the new rows and makes only the other measures again (IsMeasureRectCurrent, OnMeasureRectKept
// in qn::CMidiViewBase::GenerateRects), without reading the measure's events: each measure's rectangle
// remembers what its bars were made from (qn::CMidiMeasureRect::Source: the measure's change count,
// the column's place and length, the row's pitch range, each instrument's fill), and a build with
// another time type keeps nothing; the kept bars lose any highlight and their tie pieces link to their
// chain anew, as fresh ones would.
class CMidiOverView : public CMidiViewBase
{
    DECLARE_DYNCREATE(CMidiOverView)
public:
    static constexpr int kRowHeight = 256;
    static constexpr int kDefaultRowHeight = 128;
    static constexpr COLORREF kBackground = 0xFFFFFF;

    // The pitch range drawn in a row and its logical units per semitone.
    struct TrackRange
    {
        double scale = 0;
        int lowest = 0;
        int highest = 0;
    };

    CMidiOverView();
    ~CMidiOverView() override;

    // The line model: one row per track of the part; track 0 only when shown.
    int GetFirstLine() const override { return m_bShowTrack0 ? 0 : 1; }
    int GetLineCount() const override;
    int GetLineHeight(int) const override { return kRowHeight; }
    int GetDefaultLineHeight() const override { return kDefaultRowHeight; }
    CMidiMeasure* GetMeasureForLine(CMidiSystem* system, int line) const override;
    CString GetToolTipForRect(CMidiRect* rect) const override;
    void GenerateRects() override;
    void GenerateMeasureRect(CMidiMeasureRect& rect, CMidiMeasure* measure, int line) override;
    bool IsMeasureRectCurrent(const CMidiMeasureRect& previous, CMidiMeasure* measure, int line, long left,
                              bool& relinkTies) const override;
    void OnMeasureRectKept(CMidiMeasureRect& rect, CMidiMeasure* measure, int line, bool relinkTies) override;
    void DrawTrackHeader(CDC* dc, int top, int bottom, int line) override;
    void SetDisplayedPart(CMidiPart* part) override;
    void SelectRect(const CRect& band) override;
    bool IsDragging() const override { return m_bDragging || CMidiViewBase::IsDragging(); }

    // The range of a line (zero before the rows were made).
    TrackRange GetTrackRange(int line) const;
    bool IsTrack0Shown() const { return m_bShowTrack0; }
    void SetDisplay0Track(bool show);
    // The only selected track among the lines, or null.
    CMidiTrack* GetOneSelectedTrack() const;
    // A client y of a row and a pitch, with the row's range.
    int GetPitchFromYPos(int y, int line) const;
    int GetYPosFromPitch(int pitch, int line) const;

    // Commands.
    virtual void OnViewTrack0();
    virtual void OnUpdateViewTrack0(CCmdUI* pCmdUI);
    virtual void OnNextPage();
    virtual void OnPrevPage();
    virtual void OnUpdateNextPage(CCmdUI* pCmdUI);
    virtual void OnUpdatePrevPage(CCmdUI* pCmdUI);
    virtual void OnDeleteTrack();
    virtual void OnUpdateDeleteTrack(CCmdUI* pCmdUI);
    virtual void OnEditPastespecial();
    virtual void OnEditCopy();
    virtual void OnEditPaste();
    virtual void OnEditCut();
    virtual void OnEditDelete();
    virtual void OnEditSelectAll();
    virtual void OnEditVelocityDuration();
    virtual void OnUpdateHasSel(CCmdUI* pCmdUI);
    virtual void OnUpdateHasSelAndTimeType(CCmdUI* pCmdUI);
    virtual void OnUpdateHasClipboard(CCmdUI* pCmdUI);
    virtual void OnUpdateHasClipboardAndTimeType(CCmdUI* pCmdUI);
    void OnNoteSnap(unsigned int id) override;
    static void RegisterActions(QNQtActionManager& registry);

    // Handlers.
    void OnUpdate(CView* pSender, long long lHint, CObject* pHint) override;
    int OnCreate(LPCREATESTRUCT lpCreateStruct) override;
    void OnDestroy() override;
    int OnSetCursor(CWnd* pWnd, unsigned int nHitTest, unsigned int message) override;
    void OnLButtonDown(unsigned int nFlags, CPoint point) override;
    void OnLButtonUp(unsigned int nFlags, CPoint point) override;
    void OnLButtonDblClk(unsigned int nFlags, CPoint point) override;
    void OnRButtonUp(unsigned int nFlags, CPoint point) override;
    void OnMouseMove(unsigned int nFlags, CPoint point) override;
    int OnMouseWheel(unsigned int nFlags, short zDelta, CPoint pt) override;
    void OnCaptureChanged(CWnd* pWnd) override;

    // State a test reads.
    unsigned GetDragOperation() const { return m_nOperation; }

protected:
    void HoverAt(CPoint point) override;

private:
    // The pitch range of a track's row.
    static TrackRange RangeOf(const CMidiTrack* track);
    // Calls bar(note, rectangle relative to the column) for
    // each bar of the measure in its column at `left`, in order, until it
    // returns false.
    template <typename BarFunction>
    void ForEachBar(CMidiMeasure* measure, long left, const TrackRange& range, BarFunction bar) const;
    // What the measure's bars in its column at `left` are made from, its
    // events aside (the measure's change count stands for them).
    static CMidiMeasureRect::Source SourceOf(const CMidiMeasure* measure, long left, const TrackRange& range);
    // The fill of an instrument's bars, read once a build.
    COLORREF FillOf(const CMidiInstrument* instrument) const;
    bool Editable() const;
    // The track of a header point (below the ruler, left of the data), or null.
    CMidiTrack* HeaderTrack(CPoint point) const;
    void EndDrag(bool finishOperation);
    CRect ChainRect() const;
    void UpdateAllDocumentViews(long long hint);
    // After a clipboard step on the part: notation or instruments follow,
    // the step ends and every view is updated.
    void FinishPartStep(CScoreOperator* op);
    bool PasteAt(long time, int repetitions, int mode, bool newTracks);
    // "Cut" and the deletion of the part's selection (captioned "Cut" too).
    void RunSelectionStep(bool (CMidiClipboard::*step)(CScoreOperator*, CMidiPart*));
    int PasteTrackIndex() const;
    bool CanDeleteTrack(const CMidiTrack* track) const;

    std::vector<TrackRange> m_ranges;
    bool m_bDragging = false;
    CMidiNote* m_pDragNote = nullptr;
    unsigned m_nOperation = 0;
    long long m_nInitialTime = 0;
    long long m_nCurrentTime = 0;
    long long m_nOtherEnd = 0;
    CPoint m_grabOffset{0, 0};
    bool m_bFirstMove = true;
    int m_nMinHalfHeight = 3;
    bool m_bShowTrack0 = false;
    // What all bars of the last build were made with; a build with other
    // values keeps none.
    struct BuildState
    {
        MidiTimeType type = kMidiPlayTime;
        int minHalfHeight = 0;
        bool operator==(const BuildState& o) const { return type == o.type && minHalfHeight == o.minHalfHeight; }
    };
    BuildState m_lastBuild;
    bool m_bBuilt = false;
    bool m_bKeepBars = false;
    mutable std::vector<std::pair<const CMidiInstrument*, COLORREF>> m_fills;
};

} // namespace qn
