// The controllers view: one lane of values of one MIDI track against time:
// the velocities of its notes, the part's tempo, or one MIDI controller
// (1 ... 127), chosen in the combo box in the top-left corner.  Drawing with
// the left button edits the lane, one undo step a stroke: velocities follow
// the line, tempo changes are set, moved or swept away, controller values
// are written along the line.  In a MIDI frame it is the pane below the
// piano roll and hands the snap commands to it.
//
// Logical y 0 ... 127 stands for the values 127 ... 0; a tempo of b beats
// per minute lies at 127 - (127 b - 2540) / 280 (300 at the top, 20 at the
// bottom).
#pragma once

#include "App/MidiViews/MidiViewBase.h"

#include <map>
#include <memory>
#include <vector>

namespace qn {

class CGrCtControllerCmb;

// qn::CMidiControllersView (App/MidiViews/MidiControllersView.h) shows one lane of one track, chosen
// in qn::CGrCtControllerCmb (App/MidiViews/GrCtControllerCmb.h): velocity, tempo or a controller 1 ...
// 127. A stroke is one undo step: velocities follow the drawn line; a tempo click sets a change, a
// drag right sweeps the changes away, a drag left moves the clicked one; controller values are written
// one a step (controllers below 32 as 14 bits, the drawn value the upper byte) with the values between
// swept away. The events a marking made (a fermata's tempo changes, a pedal's controllers) are neither
// swept nor rewritten: the marking makes them again, so that the stroke's undo gives the list of
// before back. Empty lanes show 120 beats and 85; the header's scale steps keep labels 15 pixels
// apart, and a header without height draws none. The header is painted with the view: a lane change
// invalidates it.
class CMidiControllersView : public CMidiViewBase, public CMidiPerTrackView
{
    DECLARE_DYNCREATE(CMidiControllersView)
public:
    static constexpr int kLaneHeight = 128;
    static constexpr int kLaneVelocity = 0;
    static constexpr int kLaneTempo = 1;
    static constexpr int kEmptyTempo = 120;
    static constexpr int kEmptyValue = 85;
    static constexpr int kMinTempo = 20;
    static constexpr int kMaxTempo = 300;
    static constexpr COLORREF kVelocityPen = 0x00AA00;
    static constexpr COLORREF kValuePen = 0x0080FF;
    static constexpr unsigned kCaptionEditTempo = 63503;
    static constexpr unsigned kCaptionControllerValue = 44147;

    CMidiControllersView();
    ~CMidiControllersView() override;

    // The line model: one lane of 128 units.
    int GetLineCount() const override { return 1; }
    int GetLineHeight(int) const override { return kLaneHeight; }
    int GetDefaultLineHeight() const override { return kLaneHeight; }
    CMidiMeasure* GetMeasureForLine(CMidiSystem* system, int line) const override;
    void GenerateRects() override;
    void GenerateMeasureRect(CMidiMeasureRect& rect, CMidiMeasure* measure, int line) override;
    void DrawTrackHeader(CDC* dc, int top, int bottom, int line) override;
    void DrawSelection(CDC*) override {}
    void DrawInternal(CDC* dc) override;
    // The value scale from minimum to maximum in the header between top and
    // bottom; nothing for a header without height.
    void DrawScale(CDC* dc, int top, int bottom, int minimum, int maximum);
    // Labels at least 15 pixels apart: the first of 1, 2, 5 ... 100 that
    // leaves room (100 when none does); 0 for no height.
    static int ScaleStep(int range, int height);

    CMidiTrack* GetDisplayedTrack() const override { return m_pDisplayedTrack; }
    void SetDisplayedTrack(CMidiTrack* track) override;
    void SetDisplayedPart(CMidiPart* part) override;
    void UpdateTitle() override;
    void SetTopMargin(int margin) override;
    void SetLeftMargin(int margin) override;
    void SetupScrollSizes() override;

    // The lane: 0 velocity, 1 tempo, n >= 2 controller n - 1.
    int GetLane() const { return m_nLane; }
    // The lane as if chosen in the combo box.
    void SetLane(int lane);
    int GetController() const { return m_nLane - 1; }
    CGrCtControllerCmb* GetCombo() const { return m_pCombo.get(); }
    // The value in effect at the end of each system.
    const std::vector<int>& GetValues() const { return m_values; }
    static int TempoToY(long bpm);
    static long YToTempo(int y);

    // Editing at logical points (what the mouse does).
    void InsertTempoSymbol(CPoint p);
    void InsertOtherSymbol(CPoint p);
    // Removes the lane's events between the points; whether any went.
    bool UpdateTempoController(CPoint a, CPoint b);
    bool UpdateOtherController(CPoint a, CPoint b);
    void OnVelocityChange(CPoint last, CPoint current);
    void OnTempoChange(CPoint last, CPoint current);
    void OnOtherControllerChange(CPoint last, CPoint current);
    // Finishes the document's open operations.
    void FinishAllOperations();

    // Commands.
    virtual void OnControllerCmbChange();
    virtual void OnNextPage();
    virtual void OnPrevPage();
    virtual void OnUpdateNextPage(CCmdUI* pCmdUI);
    virtual void OnUpdatePrevPage(CCmdUI* pCmdUI);
    void OnNoteSnap(unsigned int id) override;
    static void RegisterActions(QNQtActionManager& registry);

    // Handlers.
    void OnUpdate(CView* pSender, long long lHint, CObject* pHint) override;
    int OnCreate(LPCREATESTRUCT lpCreateStruct) override;
    void OnDestroy() override;
    void OnSize(unsigned int nType, int cx, int cy) override;
    void OnLButtonDown(unsigned int nFlags, CPoint point) override;
    void OnLButtonUp(unsigned int nFlags, CPoint point) override;
    void OnMouseMove(unsigned int nFlags, CPoint point) override;
    void OnCaptureChanged(CWnd* pWnd) override;
    bool IsDragging() const override { return m_bDragging || CMidiViewBase::IsDragging(); }

protected:
    void HoverAt(CPoint point) override;

private:
    // The sweep of both lanes: tempo changes of the systems' tempo measures
    // or the controller's events of the track's measures.
    bool SweepLane(CPoint a, CPoint b, bool tempo);
    void AdjustCombo();
    void RecreateValues();
    // The measure rectangle of the lane holding the logical x, or -1.
    int ColumnAt(int x) const;
    int SystemIndex(const CMidiSystem* system) const;
    int ValueY(int value) const;
    void DrawLaneMeasure(CDC* dc, const CMidiMeasureRect& rect);
    void UpdateAllDocumentViews(long long hint);
    CMidiInstrument* InstrumentForController() const;

    CMidiTrack* m_pDisplayedTrack = nullptr;
    std::unique_ptr<CGrCtControllerCmb> m_pCombo;
    bool m_bDragging = false;
    CPoint m_dragLast{0, 0};
    std::vector<int> m_values;
    std::map<const CMidiSystem*, int> m_systemIndex;
    int m_nLane = kLaneVelocity;
    int m_nPressValue = 0;
};

} // namespace qn
