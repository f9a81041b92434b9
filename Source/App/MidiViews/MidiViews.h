// The frames and views of a MIDI document's windows (overview, piano roll,
// event list, karaoke).  The piano roll (MidiPianoRoll.h), the overview
// (MidiOverView.h), the controllers view (MidiControllersView.h) and the
// frames (MidiFrame.h) are built; the event list and the karaoke view are
// still the least forms the document templates name: they show nothing and
// record the updates they receive ("CMidiView::Update(<hint>)").
#pragma once

#include "App/MidiViews/MidiControllersView.h"
#include "App/MidiViews/MidiFrame.h"
#include "App/MidiViews/MidiOverView.h"
#include "App/MidiViews/MidiPianoRoll.h"
#include "App/MidiViews/MidiView.h"
#include "App/MidiViews/MidiViewBase.h"
#include "Mac/MacMFC/Document/ChildFrame.h"

namespace qn {

class CMidiKaraokeFrame : public CMidiBaseFrame
{
    DECLARE_DYNCREATE(CMidiKaraokeFrame)
};

// A view not built yet: it records the updates it receives.
class CMidiStandInView : public CMidiScrView
{
    DECLARE_DYNAMIC(CMidiStandInView)
public:
    void OnUpdate(CView* pSender, long long lHint, CObject* pHint) override;
};

class CMidiEventList : public CMidiStandInView, public CMidiPerTrackView
{
    DECLARE_DYNCREATE(CMidiEventList)
public:
    CMidiTrack* GetDisplayedTrack() const override { return m_pTrack; }
    void SetDisplayedTrack(CMidiTrack* track) override { m_pTrack = track; }

private:
    CMidiTrack* m_pTrack = nullptr;
};

class CMidiKaraokeView : public CMidiStandInView
{
    DECLARE_DYNCREATE(CMidiKaraokeView)
};

// Registers the commands of every MIDI view class, bases first.
void RegisterMidiViewActions(QNQtActionManager& registry);

} // namespace qn
