// The event list: the events of one MIDI track of a document, one row each,
// with buttons (pages, New, Delete, Apply, Cancel), kind filters, the
// column captions and the list box that draws the rows and edits an event
// in place (MidiEventListBox.h).  The view routes the Edit and View
// commands to the list and to the per-track clipboard steps, follows
// playback, keeps in step with the other MIDI views through the document's
// hints, and copies the selected rows to the clipboard as text.
#pragma once

#include "App/MidiViews/MidiEventListBox.h"
#include "App/MidiViews/MidiView.h"
#include "App/MidiViews/MidiViewBase.h"

#include <memory>

class QLineEdit;
class QWidget;

namespace qn {

struct MidiEventListForm;

// qn::CMidiEventList (App/MidiViews/MidiEventList.h) lists one track's events on a form (pages, New,
// Delete, Apply, Cancel, the kind filters, ten column captions) over qn::CMidiEventListBox
// (App/MidiViews/MidiEventListBox.h): one owner-drawn row per event, a note once (its tie chain by its
// first note), note-offs hidden until asked for; the rows' selection is the model's, a note's row and
// its note-off's go together. One selected row opens its parameters' controls over it; the edit
// applies (one "Move note pitch/time" step, the notation written again where the time or length
// changed) on Apply, on another selection and when the time type changes, and Cancel discards it. Each
// row watches its event: a row whose event goes is drawn empty until the rebuild, and an edited event
// that goes ends the edit unread. New asks qn::CNewEventDialog and inserts one event as one "Insert
// midi event" step (an end of track never). Copy puts the selected rows on the clipboard as text: six
// captions, then ten tab-separated fields a row, each line ended by a carriage return only. With the
// focus in a text field of the view (an in-place edit) Copy, Cut and Paste are that field's own, on
// its text (RouteToFocusedField, also from OnCmdMsg); with the focus on the list they are the list's.
class CMidiEventList : public CMidiFormView, public CMidiPerTrackView
{
    DECLARE_DYNCREATE(CMidiEventList)
public:
    static constexpr unsigned kFormId = 20779;
    static constexpr unsigned kListId = 20891;
    static constexpr unsigned kPrevPage = 32807;
    static constexpr unsigned kNextPage = 32808;
    static constexpr unsigned kControlBits = 0x1E4;

    CMidiEventList();
    ~CMidiEventList() override;

    CMidiTrack* GetDisplayedTrack() const override { return m_pTrack; }
    void SetDisplayedTrack(CMidiTrack* track) override;
    void UpdateTitle();

    void OnInitialUpdate() override;
    void OnUpdate(CView* pSender, long long lHint, CObject* pHint) override;
    void SetTimeType(MidiTimeType type) override;
    void OnLButtonDown(unsigned int nFlags, CPoint point) override;

    void OnEventDoubleClicked(CMidiTrackEvent* event);
    // The track's selection to the MIDI clipboard and the selected rows as
    // text to the system clipboard: a line of six captions, then one line
    // of ten tab-separated fields a row, each ended by a carriage return.
    void CopyTrackToClipboard() override;
    // The rows' text as the clipboard takes it.
    CString GetSelectedRowsText() const;
    void OnScrollSynchronize(long time);

    // Buttons and filters.
    void OnNew();
    void OnDelete();
    void OnApply();
    void OnCancel();
    void SetFilterBits(unsigned bits, bool on);
    void OnScroll(bool on) { m_bScrollWhenPlaying = on; }
    bool ScrollsWhenPlaying() const { return m_bScrollWhenPlaying; }

    // Commands.  Copy, Cut and Paste go first to a focused text field of
    // the view (an in-place edit), which then copies, cuts or pastes its own
    // text; otherwise they are the list's.
    void OnFileSettings();
    void OnEditCopy();
    void OnEditPaste();
    void OnEditPastespecial();
    void OnEditSelectAll();
    void OnDeleteTrack();
    void OnEditCut();
    void OnEditDelete();
    void OnEditVelocityDuration();
    void OnNoteSnap(unsigned int id) override;
    void OnViewNextpage();
    void OnViewPrevpage();
    void OnEditUndo();
    void OnEditRedo();
    void OnUpdateHasSel(CCmdUI* pCmdUI);
    // The text field within the view that has the keyboard focus; null
    // when the focus is elsewhere (the list, the buttons, another window).
    QLineEdit* FocusedField() const;
    // The focused field does Copy (57634), Cut (57635) or Paste (57637) on
    // its text; false, nothing done, without one or for another command.
    bool RouteToFocusedField(unsigned int id);
    int OnCmdMsg(unsigned int nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;
    void OnUpdateHasSelAndTimeType(CCmdUI* pCmdUI);
    void OnUpdateHasClipboardAndTimeType(CCmdUI* pCmdUI);
    void OnUpdateDeleteTrack(CCmdUI* pCmdUI);
    void OnUpdateNextpage(CCmdUI* pCmdUI);
    void OnUpdatePrevpage(CCmdUI* pCmdUI);
    void OnUpdateEditUndo(CCmdUI* pCmdUI);
    void OnUpdateEditRedo(CCmdUI* pCmdUI);

    CMidiEventListBox& GetListBox() { return m_list; }
    // The caption over column k (0 ... 9), or null before the form exists.
    QWidget* GetCaptionWidget(int k) const;
    // The form's widget by object name ("btnNew", "checkBoxNotesOn", ...).
    QWidget* GetFormWidget(const char* name) const;
    bool IsInitialised() const { return m_bInitialised; }

    static void RegisterActions(QNQtActionManager& registry);

private:
    void BuildForm();
    // A clipboard step with the list prepared and its drawing off.
    template <typename Step>
    void RunListStep(Step step);
    int SelectedRowCount() const;

    CMidiEventListBox m_list;
    CMidiTrack* m_pTrack = nullptr;
    bool m_bScrollWhenPlaying = false;
    bool m_bInitialised = false;
    std::unique_ptr<MidiEventListForm> m_pForm;
};

} // namespace qn
