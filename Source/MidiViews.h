// The frames and views of a MIDI document's windows (overview, piano roll,
// event list, karaoke).  So far the least of them: frames and views that
// show nothing, with the classes the application's templates name.
#pragma once

#include "Mac/MacMFC/Document/ChildFrame.h"
#include "Mac/MacMFC/Document/View.h"

namespace qn {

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

    // Document updates.
    // A change of the document's MIDI twin; so far it records the hint.
    virtual void Update(CView* pSender, long long lHint, CObject* pHint);
};

class CMidiOverView : public CMidiView
{
    DECLARE_DYNCREATE(CMidiOverView)
};

class CMidiPianoRoll : public CMidiView
{
    DECLARE_DYNCREATE(CMidiPianoRoll)
};

class CMidiEventList : public CMidiView
{
    DECLARE_DYNCREATE(CMidiEventList)
};

class CMidiKaraokeView : public CMidiView
{
    DECLARE_DYNCREATE(CMidiKaraokeView)
};

} // namespace qn
