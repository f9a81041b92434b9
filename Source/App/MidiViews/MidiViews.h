// The frames and views of a MIDI document's windows (overview, piano roll,
// event list, karaoke).  The piano roll (MidiPianoRoll.h), the event list
// (MidiEventList.h) and the karaoke view with its frame (MidiKaraokeView.h,
// MidiKaraokeFrame.h) are built; the overview is still the least form the
// document templates name: it shows nothing and records the updates it
// receives ("CMidiView::Update(<hint>)").  The piano roll's frame holds
// one pane; keeping panes in step does nothing yet.
#pragma once

#include "App/MidiViews/MidiPianoRoll.h"
#include "App/MidiViews/MidiView.h"
#include "App/MidiViews/MidiViewBase.h"
#include "Mac/MacMFC/Document/ChildFrame.h"

namespace qn {

class CMidiBaseFrame : public CChildFrame
{
    DECLARE_DYNCREATE(CMidiBaseFrame)
};

// The piano roll's frame.
class CMidiFrame : public CMidiBaseFrame
{
    DECLARE_DYNCREATE(CMidiFrame)
public:
    // The panes follow the view's zoom and scrolling, part and track, and
    // time type; with one pane there is nothing to follow.
    void SyncMidiViews(CView*) {}
    void SyncMidiViewsOnPartTrackChange(CView*) {}
    void SyncMidiViewsOnTimeTypeChange(CView*) {}
};

// A view not built yet: it records the updates it receives.
class CMidiStandInView : public CMidiScrView
{
    DECLARE_DYNAMIC(CMidiStandInView)
public:
    void OnUpdate(CView* pSender, long long lHint, CObject* pHint) override;
};

class CMidiOverView : public CMidiStandInView, public CMidiPerPartView
{
    DECLARE_DYNCREATE(CMidiOverView)
public:
    CMidiPart* GetDisplayedPart() const override { return m_pPart; }
    void SetDisplayedPart(CMidiPart* part) override { m_pPart = part; }

private:
    CMidiPart* m_pPart = nullptr;
};

// Registers the commands of every MIDI view class, bases first.
void RegisterMidiViewActions(QNQtActionManager& registry);

} // namespace qn
