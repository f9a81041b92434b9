// The frames and views of a MIDI document's windows (overview, piano roll,
// event list, karaoke).  So far the least of them: frames and views that
// show nothing, with the classes the application's templates name.
#pragma once

#include "Mac/MacMFC/Document/ChildFrame.h"
#include "Mac/MacMFC/Document/View.h"

namespace qn {

class CMidi;
class CMidiTrack;
class CMidiTrackEvent;
class CScoreOperator;

class CMidiBaseFrame : public CChildFrame
{
    DECLARE_DYNCREATE(CMidiBaseFrame)
};

// The piano roll's frame.
class CMidiFrame : public CMidiBaseFrame
{
    DECLARE_DYNCREATE(CMidiFrame)
};

class CMidiKaraokeFrame : public CMidiBaseFrame
{
    DECLARE_DYNCREATE(CMidiKaraokeFrame)
};

// What every MIDI view is.
class CMidiView : public CView
{
    DECLARE_DYNAMIC(CMidiView)
public:
    void OnDraw(CDC* pDC) override;
    // An activated MIDI view gives the main window its MIDI tool layout.
    void OnActivateView(int bActivate, CView* pActivateView, CView* pDeactiveView) override;

    // Document updates.
    // A change of the document's MIDI twin; so far it records the hint.
    virtual void Update(CView* pSender, long long lHint, CObject* pHint);

    // The event dialog on an event of the model (`allowDelete`: it offers
    // to delete a program change that is not its instrument's default).
    // OK finishes the caller's open operation (when one is given) and
    // updates the views of the model's document; Cancel cancels it; Delete
    // (2016) deletes the event with it.  So far the dialog is the least of
    // it: it records "CMidiView::EditEvent(<allowDelete>)" and is answered
    // through the modal seam (ModalRequest::Kind::Dialog, caption
    // "CMidiEventDialog", detail a QVariantMap with "allowDelete"); without
    // an answer it is cancelled.
    static int EditEvent(CMidi* midi, CMidiTrackEvent* event, CView* parent, CScoreOperator* op, bool allowDelete);
    // Deletes the event (and its score twin) as an undo step.  So far it
    // records "CMidiView::DeleteEvent" and finishes the caller's open
    // operation: the least model holds no events to delete.
    static void DeleteEvent(CMidi* midi, CMidiTrackEvent* event, CScoreOperator* op);
    static constexpr int kDeleteAnswer = 2016;

    // The snapping grid in ticks: the twin's note-snap length, 1 without
    // a twin.
    long GetSnapGrid() const;
};

// A view that shows one track (the piano roll, the event list): the track
// and the voice or channel chosen in it.  So far the least of it: the
// track is what was set, the voice or channel 0.
class CMidiPerTrackView
{
public:
    virtual ~CMidiPerTrackView() = default;
    virtual CMidiTrack* GetDisplayedTrack() const { return m_pDisplayedTrack; }
    virtual void SetDisplayedTrack(CMidiTrack* track) { m_pDisplayedTrack = track; }
    virtual int GetSelectedVoiceOrChannel() const { return 0; }

private:
    CMidiTrack* m_pDisplayedTrack = nullptr;
};

class CMidiOverView : public CMidiView
{
    DECLARE_DYNCREATE(CMidiOverView)
};

class CMidiPianoRoll : public CMidiView, public CMidiPerTrackView
{
    DECLARE_DYNCREATE(CMidiPianoRoll)
public:
    // The program change in force on the track at the time (ticks), made
    // when there is none: then `op` holds the document's operator with the
    // operation "Insert midi event" open and `created` is set.  Null with
    // `op` untouched without a model or a track.  The least model holds no
    // program changes and cannot make one yet: the operation is opened
    // and null given, for the caller to cancel.  Records
    // "CMidiPianoRoll::GetProgramChangeForTime(<voice>, <time>)".
    static CMidiTrackEvent* GetProgramChangeForTime(CMidi* midi, CMidiTrack* track, int voice, CScoreOperator*& op,
                                                    long long time, bool* created);
};

class CMidiEventList : public CMidiView, public CMidiPerTrackView
{
    DECLARE_DYNCREATE(CMidiEventList)
};

class CMidiKaraokeView : public CMidiView
{
    DECLARE_DYNCREATE(CMidiKaraokeView)
};

} // namespace qn
