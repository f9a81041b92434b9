// The piano roll: the notes of one MIDI track as bars on 128 key rows
// against time, a keyboard in the left margin (pressing a key plays it) and
// the track's program changes as triangles in the ruler band.  The mouse
// moves notes in time and pitch, drags their start, end and velocity, adds
// notes with the right button and moves program changes; each gesture is
// one undo step, and on a track with a staff the notation follows.
//
// Logical y is pitch space: the row of pitch p spans (127 - p) x 256 to
// (128 - p) x 256.
#pragma once

#include "App/MidiViews/MidiViewBase.h"

namespace qn {

class CMidiInstrument;
class CMidiNote;
class CMidiProgramChange;

// qn::CMidiPianoRoll (App/MidiViews/MidiPianoRoll.h) shows one track on 128 key rows with a keyboard
// (pressing a key plays it through qn::CMidiNotePlayer) and the program changes in the ruler band. A
// left drag moves a note (pitch and time), drags its start, its end or its velocity, or moves a
// program change; a right drag adds a note (leftwards too); each gesture is one undo step, begun at
// the press and finished however the drag ends (release, view closed, track removed). Opening a view
// sets the snap grid only; the snap commands snap the selected notes as one "Snap notes" step.
class CMidiPianoRoll : public CMidiViewBase, public CMidiPerTrackView
{
    DECLARE_DYNCREATE(CMidiPianoRoll)
public:
    static constexpr int kRowHeight = 256;
    static constexpr int kRows = 128;
    static constexpr int kPreviewVelocityTicks = 2;
    static constexpr int kAddVelocity = 85;

    CMidiPianoRoll();
    ~CMidiPianoRoll() override;

    // The line model: 128 key rows of a shown track.
    int GetLineCount() const override { return m_pDisplayedTrack != nullptr ? kRows : 0; }
    int GetDefaultLineHeight() const override { return kRowHeight; }
    int GetLineHeight(int) const override { return kRowHeight; }
    CMidiMeasure* GetMeasureForLine(CMidiSystem* system, int line) const override;
    CString GetToolTipForRect(CMidiRect* rect) const override;
    void GenerateRects() override;
    // Fills the note and the program-change rectangles of one measure.
    void GenerateMeasureRect(CMidiMeasureRect& notes, CMidiMeasureRect& changes, CMidiMeasure* measure);

    void DrawTrackHeader(CDC* dc, int top, int bottom, int line) override;
    void DrawTrHeaders(CDC* dc) override;
    void DrawSelection(CDC* dc) override;
    void DrawInternal(CDC* dc) override;
    void DrawMeasuresInternal(CDC* dc) override;
    virtual void DrawProgramChanges(CDC* dc);

    CMidiTrack* GetDisplayedTrack() const override { return m_pDisplayedTrack; }
    void SetDisplayedTrack(CMidiTrack* track) override;
    void SetDisplayedPart(CMidiPart* part) override;
    void UpdateTitle() override;
    void SelectRect(const CRect& band) override;
    bool IsDragging() const override { return m_bDragging || CMidiViewBase::IsDragging(); }

    // The program change in force on the track at the time, made when there
    // is none (then `op` is the model's operator with "Insert midi event"
    // open for the caller, and `created` is set).  Null, `op` untouched,
    // without a model or a track; null with the operation open when no
    // measure can be made.
    static CMidiTrackEvent* GetProgramChangeForTime(CMidi* midi, CMidiTrack* track, int voice, CScoreOperator*& op,
                                                    long long time, bool* created);
    CMidiInstrument* GetSelectedInstrument() const;
    // Sounds the key under a point of the keyboard (not again for the same key).
    void PlayKeyPitch(CPoint point);
    CRect GetClientPChRect(const CMidiPChRect* rect) const;
    int GetPitchFromYPos(int y) const;
    // Fits the vertical zoom to the track's pitch range.
    void AutoViewSetup();
    // Adds a note of the pitch from start to end (ticks) to the shown track
    // as one "Add note in midi view" step, as a right drag does; null when
    // nothing was added.
    CMidiNote* InsertNote(long start, long end, int pitch);

    // Commands.
    virtual void OnNextPage();
    virtual void OnPrevPage();
    virtual void OnUpdateNextPage(CCmdUI* pCmdUI);
    virtual void OnUpdatePrevPage(CCmdUI* pCmdUI);
    virtual void OnRecord();
    virtual void OnUpdateRecord(CCmdUI* pCmdUI);
    virtual void OnDeleteTrack();
    virtual void OnUpdateDeleteTrack(CCmdUI* pCmdUI);
    virtual void OnEditPastespecial();
    virtual void OnEditCopy();
    virtual void OnEditPaste();
    virtual void OnEditCut();
    virtual void OnEditDelete();
    virtual void OnEditSelectAll();
    virtual void OnEditProgramChange();
    virtual void OnUpdateEditProgramChange(CCmdUI* pCmdUI);
    virtual void OnEditVelocityDuration();
    virtual void OnUpdateHasSel(CCmdUI* pCmdUI);
    virtual void OnUpdateHasSelAndTimeType(CCmdUI* pCmdUI);
    virtual void OnUpdateHasClipboard(CCmdUI* pCmdUI);
    virtual void OnUpdateHasClipboardAndTimeType(CCmdUI* pCmdUI);
    void OnNoteSnap(unsigned int id) override;
    static void RegisterActions(QNQtActionManager& registry);

    // Handlers.
    void OnUpdate(CView* pSender, long long lHint, CObject* pHint) override;
    void OnInitialUpdate() override;
    int OnCreate(LPCREATESTRUCT lpCreateStruct) override;
    void OnDestroy() override;
    int OnSetCursor(CWnd* pWnd, unsigned int nHitTest, unsigned int message) override;
    void OnLButtonDown(unsigned int nFlags, CPoint point) override;
    void OnLButtonUp(unsigned int nFlags, CPoint point) override;
    void OnRButtonDown(unsigned int nFlags, CPoint point) override;
    void OnRButtonUp(unsigned int nFlags, CPoint point) override;
    void OnMouseMove(unsigned int nFlags, CPoint point) override;
    int OnMouseWheel(unsigned int nFlags, short zDelta, CPoint pt) override;
    void OnCaptureChanged(CWnd* pWnd) override;

    // State a test reads.
    unsigned GetDragOperation() const { return m_nOperation; }
    long long GetCurrentDragTime() const { return m_nCurrentTime; }
    const std::vector<CMidiMeasureRect>& GetProgramChangeLane() const { return m_programLane; }
    bool IsKeyPreview() const { return m_bKeyPreview; }

protected:
    void HoverAt(CPoint point) override;

private:
    // Whether the shown track takes mouse edits now.
    bool Editable() const;
    // Finishes the open drag operation however the drag ends.
    void EndDrag(bool finishOperation);
    void BeginNoteDrag(CPoint point);
    void BeginProgramChangeDrag(CPoint point);
    CRect ChainRect() const;
    int PitchAt(CPoint client) const;
    double LaneScale() const { return m_nTopMargin * 0.55 / kRowHeight; }
    void UpdateAllDocumentViews(long long hint);

    bool m_bDragging = false;
    CMidiNote* m_pDragNote = nullptr;
    CMidiTrackEvent* m_pDragEvent = nullptr;
    unsigned m_nOperation = 0;
    int m_nNewPitch = 0;
    long long m_nInitialTime = 0;
    long long m_nCurrentTime = 0;
    long long m_nOtherEnd = 0;
    CPoint m_grabOffset{0, 0};
    bool m_bFirstMove = true;
    int m_nMinHalfHeight = 3;
    CMidiTrack* m_pDisplayedTrack = nullptr;
    bool m_bKeyPreview = false;
    int m_nLastPreviewPitch = -1;
    std::vector<CMidiMeasureRect> m_programLane;
};

} // namespace qn
