// What every view of a document's MIDI model is (qn::CMidiView), and the
// two framework views it is joined to: the scrolling view (CMidiScrView,
// under the graphic views) and the form view (CMidiFormView).  The shared
// operations snap times to the model's grid, edit or delete one event
// through the event dialog, and apply the file-wide settings.
#pragma once

#include <cstdint>

#include "MIDI/Model/MidiModel.h"
#include "Mac/MacMFC/Document/FormView.h"
#include "Mac/MacMFC/Document/ScrView.h"

namespace qn {

class CCmdUI;
class CDocument;
class CFrameWnd;
class CMidiPart;
class CMidiTrack;
class CMidiTrackEvent;
class CQuillatone4Doc;
class CScoreOperator;
class QNQtActionManager;

// The kinds of MIDI view, indexing the application's MIDI templates.
enum MIDI_VIEW_TYPE : int { kMidiPianoRollView = 0, kMidiEventListView = 1, kMidiOverviewView = 2, kMidiKaraokeView = 3 };

struct CMidiFileSettings;

// The frames and views of a MIDI document's windows. Every MIDI view is a qn::CMidiView
// (App/MidiViews/MidiView.h): the view's time type, snapping to the model's grid (SnapNote: an exact
// half rounds down), the event dialog (EditEvent: OK finishes the caller's operation, Cancel cancels
// it, the delete button deletes a program change that is not its instrument's default), DeleteEvent
// (one "Delete midi event" step; a caller's pending operation is cancelled first; on a staff's track
// the notation is written again) and the file-wide settings (FileSettings, one "Change file settings"
// step). It is joined to the scrolling view (qn::CMidiScrView) and the form view (qn::CMidiFormView),
// which carry the commands every MIDI view has: Show Actual Playback, the ten snap grids, Synchronize
// and Select.
class CMidiView
{
public:
    // Operation captions the MIDI views record under.
    static constexpr unsigned kCaptionKeySignature = 44069;
    static constexpr unsigned kCaptionVelocity = 44143;
    static constexpr unsigned kCaptionStartTime = 44152;
    static constexpr unsigned kCaptionDuration = 44153;
    static constexpr unsigned kCaptionMove = 44154;
    static constexpr unsigned kCaptionInsertEvent = 44181;
    static constexpr unsigned kCaptionDeleteEvent = 44182;
    static constexpr unsigned kCaptionAddNote = 44186;
    static constexpr unsigned kCaptionSnapNotes = 44198;
    static constexpr unsigned kCaptionFileSettings = 44201;
    static constexpr int kDeleteAnswer = 2016;
    // Hidden setting: all MIDI views of a document scroll together.
    static constexpr unsigned kSynchronizeSetting = 1444;

    CMidiView() = default;
    virtual ~CMidiView() = default;

    virtual CMidi* GetMidi() const = 0;
    // A document update arrives.
    virtual void Update(CView* pSender, long long lHint, CObject* pHint) = 0;
    virtual void SetTimeType(MidiTimeType type) { m_nTimeType = type; }
    MidiTimeType GetTimeType() const { return m_nTimeType; }

    // Whether the event shows in the view's time type.
    bool ShowEvent(const CMidiTrackEvent* event) const;
    // The model's grid in ticks; 1 without a model.
    long GetSnapGrid() const;
    void SetNoteSnap(unsigned int id);
    // The time on the grid nearest t (an exact half rounds down, toward
    // zero for negative times), or `alternative` when that is nearer.
    long SnapNote(long t, long alternative) const;
    static long SnapNote(const CMidi* midi, long t, long alternative);

    // The file-settings dialog for the part, applied as one operation.
    void FileSettings(CMidiPart* part, CMidiTrack* track);
    // Applies file settings to the part as one "Chagne file settings" step:
    // the first system's time signature, key (the track's measure when a
    // track is given, else the whole system) and tempo, the model's time
    // base and the score's instrument name set; then the views update.
    static void ApplyFileSettings(CMidi* midi, CMidiPart* part, CMidiTrack* track, const CMidiFileSettings& settings);
    // The event dialog: OK finishes the caller's open operation on `op`
    // (when given) and updates the document's views; Cancel cancels it;
    // the delete button deletes the event.  The dialog's end.
    static int EditEvent(CMidi* midi, CMidiTrackEvent* event, CView* parent, CScoreOperator* op, bool allowDelete);
    int EditEvent(CMidiTrackEvent* event, CView* parent, CScoreOperator* op, bool allowDelete)
    {
        return EditEvent(GetMidi(), event, parent, op, allowDelete);
    }
    // Removes the event as one "Delete midi event" step; an operation
    // pending on `op` is cancelled first and `op` reused.
    static void DeleteEvent(CMidi* midi, CMidiTrackEvent* event, CScoreOperator* op);
    // Whether the application's MIDI clipboard holds nothing.
    static bool IsMidiClipboardEmpty();
    // The part a scroll-in-step hint names, as every MIDI view sends and
    // compares it: the part's identifier (0 for none).
    static uint32_t SynchronizePartId(const CMidiPart* part);
    // Posts the close of a frame, so that no update walk runs over a view
    // that is gone.
    static void PostFrameClose(CFrameWnd* frame);
    // Whether the document can undo (redo) a step now: never while a step
    // is being made (a drag's operation open), which the step would land
    // in the middle of.
    static bool CanStep(CDocument* document, bool redo);
    // One step of the document undone (or redone), the score laid out
    // again and every view rebuilt; nothing while CanStep says no.
    static void UndoStep(CDocument* document, bool redo);
    // The track's selected notes snapped to the grid as one "Snap notes"
    // step, the notation written again (a staff's track) or the
    // instruments corrected (the part's, or only the track's); nothing
    // without selected events.
    static void SnapSelectedNotes(CScoreOperator* op, CMidiTrack* track, long grid, bool partInstruments);
    // An activated MIDI view gives the main window its MIDI tool layout.
    static void TellViewActivated(int bActivate);

protected:
    // The document of a MIDI view's model, or null.
    CQuillatone4Doc* GetMidiDocument() const;

private:
    MidiTimeType m_nTimeType = kMidiDisplayTime;
};

// The commands every MIDI view has (show actual playback, snap grid,
// synchronized scrolling, selection dialog), on the scrolling view.
class CMidiScrView : public CScrView, public CMidiView
{
    DECLARE_DYNCREATE(CMidiScrView)
public:
    CMidi* GetMidi() const override;
    void Update(CView* pSender, long long lHint, CObject* pHint) override { OnUpdate(pSender, lHint, pHint); }
    virtual void OnViewPlaybackDetails();
    virtual void OnUpdateViewPlaybackDetails(CCmdUI* pCmdUI);
    virtual void OnNoteSnap(unsigned int id);
    virtual void OnUpdateNoteSnap(CCmdUI* pCmdUI);
    virtual void OnViewSynchronize();
    virtual void OnUpdateViewSynchronize(CCmdUI* pCmdUI);
    virtual void OnEditSelect();
    // An activated MIDI view gives the main window its MIDI tool layout.
    void OnActivateView(int bActivate, CView* pActivateView, CView* pDeactiveView) override;

    static void RegisterActions(QNQtActionManager& registry);
};

// The same commands on the form view.
class CMidiFormView : public CFormView, public CMidiView
{
    DECLARE_DYNAMIC(CMidiFormView)
public:
    explicit CMidiFormView(const char* templateName) : CFormView(templateName) {}
    explicit CMidiFormView(unsigned int templateId) : CFormView(templateId) {}
    int OnCreate(LPCREATESTRUCT lpCreateStruct) override;
    void OnDestroy() override;
    void OnActivateView(int bActivate, CView* pActivateView, CView* pDeactiveView) override;
    CMidi* GetMidi() const override;
    void Update(CView* pSender, long long lHint, CObject* pHint) override { OnUpdate(pSender, lHint, pHint); }
    virtual void OnViewPlaybackDetails();
    virtual void OnUpdateViewPlaybackDetails(CCmdUI* pCmdUI);
    virtual void OnNoteSnap(unsigned int id);
    virtual void OnUpdateNoteSnap(CCmdUI* pCmdUI);
    virtual void OnViewSynchronize();
    virtual void OnUpdateViewSynchronize(CCmdUI* pCmdUI);
    virtual void OnEditSelect();

    static void RegisterActions(QNQtActionManager& registry);
};

} // namespace qn
