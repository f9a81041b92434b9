// The list of the event list view: one owner-drawn row per event of one
// MIDI track, filtered by kind and by time type, each row cut into the
// cells of its event's parameters under the view's column captions.  The
// rows' selection is the model's (a note's row and its note-off's row go
// together); a single selected row is edited in place: each parameter makes
// its control over the row, and ending the edit applies the controls'
// values as one undoable step, the notation written again where needed.
//
// The list owns no event.  Each row watches its event, and a row whose
// event goes is drawn empty until the document's update rebuilds the list;
// an event edited in place that goes ends the edit without reading its
// controls.
#pragma once

#include "MIDI/Model/MidiModel.h"
#include "Mac/MacMFC/Controls/ListBox.h"
#include "Mac/MacMFC/GDI/Brush.h"
#include "Mac/MacMFC/GDI/Font.h"
#include "Mac/MacMFC/GDI/Pen.h"

#include <array>
#include <deque>
#include <memory>
#include <vector>

namespace qn {

class CMidiEventList;
class CMidiParam;

class CMidiEventListBox : public CListBox
{
    DECLARE_DYNCREATE(CMidiEventListBox)
public:
    static constexpr int kMaxColumns = 10;
    static constexpr unsigned kAllButNoteOff = 0x7FFD;
    static constexpr unsigned kNoteOnBit = 0x1;
    static constexpr unsigned kNoteOffBit = 0x2;
    static constexpr unsigned kFirstControlId = 20800;
    static constexpr unsigned kCaptionInsertEvent = 44181;
    static constexpr unsigned kCaptionMoveNote = 44154;

    CMidiEventListBox();
    ~CMidiEventListBox() override;

    // The view whose captions place the columns (null: no columns).
    void SetView(CMidiEventList* view) { m_pView = view; }
    CMidiEventList* GetView() const { return m_pView; }
    void SetTrack(CMidiTrack* track) { m_pTrack = track; }
    CMidiTrack* GetTrack() const { return m_pTrack; }
    MidiTimeType GetTimeType() const { return m_nTimeType; }
    void SetTimeType(MidiTimeType type) { m_nTimeType = type; }
    unsigned GetFilter() const { return m_nFilter; }
    void SetFilter(unsigned filter) { m_nFilter = filter; }
    bool IsBusy() const { return m_bBusy; }
    void SetBusy(bool busy) { m_bBusy = busy; }
    bool IsInitialised() const { return m_bInitialised; }
    int GetRowHeight() const { return m_nRowHeight; }

    // The kind bit of an event by its status (note on 0x1 ... other 0x200).
    static unsigned KindBit(const CMidiTrackEvent* event);
    bool IsEventOfKind(const CMidiTrackEvent* event, unsigned kinds) const
    {
        return (KindBit(event) & kinds) != 0;
    }

    // Font, pens and brushes, the row height, and the list's events.
    void Init();
    // Rows again from the track: the edit kept, ended or abandoned as its
    // event and time type allow, the selection read from the model.
    void ResetList();
    void InitSel();
    void ListToDocSel();
    void StartEditInLine(int row);
    // Ends the edit in place, applying it (with display times).
    void EndEditInLine(int unused = 0);
    // Ends the edit without reading its controls.
    void AbandonEdit();
    void MacMoveEditInlineControls();
    void DrawItem(tagDRAWITEMSTRUCT* lpDrawItemStruct) override;
    void MeasureItem(tagMEASUREITEMSTRUCT* lpMeasureItemStruct) override;

    // Applies the edited parameters (a null control leaves its parameter's
    // value) to the event as one step; true when the event changed.
    static bool HandleUserOperation(CMidiTrackEvent* event, std::vector<CMidiParam*>& params,
                                    std::vector<CWnd*>& controls);

    void OnNew();
    void BeforeClipboardOperation();
    void OnSelectAll();
    void OnApply();
    // Discards the pending edit: the controls' values are not applied.
    void OnCancel();
    void OnSelChange();
    void OnDblclk();
    void OnVScroll(unsigned int nSBCode, unsigned int nPos, CScrollBar* pScrollBar) override;
    int OnMouseWheel(unsigned int nFlags, short zDelta, CPoint pt) override;
    void ScrollToTime(long time);
    // The row ScrollToTime puts on top: the first at or after the time,
    // else (and for a time below -1) the last; -1 without rows.
    int RowForTime(long time) const;
    // The scroll bar reports an action (its widget's signal).
    void OnScrollAction(int action);

    CMidiTrackEvent* GetCurEvent() const;
    CMidiTrackEvent* GetEditedEvent() const { return m_pEditEvent; }
    CMidiTrackEvent* GetRowEvent(int row) const;
    int FindEventIndex(const CMidiTrackEvent* event, int start) const;
    void OnPlaybackHighlight(CMidiTrackEvent* event);
    CMidi* GetMidi() const;
    // The control of parameter k while an event is edited (else null).
    CWnd* GetControl(int k) const { return k >= 0 && k < kMaxColumns ? m_controls[static_cast<std::size_t>(k)] : nullptr; }
    // Row k's cells as last drawn, in the list's client coordinates.
    const CRect& GetCellRect(int k) const { return m_cells[static_cast<std::size_t>(k)]; }

    void SetDrawing(bool on);
    bool IsDrawing() const { return m_bDrawing; }

    // The caption k's horizontal extent in the list's client coordinates
    // (the last extends to `right`); false without the view's captions.
    bool ColumnSpan(int k, bool last, int right, int& left, int& rightEdge) const;

private:
    // The watch on the edited event: its going ends the edit unread.
    class EditWatch : public IMidiViewRect
    {
    public:
        explicit EditWatch(CMidiEventListBox* box) : m_pBox(box) {}
        void OnEventGone() override;

    private:
        CMidiEventListBox* m_pBox;
    };

    // A row's event, forgotten when the event goes.
    class RowWatch : public IMidiViewRect
    {
    public:
        RowWatch() = default;
        RowWatch(const RowWatch&) = delete;
        RowWatch& operator=(const RowWatch&) = delete;
        void Watch(CMidiTrackEvent* event);
        void Forget();
        void OnEventGone() override { m_pEvent = nullptr; }
        CMidiTrackEvent* m_pEvent = nullptr;
    };

    bool CanEdit() const;
    void ForgetRows();
    // The rows' widget, the event parameters' controls and their parameters.
    void DestroyEditObjects();
    void RedrawRow(int row);
    CMidiTrackEvent* InsertEvent(CScoreOperator* op, int status, int subtype, CMidiTrackEvent* caret);

    CMidiEventList* m_pView = nullptr;
    CMidiTrack* m_pTrack = nullptr;
    CFont m_font;
    CPen m_separatorPen;
    CPen m_linePen;
    CBrush m_rowBrush;
    CBrush m_selectedBrush;
    MidiTimeType m_nTimeType = kMidiDisplayTime;
    int m_nRowHeight = 16;
    int m_nLeftMargin = 4;
    int m_nRightMargin = 4;
    bool m_bInitialised = false;
    bool m_bDrawing = true;
    bool m_bBusy = false;
    std::array<CRect, kMaxColumns> m_cells{};
    std::array<CWnd*, kMaxColumns> m_controls{};
    std::array<CMidiParam*, kMaxColumns> m_params{};
    CMidiTrackEvent* m_pEditEvent = nullptr;
    MidiTimeType m_nEditTimeType = kMidiDisplayTime;  // the edit's parameters read these times
    EditWatch m_editWatch{this};
    std::deque<RowWatch> m_rows;  // one a row, in row order
    unsigned m_nFilter = kAllButNoteOff;
    bool m_bScrollGuard = false;
    std::shared_ptr<int> m_pLifetime = std::make_shared<int>(0);  // what posted work checks
    bool m_bScrollConnected = false;
};

} // namespace qn
