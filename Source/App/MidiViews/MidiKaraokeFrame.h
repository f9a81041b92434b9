// The frame of the karaoke view: a band across the top of the main window's
// document area, a third of its height.
#pragma once

#include "App/MidiViews/MidiFrame.h"

namespace qn {

class CMidiKaraokeFrame : public CMidiBaseFrame
{
    DECLARE_DYNCREATE(CMidiKaraokeFrame)
public:
    // The child frame's own first; then the top-left corner of the main
    // window's maximised child area, its full width and a third of its
    // height.
    int PreCreateWindow(CREATESTRUCT& cs) override;
    // The area fits a new window to its contents and arranges its windows
    // when it takes one: the band is placed again once that is done.  A
    // later arrangement of all windows moves it as it moves the others.
    void InitialUpdateFrame(CDocument* pDoc, int bMakeVisible) override;
    // The place within an area of that size.
    static CRect PlaceIn(const CRect& area);

private:
    void PlaceBand();
};

} // namespace qn
